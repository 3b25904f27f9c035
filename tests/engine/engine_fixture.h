// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine writing to a document in memory.

#include <string>

#include "engine/engine.h"
#include "test_util.h"

using Clauses = QList<QList<int>>;

struct EngineFixture {
  Kalotrax::MemoryDocument document;
  Kalotrax::Engine engine{document};

  // The steps' tests start at a list of their own, loaded as values; what
  // they write is what follows the introduction.
  void Load(const Clauses& clauses) {
    Kalotrax::ClauseValues values;
    for (const auto& c : clauses) {
      auto& literals = values.emplace_back();
      for (int l : c) literals.push_back(static_cast<Kalotrax::Literal>(l));
    }
    QCOMPARE(engine.LoadClauseSet(values), Kalotrax::StepResult::WentOn);
    from_ = document.Text().size();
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
  // What was written since the last Load, or all of it.
  QByteArray Written() { return QByteArray::fromStdString(document.Text().substr(from_)); }

 private:
  std::size_t from_ = 0;
};
