#include "ui/report_print.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPrinter>

#include "print/report_pages.h"
#include "print/report_paint.h"
#include "ui/main_window.h"

namespace korven {

Report ReportOf(const LastRun& run) {
  ReportOptions options;
  options.version = QCoreApplication::applicationVersion().toStdString();
  options.dateTime = QDateTime::currentDateTime()
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                         .toStdString();
  options.sep = run.sep;
  options.titleBlock = run.titleBlock;
  return BuildReport(run.outcome, options);
}

void PrintReport(const Report& report, QPrinter& printer) {
  // The pages carry their own margins, header and page count.
  printer.setFullPage(true);
  QPainter painter(&printer);
  PaintReport(report, printer, painter);
}

QString ReportFolder() {
  // As Qt's print dialog chooses the folder of a file to print to.
  const QString home = QDir::homePath();
  const QString current = QDir::currentPath();
  return current.startsWith(home.endsWith(QLatin1Char('/'))
                                ? home
                                : home + QLatin1Char('/'))
             ? current
             : home;
}

QString PdfFileName(const QString& path) {
  return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
             ? path
             : path + QLatin1String(".pdf");
}

bool SaveReportPdf(const Report& report, const QString& path,
                   QString* error) {
  std::string why;
  if (WriteReportPdf({report}, path.toStdString(), &why)) return true;
  if (error) *error = QString::fromStdString(why);
  return false;
}

}  // namespace korven
