// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kpsewhich's answer that TeX finds some files, kept in the formats' folder
// beside what it rests on: kpsewhich itself, the files found, the file list
// (ls-R) of each one's tree and every texmf.cnf, each with its identity, and
// TeX's environment. A run asks kpsewhich again once any of them changed.
// It buys a run with the worked solution kpsewhich's 5 ms of reading TeX's
// file lists at its start. Private to programs/.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "programs/preamble_format.h"

namespace Kalotrax {

class TexFindsRecord {
 public:
  // The record of the question whether TeX finds every one of `files`, in
  // the formats' `folder` (RunFormatFolder); none without one.
  TexFindsRecord(const std::vector<std::string>& files, std::optional<FormatFolder> folder);

  // Whether a record says so and nothing it rests on changed since.
  bool Current() const;

  // Keeps the answer that found the files at `found`, where the folder
  // allows it; `configuration` gives the texmf.cnf files TeX reads.
  void Keep(const std::vector<std::string>& found,
            const std::function<std::vector<std::string>()>& configuration) const;

 private:
  std::optional<FormatFolder> folder_;
  std::string kpsewhich_;  // as PATH finds it; empty: none, nothing recorded
  std::string key_;        // of the files asked for, kpsewhich and TeX's environment
};

}  // namespace Kalotrax
