/*
 * Builds the Load cases dialog around an InputTableEditor with four columns (Name, P, M, H), a
 * reversed-moment check box, Paste and Remove buttons, and OK/Cancel. Row 0 holds the case from
 * the window's fields, and each later row holds one entry of LoadCases::more. After exec the
 * caller reads firstCase() for the fields and cases() for the rest. The Remove button is enabled
 * or disabled by updateRemove, which runs on every change of selection or current cell and after
 * each removal.
 */
#include "ui/load_cases_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <string>

#include "analysis/input_tables.h"
#include "ui/input_table_editor.h"

namespace korven {

// Ties the Column enum to kLoadCaseColumns, so adding a column in only one of them fails to
// compile.
static_assert(std::size(kLoadCaseColumns) == LoadCasesDialog::kColumns,
              "the dialog's columns are the load-case columns");

LoadCasesDialog::LoadCasesDialog(const LoadCaseTexts& first,
                                 const LoadCases& cases, char sep,
                                 QWidget* parent)
    : QDialog(parent) {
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

  // The rows of the load-case table; the first, the window's fields, is
  // always there.
  table_ = new InputTableEditor(kLoadCaseTable, sep, 1, this);
  table_->setObjectName(QStringLiteral("tblLoadCases"));

  // An empty first name is shown as "1", and cases() later reads the name back from this row.
  LoadCaseTexts shownFirst = first;
  if (shownFirst.name.empty()) shownFirst.name.assign(1, '1');
  setRow(0, shownFirst);
  // The extra cases start at row 1: with two of them, they fill rows 1 and 2.
  for (std::size_t k = 0; k < cases.more.size(); ++k) {
    setRow(static_cast<int>(k) + 1, cases.more[k]);
  }

  eitherDirection_ =
      new QCheckBox(tr("The moment may act in &either direction"), this);
  eitherDirection_->setObjectName(QStringLiteral("chkEitherDirection"));
  eitherDirection_->setToolTip(
      tr("Every case is also designed with -M and -H (named \"... "
         "reversed\"): an odd number of bars is not symmetric"));
  eitherDirection_->setChecked(cases.eitherDirection);

  auto* paste = new QPushButton(tr("&Paste"), this);
  paste->setObjectName(QStringLiteral("btnPaste"));
  // Not auto-default, so Enter still reaches the OK button, which is the default.
  paste->setAutoDefault(false);
  // The clipboard is read when the button is clicked, not when the dialog opens.
  connect(paste, &QPushButton::clicked, this, [this] {
    this->paste(QGuiApplication::clipboard()->text());
  });
  remove_ = new QPushButton(tr("&Remove case"), this);
  remove_->setObjectName(QStringLiteral("btnRemoveCase"));
  remove_->setAutoDefault(false);
  connect(remove_, &QPushButton::clicked, this,
          &LoadCasesDialog::removeSelectedCases);
  // Whether rows can be removed depends on both the selection and the current cell, so either
  // change re-evaluates it.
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
  // Sets the initial state of Remove before any selection signal has fired.
  updateRemove();
}

void LoadCasesDialog::setRow(int row, const LoadCaseTexts& texts) {
  table_->setRowTexts(row, {texts.name, texts.P, texts.M, texts.H});
}

LoadCaseTexts LoadCasesDialog::rowTexts(int row) const {
  std::vector<std::string> cells = table_->rowTexts(row);
  // Relies on rowTexts returning at least the four load-case cells, indexed by kCaseName, kCaseP,
  // kCaseM and kCaseH.
  return {std::move(cells[kCaseName]), std::move(cells[kCaseP]),
          std::move(cells[kCaseM]), std::move(cells[kCaseH])};
}

QTableWidget* LoadCasesDialog::table() const { return table_; }

LoadCaseTexts LoadCasesDialog::firstCase() const { return rowTexts(0); }

LoadCases LoadCasesDialog::cases() const {
  LoadCases cases;
  cases.firstName = rowTexts(0).name;
  // Starts at row 1. Row 0 gives only its name here, because its P, M and H go back through
  // firstCase(). Rows with no text, the empty last row among them, are left out.
  for (int row = 1; row < table_->rowCount(); ++row) {
    if (!table_->rowEmpty(row)) cases.more.push_back(rowTexts(row));
  }
  cases.eitherDirection = eitherDirection_->isChecked();
  return cases;
}

void LoadCasesDialog::selectCase(int row) { table_->selectRow(row); }

void LoadCasesDialog::paste(const QString& text) { table_->paste(text); }

void LoadCasesDialog::removeSelectedCases() {
  table_->removeSelectedRows();
  // The selection may have changed after removal, so Remove is re-evaluated explicitly.
  updateRemove();
}

void LoadCasesDialog::updateRemove() {
  remove_->setEnabled(table_->canRemoveSelected());
}


}  // namespace korven
