#pragma once
// Run > Lateral analysis: the settings of the analysis of the pile along
// its length, one row each as described once (kLateralFields): a list of
// its choices for a setting of choices, one that also takes a number
// typed, a field for a number. Each left blank is the program's choice;
// a setting the run would refuse is said in red under them.

#include <array>
#include <cstddef>

#include <QDialog>
#include <QString>

#include "analysis/lateral_settings.h"

class QLabel;
class QWidget;

namespace korven {

class LateralDialog : public QDialog {
  Q_OBJECT

 public:
  // `lateral`: the settings as typed; `sep`: the decimal separator.
  LateralDialog(const LateralTexts& lateral, char sep,
                QWidget* parent = nullptr);

  // The settings as typed, blanks trimmed; blank: the program's choice.
  LateralTexts lateral() const;
  // Why the settings cannot be used; empty when they can.
  QString refusal() const;
  // The editor of setting `field` (an index of kLateralFields): a
  // QComboBox for a choice (editable where it also takes a number), a
  // QLineEdit for a number. Named after the setting ("stickUp").
  QWidget* editor(std::size_t field) const { return editors_[field]; }
  // Puts the cursor in setting `field`, its text selected.
  void selectSetting(std::size_t field);
  // Every setting blank: the program's choices.
  void clear();

 private:
  void check();

  char sep_;
  std::array<QWidget*, kLateralFields.size()> editors_{};
  QLabel* refusal_ = nullptr;
};

}  // namespace korven
