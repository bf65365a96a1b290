/*
 * Drives the pile design program's main window through its menu actions, keys and fields, and
 * checks what it shows, writes, copies and reports. Before each test row, init() moves into a new
 * temporary folder and builds a fresh window with makeWindow(). That window's message and question
 * hooks record boxes in messages_ and answer Discard, so no box blocks the test. Most tests type
 * the worked example, trigger mnuStart by object name, then compare field texts, lines of the
 * message area or the recorded messages. Modal dialogs are inspected either through OnNextDialog
 * or through a zero-delay timer that finds the active modal widget from inside its event loop.
 */
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>
#include <QGroupBox>
#include <QToolBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSettings>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/number_text.h"
#include "support/next_dialog.h"
#include "ui/design_data_dialog.h"
#include "ui/diagram_dialog.h"
#include "ui/load_cases_dialog.h"
#include "ui/report_print.h"
#include "ui/title_block_dialog.h"
#include "ui/window_run_host.h"

namespace {

// One box as the window would have shown it: the hook receives its title, text and icon instead,
// and tests read messages_ by index in the order the window raised them.
struct Message {
  QString title;
  QString text;
  QMessageBox::Icon icon;
};

// Builds the refusal given by a command that needs a completed run; e.g. NothingYet("to copy")
// gives "There is nothing to copy yet: run the design first (Run > Run, Ctrl+C)." The Ctrl+C in it
// is Run's key in the program's own table, and helpNamesTheKeysInUse expects F5 there under the
// standard keys, so these constants match only while the own keys are in use.
QString NothingYet(const char* what) {
  return QStringLiteral("There is nothing %1 yet: run the design first "
                        "(Run > Run, Ctrl+C).")
      .arg(QLatin1String(what));
}
const QString kNothingToPrint = NothingYet("to print");
// The closing line of a completed run, in the message area or in an Information box; several tests
// take areaLines().back() == kFileWritten as the sign that the run went through to the end.
const QString kFileWritten =
    QStringLiteral("The file KORVEN.TXT was written to the current folder");
const QString kNothingToCopy = NothingYet("to copy");
const QString kNothingToDraw = NothingYet("to draw");
// The line under the results while they are not the inputs' results.
const QString kOutOfDateLine = QStringLiteral(
    "Out of date: the inputs changed after this run. Run again (Ctrl+C).");

// The worked example of a pile 60 cm across and 10 m deep, typed.
const std::pair<const char*, const char*> kWorkedExample[] = {
    {"txtBc", "120"}, {"txtDc", "80"},  {"txta", "20"},    {"txtb", "10"},
    {"txtH", "60"},   {"txtDp", "1000"}, {"txtP", "1000"}, {"txtM", "5000"},
    {"txtFh", "50"},  {"txtSb", "8"},    {"txtdl", "5"},   {"txtEUD", "1"},
};

// Two more load cases of the worked example's pile, as a spreadsheet copies
// them (with the comma of the tests' locale): W2 asks for the most steel,
// W3 has the largest moment and deflection.
const QString kTwoMoreCases =
    QStringLiteral("W2\t1500\t-20000\t40\nW3\t300\t15000\t80\n");

// The cases of a load-case table, first the P, M and H fields': one
// "name|P|M|H" each.
QStringList CaseRows(const korven::LoadCasesDialog& dialog) {
  // Joins one case's four texts with '|' so a whole table compares as one QStringList; an empty
  // name leaves a leading '|', e.g. "|9||" for a row with only P typed.
  const auto row = [](const korven::LoadCaseTexts& t) {
    return QString::fromStdString(t.name + "|" + t.P + "|" + t.M + "|" + t.H);
  };
  // The first case is kept apart from more, as the one taken from the window's fields, so it heads
  // the list whatever else the table holds.
  QStringList rows{row(dialog.firstCase())};
  // The cases after the first come from cases().more in table order; a dialog with none gives a
  // one-element list.
  for (const korven::LoadCaseTexts& t : dialog.cases().more) rows << row(t);
  return rows;
}

}  // namespace

// The private slots below are the test functions QTest runs, in declaration order; each *_data
// slot supplies the rows of the test of the same name, and init() and cleanup() wrap every row, so
// each row starts from a new window and folder.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests, whereas init() and cleanup() run around each row.
  void initTestCase();
  void init();
  void cleanup();

  void windowProperties();
  void fields_data();
  void fields();
  void fieldsShowEightCharacters();
  void defaultTextsShowTheSeparator_data();
  void defaultTextsShowTheSeparator();
  void labels_data();
  void labels();
  void menus_data();
  void menus();
  void tabVisitsEditableFieldsRowByRow();
  void helpBox();
  void aboutBox();
  void shortcutsFromFields_data();
  void shortcutsFromFields();
  void ctrlCInFieldRuns_data();
  void ctrlCInFieldRuns();
  void runWithEmptyFieldsIsNotPrevented();
  void ctrlSInFieldCloses();
  void refusedInputTakesTheCursor_data();
  void refusedInputTakesTheCursor();
  void copyResultsNeedsACompletedRun();
  void copyResultsPastesInputsAndResults();
  void printAndDiagramNeedACompletedRun();
  void exportDrawingWritesTheRunsDxf();
  void printOpensThePreviewOfTheReport();
  void titleBlockHeadsTheReport();
  void savePdfWritesAPdfFile_data();
  void savePdfWritesAPdfFile();
  void diagramShowsTheLastRun();
  void diagramOfAStoppedRunIsCleared();
  void decimalSeparator_data();
  void decimalSeparator();
  void hostReadsAndWritesFieldsByName();
  void momentNeglectedIsShownAsAWarning();
  void dialogsOpenFromFields_data();
  void dialogsOpenFromFields();
  void designDataByClassAndGrade_data();
  void designDataByClassAndGrade();
  void designDataStrengthShowsItsClass_data();
  void designDataStrengthShowsItsClass();
  void designDataRestoreDefaults();
  void designDataRefusedOutsideItsRange_data();
  void designDataRefusedOutsideItsRange();
  void changedDesignDataAreMarkedAndUsed_data();
  void changedDesignDataAreMarkedAndUsed();
  void loadCasesPasteFromASpreadsheet_data();
  void loadCasesPasteFromASpreadsheet();
  void loadCasesAddAndRemoveRows();
  void runOfSeveralCasesNamesTheGoverningCase_data();
  void runOfSeveralCasesNamesTheGoverningCase();
  void loadCaseErrorSelectsItsRow_data();
  void loadCaseErrorSelectsItsRow();
  void diagramCopiesItsDrawing();
  void codeChecksLineCountsTheFailures_data();
  void codeChecksLineCountsTheFailures();
  void resultsGoOutOfDate_data();
  void resultsGoOutOfDate();
  void runMessagesInTheAreaOrInBoxes_data();
  void runMessagesInTheAreaOrInBoxes();
  void settingsAreKept();
  void fieldEditingKeys_data();
  void fieldEditingKeys();
  void shortcutTables_data();
  void shortcutTables();
  void standardKeysSaveAndQuit();
  void helpNamesTheKeysInUse();
  void exitQuestionDefaultsToCancel();
  void designDataTabFollowsTheLayout();
  void eitherDirectionByKeyboard();
  void printPreviewByKeyboard();

 private:
  // Finds a window field by object name; it returns null for a name no QLineEdit has, and callers
  // use the result directly, so the names passed must be among the window's fields.
  QLineEdit* field(const char* name) const {
    return window_->findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  // Focus and key clicks need the window shown and active; a QVERIFY failing inside this void
  // helper returns only from the helper, so the failure is recorded while the calling test
  // continues.
  void showAndActivate() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  // A new window, its boxes recorded: it takes the default locale as it
  // is now.
  void makeWindow() {
    // Assigning window_ destroys the previous window before the new one takes its place; the new
    // window reads the default locale and saved settings as it is built, which is why
    // defaultTextsShowTheSeparator and settingsAreKept call makeWindow again after changing
    // either.
    window_ = std::make_unique<korven::MainWindow>();
    // Every box the window raises goes to messages_ instead of the screen, so tests count and read
    // boxes without any modal loop.
    window_->setMessageHook(
        [this](const QString& title, const QString& text,
               QMessageBox::Icon icon) {
          messages_.push_back({title, text, icon});
        });
    // Closing with unsaved changes asks first: the tests discard them.
    window_->setQuestionHook([](const QString&, const QString&) {
      return QMessageBox::Discard;
    });
  }
  // Typed in table order, each setText marks the design as changed, so the window is modified
  // after this (exitQuestionDefaultsToCancel depends on that).
  void typeWorkedExample() {
    for (const auto& [name, text] : kWorkedExample) {
      field(name)->setText(QString::fromLatin1(text));
    }
  }
  // Triggering by object name runs the same slot as the menu item and its shortcut, without
  // needing the window shown or focused; the name must exist or the lookup returns null.
  void triggerAction(const char* name) {
    window_->findChild<QAction*>(QString::fromLatin1(name))->trigger();
  }
  // Hands the next dialog the window opens to `look`, so a test can fill it in and accept it
  // before control returns to the line that opened it.
  void onNextDialog(std::function<void(QDialog*)> look) {
    korven::testing::OnNextDialog(window_.get(), std::move(look));
  }
  // Run > Load cases: `rows` pasted after the fields' case, the moment in
  // either direction or not, OK.
  void enterLoadCases(const QString& rows, bool eitherDirection) {
    // Set only when the opened dialog is the load-case one, so the QVERIFY below fails if Load
    // cases opened something else or nothing.
    bool shown = false;
    onNextDialog([&](QDialog* d) {
      auto* dialog = qobject_cast<korven::LoadCasesDialog*>(d);
      if (!dialog) return;
      shown = true;
      // Row 1 is the first row after the fields' case, so the pasted rows become cases two onward
      // and the fields' case stays row 0.
      dialog->table()->setCurrentCell(1, korven::LoadCasesDialog::kName);
      dialog->paste(rows);
      dialog->findChild<QCheckBox*>(QStringLiteral("chkEitherDirection"))
          ->setChecked(eitherDirection);
      // Accepting is what hands the cases and the either-direction choice to the window; without
      // it the window keeps its earlier cases.
      dialog->accept();
    });
    triggerAction("mnuLoadCases");
    QVERIFY(shown);
  }

  // Makes the dialog open on top the active window, as a user's click
  // would; false when it does not become so.
  static bool activate(QWidget* dialog) {
    // A dialog opened from inside OnNextDialog may not yet be on screen or active; key clicks sent
    // before it becomes the active window could go elsewhere, so callers stop when this returns
    // false.
    if (!QTest::qWaitForWindowExposed(dialog)) return false;
    dialog->activateWindow();
    return QTest::qWaitFor(
        [dialog] { return QApplication::activeWindow() == dialog; });
  }
  // The lines of the message area under the results.
  QStringList areaLines() const {
    // Returns no lines when the area is missing, e.g. if the window were ever built without it,
    // rather than failing on a null pointer.
    const auto* area =
        window_->findChild<QPlainTextEdit*>(QStringLiteral("txtRunMessages"));
    const QString text = area ? area->toPlainText() : QString();
    // Splitting an empty string would give one empty line; the empty list lets tests compare an
    // untouched area with {} and take back() only after a run has written something.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
  // The colour a field's text is drawn in.
  QColor textColour(const char* name) const {
    // Out-of-date results are drawn in another text colour, so tests compare this before and after
    // a change rather than checking a fixed colour.
    return field(name)->palette().color(QPalette::Text);
  }

  // Owned by the fixture and replaced in makeWindow(); cleanup() resets it before the folder it
  // ran in is removed.
  std::unique_ptr<korven::MainWindow> window_;
  std::vector<Message> messages_;
  // The folder each test runs in, so the KORVEN.TXT a run writes lands in a throwaway place;
  // cleanup() returns to startDir_ before deleting it.
  std::unique_ptr<QTemporaryDir> workDir_;
  // The working directory at start, restored after each test so the next temporary folder is made
  // from the same place.
  QString startDir_;
};

// Settings shared by all tests, set once before the first window is made.
void MainWindowTest::initTestCase() {
  // Exit closes the window under test; the test program must go on.
  QApplication::setQuitOnLastWindowClosed(false);
  // Kept before any test changes the current directory, so cleanup() can always return to it.
  startDir_ = QDir::currentPath();
  // The settings of the tests' own, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  // Whatever the machine's: the comma of the program's first users, unless
  // a test sets another.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// Gives each test row a clean start: its own empty folder, no recorded boxes, the two kept
// settings removed and a new window built on them.
void MainWindowTest::init() {
  // A run writes KORVEN.TXT in the current directory: keep it out of the
  // build tree.
  workDir_ = std::make_unique<QTemporaryDir>();
  // A temporary folder that could not be made would send the run's file into the build tree, so
  // the test stops here instead.
  QVERIFY(workDir_->isValid());
  QVERIFY(QDir::setCurrent(workDir_->path()));
  // Tests index messages_ from 0 and count its size, so boxes from an earlier row must not carry
  // over.
  messages_.clear();
  // Each test begins with the program's defaults: the message area and
  // the program's own keys.
  QSettings().remove(QStringLiteral("messageBoxes"));
  // Removing the keys makes the new window use its defaults: messages in the area and the
  // program's own shortcut table; settingsAreKept sets both and would otherwise leak them into
  // later tests.
  QSettings().remove(QStringLiteral("standardKeys"));
  makeWindow();
}

// Undoes what a test may have changed: the window first, then the default locale that
// decimal-separator tests set, then the working directory, and only then the folder it pointed
// into.
void MainWindowTest::cleanup() {
  window_.reset();
  // Tests such as defaultTextsShowTheSeparator set another default locale; restoring the comma
  // locale keeps the next row's expected texts like "1,5" valid.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  QDir::setCurrent(startDir_);
  workDir_.reset();
}

// Checks the fixed look of a new window: its name and title, no maximize button, its icon, the
// count of its 35 fields, the menu bar's order, the hidden result lines and the picture's place.
void MainWindowTest::windowProperties() {
  QCOMPARE(window_->objectName(), QStringLiteral("frmIO"));
  // The design's file, Untitled until it is saved or opened.
  QCOMPARE(window_->windowTitle(), QStringLiteral("Untitled[*] - KORVEN"));
  // The title carries the [*] placeholder, shown only while the window is modified; a new window
  // with only program defaults must not be.
  QVERIFY(!window_->isWindowModified());
  QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(window_->windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(!window_->windowIcon().isNull());
  // The icon must offer a 32 by 32 image among its sizes, not just any one size.
  QVERIFY(window_->windowIcon().availableSizes().contains(QSize(32, 32)));
  QCOMPARE(window_->findChildren<QLineEdit*>().size(), 35);
  // Edit between File and Run.
  QStringList bar;
  for (const QAction* a : window_->menuBar()->actions()) bar << a->text();
  // The menu bar's captions in order, mnemonics included; a menu added between them would change
  // this list.
  QCOMPARE(bar, (QStringList{"&File", "&Edit", "&Run", "&Help"}));
  // The line under the results is there only after a run of several cases.
  QVERIFY(window_->findChild<QLabel*>(QStringLiteral("lblGoverning"))
              ->isHidden());
  // Both lines under the results stay hidden until a run gives them something to say.
  QVERIFY(window_->findChild<QLabel*>(QStringLiteral("lblCodeChecks"))
              ->isHidden());

  const auto* picture = window_->findChild<QLabel*>(QStringLiteral("Picture1"));
  QVERIFY(picture);
  // The picture's exact place and size in the form's pixel layout; moving fields or the picture
  // changes this rectangle.
  QCOMPARE(picture->geometry(), QRect(616, 0, 417, 425));
  QVERIFY(!picture->pixmap().isNull());

  for (const char* heading : {"Input", "Output"}) {
    const QString name = QStringLiteral("lbl") + QString::fromLatin1(heading);
    const auto* label = window_->findChild<QLabel*>(name);
    QVERIFY2(label, heading);
    QCOMPARE(label->text(), QString::fromLatin1(heading));
  }
}

// One row per field: its object name, its grid row and column in the form, whether it is
// read-only, and the text a new window shows in it.
void MainWindowTest::fields_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<QString>("text");

  struct Row {
    const char* name;
    int row, column;
    bool readOnly;
    const char* text;
  };
  // Typed inputs start empty; read-only design data show the program's defaults with the comma of
  // the tests' locale; results (rows 7 to 9) start empty.
  const Row rows[] = {
      {"txtBc", 1, 1, false, ""},       {"txtH", 1, 2, false, ""},
      {"txtDp", 1, 3, false, ""},       {"txtDc", 2, 1, false, ""},
      {"txtb", 2, 2, false, ""},        {"txta", 2, 3, false, ""},
      {"txtCnom", 2, 4, true, "75"},
      {"txtGamaf", 3, 1, true, "1,5"},  {"txtP", 3, 2, false, ""},
      {"txtM", 3, 3, false, ""},        {"txtFh", 3, 4, false, ""},
      {"txtAlfash", 4, 1, true, "13"},  {"txtNsh", 4, 2, true, "20"},
      {"txtAlfap", 4, 3, true, "13"},   {"txtNp", 4, 4, true, "30"},
      {"txtGamac", 5, 1, true, "1,4"},  {"txtfck", 5, 2, true, "12"},
      {"txtGamas", 5, 3, true, "1,15"}, {"txtfyk", 5, 4, true, "400"},
      {"txtSb", 6, 1, false, ""},       {"txtEUD", 6, 2, false, ""},
      {"txtdl", 6, 3, false, ""},       {"txtAlfacc", 6, 4, true, "1"},
      {"txtAsh", 7, 1, true, ""},
      {"txtAp", 7, 2, true, ""},        {"txtcsh", 7, 3, true, ""},
      {"txtcp", 7, 4, true, ""},        {"txtPsh", 8, 1, true, ""},
      {"txtPp", 8, 2, true, ""},        {"txtPas", 8, 3, true, ""},
      {"txtMm", 8, 4, true, ""},        {"txtAs", 9, 1, true, ""},
      {"txtAsm", 9, 2, true, ""},       {"txtDelta", 9, 3, true, ""},
      {"txtAswps", 9, 4, true, ""},
  };
  // The field name doubles as the row's tag, so a failure names the field.
  for (const Row& r : rows) {
    QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.row << r.column
                          << r.readOnly << QString::fromLatin1(r.text);
  }
}

// Checks one field's state, text and place: read-only or not, default text, position on the grid,
// right alignment and blue text.
void MainWindowTest::fields() {
  QFETCH(QString, name);
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(bool, readOnly);
  QFETCH(QString, text);
  // Row tops in pixels: the input rows 40 apart, then the output rows.
  const int rowTops[] = {40, 80, 120, 160, 200, 240, 304, 344, 384};

  const QLineEdit* f = window_->findChild<QLineEdit*>(name);
  QVERIFY(f);
  QCOMPARE(f->isReadOnly(), readOnly);
  QCOMPARE(f->text(), text);
  // Columns are 154 pixels apart from x = 72; e.g. txtFh, row 3 column 4, is expected at (72 + 154
  // * 3, 120) = (534, 120).
  QCOMPARE(f->pos(), QPoint(72 + 154 * (column - 1), rowTops[row - 1]));
  QVERIFY(f->alignment() & Qt::AlignRight);
  QCOMPARE(f->palette().color(QPalette::Text), QColor(0, 0, 255));
}

// Checks that every field is wide enough to show eight characters of digits with a sign or point,
// as results are written.
void MainWindowTest::fieldsShowEightCharacters() {
  // The same room QLineEdit gives its text: the contents rectangle less a
  // 2-pixel margin on each side and the cursor.
  for (const QLineEdit* f : window_->findChildren<QLineEdit*>()) {
    // The frame option is filled as the line edit fills its own, so the contents rectangle below
    // is the one it really draws text into.
    QStyleOptionFrame option;
    option.initFrom(f);
    option.lineWidth = f->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                               &option, f);
    // The width available to text: the contents rectangle less the 2-pixel margin on each side and
    // 1 pixel for the cursor.
    const int room =
        f->style()->subElementRect(QStyle::SE_LineEditContents, &option, f)
            .width() - 2 * 2 - 1;
    const QFontMetrics metrics(f->font());
    // Every digit of the field font is as wide as the others.
    for (const char* text :
         {"31415.93", "-1234.56", "88888888", "-8888888", "0.1198"}) {
      // Each sample is measured in the field's own font and must fit within the room; the message
      // names the field, the text and both widths.
      const int width = metrics.horizontalAdvance(QString::fromLatin1(text));
      QVERIFY2(width <= room,
               qPrintable(QStringLiteral("%1: %2 takes %3 px of %4")
                              .arg(f->objectName(), QString::fromLatin1(text))
                              .arg(width)
                              .arg(room)));
    }
  }
}

// For each default locale, the texts the design-data fields start with and the As the worked
// example gives, in that locale's separator.
void MainWindowTest::defaultTextsShowTheSeparator_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("gammaF");
  QTest::addColumn<QString>("gammaS");
  QTest::addColumn<QString>("As");
  QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates)
                         << "1.5" << "1.15" << "5.65";
  QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany)
                         << "1,5" << "1,15" << "5,65";
  // No ASCII separator: the point, as the run reads it.
  QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt)
                          << "1.5" << "1.15" << "5.65";
}

