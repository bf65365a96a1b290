// The window's design files: File > New, Open, Save, Save As and Open
// Recent, the title that names the file and marks unsaved changes, the
// question before they are lost, bad files, the file named on the command
// line and a file dropped on the window.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/design_file.h"
#include "analysis/input_fields.h"
#include "support/next_dialog.h"
#include "ui/load_cases_dialog.h"
#include "ui/main_window.h"

namespace {

// One message the window would have shown in a box, caught by the hook installed in makeWindow so
// that no modal box stops the test; tests count these and search their text.
struct Message {
  QString title;
  QString text;
};

// The worked example's pile, typed with the comma of the tests' locale.
const std::pair<const char*, const char*> kTyped[] = {
    {"txtBc", "120"}, {"txtDc", "80"},     {"txta", "20"},   {"txtb", "10"},
    {"txtH", "60"},   {"txtDp", "1000"},   {"txtP", "1000,5"},
    {"txtM", "5000"}, {"txtFh", "50"},     {"txtSb", "8"},
    {"txtdl", "5"},   {"txtEUD", "1"},
};

// The title block the tests expect back after a round trip, compared field by field through
// kTitleBlockFields; one change test extends its revision "A" to "AB" so that the block differs
// from the saved one.
korven::TitleBlock P12Block() {
  return {"Harbour quay, berth 4", "P12", "A. Engineer", "B. Checker", "A",
          "2026-12-13"};
}

// Everything the window shows of a design, one text: fields, load cases,
// title block.
QString Everything(const korven::MainWindow& window) {
  // One line per entry joined with line breaks, so a single QCOMPARE of a before and after text
  // shows any change to fields, load cases or title block. Whatever kInputFields and
  // kTitleBlockFields list is covered.
  QStringList all;
  for (const korven::InputField& f : korven::kInputFields) {
    all << window.findChild<QLineEdit*>(QString::fromLatin1(f.field))->text();
  }
  const korven::LoadCases& cases = window.loadCases();
  // The checkbox enters as "0" or "1", so ticking or unticking it changes the text.
  all << QString::fromStdString(cases.firstName)
      << QString::number(cases.eitherDirection);
  for (const korven::LoadCaseTexts& c : cases.more) {
    // Each further case becomes one line, joined with "|", for example "W2|1500,5|-20000|40".
    all << QString::fromStdString(c.name + "|" + c.P + "|" + c.M + "|" + c.H);
  }
  for (const korven::TitleBlockField& f : korven::kTitleBlockFields) {
    // Each TitleBlockField carries a pointer to a std::string member of TitleBlock, read here with
    // .* for every field the list names.
    all << QString::fromStdString(window.titleBlock().*f.member);
  }
  return all.join(QLatin1Char('\n'));
}

}  // namespace

