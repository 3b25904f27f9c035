// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a resolution proof in the document: a TikZ picture at the
// positions of its layout, scaled to fit the text width and 0.8 of the text
// height; or, where it cannot be drawn, the sentence that says why.

#include <optional>
#include <string>
#include <string_view>

#include "model/resolution_proof.h"
#include "picture/proof_layout.h"
#include "protocol/clause_set_text.h"  // NamedLiterals

namespace Kalotrax {

// The preamble line the picture needs, where TikZ is installed.
inline constexpr std::string_view TikzPreambleLine = "\\usepackage{tikz}";

// Lines of the document (ASCII, CR LF) for `proof`, laid out as `layout`
// (LayOutProof's answer); `tikz` says whether TeX has TikZ. The empty clause
// is $\Box$, from latexsym.
// With `names`, the set's names for its variables.
std::string ProofPictureText(const ResolutionProof& proof, const std::optional<ProofLayout>& layout, bool tikz,
                             const NamedLiterals* names = nullptr);

}  // namespace Kalotrax
