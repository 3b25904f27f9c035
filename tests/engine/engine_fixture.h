// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine writing to a document in memory.

#include "engine/engine.h"
#include "test_util.h"

using Clauses = QList<QList<int>>;

namespace EngineState {
// The steps' tests start a step at a list and a variable of their own, as a
// step before would leave them. The engine keeps both private; an explicit
// instantiation may name private members, so the test alone reaches them and
// the engine's header carries no seam.
template <auto Member, typename Tag>
struct Reach {
  friend constexpr auto MemberOf(Tag) { return Member; }
};
struct ClausesTag {
  friend constexpr auto MemberOf(ClausesTag);
};
struct CurrentVarTag {
  friend constexpr auto MemberOf(CurrentVarTag);
};
template struct Reach<&Kalotrax::Engine::clauses_, ClausesTag>;
template struct Reach<&Kalotrax::Engine::currentVar_, CurrentVarTag>;
}  // namespace EngineState

struct EngineFixture {
  Kalotrax::MemoryDocument document;
  Kalotrax::Engine engine{document};

  void SetCurrentVar(int v) {
    engine.*MemberOf(EngineState::CurrentVarTag{}) = static_cast<std::int16_t>(v);
  }

  void Load(const Clauses& clauses) {
    auto& list = engine.*MemberOf(EngineState::ClausesTag{});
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
