#pragma once
// An SVG drawing scaled into the widget with its proportions kept, on
// white. Ctrl+Shift+C, or copy(), puts it on the clipboard as SVG and as a
// picture. Without a drawing it shows a line saying why; faded, the drawing
// is greyed (results that no longer match the inputs) and is not copied.
// With the keyboard's focus (where its policy takes it) it is framed, so
// that one can see which drawing Ctrl+Shift+C copies.

#include <QByteArray>
#include <QString>
#include <QWidget>

class QAction;
class QSvgRenderer;

namespace korven {

class SvgDrawingView : public QWidget {
  Q_OBJECT

 public:
  explicit SvgDrawingView(QWidget* parent = nullptr);

  // Where Ctrl+Shift+C copies the drawing: from the view with the focus
  // (the default), or from anywhere in its window (a dialog of its own).
  void setCopyShortcutContext(Qt::ShortcutContext context);

  // A standalone SVG document; not faded.
  void setSvg(const QByteArray& svg);
  // No drawing: `note` in its place.
  void clear(const QString& note);
  // Greys the drawing (and refuses to copy it) or draws it again.
  void setFaded(bool faded);

  const QByteArray& svg() const { return svg_; }
  bool hasDrawing() const;
  bool faded() const { return faded_; }
  const QString& note() const { return note_; }

  void copy() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QByteArray svg_;
  QString note_;
  bool faded_ = false;
  QSvgRenderer* renderer_ = nullptr;
  QAction* copyAction_ = nullptr;
};

}  // namespace korven
