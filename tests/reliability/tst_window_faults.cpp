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
  OutputFault made;
  if (fault == Fault::DotsOnlyName) {
    made.name = root + QStringLiteral("/..");
    made.file = root + QStringLiteral("/...TEX");
  } else if (!MakeOutputFault(fault, root, made)) {
    QFAIL("a fault the window does not meet");
  }
  if (!made.skipped.isEmpty()) QSKIP(qPrintable(made.skipped));
  const QString text1 = QString::fromLatin1(made.input).trimmed();
  const QString& text2 = made.name;
  const QString& file = made.file;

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
  if (fault == Fault::BeingWritten) QVERIFY(HolderFinished(made));
}

QTEST_MAIN(WindowFaults)
#include "tst_window_faults.moc"
