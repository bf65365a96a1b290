#pragma once
// Run > Soil profile: the clay layers from the ground surface down, one a
// row (top, name, N, su, gamma', eps50, the p-y family and k), and the
// depth of the ground water;
// beside them the profile drawn to scale with the pile, redrawn as it is
// typed. No layers: the program's profile, made of the design data Nsh
// and Np. Rows copied from a spreadsheet paste in.

#include <QDialog>
#include <QString>

#include "analysis/input_tables.h"
#include "analysis/soil_profile.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korven {

class InputTableEditor;
class SoilDrawingView;

class SoilProfileDialog : public QDialog {
  Q_OBJECT

 public:
  // `soil`: the profile as typed; `programs`: the program's profile, drawn
  // while no layer is given; `D` and `L`: the pile's diameter and length,
  // cm (not finite: not yet typed); `sep`: the decimal separator.
  SoilProfileDialog(const SoilTexts& soil, const SoilProfile& programs,
                    double D, double L, char sep, QWidget* parent = nullptr);

  // The profile as typed: the rows with any text, and the water table.
  SoilTexts soil() const;

  // Selects a layer's row (0 the first); the cursor goes to its first
  // number that does not read, else to its top. -1: the water table.
  void selectLayer(int row);
  // Puts tab-separated rows at the current cell, as a spreadsheet pastes.
  void paste(const QString& text);
  // Every layer removed and the water table cleared: the program's profile.
  void clear();

  QTableWidget* table() const;
  QLineEdit* waterTable() const { return water_; }
  SoilDrawingView* drawing() const { return drawing_; }
  // Why the profile as typed cannot be used; empty when it can.
  QString refusal() const;

 private:
  // The drawing of what is typed; where it is refused, the last good one
  // stays and the refusal is said under the table.
  void redraw();
  void updateRemove();

  SoilProfile programs_;
  double D_;
  double L_;
  char sep_;
  InputTableEditor* table_ = nullptr;
  QLineEdit* water_ = nullptr;
  QLabel* refusal_ = nullptr;
  QPushButton* remove_ = nullptr;
  SoilDrawingView* drawing_ = nullptr;
};

}  // namespace korven
