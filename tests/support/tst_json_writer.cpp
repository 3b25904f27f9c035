// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonDocument>
#include <QtTest>

#include "support/json_writer.h"

using namespace Kalotrax;

// Compares the JSON writer's bytes with fixed expectations along two routes: whole values that Qt
// has parsed go through JsonText, and single calls build a document piece by piece. Key order
// differs between them: the first sorts the keys, the second keeps the order of the calls.
class TestJsonWriter : public QObject {
  Q_OBJECT

 private slots:
  // Read by Qt, written back by the writer: the same value, keys in natural order.
  void values_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("written");
    // Numbers decide: as plain text the keys would come out 1, 10, 11, 2.
    QTest::newRow("model keys in numeric order") << QByteArray("{\"2\":0,\"10\":1,\"1\":1,\"11\":0}")
                                                 << QByteArray("{\"1\":1,\"2\":0,\"10\":1,\"11\":0}");
    QTest::newRow("digits before words, words by text")
        << QByteArray("{\"verdict\":\"x\",\"set\":1,\"model\":{\"32767\":1,\"100\":0,\"99\":1}}")
        << QByteArray("{\"model\":{\"99\":1,\"100\":0,\"32767\":1},\"set\":1,\"verdict\":\"x\"}");
    // 010 counts as ten, so it follows 9, yet it is written with its zero.
    QTest::newRow("leading zeros") << QByteArray("{\"010\":1,\"9\":2}") << QByteArray("{\"9\":2,\"010\":1}");
    QTest::newRow("arrays and literals") << QByteArray("[true,false,null,[],{},-5,0.5,1e300]")
                                         << QByteArray("[true,false,null,[],{},-5,0.5,1e+300]");
    // DEL is read from an escape but written as the raw byte 7F; JSON demands escapes only below
    // U+0020 and for quote and backslash.
    QTest::newRow("escapes") << QByteArray("[\"a\\\"b\\\\c\\n\\r\\t\\u0001\\u001b\\u007f/\"]")
                             << QByteArray("[\"a\\\"b\\\\c\\n\\r\\t\\u0001\\u001b\x7f/\"]");
    QTest::newRow("UTF-8 as it is") << QByteArray("[\"erf\xc3\xbcllbar \xf0\x9f\x98\x80\"]")
                                    << QByteArray("[\"erf\xc3\xbcllbar \xf0\x9f\x98\x80\"]");
    // Half a surrogate pair has no UTF-8 form, so U+FFFD, the bytes EF BF BD, stands in its place.
    QTest::newRow("lone surrogate") << QByteArray("[\"OUT\\udcfe.TEX\"]") << QByteArray("[\"OUT\xef\xbf\xbd.TEX\"]");
  }
  void values() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, written);
    const QJsonDocument read = QJsonDocument::fromJson(json);
    QVERIFY(!read.isNull());
    const QJsonValue value = read.isObject() ? QJsonValue(read.object()) : QJsonValue(read.array());
    QCOMPARE(JsonText(value), written);
  }

  void writtenInTheCallersOrder() {
    JsonWriter json;
    json.BeginObject().Key("set").Int(3).Key(u"name").TextOrNull(u"").Key("warnings").BeginArray();
    json.BeginObject().Key("line").Int(2).Key("text").String(u"a").EndObject();
    json.BeginObject().Key("line").Null().EndObject().EndArray().Key("ok").Bool(true).EndObject();
    QCOMPARE(json.Take(), QByteArray("{\"set\":3,\"name\":null,\"warnings\":[{\"line\":2,\"text\":\"a\"},{\"line\":null}],\"ok\":true}"));
    // Take leaves the writer empty: the same one starts a new document here, without a comma or a
    // rest of the first.
    QCOMPARE(json.BeginArray().Int(-1).EndArray().Take(), QByteArray("[-1]"));
  }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_json_writer.moc"
