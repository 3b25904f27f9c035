// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window interface with plain values, for the command line (and tests).

#include <QByteArray>
#include <QString>
#include <vector>

#include "run/window.h"

namespace Kalotrax {

struct SetResult {
  int set = 0;
  Verdict verdict = Verdict::Undecided;
  QString reason;
  std::vector<Assignment> model;  // with models asked for, of a satisfiable set
};

class CliWindow : public Window {
 public:
  CliWindow(QString text1, QString text2)
      : text1_(std::move(text1)), text2_(std::move(text2)) {}

  QString Caption() const override { return caption_; }
  void SetCaption(const QString& c) override { caption_ = c; }
  bool CaptionIs(const QString& c) const override { return caption_ == c; }
  QString Command1Caption() const override { return command1_; }
  // The reader sets "&Abbrechen" for every set; kept as it is, the text's
  // shared count is not touched tens of thousands of times.
  void SetCommand1Caption(const QString& c) override {
    if (command1_ != c) command1_ = c;
  }
  QString Text1() const override { return text1_; }
  void SetText1(const QString& t) override { text1_ = t; }
  QString Text2() const override { return text2_; }
  void SetText2(const QString& t) override { text2_ = t; }

  // Nobody can cancel here: a stalled set is ended as a cancel would end it.
  void DoEvents(bool stalled) override;
  void SetDone(int set, const SetOutcome& outcome) override;
  void ReportError(const QString& message) override { errors_.push_back(message); }
  int ProtocolDescriptor() const override { return protocolFd_; }
  void SetProtocolDescriptor(int fd) { protocolFd_ = fd; }
  bool WantsModels() const override { return wantsModels_; }
  void SetWantsModels(bool on) { wantsModels_ = on; }

  const std::vector<SetResult>& Results() const { return results_; }
  const std::vector<QString>& Errors() const { return errors_; }

 private:
  QString caption_ = IdleTitle;
  QString command1_ = StartCaption;
  QString text1_;
  QString text2_;
  std::vector<SetResult> results_;
  std::vector<QString> errors_;
  int protocolFd_ = -1;
  bool wantsModels_ = false;
};

// "erfüllbar", "unerfüllbar", "unentschieden", "abgebrochen"
QString VerdictWord(Verdict verdict);
// The same, "abgebrochen (...)" with the reason
QString VerdictText(const SetResult& result);
// The verdict alone: "erfüllbar", "unerfüllbar", "unentschieden", "abgebrochen".
QString VerdictWord(Verdict verdict);
// "X1=1, X2=0, X4=1"
QString ModelText(const std::vector<Assignment>& model);

// Text read from a file or standard input: UTF-8 with replacement, every LF
// not preceded by CR turned into CR LF.
QString ClauseTextFromBytes(const QByteArray& bytes);

}  // namespace Kalotrax
