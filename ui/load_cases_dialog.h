#pragma once
// Run > Load cases: every combination of loads the pile must carry, as a
// table Name, P, M, H. The first row is the window's P, M and H fields;
// the last row is always empty, for a new case. Rows copied from a
// spreadsheet paste in (tab-separated, with or without a header row).

#include <QDialog>
#include <QString>

#include "analysis/load_cases.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace korven {

class InputTableEditor;

class LoadCasesDialog : public QDialog {
  Q_OBJECT

 public:
  // The columns of the load-case table (kLoadCaseColumns).
  enum Column { kName, kP, kM, kH, kColumns };

  // `first`: the P, M and H fields' case (an empty name shows as "1");
  // `cases`: the others and the direction of the moment; `sep`: the
  // decimal separator the texts are typed with.
  LoadCasesDialog(const LoadCaseTexts& first, const LoadCases& cases,
                  char sep, QWidget* parent = nullptr);

  // The first row: the name and the texts of the P, M and H fields.
  LoadCaseTexts firstCase() const;
  // Every case after the first, rows without any text left out; the
  // first case's name and the direction of the moment.
  LoadCases cases() const;

  // Selects the row of a case (0 the first); the cursor goes to its first
  // load that does not read as a number, else to its P, so that typing
  // replaces it.
  void selectCase(int row);

  // Puts tab-separated rows at the current cell, as a spreadsheet pastes:
  // rows are added as needed; a first line with no number where the loads
  // go is a header and is left out; three columns pasted into the names
  // are P, M and H.
  void paste(const QString& text);
  // Removes the selected rows but the first (the window's fields) and the
  // empty last one.
  void removeSelectedCases();

  QTableWidget* table() const;

 private:
  void setRow(int row, const LoadCaseTexts& texts);
  LoadCaseTexts rowTexts(int row) const;
  void updateRemove();

  InputTableEditor* table_ = nullptr;
  QCheckBox* eitherDirection_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace korven
