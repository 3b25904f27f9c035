// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/proof_picture.h"

namespace Kalotrax {

// No picture yet: the numbered lines stand alone.
void PutProofPicture(Document& document, const ResolutionProof& proof) { (void)document, (void)proof; }

}  // namespace Kalotrax
