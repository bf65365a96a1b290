#pragma once
// The pile along its length, after a run, in a window of its own beside
// the main one: the profiles of deflection, rotation, moment, shear and
// soil reaction against depth (large), the head's load against its
// deflection and the p-y curves, the same drawings the report prints, with
// a line naming the governing case, its head deflection, its largest
// moment and which moment designs the section. Each drawing is copied as
// SVG and as a picture (Ctrl+Shift+C on it, or its context menu).

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;

namespace korven {

struct PileDrawings;
class SvgDrawingView;

class PileDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PileDialog(QWidget* parent = nullptr);

  // The drawings of a completed run. A run that did not analyse the pile
  // (its drawings empty) says so in their place.
  void setDrawings(const PileDrawings& drawings);
  // No drawings: `note` says why (no run, or the last one stopped).
  void clearDrawings(const QString& note);
  // The drawings greyed with `note` above them while the results do not
  // match the inputs; shown again as they were when they do once more.
  void setOutOfDate(bool outOfDate, const QString& note = QString());

  bool hasDrawings() const;
  bool outOfDate() const { return outOfDate_; }
  // The governing case's name as the last drawings named it.
  const QString& governing() const { return governing_; }
  // The line above the drawings as shown.
  QString summary() const;

  SvgDrawingView* profiles() const { return profiles_; }
  SvgDrawingView* loadDeflection() const { return loadDeflection_; }
  SvgDrawingView* pyCurves() const { return pyCurves_; }

 private:
  void showSummary();

  QLabel* summary_ = nullptr;
  SvgDrawingView* profiles_ = nullptr;
  SvgDrawingView* loadDeflection_ = nullptr;
  SvgDrawingView* pyCurves_ = nullptr;
  QString governing_;
  QString summaryText_;  // of the last drawings
  QString outOfDateNote_;
  bool outOfDate_ = false;
};

}  // namespace korven