// Qt Test runs init before and cleanup after every private slot, so each test starts with a new
// window, an empty temporary folder as the current folder, the Brazilian Portuguese locale and no
// recent files; a slot ending in _data supplies the rows of the slot of the same name.
class DesignFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void roundTrip_data();
  void roundTrip();
  void titleNamesTheFileAndMarksChanges();
  void newAsksBeforeLosingChanges_data();
  void newAsksBeforeLosingChanges();
  void saveAsAddsTheSuffix();
  void saveRefusesWhatWouldNotOpen_data();
  void saveRefusesWhatWouldNotOpen();
  void badFilesLeaveTheWindowAsItWas_data();
  void badFilesLeaveTheWindowAsItWas();
  void openRecentListsTheLastFiles();
  void commandLineOpensTheFile();
  void droppedDesignFileOpens();

 private:
  // findChild returns nullptr when no line edit has that object name, and callers dereference the
  // result at once, so the name must match the window's.
  QLineEdit* field(const char* name) const {
    return window_->findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  // Replaces any earlier window, which the unique_ptr deletes. The hooks stand in for message
  // boxes and questions: messages are recorded, and each question's text is recorded and answered
  // with answer_, which a test sets before the action that asks. messages_ and questions_ are not
  // cleared here.
  void makeWindow() {
    window_ = std::make_unique<korven::MainWindow>();
    window_->setMessageHook([this](const QString& title, const QString& text,
                                   QMessageBox::Icon) {
      messages_.push_back({title, text});
    });
    window_->setQuestionHook([this](const QString&, const QString& text) {
      questions_ << text;
      return answer_;
    });
  }
  // The title as the desktop shows it: "*" in place of [*] while modified.
  QString shownTitle() const {
    // Creating the native window makes windowHandle() non-null; its title is the text handed to
    // the desktop.
    window_->winId();
    return window_->windowHandle()->title();
  }
  // trigger() runs the action's slot before returning, so its effects can be checked on the next
  // line.
  void triggerAction(const char* name) {
    window_->findChild<QAction*>(QString::fromLatin1(name))->trigger();
  }
  QString path(const QString& name) const { return dir_->filePath(name); }
  // Each callback here checks the dialog's type with qobject_cast and does nothing with a dialog
  // of another type.
  void onNextDialog(std::function<void(QDialog*)> look) {
    korven::testing::OnNextDialog(window_.get(), std::move(look));
  }
  // The pile P12 as a user leaves it: every typed field, a changed design
  // datum, two more load cases, the title block.
  void enterP12() {
    // The values are typed with the comma because init sets the Brazilian locale; txtP "1000,5" is
    // the one with a decimal part.
    for (const auto& [name, text] : kTyped) {
      field(name)->setText(QString::fromLatin1(text));
    }
    // Both design data differ from what New restores ("1,5" and "12"), so a round trip proves that
    // they are saved.
    field("txtGamaf")->setText(QStringLiteral("1,35"));
    field("txtfck")->setText(QStringLiteral("30"));
    // Set only inside the callback: the QVERIFY below fails if the load cases dialog never reached
    // it, in which case nothing was pasted.
    bool shown = false;
    onNextDialog([&](QDialog* d) {
      auto* dialog = qobject_cast<korven::LoadCasesDialog*>(d);
      if (!dialog) return;
      shown = true;
      // Pasting starts at row 1 in the name column, leaving row 0; each pasted line fills name, P,
      // M and H, giving the two further cases W2 and W3.
      dialog->table()->setCurrentCell(1, korven::LoadCasesDialog::kName);
      dialog->paste(QStringLiteral("W2\t1500,5\t-20000\t40\nW3\t300\t15000\t80,25\n"));
      dialog->findChild<QCheckBox*>(QStringLiteral("chkEitherDirection"))
          ->setChecked(true);
      dialog->accept();
    });
    triggerAction("mnuLoadCases");
    QVERIFY(shown);
    // The title block is set last, after the dialog has closed.
    window_->setTitleBlock(P12Block());
  }

  std::unique_ptr<korven::MainWindow> window_;
  std::vector<Message> messages_;
  QStringList questions_;
  // The answer to the next question; Cancel unless a test says otherwise, and set back to Cancel
  // by init.
  QMessageBox::StandardButton answer_ = QMessageBox::Cancel;
  // Deleting the QTemporaryDir removes the folder with every file a test wrote in it.
  std::unique_ptr<QTemporaryDir> dir_;
  // The folder the run started in, restored by cleanup before the temporary folder is removed.
  QString startDir_;
};

void DesignFilesTest::initTestCase() {
  // Windows are made and deleted many times in one run; the application must not quit when one
  // closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // The recent files go to a settings file of the tests, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  startDir_ = QDir::currentPath();
}

void DesignFilesTest::init() {
  // A locale with the decimal comma; roundTrip changes it partway through, so each test sets it
  // again.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // Recent files from an earlier test would otherwise show in this test's list and menu.
  QSettings().remove(QStringLiteral("recentFiles"));
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // A run writes KORVEN.TXT in the current folder.
  QVERIFY(QDir::setCurrent(dir_->path()));
  messages_.clear();
  questions_.clear();
  answer_ = QMessageBox::Cancel;
  // The window is made after the locale is set, so it shows numbers with the comma.
  makeWindow();
}

void DesignFilesTest::cleanup() {
  // The window goes first, then the current folder moves back before the temporary folder is
  // deleted, because Windows cannot remove a process's current folder.
  window_.reset();
  QDir::setCurrent(startDir_);
  dir_.reset();
  QSettings().remove(QStringLiteral("recentFiles"));
}