// Builds a window under each locale and checks that its defaults, their marking and one run all
// use the separator the locale gives.
void MainWindowTest::defaultTextsShowTheSeparator() {
  QFETCH(QLocale, locale);
  QFETCH(QString, gammaF);
  QFETCH(QString, gammaS);
  QFETCH(QString, As);
  // The window takes the default locale when it is built, so the locale is set first and a new
  // window made; cleanup() restores the comma locale.
  QLocale::setDefault(locale);
  makeWindow();
  QCOMPARE(field("txtGamaf")->text(), gammaF);
  // gamma_c differs from gamma_f only in the last digit, e.g. "1,5" becomes "1,4" or "1.5" becomes
  // "1.4".
  QCOMPARE(field("txtGamac")->text(), QString(gammaF).replace('5', '4'));
  QCOMPARE(field("txtGamas")->text(), gammaS);
  QCOMPARE(field("txtNsh")->text(), QStringLiteral("20"));
  // The program's values are not marked as changed, whatever the
  // separator.
  for (const char* name : {"txtGamaf", "txtAlfash", "txtNsh", "txtAlfap",
                           "txtNp", "txtGamac", "txtfck", "txtGamas", "txtfyk",
                           "txtAlfacc", "txtCnom"}) {
    // A changed design datum gets a tool tip and another background; defaults written with either
    // separator must get neither.
    QVERIFY2(field(name)->toolTip().isEmpty(), name);
    QCOMPARE(field(name)->palette().color(QPalette::Base),
             QApplication::palette(field(name)).color(QPalette::Base));
  }

  // The run reads gamma_f as shown: the worked example's results.
  typeWorkedExample();
  // A run reads gamma_f in the same separator it was shown in; if it did not, the run would refuse
  // it and no file line would be written.
  triggerAction("mnuStart");
  QCOMPARE(areaLines().back(), kFileWritten);
  // As follows the locale's separator, while Mm and Pa are whole numbers and look the same in
  // every locale.
  QCOMPARE(field("txtAs")->text(), As);
  QCOMPARE(field("txtMm")->text(), QStringLiteral("9500"));
  QCOMPARE(field("txtPas")->text(), QStringLiteral("866"));
}

// One row per field: the text of its label, the subscript beside it if any, and the tool tip that
// explains it.
void MainWindowTest::labels_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("subscript");  // empty: a plain label
  QTest::addColumn<QString>("toolTip");

  struct Row {
    const char* field;
    const char* text;
    const char* subscript;
    const char* toolTip;
  };
  // Greek letters and squares are written as Unicode escapes and read back with fromUtf8 below, so
  // they match the labels' text.
  const Row rows[] = {
      {"txtBc", "Bc(cm)", "", "Cap side length"},
      {"txtH", "Bp(cm)", "", "Pile diameter"},
      {"txtDp", "Dp(cm)", "", "Pile depth"},
      {"txtDc", "Dc(cm)", "", "Cap depth"},
      {"txtb", "b(cm)", "", "Pile penetration into the cap"},
      {"txta", "a(cm)", "", "Earth level below the cap top"},
      {"txtCnom", "cnom(mm)", "",
       "Required clear cover of the bars (to the links), 75 mm for concrete "
       "cast directly against soil"},
      {"txtGamaf", "\u03b3", "f", "Partial factor for actions"},
      {"txtP", "P(kN)", "", "Characteristic axial load"},
      {"txtM", "M(kN.cm)", "", "Characteristic moment load"},
      {"txtFh", "H(kN)", "", "Characteristic horizontal load"},
      {"txtAlfash", "\u03b1", "sh",
       "Ratio of SPT number to cohesion along the shaft, alpha_sh = Nsh/csh"},
      {"txtNsh", "Nsh(bpf)", "", "Average SPT number along the shaft"},
      {"txtAlfap", "\u03b1", "p",
       "Ratio of SPT number to cohesion at the point, alpha_p = Np/cp"},
      {"txtNp", "Np(bpf)", "", "Average SPT number at the point"},
      {"txtGamac", "\u03b3", "c", "Partial factor for concrete"},
      {"txtfck", "fck(MPa)", "",
       "Characteristic compressive cylinder strength of concrete at 28 days"},
      {"txtGamas", "\u03b3", "s", "Partial factor for reinforcing steel"},
      {"txtfyk", "fyk(MPa)", "",
       "Characteristic yield strength of reinforcement"},
      {"txtSb", "Sb", "", "Number of longitudinal reinforcing bars"},
      {"txtEUD", "\u03b5", "ud(%)",
       "Design strain of the reinforcing steel at maximum load"},
      {"txtdl", "d'(cm)", "", "Reinforcement cover d'=h-d"},
      {"txtAlfacc", "\u03b1", "cc",
       "Coefficient of long-term effects on the compressive strength of "
       "concrete, fcd = alpha_cc fck / gamma_c"},
      {"txtAsh", "Ash(m\u00b2)", "", "Shaft area"},
      {"txtAp", "Ap(m\u00b2)", "", "Point area"},
      {"txtcsh", "csh(kPa)", "", "Shaft cohesion"},
      {"txtcp", "cp(kPa)", "", "Point cohesion"},
      {"txtPsh", "Psh(kN)", "", "Ultimate shaft capacity"},
      {"txtPp", "Pp(kN)", "", "Ultimate point capacity"},
      {"txtPas", "Pa(kN)", "", "Total allowable capacity"},
      {"txtMm", "Mm(kN.cm)", "", "Maximum moment by Broms"},
      {"txtAs", "As(cm\u00b2)", "",
       "Cross-sectional area of the longitudinal reinforcement"},
      {"txtAsm", "Asm(cm\u00b2)", "",
       "Minimum cross-sectional area of the reinforcement"},
      {"txtDelta", "\u03b4", "(mm)", "Horizontal deflection of the pile top"},
      {"txtAswps", "Asw/s(cm)", "", "Area of the transverse stirrups per unit length"},
  };
  for (const Row& r : rows) {
    QTest::newRow(r.field) << QString::fromLatin1(r.field)
                           << QString::fromUtf8(r.text)
                           << QString::fromLatin1(r.subscript)
                           << QString::fromLatin1(r.toolTip);
  }
}

// Finds each field's label by the field's name, then checks its text, tip and place, and a
// subscript label where there is one.
void MainWindowTest::labels() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, subscript);
  QFETCH(QString, toolTip);

  // The label's name is the field's with "txt" changed to "lbl"; e.g. txtBc gives lblBc and its
  // subscript lblBcSub.
  const QString name = QStringLiteral("lbl") + field.mid(3);
  const auto* label = window_->findChild<QLabel*>(name);
  QVERIFY(label);
  QCOMPARE(label->text(), text);
  QCOMPARE(label->toolTip(), toolTip);
  const QLineEdit* f = window_->findChild<QLineEdit*>(field);
  // A field's own tool tip, where it has one, says what its label's does.
  QVERIFY2(f->toolTip().isEmpty() || f->toolTip() == toolTip,
           qPrintable(f->toolTip()));
  // The label ends left of its field, so they never overlap.
  QVERIFY(label->geometry().right() < f->x());

  // A label without a subscript must have no Sub label at all, not an empty one.
  const auto* sub = window_->findChild<QLabel*>(name + QStringLiteral("Sub"));
  if (subscript.isEmpty()) {
    QVERIFY(!sub);
    return;
  }
  QVERIFY(sub);
  QCOMPARE(sub->text(), subscript);
  QVERIFY(sub->toolTip().isEmpty());  // the tool tip is on the letter
  // The subscript sits to the right of the letter and still ends before the field.
  QVERIFY(sub->x() >= label->geometry().right());
  QVERIFY(sub->geometry().right() < f->x());
}

