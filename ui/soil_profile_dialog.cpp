/*
 * Edits a soil profile as table rows plus a water-table field, and shows a drawing of it beside
 * them. Every cell edit or water-table edit calls redraw, which reads the profile. If the profile
 * is refused, the reason appears in red under the table and the last good drawing stays. Otherwise
 * the typed layers are drawn, or programs_ (the program's profile) when there are none. Paste,
 * Remove layer and Clear act on the table, and updateRemove keeps Remove enabled only while the
 * selection can be removed. soil() returns the typed texts; the caller reads it once the dialog is
 * accepted.
 */
#include "ui/soil_profile_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/soil_drawing.h"
#include "ui/input_table_editor.h"
#include "ui/soil_drawing_view.h"

namespace korven {

SoilProfileDialog::SoilProfileDialog(const SoilTexts& soil,
                                     const SoilProfile& programs, double D,
                                     double L, char sep, QWidget* parent)
    : QDialog(parent), programs_(programs), D_(D), L_(L), sep_(sep) {
  setObjectName(QStringLiteral("frmSoilProfile"));
  setWindowTitle(QStringLiteral("KORVEN - Soil profile"));

  auto* note = new QLabel(
      tr("The clay layers from the ground surface down, the first at top 0; "
         "the last goes on below the toe. Type a layer in the last row, or "
         "paste rows copied from a spreadsheet (Ctrl+V): top, name, N, su, "
         "\u03b3', \u03b550, p-y, k, with or without a header row. A blank su "
         "comes from N, a blank \u03b3' is %1 kN/m\u00b3 and a blank "
         "\u03b550 comes from su; a blank p-y family and k are the "
         "program's, from su and the water table. No layers: the program's "
         "profile, made of the design data Nsh and Np.")
          .arg(kDefaultEffectiveWeight),
      this);
  note->setObjectName(QStringLiteral("lblSoilNote"));
  note->setWordWrap(true);

  table_ = new InputTableEditor(kSoilTable, sep, 0, this);
  table_->setObjectName(QStringLiteral("tblSoilLayers"));
  // Each given row is put into the table by its index, so row order is kept.
  for (std::size_t k = 0; k < soil.layers.rows.size(); ++k) {
    table_->setRowTexts(static_cast<int>(k), soil.layers.rows[k]);
  }

  water_ = new QLineEdit(QString::fromStdString(soil.waterTable), this);
  water_->setObjectName(QStringLiteral("txtWaterTable"));
  water_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  water_->setMaximumWidth(96);
  water_->setToolTip(
      tr("Depth of the ground water below the ground surface, m; blank: at "
         "the surface"));
  auto* waterRow = new QFormLayout;
  waterRow->addRow(tr("&Water table (m below ground):"), water_);

  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("lblSoilRefusal"));
  refusal_->setWordWrap(true);
  refusal_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The refusal text is shown in dark red.
  QPalette palette = refusal_->palette();
  palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
  refusal_->setPalette(palette);

  drawing_ = new SoilDrawingView(this);
  drawing_->setObjectName(QStringLiteral("viewSoilDrawing"));
  drawing_->setMinimumSize(285, 330);
  // Ctrl+Shift+C copies the drawing from anywhere in the dialog.
  drawing_->setCopyShortcutContext(Qt::WindowShortcut);
  drawing_->setToolTip(tr("The profile as typed, to scale with the pile; "
                          "Ctrl+Shift+C copies it"));

