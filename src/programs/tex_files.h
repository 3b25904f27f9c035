// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the preamble's formats and the TeX checks' records keep beside what
// TeX read: the identities of files, TeX's environment, whole files.
// Private to programs/.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kalotrax {

// "SIZE MTIME-SECONDS MTIME-NANOSECONDS INODE" of `path` (links followed).
std::optional<std::string> FileIdentity(const std::string& path);

// Whether every "IDENTITY PATH" of `files` is as it was; false for none.
bool FilesUnchanged(const std::vector<std::string>& files);

// The environment that steers TeX's search and settings (TEXINPUTS,
// TEXMFHOME, texmf.cnf's variables such as main_memory), sorted, each entry
// ended by a NUL: what TeX makes or finds under one serves that one only.
std::string TexEnvironment();

std::string ReadAll(const std::string& path);

// Writes `bytes` as `path`, whole or not at all.
bool WriteWhole(const std::string& path, std::string_view bytes);

}  // namespace Kalotrax
