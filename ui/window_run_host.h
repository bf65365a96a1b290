#pragma once
// The window as the host of a design run: fields by name, message boxes,
// the load cases beyond the fields, the system's number conventions and
// 8-bit encoding.

#include <string>
#include <string_view>

#include "analysis/design_run.h"

class QLineEdit;
class QLocale;

namespace korven {

class MainWindow;

class WindowRunHost final : public RunHost {
 public:
  explicit WindowRunHost(MainWindow& window);

  std::string fieldText(std::string_view name) const override;
  void setFieldText(std::string_view name, const std::string& text) override;
  void showMessage(std::string_view text, MessageIcon icon) override;
  char decimalSeparator() const override;
  // The cases of the window's load-case table.
  LoadCases loadCases() const override;
  std::string toFileEncoding(const std::string& utf8) const override;

 private:
  QLineEdit* field(std::string_view name) const;

  MainWindow& window_;
};

// The decimal separator of a locale as the number texts use it: its one
// ASCII character, else '.' (a separator such as the Arabic one cannot be
// typed as a single byte).
char DecimalSeparatorOf(const QLocale& locale);

}  // namespace korven