// One row per menu item: the menu's object name and caption, the item's object name and caption,
// and its shortcut in the program's own table.
void MainWindowTest::menus_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("menuCaption");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QKeySequence>("shortcut");

  QTest::newRow("New") << "mnuFile" << "&File" << "mnuNew" << "&New"
                       << QKeySequence(Qt::CTRL | Qt::Key_N);
  QTest::newRow("Open") << "mnuFile" << "&File" << "mnuOpen" << "&Open..."
                        << QKeySequence(Qt::CTRL | Qt::Key_O);
  QTest::newRow("Save") << "mnuFile" << "&File" << "mnuSave" << "&Save"
                        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  QTest::newRow("Save As")
      << "mnuFile" << "&File" << "mnuSaveAs" << "Save &As..."
      << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S);
  QTest::newRow("Copy results")
      << "mnuFile" << "&File" << "mnuCopyResults" << "&Copy results"
      << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
  QTest::newRow("Print") << "mnuFile" << "&File" << "mnuPrint" << "&Print"
                         << QKeySequence(Qt::CTRL | Qt::Key_I);
  QTest::newRow("Export drawing")
      << "mnuFile" << "&File" << "mnuExportDrawing" << "Export &drawing..."
      << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
  // In the program's own table Ctrl+S exits and Ctrl+Shift+S saves; shortcutTables checks the
  // standard table, where these move.
  QTest::newRow("Exit") << "mnuFile" << "&File" << "mnuExit" << "&Exit"
                        << QKeySequence(Qt::CTRL | Qt::Key_S);
  QTest::newRow("Design data")
      << "mnuEdit" << "&Edit" << "mnuDesignData" << "&Design data..."
      << QKeySequence(Qt::CTRL | Qt::Key_T);
  QTest::newRow("Title block")
      << "mnuEdit" << "&Edit" << "mnuTitleBlock" << "&Title block..."
      << QKeySequence(Qt::CTRL | Qt::Key_B);
  // Run is on Ctrl+C, which is why Ctrl+C in a field with nothing selected runs the design instead
  // of copying (see fieldEditingKeys).
  QTest::newRow("Run") << "mnuRun" << "&Run" << "mnuStart" << "&Run"
                       << QKeySequence(Qt::CTRL | Qt::Key_C);
  QTest::newRow("Load cases")
      << "mnuRun" << "&Run" << "mnuLoadCases" << "&Load cases..."
      << QKeySequence(Qt::CTRL | Qt::Key_L);
  QTest::newRow("Interaction diagram")
      << "mnuRun" << "&Run" << "mnuDiagram" << "&Interaction diagram"
      << QKeySequence(Qt::CTRL | Qt::Key_D);
  QTest::newRow("Pile along its length")
      << "mnuRun" << "&Run" << "mnuPile" << "&Pile along its length"
      << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
  QTest::newRow("Contents") << "mnuHelp" << "&Help" << "mnuContents"
                            << "&Contents" << QKeySequence(Qt::Key_F1);
  QTest::newRow("About") << "mnuHelp" << "&Help" << "mnuAbout" << "&About"
                         << QKeySequence(Qt::Key_F2);
}

// Checks that the item belongs to that menu by its actions list, not just that both exist, and
// compares caption and shortcut.
void MainWindowTest::menus() {
  QFETCH(QString, menu);
  QFETCH(QString, menuCaption);
  QFETCH(QString, item);
  QFETCH(QString, caption);
  QFETCH(QKeySequence, shortcut);

  const auto* m = window_->findChild<QMenu*>(menu);
  QVERIFY(m);
  QCOMPARE(m->title(), menuCaption);
  QAction* action = window_->findChild<QAction*>(item);
  QVERIFY(action);
  QVERIFY(m->actions().contains(action));
  QCOMPARE(action->text(), caption);
  QCOMPARE(action->shortcut(), shortcut);
}

// Tab from the first editable field must visit the twelve editable fields in this order, row by
// row across the form, skipping the read-only ones.
void MainWindowTest::tabVisitsEditableFieldsRowByRow() {
  showAndActivate();
  const char* order[] = {"txtBc", "txtH",  "txtDp", "txtDc",
                         "txtb",  "txta",  "txtP",  "txtM",
                         "txtFh", "txtSb", "txtEUD", "txtdl"};
  // Each pass checks the focused field, then presses Tab in it, so the order is followed from the
  // first field to the last.
  field(order[0])->setFocus();
  for (const char* name : order) {
    QCOMPARE(QApplication::focusWidget()->objectName(),
             QString::fromLatin1(name));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

// Help > Contents shows one box of text whose lines are compared one by one, including the later
// commands with their keys.
void MainWindowTest::helpBox() {
  const QStringList lines = {
      "Tramel KORVEN Help",
      "Fill in the text boxes as indicated",
      "Cohesion relation c = NSPT/Alpha",
      "Enter Alpha = 13 for pure clay and Alpha = 27 for clayey",
      "silt if you don't have better values",
      "Restrictions",
      "Only for bored piles of circular section",
      "No bell at the pile base",
      "fck <= 50 MPa",
      "The program does not calculate the cap or the",
      "anchorage length of the longitudinal bars",
      "Press Tab (->|/|<-) to move between text boxes",
      "Press Run > Run to obtain results and print",
      "Run writes KORVEN.TXT to the current folder for drawing in Lisp",
      "Change the data until Pa >= P",
      "Press File > Exit to close the program",
      "Use the decimal separator of your OS",
      // The commands added to the program since, with their shortcuts.
      "Press File > Print (Ctrl+I) for the calculation report",
      "Press Run > Interaction diagram (Ctrl+D) for the N-M diagram",
      "Press Run > Pile along its length (Ctrl+Shift+D) for its plots",
      "Press File > Copy results (Ctrl+Shift+C) for a spreadsheet",
      "Press Edit > Design data (Ctrl+T) for materials, factors and soil",
      "Press Run > Load cases (Ctrl+L) for more load combinations",
      "Press Run > Soil profile (Ctrl+G) for the layers of clay",
      "Press Run > Lateral analysis (Ctrl+Shift+L) for the pile on p-y springs",
      "Press Edit > Title block (Ctrl+B) for the report's title block",
      "Press File > Save (Ctrl+Shift+S) to keep the design in a .korven file",
      "Press File > Open (Ctrl+O) to open a design; New (Ctrl+N) begins one",
      "Press File > Export drawing (Ctrl+Shift+E) for a DXF drawing",
  };
  window_->findChild<QAction*>(QStringLiteral("mnuContents"))->trigger();
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].title, QStringLiteral("Help"));
  QCOMPARE(messages_[0].icon, QMessageBox::NoIcon);
  // The line count is checked on its own first, so a missing or extra line fails with a count
  // before the full compare; 29 is the length of the list above.
  QCOMPARE(messages_[0].text.split(QLatin1Char('\n')).size(), 29);
  QCOMPARE(messages_[0].text, lines.join(QLatin1Char('\n')));
}

// About shows a box whose first lines are fixed; further lines follow them, and the text does not
// end in a line break.
void MainWindowTest::aboutBox() {
  const QStringList firstLines = {
      "Tramel KORVEN",
      "Geotechnical bearing capacity by Skempton for clayey soils",
      "Pile forces and top deflection by Broms for clayey soils",
      "Soil characteristics from SPT and US Navy",
      "Reinforced concrete design by Eurocode 2",
      "Revision 0 of 10/27/2021",
  };
  window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].title, QStringLiteral("About"));
  QCOMPARE(messages_[0].icon, QMessageBox::NoIcon);
  const QStringList lines = messages_[0].text.split(QLatin1Char('\n'));
  // Strictly more lines than the fixed ones: the box has lines after them.
  QVERIFY(lines.size() > firstLines.size());  // the contact lines follow
  QCOMPARE(lines.mid(0, firstLines.size()), firstLines);
  QVERIFY(!messages_[0].text.endsWith(QLatin1Char('\n')));
}

// For each key and the kind of field it is pressed in: the title, icon and start of the single box
// the key must raise.
void MainWindowTest::shortcutsFromFields_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QString>("textStart");

  QTest::newRow("Ctrl+I in an editable field")
      << "txtP" << QKeySequence(Qt::CTRL | Qt::Key_I) << "KORVEN"
      << int(QMessageBox::Information) << kNothingToPrint;
  QTest::newRow("Ctrl+I in a read-only field")
      << "txtGamaf" << QKeySequence(Qt::CTRL | Qt::Key_I) << "KORVEN"
      << int(QMessageBox::Information) << kNothingToPrint;
  QTest::newRow("Ctrl+D in an editable field")
      << "txtDp" << QKeySequence(Qt::CTRL | Qt::Key_D) << "KORVEN"
      << int(QMessageBox::Information) << kNothingToDraw;
  QTest::newRow("Ctrl+Shift+C in an editable field")
      << "txtM" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) << "KORVEN"
      << int(QMessageBox::Information) << kNothingToCopy;
  QTest::newRow("F1 in an editable field")
      << "txtH" << QKeySequence(Qt::Key_F1) << "Help" << int(QMessageBox::NoIcon)
      << "Tramel KORVEN Help\n";
  QTest::newRow("F2 in a result field")
      << "txtAsh" << QKeySequence(Qt::Key_F2) << "About"
      << int(QMessageBox::NoIcon) << "Tramel KORVEN\n";
}

// Presses the keys inside the named field and expects exactly one box, showing that a field does
// not swallow these window shortcuts.
void MainWindowTest::shortcutsFromFields() {
  QFETCH(QString, focus);
  QFETCH(QKeySequence, keys);
  QFETCH(QString, title);
  QFETCH(int, icon);
  QFETCH(QString, textStart);

  showAndActivate();
  QLineEdit* f = window_->findChild<QLineEdit*>(focus);
  f->setFocus();
  QTest::keySequence(f, keys);
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].title, title);
  QCOMPARE(int(messages_[0].icon), icon);
  QVERIFY(messages_[0].text.startsWith(textStart));
}

// Ctrl+C is tried in a typed, a default and a result field; with nothing selected in any of them
// it must run.
void MainWindowTest::ctrlCInFieldRuns_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("editable field") << "txtDp";
  QTest::newRow("read-only field") << "txtNsh";
  QTest::newRow("result field") << "txtAsh";
}

// A run started by Ctrl+C in a field, with the worked example typed, must fill the results and
// write its file.
void MainWindowTest::ctrlCInFieldRuns() {
  QFETCH(QString, focus);

  typeWorkedExample();

  showAndActivate();
  QLineEdit* f = window_->findChild<QLineEdit*>(focus);
  f->setFocus();
  QTest::keyClick(f, Qt::Key_C, Qt::ControlModifier);

  // A filled shaft-area result shows that the run completed.
  QVERIFY(!field("txtAsh")->text().isEmpty());
  // No box to close: the warning and the closing message are under the
  // results.
  QVERIFY(messages_.empty());
  // The worked example gives one warning, then the file line; both are in the message area, in
  // that order.
  QCOMPARE(areaLines(),
           (QStringList{QStringLiteral(
                            "Verify the deflection Delta by another method (Beta*Dp > 2)"),
                        kFileWritten}));
  QVERIFY(QFile::exists(QStringLiteral("KORVEN.TXT")));
}

// A run with every field empty is let through to the run, which refuses it with a box and leaves
// the results empty.
void MainWindowTest::runWithEmptyFieldsIsNotPrevented() {
  // The window checks nothing: the run itself reports what it cannot read.
  window_->findChild<QAction*>(QStringLiteral("mnuStart"))->trigger();
  QVERIFY(!messages_.empty());
  QCOMPARE(messages_.front().title, QStringLiteral("KORVEN"));
  QVERIFY(field("txtAsh")->text().isEmpty());
}

// With the own keys, Ctrl+S in a field exits: the window hides without a box, the question being
// answered Discard by the hook set in makeWindow().
void MainWindowTest::ctrlSInFieldCloses() {
  showAndActivate();
  field("txtM")->setFocus();
  QTest::keyClick(field("txtM"), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!window_->isVisible());
  QVERIFY(messages_.empty());
}

// For each refused input: the field set, its text, and the field the cursor must land in after the
// refusal.
void MainWindowTest::refusedInputTakesTheCursor_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("cursor");  // the field with the cursor after

  QTest::newRow("not a number") << "txtP" << "12a" << "txtP";
  QTest::newRow("empty") << "txtDp" << "" << "txtDp";
  QTest::newRow("out of range") << "txtSb" << "0" << "txtSb";
  QTest::newRow("the cover against the diameter") << "txtdl" << "30"
                                                  << "txtdl";
  // A moment no pile could take is refused as the field's own, before the
  // design moment it would give (no one input's) overflows: the cursor
  // goes to the field.
  QTest::newRow("beyond any pile") << "txtFh" << "1e150" << "txtFh";
}

// Starts the run from txtM with the cursor inside its text, then checks that the refusal moves the
// cursor to the refused field, with its text selected.
void MainWindowTest::refusedInputTakesTheCursor() {
  QFETCH(QString, input);
  QFETCH(QString, text);
  QFETCH(QString, cursor);

  typeWorkedExample();
  // qPrintable gives the name as a temporary C string; field() only uses it during the call.
  field(qPrintable(input))->setText(text);
  showAndActivate();
  // Run from another field, its cursor in the middle of its text.
  QLineEdit* start = field("txtM");
  start->setFocus();
  // A cursor at position 1 and no selection: a Ctrl+C here runs rather than copies.
  start->setCursorPosition(1);
  QTest::keyClick(start, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(messages_.size(), std::size_t{1});

  QLineEdit* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(focused);
  QCOMPARE(focused->objectName(), cursor);
  // When the refusal lands in another field, its whole text is selected, so typing replaces it;
  // the else branch covers a refusal in the starting field, which then has no selection.
  if (cursor != QLatin1String("txtM")) {
    QCOMPARE(focused->selectedText(), text);
    // Typing replaces the refused text.
    QTest::keyClicks(focused, QStringLiteral("1000"));
    QCOMPARE(focused->text(), QStringLiteral("1000"));
  } else {
    QVERIFY(!focused->hasSelectedText());
  }
}

// Copy results is tried before any run, after a refused run and after a run that stops, and must
// refuse each time, leaving the clipboard as it was.
void MainWindowTest::copyResultsNeedsACompletedRun() {
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  triggerAction("mnuCopyResults");
  typeWorkedExample();
  field("txtP")->setText(QStringLiteral("12a"));
  triggerAction("mnuStart");
  triggerAction("mnuCopyResults");
  // A completed run, then one that stopped: its results are gone.
  field("txtP")->setText(QStringLiteral("1000"));
  triggerAction("mnuStart");
  field("txtP")->setText(QStringLiteral(""));
  triggerAction("mnuStart");
  // Traced: box 0 is the copy before any run, box 1 the refusal of "12a", box 2 the second copy;
  // the run with P 1000 writes only to the area; box 3 refuses the empty P, so before is 4 and the
  // last copy is box 4.
  const std::size_t before = messages_.size();
  triggerAction("mnuCopyResults");

  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  QCOMPARE(messages_.size(), before + 1);
  // Boxes 0, 2 and before are the three copy refusals; the others are run refusals and are not
  // checked here.
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}, before}) {
    QCOMPARE(messages_[i].title, QStringLiteral("KORVEN"));
    QCOMPARE(messages_[i].text, kNothingToCopy);
    QCOMPARE(messages_[i].icon, QMessageBox::Information);
  }
}

