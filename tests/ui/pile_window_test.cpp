// The pile along its length in the window: Run > Pile along its length
// (Ctrl+Shift+D) shows the last completed run's profiles, load-deflection
// curve and p-y curves, the same drawings the report prints, with a line
// naming the governing case; it follows every run, greys its drawings
// while the inputs differ from the run's (a run that stops included),
// drops them on New, and copies each one as SVG.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "report/report.h"
#include "ui/main_window.h"
#include "ui/pile_dialog.h"
#include "ui/report_print.h"
#include "ui/svg_drawing_view.h"

namespace {

// The kept design of version 3: a pile 60 cm across and 10 m deep in soft
// clay over a stiff one, two load cases, the lateral method envelope.
const QString kDesign =
    QStringLiteral(KORVEN_TEST_DATA) + QStringLiteral("/pile-v3.korven");

const QString kNothingToDraw = QStringLiteral(
    "There is nothing to draw yet: run the design first (Run > Run, Ctrl+C).");

}  // namespace

class PileWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void nothingToShowBeforeARun();
  void showsTheLastRunsDrawings();
  void followsEveryRun();
  void outOfDateIsGreyedAndNotCopied();
  void stoppedRunKeepsThemGreyedAndNewDropsThem();

 private:
  QLineEdit* field(const char* name) const {
    return window_->findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  void triggerAction(const char* name) {
    window_->findChild<QAction*>(QString::fromLatin1(name))->trigger();
  }
  // The design opened and run, the pile's window shown.
  korven::PileDialog* runAndShow() {
    if (!window_->openFile(kDesign)) return nullptr;
    triggerAction("mnuStart");
    if (!window_->lastRun()) return nullptr;
    triggerAction("mnuPile");
    return window_->findChild<korven::PileDialog*>();
  }

  std::unique_ptr<QTemporaryDir> workDir_;
  QString startDir_;
  std::unique_ptr<korven::MainWindow> window_;
  std::vector<QString> messages_;
};

void PileWindowTest::initTestCase() {
  QApplication::setQuitOnLastWindowClosed(false);
  startDir_ = QDir::currentPath();
  QStandardPaths::setTestModeEnabled(true);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void PileWindowTest::init() {
  workDir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(workDir_->isValid());
  QVERIFY(QDir::setCurrent(workDir_->path()));
  QSettings().remove(QStringLiteral("messageBoxes"));
  QSettings().remove(QStringLiteral("standardKeys"));
  messages_.clear();
  window_ = std::make_unique<korven::MainWindow>();
  window_->setMessageHook(
      [this](const QString&, const QString& text, QMessageBox::Icon) {
        messages_.push_back(text);
      });
  window_->setQuestionHook(
      [](const QString&, const QString&) { return QMessageBox::Discard; });
}

void PileWindowTest::cleanup() {
  window_.reset();
  QDir::setCurrent(startDir_);
  workDir_.reset();
}

void PileWindowTest::nothingToShowBeforeARun() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // The key from a field, as from the menu.
  field("txtM")->setFocus();
  QTest::keyClick(field("txtM"), Qt::Key_D,
                  Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_.back(), kNothingToDraw);
  QVERIFY(!window_->findChild<korven::PileDialog*>());
}

