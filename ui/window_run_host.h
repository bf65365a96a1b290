#pragma once
// The window as the host of a design run: fields by name, message boxes,
// the load cases beyond the fields, the system's number conventions and
// 8-bit encoding.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/design_run.h"

class QLineEdit;
class QLocale;

namespace korven {

class MainWindow;

class WindowRunHost final : public RunHost {
 public:
  // Boxes: each message of the run is a box of the window, shown when the
  // run says it. Kept: the messages are kept, in order, for the window to
  // present once the run is over.
  enum class Messages { Boxes, Kept };

  explicit WindowRunHost(MainWindow& window,
                         Messages messages = Messages::Boxes);

  std::string fieldText(std::string_view name) const override;
  void setFieldText(std::string_view name, const std::string& text) override;
  void showMessage(std::string_view text, MessageIcon icon) override;
  char decimalSeparator() const override;
  // The cases of the window's load-case table.
  LoadCases loadCases() const override;
  // The window's soil profile as typed.
  SoilTexts soilTexts() const override;
  // The window's settings of the lateral analysis as typed.
  LateralTexts lateralTexts() const override;
  // The window shows the analysis along the pile after every run.
  bool showsPileAnalysis() const override { return true; }
  std::string toFileEncoding(const std::string& utf8) const override;

  // The messages kept (Messages::Kept), in the order the run gave them.
  const std::vector<std::pair<std::string, MessageIcon>>& keptMessages()
      const {
    return kept_;
  }

 private:
  QLineEdit* field(std::string_view name) const;

  MainWindow& window_;
  Messages messages_;
  std::vector<std::pair<std::string, MessageIcon>> kept_;
};

// The decimal separator of a locale as the number texts use it: its one
// ASCII character, else '.' (a separator such as the Arabic one cannot be
// typed as a single byte).
char DecimalSeparatorOf(const QLocale& locale);

}  // namespace korven
