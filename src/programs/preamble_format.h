// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// pdflatex formats with a document's preamble dumped into them, so that a
// small document is typeset without reading the stock format's compressed
// 19 MB and its preamble's packages again. A format is made from a preamble
// (its lines up to and including "\begin{document}") and used only for a
// document that begins with those bytes exactly, under the environment of
// TeX's settings it was made in (TEXINPUTS, ...); it skips the document's own
// preamble. Beside each format a stamp names every file pdflatex read while
// making it (its binary, the stock format, texmf.cnf, the class and the
// packages); a format whose files changed is stale and made again. Whatever
// goes wrong, the caller compiles with the stock format.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/locked_folder.h"

namespace Kalotrax {

// Where the formats are: the user's own cache folder, where a run makes
// them, or the folder that the web server made for its runs, which they
// use and never make anything in.
struct FormatFolder {
  std::string path;
  bool mayMake = false;
};

// The folder for this process: named by the environment variable that the
// web server sets, else $XDG_CACHE_HOME/kalotrax (~/.cache/kalotrax). Only a
// folder of this user's that no one else may write to is used.
std::optional<FormatFolder> RunFormatFolder();

// The lines of a preamble as the document holds them, each ended by CR LF.
std::string PreambleText(std::span<const std::string_view> lines);

// The preamble of a document that begins with `head`: its bytes up to and
// including the line "\begin{document}"; empty when the head has none.
std::string_view PreambleOf(std::string_view head);

// The current format for `preamble` in `folder`, as pdflatex's -fmt takes it.
std::optional<std::string> FindFormat(const FormatFolder& folder, std::string_view preamble);

// The current format, or one made now with `pdflatex` where the folder allows
// it and no other run is making it at the moment. A making that pdflatex
// fails is remembered until one of the files it read changes. `interrupted`
// is asked while pdflatex works; when it answers true, nothing is made.
std::optional<std::string> ProvideFormat(const FormatFolder& folder, std::string_view preamble,
                                         const std::string& pdflatex, const std::function<bool()>& interrupted);

// The web server's formats: a folder of its own in TMPDIR, deleted with it,
// with a format for each of `preambles` (one that fails is left out), named in
// the environment that its runs inherit. Made before any thread starts (it
// sets an environment variable); throws RunError when no folder can be made.
class RunFormats {
 public:
  RunFormats(const std::vector<std::string>& preambles, const std::string& pdflatex);
  // The folder, for what the server keeps there beside the formats.
  FormatFolder Folder() const { return FormatFolder{folder_.Path(), true}; }

 private:
  LockedFolder folder_;
};

}  // namespace Kalotrax
