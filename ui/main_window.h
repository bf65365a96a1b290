#pragma once
// The one window of the program: the input fields, the result fields, the
// picture of the pile and its cap, and the menus, with the dialogs of the
// design data and of the load cases. The window computes nothing; Run
// hands its fields and load cases to the design run.

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <optional>

#include "analysis/design_run.h"
#include "analysis/title_block.h"

class QAction;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;

namespace korven {

class DiagramDialog;
struct ReportSources;

// What a completed run leaves for copying and printing: the outcome (with
// the input texts it read), the decimal separator it showed numbers with,
// and the title block its report heads itself with (the window's, also
// when it is edited after the run: it describes the pile, not the run).
struct LastRun {
  RunOutcome outcome;
  char sep = '.';
  TitleBlock titleBlock;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Receives a message box in place of showing it (a modal box would block a
  // test): title, text, icon.
  using MessageHook = std::function<void(
      const QString& title, const QString& text, QMessageBox::Icon icon)>;

  explicit MainWindow(QWidget* parent = nullptr);

  // Every box of the program goes through here: modal, one OK button,
  // returns when the box is closed.
  void showMessage(const QString& title, const QString& text,
                   QMessageBox::Icon icon);
  void setMessageHook(MessageHook hook);

  // The load cases beyond the P, M and H fields, kept from run to run.
  const LoadCases& loadCases() const { return loadCases_; }

  // The title block of the design, kept from run to run: every report
  // printed from now on heads itself with it, the last run's included.
  const TitleBlock& titleBlock() const { return titleBlock_; }
  void setTitleBlock(const TitleBlock& block);

  // The last completed run; nullptr before a run and after a failed one.
  const LastRun* lastRun() const { return lastRun_ ? &*lastRun_ : nullptr; }

 protected:
  // Lets the window's Ctrl shortcuts through while a field has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void run();
  void editDesignData();
  void editTitleBlock();
  // Opens the load-case table; `row` >= 0 selects that case's row.
  void editLoadCases(int row = -1);
  void copyResults();
  void print();
  void showDiagram();
  void showHelp();
  void showAbout();

 private:
  void createFields();
  void createPicture();
  void createGoverningLine();
  void createCodeChecksLine();
  // Colours a design-data field whose value is not the program's, and says
  // the program's value in its tool tip.
  void markDesignDatum(QLineEdit* field);
  void createActions();
  void createActionShortcuts();
  void createMenus();
  // Adds "Save as PDF" to the print preview's tool bar.
  void addSavePdfAction(QWidget* preview, const ReportSources& sources);
  void centreOnScreen();
  // The last run when it completed; otherwise it tells the user to run the
  // design first (`what`: "to copy") and gives nullptr.
  const LastRun* completedRun(const char* what);

  struct Actions {
    QAction* copyResults = nullptr;
    QAction* print = nullptr;
    QAction* exit = nullptr;
    QAction* designData = nullptr;
    QAction* titleBlock = nullptr;
    QAction* run = nullptr;
    QAction* loadCases = nullptr;
    QAction* diagram = nullptr;
    QAction* contents = nullptr;
    QAction* about = nullptr;
  };

  QWidget* form_ = nullptr;
  // Under the results, after a run of several cases: the governing case and
  // the cases of the largest stirrups, moment and deflection.
  QLabel* governing_ = nullptr;
  // Under that, after a completed run: how many code checks fail.
  QLabel* codeChecks_ = nullptr;
  Actions actions_;
  LoadCases loadCases_;
  TitleBlock titleBlock_;
  std::optional<LastRun> lastRun_;  // none before a run and after a failed one
  QPointer<DiagramDialog> diagram_;  // once shown, kept and updated
  MessageHook messageHook_;
};

}  // namespace korven
