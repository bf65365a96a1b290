#include "ui/report_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include "analysis/number_text.h"
#include "print/report_paint.h"
#include "report/report.h"
#include "support/recording_host.h"
#include "ui/main_window.h"

namespace {

// The worked example, run as the window runs it, with separator `sep`.
korven::LastRun WorkedExample(char sep) {
  korven::testing::RecordingHost host(sep);
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  host.drawingFile.reset();
  korven::LastRun run;
  run.outcome = korven::DesignRun(host);
  run.sep = sep;
  return run;
}

const QByteArray kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300' "
    "viewBox='0 0 400 300'><rect width='400' height='300' fill='black'/>"
    "</svg>";

}  // namespace

class ReportPrintTest : public QObject {
  Q_OBJECT

 private slots:
  void pdfHoldsTheResultsAsShown_data();
  void pdfHoldsTheResultsAsShown();
  void pdfToAFolderIsRefused();
  void reportFolderIsThePrintDialogs_data();
  void reportFolderIsThePrintDialogs();
  void diagramImageKeepsItsSizeAtPrintResolution_data();
  void diagramImageKeepsItsSizeAtPrintResolution();
  void documentCarriesTheDiagram();
};

void ReportPrintTest::pdfHoldsTheResultsAsShown_data() {
  QTest::addColumn<char>("sep");
  QTest::newRow("point") << '.';
  QTest::newRow("comma") << ',';
}

void ReportPrintTest::pdfHoldsTheResultsAsShown() {
  QFETCH(char, sep);
  const QString pdftotext =
      QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    QSKIP("pdftotext is not installed (Debian: poppler-utils)");
  }
  const korven::LastRun run = WorkedExample(sep);
  QVERIFY(run.outcome.completed);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  QVERIFY2(korven::SaveReportPdf(korven::ReportOf(run), pdf, &error),
           qPrintable(error));
  QFile file(pdf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.read(5) == "%PDF-");

  QProcess text;
  text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  QVERIFY(text.waitForFinished(60000));
  QCOMPARE(text.exitCode(), 0);
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());

  // Every result as the window shows it, with its symbol.
  for (const korven::ResultField& f : korven::kResultFields) {
    const QString shown = QString::fromStdString(korven::FormatPattern(
        run.outcome.results.*f.value, f.pattern, sep));
    QVERIFY2(printed.contains(shown), qPrintable(QString::fromUtf8(f.symbol) +
                                                 QStringLiteral(" ") + shown));
    QVERIFY2(printed.contains(QString::fromUtf8(f.symbol)), f.symbol);
  }
  for (const char* shown : {sep == ',' ? "5,65" : "5.65", "9500", "866"}) {
    QVERIFY2(printed.contains(QLatin1String(shown)), shown);
  }
  // The design case of the worked example, at the end of its row (which
  // may start a page: pdftotext puts the form feed before its first line).
  QVERIFY(printed.contains(QRegularExpression(
      QStringLiteral("^\\f?case\\b.*\\bC$"),
      QRegularExpression::MultilineOption)));
}

void ReportPrintTest::pdfToAFolderIsRefused() {
  QTemporaryDir dir;
  QString error;
  QVERIFY(!korven::SaveReportPdf(korven::ReportOf(WorkedExample('.')),
                                 dir.path(), &error));
  QVERIFY(!error.isEmpty());
}

void ReportPrintTest::reportFolderIsThePrintDialogs_data() {
  QTest::addColumn<bool>("insideHome");
  QTest::newRow("working folder inside the home folder") << true;
  QTest::newRow("working folder elsewhere") << false;
}

void ReportPrintTest::reportFolderIsThePrintDialogs() {
  QFETCH(bool, insideHome);
  QTemporaryDir home;
  QTemporaryDir elsewhere;
  const QString work =
      insideHome ? home.filePath(QStringLiteral("piles/P1")) : elsewhere.path();
  QVERIFY(QDir().mkpath(work));

  // The folder Qt's print dialog offers for printing to a file, and the
  // report's, with this home and working folder.
  const QByteArray savedHome = qgetenv("HOME");
  const QString savedCurrent = QDir::currentPath();
  qputenv("HOME", QFile::encodeName(home.path()));
  QVERIFY(QDir::setCurrent(work));
  QString offered;
  {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    if (const auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
      offered = file->text();
  }
  const QString folder = korven::ReportFolder();
  qputenv("HOME", savedHome);
  QDir::setCurrent(savedCurrent);

  QCOMPARE(folder, insideHome ? work : home.path());
  QVERIFY2(!offered.isEmpty(), "the print dialog offers no file");
  // The dialog offers the folder, with a name on some platforms.
  QCOMPARE(QDir::cleanPath(offered.endsWith(QLatin1Char('/'))
                               ? offered
                               : QFileInfo(offered).path()),
           folder);
}

void ReportPrintTest::diagramImageKeepsItsSizeAtPrintResolution_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QSize>("pixels");
  QTest::newRow("screen") << 96 << QSize(400, 300);
  QTest::newRow("300 dpi") << 300 << QSize(1250, 938);
  // A 1200-dpi printer gets the 300-dpi drawing, scaled up.
  QTest::newRow("1200 dpi") << 1200 << QSize(1250, 938);
}

void ReportPrintTest::diagramImageKeepsItsSizeAtPrintResolution() {
  QFETCH(int, dpi);
  QFETCH(QSize, pixels);
  const QImage image = korven::SvgImage(kSvg, dpi);
  QCOMPARE(image.size(), pixels);
  QCOMPARE(image.deviceIndependentSize().toSize(), QSize(400, 300));
  // The drawing fills the image.
  QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2),
           QColor(Qt::black));
  QVERIFY(korven::SvgImage("<svg", dpi).isNull());
}

void ReportPrintTest::documentCarriesTheDiagram() {
  const korven::Report report = korven::ReportOf(WorkedExample('.'));
  const auto document = korven::ReportDocument(report, 600);
  QVERIFY(document->toHtml().contains(QLatin1String(korven::kDiagramImageName)));
  const QVariant image = document->resource(
      QTextDocument::ImageResource,
      QUrl(QString::fromLatin1(korven::kDiagramImageName)));
  QVERIFY(!image.value<QImage>().isNull());
}

QTEST_MAIN(ReportPrintTest)
#include "report_print_test.moc"
