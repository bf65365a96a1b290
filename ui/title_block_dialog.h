#pragma once
// Edit > Title block: the project, the pile mark, who designs it and who
// checks it, the revision and the date, typed for the report to head
// itself with. Each field is one line of text; one left empty is a blank
// on the print, and the date left empty is the date of the run.

#include <QDialog>
#include <QString>
#include <array>

#include "analysis/title_block.h"

class QLineEdit;

namespace korven {

class TitleBlockDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TitleBlockDialog(const TitleBlock& block,
                            QWidget* parent = nullptr);

  // The texts in the fields, as typed.
  TitleBlock titleBlock() const;

  // The name of the edit of a field: "pile-mark" is "edtPileMark".
  static QString EditName(const TitleBlockField& field);

 private:
  std::array<QLineEdit*, kTitleBlockFields.size()> edits_{};
};

}  // namespace korven
