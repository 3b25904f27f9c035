// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout, texts, keyboard order and the CR LF view of Text1.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

#include "fake_platform.h"

using namespace Kalotrax;
using namespace Kalotrax::Testing;

// Drives a real Form1 with fake platform services and checks what a user meets: fixed layout,
// texts, tab order and the line ends of Text1. A fresh form is built for each test and each data
// row, so typed or set text never reaches the next one. The widgets are found by object name,
// which makes those names part of what the form must keep. Text has two shapes: the widget holds
// paragraphs, while the form's own Text1 and SetText1 use CR LF.
class TestForm1 : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    fake_ = std::make_unique<FakePlatform>();
    form_ = std::make_unique<Form1>(fake_->platform());
  }
  // The form goes first, so the services it was given still exist while it is torn down.
  void cleanup() {
    form_.reset();
    fake_.reset();
  }

  void window() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kalotrax"));
    QCOMPARE(form_->size(), QSize(746, 379));
    QCOMPARE(form_->minimumSize(), QSize(746, 379));
    QCOMPARE(form_->maximumSize(), QSize(746, 379));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!form_->windowIcon().isNull());
    // An icon can be non-null and still have no image to draw, so one is rendered.
    QVERIFY(!form_->windowIcon().pixmap(32, 32).isNull());
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("Label1") << "Label1" << "QLabel" << "Klauselmenge(n):" << QRect(0, 0, 89, 17);
    // The widget itself gives LF at line ends; read through the form, the same text ends in CR LF.
    QTest::newRow("Text1") << "Text1" << "QPlainTextEdit"
                           << "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n" << QRect(0, 16, 745, 217);
    // Expected and shown text come from the same function here; inputRules checks the wording
    // itself.
    QTest::newRow("Label2") << "Label2" << "QLabel" << InputRulesText() << QRect(0, 240, 745, 57);
    QTest::newRow("Label3") << "Label3" << "QLabel" << "Ausgabe (.TEX-)Datei:"
                            << QRect(0, 312, 113, 17);
    QTest::newRow("Text2") << "Text2" << "QLineEdit" << "AUSGABE" << QRect(0, 328, 745, 19);
    QTest::newRow("Command1") << "Command1" << "QPushButton" << "&Start" << QRect(0, 352, 81, 25);
    QTest::newRow("Command2") << "Command2" << "QPushButton" << "&Beenden"
                              << QRect(648, 352, 97, 25);
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);

    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    // This compares the exact class: a subclass with its own Q_OBJECT fails here, though the casts
    // below would accept it.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->geometry(), geometry);
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control)) {
      shown = label->text();
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
      shown = edit->toPlainText();
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
      shown = line->text();
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      shown = button->text();
    }
    QCOMPARE(shown, text);
  }

  void inputRules() {
    const QString rules = InputRulesText();
    QCOMPARE(rules.size(), 486);
    // All four quotes stand in the opening checked next, around - and nicht, so the rest has none.
    QCOMPARE(rules.count(QLatin1Char('"')), 4);
    QVERIFY(rules.startsWith(QStringLiteral("In der Klauselmenge steht \"-\" für \"nicht\". Die ")));
    QVERIFY(rules.endsWith(QStringLiteral("voneinander getrennt werden. Leerzeilen werden nicht verarbeitet.")));
    auto* label2 = form_->findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(label2->wordWrap());
    QCOMPARE(label2->textFormat(), Qt::PlainText);
  }

  // The window's font is made small enough that no label cuts off its text.
  void labelsShowAllText_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Label1") << "Label1";
    QTest::newRow("Label2") << "Label2";
    QTest::newRow("Label3") << "Label3";
  }
  void labelsShowAllText() {
    QFETCH(QString, name);
    auto* label = form_->findChild<QLabel*>(name);
    const QFontMetrics metrics(label->font());
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
    // At the label's real width the height is left practically open, so the result tells how much
    // room the text needs.
    const QRect needed = metrics.boundingRect(QRect(QPoint(), QSize(label->width(), 100000)), flags, label->text());
    QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
             qPrintable(QStringLiteral("%1 x %2 needed at %3 pt")
                            .arg(needed.width()).arg(needed.height()).arg(label->font().pointSizeF())));
    // Labels and buttons share one font: a smaller one must be set for the whole window, not for a
    // single label.
    QCOMPARE(label->font(), form_->findChild<QPushButton*>(QStringLiteral("Command1"))->font());
  }

  void text1IsMultiLineWithScrollBar() {
    auto* text1 = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Otherwise Tab would type a tab into Text1 and the walk in tabOrder would end there.
    QVERIFY(text1->tabChangesFocus());
    // The preset text ends with a line break, which opens a second, empty paragraph.
    QCOMPARE(text1->blockCount(), 2);
  }

  // Focus starts in Text1 and Tab walks Text1, Text2, Command1, Command2.
  void tabOrder() {
    form_->show();
    QApplication::setActiveWindow(form_.get());
    // Widgets get keyboard focus only in an active window, and activation can come from the window
    // system with a delay.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const QStringList order = {"Text1", "Text2", "Command1", "Command2", "Text1"};
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), order.first());
    for (qsizetype i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
    // The Tab presses left no character in Text1.
    QCOMPARE(form_->Text1(), QStringLiteral("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\r\n"));
  }

  // The driver sees CR LF; the widget holds paragraphs.
  void text1LineEnds_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<QString>("read");

    QTest::newRow("one line") << "{X1}" << 1 << "{X1}";
    QTest::newRow("two lines") << "{X1}\r\n{X2}" << 2 << "{X1}\r\n{X2}";
    QTest::newRow("blank line kept") << "{X1}\r\n\r\n{X2}" << 3 << "{X1}\r\n\r\n{X2}";
    // A final break is an empty last paragraph: two paragraphs, joined by one CR LF.
    QTest::newRow("final break") << "{X1}\r\n" << 2 << "{X1}\r\n";
    QTest::newRow("empty") << "" << 1 << "";
    QTest::newRow("tab and umlaut") << "{X1,\tä}" << 1 << "{X1,\tä}";
  }
  void text1LineEnds() {
    QFETCH(QString, written);
    QFETCH(int, paragraphs);
    QFETCH(QString, read);

    form_->SetText1(written);
    QCOMPARE(form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->blockCount(), paragraphs);
    QCOMPARE(form_->Text1(), read);
  }

  void typedLineBreakReadsAsCrLf() {
    auto* text1 = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    // The preset line must go first, or the typed text would be added to it.
    form_->SetText1(QString());
    QTest::keyClicks(text1, QStringLiteral("{x1}"));
    QTest::keyClick(text1, Qt::Key_Return);
    QTest::keyClicks(text1, QStringLiteral("{x2}"));
    QCOMPARE(form_->Text1(), QStringLiteral("{x1}\r\n{x2}"));
  }

 private:
  std::unique_ptr<FakePlatform> fake_;
  std::unique_ptr<Form1> form_;
};

// Widgets need a QApplication, which this macro creates; the guiless one would not.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
