// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// German for the few texts of Qt's command-line parser, for both front ends
// (Qt's own translations are seldom installed).

#include <QTranslator>

namespace Kalotrax {

class CommandLineGerman : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                    int n = -1) const override;
};

}  // namespace Kalotrax
