// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/layout_json.h"

#include <cmath>

namespace Kalotrax {

// Writes the rounded size, then one entry per node in the layout's order, as a single closed
// object.
void PutLayoutJson(JsonWriter& json, const ProofLayout& layout) {
  json.BeginObject();
  json.Key("width").Int(std::lround(layout.width));
  json.Key("height").Int(std::lround(layout.height));
  json.Key("nodes").BeginArray();
  for (std::size_t i = 0; i < layout.nodes.size(); ++i) {
    const ProofLayout::Node& node = layout.nodes[i];
    json.BeginObject();
    json.Key("line").Int(static_cast<std::int64_t>(i + 1));
    json.Key("x").Int(std::lround(node.centre.x));
    json.Key("y").Int(std::lround(node.centre.y));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace Kalotrax
