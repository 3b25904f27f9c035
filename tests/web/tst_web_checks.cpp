// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The server's pure decisions, case by case: which requests it takes, which
// document names, which settings.
#include <QtTest>

#include "web/document_name.h"
#include "web/request_checks.h"
#include "web/web_options.h"

using namespace Kalotrax;

namespace {

// A request that came in on 10.0.0.2:8080 with the headers given.
Request RequestWith(const Headers& headers) {
  Request request;
  request.method = "POST";
  request.headers = headers;
  // Differs from the address in Names, so that the rows can tell the address listened on from the
  // one the request reached.
  request.localAddress = "10.0.0.2";
  request.localPort = 8080;
  return request;
}

// The address listened on, then the names given to the server. A name without a port matches with
// any port, a name with one just with that port.
const OwnNames Names{"127.0.0.1", {"kalotrax.example", "lab.example:8443"}};

}  // namespace

// Each check is a pair of slots: Qt Test fills a table from the slot ending in _data and runs the
// other once per row. The rows call the server's decision functions directly with made-up
// requests, names and arguments, so no server has to run. headerNames has no table, as it compares
// three fixed strings.
class TestWebChecks : public QObject {
  Q_OBJECT

 private slots:
  void host_data();
  void host();
  void origin_data();
  void origin();
  void formBody_data();
  void formBody();
  void client_data();
  void client();
  void documentName_data();
  void documentName();
  void headerNames();
  void options_data();
  void options();
  void wrongOptions_data();
  void wrongOptions();
};

void TestWebChecks::host_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<bool>("allowed");
  QTest::newRow("listened on, with port") << "127.0.0.1:8080" << true;
  QTest::newRow("reached at") << "10.0.0.2:8080" << true;
  QTest::newRow("other loopback") << "127.5.5.5" << true;
  QTest::newRow("IPv6 loopback") << "[::1]:8080" << true;
  QTest::newRow("localhost, any case, trailing dot") << "LocalHost.:8080" << true;
  QTest::newRow("given name, any port") << "kalotrax.example:9999" << true;
  QTest::newRow("given name and port") << "lab.example:8443" << true;
  QTest::newRow("given name, other port") << "lab.example:80" << false;
  // A missing port is not taken for the given one: the name was given with 8443, so it has to be
  // sent with it.
  QTest::newRow("given name without its port") << "lab.example" << false;
  QTest::newRow("rebound foreign name") << "evil.example:8080" << false;
  QTest::newRow("other address") << "10.0.0.3:8080" << false;
  QTest::newRow("port not decimal") << "127.0.0.1:80x" << false;
  // Seven digits are refused; the largest port, 65535, has five.
  QTest::newRow("port too long") << "127.0.0.1:1234567" << false;
  QTest::newRow("bracket not closed") << "[::1:8080" << false;
  QTest::newRow("empty") << "" << false;
}

void TestWebChecks::host() {
  QFETCH(QString, host);
  QFETCH(bool, allowed);
  QCOMPARE(HostAllowed(RequestWith({{"host", host.toStdString()}}), Names), allowed);
}

void TestWebChecks::origin_data() {
  // The dash marks a header that is left out, which is a different case from one sent with an
  // empty value.
  QTest::addColumn<QString>("origin");  // "-": none sent
  QTest::addColumn<QString>("site");    // Sec-Fetch-Site, "-": none sent
  QTest::addColumn<bool>("allowed");
  QTest::newRow("neither (curl)") << "-" << "-" << true;
  QTest::newRow("same origin, no Origin") << "-" << "same-origin" << true;
  // Without an Origin, Sec-Fetch-Site decides. The same site is not enough, since it also covers
  // other ports and sibling subdomains.
  QTest::newRow("same site, no Origin") << "-" << "same-site" << false;
  QTest::newRow("cross site, no Origin") << "-" << "cross-site" << false;
  QTest::newRow("own address and port") << "http://127.0.0.1:8080" << "-" << true;
  QTest::newRow("localhost, own port") << "http://localhost:8080" << "same-origin" << true;
  QTest::newRow("localhost, other port") << "http://localhost:9090" << "-" << false;
  // An origin without a port means the default of its scheme, here 80, while the request came in
  // on 8080.
  QTest::newRow("own address, port 80 implied") << "http://127.0.0.1" << "-" << false;
  // Both headers have to agree: a matching Origin does not outweigh a cross-site mark, which is
  // recognised in any case.
  QTest::newRow("own origin sent cross site") << "http://127.0.0.1:8080" << "Cross-Site" << false;
  QTest::newRow("given name, any port") << "https://kalotrax.example" << "-" << true;
  QTest::newRow("given name and port") << "https://lab.example:8443" << "-" << true;
  // https implies 443, which is not the 8443 given with the name.
  QTest::newRow("given name, port 443 implied") << "https://lab.example" << "-" << false;
  QTest::newRow("foreign site") << "http://evil.example:8080" << "-" << false;
  QTest::newRow("opaque origin") << "null" << "-" << false;
  QTest::newRow("other scheme") << "ftp://127.0.0.1:8080" << "-" << false;
}

