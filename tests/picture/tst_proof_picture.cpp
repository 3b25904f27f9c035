// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The proof's picture in a document compiled by the real pdflatex with TikZ:
// it compiles, and what it draws stays inside the text width and 0.8 of the
// text height. Without TikZ or Graphviz, or for a long proof, the document
// gets a sentence instead.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "picture/proof_picture.h"
#include "proof_fixtures.h"
#include "protocol/protocol.h"

using namespace Kalotrax;
using namespace PictureFixtures;

// Turns fixture proofs into TikZ pictures, has pdflatex typeset them in a temporary folder, and
// measures the result from outside. The document itself writes its margins and text area to the
// log, pdftotext gives the boxes of the words on the page, and compiled() compares the two.
// sentences() starts neither program: it calls ProofPictureText() directly and compares the whole
// sentence that stands in for a picture. Both tests are driven by tables with a proof column,
// which needs the metatype declared here.
Q_DECLARE_METATYPE(Kalotrax::ResolutionProof)

namespace {

// The document's own preamble with the lines the proof needs, the picture,
// and the text area's size in the log. No page number: every word on the
// page is the picture's.
QByteArray TestDocument(const std::string& body) {
  QByteArray text;
  for (const std::string_view line : Protocol::Preamble) {
    if (line == "\\begin{document}") {
      text += "\\usepackage{latexsym}\r\n";
      text += QByteArray(TikzPreambleLine.data(), TikzPreambleLine.size()) + "\r\n";
      text += "\\pagestyle{empty}\r\n";
    }
    text += QByteArray(line.data(), static_cast<qsizetype>(line.size())) + "\r\n";
  }
  // \the prints a length with its unit, such as 345.0pt. \space is needed because TeX swallows a
  // blank after a control word, and compiled() splits the line at blanks. It also relies on this
  // order: two offsets, width, height.
  text += "\\typeout{AREA \\the\\hoffset\\space\\the\\oddsidemargin\\space\\the\\textwidth\\space\\the\\textheight}\r\n";
  text += QByteArray::fromStdString(body);
  text += QByteArray(Protocol::ClosingLine.data(), Protocol::ClosingLine.size()) + "\r\n";
  return text;
}

bool Run(const QString& dir, const QString& program, const QStringList& arguments, QByteArray* out = nullptr) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(program, arguments);
  // A program that reads standard input meets its end at once instead of waiting for the timeout.
  p.closeWriteChannel();
  const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (out != nullptr) *out = p.readAllStandardOutput();
  return ok;
}

double Points(const QString& length) { return length.chopped(2).toDouble(); }

// Starts inside out, so the first word sets all four sides. y grows downwards, so top is the
// smallest value.
struct Extent {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  int words = 0;
};

// The box around every word pdftotext finds on the page.
Extent WordsExtent(const QByteArray& html) {
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re"));
  Extent e;
  for (auto m = word.globalMatch(QString::fromUtf8(html)); m.hasNext();) {
    const auto match = m.next();
    e.left = std::min(e.left, match.captured(1).toDouble());
    e.top = std::min(e.top, match.captured(2).toDouble());
    e.right = std::max(e.right, match.captured(3).toDouble());
    e.bottom = std::max(e.bottom, match.captured(4).toDouble());
    ++e.words;
  }
  return e;
}

}  // namespace

class TestProofPicture : public QObject {
  Q_OBJECT

 private slots:
  void compiled_data();
  void compiled();
  void sentences_data();
  void sentences();
};

void TestProofPicture::compiled_data() {
  QTest::addColumn<ResolutionProof>("proof");
  QTest::addColumn<bool>("scaled");  // whether its natural size exceeds the text area
  QTest::newRow("four clauses") << FourClauses() << false;
  QTest::newRow("comb: 20 clauses in the top row") << Comb(19) << true;
  QTest::newRow("wide clauses: 15 rows") << Wide(14) << true;
}

