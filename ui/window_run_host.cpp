/*
 * Connects a design run to the main window. Fields are QLineEdits found by object name, and texts
 * are read through the window. Messages are either shown as window boxes or kept in order in kept_
 * for the caller, as chosen at construction. The decimal separator comes from the default QLocale,
 * and text is converted to the local 8-bit encoding for files.
 */
#include "ui/window_run_host.h"

#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QString>

#include "ui/main_window.h"

namespace korven {

namespace {

QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

WindowRunHost::WindowRunHost(MainWindow& window, Messages messages)
    : window_(window), messages_(messages) {}

QLineEdit* WindowRunHost::field(std::string_view name) const {
  // The field is found by object name. The assert stops only debug builds; otherwise a missing
  // field gives nullptr, so fieldText returns "" and setFieldText does nothing.
  QLineEdit* found = window_.findChild<QLineEdit*>(ToQString(name));
  Q_ASSERT_X(found, "WindowRunHost", "the run asked for a field the window lacks");
  return found;
}

std::string WindowRunHost::fieldText(std::string_view name) const {
  // Nsh and Np are the design data, not the blow counts shown after a run
  // in a soil profile.
  if (!field(name)) return std::string();
  return window_.inputText(name);
}

void WindowRunHost::setFieldText(std::string_view name,
                                 const std::string& text) {
  if (QLineEdit* f = field(name)) f->setText(QString::fromStdString(text));
}

void WindowRunHost::showMessage(std::string_view text, MessageIcon icon) {
  if (messages_ == Messages::Kept) {
    // Kept messages are stored with their icon and shown by nobody here.
    kept_.emplace_back(std::string(text), icon);
    return;
  }
  window_.showMessage(QStringLiteral("KORVEN"), ToQString(text),
                      icon == MessageIcon::Information
                          ? QMessageBox::Information
                          : QMessageBox::NoIcon);
}

// The default locale is the system's unless a test sets another.
char WindowRunHost::decimalSeparator() const {
  return DecimalSeparatorOf(QLocale());
}

LoadCases WindowRunHost::loadCases() const { return window_.loadCases(); }

SoilTexts WindowRunHost::soilTexts() const { return window_.soilTexts(); }

LateralTexts WindowRunHost::lateralTexts() const {
  return window_.lateralTexts();
}

std::string WindowRunHost::toFileEncoding(const std::string& utf8) const {
  // Characters the local 8-bit encoding lacks cannot be kept as they are.
  return QString::fromStdString(utf8).toLocal8Bit().toStdString();
}

char DecimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  // ',' gives ',' and '.' gives '.'; an empty or longer decimal-point text falls back to '.'.
  if (point.size() == 1 && point.at(0).unicode() < 0x80)
    return static_cast<char>(point.at(0).unicode());
  return '.';
}

}  // namespace korven
