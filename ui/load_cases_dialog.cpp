#include "ui/load_cases_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "analysis/input_tables.h"
#include "analysis/number_text.h"

namespace korven {

namespace {

QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

bool IsLoadColumn(int column) {
  return column >= LoadCasesDialog::kP && column <= LoadCasesDialog::kH;
}

// Whether a load cell holds a number, as the run reads it (in range or
// not).
bool IsNumberCell(int column, const QString& text, char sep) {
  const CellProblem problem =
      ReadCell(kLoadCaseColumns[column], text.toStdString(), sep).problem;
  return problem != CellProblem::Blank && problem != CellProblem::NotANumber;
}

}  // namespace

LoadCasesDialog::LoadCasesDialog(const LoadCaseTexts& first,
                                 const LoadCases& cases, char sep,
                                 QWidget* parent)
    : QDialog(parent), sep_(sep) {
  setObjectName(QStringLiteral("frmLoadCases"));
  setWindowTitle(QStringLiteral("KORVEN - Load cases"));

  auto* note = new QLabel(
      tr("Every combination of loads the pile must carry, each designed on "
         "the same section. The first case is the window's P, M and H "
         "fields; type a new case in the last row, or paste rows copied "
         "from a spreadsheet (Ctrl+V): Name, P, M, H, with or without a "
         "header row."),
      this);
  note->setObjectName(QStringLiteral("lblLoadCasesNote"));
  note->setWordWrap(true);

  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("tblLoadCases"));
  // The columns as the load-case table describes them: the header its
  // labels, each header's tool tip its meaning.
  static_assert(std::size(kLoadCaseColumns) == kColumns);
  for (int c = 0; c < kColumns; ++c) {
    const TableColumn& column = kLoadCaseColumns[c];
    auto* header = new QTableWidgetItem(QString::fromUtf8(column.label));
    header->setToolTip(QString::fromUtf8(column.description));
    table_->setHorizontalHeaderItem(c, header);
  }
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->installEventFilter(this);

  filling_ = true;
  LoadCaseTexts shownFirst = first;
  if (shownFirst.name.empty()) shownFirst.name.assign(1, '1');
  setRow(0, shownFirst);
  for (std::size_t k = 0; k < cases.more.size(); ++k) {
    setRow(static_cast<int>(k) + 1, cases.more[k]);
  }
  filling_ = false;
  ensureRows(table_->rowCount());
  connect(table_, &QTableWidget::itemChanged, this, [this] {
    if (!filling_) ensureRows(table_->rowCount());
  });

  eitherDirection_ =
      new QCheckBox(tr("The moment may act in &either direction"), this);
  eitherDirection_->setObjectName(QStringLiteral("chkEitherDirection"));
  eitherDirection_->setToolTip(
      tr("Every case is also designed with -M and -H (named \"... "
         "reversed\"): an odd number of bars is not symmetric"));
  eitherDirection_->setChecked(cases.eitherDirection);

  auto* paste = new QPushButton(tr("&Paste"), this);
  paste->setObjectName(QStringLiteral("btnPaste"));
  paste->setAutoDefault(false);
  connect(paste, &QPushButton::clicked, this, [this] {
    this->paste(QGuiApplication::clipboard()->text());
  });
  remove_ = new QPushButton(tr("&Remove case"), this);
  remove_->setObjectName(QStringLiteral("btnRemoveCase"));
  remove_->setAutoDefault(false);
  connect(remove_, &QPushButton::clicked, this,
          &LoadCasesDialog::removeSelectedCases);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged,
          this, &LoadCasesDialog::updateRemove);
  connect(table_, &QTableWidget::currentCellChanged, this,
          &LoadCasesDialog::updateRemove);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* rowButtons = new QHBoxLayout;
  rowButtons->addWidget(paste);
  rowButtons->addWidget(remove_);
  rowButtons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addWidget(table_, 1);
  layout->addLayout(rowButtons);
  layout->addWidget(eitherDirection_);
  layout->addWidget(buttons);
  resize(560, 400);

  table_->setCurrentCell(0, kName);
  table_->setFocus(Qt::OtherFocusReason);
  updateRemove();
}

void LoadCasesDialog::setRow(int row, const LoadCaseTexts& texts) {
  ensureRows(row + 1);
  table_->item(row, kName)->setText(FromUtf8(texts.name));
  table_->item(row, kP)->setText(FromUtf8(texts.P));
  table_->item(row, kM)->setText(FromUtf8(texts.M));
  table_->item(row, kH)->setText(FromUtf8(texts.H));
}

LoadCaseTexts LoadCasesDialog::rowTexts(int row) const {
  const auto text = [&](int column) {
    const QTableWidgetItem* item = table_->item(row, column);
    return item ? std::string(TrimBlank(item->text().toStdString()))
                : std::string();
  };
  return {text(kName), text(kP), text(kM), text(kH)};
}

bool LoadCasesDialog::rowEmpty(int row) const {
  const LoadCaseTexts t = rowTexts(row);
  return t.name.empty() && t.P.empty() && t.M.empty() && t.H.empty();
}

