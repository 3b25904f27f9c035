// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A proof's layout for the page: {"width": W, "height": H, "nodes": [{"line":
// 1, "x": X, "y": Y}, ...]}, in whole points, the origin top left, y
// downward, each node's centre; the edges follow from the proof lines.

#include "picture/proof_layout.h"
#include "support/json_writer.h"

namespace Kalotrax {

// Writes the object as the next value of `json`.
void PutLayoutJson(JsonWriter& json, const ProofLayout& layout);

}  // namespace Kalotrax