void TestWebChecks::origin() {
  QFETCH(QString, origin);
  QFETCH(QString, site);
  QFETCH(bool, allowed);
  // The Host stays the same in all rows, so that the outcome depends on the two headers under
  // test.
  Headers headers{{"host", "127.0.0.1:8080"}};
  if (origin != QLatin1String("-")) headers.emplace_back("origin", origin.toStdString());
  if (site != QLatin1String("-")) headers.emplace_back("sec-fetch-site", site.toStdString());
  QCOMPARE(FromOwnPage(RequestWith(headers), Names), allowed);
}

void TestWebChecks::formBody_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<bool>("form");
  QTest::newRow("url-encoded") << "application/x-www-form-urlencoded" << true;
  QTest::newRow("multipart, any case, with boundary") << "Multipart/Form-Data; boundary=x" << true;
  QTest::newRow("blanks before the parameters") << "application/x-www-form-urlencoded \t; charset=utf-8" << true;
  QTest::newRow("JSON") << "application/json" << false;
  // Guards against comparing just the beginning: the type has to end where the known one does,
  // apart from blanks and parameters.
  QTest::newRow("a longer type") << "multipart/form-data-x" << false;
  QTest::newRow("none") << "" << false;
}

void TestWebChecks::formBody() {
  QFETCH(QString, type);
  QFETCH(bool, form);
  QCOMPARE(FormBody(type.toStdString()), form);
}

// Two requests are compared with each other, not with an expected text, so the form in which
// ClientOf names a client may change.
void TestWebChecks::client_data() {
  QTest::addColumn<QString>("peerA");
  QTest::addColumn<QString>("forwardedA");  // X-Forwarded-For, empty: none
  QTest::addColumn<QString>("peerB");
  QTest::addColumn<QString>("forwardedB");
  QTest::addColumn<bool>("same");
  QTest::newRow("one IPv4 host") << "192.0.2.7" << "" << "192.0.2.7" << "" << true;
  QTest::newRow("two IPv4 hosts") << "192.0.2.7" << "" << "192.0.2.70" << "" << false;
  QTest::newRow("IPv4 and its mapped form") << "::ffff:192.0.2.7" << "" << "192.0.2.7" << "" << true;
  // IPv6 clients are told apart by their first 64 bits, that is four groups: both addresses begin
  // with 2001:db8:1:2.
  QTest::newRow("one IPv6 /64") << "2001:db8:1:2::1" << "" << "2001:db8:1:2:ffff::9" << "" << true;
  QTest::newRow("two IPv6 /64") << "2001:db8:1:2::1" << "" << "2001:db8:1:3::1" << "" << false;
  QTest::newRow("behind the proxy, two clients") << "10.0.0.1" << "198.51.100.4" << "10.0.0.1" << "198.51.100.5"
                                                  << false;
  // The last entry is the one the proxy itself added; those before it may have come with the
  // request. The blank after it is dropped, and the result equals that of a direct connection from
  // 198.51.100.4.
  QTest::newRow("the proxy's last entry") << "10.0.0.1" << "1.1.1.1, 198.51.100.4 " << "198.51.100.4" << ""
                                           << true;
  QTest::newRow("bracketed IPv6 entry") << "10.0.0.1" << "[2001:db8::1]" << "2001:db8::2" << "" << true;
  // An entry that cannot be read as an address falls back to the peer, so such requests all count
  // as the proxy's own.
  QTest::newRow("entry no address: the proxy's share") << "10.0.0.1" << "unknown" << "10.0.0.1" << "" << true;
  // This peer is not in the list of proxies, so its header is ignored and both requests count as
  // 192.0.2.7.
  QTest::newRow("header of an untrusted peer") << "192.0.2.7" << "198.51.100.4" << "192.0.2.7" << "198.51.100.5"
                                                << true;
}