// After a run, Copy results puts a tab-separated table of inputs and results on the clipboard, but
// only while the inputs are still the run's.
void MainWindowTest::copyResultsPastesInputsAndResults() {
  typeWorkedExample();
  triggerAction("mnuStart");
  // Inputs changed after the run are not the run's: nothing is copied
  // until they are the run's again (or run).
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // P changed to 2000 makes the results out of date, so the copy is refused; typing back the run's
  // 1000 makes them current again without a run.
  field("txtP")->setText(QStringLiteral("2000"));
  triggerAction("mnuCopyResults");
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_.back().text, kNothingToCopy);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  field("txtP")->setText(QStringLiteral("1000"));
  const std::size_t before = messages_.size();
  triggerAction("mnuCopyResults");
  QCOMPARE(messages_.size(), before);

  const QStringList lines =
      QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  // 39 pieces in all: the Input header, 23 input rows, one more line, the Output header, 12 result
  // rows, and the empty piece split() yields after the final line feed.
  QCOMPARE(lines.size(), 1 + 23 + 1 + 1 + 12 + 1);  // ends with a line feed
  QCOMPARE(lines.front(), QStringLiteral("Input\tValue\tUnit"));
  QVERIFY(lines.contains(QStringLiteral("P\t1000\tkN")));
  QVERIFY(lines.contains(QStringLiteral("cnom\t75\tmm")));
  // A design datum has no unit, so its row ends with an empty third column after the tab.
  QVERIFY(lines.contains(QString::fromUtf8("\u03b3f\t1,5\t")));
  QVERIFY(lines.contains(QStringLiteral("Output\tValue\tUnit")));
  // Each result as the window shows it.
  for (const char* name : {"txtAs", "txtMm", "txtAswps", "txtDelta"}) {
    bool found = false;
    for (const QString& line : lines) {
      // Column 1 of each row is the value; each result must appear there exactly as its field
      // shows it.
      found = found || line.section(QLatin1Char('\t'), 1, 1) ==
                           field(name)->text();
    }
    QVERIFY2(found, name);
  }
  // Values are copied with the comma of the tests' locale, as the fields show them.
  QVERIFY(lines.contains(QString::fromUtf8("As\t5,65\tcm\u00b2")));
  QVERIFY(lines.contains(QStringLiteral("Mm\t9500\tkN.cm")));
}

// Print and Interaction diagram are refused before any run and again after a refused run, and no
// diagram dialog is made.
void MainWindowTest::printAndDiagramNeedACompletedRun() {
  triggerAction("mnuPrint");
  triggerAction("mnuDiagram");
  typeWorkedExample();
  field("txtSb")->setText(QStringLiteral("40"));
  triggerAction("mnuStart");  // refused: one message
  triggerAction("mnuPrint");
  triggerAction("mnuDiagram");

  // Traced: print and diagram refuse (boxes 0 and 1), Sb 40 refuses the run (box 2), then print
  // and diagram refuse again (boxes 3 and 4).
  QCOMPARE(messages_.size(), std::size_t{5});
  const QString expected[] = {kNothingToPrint, kNothingToDraw, QString(),
                              kNothingToPrint, kNothingToDraw};
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    // The run's own refusal has no fixed text here, so its slot is left empty and skipped.
    if (expected[i].isEmpty()) continue;
    QCOMPARE(messages_[i].title, QStringLiteral("KORVEN"));
    QCOMPARE(messages_[i].text, expected[i]);
    QCOMPARE(messages_[i].icon, QMessageBox::Information);
  }
  QVERIFY(!window_->findChild<korven::DiagramDialog*>());
}

// Export drawing writes a DXF file only after a completed run, and a folder that does not exist
// makes it fail with a box and no file.
void MainWindowTest::exportDrawingWritesTheRunsDxf() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("P12.dxf"));
  // Before a run the export fails with one box and writes nothing.
  QVERIFY(!window_->exportDrawingTo(path));  // before a run: run first
  QCOMPARE(messages_.size(), std::size_t{1});
  QVERIFY(!QFile::exists(path));

  korven::TitleBlock block;
  block.pileMark = "P12";
  // The pile mark of the title block is written into the drawing, so it is set before the run.
  window_->setTitleBlock(block);
  typeWorkedExample();
  triggerAction("mnuStart");
  QVERIFY(window_->exportDrawingTo(path));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray dxf = file.readAll();
  // The opening of a DXF header section, as group code 2 with the section name on the next line.
  QVERIFY(dxf.contains("SECTION\n  2\nHEADER"));
  for (const char* text : {"REINFORCEMENT", "P12", "$INSUNITS"}) {
    QVERIFY2(dxf.contains(text), text);
  }
  // A folder that does not exist: said, nothing written.
  const QString missing = dir.filePath(QStringLiteral("no/P12.dxf"));
  // The folder "no" is never made, so writing fails and the window reports it.
  QVERIFY(!window_->exportDrawingTo(missing));
  QVERIFY(messages_.back().text.contains(QStringLiteral("could not be exported")));
}

// File > Print opens a modal preview of the report with pages and a Save as PDF action, and raises
// no box.
void MainWindowTest::printOpensThePreviewOfTheReport() {
  typeWorkedExample();
  showAndActivate();
  triggerAction("mnuStart");
  const std::size_t before = messages_.size();

  // The preview is modal: looked at, then closed, from the event loop.
  QString title;
  int pages = 0;
  bool savePdf = false;
  // The preview's exec() runs its own event loop, so a zero-delay timer queued before opening it
  // fires inside that loop, reads the preview, and rejects it to let the test go on.
  QTimer::singleShot(0, this, [&] {
    auto* preview =
        qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    title = preview->windowTitle();
    if (auto* pagesView = preview->findChild<QPrintPreviewWidget*>()) {
      // The page count is only known after the preview has laid out the pages, so it is updated
      // first.
      pagesView->updatePreview();
      pages = pagesView->pageCount();
    }
    // The pointer converts to bool: true when the preview has an action of that name.
    savePdf = preview->findChild<QAction*>(QStringLiteral("actSavePdf"));
    preview->reject();
  });
  QTest::keyClick(field("txtP"), Qt::Key_I, Qt::ControlModifier);

  QCOMPARE(title, QStringLiteral("KORVEN - Print preview"));
  QVERIFY(pages >= 1);
  QVERIFY(savePdf);
  // No box was raised, so the preview was reached rather than a refusal.
  QCOMPARE(messages_.size(), before);
}

// The title block typed in its dialog heads the HTML report with each value escaped, empty ones as
// a non-breaking space, and a later edit is used by the next report.
void MainWindowTest::titleBlockHeadsTheReport() {
  // Finds a dialog field by the option key of its title-block entry; returns null for an unknown
  // key.
  const auto edit = [](QDialog* d, const char* option) {
    for (const korven::TitleBlockField& f : korven::kTitleBlockFields) {
      if (qstrcmp(f.option, option) == 0) {
        return d->findChild<QLineEdit*>(korven::TitleBlockDialog::EditName(f));
      }
    }
    return static_cast<QLineEdit*>(nullptr);
  };
  // An empty date shows today as the placeholder, in year-month-day form, and the report uses the
  // same text.
  const QString today =
      QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  showAndActivate();
  bool shown = false;
  onNextDialog([&](QDialog* d) {
    shown = true;
    QCOMPARE(edit(d, "date")->placeholderText(), today);
    // The angle brackets, ampersand and quotes must come out as HTML entities in the report's
    // Project cell.
    QTest::keyClicks(edit(d, "project"), QStringLiteral("Quay <4> & \"B\""));
    QTest::keyClicks(edit(d, "pile-mark"), QStringLiteral("P12"));
    QTest::keyClicks(edit(d, "engineer"), QStringLiteral("A. Engineer"));
    QTest::keyClicks(edit(d, "revision"), QStringLiteral("C2"));
    // A line break pasted into a field is refused: the checker stays blank.
    QGuiApplication::clipboard()->setText(QStringLiteral("B.\nChecker"));
    edit(d, "checker")->paste();
    QCOMPARE(edit(d, "checker")->text(), QString());
    d->accept();
  });
  triggerAction("mnuTitleBlock");
  QVERIFY(shown);
  QCOMPARE(window_->titleBlock().pileMark, std::string("P12"));

  typeWorkedExample();
  triggerAction("mnuStart");
  QVERIFY(window_->lastRun());
  // Rebuilt from the last run each time it is called, so the second call shows a title-block
  // change made after the run.
  const auto report = [this] {
    return QString::fromStdString(
        korven::ReportHtml(korven::ReportOf(*window_->lastRun())));
  };
  // One heading and value cell of the title-block table, with the widths the report gives them.
  const auto cell = [](const char* caption, const QString& text) {
    return QStringLiteral("<th width=\"12%\">") + QLatin1String(caption) +
           QStringLiteral("</th><td width=\"38%\">") + text +
           QStringLiteral("</td>");
  };
  QString html = report();
  for (const QString& shownCell :
       {cell("Project", QStringLiteral("Quay &lt;4&gt; &amp; &quot;B&quot;")),
        cell("Pile mark", QStringLiteral("P12")),
        cell("Engineer", QStringLiteral("A. Engineer")),
        cell("Checker", QStringLiteral("&#160;")),
        cell("Revision", QStringLiteral("C2")), cell("Date", today)}) {
    QVERIFY2(html.contains(shownCell), qPrintable(shownCell));
  }
  // The title block comes before the first heading of the report.
  QVERIFY(html.indexOf(QStringLiteral("title-block")) <
          html.indexOf(QStringLiteral("<h1>")));

  // The dialog shows the block kept; a revision after the run heads the
  // report printed from it, and Cancel changes nothing.
  onNextDialog([&](QDialog* d) {
    QCOMPARE(edit(d, "engineer")->text(), QStringLiteral("A. Engineer"));
    edit(d, "revision")->setText(QStringLiteral("C3"));
    d->accept();
  });
  // Ctrl+B in a field opens the title block dialog through the window shortcut.
  QTest::keyClick(field("txtP"), Qt::Key_B, Qt::ControlModifier);
  // This look changes the revision but does not accept; the report below still shows C3, so the
  // change was not kept.
  onNextDialog([&](QDialog* d) { edit(d, "revision")->setText(QStringLiteral("X")); });
  triggerAction("mnuTitleBlock");
  html = report();
  QVERIFY(html.contains(cell("Revision", QStringLiteral("C3"))));
  QVERIFY(!html.contains(cell("Revision", QStringLiteral("C2"))));
}

// The name typed in the save dialog and the name of the file that must appear: a .pdf suffix is
// added unless the name already ends in it, in either case.
void MainWindowTest::savePdfWritesAPdfFile_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  QTest::newRow("no suffix") << "pile P1" << "pile P1.pdf";
  // ".5m" is a suffix but not a PDF one, so ".pdf" is still added.
  QTest::newRow("another suffix") << "pile 1.5m" << "pile 1.5m.pdf";
  QTest::newRow("the suffix in capitals") << "P1.PDF" << "P1.PDF";
}

// Print preview, then its Save as PDF, then a name typed in the file dialog, writes one PDF file
// in the home folder, the dialog starting there.
void MainWindowTest::savePdfWritesAPdfFile() {
  QFETCH(QString, typed);
  QFETCH(QString, written);
  // A home of its own; the working folder lies outside it.
  QTemporaryDir home;
  // HOME is pointed at an empty temporary folder so the file dialog's start folder and the written
  // file can be checked, then restored after the print.
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  typeWorkedExample();
  showAndActivate();
  triggerAction("mnuStart");
  const std::size_t before = messages_.size();

  // Print preview, then Save as PDF in it, then the name typed in the file
  // dialog: each modal, each handled from the event loop.
  QString folder;
  // The outer timer runs inside the preview's loop; it queues the inner one before triggering Save
  // as PDF, so the inner one runs inside the file dialog's loop.
  QTimer::singleShot(0, this, [&] {
    auto* preview =
        qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    QTimer::singleShot(0, this, [&] {
      auto* dialog =
          qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      folder = dialog->directory().absolutePath();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // Without the name field the dialog cannot be filled in, so it is rejected and the file
      // check below fails.
      if (!name) {
        dialog->reject();
        return;
      }
      name->setText(typed);
      // Return accepts the name; the save then runs before trigger() returns to the outer timer.
      QTest::keyClick(name, Qt::Key_Return);
    });
    if (auto* save = preview->findChild<QAction*>(QStringLiteral("actSavePdf")))
      save->trigger();
    // Rejecting the preview ends triggerAction("mnuPrint") below.
    preview->reject();
  });
  triggerAction("mnuPrint");
  qputenv("HOME", savedHome);

  // The file dialog started in the folder of File > Print's dialog.
  QCOMPARE(folder, home.path());
  QCOMPARE(messages_.size(), before);
  // Exactly one file in the home folder, with the expected name.
  QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{written});
  QFile pdf(QDir(home.path()).filePath(written));
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  // A PDF file begins with these five bytes.
  QVERIFY(pdf.read(5) == "%PDF-");
}

// The diagram opens for the last completed run and redraws in the same window when a new run
// completes; asking again does not open a second one.
void MainWindowTest::diagramShowsTheLastRun() {
  typeWorkedExample();
  showAndActivate();
  triggerAction("mnuStart");
  QTest::keyClick(field("txtM"), Qt::Key_D, Qt::ControlModifier);
  auto* dialog = window_->findChild<korven::DiagramDialog*>();
  QVERIFY(dialog);
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->windowTitle(), QStringLiteral("KORVEN - Interaction diagram"));
  QVERIFY(dialog->view()->hasDrawing());
  // Ctrl+D in a field does not delete a character there; it opens the diagram.
  QCOMPARE(field("txtM")->text(), QStringLiteral("5000"));  // Ctrl+D deleted nothing

  // What is drawn, as an image: a new run with another load redraws it.
  const QImage first = dialog->view()->grab().toImage();
  field("txtP")->setText(QStringLiteral("3000"));
  field("txtM")->setText(QStringLiteral("20000"));
  triggerAction("mnuStart");
  QVERIFY(dialog->isVisible());
  QVERIFY(dialog->view()->grab().toImage() != first);
  // Asked for again, the one dialog comes back.
  triggerAction("mnuDiagram");
  // One dialog among the window's children, shown again rather than made anew.
  QCOMPARE(window_->findChildren<korven::DiagramDialog*>().size(), 1);
}

// A run that stops clears the diagram in an open dialog and shows the refusal text; the next
// completed run draws again.
void MainWindowTest::diagramOfAStoppedRunIsCleared() {
  typeWorkedExample();
  showAndActivate();
  triggerAction("mnuStart");
  triggerAction("mnuDiagram");
  auto* dialog = window_->findChild<korven::DiagramDialog*>();
  QVERIFY(dialog);
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const QImage drawn = dialog->view()->grab().toImage();

  // A run that stops leaves no diagram: the open window drops the earlier
  // run's and says what Ctrl+D says.
  field("txtP")->setText(QStringLiteral("12a"));
  triggerAction("mnuStart");
  QVERIFY(dialog->isVisible());
  QVERIFY(!dialog->view()->hasDrawing());
  // The note in the view is the same text Ctrl+D gives as a box when there is nothing to draw.
  QCOMPARE(dialog->view()->note(), kNothingToDraw);
  QVERIFY(dialog->view()->grab().toImage() != drawn);
  const std::size_t before = messages_.size();
  triggerAction("mnuDiagram");
  QCOMPARE(messages_.size(), before + 1);
  QCOMPARE(messages_.back().text, kNothingToDraw);

  // The next completed run draws again.
  field("txtP")->setText(QStringLiteral("1000"));
  triggerAction("mnuStart");
  QVERIFY(dialog->view()->hasDrawing());
  QVERIFY(dialog->view()->note().isEmpty());
}

