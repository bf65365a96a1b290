/*
 * Edits one table-valued input in a QTableWidget whose columns come from table_.columns; columns
 * with choices get an editable list box as their cell editor. Every cell edit calls ensureRows,
 * which keeps the fixed rows, one empty row at the end, and no run of empty rows after it. Bulk
 * changes (setRowTexts, paste, clearing) set filling_ so that the itemChanged signals they raise
 * add no rows one at a time; ensureRows then runs once at the end. rowTexts, rowEmpty and texts
 * read the cells back trimmed, and isNumber asks ReadCell whether a text reads as a number.
 */
#include "ui/input_table_editor.h"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>
#include <QStyledItemDelegate>

#include <algorithm>
#include <set>

namespace korven {

namespace {

QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

QString Trimmed(const QString& text) {
  // Goes through TrimBlank so that pasted cells are trimmed the same way rowTexts trims them.
  return FromUtf8(std::string(TrimBlank(text.toStdString())));
}

// The cells of a column of names to choose from: an editable list of them,
// a blank one first (not given); a name typed that is none of them is
// kept, for the reading to refuse.
class ChoiceDelegate final : public QStyledItemDelegate {
 public:
  // The choices come as one string separated by '|'.
  ChoiceDelegate(const char* choices, QObject* parent)
      : QStyledItemDelegate(parent),
        choices_(QString::fromLatin1(choices).split(QLatin1Char('|'))) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // A name typed that is none of the choices is not added to the list; it still reaches the
    // model through currentText.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(QString());
    box->addItems(choices_);
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The text is set rather than an entry picked, so a cell holding a name outside the list shows
    // it unchanged.
    static_cast<QComboBox*>(editor)->setEditText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }

 private:
  QStringList choices_;
};

}  // namespace

InputTableEditor::InputTableEditor(const InputTable& table, char sep,
                                   int fixedRows, QWidget* parent)
    : QTableWidget(0, static_cast<int>(table.columns.size()), parent),
      table_(table),
      sep_(sep),
      fixedRows_(fixedRows) {
  for (int c = 0; c < columnCount(); ++c) {
    const TableColumn& column = table_.columns[c];
    auto* header = new QTableWidgetItem(QString::fromUtf8(column.label));
    header->setToolTip(QString::fromUtf8(column.description));
    setHorizontalHeaderItem(c, header);
    if (column.choices != nullptr) {
      setItemDelegateForColumn(c, new ChoiceDelegate(column.choices, this));
    }
  }
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ensureRows(fixedRows_);
  // Any edit outside filling restores the empty last row and trims the empty rows after it.
  connect(this, &QTableWidget::itemChanged, this, [this] {
    if (!filling_) ensureRows(rowCount());
  });
}

bool InputTableEditor::isNumber(int column, const QString& text) const {
  const CellProblem problem =
      ReadCell(table_.columns[column], text.toStdString(), sep_).problem;
  // A value out of its range still counts as a number: only blank text or text that is no number
  // fails.
  return problem != CellProblem::Blank && problem != CellProblem::NotANumber;
}

void InputTableEditor::setRowTexts(int row,
                                   const std::vector<std::string>& cells) {
  // The earlier flag is restored rather than cleared, so a call made during filling leaves filling
  // on.
  const bool wasFilling = filling_;
  filling_ = true;
  // With filling_ set, ensureRows only appends rows and trims none.
  ensureRows(row + 1);
  for (int c = 0; c < columnCount(); ++c) {
    const std::size_t at = static_cast<std::size_t>(c);
    item(row, c)->setText(at < cells.size() ? FromUtf8(cells[at]) : QString());
  }
  filling_ = wasFilling;
  if (!filling_) ensureRows(rowCount());
}

std::vector<std::string> InputTableEditor::rowTexts(int row) const {
  std::vector<std::string> cells(static_cast<std::size_t>(columnCount()));
  for (int c = 0; c < columnCount(); ++c) {
    const QTableWidgetItem* cell = item(row, c);
    if (cell) cells[c] = std::string(TrimBlank(cell->text().toStdString()));
  }
  return cells;
}

bool InputTableEditor::rowEmpty(int row) const {
  const std::vector<std::string> cells = rowTexts(row);
  return std::all_of(cells.begin(), cells.end(),
                     [](const std::string& c) { return c.empty(); });
}

TableTexts InputTableEditor::texts(int from) const {
  TableTexts t;
  for (int row = from; row < rowCount(); ++row) {
    // Empty rows between filled ones are dropped: with rows 0 and 2 filled and row 1 empty, the
    // result has two rows.
    if (!rowEmpty(row)) t.rows.push_back(rowTexts(row));
  }
  return t;
}

void InputTableEditor::ensureRows(int rows) {
  const bool wasFilling = filling_;
  filling_ = true;  // new items are no edits
  const auto append = [this] {
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
      auto* cell = new QTableWidgetItem;
      if (table_.columns[column].kind != CellKind::Text) {
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      setItem(row, column, cell);
    }
  };
  while (rowCount() < rows) append();
  if (!wasFilling) {
    // One empty row at the end, for a new one; the fixed rows are always
    // there.
    if (rowCount() < fixedRows_ + 1 || !rowEmpty(rowCount() - 1)) append();
    // Trims the empty rows at the end down to one, but never the last row while it is the current
    // one. Example: one fixed row, rows 2 and 3 empty, cursor on row 0: row 3 goes, and row 2
    // stays because row 1 holds text.
    while (rowCount() > fixedRows_ + 1 && rowEmpty(rowCount() - 1) &&
           rowEmpty(rowCount() - 2) && currentRow() < rowCount() - 1) {
      removeRow(rowCount() - 1);
    }
  }
  filling_ = wasFilling;
}

