/*
 * Shows the last run's interaction diagram: DiagramView draws an SVG scaled to its size with
 * proportions kept, or a note when it has no drawing. DiagramDialog hands the bytes to the view
 * and keeps them only if the view could draw them, and that kept copy both enables Copy and feeds
 * the clipboard. copyDiagram puts the SVG and a rendered picture of it on the clipboard together.
 * The button and the Ctrl+Shift+C action both lead to copyDiagram.
 */
#include "ui/diagram_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "print/report_paint.h"

namespace korven {

DiagramView::DiagramView(QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(this)) {
  setObjectName(QStringLiteral("diagramView"));
  setMinimumSize(320, 240);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DiagramView::setSvg(const QByteArray& svg) {
  note_.clear();
  // When the bytes do not parse, hasDrawing turns false and the view paints white with the note
  // just emptied, so it shows nothing.
  renderer_->load(svg);
  // sizeHint follows the drawing's default size, so the layout is told that the hint changed.
  updateGeometry();
  update();
}

// A fresh renderer has nothing loaded, which is what makes hasDrawing false and lets the note
// show; it is parented to the view, so it is freed with it.
void DiagramView::clear(const QString& note) {
  note_ = note;
  delete renderer_;
  renderer_ = new QSvgRenderer(this);
  update();
}

bool DiagramView::hasDrawing() const {
  // A document that loads but has an empty default size counts as no drawing, since there are no
  // proportions to scale by.
  return renderer_->isValid() && !renderer_->defaultSize().isEmpty();
}

QSize DiagramView::sizeHint() const {
  return hasDrawing() ? renderer_->defaultSize() : QSize(640, 480);
}

void DiagramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!hasDrawing()) {
    painter.drawText(rect().adjusted(16, 16, -16, -16),
                     Qt::AlignCenter | Qt::TextWordWrap, note_);
    return;
  }
  // The largest rectangle of the drawing's proportions, centred.
  const QSizeF drawing = renderer_->defaultSize();
  // Example: an 800x400 drawing in a 400x400 view fits as 400x200, and the corner comes out at (0,
  // 100).
  const QSizeF fitted = drawing.scaled(QSizeF(size()), Qt::KeepAspectRatio);
  const QPointF corner((width() - fitted.width()) / 2.0,
                       (height() - fitted.height()) / 2.0);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_->render(&painter, QRectF(corner, fitted));
}

DiagramDialog::DiagramDialog(QWidget* parent)
    : QDialog(parent), view_(new DiagramView(this)) {
  setObjectName(QStringLiteral("frmDiagram"));
  setWindowTitle(QStringLiteral("KORVEN - Interaction diagram"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Copy as File > Copy results copies: Ctrl+Shift+C, Ctrl+C being Run.
  copy_ = buttons->addButton(tr("&Copy diagram"),
                             QDialogButtonBox::ActionRole);
  copy_->setObjectName(QStringLiteral("btnCopyDiagram"));
  copy_->setToolTip(tr("Copy the diagram as SVG and as a picture "
                       "(Ctrl+Shift+C)"));
  // Not auto-default, so Enter does not press it when it has focus.
  copy_->setAutoDefault(false);
  // Enabled by setDiagram only once a drawing reads.
  copy_->setEnabled(false);
  connect(copy_, &QPushButton::clicked, this, &DiagramDialog::copyDiagram);
  auto* copy = new QAction(this);
  copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(copy, &QAction::triggered, this, &DiagramDialog::copyDiagram);
  addAction(copy);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(buttons);
}

void DiagramDialog::setDiagram(const QByteArray& svg) {
  view_->setSvg(svg);
  // Bytes the view cannot draw are not kept, so svg() and the clipboard never get a document that
  // shows nothing.
  svg_ = view_->hasDrawing() ? svg : QByteArray();
  copy_->setEnabled(!svg_.isEmpty());
}

void DiagramDialog::clearDiagram(const QString& note) {
  view_->clear(note);
  svg_.clear();
  copy_->setEnabled(false);
}

void DiagramDialog::copyDiagram() {
  // The shortcut action stays live while the button is disabled, so it can call this with nothing
  // to copy.
  if (svg_.isEmpty()) return;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"), svg_);
  // Twice the screen's resolution: sharp when pasted at the drawing's size.
  data->setImageData(SvgImage(svg_, 192));
  // The clipboard takes ownership of the mime data.
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace korven
