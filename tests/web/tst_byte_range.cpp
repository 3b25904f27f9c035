// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The byte range a document's request asks for, case by case.
#include <QtTest>

#include "web/byte_range.h"

using namespace Kalotrax;

// Checks how RangeOf turns the value of a Range header and a file size into the bytes to send. An
// empty optional stands for the whole file, a range of length 0 for a start at or beyond its end.
// Qt Test runs rangeOf once for each row of rangeOf_data, so a new case needs just a new row.
class TestByteRange : public QObject {
  Q_OBJECT

 private slots:
  void rangeOf_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<qulonglong>("size");
    QTest::addColumn<bool>("whole");  // the whole file is sent
    // Where whole is true this column and the next hold fillers: rangeOf returns before it fetches
    // them.
    QTest::addColumn<qulonglong>("first");
    QTest::addColumn<qulonglong>("length");  // 0: the range lies beyond the end
    QTest::newRow("no range") << "" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("first and last") << "bytes=0-9" << 100ULL << false << 0ULL << 10ULL;
    QTest::newRow("unit in any case") << "Bytes=10-19" << 100ULL << false << 10ULL << 10ULL;
    QTest::newRow("to the end") << "bytes=10-" << 100ULL << false << 10ULL << 90ULL;
    // Without a first number the other one counts from the end: 100 - 10 = 90 is the first byte.
    QTest::newRow("last bytes") << "bytes=-10" << 100ULL << false << 90ULL << 10ULL;
    QTest::newRow("more last bytes than the file") << "bytes=-200" << 100ULL << false << 0ULL << 100ULL;
    // The end is inclusive and is cut to the last byte, 99: 99 - 90 + 1 = 10 bytes.
    QTest::newRow("end beyond the file") << "bytes=90-200" << 100ULL << false << 90ULL << 10ULL;
    QTest::newRow("start at the end") << "bytes=100-" << 100ULL << false << 100ULL << 0ULL;
    QTest::newRow("no last bytes") << "bytes=-0" << 100ULL << false << 100ULL << 0ULL;
    QTest::newRow("empty file") << "bytes=0-" << 0ULL << false << 0ULL << 0ULL;
    QTest::newRow("backwards") << "bytes=5-4" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("several ranges") << "bytes=0-1,5-6" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("dash alone") << "bytes=-" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("no dash") << "bytes=5" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("not a number") << "bytes=a-3" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("blank before a number") << "bytes= 0-9" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("sign") << "bytes=+1-9" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("19 digits") << "bytes=1000000000000000000-" << 100ULL << true << 0ULL << 0ULL;
    // Any 18 digits fit in 64 bits, so this number is still read and found beyond the end; one
    // digit more and the header counts as none.
    QTest::newRow("18 digits") << "bytes=100000000000000000-" << 100ULL << false << 100ULL << 0ULL;
    QTest::newRow("other unit") << "items=0-9" << 100ULL << true << 0ULL << 0ULL;
    QTest::newRow("unit cut short") << "bytes" << 100ULL << true << 0ULL << 0ULL;
  }
  void rangeOf() {
    QFETCH(QString, header);
    QFETCH(qulonglong, size);
    QFETCH(bool, whole);
    const std::optional<ByteRange> range = RangeOf(header.toStdString(), size);
    QCOMPARE(!range.has_value(), whole);
    // A failed comparison above leaves the slot, so range holds a value from here on.
    if (whole) return;
    QFETCH(qulonglong, first);
    QFETCH(qulonglong, length);
    QCOMPARE(range->first, std::uint64_t{first});
    QCOMPARE(range->length, std::uint64_t{length});
  }
};

QTEST_GUILESS_MAIN(TestByteRange)
#include "tst_byte_range.moc"
