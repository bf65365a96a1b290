#include "print/report_pages.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <optional>

#include "print/report_paint.h"
#include "report/report.h"

namespace korven {

namespace {

// Qt's messages (fonts, runtime folders) are not the program's: a
// windowless call says nothing of them on standard error.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A windowless Qt application for the length of a call, when the process
// has none (korven-calc).
class WindowlessQt {
 public:
  WindowlessQt() {
    if (QCoreApplication::instance()) return;
    previous_ = qInstallMessageHandler(Quiet);
    app_.emplace(argc_, argv_);
  }
  ~WindowlessQt() {
    if (!app_) return;
    app_.reset();
    qInstallMessageHandler(previous_);
  }
  WindowlessQt(const WindowlessQt&) = delete;
  WindowlessQt& operator=(const WindowlessQt&) = delete;

 private:
  char program_[12] = "korven-calc";
  char option_[10] = "-platform";
  char platform_[10] = "offscreen";
  char* argv_[4] = {program_, option_, platform_, nullptr};
  int argc_ = 3;
  QtMessageHandler previous_ = nullptr;
  std::optional<QGuiApplication> app_;
};

}  // namespace

struct ReportPdfFile::Pages {
  WindowlessQt qt;
  QSaveFile file;
  std::optional<QPdfWriter> writer;
  QPainter painter;
  std::string error;
  bool empty = true;
};

ReportPdfFile::ReportPdfFile(const std::string& path)
    : pages_(std::make_unique<Pages>()) {
  Pages& p = *pages_;
  // Written beside the file and put in its place when complete.
  p.file.setFileName(QString::fromStdString(path));
  if (!p.file.open(QIODevice::WriteOnly)) {
    p.error = p.file.errorString().toStdString();
    return;
  }
  p.writer.emplace(&p.file);
  p.writer->setResolution(1200);
  p.writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      QPageLayout::Portrait, QMarginsF()));
  p.writer->setTitle(QStringLiteral("KORVEN report"));
  p.writer->setCreator(QStringLiteral("KORVEN"));
  if (!p.painter.begin(&*p.writer)) {
    p.error = "the PDF writer could not start";
    p.writer.reset();
    p.file.cancelWriting();
  }
}

ReportPdfFile::~ReportPdfFile() {
  Pages& p = *pages_;
  if (p.painter.isActive()) p.painter.end();
  p.writer.reset();
  if (p.file.isOpen()) p.file.cancelWriting();
}

const std::string& ReportPdfFile::error() const { return pages_->error; }

void ReportPdfFile::Add(const Report& report) {
  Pages& p = *pages_;
  if (!p.error.empty()) return;
  PaintReport(report, *p.writer, p.painter, !p.empty);
  p.empty = false;
}

bool ReportPdfFile::Finish() {
  Pages& p = *pages_;
  if (!p.error.empty()) return false;
  p.painter.end();
  p.writer.reset();
  if (!p.file.commit()) {
    p.error = p.file.errorString().toStdString();
    return false;
  }
  return true;
}

bool WriteReportPdf(const std::vector<Report>& reports,
                    const std::string& path, std::string* error) {
  ReportPdfFile file(path);
  for (const Report& report : reports) file.Add(report);
  if (file.Finish()) return true;
  if (error) *error = file.error();
  return false;
}

}  // namespace korven
