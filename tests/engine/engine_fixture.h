// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine writing to a document in memory.

#include "engine/engine.h"
#include "test_util.h"

using Clauses = QList<QList<int>>;

namespace Kalotrax {
// What the steps take as the variable under treatment, set as a step before would.
struct EngineProbe {
  static void SetCurrentVar(Engine& engine, std::int16_t v) { engine.currentVar_ = v; }
};
}  // namespace Kalotrax

struct EngineFixture {
  Kalotrax::MemoryDocument document;
  Kalotrax::Engine engine{document};

  void SetCurrentVar(int v) { Kalotrax::EngineProbe::SetCurrentVar(engine, static_cast<std::int16_t>(v)); }

  void Load(const Clauses& clauses) {
    auto& list = engine.Clauses();
    list.Reset();
    for (const auto& c : clauses) {
      auto& k = list.AddClause();
      for (int l : c) k.Add(static_cast<std::int16_t>(l));
    }
  }
  Clauses Held() const {
    Clauses out;
    for (const auto& c : engine.Clauses()) {
      QList<int> lits;
      for (auto l : c.Literals()) lits << l;
      out << lits;
    }
    return out;
  }
  QByteArray Written() { return QByteArray::fromStdString(document.Text()); }
};
