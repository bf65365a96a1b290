#pragma once
// The N-M interaction diagram of the last run in a window of its own: the
// same drawing the report prints, scaled to the window, and copied from
// there (Ctrl+Shift+C) as SVG and as a picture.

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QWidget>

class QPushButton;
class QSvgRenderer;

namespace korven {

// An SVG drawing scaled to the widget, its proportions kept, on white; or,
// in its place, a line of text saying why there is none.
class DiagramView : public QWidget {
  Q_OBJECT

 public:
  explicit DiagramView(QWidget* parent = nullptr);
  void setSvg(const QByteArray& svg);
  // Drops the drawing and shows `note` instead.
  void clear(const QString& note);
  bool hasDrawing() const;
  QString note() const { return note_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer* renderer_;
  QString note_;
};

class DiagramDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DiagramDialog(QWidget* parent = nullptr);
  void setDiagram(const QByteArray& svg);
  // No diagram to show (the last run stopped): `note` says so.
  void clearDiagram(const QString& note);
  DiagramView* view() const { return view_; }
  // The drawing shown, as SVG; empty when there is none.
  const QByteArray& svg() const { return svg_; }

 public slots:
  // Puts the drawing on the clipboard: the SVG document (image/svg+xml)
  // and a picture of it for programs that take no SVG.
  void copyDiagram();

 private:
  DiagramView* view_;
  QPushButton* copy_;
  QByteArray svg_;
};

}  // namespace korven