// The file is always written under the comma locale; each row opens it in another locale and gives
// the texts expected there. gammaC is never typed, so it shows how a value the user left alone
// appears.
void DesignFilesTest::roundTrip_data() {
  QTest::addColumn<QLocale>("openedWith");
  QTest::addColumn<QString>("P");
  QTest::addColumn<QString>("gammaF");
  QTest::addColumn<QString>("gammaC");  // the program's value
  QTest::addColumn<QString>("W2P");
  QTest::newRow("comma, opened with the comma")
      << QLocale(QLocale::Portuguese, QLocale::Brazil) << "1000,5" << "1,35"
      << "1,4" << "1500,5";
  QTest::newRow("comma, opened with the point")
      << QLocale(QLocale::English, QLocale::UnitedStates) << "1000.5" << "1.35"
      << "1.4" << "1500.5";
}

void DesignFilesTest::roundTrip() {
  QFETCH(QLocale, openedWith);
  QFETCH(QString, P);
  QFETCH(QString, gammaF);
  QFETCH(QString, gammaC);
  QFETCH(QString, W2P);

  enterP12();
  QVERIFY(window_->isWindowModified());
  QVERIFY(window_->saveFile(path(QStringLiteral("P12.korven"))));
  QVERIFY(messages_.empty());
  QVERIFY(!window_->isWindowModified());
  QVERIFY(QFile::exists(path(QStringLiteral("P12.korven"))));

  // Only windows made after this line see the new locale, hence the new window.
  QLocale::setDefault(openedWith);
  makeWindow();
  QVERIFY(window_->openFile(path(QStringLiteral("P12.korven"))));
  QVERIFY(messages_.empty());
  QCOMPARE(window_->currentFile(), path(QStringLiteral("P12.korven")));
  QVERIFY(!window_->isWindowModified());
  QCOMPARE(field("txtP")->text(), P);
  QCOMPARE(field("txtBc")->text(), QStringLiteral("120"));
  QCOMPARE(field("txtEUD")->text(), QStringLiteral("1"));
  QCOMPARE(field("txtGamaf")->text(), gammaF);
  QCOMPARE(field("txtfck")->text(), QStringLiteral("30"));
  QCOMPARE(field("txtGamac")->text(), gammaC);
  const korven::LoadCases& cases = window_->loadCases();
  QVERIFY(cases.eitherDirection);
  QCOMPARE(cases.more.size(), std::size_t{2});
  QCOMPARE(QString::fromStdString(cases.more[0].name), QStringLiteral("W2"));
  QCOMPARE(QString::fromStdString(cases.more[0].P), W2P);
  // W3's H is derived from W2's P: with the comma "1500,5" becomes "80,5", then each '5' becomes
  // "25", giving "80,25"; with the point it gives "80.25".
  QCOMPARE(QString::fromStdString(cases.more[1].H),
           QString(W2P).replace(QStringLiteral("1500"), QStringLiteral("80"))
               .replace(QLatin1Char('5'), QStringLiteral("25")));
  for (const korven::TitleBlockField& f : korven::kTitleBlockFields) {
    QCOMPARE(window_->titleBlock().*f.member, P12Block().*f.member);
  }

  // Saved again where the point is the separator: the same file.
  QFile first(path(QStringLiteral("P12.korven")));
  // The first file is read as written under the comma locale.
  QVERIFY(first.open(QIODevice::ReadOnly));
  // Saved under the point locale; identical bytes show that the file does not depend on the locale
  // it was saved in.
  QVERIFY(window_->saveFile(path(QStringLiteral("again.korven"))));
  QFile again(path(QStringLiteral("again.korven")));
  QVERIFY(again.open(QIODevice::ReadOnly));
  QCOMPARE(again.readAll(), first.readAll());
}

void DesignFilesTest::saveRefusesWhatWouldNotOpen_data() {
  // An empty name means the text goes into the title block's project.
  QTest::addColumn<QString>("fieldName");  // "" for the title block
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("refusal");
  // The tests' locale has the comma: "1.500" is no number there.
  QTest::newRow("a number with the other separator")
      << "txtP" << "1.500"
      << "P(kN): \"1.500\" is not a number; a number field is saved as a "
         "number or empty";
  QTest::newRow("a tab in the title block")
      << "" << "Harbour\tquay"
      << "the title block's Project holds a control character (a line "
         "break, a tab); a field of the title block is one line of text";
  // Five thousand digits make a valid number whose text is longer than the 4096 bytes the message
  // gives as a field's limit.
  QTest::newRow("a cap text longer than a file holds")
      << "txtBc" << QString(5000, QLatin1Char('1'))
      << "Bc(cm) is 5000 bytes long, more than the 4096 a design file holds";
}

