/*
 * Turns a completed run into its printed report. ReportOf builds the report and keeps two texts:
 * HTML that names the diagram as an image, and the diagram as SVG. ReportDocument draws that SVG
 * as a picture at the printer's resolution and stores it in a QTextDocument under
 * kDiagramImageName before loading the HTML, so the HTML's image reference finds it. PrintReport
 * and SaveReportPdf both print through that document. ReportFolder and PdfFileName choose where
 * the PDF is saved and under what name.
 */
#include "ui/report_print.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

#include "report/report.h"
#include "ui/main_window.h"

namespace korven {

namespace {

// Qt lays out documents and images in pixels of 1/96 inch.
constexpr double kLayoutDpi = 96.0;

}  // namespace

ReportSources ReportOf(const LastRun& run) {
  ReportOptions options;
  options.version = QCoreApplication::applicationVersion().toStdString();
  options.dateTime = QDateTime::currentDateTime()
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                         .toStdString();
  options.sep = run.sep;
  options.titleBlock = run.titleBlock;
  // The HTML only names the diagram image; ReportDocument must add the picture under
  // kDiagramImageName for it to appear.
  const Report report = BuildReport(run.outcome, options);
  return {QString::fromStdString(
              ReportHtml(report, DiagramEmbedding::ImageReference)),
          QByteArray::fromStdString(DiagramSvg(report))};
}

QImage DiagramImage(const QByteArray& svg, int dotsPerInch) {
  QSvgRenderer renderer(svg);
  const QSizeF size = renderer.defaultSize();
  // An unreadable SVG, or one without a size, gives a null image.
  if (!renderer.isValid() || size.isEmpty()) return QImage();
  // At 192 dots per inch, if within kMaxDiagramDpi, the scale is 2, so a 400×300 drawing becomes
  // an 800×600 picture.
  const double scale =
      std::clamp(dotsPerInch, 1, kMaxDiagramDpi) / kLayoutDpi;
  QImage image((size * scale).toSize(), QImage::Format_RGB32);
  // RGB32 has no transparency, so the background is filled white before drawing.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  // With the ratio set to the scale, the 800×600 picture still lays out at 400×300 layout pixels,
  // but with more detail.
  image.setDevicePixelRatio(scale);
  return image;
}

std::unique_ptr<QTextDocument> ReportDocument(const ReportSources& sources,
                                              int dotsPerInch) {
  auto document = std::make_unique<QTextDocument>();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(9.5);
  document->setDefaultFont(font);
  document->addResource(QTextDocument::ImageResource,
                        QUrl(QString::fromLatin1(kDiagramImageName)),
                        DiagramImage(sources.diagramSvg, dotsPerInch));
  document->setHtml(sources.html);
  return document;
}

void PrintReport(const ReportSources& sources, QPrinter& printer) {
  // The document's own pagination: 2 cm margins and page numbers.
  ReportDocument(sources, printer.resolution())->print(&printer);
}

QString ReportFolder() {
  // As Qt's print dialog chooses the folder of a file to print to.
  const QString home = QDir::homePath();
  const QString current = QDir::currentPath();
  // Appending '/' keeps "/home/ann" from matching "/home/anna"; a current folder equal to home
  // fails the test but yields home all the same.
  return current.startsWith(home.endsWith(QLatin1Char('/'))
                                ? home
                                : home + QLatin1Char('/'))
             ? current
             : home;
}

QString PdfFileName(const QString& path) {
  // "a.PDF" stays as it is; "a" and "a.pdf.txt" get ".pdf" added.
  return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
             ? path
             : path + QLatin1String(".pdf");
}

bool SaveReportPdf(const ReportSources& sources, const QString& path,
                   QString* error) {
  // The printer says nothing when it cannot write: try the file first.
  {
    // Opening for writing creates or empties the file; it is closed again before the printer
    // writes to it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
      if (error) *error = file.errorString();
      return false;
    }
  }
  // At high resolution, printer.resolution() is large, so the diagram is drawn at up to
  // kMaxDiagramDpi.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(QStringLiteral("KORVEN report"));
  printer.setCreator(QStringLiteral("KORVEN"));
  PrintReport(sources, printer);
  // The file was emptied by the open above, so a size of 0 means the printer wrote nothing.
  if (QFile(path).size() == 0) {
    if (error) *error = QStringLiteral("nothing could be written");
    return false;
  }
  return true;
}

}  // namespace korven
