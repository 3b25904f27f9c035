// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a resolution proof in the document, right after its
// numbered lines.

#include <optional>

#include "model/resolution_proof.h"
#include "files/document.h"
#include "picture/proof_layout.h"
#include "protocol/clause_set_text.h"  // NamedLiterals

namespace Kalotrax {

// Writes the picture of `proof` (at most MaxProofLines lines), laid out as
// `layout`, to `document`, or the sentence that says why it is left out;
// `tikz` says whether TeX has TikZ.
// With `names`, the set's names for its variables.
void PutProofPicture(Document& document, const ResolutionProof& proof, const std::optional<ProofLayout>& layout,
                     bool tikz, const NamedLiterals* names = nullptr);

}  // namespace Kalotrax
