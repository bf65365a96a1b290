#pragma once
// The one window of the program: the input fields, the result fields, the
// picture of the pile and its cap, and the menus, with the dialogs of the
// design data and of the load cases. The window computes nothing; Run
// hands its fields and load cases to the design run.

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/design_run.h"
#include "analysis/load_cases.h"
#include "analysis/lateral_settings.h"
#include "analysis/soil_profile.h"
#include "analysis/title_block.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPlainTextEdit;
class QToolButton;

namespace korven {

class DiagramDialog;
class PileDialog;
class SoilDrawingView;
struct Report;

// What a completed run leaves for copying and printing: the outcome (with
// the input texts it read), the decimal separator it showed numbers with,
// and the title block its report heads itself with (the window's, also
// when it is edited after the run: it describes the pile, not the run).
struct LastRun {
  RunOutcome outcome;
  char sep = '.';
  TitleBlock titleBlock;
  // The load cases beyond the fields that the run designed.
  LoadCases loadCases;
  // The soil profile as typed that the run designed in.
  SoilTexts soil;
  // The settings of the lateral analysis as typed that the run took.
  LateralTexts lateral;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Receives a message box in place of showing it (a modal box would block a
  // test): title, text, icon.
  using MessageHook = std::function<void(
      const QString& title, const QString& text, QMessageBox::Icon icon)>;

  // Receives the question about unsaved changes in place of asking it:
  // title and text; answers Save, Discard or Cancel.
  using QuestionHook = std::function<QMessageBox::StandardButton(
      const QString& title, const QString& text)>;

  explicit MainWindow(QWidget* parent = nullptr);

  // How many files File > Open Recent lists.
  static constexpr int kMaxRecentFiles = 8;

  // Every box of the program goes through here: modal, one OK button,
  // returns when the box is closed.
  void showMessage(const QString& title, const QString& text,
                   QMessageBox::Icon icon);
  void setMessageHook(MessageHook hook);
  void setQuestionHook(QuestionHook hook);

  // Design files (".korven"). openFile asks first whether to save unsaved
  // changes; a file that cannot be read leaves the window as it was, with
  // one message naming the file and what is wrong. saveFile writes the
  // design as it is shown and makes `path` the window's file. Both say
  // whether they did it.
  bool openFile(const QString& path);
  // The file named on the command line (`korven P12.korven`, as the
  // desktop starts it for a double-clicked file), opened once the event
  // loop runs; a relative name is taken from the folder the program
  // started in.
  void openOnStart(const QString& argument);
  bool saveFile(const QString& path);
  // Writes the DXF drawing of the last completed run, with the title
  // block, to `path`; false, said in a box, when it cannot.
  bool exportDrawingTo(const QString& path);
  // The design's file, absolute; empty while it has none (Untitled).
  const QString& currentFile() const { return currentFile_; }
  // The files of File > Open Recent, the latest first.
  QStringList recentFiles() const;

  // The load cases beyond the P, M and H fields, kept from run to run.
  const LoadCases& loadCases() const { return loadCases_; }

  // The soil profile as typed (empty: the program's, made of the design
  // data Nsh and Np), kept from run to run.
  const SoilTexts& soilTexts() const { return soil_; }

  // The settings of the lateral analysis as typed (blank: the program's),
  // kept from run to run.
  const LateralTexts& lateralTexts() const { return lateral_; }

  // The text of an input as the run reads it: a field's text; for Nsh and
  // Np, the design datum, also while the fields show the blow counts a
  // soil profile gave.
  std::string inputText(std::string_view field) const;

  // The title block of the design, kept from run to run: every report
  // printed from now on heads itself with it, the last run's included.
  const TitleBlock& titleBlock() const { return titleBlock_; }
  void setTitleBlock(const TitleBlock& block);

  // The last completed run while its results match the inputs; nullptr
  // before a run, and once any input, design datum or load case differs
  // from what the run read (a refused run included: it was refused because
  // its inputs are not the last completed run's).
  const LastRun* lastRun() const;
  // The window shows results that no longer match the inputs: they are
  // drawn greyed, with a line that says so, and Copy results, Print, Export
  // drawing and the diagram treat them as absent.
  bool resultsOutOfDate() const;

  // How the run's warnings and notices are shown: in the message area
  // under the results (the default), or each in a box that must be closed,
  // as the program first did. An error that stops a run is a box either
  // way. Kept in the settings.
  bool messagesInBoxes() const { return messagesInBoxes_; }
  void setMessagesInBoxes(bool boxes);
  // The shortcut table: the program's own (Ctrl+C runs, Ctrl+S exits,
  // Ctrl+I prints), or the standard one (Ctrl+S saves, Ctrl+Q quits,
  // Ctrl+P prints, Ctrl+C copies); F5 runs in both. Kept in the settings.
  bool standardKeys() const { return standardKeys_; }
  void setStandardKeys(bool standard);

 protected:
  // Lets the window's Ctrl shortcuts through while a field has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing asks first whether to save unsaved changes.
  void closeEvent(QCloseEvent* event) override;
  // A .korven file dropped on the window is opened.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  void run();
  void newDesign();
  void open();
  bool save();
  bool saveAs();
  void editDesignData();
  void editTitleBlock();
  // Opens the load-case table; `row` >= 0 selects that case's row.
  void editLoadCases(int row = -1);
  // Opens the soil profile; `layer` >= 0 selects that layer's row, -2 the
  // water table.
  void editSoilProfile(int layer = -1);
  // Opens the settings of the lateral analysis; `field` (an index of
  // kLateralFields) >= 0 puts the cursor in that setting.
  void editLateralSettings(int field = -1);
  void copyResults();
  void print();
  void exportDrawing();
  void showDiagram();
  // The pile along its length of the last completed run, in its window.
  void showPile();
  void showHelp();
  void showAbout();

 private:
  void createFields();
  void createPicture();
  // The drawing of the soil profile in the picture's place while a
  // profile is given, with a button that shows the picture instead.
  void createSoilPanel();
  void updateSoilPanel();
  // Writes an input's field; Nsh and Np also as the design data.
  void setInputText(const char* name, const QString& text);
  // The Nsh and Np fields: the design data, or, after a run in a soil
  // profile, the blow counts the profile gave.
  void showBlowCounts();
  void createGoverningLine();
  void createCodeChecksLine();
  void createMessageArea();
  // Colours a design-data field whose value is not the program's, and says
  // the program's value in its tool tip.
  void markDesignDatum(QLineEdit* field);
  void createActions();
  // Puts the shortcut table of standardKeys_ on the actions.
  void createActionShortcuts();
  void createMenus();
  // Adds "Save as PDF" to the print preview's tool bar.
  void addSavePdfAction(QWidget* preview, const Report& report);
  void centreOnScreen();
  // The last run when it completed; otherwise it tells the user to run the
  // design first (`what`: "to copy") and gives nullptr.
  const LastRun* completedRun(const char* what);
  // What a command says with no results to use: `what` is "to copy".
  QString noResultsText(const char* what) const;
  // What the line under the results says of results out of date.
  QString outOfDateText() const;
  // The results shown, the lines under them and the diagram drawn afresh
  // for whether the results still match the inputs.
  void updateResultsState();
  // The run's warnings and notices in the message area.
  void showRunMessages(const std::vector<std::pair<std::string, MessageIcon>>&
                           messages);

  // What a design file holds, as the window shows it: the texts of every
  // input, the title block and the load cases. Unsaved changes are a
  // difference from the state last opened, saved or begun with New.
  struct DesignState {
    InputTexts texts;
    TitleBlock titleBlock;
    LoadCases loadCases;
    SoilTexts soil;
    LateralTexts lateral;
  };
  DesignState designState() const;
  void showDesign(const DesignState& state);
  // The results, the line of the governing case, the line of failing
  // checks and the last run are cleared.
  void clearResults();
  void updateModified();
  // The title: the file's name, or Untitled, with [*] for unsaved changes.
  void setCurrentFile(const QString& path);
  // False when the user cancels, or saving fails: the window stays as is.
  bool maybeSave();
  // Opens the file without asking: openFile after its question.
  bool loadFile(const QString& path);
  void addRecentFile(const QString& path);
  void setRecentFiles(const QStringList& files);
  void updateRecentMenu();

  struct Actions {
    QAction* newDesign = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* copyResults = nullptr;
    QAction* print = nullptr;
    QAction* exportDrawing = nullptr;
    QAction* exit = nullptr;
    QAction* designData = nullptr;
    QAction* titleBlock = nullptr;
    QAction* run = nullptr;
    QAction* loadCases = nullptr;
    QAction* soilProfile = nullptr;
    QAction* lateral = nullptr;
    QAction* diagram = nullptr;
    QAction* pile = nullptr;
    QAction* contents = nullptr;
    QAction* about = nullptr;
  };

  // The keys of one action: the first is the one menus and texts name.
  struct KeyBinding {
    QAction* Actions::*action;
    QList<QKeySequence> keys;
  };
  // The program's own shortcut table, or the standard one.
  static std::vector<KeyBinding> shortcutTable(bool standard);

  QWidget* form_ = nullptr;
  // Under the results, after a run of several cases: the governing case and
  // the cases of the largest stirrups, moment and deflection.
  QLabel* governing_ = nullptr;
  // Under that, after a completed run: how many code checks fail.
  QLabel* codeChecks_ = nullptr;
  // Under that, in place of the boxes: the warnings and notices of the
  // last run.
  QPlainTextEdit* messages_ = nullptr;
  // What the two lines say for the last completed run, kept while the
  // lines say that its results are out of date.
  QString governingText_;
  QString failingText_;
  // The result fields show the results of a run (none before a run, after
  // New and after Open).
  bool resultsShown_ = false;
  bool messagesInBoxes_ = false;
  bool standardKeys_ = false;
  QAction* messageBoxesAction_ = nullptr;
  QAction* standardKeysAction_ = nullptr;
  Actions actions_;
  LoadCases loadCases_;
  SoilTexts soil_;
  LateralTexts lateral_;
  // The design data Nsh and Np as the run reads them; their fields show
  // them, or the blow counts of a run in a soil profile.
  std::array<QString, 2> blowData_;
  bool writingBlowCounts_ = false;  // the window writes Nsh and Np itself
  SoilDrawingView* soilView_ = nullptr;
  QToolButton* pictureButton_ = nullptr;  // the picture or the soil
  TitleBlock titleBlock_;
  std::optional<LastRun> lastRun_;  // the last completed run, current or not
  QPointer<DiagramDialog> diagram_;  // once shown, kept and updated
  QPointer<PileDialog> pile_;        // likewise
  MessageHook messageHook_;
  QuestionHook questionHook_;
  QMenu* recentMenu_ = nullptr;
  QString currentFile_;
  DesignState savedState_;
  // While the window writes its own fields (New, Open), not the user.
  bool showingDesign_ = false;
};

}  // namespace korven
