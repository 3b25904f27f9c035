// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the window program starts: its command line without a display, Qt's
// own texts in German, the focus once the start-up box is answered.

#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "fake_platform.h"
#include "ui/german_qt_texts.h"

using namespace Kalotrax;
using namespace Kalotrax::Testing;

namespace {

// The caller owns a menu made by createStandardContextMenu, hence the unique_ptr. A field that is
// null or of neither class gives an empty list, which then fails the comparison instead of
// crashing.
QStringList MenuTexts(QWidget* field) {
  std::unique_ptr<QMenu> menu;
  if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) menu.reset(edit->createStandardContextMenu());
  if (auto* line = qobject_cast<QLineEdit*>(field)) menu.reset(line->createStandardContextMenu());
  QStringList texts;
  if (!menu) return texts;
  for (const QAction* action : menu->actions()) {
    // Qt puts the shortcut after a tab in the action's text; cutting there keeps the comparison
    // free of key names that depend on platform and language.
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

}  // namespace

// The command line is tested on the real program in a process of its own; the menus and the focus
// are tested on a Form1 inside this one.
class TestWindowStart : public QObject {
  Q_OBJECT

 private slots:
  // Run as installed: no display, no platform chosen.
  void commandLineWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // a part of standard output
    QTest::addColumn<QString>("err");  // a part of standard error

    // KALOTRAX_VERSION is a string literal joined in by the compiler, so the build has to define
    // it for this test.
    const QString version = QStringLiteral("kalotrax " KALOTRAX_VERSION "\n");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "-v, --version  Zeigt die Versionsnummer an." << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "-h, --help     Zeigt diese Hilfe an." << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
    // Qt's option and its value must be taken out first; otherwise -platform would be reported as
    // unknown.
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen", "--version"} << 0 << version << "";
    QTest::newRow("unknown option") << QStringList{"--bunt"} << 2 << ""
                                    << "kalotrax: Unbekannte Option \u201E--bunt\u201C.\nHilfe: kalotrax --help\n";
    // The message names the option without its value: -bunt=1 is reported as -bunt.
    QTest::newRow("unknown option, one dash") << QStringList{"-bunt=1"} << 2 << ""
                                              << "kalotrax: Unbekannte Option \u201E-bunt\u201C.\nHilfe: kalotrax --help\n";
    QTest::newRow("Qt's help of its options") << QStringList{"--help-all"} << 2 << ""
                                              << "kalotrax: Unbekannte Option \u201E--help-all\u201C.";
    QTest::newRow("a file") << QStringList{"saetze.txt"} << 2 << ""
                            << "Unerwartetes Argument \u201Esaetze.txt\u201C; Klauselmengen aus Dateien liest kalotrax-cli.";
  }
  void commandLineWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test itself may run with a display or a chosen platform, which the child would inherit.
    // Removing the variables makes sure that these answers come without opening a window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
    program.setProcessEnvironment(environment);
    // The path of the program comes from the environment; if KALOTRAX_WINDOW is not set,
    // waitForStarted fails.
    program.start(qEnvironmentVariable("KALOTRAX_WINDOW"), arguments);
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForFinished(30000));
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    // contains("") is true for any text, so an empty expectation is enforced here: that stream
    // must have stayed silent.
    QCOMPARE(stdOut.isEmpty(), out.isEmpty());
    QCOMPARE(stdErr.isEmpty(), err.isEmpty());
  }

  // The fields' menus come from Qt; they are German also in an English locale.
  void contextMenusAreGerman_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("texts");
    // The order counts, and separators are left out. Both fields must offer the same seven
    // entries, although their menus come from different Qt classes.
    const QStringList edit = {"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren",
                              "Einf&ügen",   "Löschen",           "Alles auswählen"};
    QTest::newRow("Text1") << "Text1" << edit;
    QTest::newRow("Text2") << "Text2" << edit;
  }
  void contextMenusAreGerman() {
    QFETCH(QString, field);
    QFETCH(QStringList, texts);

    // The default locale applies to the whole process and stays set for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Must exist before the menu is built, since Qt translates the entries at that moment.
    // Checking the load first tells a missing translation from a wrong text.
    const GermanQtTexts german;
    QVERIFY(german.QtBaseLoaded());
    FakePlatform fake;
    Form1 form(fake.platform());
    QCOMPARE(MenuTexts(form.findChild<QWidget*>(field)), texts);
  }

  // After the real start-up box the window is active and Text1 has the keys,
  // with nobody handing them over.
  void focusAfterStartup() {
    FakePlatform fake;
    SystemMessageBox realBox;
    // As in the start-up tests, 0.5 asks for Wiederholen and 0.0 makes Abbrechen the default, so
    // the handler has to pick its button by caption.
    fake.random = FixedDraws({0.5, 0.0});
    Form1 form({realBox, fake.random, fake.clock, fake.end});
    OnNextMessageBox([](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("&Wiederholen")) button->click();
      }
    });
    form.Load();
    QVERIFY(fake.end.codes.empty());
    form.Show();
    // The window system activates a window some time after Show, so this check and the next one
    // retry while events are processed.
    QTRY_VERIFY(form.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), form.findChild<QWidget*>(QStringLiteral("Text1")));
    // The keys go to whichever widget has the focus, so the text reaches Text1 only if the focus
    // is really there. contains is enough because Text1 already holds its default sets.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("{x5}"));
    QVERIFY(form.Text1().contains(QStringLiteral("{x5}")));
  }
};

QTEST_MAIN(TestWindowStart)
#include "tst_window_start.moc"
