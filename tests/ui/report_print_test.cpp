#include "ui/report_print.h"

#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include "analysis/number_text.h"
#include "print/report_pages.h"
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

// A pile of several load cases with long names, as the window runs it.
korven::LastRun SeveralCases() {
  struct Host : korven::testing::RecordingHost {
    korven::LoadCases loadCases() const override {
      korven::LoadCases c;
      c.firstName = "G governs the permanent loads";
      c.more = {{"W1 wind from the north-westerly direction", "1200", "20000", "100"},
                {"W2", "400", "20000", "100"},
                {"Accidentalloadcasewithaverylongnamewithoutspaces", "1000", "1000", "10"}};
      c.eitherDirection = true;
      return c;
    }
  } host;
  host.Type("80", "1800", "1400", "2000", "10", "12", "9.5", "4.5");
  host["txtfck"] = "30";
  host["txtfyk"] = "500";
  host["txtAlfacc"] = "0.85";
  host["txtNsh"] = "25";
  host["txtNp"] = "40";
  host.drawingFile.reset();
  korven::LastRun run;
  run.outcome = korven::DesignRun(host);
  run.sep = '.';
  return run;
}

// The text of a printed PDF, pages split at form feeds, by pdftotext in
// reading order; empty where it cannot be read.
QStringList PdfPages(const QString& pdf) {
  const QString pdftotext =
      QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  QProcess text;
  text.start(pdftotext, {pdf, QStringLiteral("-")});
  if (!text.waitForFinished(60000) || text.exitCode() != 0) return {};
  return QString::fromUtf8(text.readAllStandardOutput())
      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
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
  void pdfToAFolderIsRefused_data();
  void pdfToAFolderIsRefused();
  void reportFolderIsThePrintDialogs_data();
  void reportFolderIsThePrintDialogs();
  void diagramImageKeepsItsSizeAtPrintResolution_data();
  void diagramImageKeepsItsSizeAtPrintResolution();
  void documentCarriesTheDiagram();
  void pdfDrawsThePicturesAsLinesAndText();
  void everyRowIsWholeOnItsPage_data();
  void everyRowIsWholeOnItsPage();
  void loadCaseNamesBreakBetweenWords();
  void longTitleBlockFieldsArePrintedWhole();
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
  // Every page headed by the title block and counted; page 1 the verdict,
  // the checks and the pictures, the steps from page 2 on.
  const QStringList pages = printed.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  // (Five at most: the section design gives the state behind each of its
  // limits and searches.)
  QVERIFY2(pages.size() >= 2 && pages.size() <= 5, qPrintable(QString::number(pages.size())));
  for (qsizetype k = 0; k < pages.size(); ++k) {
    QVERIFY2(pages[k].contains(QStringLiteral("page %1 of %2").arg(k + 1).arg(pages.size())),
             qPrintable(pages[k].left(300)));
    QVERIFY(pages[k].contains(QLatin1String("Pile mark")));
  }
  for (const char* first : {"Verdict:", "EN 1992-1-1 9.8.5(3)", "Clear cover of the bars",
                            "N–M interaction diagram of the"}) {
    QVERIFY2(pages[0].contains(QString::fromUtf8(first)), first);
  }
  QVERIFY(pages[1].contains(QLatin1String("2. Inputs")));
  // The design case of the worked example, at the end of its row (which
  // may start a page: pdftotext puts the form feed before its first line).
  QVERIFY(printed.contains(QRegularExpression(
      QStringLiteral("^\\f?\\s*case\\b.*\\bC$"),
      QRegularExpression::MultilineOption)));
}

void ReportPrintTest::pdfToAFolderIsRefused_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("says");
  QTest::newRow("folder") << "folder" << "is a folder, not an ordinary file";
  QTest::newRow("named pipe") << "pipe" << "is a named pipe (FIFO), not an ordinary file";
  QTest::newRow("link to a device")
      << "link" << "is a link to /dev/null, which is a character device";
}