// For each locale, the ASCII separator the program uses.
void MainWindowTest::decimalSeparator_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<char>("separator");
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << '.';
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
  QTest::newRow("Portuguese")
      << QLocale(QLocale::Portuguese, QLocale::Brazil) << ',';
  // The Arabic separator is no ASCII character: fall back to the point.
  QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
}

// Checks the separator helper alone, without a window.
void MainWindowTest::decimalSeparator() {
  QFETCH(QLocale, locale);
  QFETCH(char, separator);
  QCOMPARE(korven::DecimalSeparatorOf(locale), separator);
}

// The run's host reads and writes fields by object name, gives the window's separator and passes
// messages on as boxes titled with the program's name.
void MainWindowTest::hostReadsAndWritesFieldsByName() {
  korven::WindowRunHost host(*window_);
  QCOMPARE(host.fieldText("txtNsh"), std::string("20"));
  QCOMPARE(host.fieldText("txtGamaf"), std::string("1,5"));
  field("txtBc")->setText(QString::fromUtf8("Ø 120"));
  // fieldText returns the text as UTF-8 bytes, so the one non-ASCII character comes back as two
  // bytes.
  QCOMPARE(host.fieldText("txtBc"), std::string("\xc3\x98 120"));
  host.setFieldText("txtcsh", "150");
  QCOMPARE(field("txtcsh")->text(), QStringLiteral("150"));
  // The host's separator is the one for the current default locale, here the comma.
  QCOMPARE(host.decimalSeparator(), korven::DecimalSeparatorOf(QLocale()));

  // Called directly on the host, both messages reach the hook as boxes, whatever the window's
  // message setting; the host's None icon arrives as NoIcon.
  host.showMessage("Verify the deflection Delta by another method (Beta*Dp > 2)",
                   korven::MessageIcon::None);
  host.showMessage(kFileWritten.toStdString(),
                   korven::MessageIcon::Information);
  QCOMPARE(messages_.size(), std::size_t{2});
  QCOMPARE(messages_[0].title, QStringLiteral("KORVEN"));
  QCOMPARE(messages_[0].icon, QMessageBox::NoIcon);
  QCOMPARE(messages_[1].icon, QMessageBox::Information);
}

// A pile whose moment the run neglects: the warning is a plain box, in order between the
// deflection warning and the file line, and the results are still shown.
void MainWindowTest::momentNeglectedIsShownAsAWarning() {
  // A large pile whose small moment case "A" neglects, leaving the section
  // just above its boundary.
  const std::pair<const char*, const char*> pile[] = {
      {"txtH", "122"},  {"txtDp", "2358"}, {"txtP", "7665"},
      {"txtM", "-1103"}, {"txtFh", "21,3"}, {"txtSb", "12"},
      {"txtdl", "9,6"}, {"txtEUD", "0,45"}, {"txtBc", "250"},
      {"txtDc", "150"}, {"txta", "20"},   {"txtb", "10"},
  };
  // Values with a comma are typed as the tests' locale writes them.
  for (const auto& [name, text] : pile) field(name)->setText(text);
  // The warnings as boxes, the way the program first showed them (the
  // message area is another test's).
  window_->setMessagesInBoxes(true);
  triggerAction("mnuStart");

  // Three boxes: the deflection warning, the moment warning and the file line.
  QCOMPARE(messages_.size(), std::size_t{3});
  QCOMPARE(messages_[0].text,
           QStringLiteral("Verify the deflection Delta by another method (Beta*Dp > 2)"));
  // As the other warnings: a box titled KORVEN without an icon, before the
  // closing message, and the results shown.
  QCOMPARE(messages_[1].title, QStringLiteral("KORVEN"));
  QCOMPARE(messages_[1].icon, QMessageBox::NoIcon);
  QVERIFY2(messages_[1].text.startsWith(QStringLiteral(
               "Moment neglected: case \"A\" with |\u03bc| = 0,0034 < 0,005")),
           qPrintable(messages_[1].text));
  // The warning quotes the As the section gets, matching the txtAs field below.
  QVERIFY(messages_[1].text.contains(QStringLiteral("As = 42,48 cm")));
  QCOMPARE(messages_[2].text, kFileWritten);
  QCOMPARE(field("txtAs")->text(), QStringLiteral("42,48"));
}

// For each key and field: the object name and title of the dialog it must open.
void MainWindowTest::dialogsOpenFromFields_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("title");
  QTest::newRow("Ctrl+T in an editable field")
      << "txtP" << QKeySequence(Qt::CTRL | Qt::Key_T) << "frmDesignData"
      << "KORVEN - Design data";
  QTest::newRow("Ctrl+T in a design-data field")
      << "txtfck" << QKeySequence(Qt::CTRL | Qt::Key_T) << "frmDesignData"
      << "KORVEN - Design data";
  QTest::newRow("Ctrl+L in an editable field")
      << "txtM" << QKeySequence(Qt::CTRL | Qt::Key_L) << "frmLoadCases"
      << "KORVEN - Load cases";
  QTest::newRow("Ctrl+B in an editable field")
      << "txtM" << QKeySequence(Qt::CTRL | Qt::Key_B) << "frmTitleBlock"
      << "KORVEN - Title block";
  QTest::newRow("Ctrl+L in a result field")
      << "txtAs" << QKeySequence(Qt::CTRL | Qt::Key_L) << "frmLoadCases"
      << "KORVEN - Load cases";
}

// Each dialog key pressed in a field opens its dialog, leaves the field's text as it was and
// raises no box.
void MainWindowTest::dialogsOpenFromFields() {
  QFETCH(QString, focus);
  QFETCH(QKeySequence, keys);
  QFETCH(QString, dialog);
  QFETCH(QString, title);

  typeWorkedExample();
  showAndActivate();
  QLineEdit* f = window_->findChild<QLineEdit*>(focus);
  f->setFocus();
  const QString before = f->text();
  QString opened;
  QString shownTitle;
  onNextDialog([&](QDialog* d) {
    opened = d->objectName();
    shownTitle = d->windowTitle();
  });
  QTest::keySequence(f, keys);
  QCOMPARE(opened, dialog);
  QCOMPARE(shownTitle, title);
  QCOMPARE(f->text(), before);  // the key did nothing in the field
  QVERIFY(messages_.empty());
}

// Each concrete class or steel grade chosen sets its strength field to the class's value.
void MainWindowTest::designDataByClassAndGrade_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("strength");
  QTest::newRow("C12/15") << "cboConcrete" << "C12/15" << "edtfck" << "12";
  QTest::newRow("C16/20") << "cboConcrete" << "C16/20" << "edtfck" << "16";
  QTest::newRow("C30/37") << "cboConcrete" << "C30/37" << "edtfck" << "30";
  QTest::newRow("C45/55") << "cboConcrete" << "C45/55" << "edtfck" << "45";
  QTest::newRow("C50/60") << "cboConcrete" << "C50/60" << "edtfck" << "50";
  QTest::newRow("B450") << "cboSteel" << "B450" << "edtfyk" << "450";
  QTest::newRow("B500") << "cboSteel" << "B500" << "edtfyk" << "500";
}

// Choosing a class fills its strength, and after OK the dialog's texts hold that strength in the
// slot of the window field.
void MainWindowTest::designDataByClassAndGrade() {
  QFETCH(QString, box);
  QFETCH(QString, choice);
  QFETCH(QString, edit);
  QFETCH(QString, strength);

  // Default texts with a comma, the comma as separator, and no refusal callback.
  korven::DesignDataDialog dialog(korven::DefaultDesignDataTexts(','), ',',
                                  {});
  auto* combo = dialog.findChild<QComboBox*>(box);
  QVERIFY(combo);
  const int index = combo->findText(choice);
  QVERIFY(index >= 0);
  combo->setCurrentIndex(index);
  QCOMPARE(dialog.findChild<QLineEdit*>(edit)->text(), strength);
  dialog.accept();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // texts() holds only the fields after the kTypedInputCount typed ones, so the field's address
  // minus the address of the first such field gives its index in texts().
  const char* field = edit == QLatin1String("edtfck") ? "txtfck" : "txtfyk";
  QCOMPARE(dialog.texts()[korven::FindInputField(field) -
                          &korven::kInputFields[korven::kTypedInputCount]],
           strength);
}

// For each strength typed: the class or grade the box must then show, or Other when none matches.
void MainWindowTest::designDataStrengthShowsItsClass_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("shown");
  QTest::newRow("fck of a class") << "edtfck" << "35" << "cboConcrete"
                                  << "C35/45";
  // "25,0" reads as 25, the strength of C25/30.
  QTest::newRow("fck with decimals of a class")
      << "edtfck" << "25,0" << "cboConcrete" << "C25/30";
  QTest::newRow("fck of no class") << "edtfck" << "33" << "cboConcrete"
                                   << "Other";
  QTest::newRow("fck not a number") << "edtfck" << "3x" << "cboConcrete"
                                    << "Other";
  QTest::newRow("fyk of a grade") << "edtfyk" << "500" << "cboSteel"
                                  << "B500";
  QTest::newRow("fyk of no grade") << "edtfyk" << "420" << "cboSteel"
                                   << "Other";
}

// A new dialog shows the default class and grade; typing a strength moves the box to its class
// without changing the typed text.
void MainWindowTest::designDataStrengthShowsItsClass() {
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, box);
  QFETCH(QString, shown);

  korven::DesignDataDialog dialog(korven::DefaultDesignDataTexts(','), ',',
                                  {});
  QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboConcrete"))
               ->currentText(),
           QStringLiteral("C12/15"));
  QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboSteel"))
               ->currentText(),
           QStringLiteral("B400"));
  dialog.findChild<QLineEdit*>(edit)->setText(typed);
  QCOMPARE(dialog.findChild<QComboBox*>(box)->currentText(), shown);
  // The typed strength stands: showing its class changed nothing.
  QCOMPARE(dialog.findChild<QLineEdit*>(edit)->text(), typed);
}

// Restore defaults brings back the program's class, grade and texts, whatever the dialog opened
// with.
void MainWindowTest::designDataRestoreDefaults() {
  // The texts in field order: gamma_f, alpha_sh, Nsh, alpha_p, Np, gamma_c, fck, gamma_s, fyk,
  // alpha_cc, cnom; fck 30 makes the dialog open on C30/37.
  korven::DesignDataTexts changed = {"1,35", "27", "12",  "27",   "25", "1,5",
                                     "30",   "1,2", "500", "0,85", "50"};
  korven::DesignDataDialog dialog(changed, ',', {});
  QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboConcrete"))
               ->currentText(),
           QStringLiteral("C30/37"));
  dialog.findChild<QPushButton*>(QStringLiteral("btnRestoreDefaults"))
      ->click();
  QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboConcrete"))
               ->currentText(),
           QStringLiteral("C12/15"));
  QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboSteel"))
               ->currentText(),
           QStringLiteral("B400"));
  dialog.accept();
  const korven::DesignDataTexts defaults = {
      "1,5", "13", "20", "13", "30", "1,4", "12", "1,15", "400", "1", "75"};
  QCOMPARE(dialog.texts(), defaults);
  // The defaults restored are exactly what DefaultDesignDataTexts gives for a comma.
  QCOMPARE(korven::DefaultDesignDataTexts(','), defaults);
}

// For each value refused on OK: the edit, the text typed, and the one message the dialog must
// send.
void MainWindowTest::designDataRefusedOutsideItsRange_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::newRow("fck above C50/60")
      << "edtfck" << "55"
      << "fck(MPa): \"55\" is outside the allowed range: it must lie between "
         "12 and 50 MPa (the parabola-rectangle law with 2 and 3.5 per mille "
         "holds up to C50/60)";
  QTest::newRow("alpha_cc above 1")
      << "edtAlfacc" << "1,2"
      << "\u03b1cc: \"1,2\" is outside the allowed range: it must lie "
         "between 0,8 and 1";
  QTest::newRow("no blows") << "edtNsh" << "0"
                            << "Nsh(bpf): \"0\" is outside the allowed "
                               "range: it must lie between 1 and 100 bpf";
  QTest::newRow("fyk below") << "edtfyk" << "199,9"
                             << "fyk(MPa): \"199,9\" is outside the allowed "
                                "range: it must lie between 200 and 600 MPa";
  QTest::newRow("gamma_s not a number")
      << "edtGamas" << "1,1,5" << "\u03b3s: \"1,1,5\" is not a number";
  // The window's separator, as in the fields of the window.
  QTest::newRow("the other separator")
      << "edtGamaf" << "1.35" << "\u03b3f: \"1.35\" is not a number";
  QTest::newRow("empty") << "edtAlfap" << ""
                         << "\u03b1p: the field is empty; type a number";
  QTest::newRow("cover below")
      << "edtCnom" << "15"
      << "cnom(mm): \"15\" is outside the allowed range: it must lie "
         "between 20 and 150 mm (EN 1992-1-1 4.4.1.3(4): 75 mm for concrete "
         "cast directly against soil, 40 mm against prepared ground)";
}

// OK with a refused value sends one message, keeps the dialog open and selects the value; the
// field's maximum is then taken.
void MainWindowTest::designDataRefusedOutsideItsRange() {
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, message);

  QStringList told;
  korven::DesignDataDialog dialog(
      korven::DefaultDesignDataTexts(','), ',',
      [&told](const QString& text) { told << text; });
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QLineEdit* e = dialog.findChild<QLineEdit*>(edit);
  e->setText(typed);
  // Focus moves to another edit so the Return below goes to the dialog's default button rather
  // than the edit being refused.
  dialog.findChild<QLineEdit*>(QStringLiteral("edtGamac"))->setFocus();
  QTest::keyClick(&dialog, Qt::Key_Return);  // OK

  QCOMPARE(told, QStringList{message});
  QVERIFY(dialog.isVisible());
  // A dialog never accepted still has the Rejected result it started with.
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  // The cursor in the refused value, selected for typing over it.
  QCOMPARE(QApplication::focusWidget(), e);
  QCOMPARE(e->selectedText(), typed);
  // Its range is then taken: at its limit.
  e->setText(QString::fromStdString(korven::ShortestNumber(
      korven::FindInputField(("txt" + edit.mid(3)).toStdString())->maximum,
      ',')));
  QTest::keyClick(&dialog, Qt::Key_Return);
  // No second message: the limit itself lies inside the range.
  QCOMPARE(told.size(), 1);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// For each design datum changed in its dialog: the window field, the text it shows, its tool tip