void TestProofPicture::compiled() {
  QFETCH(ResolutionProof, proof);
  QFETCH(bool, scaled);
  const std::optional<ProofLayout> layout = LayOutProof(proof);
  QVERIFY(layout);
  const std::string picture = ProofPictureText(proof, layout, true);
  QVERIFY(picture.find("tikzpicture") != std::string::npos);
  QVERIFY(picture.find("\n\n") == std::string::npos && picture.find("\r\n") != std::string::npos);
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
  // the comparison.
  for (const char c : picture) QVERIFY(static_cast<unsigned char>(c) < 128);

  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("BILD.TEX")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(TestDocument(picture));
  file.close();
  // nonstopmode keeps pdflatex from waiting at a prompt, and halt-on-error ends it at the first
  // error with a nonzero exit code, which Run() reports as false.
  QVERIFY(Run(dir.path(), QStringLiteral("pdflatex"),
              {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"), QStringLiteral("BILD.TEX")}));
  QFile logFile(dir.filePath(QStringLiteral("BILD.log")));
  QVERIFY(logFile.open(QIODevice::ReadOnly));
  const QString log = QString::fromLatin1(logFile.readAll());
  // LaTeX only logs an overfull box and still exits with 0, so Run() cannot notice it.
  QVERIFY2(!log.contains(QStringLiteral("Overfull")), qPrintable(log.right(2000)));
  QVERIFY(!log.contains(QStringLiteral("Warning")));
  const auto area = QRegularExpression(QStringLiteral("AREA (\\S+) (\\S+) (\\S+) (\\S+)")).match(log);
  QVERIFY(area.hasMatch());
  // TeX counts its margins from a point one inch inside the paper's edge; 72 is that inch in PDF
  // points.
  const double left = 72 + Points(area.captured(1)) + Points(area.captured(2));
  const double width = Points(area.captured(3));
  const double height = Points(area.captured(4));

  QByteArray html;
  QVERIFY(Run(dir.path(), QStringLiteral("pdftotext"),
              {QStringLiteral("-bbox"), QStringLiteral("BILD.pdf"), QStringLiteral("-")}, &html));
  const Extent words = WordsExtent(html);
  // Must come before the bounds: a page without words leaves Extent inverted, with left at 1e9 and
  // right at -1e9, and would pass the next two checks.
  QVERIFY(words.words >= static_cast<int>(proof.size()));
  QVERIFY2(words.left >= left - 0.5 && words.right <= left + width + 0.5,
           qPrintable(QStringLiteral("%1 bis %2").arg(words.left).arg(words.right)));
  QVERIFY(words.bottom - words.top <= 0.8 * height);
  // A picture too large for the area fills one of its bounds; a small one keeps its size.
  const bool filled = words.right - words.left > 0.95 * width || words.bottom - words.top > 0.75 * height;
  QCOMPARE(filled, scaled);
}

void TestProofPicture::sentences_data() {
  QTest::addColumn<ResolutionProof>("proof");
  QTest::addColumn<bool>("laidOut");
  QTest::addColumn<bool>("tikz");
  QTest::addColumn<QString>("sentence");
  QTest::newRow("41 lines") << Comb(20) << false << true
                            << "Ein Bild des Beweises wird nur bis zu 40 Zeilen gezeichnet; dieser hat 41.\\par\r\n";
  // Both reasons for a sentence hold here, and the length is the one named.
  QTest::newRow("41 lines, no TikZ") << Comb(20) << false << false
                                     << "Ein Bild des Beweises wird nur bis zu 40 Zeilen gezeichnet; dieser hat 41.\\par\r\n";
  QTest::newRow("no TikZ") << FourClauses() << true << false
                           << "Das Bild des Beweises fehlt, da LaTeX das Paket TikZ fehlt (unter Debian: "
                              "texlive-pictures).\\par\r\n";
  QTest::newRow("no Graphviz") << FourClauses() << false << true
                               << "Das Bild des Beweises fehlt, da Graphviz nicht installiert ist (unter Debian: "
                                  "libgvc6).\\par\r\n";
}

void TestProofPicture::sentences() {
  QFETCH(ResolutionProof, proof);
  QFETCH(bool, laidOut);
  QFETCH(bool, tikz);
  QFETCH(QString, sentence);
  // An empty layout stands for missing Graphviz, so that case can be tested on a machine that has
  // it.
  const std::optional<ProofLayout> layout = laidOut ? LayOutProof(proof) : std::nullopt;
  QCOMPARE(QString::fromStdString(ProofPictureText(proof, layout, tikz)), sentence);
}

QTEST_GUILESS_MAIN(TestProofPicture)
#include "tst_proof_picture.moc"
