/*
 * A drawing view that also keeps the drawn layer count and turns a double-click into activated().
 */
#include "ui/soil_drawing_view.h"

namespace korven {

SoilDrawingView::SoilDrawingView(QWidget* parent) : SvgDrawingView(parent) {
  setMinimumSize(190, 220);
}

void SoilDrawingView::setDrawing(const QByteArray& svg, int layers) {
  layers_ = layers;
  setSvg(svg);
}

void SoilDrawingView::mouseDoubleClickEvent(QMouseEvent*) {
  emit activated();
}

}  // namespace korven
