// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/proof_picture.h"

#include "picture/proof_picture.h"

namespace Kalotrax {

// Hands the proof, its layout and the names to ProofPictureText and puts the text it returns into
// the document.
void PutProofPicture(Document& document, const ResolutionProof& proof, const std::optional<ProofLayout>& layout,
                     bool tikz, const NamedLiterals* names) {
  document.Put(ProofPictureText(proof, layout, tikz, names));
}

}  // namespace Kalotrax
