// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File faults through the window: each one is shown in a critical box that
// names the file and the cause, the window is idle again afterwards, and
// nothing is written anywhere but to the document itself.

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

#include "reliability/fault_probes.h"
#include "reliability/fault_fixture.h"
#include "ui/fake_platform.h"

using namespace Kalotrax;
using namespace Kalotrax::Reliability;
using namespace Kalotrax::Testing;

namespace {

// As root, permissions are not checked: the click runs with the effective
// user nobody, which the saved root user can take back.
class AsNobody {
 public:
  explicit AsNobody(bool wanted = true)
      : active_(wanted && ::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0) {}
  ~AsNobody() {
    if (active_ && ::seteuid(0) == 0) (void)::setegid(0);
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

 private:
  bool active_;
};

}  // namespace

class WindowFaults : public QObject {
  Q_OBJECT

 private slots:
  void fault_data();
  void fault();
};

void WindowFaults::fault_data() { AddFaultRows(FrontEnd::Window); }

void WindowFaults::fault() {
  QFETCH(Fault, fault);
  QFETCH(QString, cause);

  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  QVERIFY(QFile::setPermissions(tmp.path(), AllRights));
  const QString root = tmp.path();
  QString text1 = QStringLiteral("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}");
  QString text2;
  QString file;
  std::unique_ptr<SmallDisk> disk;
  QProcess holder;
  switch (fault) {
    case Fault::MissingFolder:
      text2 = root + QStringLiteral("/fehlt/out");
      file = root + QStringLiteral("/fehlt/OUT.TEX");
      break;
    case Fault::FolderNotWritable:
      QVERIFY(MakeFolder(root + QStringLiteral("/gesperrt"), ReadOnly));
      text2 = root + QStringLiteral("/gesperrt/out");
      file = root + QStringLiteral("/gesperrt/OUT.TEX");
      break;
    case Fault::OutputIsFolder:
      QVERIFY(MakeFolder(root + QStringLiteral("/OUT.TEX"), AllRights));
      text2 = root + QStringLiteral("/out");
      file = root + QStringLiteral("/OUT.TEX");
      break;
    case Fault::DiskFull:
      if (::geteuid() != 0) QSKIP("ein kleines tmpfs einzuhängen braucht root-Rechte");
      QVERIFY(MakeFolder(root + QStringLiteral("/voll"), AllRights));
      disk = std::make_unique<SmallDisk>(root + QStringLiteral("/voll"));
      if (!disk->mounted()) QSKIP(qPrintable(QStringLiteral("mount -t tmpfs geht hier nicht: ") + qt_error_string(errno)));
      text1 = QString::fromLatin1(BigInput());
      text2 = root + QStringLiteral("/voll/out");
      file = root + QStringLiteral("/voll/OUT.TEX");
      break;
    case Fault::EmptyName:
      text2 = QString();
      file = QStringLiteral("\".TEX\"");
      break;
    case Fault::FolderOnlyName:
      text2 = root + QLatin1Char('/');
      file = root + QStringLiteral("/.TEX");
      break;
    case Fault::DotsOnlyName:
      text2 = root + QStringLiteral("/..");
      file = root + QStringLiteral("/...TEX");
      break;
    case Fault::BeingWritten:
      // A command line on the same name that waits for its third line.
      text2 = root + QStringLiteral("/out");
      file = root + QStringLiteral("/OUT.TEX");
      StartCli(holder, root, {QStringLiteral("-o"), text2}, CliOptions{});
      holder.write("{x1}\n{x2}\n");
      for (int i = 0; i < 2000 && !LockHeld(file); ++i) QTest::qWait(10);
      QVERIFY(LockHeld(file));
      break;
    default:
      QFAIL("a fault the window does not meet");
  }

  FakePlatform fake;
  Form1 form(fake.platform());
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.SetText1(text1);
  form.SetText2(text2);
  auto* command1 = form.findChild<QPushButton*>(QStringLiteral("Command1"));
  QVERIFY(command1);

  QString shown;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int boxes = 0;
  OnNextMessageBox([&](QMessageBox* box) {
    ++boxes;
    shown = box->text();
    icon = box->icon();
    box->accept();
  });
  const auto before = Snapshot(root);
  {
    // The other run's file is root's: as nobody the window could not even open it.
    const AsNobody nobody(fault != Fault::BeingWritten);
    QTest::mouseClick(command1, Qt::LeftButton);
  }

  QCOMPARE(boxes, 1);
  QCOMPARE(icon, QMessageBox::Critical);
  QVERIFY2(shown.contains(file), qPrintable(shown));
  QVERIFY2(shown.contains(cause), qPrintable(shown));
  QCOMPARE(form.windowTitle(), IdleTitle);
  QCOMPARE(command1->text(), StartCaption);
  const QStringList changed = Changed(before, Snapshot(root), file);
  QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(", "))));
  if (fault == Fault::BeingWritten) {
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(ReadAll(file).endsWith("\\end{document}\r\n"));
  }
}

QTEST_MAIN(WindowFaults)
#include "tst_window_faults.moc"
