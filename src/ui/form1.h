// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the clause-set field, the output name, the start/cancel
// button and the quit button. The run itself is the RunDriver's.

#include <QStringList>
#include <QWidget>

#include "ui/platform.h"
#include "run/run_driver.h"
#include "run/run_sink.h"
#include "window/window.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Kalotrax {

// The controls carry their names as object names ("Text1", "Command1", ...).
class Form1 : public QWidget, public Window, public RunSink {
  Q_OBJECT

 public:
  explicit Form1(Platform platform, QWidget* parent = nullptr);

  // The start-up confirmation; a wrong answer shows the window and quits.
  void Load();
  // Shows the window active, with the keyboard focus in Text1: no window
  // manager hands it over after the start-up box.
  void Show();
  // The quit procedure; returns only where the program end is faked.
  void Quit();

  QString Caption() const override;
  void SetCaption(const QString& caption) override;
  QString Command1Caption() const override;
  void SetCommand1Caption(const QString& caption) override;
  QString Text1() const override;
  void SetText1(const QString& text) override;
  QString Text2() const override;
  void SetText2(const QString& text) override;
  void DoEvents(bool stalled) override;
  bool Ended() const override;
  void SetDone(int set, const SetOutcome& outcome) override;
  void ReportError(const RunError& error) override;

 protected:
  // The Unload of the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  // The one box after a run: its stopped sets and the warnings of its input.
  void ShowNotes();

  Platform platform_;
  QStringList notes_;      // of the run under way, one line each
  bool runFailed_ = false;  // an error ended it, and its own box said so
  QLabel* label1_;
  QPlainTextEdit* text1_;
  QLabel* label2_;
  QLabel* label3_;
  QLineEdit* text2_;
  QPushButton* command1_;
  QPushButton* command2_;
  RunDriver driver_;
};

// The input rules shown under the clause-set field.
QString InputRulesText();

}  // namespace Kalotrax