// and the As a run then gives.
void MainWindowTest::changedDesignDataAreMarkedAndUsed_data() {
  QTest::addColumn<QString>("edit");   // a combo box or an edit
  QTest::addColumn<QString>("typed");  // the item chosen or the text typed
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("toolTip");  // empty: not marked
  QTest::addColumn<QString>("As");

  // P 3000 and M 20000 on the worked example's pile: As is the load's.
  QTest::newRow("concrete class")
      << "cboConcrete" << "C30/37" << "txtfck" << "30"
      << "Changed from the program's 12 MPa" << "19,31";
  QTest::newRow("steel grade") << "cboSteel" << "B500" << "txtfyk" << "500"
                               << "Changed from the program's 400 MPa"
                               << "96,60";
  QTest::newRow("gamma_f typed")
      << "edtGamaf" << "1,35" << "txtGamaf" << "1,35"
      << "Changed from the program's 1,5" << "97,86";
  QTest::newRow("alpha_cc typed") << "edtAlfacc" << "0,85" << "txtAlfacc"
                                  << "0,85" << "Changed from the program's 1"
                                  << "126,02";
  // The cover feeds a code check alone: the steel is the program's.
  QTest::newRow("cover typed") << "edtCnom" << "50" << "txtCnom" << "50"
                               << "Changed from the program's 75 mm"
                               << "116,09";
  // "1,50" is the program's value written otherwise: the field shows "1,5", unmarked, and the run
  // gives the defaults' As.
  QTest::newRow("the program's value typed otherwise")
      << "edtGamaf" << "1,50" << "txtGamaf" << "1,5" << "" << "116,09";
}

// A changed datum is marked in its field by a tool tip and background and used by the run; Restore
// defaults removes the mark and Cancel changes nothing.
void MainWindowTest::changedDesignDataAreMarkedAndUsed() {
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, field);
  QFETCH(QString, shown);
  QFETCH(QString, toolTip);
  QFETCH(QString, As);

  typeWorkedExample();
  this->field("txtP")->setText(QStringLiteral("3000"));
  this->field("txtM")->setText(QStringLiteral("20000"));
  // The background of a field never changed here, compared below to tell a marked field from a
  // plain one.
  const QColor plain = this->field("txtNsh")->palette().color(QPalette::Base);

  // Edit > Design data, the value chosen or typed, OK.
  onNextDialog([&](QDialog* dialog) {
    if (auto* box = dialog->findChild<QComboBox*>(edit)) {
      box->setCurrentIndex(box->findText(typed));
    } else {
      dialog->findChild<QLineEdit*>(edit)->setText(typed);
    }
    dialog->accept();
  });
  triggerAction("mnuDesignData");
  QLineEdit* f = this->field(qPrintable(field));
  QCOMPARE(f->text(), shown);
  QCOMPARE(f->toolTip(), toolTip);
  // The background differs from the plain one exactly when a tool tip marks the field.
  QCOMPARE(f->palette().color(QPalette::Base) != plain, !toolTip.isEmpty());
  QCOMPARE(f->palette().color(QPalette::Text), QColor(0, 0, 255));
  // Only the changed datum is marked; these others keep no tool tip.
  for (const char* other : {"txtNsh", "txtGamas", "txtAlfap"}) {
    QVERIFY2(this->field(other)->toolTip().isEmpty(), other);
  }
  triggerAction("mnuStart");
  QCOMPARE(areaLines().back(), kFileWritten);
  QCOMPARE(this->field("txtAs")->text(), As);

  // Restore defaults: the mark goes, the run is the program's again.
  onNextDialog([](QDialog* dialog) {
    dialog->findChild<QPushButton*>(QStringLiteral("btnRestoreDefaults"))
        ->click();
    dialog->accept();
  });
  triggerAction("mnuDesignData");
  QVERIFY(f->toolTip().isEmpty());
  QCOMPARE(f->palette().color(QPalette::Base), plain);
  triggerAction("mnuStart");
  // With the defaults restored the run gives the defaults' As for P 3000 and M 20000.
  QCOMPARE(this->field("txtAs")->text(), QStringLiteral("116,09"));

  // Cancel changes nothing.
  onNextDialog([&](QDialog* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("edtfck"))
        ->setText(QStringLiteral("40"));
    dialog->reject();
  });
  triggerAction("mnuDesignData");
  QCOMPARE(this->field("txtfck")->text(), QStringLiteral("12"));
}

// For each text pasted from a spreadsheet: the cell where Ctrl+V is pressed, and the table's cases
// after it.
void MainWindowTest::loadCasesPasteFromASpreadsheet_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<int>("row");  // the current cell where Ctrl+V is pressed
  QTest::addColumn<int>("column");
  QTest::addColumn<QStringList>("cases");  // the first case's row first

  const QStringList three = {"W1|1000|5000|50", "W2|1500,5|-20000|40",
                             "W3|300|15000|80"};
  QTest::newRow("with a header row")
      << "Name\tP(kN)\tM(kN.cm)\tH(kN)\nW1\t1000\t5000\t50\n"
         "W2\t1500,5\t-20000\t40\nW3\t300\t15000\t80\n"
      << 0 << 0 << three;
  // Blanks around " 300 " are dropped, giving the same three cases.
  QTest::newRow("without a header row, CR LF")
      << "W1\t1000\t5000\t50\r\nW2\t1500,5\t-20000\t40\r\n"
         "W3\t 300 \t15000\t80\r\n"
      << 0 << 0 << three;
  // Pasting at row 1 keeps the fields' case; its empty name is shown as "1".
  QTest::newRow("after the first case")
      << "W2\t1500,5\t-20000\t40\nW3\t300\t15000\t80" << 1 << 0
      << QStringList{"1|700|100|5", "W2|1500,5|-20000|40", "W3|300|15000|80"};
  // A header naming only the loads puts them into the load columns, leaving the names blank.
  QTest::newRow("P, M and H only")
      << "P\tM\tH\n1000\t5000\t50\n1500,5\t-20000\t40\n" << 0 << 0
      << QStringList{"1|1000|5000|50", "|1500,5|-20000|40"};
  QTest::newRow("into the loads of the second case")
      << "1500,5\t-20000\t40\n" << 1 << 1
      << QStringList{"1|700|100|5", "|1500,5|-20000|40"};
  // What is not a number is left to the run, which names its case.
  QTest::newRow("a text in a load")
      << "W2\t12a\t0\t0\n" << 1 << 0
      << QStringList{"1|700|100|5", "W2|12a|0|0"};
}

void MainWindowTest::loadCasesPasteFromASpreadsheet() {
  QFETCH(QString, clipboard);
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(QStringList, cases);

  // A first case with no name, P 700, M 100 and H 5, no more cases, and the comma separator.
  korven::LoadCasesDialog dialog({"", "700", "100", "5"}, {}, ',');
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QTableWidget* table = dialog.table();
  // A new dialog holds the fields' case and one empty row for a new one.
  QCOMPARE(table->rowCount(), 2);  // the fields' case and an empty row
  QGuiApplication::clipboard()->setText(clipboard);
  table->setCurrentCell(row, column);
  // The standard Paste key, whatever it is on the platform, reaches the table's own paste.
  QTest::keySequence(table, QKeySequence(QKeySequence::Paste));

  QCOMPARE(CaseRows(dialog), cases);
  // Always one empty row at the end, for a new case.
  QCOMPARE(table->rowCount(), static_cast<int>(cases.size()) + 1);
  // The last row is empty in each column, so one more case can be typed there.
  for (int c = 0; c < korven::LoadCasesDialog::kColumns; ++c) {
    QVERIFY(table->item(table->rowCount() - 1, c)->text().isEmpty());
  }
}

// Typing in the empty last row adds a case and a new empty row; removing a selection keeps the
// fields' case and the empty row.
void MainWindowTest::loadCasesAddAndRemoveRows() {
  korven::LoadCases kept;
  kept.more = {{"W2", "1", "2", "3"}, {"W3", "4", "5", "6"}};
  kept.eitherDirection = true;
  korven::LoadCasesDialog dialog({"W1", "700", "100", "5"}, kept, ',');
  QTableWidget* table = dialog.table();
  QCOMPARE(CaseRows(dialog), (QStringList{"W1|700|100|5", "W2|1|2|3",
                                          "W3|4|5|6"}));
  QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chkEitherDirection"))
              ->isChecked());

  // Typed into the empty last row: a new case, and a new empty row.
  table->item(3, korven::LoadCasesDialog::kP)->setText(QStringLiteral("9"));
  QCOMPARE(table->rowCount(), 5);
  QCOMPARE(CaseRows(dialog).back(), QStringLiteral("|9||"));

  // The first case (the fields) and the empty last row stay; the others go.
  auto* remove =
      dialog.findChild<QPushButton*>(QStringLiteral("btnRemoveCase"));
  table->setCurrentCell(0, 1);
  // Only the fields' case is selected, which cannot be removed, so the button is disabled.
  QVERIFY(!remove->isEnabled());
  // Rows 0 to 4 and columns 0 to 3: every cell of the table.
  table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 4, 3), true);
  QVERIFY(remove->isEnabled());
  remove->click();
  // The fields' case stays with its name; the others are gone.
  QCOMPARE(CaseRows(dialog), QStringList{"W1|700|100|5"});
  QCOMPARE(table->rowCount(), 2);
  QVERIFY(dialog.cases().more.empty());
  QCOMPARE(dialog.cases().firstName, std::string("W1"));
}

// For each set of cases, either direction or not, and bar count: the governing line and the As the
// fields show.
void MainWindowTest::runOfSeveralCasesNamesTheGoverningCase_data() {
  QTest::addColumn<QString>("more");  // rows pasted after the fields' case
  QTest::addColumn<bool>("eitherDirection");
  QTest::addColumn<QString>("bars");
  QTest::addColumn<QString>("governing");  // empty: no line
  QTest::addColumn<QString>("As");

  QTest::newRow("three cases")
      << kTwoMoreCases << false << "8"
      << "Governing case: W2 (largest As and Asw/s); largest |Mm| and "
         "\u03b4: W3."
      << "48,36";
  // Five bars are not symmetric: the reversed moment asks for more steel.
  QTest::newRow("either direction, five bars")
      << kTwoMoreCases << true << "5"
      << "Governing case: W2 reversed (largest As); largest Asw/s: W2; "
         "largest |Mm| and \u03b4: W3."
      << "49,44";
  QTest::newRow("one case in either direction")
      << QString() << true << "8"
      << "Governing case: 1 (largest As, Asw/s, |Mm| and \u03b4)." << "5,65";
  QTest::newRow("one case") << QString() << false << "8" << QString()
                            << "5,65";
}

// A run of several cases names the governing case in a line under the results and shows its
// results; the cases are kept, and a run that stops greys the line.
void MainWindowTest::runOfSeveralCasesNamesTheGoverningCase() {
  QFETCH(QString, more);
  QFETCH(bool, eitherDirection);
  QFETCH(QString, bars);
  QFETCH(QString, governing);
  QFETCH(QString, As);

  typeWorkedExample();
  field("txtSb")->setText(bars);
  enterLoadCases(more, eitherDirection);
  triggerAction("mnuStart");
  QCOMPARE(areaLines().back(), kFileWritten);
  const auto* line =
      window_->findChild<QLabel*>(QStringLiteral("lblGoverning"));
  // The line is shown only when there is a text for it.
  QCOMPARE(line->isHidden(), governing.isEmpty());
  if (!governing.isEmpty()) {
    QCOMPARE(line->text(), governing);
    QVERIFY(line->toolTip().isEmpty());  // whole, not cut short
  }
  // The fields show the governing case's results.
  QCOMPARE(field("txtAs")->text(), As);

  // The cases are kept for the next run; after a run that stops the line
  // is the earlier run's, drawn greyed as its results.
  const QString shownBefore = field("txtAswps")->text();
  triggerAction("mnuStart");
  QCOMPARE(line->isHidden(), governing.isEmpty());
  QVERIFY(line->isEnabled());
  QCOMPARE(field("txtAswps")->text(), shownBefore);
  // "x" makes the next run stop; the earlier line stays but is disabled and the results are out of
  // date.
  field("txtDp")->setText(QStringLiteral("x"));
  triggerAction("mnuStart");
  QCOMPARE(line->isHidden(), governing.isEmpty());
  QVERIFY(!line->isEnabled());
  QVERIFY(window_->resultsOutOfDate());
}

// For each faulty case: how the refusal starts, and the row and column the load-case table must
// select, or -1 when no table opens.
void MainWindowTest::loadCaseErrorSelectsItsRow_data() {
  QTest::addColumn<QString>("more");
  QTest::addColumn<QString>("message");  // how it starts
  QTest::addColumn<int>("row");          // -1: no table opened
  QTest::addColumn<int>("column");

  using D = korven::LoadCasesDialog;
  QTest::newRow("not a number in the third case")
      << "W2\t1500\t-20000\t40\nW3\t300\t15000\t12a\n"
      << "Load case \"W3\", H(kN): \"12a\" is not a number" << 2 << int(D::kH);
  QTest::newRow("empty in the second case")
      << "W2\t\t-20000\t40\nW3\t300\t15000\t80\n"
      << "Load case \"W2\", P(kN): the field is empty" << 1 << int(D::kP);
  QTest::newRow("a moment beyond any pile")
      << "W2\t1500\t3000000000\t40\n"
      << "Load case \"W2\", M(kN.cm): \"3000000000\" is outside the allowed "
         "range: it must lie between -500000000 and 500000000 kN.cm"
      << 1 << int(D::kP);
  // The run's rule for names, the one korven-calc and the page keep: the
  // second "W2" is the case refused.
  QTest::newRow("two cases of one name")
      << "W2\t1500\t0\t40\nW2\t1000\t0\t100\n"
      << "Two load cases go by the name \"W2\"" << 2 << int(D::kP);
  // The fields' case: the cursor goes to the field, as with one case.
  QTest::newRow("the fields' case")
      << "W2\t1500\t-20000\t40\n"
      << "P(kN): \"12a\" is not a number" << -1 << -1;
}

