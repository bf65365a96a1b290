#include "ui/diagram_dialog.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace korven {

DiagramView::DiagramView(QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(this)) {
  setObjectName(QStringLiteral("diagramView"));
  setMinimumSize(320, 240);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DiagramView::setSvg(const QByteArray& svg) {
  note_.clear();
  renderer_->load(svg);
  updateGeometry();
  update();
}

void DiagramView::clear(const QString& note) {
  note_ = note;
  delete renderer_;
  renderer_ = new QSvgRenderer(this);
  update();
}

bool DiagramView::hasDrawing() const {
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
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(buttons);
}

void DiagramDialog::setDiagram(const QByteArray& svg) { view_->setSvg(svg); }

void DiagramDialog::clearDiagram(const QString& note) { view_->clear(note); }

}  // namespace korven
