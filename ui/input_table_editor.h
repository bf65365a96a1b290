#pragma once
// An editor of one table-valued input (input_tables.h), driven by its
// columns: the header gives each column's label with its meaning as the
// tip, number cells stand to the right. The top `fixedRows` rows are
// always there; the last row is always empty, for a new one. Rows copied
// from a spreadsheet paste in (tab-separated, with or without a header
// row).

#include <QString>
#include <QTableWidget>

#include <string>
#include <vector>

#include "analysis/input_tables.h"

namespace korven {

class InputTableEditor : public QTableWidget {
  Q_OBJECT

 public:
  // `sep`: the decimal separator the numbers are typed with.
  InputTableEditor(const InputTable& table, char sep, int fixedRows,
                   QWidget* parent = nullptr);

  const InputTable& inputTable() const { return table_; }

  // Row `row` set to `cells` (a cell per column, fewer: the rest blank).
  void setRowTexts(int row, const std::vector<std::string>& cells);
  // A row's cells, each without blanks at its ends (TrimBlank).
  std::vector<std::string> rowTexts(int row) const;
  // Whether every cell of a row is blank.
  bool rowEmpty(int row) const;
  // The rows from `from` on that hold any text.
  TableTexts texts(int from = 0) const;

  // Selects a row; the cursor goes to its first number cell that does not
  // read as a number (a blank optional one reads: not given), else to its
  // first number cell, so that typing replaces it.
  void selectRow(int row);

  // Puts tab-separated rows at the current cell, as a spreadsheet pastes:
  // rows are added as needed; a first line with no number where the
  // numbers go is a header and is left out; pasted into a first text
  // column, as many cells as there are columns after it go after it.
  void paste(const QString& text);
  // Clears the selected cells.
  void clearSelectedCells();
  // Removes the selected rows but the fixed ones and the empty last one.
  void removeSelectedRows();
  // Whether removeSelectedRows() would remove a row.
  bool canRemoveSelected() const;

 protected:
  // While no cell is being edited (an editor takes its keys for itself):
  // Ctrl+V pastes the clipboard, Delete and Backspace clear the selected
  // cells; Tab goes from cell to cell, Ctrl+Tab and Ctrl+Shift+Tab on to
  // the dialog's other controls and back.
  bool event(QEvent* event) override;

 private:
  // Whether `text` in column `column` reads as a number (in range or not).
  bool isNumber(int column, const QString& text) const;
  // Rows up to `rows`, and one empty row after the last with text.
  void ensureRows(int rows);

  const InputTable& table_;
  char sep_;
  int fixedRows_;
  bool filling_ = false;  // rows being set: no empty row appended per cell
};

}  // namespace korven
