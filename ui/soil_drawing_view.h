#pragma once
// The drawing of a soil profile beside the pile (SoilProfileSvg), scaled
// into the widget with its proportions kept, copied as any drawing of the
// window is (SvgDrawingView); double-clicked, the profile is to be edited.

#include <QByteArray>

#include "ui/svg_drawing_view.h"

namespace korven {

class SoilDrawingView : public SvgDrawingView {
  Q_OBJECT

 public:
  explicit SoilDrawingView(QWidget* parent = nullptr);

  // The drawing of `layers` layers (0: the program's profile).
  void setDrawing(const QByteArray& svg, int layers);
  int layerCount() const { return layers_; }

 signals:
  // Double-clicked: the profile is to be edited.
  void activated();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int layers_ = 0;
};

}  // namespace korven
