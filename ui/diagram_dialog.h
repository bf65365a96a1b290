#pragma once
// The N-M interaction diagram of the last run in a window of its own: the
// same drawing the report prints, scaled to the window.

#include <QByteArray>
#include <QDialog>
#include <QWidget>

class QSvgRenderer;

namespace korven {

// An SVG drawing scaled to the widget, its proportions kept, on white.
class DiagramView : public QWidget {
  Q_OBJECT

 public:
  explicit DiagramView(QWidget* parent = nullptr);
  void setSvg(const QByteArray& svg);
  bool hasDrawing() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer* renderer_;
};

class DiagramDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DiagramDialog(QWidget* parent = nullptr);
  void setDiagram(const QByteArray& svg);
  DiagramView* view() const { return view_; }

 private:
  DiagramView* view_;
};

}  // namespace korven
