// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window interface with plain values: the captions and the two fields.
// Nobody can cancel here, so a run on it ends a stalled set by itself
// (RunSettings::endsStalledSets). The command line's window and the window of each set
// made ahead are built on it.

#include <QString>
#include <utility>

#include "window/run_state.h"
#include "window/window.h"

namespace Kalotrax {

class ValueWindow : public Window {
 public:
  ValueWindow() = default;
  ValueWindow(QString text1, QString text2) : text1_(std::move(text1)), text2_(std::move(text2)) {}

  QString Caption() const override { return caption_; }
  void SetCaption(const QString& c) override { caption_ = c; }
  QString Command1Caption() const override { return command1_; }
  void SetCommand1Caption(const QString& c) override { command1_ = c; }
  QString Text1() const override { return text1_; }
  void SetText1(const QString& t) override { text1_ = t; }
  QString Text2() const override { return text2_; }
  void SetText2(const QString& t) override { text2_ = t; }

  void DoEvents(bool /*stalled*/) override {}

 private:
  QString caption_ = IdleTitle;
  QString command1_ = StartCaption;
  QString text1_;
  QString text2_;
};

}  // namespace Kalotrax