// What the file would not give back as typed is not saved: the message
// names the field and why, no file is written and the design stays
// unsaved.
void DesignFilesTest::saveRefusesWhatWouldNotOpen() {
  QFETCH(QString, fieldName);
  QFETCH(QString, text);
  QFETCH(QString, refusal);
  enterP12();
  if (fieldName.isEmpty()) {
    korven::TitleBlock block = P12Block();
    block.project = text.toStdString();
    window_->setTitleBlock(block);
  } else {
    // Object names are Latin-1, hence toLatin1 for findChild.
    field(fieldName.toLatin1().constData())->setText(text);
  }
  const QString file = path(QStringLiteral("P12.korven"));
  // The save fails, no file appears and the window keeps its mark, so nothing suggests the design
  // was saved.
  QVERIFY(!window_->saveFile(file));
  QVERIFY(!QFile::exists(file));
  QVERIFY(window_->isWindowModified());
  QCOMPARE(messages_.size(), std::size_t{1});
  // The exact refusal is searched within the message; QVERIFY2 prints the whole message on
  // failure.
  QVERIFY2(messages_[0].text.contains(refusal), qPrintable(messages_[0].text));
}

void DesignFilesTest::titleNamesTheFileAndMarksChanges() {
  // "[*]" in the window title shows as "*" only while the window is modified.
  QCOMPARE(shownTitle(), QStringLiteral("Untitled - KORVEN"));
  field("txtH")->setText(QStringLiteral("60"));
  QCOMPARE(shownTitle(), QStringLiteral("Untitled* - KORVEN"));
  // Typed back as it was: nothing to save.
  field("txtH")->clear();
  QCOMPARE(shownTitle(), QStringLiteral("Untitled - KORVEN"));

  enterP12();
  QVERIFY(window_->saveFile(path(QStringLiteral("P12.korven"))));
  QCOMPARE(shownTitle(), QStringLiteral("P12.korven - KORVEN"));
  // A run changes results, not the design.
  triggerAction("mnuStart");
  QVERIFY(window_->lastRun());
  QCOMPARE(shownTitle(), QStringLiteral("P12.korven - KORVEN"));
  // Whatever the run reported is dropped, so the final check covers only the loop of changes.
  messages_.clear();

  // Each kind of change marks the design: a field, a design datum, the
  // title block, the load cases.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"field", [this] { field("txtDp")->setText(QStringLiteral("1200")); }},
      {"design datum", [this] { field("txtfyk")->setText(QStringLiteral("500")); }},
      {"title block",
       [this] {
         korven::TitleBlock block = P12Block();
         // Revision "A" becomes "AB".
         block.revision.push_back('B');  // "AB"
         window_->setTitleBlock(block);
       }},
      {"load cases",
       [this] {
         // Unticks the box that enterP12 ticked, so the load cases differ from the file.
         onNextDialog([](QDialog* d) {
           auto* dialog = qobject_cast<korven::LoadCasesDialog*>(d);
           if (!dialog) return;
           dialog->findChild<QCheckBox*>(QStringLiteral("chkEitherDirection"))
               ->setChecked(false);
           dialog->accept();
         });
         triggerAction("mnuLoadCases");
       }},
  };
  // The first open meets an unmodified window and asks nothing. Each later open meets the change
  // from the last iteration and asks, answered by the Discard set at the end of that iteration.
  for (const auto& [what, change] : changes) {
    QVERIFY(window_->openFile(path(QStringLiteral("P12.korven"))));
    QCOMPARE(shownTitle(), QStringLiteral("P12.korven - KORVEN"));
    change();
    // Names the kind of change in the failure message.
    QVERIFY2(shownTitle() == QStringLiteral("P12.korven* - KORVEN"), what);
    // Asked before the file is opened again: Discard.
    answer_ = QMessageBox::Discard;
  }
  QVERIFY(messages_.empty());
}