// A refused load case opens the load-case table with the case's row selected and the refused
// column current; a refused field case puts the cursor in the field instead.
void MainWindowTest::loadCaseErrorSelectsItsRow() {
  QFETCH(QString, more);
  QFETCH(QString, message);
  QFETCH(int, row);
  QFETCH(int, column);

  typeWorkedExample();
  enterLoadCases(more, false);
  // The field's P is spoiled after the cases are entered, so only the fields' case is refused.
  if (row < 0) field("txtP")->setText(QStringLiteral("12a"));
  showAndActivate();
  field("txtM")->setFocus();

  int selected = -1;
  int current = -1;
  int selectedCells = 0;
  QString opened;
  // The table is read while it is open, as the refusal opens it.
  onNextDialog([&](QDialog* d) {
    opened = d->objectName();
    if (auto* dialog = qobject_cast<korven::LoadCasesDialog*>(d)) {
      selected = dialog->table()->currentRow();
      current = dialog->table()->currentColumn();
      for (const QTableWidgetItem* item : dialog->table()->selectedItems()) {
        // Each selected cell in the current row adds 1 and any other adds 100; e.g. a selected row
        // of four cells gives 4, one stray cell gives 104.
        selectedCells += item->row() == selected ? 1 : 100;
      }
    }
  });
  QTest::keyClick(field("txtM"), Qt::Key_C, Qt::ControlModifier);

  QCOMPARE(messages_.size(), std::size_t{1});
  QVERIFY2(messages_[0].text.startsWith(message),
           qPrintable(messages_[0].text));
  // A refused run leaves the result fields empty.
  QVERIFY(field("txtAs")->text().isEmpty());
  if (row < 0) {
    QVERIFY(opened.isEmpty());
    QCOMPARE(QApplication::focusWidget(), field("txtP"));
    return;
  }
  QCOMPARE(opened, QStringLiteral("frmLoadCases"));
  QCOMPARE(selected, row);
  QCOMPARE(current, column);
  QCOMPARE(selectedCells, 4);  // its whole row, and no other

}

// Ctrl+Shift+C in the diagram's window copies its SVG and an image of it, with one point for each
// case and the governing one marked; after a run that stops nothing is copied.
void MainWindowTest::diagramCopiesItsDrawing() {
  typeWorkedExample();
  enterLoadCases(kTwoMoreCases, false);
  showAndActivate();
  triggerAction("mnuStart");
  triggerAction("mnuDiagram");
  auto* dialog = window_->findChild<korven::DiagramDialog*>();
  QVERIFY(dialog);
  dialog->activateWindow();
  // QTRY_COMPARE waits until the dialog is active, so the key below goes to it and not to the main
  // window.
  QTRY_COMPARE(QApplication::activeWindow(), dialog);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));

  // Ctrl+Shift+C in the diagram's window copies the diagram, not the
  // results.
  QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  QVERIFY(copied->hasFormat(QStringLiteral("image/svg+xml")));
  const QByteArray svg = copied->data(QStringLiteral("image/svg+xml"));
  QCOMPARE(svg, dialog->svg());
  QVERIFY(svg.startsWith("<?xml"));
  // The drawing of this run: a point for each of the three cases, the
  // governing one marked.
  QCOMPARE(svg.count("class=\"load-case\""), 2);
  QCOMPARE(svg.count("class=\"load-case governing\""), 1);
  QVERIFY(svg.contains("W2 (governs)"));
  QVERIFY(copied->hasImage());
  QVERIFY(!qvariant_cast<QImage>(copied->imageData()).isNull());

  // After a run that stops there is nothing to copy.
  field("txtP")->setText(QStringLiteral("12a"));
  triggerAction("mnuStart");
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // With nothing drawn the copy button is disabled, and calling copyDiagram directly leaves the
  // clipboard alone.
  QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("btnCopyDiagram"))
               ->isEnabled());
  dialog->copyDiagram();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// For each set of inputs over the worked example: the line counting failed checks, or none when
// all pass.
void MainWindowTest::codeChecksLineCountsTheFailures_data() {
  QTest::addColumn<QStringList>("typed");  // "field=text" over the worked
                                           // example
  QTest::addColumn<QString>("line");       // empty: no line
  // C30/37, P 800 (the pile carries 866 kN), M 20000, d' 11: 8 Ø 20 mm,
  // links Ø 8 mm, a clear cover of 110 - 10 - 8 = 92 mm; every check
  // passes.
  const QStringList passing = {"txtfck=30", "txtP=800", "txtM=20000",
                               "txtdl=11"};
  // Passing inputs give no line at all.
  QTest::newRow("every check passes") << passing << QString();
  QTest::newRow("one fails: the cover")
      << (QStringList(passing) << "txtCnom=95")
      << "1 code check fails: see the report (Ctrl+I)";
  // The axial capacity (866 kN < 1000 kN) and the cover of 50 - 8 - 10 =
  // 32 mm: the line counts the program's checks as well as the code's.
  QTest::newRow("the worked example")
      << QStringList() << "2 code checks fail: see the report (Ctrl+I)";
  // Only the program's check fails: P 1000 kN against the 866 kN the pile
  // carries, the line shows all the same.
  QTest::newRow("only the axial capacity")
      << (QStringList(passing) << "txtP=1000")
      << "1 code check fails: see the report (Ctrl+I)";
}

// The code-check line counts the failures of a run and sits under the governing line; after a run
// that stops it shows the out-of-date text.
void MainWindowTest::codeChecksLineCountsTheFailures() {
  QFETCH(QStringList, typed);
  QFETCH(QString, line);

  typeWorkedExample();
  for (const QString& t : typed) {
    // Each entry is "field=text", e.g. "txtP=800" sets txtP to 800.
    const QStringList parts = t.split(QLatin1Char('='));
    field(qPrintable(parts[0]))->setText(parts[1]);
  }
  triggerAction("mnuStart");
  QCOMPARE(areaLines().back(), kFileWritten);
  const auto* label =
      window_->findChild<QLabel*>(QStringLiteral("lblCodeChecks"));
  QCOMPARE(label->text(), line);
  QCOMPARE(label->isHidden(), line.isEmpty());
  // Under the line of the governing case, clear of it.
  const auto* governing =
      window_->findChild<QLabel*>(QStringLiteral("lblGoverning"));
  // Below the governing line's bottom and inside the form.
  QVERIFY(label->y() >= governing->geometry().bottom());
  QVERIFY(label->geometry().bottom() < label->parentWidget()->height());

  // A run that stops leaves results that are not its inputs': the line
  // says so in place of counting the earlier run's failures.
  field("txtDp")->setText(QStringLiteral("x"));
  triggerAction("mnuStart");
  QVERIFY(!label->isHidden());
  QCOMPARE(label->text(), kOutOfDateLine);
}

// Each row's number picks one change in the switch of resultsGoOutOfDate.
void MainWindowTest::resultsGoOutOfDate_data() {
  QTest::addColumn<int>("change");
  QTest::newRow("a typed input: Bp 60 to 100") << 0;
  QTest::newRow("a design datum, in its dialog") << 1;
  QTest::newRow("two more load cases") << 2;
  QTest::newRow("a refused run") << 3;
  QTest::newRow("the moment in either direction") << 4;
}

// After a completed run, each kind of change makes the results out of date: they stay shown but
// greyed, the line says so, and every command that uses them refuses until a run or the run's own
// inputs come back.
void MainWindowTest::resultsGoOutOfDate() {
  QFETCH(int, change);

  typeWorkedExample();
  triggerAction("mnuStart");
  QVERIFY(window_->lastRun());
  QVERIFY(!window_->resultsOutOfDate());
  const QString As = field("txtAs")->text();
  const QString Aswps = field("txtAswps")->text();
  // The text colour of current results, compared after the change.
  const QColor current = textColour("txtAs");
  auto* line = window_->findChild<QLabel*>(QStringLiteral("lblCodeChecks"));
  const QString failing = line->text();
  // The worked example fails checks, so the line already holds a count before the change.
  QVERIFY2(failing.contains(QStringLiteral("fail")), qPrintable(failing));
  auto* area =
      window_->findChild<QPlainTextEdit*>(QStringLiteral("txtRunMessages"));
  QVERIFY(area->isEnabled());

  switch (change) {
    case 0:
      field("txtH")->setText(QStringLiteral("100"));
      break;
    case 1:
      onNextDialog([](QDialog* d) {
        auto* box = d->findChild<QComboBox*>(QStringLiteral("cboConcrete"));
        box->setCurrentIndex(box->findText(QStringLiteral("C30/37")));
        d->accept();
      });
      triggerAction("mnuDesignData");
      QCOMPARE(field("txtfck")->text(), QStringLiteral("30"));
      break;
    case 2:
      enterLoadCases(kTwoMoreCases, false);
      break;
    case 3:
      field("txtP")->setText(QStringLiteral("12a"));
      triggerAction("mnuStart");
      // The refused run raises one box and leaves the earlier results.
      QCOMPARE(messages_.size(), std::size_t{1});
      break;
    case 4:
      enterLoadCases(QString(), true);
      break;
  }

  // The numbers stay (a run that stops changes no field), greyed, and the
  // line under them says why; the messages are greyed with them.
  QVERIFY(window_->resultsOutOfDate());
  // lastRun() gives nothing while the results are out of date.
  QVERIFY(!window_->lastRun());
  QCOMPARE(field("txtAs")->text(), As);
  QCOMPARE(field("txtAswps")->text(), Aswps);
  QVERIFY(textColour("txtAs") != current);
  QVERIFY(textColour("txtDelta") != current);
  QVERIFY(!line->isHidden());
  QCOMPARE(line->text(), kOutOfDateLine);
  QVERIFY(!area->isEnabled());

  // Nothing of them is copied, printed, drawn or exported as current: each
  // command says what it says before any run.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  const std::size_t before = messages_.size();
  QString opened;
  // No dialog may open from any of the commands below.
  onNextDialog([&](QDialog* d) { opened = d->objectName(); });
  triggerAction("mnuPrint");
  triggerAction("mnuCopyResults");
  triggerAction("mnuDiagram");
  QTemporaryDir dir;
  const QString dxf = dir.filePath(QStringLiteral("P1.dxf"));
  QVERIFY(!window_->exportDrawingTo(dxf));
  QCOMPARE(opened, QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  QVERIFY(!QFile::exists(dxf));
  // Four boxes: print, copy and diagram refuse, and the export refuses with the diagram's text.
  QCOMPARE(messages_.size(), before + 4);
  QCOMPARE(messages_[before].text, kNothingToPrint);
  QCOMPARE(messages_[before + 1].text, kNothingToCopy);
  QCOMPARE(messages_[before + 2].text, kNothingToDraw);
  QCOMPARE(messages_[before + 3].text, kNothingToDraw);

  // Only the refused run can be undone by typing back the run's P; the other changes need a new
  // run.
  if (change == 3) {
    // Back to the inputs of the run: its results are current again.
    field("txtP")->setText(QStringLiteral("1000"));
  } else {
    triggerAction("mnuStart");
  }
  QVERIFY(window_->lastRun());
  QVERIFY(!window_->resultsOutOfDate());
  QCOMPARE(textColour("txtAs"), current);
  QVERIFY(area->isEnabled());
  QVERIFY(line->text() != kOutOfDateLine);
  if (change == 0) {
    // The pile 100 cm across takes the least steel of its section,
    // 0.002 Ac = 0.002 pi 50^2 = 15.71 cm2, and that is what is copied.
    QCOMPARE(field("txtAs")->text(), QStringLiteral("15,71"));
    triggerAction("mnuCopyResults");
    const QStringList lines =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("Bp\t100\tcm")));
    QVERIFY(lines.contains(QString::fromUtf8("As\t15,71\tcm\u00b2")));
  }
  // Back to the run's own inputs, the line counts its failures again.
  if (change == 3) QCOMPARE(line->text(), failing);
}

// Runs once with messages in the area and once with them in boxes.
void MainWindowTest::runMessagesInTheAreaOrInBoxes_data() {
  QTest::addColumn<bool>("boxes");
  QTest::newRow("the message area") << false;
  QTest::newRow("boxes") << true;
}

// A run's messages go to the area or to boxes as set, the area laid out under the result lines; a
// refused run is one box either way and keeps the earlier messages greyed.
void MainWindowTest::runMessagesInTheAreaOrInBoxes() {
  QFETCH(bool, boxes);
  window_->setMessagesInBoxes(boxes);
  typeWorkedExample();
  showAndActivate();
  triggerAction("mnuStart");

  const QStringList said = {
      QStringLiteral("Verify the deflection Delta by another method (Beta*Dp > 2)"),
      kFileWritten};
  auto* area =
      window_->findChild<QPlainTextEdit*>(QStringLiteral("txtRunMessages"));
  const auto* checks =
      window_->findChild<QLabel*>(QStringLiteral("lblCodeChecks"));
  if (boxes) {
    QCOMPARE(messages_.size(), std::size_t{2});
    QCOMPARE(messages_[0].text, said[0]);
    QCOMPARE(messages_[0].icon, QMessageBox::NoIcon);
    QCOMPARE(messages_[1].text, said[1]);
    QCOMPARE(messages_[1].icon, QMessageBox::Information);
    // With boxes the area is hidden.
    QVERIFY(area->isHidden());
  } else {
    QVERIFY(messages_.empty());
    QCOMPARE(areaLines(), said);
    // Under the lines of the results, inside the form, clear of both.
    QVERIFY(area->isVisible());
    // The area starts below the code-check line and ends inside the form.
    QVERIFY(area->y() > checks->geometry().bottom());
    QVERIFY(area->geometry().bottom() < area->parentWidget()->height());
    QVERIFY(area->isReadOnly());
  }

  // An error that stops a run is one box either way, and the cursor goes
  // to its field.
  field("txtP")->setText(QStringLiteral("12a"));
  field("txtM")->setFocus();
  const std::size_t before = messages_.size();
  triggerAction("mnuStart");
  QCOMPARE(messages_.size(), before + 1);
  QCOMPARE(messages_.back().title, QStringLiteral("KORVEN"));
  QVERIFY2(messages_.back().text.startsWith(
               QStringLiteral("P(kN): \"12a\" is not a number")),
           qPrintable(messages_.back().text));
  QCOMPARE(QApplication::focusWidget(), field("txtP"));
  // In the area, the earlier run's messages stay and are disabled.
  if (!boxes) {
    // The earlier run's messages stay beside its results, greyed.
    QCOMPARE(areaLines(), said);
    QVERIFY(!area->isEnabled());
  }
}