void LoadCasesDialog::ensureRows(int rows) {
  const bool wasFilling = filling_;
  filling_ = true;  // new items are no edits
  const auto append = [this] {
    const int row = table_->rowCount();
    table_->insertRow(row);
    for (int column = 0; column < kColumns; ++column) {
      auto* item = new QTableWidgetItem;
      if (IsLoadColumn(column)) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      table_->setItem(row, column, item);
    }
  };
  while (table_->rowCount() < rows) append();
  if (!wasFilling) {
    // One empty row at the end, for a new case; the first row is always
    // there.
    if (table_->rowCount() < 2 || !rowEmpty(table_->rowCount() - 1)) {
      append();
    }
    while (table_->rowCount() > 2 && rowEmpty(table_->rowCount() - 1) &&
           rowEmpty(table_->rowCount() - 2) &&
           table_->currentRow() < table_->rowCount() - 1) {
      table_->removeRow(table_->rowCount() - 1);
    }
  }
  filling_ = wasFilling;
}

LoadCaseTexts LoadCasesDialog::firstCase() const { return rowTexts(0); }

LoadCases LoadCasesDialog::cases() const {
  LoadCases cases;
  cases.firstName = rowTexts(0).name;
  for (int row = 1; row < table_->rowCount(); ++row) {
    if (!rowEmpty(row)) cases.more.push_back(rowTexts(row));
  }
  cases.eitherDirection = eitherDirection_->isChecked();
  return cases;
}

void LoadCasesDialog::selectCase(int row) {
  if (row < 0 || row >= table_->rowCount()) return;
  int column = kP;
  for (int c = kH; c >= kP; --c) {
    const QTableWidgetItem* item = table_->item(row, c);
    if (!item || !IsNumberCell(c, item->text(), sep_)) column = c;
  }
  table_->clearSelection();
  table_->setCurrentCell(row, column);
  table_->setRangeSelected(
      QTableWidgetSelectionRange(row, kName, row, kColumns - 1), true);
  table_->scrollToItem(table_->item(row, column));
  table_->setFocus(Qt::OtherFocusReason);
}

void LoadCasesDialog::paste(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
    lines.removeLast();
  }
  if (lines.isEmpty()) return;
  QList<QStringList> rows;
  int width = 0;
  for (const QString& line : lines) {
    QStringList cells = line.split(QLatin1Char('\t'));
    for (QString& cell : cells) {
      cell = QString::fromStdString(std::string(TrimBlank(cell.toStdString())));
    }
    width = std::max(width, static_cast<int>(cells.size()));
    rows.append(cells);
  }

  int top = std::max(table_->currentRow(), 0);
  int left = std::max(table_->currentColumn(), 0);
  if (left == kName && width == 3) left = kP;  // P, M, H without names

  // A header names the columns: none of the cells where loads go reads as
  // a number.
  bool loads = false;
  bool number = false;
  for (int j = 0; j < rows.front().size(); ++j) {
    if (!IsLoadColumn(left + j)) continue;
    loads = true;
    number = number || IsNumberCell(left + j, rows.front()[j], sep_);
  }
  if (loads && !number) rows.removeFirst();
  if (rows.isEmpty()) return;

  filling_ = true;
  ensureRows(top + static_cast<int>(rows.size()));
  for (int i = 0; i < rows.size(); ++i) {
    for (int j = 0; j < rows[i].size() && left + j < kColumns; ++j) {
      table_->item(top + i, left + j)->setText(rows[i][j]);
    }
  }
  filling_ = false;
  ensureRows(table_->rowCount());
  const int right = std::min(left + width, static_cast<int>(kColumns)) - 1;
  table_->clearSelection();
  table_->setCurrentCell(top, left);
  table_->setRangeSelected(
      QTableWidgetSelectionRange(top, left,
                                 top + static_cast<int>(rows.size()) - 1,
                                 right),
      true);
}

void LoadCasesDialog::removeSelectedCases() {
  std::set<int> rows;
  for (const QTableWidgetItem* item : table_->selectedItems()) {
    rows.insert(item->row());
  }
  if (rows.empty() && table_->currentRow() >= 0) {
    rows.insert(table_->currentRow());
  }
  const int last = table_->rowCount() - 1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it > 0 && *it < last) table_->removeRow(*it);
  }
  ensureRows(table_->rowCount());
  updateRemove();
}

void LoadCasesDialog::updateRemove() {
  const int last = table_->rowCount() - 1;
  bool removable = false;
  for (const QTableWidgetItem* item : table_->selectedItems()) {
    removable = removable || (item->row() > 0 && item->row() < last);
  }
  const int current = table_->currentRow();
  removable = removable || (current > 0 && current < last);
  remove_->setEnabled(removable);
}

bool LoadCasesDialog::eventFilter(QObject* watched, QEvent* event) {
  // While a cell is edited its editor takes these keys for itself.
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab goes from cell to cell; Ctrl+Tab and Ctrl+Shift+Tab go on to the
    // check box and the buttons, and back.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (key->modifiers() & Qt::ControlModifier)) {
      focusNextPrevChild(key->key() == Qt::Key_Tab &&
                         !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
    if (key->matches(QKeySequence::Paste)) {
      paste(QGuiApplication::clipboard()->text());
      return true;
    }
    if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
      filling_ = true;
      for (QTableWidgetItem* item : table_->selectedItems()) item->setText({});
      filling_ = false;
      ensureRows(table_->rowCount());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace korven
