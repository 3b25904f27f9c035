// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "ui/quit.h"
#include "ui/startup_confirmation.h"

namespace Kalotrax {

namespace {

// Positions are given in twips, 15 to the pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;

// Integer division drops any remainder, so a control keeps its exact place only if its twips are
// multiples of 15: 11175 by 855 gives 745 by 57 pixels.
QRect FromTwips(int left, int top, int width, int height) {
  return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

// The control is created as a child of `parent`, which deletes it together with itself; the
// pointer returned must not be deleted elsewhere. The geometry has to be set here because no
// layout manager places the controls.
template <typename Control>
Control* Place(QWidget* parent, const char* name, const QRect& geometry) {
  auto* control = new Control(parent);
  control->setObjectName(QLatin1String(name));
  control->setGeometry(geometry);
  return control;
}

bool Fits(const QFont& font, const QLabel* label) {
  const QFontMetrics metrics(font);
  const QRect box = label->contentsRect();
  if (!label->wordWrap()) {
    return metrics.horizontalAdvance(label->text()) <= box.width() && metrics.height() <= box.height();
  }
  // The height of 100000 sets no practical limit, so the text wraps at the box's width and takes
  // as many lines as it needs. The width is still compared below, since a single word longer than
  // the line sticks out.
  const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 100000),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
  return needed.width() <= box.width() && needed.height() <= box.height();
}

// The layout was drawn for a small dialog font; desktop fonts tend to be
// larger, so shrink the window's font until every label shows all its text.
QFont FittingFont(QFont font, std::initializer_list<const QLabel*> labels) {
  // Captures `font` by reference, so each call measures the size the loops below have just set.
  const auto allFit = [&] {
    return std::all_of(labels.begin(), labels.end(), [&](const QLabel* l) { return Fits(font, l); });
  };
  // A font set in pixels reports a point size of -1 and is shrunk by whole pixels instead. Both
  // loops stop at a lower bound even if a label still does not fit: a 9 pt font goes 8.5, 8 and so
  // on, down to 6 at the least.
  if (font.pointSizeF() > 0) {
    while (!allFit() && font.pointSizeF() > 6) font.setPointSizeF(font.pointSizeF() - 0.5);
  } else {
    while (!allFit() && font.pixelSize() > 8) font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

}  // namespace

// The longest label text: a longer wording can make FittingFont choose a smaller font for the
// whole window.
QString InputRulesText() {
  const QString quote = QStringLiteral("\"");
  return QStringLiteral("In der Klauselmenge steht ") + quote + QStringLiteral("-") + quote +
         QStringLiteral(" für ") + quote + QStringLiteral("nicht") + quote +
         QStringLiteral(
             ". Die Leerzeichen sind optional. Als Index dürfen nur ganze Zahlen von 1 bis 99 "
             "verwendet werden. Als Variablenbezeichner darf nur der Buchstabe X verwendet "
             "werden. Groß- und Kleinschreibung wird nicht beachtet. Der Buchstabe darf auch "
             "weggelassen werden. Die Ausgabe von mehreren Klauselmengen kann in einer Datei "
             "erfolgen, wenn diese Klauselmengen durch einfache Zeilenumbrüche voneinander "
             "getrennt werden. Leerzeilen werden nicht verarbeitet.");
}

// CustomizeWindowHint switches off the default title bar buttons, so only the hints listed apply
// and there is none to minimise or maximise.
Form1::Form1(Platform platform, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform),
      label1_(Place<QLabel>(this, "Label1", FromTwips(0, 0, 1335, 255))),
      text1_(Place<QPlainTextEdit>(this, "Text1", FromTwips(0, 240, 11175, 3255))),
      label2_(Place<QLabel>(this, "Label2", FromTwips(0, 3600, 11175, 855))),
      label3_(Place<QLabel>(this, "Label3", FromTwips(0, 4680, 1695, 255))),
      text2_(Place<QLineEdit>(this, "Text2", FromTwips(0, 4920, 11175, 285))),
      command1_(Place<QPushButton>(this, "Command1", FromTwips(0, 5280, 1215, 375))),
      command2_(Place<QPushButton>(this, "Command2", FromTwips(9720, 5280, 1455, 375))),
      // The window's run, as specified: Abbrechen ends a set that no step changes.
      driver_(*this, *this, RunSettings{.endsStalledSets = false}) {
  setObjectName(QStringLiteral("Form1"));
  setFixedSize(FromTwips(0, 0, 11190, 5685).size());
  setWindowTitle(IdleTitle);
  setWindowIcon(QIcon(QStringLiteral(":/kalotrax/kalotrax.svg")));

  label1_->setText(QStringLiteral("Klauselmenge(n):"));
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1_->setTabChangesFocus(true);
  SetText1(QStringLiteral("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\r\n"));
  label2_->setText(InputRulesText());
  label2_->setWordWrap(true);
  label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label3_->setText(QStringLiteral("Ausgabe (.TEX-)Datei:"));
  text2_->setText(QStringLiteral("AUSGABE"));
  command1_->setText(StartCaption);
  command2_->setText(QStringLiteral("&Beenden"));
  // Plain text keeps a label from reading its text as markup, and matches Fits, which measures the
  // raw string.
  for (QLabel* label : {label1_, label2_, label3_}) label->setTextFormat(Qt::PlainText);
  // Comes after the texts, the word wrap and the geometry, because Fits reads all three from the
  // labels. The child controls inherit the window's font.
  setFont(FittingFont(font(), {label1_, label2_, label3_}));

  setTabOrder(text1_, text2_);
  setTabOrder(text2_, command1_);
  setTabOrder(command1_, command2_);
  text1_->setFocus();

  connect(command1_, &QPushButton::clicked, this, [this] {
    // A click that starts a run; one during the run is a cancel, nested in it.
    const bool starts = Command1Caption() == StartCaption;
    // `starts` is read before Command1Click, which may change the caption, and is local to each
    // click. A nested click therefore neither clears the notes of the run under way nor shows
    // them; the outer click does so when the run returns.
    if (starts) {
      notes_.clear();
      runFailed_ = false;
    }
    driver_.Command1Click();
    if (starts && !runFailed_ && !Ended()) ShowNotes();
  });
  connect(command2_, &QPushButton::clicked, this, [this] { Quit(); });
}

// A true result returns with the window still unshown. Otherwise the window is shown, pending
// events are handled once so that it can appear, and the program quits.
void Form1::Load() {
  if (StartupConfirmation(platform_.messageBox, platform_.random, nullptr)) return;
  show();
  QCoreApplication::processEvents();
  Quit();
}

// show() alone does not bring forward a window that is already visible, hence raise() and
// activateWindow().
void Form1::Show() {
  show();
  raise();
  activateWindow();
  text1_->setFocus();
}

void Form1::Quit() { QuitProcedure(*this, driver_.State(), platform_.clock, platform_.end); }

QString Form1::Caption() const { return windowTitle(); }
void Form1::SetCaption(const QString& caption) { setWindowTitle(caption); }
QString Form1::Command1Caption() const { return command1_->text(); }
void Form1::SetCommand1Caption(const QString& caption) { command1_->setText(caption); }

// The widget knows only paragraph breaks; the driver sees them as CR LF.
QString Form1::Text1() const {
  return text1_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
void Form1::SetText1(const QString& text) {
  // replace() changes the string it is called on, so it works on a copy of the const argument.
  text1_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString Form1::Text2() const { return text2_->text(); }
void Form1::SetText2(const QString& text) { text2_->setText(text); }

void Form1::DoEvents(bool stalled) {
  // Ended() is asked again after each round of events, since a handler run there, such as a click
  // on command2_, may have ended the program.
  if (Ended()) return;
  QCoreApplication::processEvents();
  // Nothing can change the set but a window event: sleep until one comes.
  if (stalled && !Ended()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!Ended()) QCoreApplication::processEvents();
  }
}

bool Form1::Ended() const { return platform_.end.Ended(); }

void Form1::SetDone(int set, const SetOutcome& outcome) {
  // Said once the run has ended: a box for each set would come faster than
  // Abbrechen can be reached.
  if (outcome.verdict == Verdict::Stopped) {
    notes_ << QStringLiteral("Die Klauselmenge %1 wurde abgebrochen: %2.").arg(QString::number(set), ReasonText(outcome));
  }
  // The field shows the normalised text by now: the line is quoted as typed.
  for (const InputWarning& w : outcome.warnings) {
    // The arguments go in with one call, so a "%1" typed by the user in the excerpt stays as it
    // is; chained calls would fill it with the next argument. This form takes strings only, hence
    // QString::number.
    notes_ << QStringLiteral("Klauselmenge %1, Zeile %2, Spalte %3: %4 (eingegeben: „%5“)")
                  .arg(QString::number(w.set), QString::number(w.line), QString::number(w.column), w.text, w.excerpt);
  }
  if (outcome.warningsLeftOut > 0) {
    notes_ << QStringLiteral("Klauselmenge %1: %2 weitere Warnungen.").arg(set).arg(outcome.warningsLeftOut);
  }
}

void Form1::ShowNotes() {
  if (notes_.isEmpty()) return;
  constexpr qsizetype MostLines = 20;
  // With 23 notes, 20 lines are shown and then "… und 3 weitere"; with 20 or fewer, mid() returns
  // them all and no such line follows.
  QStringList shown = notes_.mid(0, MostLines);
  if (notes_.size() > MostLines) shown << QStringLiteral("… und %1 weitere").arg(notes_.size() - MostLines);
  notes_.clear();
  platform_.messageBox.Warning(this, ApplicationTitle, shown.join(QLatin1Char('\n')));
}

void Form1::ReportError(const RunError& error) {
  // Makes the click handler skip ShowNotes after the run; notes gathered until then are dropped at
  // the next start.
  runFailed_ = true;
  platform_.messageBox.Critical(this, ApplicationTitle, error.message());
}

void Form1::closeEvent(QCloseEvent* event) {
  // Quit() is skipped once the program has ended or while command1_ has no caption; the event is
  // accepted in either case, so the window closes.
  if (!Ended() && !Command1Caption().isEmpty()) Quit();
  event->accept();
}

}  // namespace Kalotrax
