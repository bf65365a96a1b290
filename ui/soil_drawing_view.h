#pragma once
// The drawing of a soil profile beside the pile (SoilProfileSvg), scaled
// into the widget with its proportions kept. Ctrl+Shift+C, or copy(), puts
// it on the clipboard as SVG and as a picture.

#include <QByteArray>
#include <QWidget>

class QAction;
class QSvgRenderer;

namespace korven {

class SoilDrawingView : public QWidget {
  Q_OBJECT

 public:
  explicit SoilDrawingView(QWidget* parent = nullptr);

  // Where Ctrl+Shift+C copies the drawing: from the view with the focus
  // (the default), or from anywhere in its window (a dialog of its own).
  void setCopyShortcutContext(Qt::ShortcutContext context);

  // The drawing of `layers` layers (0: the program's profile).
  void setDrawing(const QByteArray& svg, int layers);
  const QByteArray& svg() const { return svg_; }
  int layerCount() const { return layers_; }

  void copy() const;

 signals:
  // Double-clicked: the profile is to be edited.
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QByteArray svg_;
  int layers_ = 0;
  QSvgRenderer* renderer_ = nullptr;
  QAction* copyAction_ = nullptr;
};

}  // namespace korven