void DesignFilesTest::newAsksBeforeLosingChanges_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("cleared");
  QTest::addColumn<bool>("saved");
  // The row puts a folder at the file's path, so Save to the current file fails.
  QTest::addColumn<bool>("saveFails");  // the file's name taken by a folder
  QTest::newRow("Cancel keeps")
      << int(QMessageBox::Cancel) << false << false << false;
  QTest::newRow("Discard clears")
      << int(QMessageBox::Discard) << true << false << false;
  QTest::newRow("Save saves, then clears")
      << int(QMessageBox::Save) << true << true << false;
  QTest::newRow("Save that fails keeps")
      << int(QMessageBox::Save) << false << false << true;
}

void DesignFilesTest::newAsksBeforeLosingChanges() {
  QFETCH(int, answer);
  QFETCH(bool, cleared);
  QFETCH(bool, saved);
  QFETCH(bool, saveFails);

  enterP12();
  QVERIFY(window_->saveFile(path(QStringLiteral("P12.korven"))));
  // Deleting the file and putting a folder in its place makes the Save answer fail.
  if (saveFails) {
    QVERIFY(QFile::remove(path(QStringLiteral("P12.korven"))));
    QVERIFY(QDir().mkdir(path(QStringLiteral("P12.korven"))));
  }
  // txtFh was 50 in the saved file; 60 makes the window modified.
  field("txtFh")->setText(QStringLiteral("60"));
  QVERIFY(window_->isWindowModified());
  // The results of a run, which New clears.
  triggerAction("mnuStart");
  QVERIFY(!field("txtAs")->text().isEmpty());
  QVERIFY(window_->lastRun());
  messages_.clear();
  // Snapshot for the rows that must leave the window exactly as it was.
  const QString before = Everything(*window_);

  answer_ = static_cast<QMessageBox::StandardButton>(answer);
  triggerAction("mnuNew");
  QCOMPARE(questions_.size(), 1);
  // The question names the file whose changes would be lost.
  QVERIFY(questions_[0].contains(QStringLiteral("P12.korven")));
  // Only a failing Save shows a message, and it gives the path with the platform's separators.
  QCOMPARE(messages_.size(), std::size_t{saveFails ? 1u : 0u});
  if (saveFails) {
    QVERIFY(messages_[0].text.contains(
        QDir::toNativeSeparators(path(QStringLiteral("P12.korven")))));
  }
  // Cancel, or a Save that failed: the design, the file name, the modified mark and the run's
  // results all stay.
  if (!cleared) {
    QCOMPARE(Everything(*window_), before);
    QVERIFY(window_->isWindowModified());
    QCOMPARE(window_->currentFile(), path(QStringLiteral("P12.korven")));
    QVERIFY(window_->lastRun());
    return;
  }
  QVERIFY(!window_->isWindowModified());
  QVERIFY(window_->currentFile().isEmpty());
  QCOMPARE(shownTitle(), QStringLiteral("Untitled - KORVEN"));
  QVERIFY(field("txtH")->text().isEmpty());
  // The design data go back to the program's values, shown with the comma.
  QCOMPARE(field("txtGamaf")->text(), QStringLiteral("1,5"));
  QCOMPARE(field("txtfck")->text(), QStringLiteral("12"));
  QVERIFY(window_->loadCases().more.empty());
  QVERIFY(window_->titleBlock().pileMark.empty());
  QVERIFY(field("txtAs")->text().isEmpty());
  QVERIFY(!window_->lastRun());

  // What the file holds: with Save, the change; else as first saved.
  makeWindow();
  QVERIFY(window_->openFile(path(QStringLiteral("P12.korven"))));
  QCOMPARE(field("txtFh")->text(),
           saved ? QStringLiteral("60") : QStringLiteral("50"));
}