void ReportPrintTest::pdfToAFolderIsRefused() {
  // Only an ordinary file is replaced: what stands in its place is left
  // as it is, and nothing is written beside it.
  QFETCH(QString, kind);
  QFETCH(QString, says);
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("report.pdf"));
  if (kind == QLatin1String("folder")) {
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("report.pdf")));
  } else if (kind == QLatin1String("pipe")) {
    QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
  } else {
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), target));
  }
  QString error;
  QVERIFY(!korven::SaveReportPdf(korven::ReportOf(WorkedExample('.')),
                                 target, &error));
  QVERIFY2(error.contains(says), qPrintable(error));
  struct stat st {};
  QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
  QCOMPARE(S_ISDIR(st.st_mode), kind == QLatin1String("folder"));
  QCOMPARE(S_ISFIFO(st.st_mode), kind == QLatin1String("pipe"));
  QCOMPARE(S_ISLNK(st.st_mode), kind == QLatin1String("link"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                      QDir::System | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("report.pdf")});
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
  const auto document = korven::ReportDocument(report);
  QVERIFY(document->toHtml().contains(QLatin1String(korven::kDiagramImageName)));
  // The picture is the drawing itself, to be drawn as lines and text.
  const QVariant svg = document->resource(
      QTextDocument::ImageResource,
      QUrl(QString::fromLatin1(korven::kDiagramImageName)));
  QCOMPARE(svg.toByteArray(), QByteArray::fromStdString(korven::DiagramSvg(report)));
}

void ReportPrintTest::pdfDrawsThePicturesAsLinesAndText() {
  // No picture is an image in the file: a page of a report costs what its
  // text and lines cost, and the drawings stay sharp at any zoom.
  korven::InputTexts texts;
  korven::SetDefaultTexts(texts, '.');
  const QStringList typed{"60", "1000", "1000", "5000", "50", "8", "5", "1"};
  for (qsizetype i = 0; i < typed.size(); ++i) {
    texts[static_cast<std::size_t>(i)] = typed[i].toStdString();
  }
  korven::LoadCases cases;
  cases.more = {{"W2", "300", "-20000", "0"}, {"W3", "1500", "20000", "100"}};
  korven::LastRun run;
  run.outcome = korven::ComputeRun(texts, korven::ComputeOptions{'.'}, cases);
  run.sep = '.';
  QVERIFY(run.outcome.completed);
  const korven::Report report = korven::ReportOf(run);

  QTemporaryDir dir;
  const QString one = dir.filePath(QStringLiteral("one.pdf"));
  const QString ten = dir.filePath(QStringLiteral("ten.pdf"));
  std::string error;
  QVERIFY2(korven::WriteReportPdf({report}, one.toStdString(), &error),
           error.c_str());
  QVERIFY2(korven::WriteReportPdf(std::vector<korven::Report>(10, report),
                                  ten.toStdString(), &error),
           error.c_str());
  QFile file(ten);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.startsWith("%PDF-"));
  QVERIFY(!bytes.contains("/Subtype /Image"));
  QVERIFY(!bytes.contains("/Subtype/Image"));
  // Ten reports: ten times the pages, the font once, each further report
  // a few tens of kilobytes.
  const qint64 first = QFileInfo(one).size();
  const qint64 more = (bytes.size() - first) / 9;
  QVERIFY2(more < 120 * 1024, qPrintable(QString::number(more)));
}

void ReportPrintTest::everyRowIsWholeOnItsPage_data() {
  QTest::addColumn<QStringList>("typed");  // D, L, P, M, H, Sb, d', eps_ud
  QTest::addColumn<bool>("loadCases");
  QTest::addColumn<char>("sep");
  const QStringList worked{"60", "1000", "1000", "5000", "50", "8", "5", "1"};
  QTest::newRow("worked example") << worked << false << '.';
  QTest::newRow("three load cases, comma") << worked << true << ',';
  QTest::newRow("39 bars, case E")
      << QStringList{"120", "2500", "-800", "90000", "150", "39", "7", "1"} << false << '.';
  QTest::newRow("small pile, case A")
      << QStringList{"30", "600", "900", "200", "5", "6", "4", "1"} << true << '.';
}

void ReportPrintTest::everyRowIsWholeOnItsPage() {
  QFETCH(QStringList, typed);
  QFETCH(bool, loadCases);
  QFETCH(char, sep);
  korven::InputTexts texts;
  korven::SetDefaultTexts(texts, sep);
  for (qsizetype i = 0; i < typed.size(); ++i) {
    texts[static_cast<std::size_t>(i)] = typed[i].toStdString();
  }
  korven::LoadCases cases;
  if (loadCases) {
    cases.more = {{"W2", "300", "-20000", "0"}, {"W3", "1500", "20000", "100"}};
  }
  korven::LastRun run;
  run.outcome = korven::ComputeRun(texts, korven::ComputeOptions{sep}, cases);
  run.sep = sep;
  QVERIFY(run.outcome.completed);
  const korven::Report report = korven::ReportOf(run);

  // The rows of data, each marked once, in the text before it is paged.
  const auto marks = [](QTextDocument& document) {
    QList<int> found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        for (const QString& name : it.fragment().charFormat().anchorNames()) {
          if (name.startsWith(QLatin1String("row-"))) found << name.mid(4).toInt();
        }
      }
    }
    return found;
  };
  const auto whole = korven::ReportDocument(report);
  const QList<int> rows = marks(*whole);
  QVERIFY(rows.size() > 40);
  for (qsizetype i = 0; i < rows.size(); ++i) QCOMPARE(rows[i], int(i));

  // A page of A4's text: no row runs over its foot, and every row is there
  // once, in its order, however the tables were cut.
  const auto paged = korven::PagedReportDocument(report, QSizeF(688, 983));
  QCOMPARE(korven::FirstSplitRow(*paged), -1);
  QCOMPARE(marks(*paged), rows);
  // The same text unpaged would run rows over the feet of some pages.
  whole->setPageSize(QSizeF(688, 983));
  QVERIFY(whole->pageCount() >= 2);
}

