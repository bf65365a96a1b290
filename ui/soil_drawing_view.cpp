#include "ui/soil_drawing_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

namespace korven {

SoilDrawingView::SoilDrawingView(QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(this)) {
  setMinimumSize(190, 220);
  copyAction_ = new QAction(tr("&Copy drawing"), this);
  copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  copyAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copyAction_, &QAction::triggered, this, &SoilDrawingView::copy);
  addAction(copyAction_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SoilDrawingView::setCopyShortcutContext(Qt::ShortcutContext context) {
  copyAction_->setShortcutContext(context);
}

void SoilDrawingView::setDrawing(const QByteArray& svg, int layers) {
  svg_ = svg;
  layers_ = layers;
  renderer_->load(svg_);
  update();
}

void SoilDrawingView::copy() const {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"), svg_);
  data->setText(QString::fromUtf8(svg_));
  QSize size = renderer_->defaultSize();
  if (size.isEmpty()) size = QSize(380, 440);
  QImage image(size * 2, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer_->render(&painter);
  painter.end();
  data->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(data);
}

void SoilDrawingView::mouseDoubleClickEvent(QMouseEvent*) {
  emit activated();
}

void SoilDrawingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!renderer_->isValid()) return;
  // The whole drawing, as large as fits, centred.
  QSizeF size = renderer_->defaultSize();
  if (size.isEmpty()) return;
  size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
  const QPointF at((width() - size.width()) / 2.0,
                   (height() - size.height()) / 2.0);
  renderer_->render(&painter, QRectF(at, size));
}

}  // namespace korven