// The two checkable items under Edit are kept between starts: a new window finds them as left, and
// each is kept apart from the other.
void MainWindowTest::settingsAreKept() {
  QVERIFY(!window_->messagesInBoxes());
  QVERIFY(!window_->standardKeys());
  auto* edit = window_->findChild<QMenu*>(QStringLiteral("mnuEdit"));
  // The form's height before the area is hidden, compared below.
  const int formHeight = window_->centralWidget()->height();
  for (const char* name : {"mnuMessageBoxes", "mnuStandardKeys"}) {
    QAction* item = window_->findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(item && edit->actions().contains(item), name);
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    item->trigger();
  }
  QVERIFY(window_->messagesInBoxes());
  QVERIFY(window_->standardKeys());
  // Without the area the form is shorter.
  QVERIFY(window_->centralWidget()->height() < formHeight);

  // The next start of the program finds them as they were left.
  makeWindow();
  QVERIFY(window_->messagesInBoxes());
  QVERIFY(window_->standardKeys());
  QVERIFY(window_->findChild<QAction*>(QStringLiteral("mnuMessageBoxes"))
              ->isChecked());
  QVERIFY(window_->findChild<QAction*>(QStringLiteral("mnuStandardKeys"))
              ->isChecked());
  QVERIFY(window_->findChild<QPlainTextEdit*>(
                     QStringLiteral("txtRunMessages"))->isHidden());
  // With the standard keys Exit is Ctrl+Q.
  QCOMPARE(window_->findChild<QAction*>(QStringLiteral("mnuExit"))->shortcut(),
           QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Turning the standard keys off again and starting anew keeps the boxes setting as it was.
  window_->findChild<QAction*>(QStringLiteral("mnuStandardKeys"))->trigger();
  makeWindow();
  QVERIFY(!window_->standardKeys());
  QVERIFY(window_->messagesInBoxes());
}

// For each key table and selection: whether Ctrl+C copies the selection and whether it runs.
void MainWindowTest::fieldEditingKeys_data() {
  QTest::addColumn<bool>("standard");
  QTest::addColumn<bool>("selected");
  QTest::addColumn<bool>("copies");
  QTest::addColumn<bool>("runs");
  QTest::newRow("own keys, text selected: Ctrl+C copies")
      << false << true << true << false;
  QTest::newRow("own keys, nothing selected: Ctrl+C runs")
      << false << false << false << true;
  QTest::newRow("standard keys, text selected: Ctrl+C copies")
      << true << true << true << false;
  QTest::newRow("standard keys, nothing selected: Ctrl+C does nothing")
      << true << false << false << false;
}

// Ctrl+C in a field copies a selection; with nothing selected it runs under the own keys and does
// nothing under the standard ones; the field's other editing keys work in either table.
void MainWindowTest::fieldEditingKeys() {
  QFETCH(bool, standard);
  QFETCH(bool, selected);
  QFETCH(bool, copies);
  QFETCH(bool, runs);

  window_->setStandardKeys(standard);
  typeWorkedExample();
  showAndActivate();
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QLineEdit* f = field("txtDp");
  f->setFocus();
  if (selected) {
    // The first three characters of "1000", so a copy gives "100".
    f->setSelection(0, 3);
  } else {
    f->deselect();
  }
  QTest::keyClick(f, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(),
           copies ? QStringLiteral("100") : QStringLiteral("before"));
  // The results are filled only when the key ran the design.
  QCOMPARE(!field("txtAs")->text().isEmpty(), runs);
  // Neither a copy nor a run changes the field's text.
  QCOMPARE(f->text(), QStringLiteral("1000"));

  // The field's own select-all, cut and paste, in either table.
  f->deselect();
  // Select all, cut, then paste twice: the field empties, the clipboard holds "1000", and the two
  // pastes give "10001000".
  QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(f->selectedText(), QStringLiteral("1000"));
  QTest::keyClick(f, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(f->text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1000"));
  QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f->text(), QStringLiteral("10001000"));
  // A result is copied as it is shown.
  if (runs) {
    QLineEdit* result = field("txtAs");
    result->setFocus();
    result->selectAll();
    QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), result->text());
  }
}

// For each key table: the keys of Save, Save As, Exit, Print and Run.
void MainWindowTest::shortcutTables_data() {
  QTest::addColumn<bool>("standard");
  // Portable texts of the keys of Save, Save As, Exit, Print and Run.
  QTest::addColumn<QStringList>("keys");
  QTest::newRow("the program's own")
      << false
      << QStringList{"Ctrl+Shift+S", "Ctrl+Alt+S", "Ctrl+S", "Ctrl+I",
                     "Ctrl+C, F5"};
  QTest::newRow("standard")
      << true
      << QStringList{"Ctrl+S", "Ctrl+Shift+S", "Ctrl+Q", "Ctrl+P", "F5"};
}

// Each key table gives its commands their keys; no key belongs to two commands, and the editing
// keys are free in the standard table.
void MainWindowTest::shortcutTables() {
  QFETCH(bool, standard);
  QFETCH(QStringList, keys);
  window_->setStandardKeys(standard);

  // Joins an action's shortcuts with ", ", e.g. Run's "Ctrl+C, F5" in the own table.
  const auto keysOf = [this](const char* name) {
    QStringList texts;
    for (const QKeySequence& k :
         window_->findChild<QAction*>(QString::fromLatin1(name))->shortcuts())
      texts << k.toString(QKeySequence::PortableText);
    return texts.join(QStringLiteral(", "));
  };
  QCOMPARE((QStringList{keysOf("mnuSave"), keysOf("mnuSaveAs"),
                        keysOf("mnuExit"), keysOf("mnuPrint"),
                        keysOf("mnuStart")}),
           keys);

  // No key is two commands', and in the standard table none is a field's
  // own editing key.
  QList<QKeySequence> taken;
  // Every item's shortcuts across the menus are collected; a key met twice fails and is named.
  for (const QAction* menu : window_->menuBar()->actions()) {
    for (const QAction* item : menu->menu()->actions()) {
      for (const QKeySequence& k : item->shortcuts()) {
        QVERIFY2(!taken.contains(k), qPrintable(k.toString()));
        taken << k;
      }
    }
  }
  for (const QKeySequence::StandardKey editing :
       {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
        QKeySequence::SelectAll, QKeySequence::Undo}) {
    for (const QKeySequence& k : QKeySequence::keyBindings(editing)) {
      // The only editing key expected among them is Ctrl+C under the own keys, taken by Run.
      const bool expected = !standard && editing == QKeySequence::Copy &&
                            k == QKeySequence(Qt::CTRL | Qt::Key_C);
      QCOMPARE(taken.contains(k), expected);
    }
  }
}

// With the standard keys Ctrl+S opens the save dialog instead of exiting, F5 runs, and Ctrl+Q asks
// once about the typed changes and closes.
void MainWindowTest::standardKeysSaveAndQuit() {
  window_->setStandardKeys(true);
  int questions = 0;
  window_->setQuestionHook([&](const QString&, const QString&) {
    ++questions;
    return QMessageBox::Discard;
  });
  typeWorkedExample();
  showAndActivate();
  QLineEdit* f = field("txtM");
  f->setFocus();
  QString opened;
  onNextDialog([&](QDialog* d) { opened = d->objectName(); });
  // Saving here opens the save dialog, given by its name, and leaves the window shown.
  QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(opened, QStringLiteral("dlgSaveDesign"));
  QVERIFY(window_->isVisible());
  // The dialog's closing may leave another window active, so the window is activated again before
  // the next key.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));

  QTest::keyClick(f, Qt::Key_F5);
  QVERIFY(!field("txtAs")->text().isEmpty());
  QCOMPARE(areaLines().back(), kFileWritten);

  QTest::keyClick(f, Qt::Key_Q, Qt::ControlModifier);
  // The worked example was typed, so closing asks once; the hook answers Discard.
  QCOMPARE(questions, 1);
  QVERIFY(!window_->isVisible());
}

// Help and the refusals name the keys of the table in use: with the standard keys, Print is Ctrl+P
// and Run is F5.
void MainWindowTest::helpNamesTheKeysInUse() {
  window_->setStandardKeys(true);
  triggerAction("mnuContents");
  triggerAction("mnuPrint");
  QCOMPARE(messages_.size(), std::size_t{2});
  const QStringList lines = messages_[0].text.split(QLatin1Char('\n'));
  // The same number of lines as with the own keys; only the keys in them change.
  QCOMPARE(lines.size(), 29);
  for (const char* line :
       {"Press File > Print (Ctrl+P) for the calculation report",
        "Press File > Save (Ctrl+S) to keep the design in a .korven file",
        "Press File > Copy results (Ctrl+Shift+C) for a spreadsheet",
        "Press File > Open (Ctrl+O) to open a design; New (Ctrl+N) begins one"}) {
    QVERIFY2(lines.contains(QString::fromLatin1(line)), line);
  }
  QVERIFY(!messages_[0].text.contains(QStringLiteral("Ctrl+I")));
  QCOMPARE(messages_[1].text,
           QStringLiteral("There is nothing to print yet: run the design "
                          "first (Run > Run, F5)."));
}

// With no hook, Ctrl+S asks in a real box whose default button is Cancel, so Enter neither saves
// nor closes.
void MainWindowTest::exitQuestionDefaultsToCancel() {
  window_->setQuestionHook({});
  typeWorkedExample();
  showAndActivate();
  QVERIFY(window_->isWindowModified());
  QString defaultButton;
  QStringList buttons;
  // The box is modal; the timer reads its buttons from inside its loop, presses Return, and
  // rejects it if Return left it open.
  QTimer::singleShot(0, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (QAbstractButton* b = box->defaultButton()) defaultButton = b->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    // Enter, as a hand pressing Ctrl+S then Enter to save would.
    QTest::keyClick(box, Qt::Key_Return);
    if (box->isVisible()) box->reject();
  });
  QTest::keyClick(field("txtM"), Qt::Key_S, Qt::ControlModifier);
  // A fresh QMessageBox's Cancel button gives the platform's own text for Cancel to compare with.
  QCOMPARE(defaultButton, QMessageBox().addButton(QMessageBox::Cancel)->text());
  QVERIFY2(buttons.contains(QStringLiteral("&Save and close")),
           qPrintable(buttons.join(QLatin1Char('|'))));
  QVERIFY(buttons.contains(QStringLiteral("Close &without saving")));
  // Nothing closed, nothing saved.
  QVERIFY(window_->isVisible());
  QVERIFY(window_->isWindowModified());
  // No file was saved, so the design still has none.
  QVERIFY(window_->currentFile().isEmpty());
}

// Tab in the design-data dialog visits each edit, both boxes and the three buttons once, row by
// row down the dialog and left to right within a row.
void MainWindowTest::designDataTabFollowsTheLayout() {
  showAndActivate();
  QStringList names;
  QList<QPoint> places;
  int edits = 0;
  int combos = 0;
  onNextDialog([&](QDialog* d) {
    if (!activate(d)) return;
    edits = d->findChildren<QLineEdit*>().size();
    combos = d->findChildren<QComboBox*>().size();
    QWidget* first = d->findChild<QComboBox*>(QStringLiteral("cboConcrete"));
    first->setFocus();
    QWidget* w = first;
    // At most 40 steps, so a Tab that leaves the dialog or cycles elsewhere ends the walk.
    for (int k = 0; k < 40 && w && d->isAncestorOf(w); ++k) {
      const auto* button = qobject_cast<QAbstractButton*>(w);
      // Each step is named by object name and button text, or class name for edits and boxes.
      names << w->objectName() + QLatin1Char('/') +
                   (button ? button->text()
                           : QString::fromLatin1(w->metaObject()->className()));
      places << d->mapFromGlobal(w->mapToGlobal(QPoint(0, 0)));
      QTest::keyClick(w, Qt::Key_Tab);
      w = d->focusWidget();
      // Back at the first widget: one full round is done.
      if (w == first) break;
    }
  });
  triggerAction("mnuDesignData");
  // Every edit, both lists and the three buttons, each once.
  QVERIFY2(names.size() == edits + combos + 3,
           qPrintable(names.join(QStringLiteral(", "))));
  // removeDuplicates() returns how many it removed; 0 means no widget was visited twice.
  QCOMPARE(names.removeDuplicates(), 0);
  // Each next one is lower down, or on the same row to the right.
  for (qsizetype k = 1; k < places.size(); ++k) {
    const QPoint a = places[k - 1];
    const QPoint b = places[k];
    // Positions within 2 pixels in y count as one row, where the next must lie to the right.
    QVERIFY2(b.y() > a.y() + 2 || (std::abs(b.y() - a.y()) <= 2 && b.x() > a.x()),
             qPrintable(names[k - 1] + QStringLiteral(" -> ") + names[k]));
  }
}

// In the load-case dialog Alt+E checks the either-direction box, and Ctrl+Tab leaves the table for
// the box, where Space toggles it.
void MainWindowTest::eitherDirectionByKeyboard() {
  showAndActivate();
  bool byMnemonic = false;
  QString afterCtrlTab;
  onNextDialog([&](QDialog* d) {
    if (!activate(d)) return;
    auto* table = d->findChild<QTableWidget*>();
    auto* box = d->findChild<QCheckBox*>(QStringLiteral("chkEitherDirection"));
    table->setFocus();
    // A mnemonic clicks its box as a short animation: wait for the click.
    QTest::keyClick(table, Qt::Key_E, Qt::AltModifier);
    byMnemonic = QTest::qWaitFor([box] { return box->isChecked(); });
    table->setFocus();
    // Tab moves between cells inside the table; Ctrl+Tab moves focus out of it.
    QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
    afterCtrlTab = QApplication::focusWidget()->objectName();
    // Two presses toggle the box off and on again, so it is checked when the dialog is accepted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    d->accept();
  });
  triggerAction("mnuLoadCases");
  QVERIFY(byMnemonic);
  QCOMPARE(afterCtrlTab, QStringLiteral("chkEitherDirection"));
  QVERIFY(window_->loadCases().eitherDirection);
}

void MainWindowTest::printPreviewByKeyboard() {
  typeWorkedExample();
  showAndActivate();
  triggerAction("mnuStart");

  QStringList printKeys;
  QString saveKey;
  bool printed = false;
  QString saveDialog;
  QTimer::singleShot(0, this, [&] {
    auto* preview =
        qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    if (activate(preview)) {
      auto* print = preview->findChild<QAction*>(QStringLiteral("actPreviewPrint"));
      auto* save = preview->findChild<QAction*>(QStringLiteral("actSavePdf"));
      if (print && save) {
        for (const QKeySequence& k : print->shortcuts())
          printKeys << k.toString(QKeySequence::PortableText);
        saveKey = save->shortcut().toString(QKeySequence::PortableText);
        // Records that the print action ran, whatever dialog printing opens next.
        connect(print, &QAction::triggered, this, [&] { printed = true; });
        // Whatever printing asks next (a printer, a file) is cancelled.
        onNextDialog([](QDialog*) {});
        QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
        // The printing dialog may leave the preview inactive, so it is activated again before
        // Ctrl+S.
        if (activate(preview)) {
          onNextDialog([&](QDialog* d) { saveDialog = d->objectName(); });
          QTest::keyClick(preview, Qt::Key_S, Qt::ControlModifier);
        }
      }
    }
    preview->reject();
  });
  triggerAction("mnuPrint");
  // Ctrl+P first, then Ctrl+I, in the preview's own order.
  QCOMPARE(printKeys, (QStringList{"Ctrl+P", "Ctrl+I"}));
  QCOMPARE(saveKey, QStringLiteral("Ctrl+S"));
  QVERIFY(printed);
  QCOMPARE(saveDialog, QStringLiteral("dlgSavePdf"));
}

// Builds the application object the window needs and runs the slots of MainWindowTest.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
