// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <QtTest>
#include <cerrno>
#include <vector>

#include "support/unique_fd.h"

using namespace Kalotrax;

namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

}  // namespace

class TestUniqueFd : public QObject {
  Q_OBJECT

 private slots:
  // The descriptor is closed once, by its last owner: a move hands it on,
  // a vector that grows keeps it open.
  void closedByItsLastOwner() {
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    const int read = ends[0];
    {
      UniqueFd first(read);
      UniqueFd second(std::move(first));
      std::vector<UniqueFd> owners;
      owners.push_back(std::move(second));
      for (int i = 0; i < 100; ++i) owners.emplace_back();
      QVERIFY(IsOpen(read));
    }
    QVERIFY(!IsOpen(read));
    UniqueFd write(ends[1]);
    QCOMPARE(write.Close(), 0);
    QVERIFY(!IsOpen(ends[1]));
    QCOMPARE(write.Close(), 0);  // nothing left to close
  }

  // A released descriptor stays open for its new owner.
  void releasedStaysOpen() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    { UniqueFd owner(fd); QCOMPARE(owner.Release(), fd); }
    QVERIFY(IsOpen(fd));
    ::close(fd);
  }

  // A call that a signal interrupts is made again; its other failures are not.
  void retriedOnlyOnEintr() {
    int calls = 0;
    QCOMPARE(RetryOnEintr([&] { errno = ++calls < 3 ? EINTR : 0; return calls < 3 ? -1 : 7; }), 7);
    QCOMPARE(calls, 3);
    calls = 0;
    QCOMPARE(RetryOnEintr([&] { ++calls; errno = EBADF; return -1; }), -1);
    QCOMPARE(calls, 1);
  }
};

QTEST_GUILESS_MAIN(TestUniqueFd)
#include "tst_unique_fd.moc"