  auto* paste = new QPushButton(tr("&Paste"), this);
  paste->setObjectName(QStringLiteral("btnPaste"));
  paste->setAutoDefault(false);
  // Paste uses the clipboard's plain text, as tab-separated rows from a spreadsheet.
  connect(paste, &QPushButton::clicked, this,
          [this] { this->paste(QGuiApplication::clipboard()->text()); });
  remove_ = new QPushButton(tr("&Remove layer"), this);
  remove_->setObjectName(QStringLiteral("btnRemoveLayer"));
  remove_->setAutoDefault(false);
  connect(remove_, &QPushButton::clicked, this, [this] {
    table_->removeSelectedRows();
    // The Remove button is rechecked at once, since the selection has just changed.
    updateRemove();
  });
  auto* clearButton = new QPushButton(tr("C&lear"), this);
  clearButton->setObjectName(QStringLiteral("btnClearSoil"));
  clearButton->setAutoDefault(false);
  clearButton->setToolTip(
      tr("Removes every layer and the water table: the program's profile, "
         "made of the design data Nsh and Np"));
  connect(clearButton, &QPushButton::clicked, this, &SoilProfileDialog::clear);
  // Both a selection change and a move of the current cell can change what Remove would remove.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged,
          this, &SoilProfileDialog::updateRemove);
  connect(table_, &QTableWidget::currentCellChanged, this,
          &SoilProfileDialog::updateRemove);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* rowButtons = new QHBoxLayout;
  rowButtons->addWidget(paste);
  rowButtons->addWidget(remove_);
  rowButtons->addWidget(clearButton);
  rowButtons->addStretch(1);

  auto* left = new QVBoxLayout;
  left->addWidget(note);
  left->addWidget(table_, 1);
  left->addWidget(refusal_);
  left->addLayout(rowButtons);
  left->addLayout(waterRow);
  auto* sides = new QHBoxLayout;
  sides->addLayout(left, 1);
  sides->addWidget(drawing_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sides, 1);
  layout->addWidget(buttons);
  resize(1000, 440);

  connect(table_, &QTableWidget::itemChanged, this, &SoilProfileDialog::redraw);
  connect(water_, &QLineEdit::textChanged, this, &SoilProfileDialog::redraw);
  // The first redraw runs while the view still has no SVG, so a refused starting profile is drawn
  // as the program's profile.
  redraw();

  // The cursor starts in the first row's top cell.
  table_->setCurrentCell(0, kSoilTop);
  table_->setFocus(Qt::OtherFocusReason);
  updateRemove();
}

QTableWidget* SoilProfileDialog::table() const { return table_; }

SoilTexts SoilProfileDialog::soil() const {
  SoilTexts soil;
  soil.layers = table_->texts();
  // The water table is trimmed of blanks, so an all-blank field reads as none.
  soil.waterTable = std::string(TrimBlank(water_->text().toStdString()));
  return soil;
}

QString SoilProfileDialog::refusal() const { return refusal_->text(); }

void SoilProfileDialog::redraw() {
  const SoilReading reading = ReadSoilProfile(soil(), sep_);
  refusal_->setText(QString::fromStdString(reading.refusal));
  refusal_->setVisible(!reading.refusal.empty());
  // Refused: the last good drawing stays (at first, the program's profile).
  if (!reading.refusal.empty() && !drawing_->svg().isEmpty()) return;
  // Readable with layers: the typed profile is drawn. Readable with no layers, or refused before
  // any drawing exists: programs_ is drawn.
  SoilProfile shown = reading.refusal.empty() && !reading.profile.programs
                          ? reading.profile
                          : programs_;
  // With no layers typed, the program's profile still takes the typed water table. A refused
  // reading keeps programs_ as it is.
  if (reading.refusal.empty() && reading.profile.programs) {
    shown.waterTable = reading.profile.waterTable;
  }
  // The view's layer count is 0 for the program's profile, otherwise the number of layers drawn.
  const int layers = shown.programs ? 0 : static_cast<int>(shown.layers.size());
  drawing_->setDrawing(
      QByteArray::fromStdString(SoilProfileSvg(shown, D_, L_, sep_)), layers);
}

void SoilProfileDialog::selectLayer(int row) {
  // Any negative row means the water table: its field takes the focus and its text is selected for
  // retyping.
  if (row < 0) {
    water_->setFocus(Qt::OtherFocusReason);
    water_->selectAll();
    return;
  }
  table_->selectRow(row);
}

void SoilProfileDialog::paste(const QString& text) { table_->paste(text); }

void SoilProfileDialog::clear() {
  // All rows are dropped, then an empty row 0 is put back for the cursor set below.
  table_->setRowCount(0);
  table_->setRowTexts(0, {});
  water_->clear();
  table_->setCurrentCell(0, kSoilTop);
  // With no layers and no water table, redraw shows programs_.
  redraw();
  updateRemove();
}

void SoilProfileDialog::updateRemove() {
  remove_->setEnabled(table_->canRemoveSelected());
}


}  // namespace korven