// The table of load cases on the printed page: each name breaks between
// its words (a word too long for the column at most in pieces), the table
// no wider than the page, and the steps follow it on the same page rather
// than leave the rest of it blank.
void ReportPrintTest::loadCaseNamesBreakBetweenWords() {
  const korven::LastRun run = SeveralCases();
  QVERIFY2(run.outcome.completed, run.outcome.errorText.c_str());
  const korven::Report report = korven::ReportOf(run);
  const QSizeF page(688, 983);
  const auto document = korven::PagedReportDocument(report, page);
  QAbstractTextDocumentLayout* layout = document->documentLayout();

  QTextTable* cases = nullptr;
  for (QTextFrame* frame : document->rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table != nullptr &&
        table->cellAt(0, 0).firstCursorPosition().block().text() ==
            QLatin1String("Load case")) {
      cases = table;
    }
  }
  QVERIFY(cases != nullptr);
  QVERIFY2(layout->frameBoundingRect(cases).width() <= page.width() + 0.5,
           qPrintable(QString::number(layout->frameBoundingRect(cases).width())));
  int broken = 0;
  for (int r = 1; r < cases->rows(); ++r) {
    const QTextTableCell cell = cases->cellAt(r, 0);
    for (QTextBlock b = cell.firstCursorPosition().block();
         b.isValid() && b.position() <= cell.lastCursorPosition().position();
         b = b.next()) {
      const QString text = b.text();
      const QTextLayout* lines = b.layout();
      for (int i = 1; i < lines->lineCount(); ++i) {
        const int at = lines->lineAt(i).textStart();
        const QChar before = text.at(at - 1);
        QVERIFY2(before == QLatin1Char(' ') || before == QChar(0x200B),
                 qPrintable(text.left(at) + QStringLiteral(" / ") + text.mid(at)));
        ++broken;
      }
    }
  }
  QVERIFY(broken > 0);  // the long names do take more than a line

  // The first step straight after the notes of the table.
  QTextBlock notes;
  QTextBlock steps;
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
    if (b.text().startsWith(QLatin1String("Every case designed"))) notes = b;
    if (b.text().endsWith(QLatin1String(". Inputs"))) steps = b;
  }
  QVERIFY(notes.isValid() && steps.isValid());
  const double gap = layout->blockBoundingRect(steps).top() -
                     layout->blockBoundingRect(notes).bottom();
  QVERIFY2(gap < 60.0, qPrintable(QString::number(gap)));
}

// Long fields of the title block are printed whole, on two lines at a
// smaller size where one will not hold them.
void ReportPrintTest::longTitleBlockFieldsArePrintedWhole() {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
    QSKIP("pdftotext is not installed (Debian: poppler-utils)");
  }
  korven::LastRun run = WorkedExample('.');
  run.titleBlock.project =
      "Extension of the municipal water treatment works, stage two, "
      "northern reservoir foundations and pumping station";
  run.titleBlock.pileMark = "P-117/B grid line 14 between C and D";
  run.titleBlock.engineer = "A. Longname of Engineering Consultants Limited";
  run.titleBlock.revision = "C2 for construction";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  QVERIFY2(korven::SaveReportPdf(korven::ReportOf(run), pdf, &error),
           qPrintable(error));
  const QStringList pages = PdfPages(pdf);
  QVERIFY(pages.size() >= 2);
  for (const std::string* field :
       {&run.titleBlock.project, &run.titleBlock.pileMark,
        &run.titleBlock.engineer, &run.titleBlock.revision}) {
    const QStringList words =
        QString::fromStdString(*field).split(QLatin1Char(' '));
    for (const QString& page : pages) {
      // Each word whole on every page, none cut off at the cell's end.
      const QStringList printed =
          page.simplified().split(QLatin1Char(' '));
      for (const QString& word : words) {
        QVERIFY2(printed.contains(word), qPrintable(word));
      }
    }
  }
}

QTEST_MAIN(ReportPrintTest)
#include "report_print_test.moc"
