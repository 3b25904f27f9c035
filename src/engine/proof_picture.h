// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a resolution proof in the document, right after its
// numbered lines.

#include "engine/resolution_proof.h"
#include "files/document.h"

namespace Kalotrax {

// Writes the picture of `proof` (at most MaxProofLines lines) to `document`.
void PutProofPicture(Document& document, const ResolutionProof& proof);

}  // namespace Kalotrax
