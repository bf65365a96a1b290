#include "print/report_pages.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <optional>
#include <string_view>

#include "analysis/drawing_file.h"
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

// The PDF writer's output device: every byte goes to the program's file
// writer, which checks each write and puts the file in its place only when
// it is whole (the target checked before the first page is drawn).
class ReplacementDevice : public QIODevice {
 public:
  explicit ReplacementDevice(const std::string& path)
      : file_(std::filesystem::path(path)) {
    if (file_.error().empty()) open(QIODevice::WriteOnly);
  }
  const std::string& error() const { return file_.error(); }
  bool isSequential() const override { return true; }
  // False (error() set) when a write failed or the file cannot be put in
  // its place.
  bool Commit() { return Flush() && file_.Commit(); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // The writer's many small pieces are gathered into writes of a chunk.
  qint64 writeData(const char* data, qint64 size) override {
    pending_.append(data, static_cast<std::size_t>(size));
    if (pending_.size() >= kChunk && !Flush()) return -1;
    return size;
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 16;

  bool Flush() {
    const bool written = file_.Write(pending_);
    pending_.clear();
    if (!written) setErrorString(QString::fromStdString(file_.error()));
    return written;
  }

  FileReplacement file_;
  std::string pending_;
};

}  // namespace

struct ReportPdfFile::Pages {
  explicit Pages(const std::string& path) : file(path) {}
  WindowlessQt qt;
  ReplacementDevice file;
  std::optional<QPdfWriter> writer;
  QPainter painter;
  std::string error;
  bool empty = true;
};

ReportPdfFile::ReportPdfFile(const std::string& path)
    : pages_(std::make_unique<Pages>(path)) {
  Pages& p = *pages_;
  // Written beside the file and put in its place when complete; a target
  // that is no ordinary file (a folder, a device, a named pipe) is refused
  // before anything is drawn.
  if (!p.file.error().empty()) {
    p.error = p.file.error();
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
  }
}

ReportPdfFile::~ReportPdfFile() {
  Pages& p = *pages_;
  if (p.painter.isActive()) p.painter.end();
  p.writer.reset();
  // The file, unless committed, is discarded with the device.
}

const std::string& ReportPdfFile::error() const { return pages_->error; }

void ReportPdfFile::Add(const Report& report) {
  Pages& p = *pages_;
  if (!p.error.empty()) return;
  if (!p.file.error().empty()) {
    // A page that could not be written: nothing more is drawn.
    p.error = p.file.error();
    return;
  }
  PaintReport(report, *p.writer, p.painter, !p.empty);
  p.empty = false;
}

bool ReportPdfFile::Finish() {
  Pages& p = *pages_;
  if (!p.error.empty()) return false;
  // The writer's last pages and its tables go out at the end.
  p.painter.end();
  p.writer.reset();
  if (!p.file.Commit()) {
    p.error = p.file.error();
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
