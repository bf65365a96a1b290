#pragma once
// The drawing of a soil profile beside the pile (SoilProfileSvg), scaled
// into the widget with its proportions kept. Ctrl+Shift+C, or copy(), puts
// it on the clipboard as SVG and as a picture.

#include <QByteArray>
#include <QWidget>

class QSvgRenderer;

namespace korven {

class SoilDrawingView : public QWidget {
  Q_OBJECT

 public:
  explicit SoilDrawingView(QWidget* parent = nullptr);

  // The drawing of `layers` layers (0: the program's profile).
  void setDrawing(const QByteArray& svg, int layers);
  const QByteArray& svg() const { return svg_; }
  int layerCount() const { return layers_; }

  void copy() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QByteArray svg_;
  int layers_ = 0;
  QSvgRenderer* renderer_ = nullptr;
};

}  // namespace korven
