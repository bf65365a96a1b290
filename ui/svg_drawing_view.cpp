/*
 * Shows an SVG drawing scaled to fit the widget, and copies it. setSvg and clear replace the
 * content, and setFaded greys it. Each of these keeps the copy action's enabled state equal to
 * hasDrawing() and not faded, and then repaints. The copy action carries Ctrl+Shift+C and is the
 * widget's context-menu entry. copy() puts the SVG on the clipboard as SVG, as text and as a
 * picture.
 */
#include "ui/svg_drawing_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QSvgRenderer>

#include "print/report_paint.h"

namespace korven {

SvgDrawingView::SvgDrawingView(QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(this)) {
  copyAction_ = new QAction(tr("&Copy drawing"), this);
  copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  copyAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copyAction_, &QAction::triggered, this, &SvgDrawingView::copy);
  addAction(copyAction_);
  // A right-click shows the widget's actions, here "Copy drawing".
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SvgDrawingView::setCopyShortcutContext(Qt::ShortcutContext context) {
  copyAction_->setShortcutContext(context);
}

void SvgDrawingView::setSvg(const QByteArray& svg) {
  svg_ = svg;
  note_.clear();
  faded_ = false;
  renderer_->load(svg_);
  // Copying is enabled only when the bytes render with a non-empty size.
  copyAction_->setEnabled(hasDrawing());
  update();
}

void SvgDrawingView::clear(const QString& note) {
  svg_.clear();
  note_ = note;
  faded_ = false;
  renderer_->load(QByteArray());
  copyAction_->setEnabled(false);
  update();
}

void SvgDrawingView::setFaded(bool faded) {
  if (faded == faded_) return;
  faded_ = faded;
  // Unfading re-enables copying only if there is a drawing.
  copyAction_->setEnabled(hasDrawing() && !faded_);
  update();
}

bool SvgDrawingView::hasDrawing() const {
  return !svg_.isEmpty() && renderer_->isValid() &&
         !renderer_->defaultSize().isEmpty();
}

void SvgDrawingView::copy() const {
  // The shortcut is also disabled in these cases, but a direct call to copy() still has to be
  // refused.
  if (!hasDrawing() || faded_) return;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"), svg_);
  data->setText(QString::fromUtf8(svg_));
  // Twice the screen's resolution, as the diagram's copy: sharp when
  // pasted at the drawing's size.
  data->setImageData(SvgImage(svg_, 192));
  QGuiApplication::clipboard()->setMimeData(data);
}

void SvgDrawingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!hasDrawing()) {
    painter.drawText(rect().adjusted(16, 16, -16, -16),
                     Qt::AlignCenter | Qt::TextWordWrap, note_);
    return;
  }
  // The whole drawing, as large as fits, centred.
  QSizeF size = renderer_->defaultSize();
  // A 400×300 drawing in a 200×200 widget scales to 200×150 and is placed at (0, 25).
  size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
  const QPointF at((width() - size.width()) / 2.0,
                   (height() - size.height()) / 2.0);
  painter.setRenderHint(QPainter::Antialiasing);
  if (faded_) painter.setOpacity(0.3);
  renderer_->render(&painter, QRectF(at, size));
  if (hasFocus()) {
    painter.setOpacity(1.0);
    // The focus frame is a dotted line, one pixel wide, drawn without antialiasing and at full
    // opacity even over a faded drawing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void SvgDrawingView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Repainting on each focus change draws or removes the frame.
  update();
}

void SvgDrawingView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace korven