void TestWebChecks::client() {
  QFETCH(QString, peerA);
  QFETCH(QString, forwardedA);
  QFETCH(QString, peerB);
  QFETCH(QString, forwardedB);
  QFETCH(bool, same);
  const std::vector<std::string> proxies{"10.0.0.1"};
  const auto of = [&proxies](const QString& peer, const QString& forwarded) {
    Headers headers;
    if (!forwarded.isEmpty()) headers.emplace_back("x-forwarded-for", forwarded.toStdString());
    return ClientOf(peer.toStdString(), RequestWith(headers), proxies);
  };
  QCOMPARE(of(peerA, forwardedA) == of(peerB, forwardedB), same);
}

void TestWebChecks::documentName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("file");   // empty: refused
  QTest::addColumn<QString>("error");  // a part of the message
  QTest::newRow("umlauts upper-cased") << "übung1" << "ÜBUNG1.TEX" << "";
  // Upper-casing can lengthen a name: the sharp s becomes two letters.
  QTest::newRow("sharp s") << "Maß.tex" << "MASS.TEX" << "";
  QTest::newRow("suffix in any case") << "a_b-1.c.TeX" << "A_B-1.C.TEX" << "";
  QTest::newRow("64 characters") << QString(64, u'a') << QString(64, u'A') + ".TEX" << "";
  QTest::newRow("65 characters") << QString(65, u'a') << "" << "65 Zeichen lang";
  // The limit counts characters without the suffix, not bytes: these 64 umlauts take 128 bytes in
  // UTF-8 and still pass.
  QTest::newRow("64 umlauts") << QString(64, u'ö') + ".tex" << QString(64, u'Ö') + ".TEX" << "";
  QTest::newRow("empty") << "" << "" << "leer";
  QTest::newRow("suffix only") << ".TEX" << "" << "leer";
  QTest::newRow("a path") << "../x" << "" << "Zeichen „/“";
  QTest::newRow("blank") << "a b" << "" << "nicht erlaubt";
  // This character takes two UTF-16 units in a QString; the message has to quote it whole, not
  // half of the pair.
  QTest::newRow("outside the alphabet") << "a😀" << "" << "Zeichen „😀“";
  QTest::newRow("hidden") << ".x" << "" << "nicht mit";
  QTest::newRow("option-like") << "-x" << "" << "nicht mit";
}

void TestWebChecks::documentName() {
  QFETCH(QString, name);
  QFETCH(QString, file);
  QFETCH(QString, error);
  const DocumentName checked = CheckDocumentName(name);
  QCOMPARE(checked.file, file);
  // Exactly one of file and error is filled, so a caller may test either.
  QCOMPARE(checked.error.isEmpty(), !file.isEmpty());
  if (!error.isEmpty()) QVERIFY2(checked.error.contains(error), qPrintable(checked.error));
}

void TestWebChecks::headerNames() {
  // RFC 8187's form beside an ASCII fallback; a quote could end the fallback early.
  QCOMPARE(DispositionName(QString::fromUtf8("ÜBUNG1.TEX")), std::string("filename=\"_BUNG1.TEX\"; filename*=UTF-8''%C3%9CBUNG1.TEX"));
  // The quote and the backslash become underscores in the fallback, but survive in the encoded
  // form as %22 and %5C.
  QCOMPARE(DispositionName(QStringLiteral("A\"B\\.TEX")),
           std::string("filename=\"A_B_.TEX\"; filename*=UTF-8''A%22B%5C.TEX"));
  QCOMPARE(PathName(QString::fromUtf8("MASS Ü.TEX")), std::string("MASS%20%C3%9C.TEX"));
}

namespace {

QStringList Arguments(const QString& options) {
  QStringList arguments{QStringLiteral("kalotrax-web"), QStringLiteral("--cli"), qEnvironmentVariable("KALOTRAX_CLI")};
  // Splits at blanks, so no value in a row can contain one; an empty row adds no argument, which
  // gives the defaults.
  arguments += options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return arguments;
}

}  // namespace

