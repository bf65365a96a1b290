/*
 * Shows a run's three SVG drawings (the profiles, the head's load against deflection and the p-y
 * curves) under a selectable summary label. setDrawings loads a run's drawings, clearDrawings puts
 * one note in every view and the label, and setOutOfDate fades the views and puts a note before
 * the summary. Each of them ends in showSummary, which rebuilds the label from outOfDate_,
 * outOfDateNote_ and summaryText_. hasDrawings asks only the profiles view, so empty profiles
 * count as no analysis whatever the other two plots hold. The constructor ends by clearing with an
 * empty note, so the dialog opens blank.
 */
#include "ui/pile_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "report/report.h"
#include "report/svg_draw.h"
#include "ui/svg_drawing_view.h"

namespace korven {
namespace {

// The line above the drawings while they are out of date.
const QColor kOutOfDateColour(160, 82, 0);

// An empty element gives an empty byte array, not a document wrapped around nothing.
QByteArray Document(const std::string& element) {
  return element.empty()
             ? QByteArray()
             : QByteArray::fromStdString(svg_draw::SvgDocument(element));
}

}  // namespace

PileDialog::PileDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPile"));
  setWindowTitle(QStringLiteral("KORVEN - Pile along its length"));

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblPileSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // Builds one expanding, focusable view; the three views differ only in name, tip and minimum
  // size.
  const auto view = [this](const char* name, const QString& tip) {
    auto* v = new SvgDrawingView(this);
    v->setObjectName(QString::fromLatin1(name));
    v->setToolTip(tip);
    // Clicked or reached with Tab, it takes the focus: Ctrl+Shift+C copies
    // the one framed. The profiles, first, have it when the window opens.
    v->setFocusPolicy(Qt::StrongFocus);
    v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return v;
  };
  const QString copy = tr(" (Ctrl+Shift+C, or right-click, copies it)");
  profiles_ = view("viewPileProfiles",
                   tr("Deflection, rotation, moment, shear and soil reaction "
                      "against depth, every load case at its factored "
                      "loads") + copy);
  profiles_->setMinimumSize(560, 406);
  loadDeflection_ = view("viewLoadDeflection",
                         tr("The head's load against its deflection, by load "
                            "steps up to the governing case's load") + copy);
  loadDeflection_->setMinimumSize(300, 212);
  pyCurves_ = view("viewPyCurves",
                   tr("The p-y curves at the middle of each layer along the "
                      "pile") + copy);
  pyCurves_->setMinimumSize(300, 212);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The profiles on the left, as large as the window allows; the two
  // smaller plots stacked on their right.
  auto* grid = new QGridLayout;
  grid->addWidget(profiles_, 0, 0, 2, 1);
  grid->addWidget(loadDeflection_, 0, 1);
  grid->addWidget(pyCurves_, 1, 1);
  // With stretch 5 against 3, the profiles column takes five eighths of any spare width.
  grid->setColumnStretch(0, 5);
  grid->setColumnStretch(1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addLayout(grid, 1);
  layout->addWidget(buttons);
  resize(1220, 700);
  clearDrawings(QString());
}

void PileDialog::setDrawings(const PileDrawings& drawings) {
  outOfDate_ = false;
  governing_ = QString::fromStdString(drawings.governing);
  summaryText_ = QString::fromStdString(drawings.summary);
  // Empty profiles mean the pile was not analysed. All three views then show the same note, and a
  // summary the run gave is kept in place of that note.
  if (drawings.profiles.empty()) {
    const QString none = tr("The last run did not analyse the pile along "
                            "its length.");
    for (SvgDrawingView* v : {profiles_, loadDeflection_, pyCurves_}) {
      v->clear(none);
    }
    if (summaryText_.isEmpty()) summaryText_ = none;
    showSummary();
    return;
  }
  profiles_->setSvg(Document(drawings.profiles));
  // With profiles present, each smaller plot shows its own note when it is empty.
  if (drawings.loadDeflection.empty()) {
    loadDeflection_->clear(tr("No load steps were run."));
  } else {
    loadDeflection_->setSvg(Document(drawings.loadDeflection));
  }
  if (drawings.pyCurves.empty()) {
    pyCurves_->clear(tr("No layer of springs along the pile."));
  } else {
    pyCurves_->setSvg(Document(drawings.pyCurves));
  }
  showSummary();
}

void PileDialog::clearDrawings(const QString& note) {
  outOfDate_ = false;
  governing_.clear();
  summaryText_ = note;
  for (SvgDrawingView* v : {profiles_, loadDeflection_, pyCurves_}) {
    v->clear(note);
  }
  showSummary();
}

void PileDialog::setOutOfDate(bool outOfDate, const QString& note) {
  // Out of date only takes effect while the profiles view holds a drawing, so a cleared dialog is
  // never faded. The note is stored either way.
  outOfDate_ = outOfDate && hasDrawings();
  outOfDateNote_ = note;
  for (SvgDrawingView* v : {profiles_, loadDeflection_, pyCurves_}) {
    v->setFaded(outOfDate_);
  }
  showSummary();
}

bool PileDialog::hasDrawings() const { return profiles_->hasDrawing(); }

QString PileDialog::summary() const { return summary_->text(); }

void PileDialog::showSummary() {
  QPalette palette = summary_->palette();
  // Outside the out-of-date state, the dialog's own text colour is copied back, which undoes an
  // earlier orange.
  palette.setColor(QPalette::WindowText,
                   outOfDate_ ? kOutOfDateColour
                              : QDialog::palette().color(QPalette::WindowText));
  summary_->setPalette(palette);
  // A note "Results out of date." with the summary "Case 2 governs." shows as "Results out of
  // date. Case 2 governs."
  summary_->setText(outOfDate_ ? outOfDateNote_ + QLatin1Char(' ') +
                                     summaryText_
                               : summaryText_);
}

}  // namespace korven