void PileWindowTest::showsTheLastRunsDrawings() {
  korven::PileDialog* dialog = runAndShow();
  QVERIFY(dialog);
  QVERIFY(messages_.empty());
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->windowTitle(),
           QStringLiteral("KORVEN - Pile along its length"));
  QVERIFY(dialog->profiles()->hasDrawing());
  QVERIFY(dialog->loadDeflection()->hasDrawing());
  QVERIFY(dialog->pyCurves()->hasDrawing());
  QVERIFY(!dialog->outOfDate());

  // The governing case by name: the run's, in the line and in the
  // profiles' legend.
  const korven::LastRun* last = window_->lastRun();
  QVERIFY(last);
  QVERIFY(last->outcome.record.cases.size() == 2);
  const QString governing =
      QString::fromStdString(last->outcome.record.governing().name);
  QVERIFY(!governing.isEmpty());
  QCOMPARE(dialog->governing(), governing);
  QVERIFY2(dialog->summary().contains(QStringLiteral("Load case ") + governing +
                                      QStringLiteral(" governs")),
           qPrintable(dialog->summary()));
  QVERIFY(dialog->profiles()->svg().contains(governing.toUtf8()));
  // The lateral method envelope: the line says which moment designs.
  QVERIFY2(dialog->summary().contains(QStringLiteral("lateral method envelope")),
           qPrintable(dialog->summary()));
  QVERIFY(!dialog->summary().contains(QStringLiteral("nan"),
                                      Qt::CaseInsensitive));

  // One path to the drawings: what the report of the same run prints,
  // byte for byte, and its table's head deflection in the line.
  const korven::Report report = korven::ReportOf(*last);
  QVERIFY(report.pile);
  QCOMPARE(dialog->profiles()->svg(),
           QByteArray::fromStdString(korven::PileProfilesDrawingSvg(report)));
  QCOMPARE(dialog->loadDeflection()->svg(),
           QByteArray::fromStdString(korven::LoadDeflectionDrawingSvg(report)));
  QCOMPARE(dialog->pyCurves()->svg(),
           QByteArray::fromStdString(korven::PyCurvesDrawingSvg(report)));
  const std::size_t g = last->outcome.record.envelope.steel;
  const std::string yHead = report.pile->cases.rows.at(g).at(3);
  QVERIFY2(dialog->summary().contains(QStringLiteral("head deflection ") +
                                      QString::fromStdString(yHead) +
                                      QStringLiteral(" mm")),
           qPrintable(dialog->summary() + " / " + QString::fromStdString(yHead)));

  // Copied as SVG, and as a picture, from the drawing with the focus: the
  // profiles as the window opens, the next one after Tab.
  QVERIFY(QTest::qWaitForWindowActive(dialog));
  QCOMPARE(QApplication::focusWidget(),
           static_cast<QWidget*>(dialog->profiles()));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(dialog->profiles(), Qt::Key_C,
                  Qt::ControlModifier | Qt::ShiftModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QVERIFY(data);
  QCOMPARE(data->data(QStringLiteral("image/svg+xml")),
           dialog->profiles()->svg());
  QVERIFY(data->hasImage());
  QTest::keyClick(dialog->profiles(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(),
           static_cast<QWidget*>(dialog->loadDeflection()));
  QTest::keyClick(dialog->loadDeflection(), Qt::Key_C,
                  Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(
               QStringLiteral("image/svg+xml")),
           dialog->loadDeflection()->svg());

  // Asked for again, the one window comes back.
  triggerAction("mnuPile");
  QCOMPARE(window_->findChildren<korven::PileDialog*>().size(), 1);
}

void PileWindowTest::followsEveryRun() {
  korven::PileDialog* dialog = runAndShow();
  QVERIFY(dialog);
  const QByteArray first = dialog->profiles()->svg();
  // A larger head load: drawn afresh without asking.
  field("txtFh")->setText(QStringLiteral("120"));
  triggerAction("mnuStart");
  QVERIFY(window_->lastRun());
  QVERIFY(!dialog->outOfDate());
  QVERIFY(dialog->profiles()->hasDrawing());
  QVERIFY(dialog->profiles()->svg() != first);
  QCOMPARE(dialog->governing(), QString::fromStdString(
                                    window_->lastRun()->outcome.record.governing().name));
  QVERIFY(!dialog->loadDeflection()->svg().isEmpty());
}

void PileWindowTest::outOfDateIsGreyedAndNotCopied() {
  korven::PileDialog* dialog = runAndShow();
  QVERIFY(dialog);
  const QByteArray drawn = dialog->profiles()->svg();
  const QImage image = dialog->profiles()->grab().toImage();

  // An input edited: marked, the drawings kept but greyed.
  field("txtP")->setText(QStringLiteral("1500"));
  QVERIFY(window_->resultsOutOfDate());
  QVERIFY(dialog->outOfDate());
  QVERIFY(dialog->summary().startsWith(QStringLiteral("Out of date")));
  for (korven::SvgDrawingView* v :
       {dialog->profiles(), dialog->loadDeflection(), dialog->pyCurves()}) {
    QVERIFY(v->faded());
    QVERIFY(v->hasDrawing());
  }
  QCOMPARE(dialog->profiles()->svg(), drawn);
  QVERIFY(dialog->profiles()->grab().toImage() != image);
  // Results out of date are not copied.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  dialog->profiles()->copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

  // Back to the inputs of the run: shown as it was.
  field("txtP")->setText(QStringLiteral("1000.5"));
  QVERIFY(!window_->resultsOutOfDate());
  QVERIFY(!dialog->outOfDate());
  QVERIFY(!dialog->profiles()->faded());
  QVERIFY(!dialog->summary().startsWith(QStringLiteral("Out of date")));
  QCOMPARE(dialog->profiles()->grab().toImage(), image);
}

void PileWindowTest::stoppedRunKeepsThemGreyedAndNewDropsThem() {
  korven::PileDialog* dialog = runAndShow();
  QVERIFY(dialog);
  // A run that stops changes nothing: the earlier run's drawings stay,
  // greyed as the results are.
  field("txtP")->setText(QStringLiteral("12a"));
  triggerAction("mnuStart");
  QVERIFY(!window_->lastRun());
  QVERIFY(window_->resultsOutOfDate());
  QVERIFY(dialog->hasDrawings());
  QVERIFY(dialog->outOfDate());
  QVERIFY(dialog->pyCurves()->faded());
  // The next completed run draws afresh.
  field("txtP")->setText(QStringLiteral("1000"));
  triggerAction("mnuStart");
  QVERIFY(window_->lastRun());
  QVERIFY(dialog->hasDrawings());
  QVERIFY(!dialog->outOfDate());
  // New drops them, saying why.
  triggerAction("mnuNew");
  QVERIFY(!dialog->hasDrawings());
  QVERIFY(!dialog->pyCurves()->hasDrawing());
  QCOMPARE(dialog->profiles()->note(), kNothingToDraw);
  QVERIFY(dialog->governing().isEmpty());
  QCOMPARE(dialog->summary(), kNothingToDraw);
}

QTEST_MAIN(PileWindowTest)
#include "pile_window_test.moc"
