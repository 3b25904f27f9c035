// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine writing to a document in a temporary folder.

#include <QTemporaryDir>

#include "cli/cli_window.h"
#include "engine/engine.h"
#include "support/std.h"
#include "test_util.h"

using Clauses = QList<QList<int>>;

struct EngineFixture {
  QTemporaryDir dir;
  Kalotrax::CliWindow window{QString(), QString()};
  Kalotrax::Engine engine{window};

  EngineFixture() { STD::OpenFile(dir.filePath(QStringLiteral("T.TEX")), 1, QStringLiteral("Random"), 1); }
  ~EngineFixture() { STD::CloseAllQuietly(); }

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
  QByteArray Written() {
    STD::Flush(1);
    return TestUtil::ReadAll(dir.filePath(QStringLiteral("T.TEX")));
  }
};