void InputTableEditor::selectRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  // Stays -1 until a number column is met.
  int column = -1;
  for (int c = 0; c < columnCount(); ++c) {
    if (table_.columns[c].kind == CellKind::Text) continue;
    if (column < 0) column = c;  // the first number cell, else
    const QTableWidgetItem* cell = item(row, c);
    // A blank optional cell is a value not given, and reads.
    if (table_.columns[c].optional &&
        (!cell || IsBlankText(cell->text().toStdString()))) {
      continue;
    }
    if (!cell || !isNumber(c, cell->text())) {
      column = c;  // the first that does not read
      break;
    }
  }
  // A table of text columns only puts the cursor in the first column.
  if (column < 0) column = 0;
  clearSelection();
  setCurrentCell(row, column);
  setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1),
                   true);
  scrollToItem(item(row, column));
  setFocus(Qt::OtherFocusReason);
}

void InputTableEditor::paste(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  // This drops the empty line left by the newline a spreadsheet ends its copy with.
  while (!lines.isEmpty() && IsBlankText(lines.last().toStdString())) {
    lines.removeLast();
  }
  if (lines.isEmpty()) return;
  QList<QStringList> rows;
  int width = 0;
  for (const QString& line : lines) {
    QStringList cells = line.split(QLatin1Char('\t'));
    for (QString& cell : cells) cell = Trimmed(cell);
    // The widest line sets the width; a shorter line leaves the cells to its right as they were.
    width = std::max(width, static_cast<int>(cells.size()));
    rows.append(cells);
  }

  const int columns = columnCount();
  int top = std::max(currentRow(), 0);
  int left = std::max(currentColumn(), 0);
  // The numbers without the name before them, pasted into the name.
  if (left == 0 && columns > 1 && table_.columns[0].kind == CellKind::Text &&
      width == columns - 1) {
    left = 1;
  }

  // A header names the columns: none of the cells where numbers go reads
  // as a number.
  bool numbers = false;
  bool number = false;
  // Only the first line is tested. Cells that fall past the last column or on a text column are
  // not counted; if none lands on a number column, the line is kept.
  for (int j = 0; j < rows.front().size(); ++j) {
    if (left + j >= columns ||
        table_.columns[left + j].kind == CellKind::Text) {
      continue;
    }
    numbers = true;
    number = number || isNumber(left + j, rows.front()[j]);
  }
  // A first line with one number in any number column is kept as data.
  if (numbers && !number) rows.removeFirst();
  if (rows.isEmpty()) return;

  // Each setText raises itemChanged; filling_ keeps those from appending rows, and ensureRows then
  // runs once.
  filling_ = true;
  ensureRows(top + static_cast<int>(rows.size()));
  for (int i = 0; i < rows.size(); ++i) {
    // Cells past the last column are dropped.
    for (int j = 0; j < rows[i].size() && left + j < columns; ++j) {
      item(top + i, left + j)->setText(rows[i][j]);
    }
  }
  filling_ = false;
  ensureRows(rowCount());
  // The selection spans the widest line, cut at the last column.
  const int right = std::min(left + width, columns) - 1;
  clearSelection();
  setCurrentCell(top, left);
  setRangeSelected(
      QTableWidgetSelectionRange(top, left,
                                 top + static_cast<int>(rows.size()) - 1,
                                 right),
      true);
}

void InputTableEditor::clearSelectedCells() {
  filling_ = true;
  for (QTableWidgetItem* cell : selectedItems()) cell->setText({});
  filling_ = false;
  ensureRows(rowCount());
}

void InputTableEditor::removeSelectedRows() {
  std::set<int> rows;
  for (const QTableWidgetItem* cell : selectedItems()) rows.insert(cell->row());
  // With no cells selected, the current row is the one removed.
  if (rows.empty() && currentRow() >= 0) rows.insert(currentRow());
  const int last = rowCount() - 1;
  // Removed from the bottom up, so the row numbers still to remove keep pointing at the same rows.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it >= fixedRows_ && *it < last) removeRow(*it);
  }
  ensureRows(rowCount());
}

bool InputTableEditor::canRemoveSelected() const {
  const int last = rowCount() - 1;
  const auto removable = [&](int row) { return row >= fixedRows_ && row < last; };
  for (const QTableWidgetItem* cell : selectedItems()) {
    if (removable(cell->row())) return true;
  }
  // With no selection, the current row decides, as it does in removeSelectedRows.
  return removable(currentRow());
}

bool InputTableEditor::event(QEvent* event) {
  // Caught in event(), ahead of the view's own key handling, so these keys never reach the view.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (key->modifiers() & Qt::ControlModifier)) {
      // The window's focus chain, not the view's cell to cell.
      QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab &&
                                  !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
    if (key->matches(QKeySequence::Paste)) {
      paste(QGuiApplication::clipboard()->text());
      return true;
    }
    if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
      clearSelectedCells();
      return true;
    }
  }
  return QTableWidget::event(event);
}

}  // namespace korven