void DesignFilesTest::saveAsAddsTheSuffix() {
  enterP12();
  // A design with no file yet: Save is Save As; cancelled, nothing changes.
  onNextDialog([](QDialog*) {});
  triggerAction("mnuSave");
  QVERIFY(window_->isWindowModified());
  QVERIFY(window_->currentFile().isEmpty());

  // A name with another suffix gets ".korven" too.
  QString filter;
  onNextDialog([&](QDialog* d) {
    auto* dialog = qobject_cast<QFileDialog*>(d);
    if (!dialog) return;
    // The dialog's filters are captured to check that only the design suffix is offered.
    filter = dialog->nameFilters().join(QLatin1Char(';'));
    // The dialog opens in the temporary folder, so the file lands where path() looks.
    dialog->setDirectory(dir_->path());
    // "fileNameEdit" is the name box of Qt's own file dialog; a native dialog has none, and the
    // callback then stops.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return;
    name->setText(QStringLiteral("P12 rev.A"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  triggerAction("mnuSaveAs");
  QCOMPARE(filter, QStringLiteral("KORVEN designs (*.korven)"));
  // "P12 rev.A" ends in ".A", yet ".korven" is still added: "P12 rev.A.korven".
  QCOMPARE(window_->currentFile(), path(QStringLiteral("P12 rev.A.korven")));
  QVERIFY(QFile::exists(path(QStringLiteral("P12 rev.A.korven"))));
  QVERIFY(!window_->isWindowModified());
  QVERIFY(messages_.empty());
}

void DesignFilesTest::badFilesLeaveTheWindowAsItWas_data() {
  QTest::addColumn<QString>("name");
  // A null array writes no file; QByteArray("") is not null and writes an empty one.
  QTest::addColumn<QByteArray>("bytes");   // nothing written when null
  QTest::addColumn<QString>("problem");    // what the message says

  // A good file to spoil.
  const korven::DesignFile good;
  // A default design, written by the program and then spoiled by text replacement; each
  // replacement depends on the writer's exact spelling, such as one space after the colon.
  const QByteArray valid = QByteArray::fromStdString(korven::WriteDesignFile(good));
  QByteArray wrongType = valid;
  // A string field given a number.
  wrongType.replace("\"pileDiameter\": \"\"", "\"pileDiameter\": 60");
  QByteArray newer = valid;
  newer.replace("\"version\": 3", "\"version\": 4");
  QByteArray notUtf8 = valid;
  // The byte 0xFF never occurs in UTF-8.
  notUtf8.replace("\"pileMark\": \"\"", "\"pileMark\": \"P\xff\"");
  QByteArray tooLarge = valid;
  // Appending the limit's worth of spaces puts the file over the limit, whatever the valid file's
  // size.
  tooLarge.append(QByteArray(int(korven::kDesignFileMaxBytes), ' '));
  // A replacement that found nothing would leave a valid file and a row that tests nothing.
  QVERIFY(wrongType != valid && newer != valid && notUtf8 != valid);

  QTest::newRow("missing") << "missing.korven" << QByteArray() << "no such file";
  QTest::newRow("folder") << "folder.korven" << QByteArray() << "not a file";
  QTest::newRow("empty") << "empty.korven" << QByteArray("") << "JSON";
  QTest::newRow("not JSON") << "text.korven" << QByteArray("pile P12\n")
                            << "JSON";
  QTest::newRow("wrong type") << "type.korven" << wrongType << "pileDiameter";
  QTest::newRow("newer version") << "newer.korven" << newer << "version 4";
  QTest::newRow("not UTF-8") << "bytes.korven" << notUtf8 << "UTF-8";
  QTest::newRow("too large") << "large.korven" << tooLarge << "bytes";
}

void DesignFilesTest::badFilesLeaveTheWindowAsItWas() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, problem);

  const QString bad = path(name);
  // The folder row makes a directory with the file's name; the missing row writes nothing.
  if (name == QStringLiteral("folder.korven")) {
    QVERIFY(QDir().mkdir(bad));
  } else if (!bytes.isNull()) {
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
  }

  // A design opened, then changed and run.
  enterP12();
  QVERIFY(window_->saveFile(path(QStringLiteral("P12.korven"))));
  field("txtDp")->setText(QStringLiteral("1200"));
  const QString before = Everything(*window_);
  const QString title = shownTitle();
  messages_.clear();

  // Changes discarded for the file, which cannot be opened: kept after all.
  answer_ = QMessageBox::Discard;
  QVERIFY(!window_->openFile(bad));
  QCOMPARE(messages_.size(), std::size_t{1});
  QVERIFY2(messages_[0].text.contains(QDir::toNativeSeparators(bad)),
           qPrintable(messages_[0].text));
  QVERIFY2(messages_[0].text.contains(problem), qPrintable(messages_[0].text));
  QCOMPARE(Everything(*window_), before);
  QCOMPARE(window_->currentFile(), path(QStringLiteral("P12.korven")));
  QVERIFY(window_->isWindowModified());
  QCOMPARE(shownTitle(), title);
  // A file that failed to open is not added to the recent list.
  QVERIFY(!window_->recentFiles().contains(bad));
}

void DesignFilesTest::openRecentListsTheLastFiles() {
  enterP12();
  // One save more than the menu lists, so P1 has to drop off.
  const int n = korven::MainWindow::kMaxRecentFiles + 1;
  for (int i = 1; i <= n; ++i) {
    QVERIFY(window_->saveFile(path(QStringLiteral("P%1.korven").arg(i))));
  }
  // The latest first, as many as the menu lists.
  QStringList latest;
  // From the last saved down to P2: the newest first, and exactly kMaxRecentFiles entries.
  for (int i = n; i > 1; --i) latest << path(QStringLiteral("P%1.korven").arg(i));
  QCOMPARE(window_->recentFiles(), latest);
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("mnuOpenRecent"));
  QCOMPARE(menu->actions().size(), korven::MainWindow::kMaxRecentFiles);
  // The entry shows "&1 " and the file name without its folder.
  QCOMPARE(menu->actions()[0]->text(), QStringLiteral("&1 P%1.korven").arg(n));

  // Chosen: opened. Chosen after it was deleted: a message, taken off.
  QAction* second = menu->actions()[1];
  // The window is unmodified after the saves, so opening asks no question.
  second->trigger();
  QCOMPARE(window_->currentFile(), latest[1]);
  QVERIFY(messages_.empty());
  QVERIFY(QFile::remove(latest[2]));
  // Whether or not opening latest[1] moved it to the front, the third entry is still latest[2],
  // the file just deleted.
  menu->actions()[2]->trigger();
  QCOMPARE(messages_.size(), std::size_t{1});
  QVERIFY(messages_[0].text.contains(QDir::toNativeSeparators(latest[2])));
  QCOMPARE(window_->currentFile(), latest[1]);
  QVERIFY(!window_->recentFiles().contains(latest[2]));
  // Taking off the dead entry leaves the menu one action shorter.
  QCOMPARE(menu->actions().size(), korven::MainWindow::kMaxRecentFiles - 1);
}

void DesignFilesTest::commandLineOpensTheFile() {
  enterP12();
  QVERIFY(window_->saveFile(path(QStringLiteral("P12.korven"))));
  // `korven P12.korven` started in the file's folder.
  makeWindow();
  // A relative name is resolved against the current folder, which init made the temporary folder.
  window_->openOnStart(QStringLiteral("P12.korven"));
  // QTRY_COMPARE runs the event loop until the comparison holds or times out, so the file may open
  // after openOnStart returns.
  QTRY_COMPARE(window_->currentFile(), path(QStringLiteral("P12.korven")));
  QCOMPARE(field("txtP")->text(), QStringLiteral("1000,5"));
  QVERIFY(!window_->isWindowModified());
  QVERIFY(messages_.empty());

  // A file that is not there: said, and the window stays.
  makeWindow();
  // A missing file: the message gives its full path with native separators, and no file becomes
  // current.
  window_->openOnStart(QStringLiteral("P13.korven"));
  QTRY_COMPARE(messages_.size(), std::size_t{1});
  QVERIFY(messages_[0].text.contains(
      QDir::toNativeSeparators(path(QStringLiteral("P13.korven")))));
  QVERIFY(window_->currentFile().isEmpty());
}

void DesignFilesTest::droppedDesignFileOpens() {
  enterP12();
  QVERIFY(window_->saveFile(path(QStringLiteral("P12.korven"))));
  makeWindow();
  const auto dragEnter = [this](const QString& file) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime,
                          Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that isAccepted afterwards shows only the window's own decision.
    enter.ignore();
    QApplication::sendEvent(window_.get(), &enter);
    return enter.isAccepted();
  };
  // A file that is not a design is refused at drag enter; the design is accepted.
  QVERIFY(!dragEnter(path(QStringLiteral("notes.txt"))));
  QVERIFY(dragEnter(path(QStringLiteral("P12.korven"))));

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path(QStringLiteral("P12.korven")))});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  // The drop may open the file later, through the event loop, hence QTRY.
  QTRY_COMPARE(window_->currentFile(), path(QStringLiteral("P12.korven")));
  QCOMPARE(window_->titleBlock().pileMark, std::string("P12"));
  QVERIFY(messages_.empty());
}

// QTEST_MAIN creates the QApplication and runs every private slot, with init and cleanup around
// each test.
QTEST_MAIN(DesignFilesTest)
#include "design_files_test.moc"