void TestWebChecks::options_data() {
  QTest::addColumn<QString>("arguments");
  QTest::addColumn<qulonglong>("maxBody");
  QTest::addColumn<qulonglong>("maxDocument");
  QTest::addColumn<qulonglong>("clientBody");
  QTest::addColumn<qlonglong>("timeoutMs");
  const qulonglong mib = 1ULL << 20;
  QTest::newRow("defaults") << "" << mib << 32 * mib << 8 * mib << 10'000LL;
  QTest::newRow("smallest body") << "--max-body 1" << 1ULL << 32 * mib << 8 * mib << 10'000LL;
  // The client's share has to hold at least one body: its default of 8 MiB is raised to the 1024
  // MiB allowed here.
  QTest::newRow("largest body, client's share follows")
      << "--max-body 1073741824" << 1024 * mib << 32 * mib << 1024 * mib << 10'000LL;
  QTest::newRow("smallest document") << "--max-document 65536" << mib << 65536ULL << 8 * mib << 10'000LL;
  QTest::newRow("client's share as given") << "--client-body 1048576" << mib << 32 * mib << mib << 10'000LL;
  QTest::newRow("decimal comma") << "--timeout 2,5" << mib << 32 * mib << 8 * mib << 2'500LL;
  // 0.0001 s is 0.1 ms, which plain rounding would turn into a timeout of 0.
  QTest::newRow("rounded to at least 1 ms") << "--timeout 0.0001" << mib << 32 * mib << 8 * mib << 1LL;
}

void TestWebChecks::options() {
  QFETCH(QString, arguments);
  QFETCH(qulonglong, maxBody);
  QFETCH(qulonglong, maxDocument);
  QFETCH(qulonglong, clientBody);
  QFETCH(qlonglong, timeoutMs);
  const WebCommandLine line = ParseWebCommandLine(Arguments(arguments), QString());
  // Has to come before the comparisons, which dereference options; on failure it prints the
  // parser's own message.
  QVERIFY2(line.options.has_value(), qPrintable(line.text));
  QCOMPARE(qulonglong{line.options->maxBody}, maxBody);
  QCOMPARE(qulonglong{line.options->maxDocument}, maxDocument);
  QCOMPARE(qulonglong{line.options->clientBody}, clientBody);
  QCOMPARE(qlonglong{line.options->timeout.count()}, timeoutMs);
}

void TestWebChecks::wrongOptions_data() {
  QTest::addColumn<QString>("arguments");
  QTest::addColumn<QString>("message");  // a part of it
  QTest::newRow("body 0") << "--max-body 0" << "--max-body: eine ganze Zahl von 1 bis 1073741824";
  // One more than 1073741824, the largest value that options_data has accepted.
  QTest::newRow("body beyond 1 GiB") << "--max-body 1073741825" << "--max-body: eine ganze Zahl";
  QTest::newRow("body with unit") << "--max-body 1k" << "--max-body: eine ganze Zahl";
  QTest::newRow("body negative") << "--max-body -1" << "--max-body: eine ganze Zahl";
  QTest::newRow("document below 64 KiB") << "--max-document 65535" << "--max-document: eine ganze Zahl";
  // Twice 1048576 is 2097152, so this store is one byte too small.
  QTest::newRow("store not twice the document")
      << "--max-document 1048576 --store-max 2097151" << "mindestens doppelt so groß";
  // A share given explicitly is refused when it is below the body limit, not raised as the default
  // is.
  QTest::newRow("client's share below a body") << "--max-body 4096 --client-body 4095" << "--client-body";
  QTest::newRow("timeout 0") << "--timeout 0" << "--timeout: eine Zahl von Sekunden";
  // "inf" can be read as a floating-point number, so being a number is not enough.
  QTest::newRow("timeout not finite") << "--timeout inf" << "--timeout: eine Zahl";
  QTest::newRow("port beyond 65535") << "--port 65536" << "--port: eine ganze Zahl von 0 bis 65535";
  QTest::newRow("proxy no address") << "--trusted-proxy proxy.example" << "„proxy.example“ ist keine IP-Adresse";
  QTest::newRow("stray argument") << "8080" << "Unerwartetes Argument „8080“";
}

void TestWebChecks::wrongOptions() {
  QFETCH(QString, arguments);
  QFETCH(QString, message);
  const WebCommandLine line = ParseWebCommandLine(Arguments(arguments), QString());
  // A refused command line carries no options; it brings exit status 2 and a text that names the
  // option or value at fault.
  QVERIFY(!line.options.has_value());
  QCOMPARE(line.exitStatus, 2);
  QVERIFY2(line.text.contains(message), qPrintable(line.text));
}

// Needs no window system: QTEST_GUILESS_MAIN creates a QCoreApplication.
QTEST_GUILESS_MAIN(TestWebChecks)
#include "tst_web_checks.moc"
