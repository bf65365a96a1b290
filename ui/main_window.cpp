#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/code_checks.h"
#include "analysis/design_file.h"
#include "dxf/pile_drawing.h"
#include "analysis/design_records.h"
#include "analysis/design_run.h"
#include "analysis/input_fields.h"
#include "analysis/number_text.h"
#include "analysis/results_text.h"
#include "report/soil_drawing.h"
#include "ui/design_data_dialog.h"
#include "ui/diagram_dialog.h"
#include "ui/load_cases_dialog.h"
#include "ui/pile_dialog.h"
#include "ui/soil_drawing_view.h"
#include "ui/lateral_dialog.h"
#include "ui/soil_profile_dialog.h"
#include "ui/report_print.h"
#include "ui/title_block_dialog.h"
#include "ui/window_run_host.h"

namespace korven {

namespace {

// The form below the menu bar: the fields on the left, the picture on the
// right. Coordinates in pixels from its top left corner.
constexpr int kFirstColumnX = 72;  // left edge of the fields of column 1
// 76 px (not the classic 57) so that eight characters, a minus sign
// included ("31415.93", "-1234.56", "12345678"), show whole in the field
// font below; the labels keep 70 px between the columns.
constexpr int kFieldWidth = 76;
constexpr int kColumnPitch = kFieldWidth + 78;
constexpr int kFieldHeight = 26;
constexpr int kRowTops[] = {40, 80, 120, 160, 200, 240, 304, 344, 384};
constexpr int kInputHeadingTop = 14;
constexpr int kOutputHeadingTop = 276;
constexpr int kLabelGap = 4;        // between a field and the next label
constexpr int kSubscriptDrop = 5;   // subscript below the Greek letter
constexpr int kPictureX = kFirstColumnX + 3 * kColumnPitch + kFieldWidth + 6;
constexpr int kPictureWidth = 417;
constexpr int kPictureHeight = 425;
constexpr int kFormWidth = kPictureX + kPictureWidth + 11;
// Without the message area (the messages in boxes).
constexpr int kFormHeight = 456;
// The line under the results that names the governing case.
constexpr int kGoverningTop = 412;
constexpr int kGoverningHeight = 20;
// The line under it that says how many code checks fail.
constexpr int kCodeChecksTop = kGoverningTop + kGoverningHeight;
// The message area, under the form's fields and picture across the whole
// form: room for four lines, a scroll bar for more.
constexpr int kMessagesTop = kFormHeight;
constexpr int kMessagesHeight = 72;
constexpr int kFormHeightWithMessages = kMessagesTop + kMessagesHeight + 8;

const QColor kFieldTextColour(0, 0, 255);
// The line of failing code checks.
const QColor kFailingTextColour(176, 0, 0);
// A design datum that is not the program's value: an amber field.
const QColor kChangedDataColour(255, 224, 150);
// Results that no longer match the inputs, and the line that says so.
const QColor kOutOfDateTextColour(150, 150, 150);
const QColor kOutOfDateLineColour(160, 82, 0);

// The settings of the message area and of the shortcut table.
constexpr const char* kMessageBoxesKey = "messageBoxes";
constexpr const char* kStandardKeysKey = "standardKeys";

// One field of the grid with its label, from the table of inputs or of
// results. A Greek label is a letter with a subscript after it; its tool
// tip sits on the letter.
struct GridField {
  const char* name;
  int row;     // 1..9
  int column;  // 1..4
  const char* label;
  int greekBytes;         // bytes of the Greek letter, 0 for a plain label
  const char* toolTip;
  const char* defaultText;  // nullptr: empty at start
  bool editable;
};

// Row by row, left to right: this is also the Tab order of the editable
// fields.
constexpr auto kGrid = [] {
  std::array<GridField, kInputFields.size() + kResultFields.size()> grid{};
  std::size_t n = 0;
  for (const InputField& f : kInputFields) {
    grid[n++] = {f.field,      f.row,     f.column,  f.label, f.greekBytes,
                 f.toolTip,    f.defaultText, IsTyped(f)};
  }
  for (const ResultField& f : kResultFields) {
    grid[n++] = {f.field,   f.row,   f.column, f.label, f.greekBytes,
                 f.toolTip, nullptr, false};
  }
  std::sort(grid.begin(), grid.end(), [](const GridField& a, const GridField& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return grid;
}();

// The help box, one line each, joined by a line feed.
constexpr const char* kHelpLines[] = {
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

constexpr const char* kAboutLines[] = {
    "Tramel KORVEN",
    "Geotechnical bearing capacity by Skempton for clayey soils",
    "Pile forces and top deflection by Broms for clayey soils",
    "Soil characteristics from SPT and US Navy",
    "Reinforced concrete design by Eurocode 2",
    "Revision 0 of 10/27/2021",
    "Tramel, structural software",
    "korven@example.com",
};

// What Copy results, Print and the diagram say before any run, after a
// run that stopped and while the results shown are out of date: %1 is what
// the command would do ("to copy"), %2 the key that runs.
constexpr const char* kNoResultsText =
    "There is nothing %1 yet: run the design first (Run > Run, %2).";

QString KeyText(const QAction* action) {
  return action->shortcut().toString(QKeySequence::PortableText);
}

template <std::size_t N>
QString JoinLines(const char* const (&lines)[N]) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list.join(QLatin1Char('\n'));
}

// The classic fonts of this window are Windows fonts; the DejaVu families
// ship with nearly every Linux desktop and keep the look (a sans serif for
// the numbers, a monospaced face for the labels). Sizes are chosen so that
// the longest label and seven characters in a field fit one column pitch.
QFont Font(const char* family, QFont::StyleHint hint, double points) {
  QFont font(QString::fromLatin1(family));
  font.setStyleHint(hint);
  font.setPointSizeF(points);
  return font;
}
QFont FieldFont() { return Font("DejaVu Sans", QFont::SansSerif, 10.0); }
QFont LabelFont() { return Font("DejaVu Sans Mono", QFont::Monospace, 10.0); }
QFont HeadingFont() {
  QFont font = Font("DejaVu Sans Mono", QFont::Monospace, 11.0);
  font.setBold(true);
  return font;
}
QFont GreekFont() { return Font("DejaVu Serif", QFont::Serif, 14.0); }

QString LabelName(const char* fieldName) {
  return QStringLiteral("lbl") + QString::fromLatin1(fieldName + 3);
}

// Design files: their suffix, the file dialogs' filter, the settings key of
// File > Open Recent.
constexpr const char* kDesignSuffix = "korven";
constexpr const char* kDesignFilter = "KORVEN designs (*.korven)";
constexpr const char* kRecentFilesKey = "recentFiles";

bool IsDesignFileName(const QString& path) {
  return path.endsWith(QStringLiteral(".korven"), Qt::CaseInsensitive);
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// A reason as the end of a sentence: one full stop.
QString Sentence(const std::string& reason) {
  QString text = QString::fromStdString(reason);
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

bool SameTitleBlock(const TitleBlock& a, const TitleBlock& b) {
  return std::all_of(
      kTitleBlockFields.begin(), kTitleBlockFields.end(),
      [&](const TitleBlockField& f) { return a.*f.member == b.*f.member; });
}

bool SameLoadCases(const LoadCases& a, const LoadCases& b) {
  return a.firstName == b.firstName &&
         a.eitherDirection == b.eitherDirection &&
         std::equal(a.more.begin(), a.more.end(), b.more.begin(), b.more.end(),
                    [](const LoadCaseTexts& x, const LoadCaseTexts& y) {
                      return x.name == y.name && x.P == y.P && x.M == y.M &&
                             x.H == y.H;
                    });
}

bool SameSoil(const SoilTexts& a, const SoilTexts& b) {
  return a.layers.rows == b.layers.rows && a.waterTable == b.waterTable;
}

// The design-data fields of the blow counts: their fields show what a soil
// profile gives after a run in it.
constexpr const char* kBlowCountFields[] = {"txtNsh", "txtNp"};

// A number typed in the window, or NaN.
double TypedNumber(const QString& text, char sep) {
  const auto value = ParseNumber(text.toStdString(), sep);
  return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

// A design file read whole, or why it could not be: the size is checked
// before anything is read, and only a regular file is opened (a pipe or a
// device could block or never end).
DesignFileResult ReadDesignFileAt(const QString& path) {
  DesignFileResult result;
  const QFileInfo info(path);
  if (!info.exists()) {
    result.error = "there is no such file";
    return result;
  }
  if (!info.isFile()) {
    result.error = "it is not a file";
    return result;
  }
  if (info.size() > qint64(kDesignFileMaxBytes)) {
    result.error = "it holds " + std::to_string(info.size()) +
                   " bytes, more than the " +
                   std::to_string(kDesignFileMaxBytes) +
                   " a design file may hold";
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = "it cannot be read (" + file.errorString().toStdString() +
                   ")";
    return result;
  }
  // One byte more than a file may hold: a file that grew since is refused
  // by the reader, not cut short.
  const QByteArray bytes = file.read(qint64(kDesignFileMaxBytes) + 1);
  if (file.error() != QFileDevice::NoError) {
    result.error = "it cannot be read (" + file.errorString().toStdString() +
                   ")";
    return result;
  }
  return ReadDesignFile(std::string_view(bytes.constData(),
                                         static_cast<std::size_t>(bytes.size())));
}

QPixmap RenderSvg(const QString& path, QSize size, qreal pixelRatio) {
  QSvgRenderer renderer(path);
  QPixmap pixmap(size * pixelRatio);
  pixmap.setDevicePixelRatio(pixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmIO"));
  setWindowTitle(QStringLiteral("KORVEN"));
  // A window of fixed layout: it can be minimised and closed, not maximised.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QIcon icon;
  for (int side : {16, 32, 64})
    icon.addPixmap(RenderSvg(QStringLiteral(":/korven/korven.svg"),
                             QSize(side, side), 1.0));
  setWindowIcon(icon);

  const QSettings settings;
  messagesInBoxes_ =
      settings.value(QString::fromLatin1(kMessageBoxesKey), false).toBool();
  standardKeys_ =
      settings.value(QString::fromLatin1(kStandardKeysKey), false).toBool();

  form_ = new QWidget(this);
  form_->setFixedSize(kFormWidth, messagesInBoxes_ ? kFormHeight
                                                   : kFormHeightWithMessages);
  setCentralWidget(form_);

  createFields();
  createPicture();
  createSoilPanel();
  createGoverningLine();
  createCodeChecksLine();
  createMessageArea();
  createActions();
  createActionShortcuts();
  createMenus();

  // What is written in the Nsh and Np fields, but for the blow counts of a
  // soil profile, is the design datum.
  for (std::size_t i = 0; i < blowData_.size(); ++i) {
    auto* field =
        form_->findChild<QLineEdit*>(QString::fromLatin1(kBlowCountFields[i]));
    blowData_[i] = field->text();
    connect(field, &QLineEdit::textChanged, this,
            [this, i](const QString& text) {
              if (!writingBlowCounts_) blowData_[i] = text;
            });
  }
  // Whatever is typed, chosen or edited counts against the design as last
  // opened or saved, and against the inputs of the results shown; the
  // drawing of the soil follows the pile's D and L.
  for (const InputField& f : kInputFields) {
    connect(form_->findChild<QLineEdit*>(QString::fromLatin1(f.field)),
            &QLineEdit::textChanged, this, [this] {
              if (writingBlowCounts_) return;
              if (!showingDesign_) updateModified();
              updateResultsState();
              updateSoilPanel();
            });
  }
  savedState_ = designState();
  setCurrentFile(QString());
  setAcceptDrops(true);

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  centreOnScreen();
}

void MainWindow::createFields() {
  const QFont fieldFont = FieldFont();
  const QFont labelFont = LabelFont();
  const QFont greekFont = GreekFont();

  auto* input = new QLabel(QStringLiteral("Input"), form_);
  auto* output = new QLabel(QStringLiteral("Output"), form_);
  input->setObjectName(QStringLiteral("lblInput"));
  output->setObjectName(QStringLiteral("lblOutput"));
  for (QLabel* heading : {input, output}) {
    heading->setFont(HeadingFont());
    heading->adjustSize();
  }
  input->move(8, kInputHeadingTop);
  output->move(8, kOutputHeadingTop);

  QWidget* previousEditable = nullptr;
  for (const GridField& entry : kGrid) {
    const int fieldX = kFirstColumnX + (entry.column - 1) * kColumnPitch;
    const int top = kRowTops[entry.row - 1];

    auto* field = new QLineEdit(form_);
    field->setObjectName(QString::fromLatin1(entry.name));
    field->setGeometry(fieldX, top, kFieldWidth, kFieldHeight);
    field->setFont(fieldFont);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, kFieldTextColour);
    field->setPalette(palette);
    if (entry.defaultText) {
      // With the separator the run reads and shows numbers with.
      field->setText(QString::fromStdString(DefaultTextShown(
          *FindInputField(entry.name), DecimalSeparatorOf(QLocale()))));
    }
    if (entry.editable) {
      // Tab walks the editable fields row by row.
      if (previousEditable) setTabOrder(previousEditable, field);
      previousEditable = field;
    } else {
      // Selectable with the mouse, skipped by Tab.
      field->setReadOnly(true);
      field->setFocusPolicy(Qt::ClickFocus);
    }
    field->installEventFilter(this);
    if (entry.defaultText) {
      // Whatever writes a design datum, the field says whether it is the
      // program's.
      connect(field, &QLineEdit::textChanged, this,
              [this, field] { markDesignDatum(field); });
    }

    // The label fills the space between the previous column's field and
    // this one (from the form's edge in column 1).
    const int labelX = entry.column == 1
                           ? 8
                           : fieldX - kColumnPitch + kFieldWidth + kLabelGap;
    const int labelWidth = fieldX - kLabelGap - labelX;
    const std::string_view text(entry.label);
    const std::string_view letter = text.substr(0, entry.greekBytes);
    auto* label = new QLabel(
        QString::fromUtf8(entry.greekBytes > 0 ? letter : text), form_);
    label->setObjectName(LabelName(entry.name));
    label->setToolTip(QString::fromUtf8(entry.toolTip));
    if (entry.greekBytes == 0) {
      label->setFont(labelFont);
      label->setGeometry(labelX, top, labelWidth, kFieldHeight);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      continue;
    }
    label->setFont(greekFont);
    const int letterWidth =
        QFontMetrics(greekFont).horizontalAdvance(label->text()) + 1;
    label->setGeometry(labelX, top - 2, letterWidth, kFieldHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* subscript =
        new QLabel(QString::fromUtf8(text.substr(entry.greekBytes)), form_);
    subscript->setObjectName(LabelName(entry.name) + QStringLiteral("Sub"));
    subscript->setFont(labelFont);
    subscript->setGeometry(labelX + letterWidth, top + kSubscriptDrop,
                           labelWidth - letterWidth, kFieldHeight);
    subscript->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  form_->findChild<QLineEdit*>(QStringLiteral("txtAp"))
      ->setToolTip(QStringLiteral("Point area"));
}

void MainWindow::createPicture() {
  auto* picture = new QLabel(form_);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setGeometry(kPictureX, 0, kPictureWidth, kPictureHeight);
  picture->setPixmap(RenderSvg(QStringLiteral(":/korven/pile.svg"),
                               picture->size(), devicePixelRatioF()));
}

void MainWindow::createSoilPanel() {
  // In the picture's place, the picture a button away.
  soilView_ = new SoilDrawingView(form_);
  soilView_->setObjectName(QStringLiteral("viewSoilProfile"));
  soilView_->setGeometry(kPictureX, 0, kPictureWidth, kPictureHeight);
  soilView_->hide();
  connect(soilView_, &SoilDrawingView::activated, this,
          [this] { editSoilProfile(); });
  pictureButton_ = new QToolButton(form_);
  pictureButton_->setObjectName(QStringLiteral("btnPictureOrSoil"));
  pictureButton_->setCheckable(true);
  pictureButton_->setFocusPolicy(Qt::NoFocus);
  pictureButton_->setText(tr("Dimensions"));
  pictureButton_->setToolTip(
      tr("Shows the picture of the pile's dimensions in place of the soil "
         "profile, and back"));
  pictureButton_->adjustSize();
  pictureButton_->move(kPictureX + kPictureWidth - pictureButton_->width() - 4,
                       4);
  pictureButton_->hide();
  connect(pictureButton_, &QToolButton::toggled, this, [this](bool picture) {
    pictureButton_->setText(picture ? tr("Soil profile") : tr("Dimensions"));
    pictureButton_->adjustSize();
    pictureButton_->move(
        kPictureX + kPictureWidth - pictureButton_->width() - 4, 4);
    updateSoilPanel();
  });
}

void MainWindow::updateSoilPanel() {
  // With a profile its drawing takes the picture's place, unless the
  // picture is asked for.
  const bool given = !soil_.empty();
  const bool drawing = given && !pictureButton_->isChecked();
  soilView_->setVisible(drawing);
  form_->findChild<QLabel*>(QStringLiteral("Picture1"))->setVisible(!drawing);
  pictureButton_->setVisible(given);
  if (given) pictureButton_->raise();
  if (!given) return;
  const char sep = DecimalSeparatorOf(QLocale());
  const auto typed = [&](const char* name) {
    return TypedNumber(
        form_->findChild<QLineEdit*>(QString::fromLatin1(name))->text(), sep);
  };
  const SoilReading reading = ReadSoilProfile(soil_, sep);
  soilView_->setToolTip(
      reading.refusal.empty()
          ? tr("The soil profile as typed in Run > Soil profile (%1); "
               "double-click to edit it")
                .arg(KeyText(actions_.soilProfile))
          : QString::fromStdString(reading.refusal));
  // Refused: the last good drawing stays, the refusal in its tool tip; the
  // run says it in full.
  if (!reading.refusal.empty() && !soilView_->svg().isEmpty()) return;
  const double L = typed("txtDp");
  SoilProfile shownProfile = reading.profile;
  if (!reading.refusal.empty() || reading.profile.programs) {
    // Only the water given: the program's layers, of Nsh and Np.
    const auto datum = [&](std::size_t i) {
      const double v = TypedNumber(blowData_[i], sep);
      if (std::isfinite(v)) return v;
      const double w = TypedNumber(blowData_[i], ',');
      return std::isfinite(w) ? w
                              : TypedNumber(QString::fromLatin1(
                                                FindInputField(kBlowCountFields[i])
                                                    ->defaultText),
                                            ',');
    };
    shownProfile = ProgramsSoilProfile(datum(0), datum(1),
                                       std::isfinite(L) ? L : 0.0,
                                       reading.refusal.empty()
                                           ? reading.profile.waterTable
                                           : 0.0);
  }
  soilView_->setDrawing(
      QByteArray::fromStdString(
          SoilProfileSvg(shownProfile, typed("txtH"), L, sep)),
      shownProfile.programs ? 0 : static_cast<int>(shownProfile.layers.size()));
}

std::string MainWindow::inputText(std::string_view field) const {
  for (std::size_t i = 0; i < blowData_.size(); ++i) {
    if (field == kBlowCountFields[i]) return blowData_[i].toStdString();
  }
  const auto* f = form_->findChild<QLineEdit*>(
      QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())));
  return f ? f->text().toStdString() : std::string();
}

void MainWindow::showBlowCounts() {
  // After a run in a soil profile: the shaft's length-weighted mean N and
  // the N at the toe, as results are (greyed once out of date).
  const bool outOfDate = resultsOutOfDate();
  for (std::size_t i = 0; i < blowData_.size(); ++i) {
    auto* field =
        form_->findChild<QLineEdit*>(QString::fromLatin1(kBlowCountFields[i]));
    const std::string* shown =
        !soil_.empty() && lastRun_
            ? SoilProfileText(lastRun_->outcome,
                              *FindInputField(kBlowCountFields[i]))
            : nullptr;
    const bool derived = shown != nullptr;
    const QString text = derived ? QString::fromStdString(*shown) : blowData_[i];
    if (field->text() != text) {
      writingBlowCounts_ = true;
      field->setText(text);
      writingBlowCounts_ = false;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, derived && outOfDate
                                         ? kOutOfDateTextColour
                                         : kFieldTextColour);
    field->setPalette(palette);
    if (!derived) {
      markDesignDatum(field);
      continue;
    }
    palette.setColor(QPalette::Base,
                     QApplication::palette(field).color(QPalette::Base));
    field->setPalette(palette);
    field->setToolTip(
        i == 0 ? tr("From the soil profile: the mean N along the shaft, "
                    "each layer weighted by the length of shaft in it")
               : tr("From the soil profile: N of the layer at the toe"));
  }
}

void MainWindow::createGoverningLine() {
  governing_ = new QLabel(form_);
  governing_->setObjectName(QStringLiteral("lblGoverning"));
  governing_->setFont(Font("DejaVu Sans", QFont::SansSerif, 9.0));
  governing_->setGeometry(8, kGoverningTop, kPictureX - 16, kGoverningHeight);
  governing_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Selectable, so that the names can be copied into a note.
  governing_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  governing_->hide();
}

void MainWindow::createCodeChecksLine() {
  codeChecks_ = new QLabel(form_);
  codeChecks_->setObjectName(QStringLiteral("lblCodeChecks"));
  codeChecks_->setFont(Font("DejaVu Sans", QFont::SansSerif, 9.0));
  codeChecks_->setGeometry(8, kCodeChecksTop, kPictureX - 16,
                           kGoverningHeight);
  codeChecks_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette palette = codeChecks_->palette();
  palette.setColor(QPalette::WindowText, kFailingTextColour);
  codeChecks_->setPalette(palette);
  codeChecks_->hide();
}

void MainWindow::createMessageArea() {
  messages_ = new QPlainTextEdit(form_);
  messages_->setObjectName(QStringLiteral("txtRunMessages"));
  messages_->setFont(Font("DejaVu Sans", QFont::SansSerif, 9.0));
  messages_->setGeometry(8, kMessagesTop, kFormWidth - 16, kMessagesHeight);
  messages_->setReadOnly(true);
  // Selectable and copied with the mouse, skipped by Tab as the results.
  messages_->setFocusPolicy(Qt::ClickFocus);
  messages_->setPlaceholderText(
      tr("The warnings and notices of a run are shown here."));
  messages_->setToolTip(tr("The warnings and notices of the last run"));
  messages_->setVisible(!messagesInBoxes_);
}

void MainWindow::showRunMessages(
    const std::vector<std::pair<std::string, MessageIcon>>& messages) {
  QStringList lines;
  for (const auto& [text, icon] : messages) {
    lines << QString::fromStdString(text);
  }
  messages_->setPlainText(lines.join(QLatin1Char('\n')));
}

void MainWindow::setMessagesInBoxes(bool boxes) {
  QSettings().setValue(QString::fromLatin1(kMessageBoxesKey), boxes);
  if (messageBoxesAction_) messageBoxesAction_->setChecked(boxes);
  if (boxes == messagesInBoxes_) return;
  messagesInBoxes_ = boxes;
  messages_->setVisible(!boxes);
  form_->setFixedSize(kFormWidth,
                      boxes ? kFormHeight : kFormHeightWithMessages);
}

void MainWindow::setStandardKeys(bool standard) {
  QSettings().setValue(QString::fromLatin1(kStandardKeysKey), standard);
  if (standardKeysAction_) standardKeysAction_->setChecked(standard);
  if (standard == standardKeys_) return;
  const QString print = KeyText(actions_.print);
  standardKeys_ = standard;
  createActionShortcuts();
  // The lines under the results name keys: they name the keys now in use.
  const auto rename = [](QString& text, const QString& from,
                         const QString& to) {
    text.replace(QLatin1Char('(') + from + QLatin1Char(')'),
                 QLatin1Char('(') + to + QLatin1Char(')'));
  };
  rename(failingText_, print, KeyText(actions_.print));
  if (diagram_ && !lastRun()) diagram_->clearDiagram(noResultsText("to draw"));
  if (pile_ && !lastRun_) pile_->clearDrawings(noResultsText("to draw"));
  updateResultsState();
}

void MainWindow::markDesignDatum(QLineEdit* field) {
  if (writingBlowCounts_) return;  // blow counts of a soil profile
  const InputField* f = FindInputField(field->objectName().toStdString());
  if (!f) return;
  const char sep = DecimalSeparatorOf(QLocale());
  // Read as the run reads a design datum: blank is the program's value;
  // else with the window's separator, or with the comma the program's
  // values are written with.
  const std::string text = field->text().toStdString();
  auto value = ParseNumber(text, sep);
  if (!value) value = ParseNumber(text, ',');
  const bool changed =
      !IsBlankText(text) && (!value || !IsDefaultValue(*f, *value));
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, changed
                                       ? kChangedDataColour
                                       : QApplication::palette(field).color(
                                             QPalette::Base));
  field->setPalette(palette);
  QString tip;
  if (changed) {
    tip = QStringLiteral("Changed from the program's ") +
          QString::fromStdString(DefaultTextShown(*f, sep));
    if (f->unit[0] != '\0') {
      tip += QLatin1Char(' ') + QString::fromUtf8(f->unit);
    }
  }
  field->setToolTip(tip);
}

void MainWindow::createActions() {
  actions_.newDesign = new QAction(tr("&New"), this);
  actions_.newDesign->setObjectName(QStringLiteral("mnuNew"));
  connect(actions_.newDesign, &QAction::triggered, this,
          &MainWindow::newDesign);

  actions_.open = new QAction(tr("&Open..."), this);
  actions_.open->setObjectName(QStringLiteral("mnuOpen"));
  connect(actions_.open, &QAction::triggered, this, &MainWindow::open);

  actions_.save = new QAction(tr("&Save"), this);
  actions_.save->setObjectName(QStringLiteral("mnuSave"));
  connect(actions_.save, &QAction::triggered, this, &MainWindow::save);

  actions_.saveAs = new QAction(tr("Save &As..."), this);
  actions_.saveAs->setObjectName(QStringLiteral("mnuSaveAs"));
  connect(actions_.saveAs, &QAction::triggered, this, &MainWindow::saveAs);

  actions_.copyResults = new QAction(tr("&Copy results"), this);
  actions_.copyResults->setObjectName(QStringLiteral("mnuCopyResults"));
  connect(actions_.copyResults, &QAction::triggered, this,
          &MainWindow::copyResults);

  actions_.print = new QAction(tr("&Print"), this);
  actions_.print->setObjectName(QStringLiteral("mnuPrint"));
  connect(actions_.print, &QAction::triggered, this, &MainWindow::print);

  actions_.exportDrawing = new QAction(tr("Export &drawing..."), this);
  actions_.exportDrawing->setObjectName(QStringLiteral("mnuExportDrawing"));
  connect(actions_.exportDrawing, &QAction::triggered, this,
          &MainWindow::exportDrawing);

  actions_.exit = new QAction(tr("&Exit"), this);
  actions_.exit->setObjectName(QStringLiteral("mnuExit"));
  connect(actions_.exit, &QAction::triggered, this, &QWidget::close);

  actions_.designData = new QAction(tr("&Design data..."), this);
  actions_.designData->setObjectName(QStringLiteral("mnuDesignData"));
  connect(actions_.designData, &QAction::triggered, this,
          &MainWindow::editDesignData);

  actions_.titleBlock = new QAction(tr("&Title block..."), this);
  actions_.titleBlock->setObjectName(QStringLiteral("mnuTitleBlock"));
  connect(actions_.titleBlock, &QAction::triggered, this,
          &MainWindow::editTitleBlock);

  actions_.loadCases = new QAction(tr("&Load cases..."), this);
  actions_.loadCases->setObjectName(QStringLiteral("mnuLoadCases"));
  connect(actions_.loadCases, &QAction::triggered, this,
          [this] { editLoadCases(); });

  actions_.soilProfile = new QAction(tr("&Soil profile..."), this);
  actions_.soilProfile->setObjectName(QStringLiteral("mnuSoilProfile"));
  connect(actions_.soilProfile, &QAction::triggered, this,
          [this] { editSoilProfile(); });

  actions_.lateral = new QAction(tr("La&teral analysis..."), this);
  actions_.lateral->setObjectName(QStringLiteral("mnuLateral"));
  connect(actions_.lateral, &QAction::triggered, this,
          [this] { editLateralSettings(); });

  actions_.run = new QAction(tr("&Run"), this);
  actions_.run->setObjectName(QStringLiteral("mnuStart"));
  connect(actions_.run, &QAction::triggered, this, &MainWindow::run);

  actions_.diagram = new QAction(tr("&Interaction diagram"), this);
  actions_.diagram->setObjectName(QStringLiteral("mnuDiagram"));
  connect(actions_.diagram, &QAction::triggered, this,
          &MainWindow::showDiagram);

  actions_.pile = new QAction(tr("&Pile along its length"), this);
  actions_.pile->setObjectName(QStringLiteral("mnuPile"));
  connect(actions_.pile, &QAction::triggered, this, &MainWindow::showPile);

  actions_.contents = new QAction(tr("&Contents"), this);
  actions_.contents->setObjectName(QStringLiteral("mnuContents"));
  connect(actions_.contents, &QAction::triggered, this,
          &MainWindow::showHelp);

  actions_.about = new QAction(tr("&About"), this);
  actions_.about->setObjectName(QStringLiteral("mnuAbout"));
  connect(actions_.about, &QAction::triggered, this, &MainWindow::showAbout);
}

// Every shortcut of the program, in two tables.
//
// The program's own: Ctrl+C is Run, Ctrl+S is Exit and Ctrl+I is Print
// here, not Copy, Save and Italic; Copy results takes Ctrl+Shift+C and the
// interaction diagram Ctrl+D, the pile along its length Ctrl+Shift+D
// beside it. Design data take Ctrl+T, the load cases
// Ctrl+L, the soil profile Ctrl+G (the ground), the lateral analysis
// Ctrl+Shift+L (beside the load cases) and the title block Ctrl+B:
// keys a field's editing does not use
// either (Ctrl+E would be the end of its line). With Ctrl+S taken by Exit,
// Save is Ctrl+Shift+S and Save As Ctrl+Alt+S; New and Open keep their
// usual Ctrl+N and Ctrl+O. Export drawing is Ctrl+Shift+E. In a field with
// text selected, Ctrl+C copies it (see eventFilter).
//
// The standard one, for hands trained elsewhere: Ctrl+S saves, Ctrl+Shift+S
// saves as, Ctrl+Q quits, Ctrl+P prints and Ctrl+C is always a field's
// copy. The rest are the same in both, and F5 runs in both.
std::vector<MainWindow::KeyBinding> MainWindow::shortcutTable(
    bool standard) {
  using K = QKeySequence;
  return {
      {&Actions::newDesign, {K(Qt::CTRL | Qt::Key_N)}},
      {&Actions::open, {K(Qt::CTRL | Qt::Key_O)}},
      {&Actions::save, {standard ? K(Qt::CTRL | Qt::Key_S)
                                 : K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
      {&Actions::saveAs, {standard ? K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                                   : K(Qt::CTRL | Qt::ALT | Qt::Key_S)}},
      {&Actions::copyResults, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}},
      {&Actions::print, {standard ? K(Qt::CTRL | Qt::Key_P)
                                  : K(Qt::CTRL | Qt::Key_I)}},
      {&Actions::exportDrawing, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}},
      {&Actions::exit, {standard ? K(Qt::CTRL | Qt::Key_Q)
                                 : K(Qt::CTRL | Qt::Key_S)}},
      {&Actions::designData, {K(Qt::CTRL | Qt::Key_T)}},
      {&Actions::titleBlock, {K(Qt::CTRL | Qt::Key_B)}},
      {&Actions::run, standard ? QList<K>{K(Qt::Key_F5)}
                               : QList<K>{K(Qt::CTRL | Qt::Key_C),
                                          K(Qt::Key_F5)}},
      {&Actions::loadCases, {K(Qt::CTRL | Qt::Key_L)}},
      {&Actions::soilProfile, {K(Qt::CTRL | Qt::Key_G)}},
      {&Actions::lateral, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}},
      {&Actions::diagram, {K(Qt::CTRL | Qt::Key_D)}},
      {&Actions::pile, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_D)}},
      {&Actions::contents, {K(Qt::Key_F1)}},
      {&Actions::about, {K(Qt::Key_F2)}},
  };
}

void MainWindow::createActionShortcuts() {
  for (const KeyBinding& binding : shortcutTable(standardKeys_)) {
    (actions_.*binding.action)->setShortcuts(binding.keys);
  }
}

void MainWindow::createMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  file->addAction(actions_.newDesign);
  file->addAction(actions_.open);
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  recentMenu_->setObjectName(QStringLiteral("mnuOpenRecent"));
  file->addAction(actions_.save);
  file->addAction(actions_.saveAs);
  file->addSeparator();
  file->addAction(actions_.copyResults);
  file->addAction(actions_.print);
  file->addAction(actions_.exportDrawing);
  file->addSeparator();
  file->addAction(actions_.exit);
  updateRecentMenu();

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  edit->addAction(actions_.designData);
  edit->addAction(actions_.titleBlock);
  edit->addSeparator();
  messageBoxesAction_ = edit->addAction(tr("Show messages in &boxes"));
  messageBoxesAction_->setObjectName(QStringLiteral("mnuMessageBoxes"));
  messageBoxesAction_->setCheckable(true);
  messageBoxesAction_->setChecked(messagesInBoxes_);
  messageBoxesAction_->setStatusTip(
      tr("Show each warning of a run in a box to close, in place of the "
         "message area under the results"));
  connect(messageBoxesAction_, &QAction::toggled, this,
          &MainWindow::setMessagesInBoxes);
  standardKeysAction_ = edit->addAction(tr("&Standard keys"));
  standardKeysAction_->setObjectName(QStringLiteral("mnuStandardKeys"));
  standardKeysAction_->setCheckable(true);
  standardKeysAction_->setChecked(standardKeys_);
  standardKeysAction_->setStatusTip(
      tr("Ctrl+S saves, Ctrl+Q quits, Ctrl+P prints and Ctrl+C copies; "
         "F5 runs"));
  connect(standardKeysAction_, &QAction::toggled, this,
          &MainWindow::setStandardKeys);

  QMenu* run = menuBar()->addMenu(tr("&Run"));
  run->setObjectName(QStringLiteral("mnuRun"));
  run->addAction(actions_.run);
  run->addAction(actions_.loadCases);
  run->addAction(actions_.soilProfile);
  run->addAction(actions_.lateral);
  run->addAction(actions_.diagram);
  run->addAction(actions_.pile);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  help->addAction(actions_.contents);
  help->addAction(actions_.about);
}

void MainWindow::centreOnScreen() {
  adjustSize();
  if (const QScreen* s = screen())
    move(s->availableGeometry().center() - rect().center());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A line edit claims Ctrl+C (copy) and other Ctrl keys for itself before
  // any shortcut is tried, even with nothing selected. Refusing the
  // override for the window's Ctrl shortcuts lets them reach the actions;
  // but a field with text selected keeps its copy: Ctrl+C with a selection
  // means copy, without one there is nothing to copy and it runs.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      if (const auto* edit = qobject_cast<QLineEdit*>(watched);
          edit && edit->hasSelectedText()) {
        return QMainWindow::eventFilter(watched, event);
      }
    }
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action :
         {actions_.newDesign, actions_.open, actions_.save, actions_.saveAs,
          actions_.copyResults, actions_.print, actions_.exportDrawing,
          actions_.exit,
          actions_.designData, actions_.titleBlock, actions_.run,
          actions_.loadCases, actions_.soilProfile, actions_.lateral,
          actions_.diagram, actions_.pile}) {
      if (action->shortcuts().contains(pressed)) {
        event->ignore();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showMessage(const QString& title, const QString& text,
                             QMessageBox::Icon icon) {
  if (messageHook_) {
    messageHook_(title, text, icon);
    return;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, this);
  box.exec();
}

void MainWindow::setMessageHook(MessageHook hook) {
  messageHook_ = std::move(hook);
}

void MainWindow::setQuestionHook(QuestionHook hook) {
  questionHook_ = std::move(hook);
}

void MainWindow::run() {
  // In boxes, each message is shown when the run says it, as the program
  // first did; otherwise they are kept for the message area, and only the
  // error of a run that stops is a box.
  WindowRunHost host(*this, messagesInBoxes_ ? WindowRunHost::Messages::Boxes
                                             : WindowRunHost::Messages::Kept);
  // The outcome keeps the input texts the run read with its results, so
  // what is copied or printed belongs together.
  RunOutcome outcome = DesignRun(host);
  if (outcome.completed) {
    governingText_ =
        QString::fromStdString(GoverningCaseText(outcome.record));
    const QString failing =
        QString::fromStdString(FailingChecksText(
                outcome.checks,
                actions_.print->shortcut()
                    .toString(QKeySequence::PortableText)
                    .toStdString()));
    failingText_ = failing;
    lastRun_ = LastRun{std::move(outcome), host.decimalSeparator(),
                       titleBlock_, loadCases_, soil_, lateral_};
    resultsShown_ = true;
    showRunMessages(host.keptMessages());
    updateResultsState();
    showBlowCounts();
    // A diagram on screen follows the results.
    if (diagram_ && diagram_->isVisible()) {
      diagram_->setDiagram(
          QByteArray::fromStdString(DiagramSvg(lastRun_->outcome, lastRun_->sep)));
    }
    // The pile's window, once opened, is redrawn after every run: its
    // drawings alone, not the whole report.
    if (pile_) {
      pile_->setDrawings(PileDrawingsOf(lastRun_->outcome, lastRun_->sep));
    }
    return;
  }
  // Its one message, a box either way.
  for (const auto& [text, icon] : host.keptMessages()) {
    showMessage(QStringLiteral("KORVEN"), QString::fromStdString(text),
                icon == MessageIcon::Information ? QMessageBox::Information
                                                 : QMessageBox::NoIcon);
  }
  // A run that stops changes no field: the results of an earlier run stay
  // on screen, marked out of date, and nothing treats them as current.
  if (lastRun()) lastRun_.reset();
  updateResultsState();
  showBlowCounts();
  // A load case beyond the fields that could not be designed: its row in
  // the load-case table.
  if (outcome.errorCase > 0) {
    editLoadCases(outcome.errorCase);
    return;
  }
  // A soil profile that cannot be used: its layer's row, or the water
  // table.
  if (outcome.error == RunError::SoilProfile) {
    editSoilProfile(outcome.errorLayer >= 0 ? outcome.errorLayer : -2);
    return;
  }
  // A setting of the lateral analysis the run refused: the settings, the
  // cursor in that one.
  if (outcome.error == RunError::LateralSetting && outcome.errorSetting >= 0) {
    editLateralSettings(outcome.errorSetting);
    return;
  }
  // The message is closed: the cursor goes to the input it named, its text
  // selected so that typing replaces it.
  if (outcome.errorField.empty()) return;
  if (auto* f = form_->findChild<QLineEdit*>(
          QString::fromStdString(outcome.errorField))) {
    f->setFocus(Qt::OtherFocusReason);
    f->selectAll();
  }
}

const LastRun* MainWindow::lastRun() const {
  if (!lastRun_) return nullptr;
  const DesignState now = designState();
  if (now.texts != lastRun_->outcome.inputTexts ||
      !SameLoadCases(now.loadCases, lastRun_->loadCases) ||
      !SameSoil(now.soil, lastRun_->soil) ||
      now.lateral.texts != lastRun_->lateral.texts) {
    return nullptr;
  }
  return &*lastRun_;
}

bool MainWindow::resultsOutOfDate() const {
  return resultsShown_ && !lastRun();
}

void MainWindow::updateResultsState() {
  const bool outOfDate = resultsOutOfDate();
  showBlowCounts();
  for (const ResultField& f : kResultFields) {
    auto* field = form_->findChild<QLineEdit*>(QString::fromLatin1(f.field));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text,
                     outOfDate ? kOutOfDateTextColour : kFieldTextColour);
    field->setPalette(palette);
  }

  // Whole where it fits; cut short otherwise, the whole in the tool tip.
  const int room = governing_->width() - 2;
  const QString shown = governing_->fontMetrics().elidedText(
      governingText_, Qt::ElideRight, room);
  governing_->setText(shown);
  governing_->setToolTip(shown == governingText_ ? QString() : governingText_);
  governing_->setEnabled(!outOfDate);  // drawn greyed
  governing_->setVisible(resultsShown_ && !governingText_.isEmpty());

  QPalette palette = codeChecks_->palette();
  palette.setColor(QPalette::WindowText,
                   outOfDate ? kOutOfDateLineColour : kFailingTextColour);
  codeChecks_->setPalette(palette);
  codeChecks_->setText(
      outOfDate ? outOfDateText() : failingText_);
  codeChecks_->setVisible(!codeChecks_->text().isEmpty());
  messages_->setEnabled(!outOfDate);

  // The pile's window: no run, no drawings; out of date, greyed; back to
  // the inputs of the run, drawn as it was.
  if (pile_) {
    if (!lastRun_) {
      if (pile_->hasDrawings()) pile_->clearDrawings(noResultsText("to draw"));
    } else {
      pile_->setOutOfDate(outOfDate, outOfDateText());
    }
  }

  // The diagram window says what Run > Interaction diagram would say; back
  // to the inputs of the run, it draws the run again.
  if (diagram_) {
    if (outOfDate) {
      if (diagram_->view()->hasDrawing())
        diagram_->clearDiagram(noResultsText("to draw"));
    } else if (lastRun_ && !diagram_->view()->hasDrawing() &&
               diagram_->isVisible()) {
      diagram_->setDiagram(
          QByteArray::fromStdString(DiagramSvg(lastRun_->outcome, lastRun_->sep)));
    }
  }
}

void MainWindow::editDesignData() {
  const char sep = DecimalSeparatorOf(QLocale());
  DesignDataTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i] = QString::fromStdString(
        inputText(kInputFields[kTypedInputCount + i].field));
  }
  DesignDataDialog dialog(
      texts, sep,
      [this](const QString& text) {
        showMessage(QStringLiteral("KORVEN"), text, QMessageBox::NoIcon);
      },
      this);
  if (!soil_.empty()) dialog.lockBlowCounts();
  if (dialog.exec() != QDialog::Accepted) return;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    setInputText(kInputFields[kTypedInputCount + i].field, dialog.texts()[i]);
  }
}

void MainWindow::setInputText(const char* name, const QString& text) {
  for (std::size_t i = 0; i < blowData_.size(); ++i) {
    if (std::string_view(name) == kBlowCountFields[i]) blowData_[i] = text;
  }
  form_->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
  showBlowCounts();
}

void MainWindow::editSoilProfile(int layer) {
  const char sep = DecimalSeparatorOf(QLocale());
  const auto typed = [&](const char* name) {
    return TypedNumber(
        form_->findChild<QLineEdit*>(QString::fromLatin1(name))->text(), sep);
  };
  const auto datum = [&](std::size_t i) {
    double v = TypedNumber(blowData_[i], sep);
    if (!std::isfinite(v)) v = TypedNumber(blowData_[i], ',');
    if (!std::isfinite(v)) {
      v = TypedNumber(
          QString::fromLatin1(FindInputField(kBlowCountFields[i])->defaultText),
          ',');
    }
    return v;
  };
  const double L = typed("txtDp");
  SoilProfileDialog dialog(
      soil_, ProgramsSoilProfile(datum(0), datum(1), std::isfinite(L) ? L : 0.0),
      typed("txtH"), L, sep, this);
  if (layer >= 0) dialog.selectLayer(layer);
  if (layer == -2) dialog.selectLayer(-1);
  if (dialog.exec() != QDialog::Accepted) return;
  soil_ = dialog.soil();
  updateModified();
  updateResultsState();
  updateSoilPanel();
}

void MainWindow::editLateralSettings(int field) {
  LateralDialog dialog(lateral_, DecimalSeparatorOf(QLocale()), this);
  if (field >= 0) dialog.selectSetting(static_cast<std::size_t>(field));
  if (dialog.exec() != QDialog::Accepted) return;
  lateral_ = dialog.lateral();
  updateModified();
  updateResultsState();
}

void MainWindow::editTitleBlock() {
  TitleBlockDialog dialog(titleBlock_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  setTitleBlock(dialog.titleBlock());
}

void MainWindow::setTitleBlock(const TitleBlock& block) {
  titleBlock_ = block;
  if (lastRun_) lastRun_->titleBlock = block;
  if (!showingDesign_) updateModified();
}

void MainWindow::editLoadCases(int row) {
  const auto field = [this](const char* name) {
    return form_->findChild<QLineEdit*>(QString::fromLatin1(name));
  };
  const LoadCaseTexts first{loadCases_.firstName,
                            field("txtP")->text().toStdString(),
                            field("txtM")->text().toStdString(),
                            field("txtFh")->text().toStdString()};
  LoadCasesDialog dialog(first, loadCases_, DecimalSeparatorOf(QLocale()),
                         this);
  if (row >= 0) dialog.selectCase(row);
  if (dialog.exec() != QDialog::Accepted) return;
  const LoadCaseTexts typed = dialog.firstCase();
  field("txtP")->setText(QString::fromStdString(typed.P));
  field("txtM")->setText(QString::fromStdString(typed.M));
  field("txtFh")->setText(QString::fromStdString(typed.H));
  loadCases_ = dialog.cases();
  updateModified();
  updateResultsState();
}

const LastRun* MainWindow::completedRun(const char* what) {
  if (const LastRun* last = lastRun()) return last;
  showMessage(QStringLiteral("KORVEN"), noResultsText(what),
              QMessageBox::Information);
  return nullptr;
}

QString MainWindow::outOfDateText() const {
  return tr("Out of date: the inputs changed after this run. Run again (%1).")
      .arg(KeyText(actions_.run));
}

QString MainWindow::noResultsText(const char* what) const {
  return QString::fromLatin1(kNoResultsText)
      .arg(QLatin1String(what), KeyText(actions_.run));
}

void MainWindow::copyResults() {
  const LastRun* last = completedRun("to copy");
  if (!last) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(
      ResultsText(last->outcome, last->sep)));
}

void MainWindow::print() {
  const LastRun* last = completedRun("to print");
  if (!last) return;
  const Report report = ReportOf(*last);
  // With no printer installed Qt's printer writes PDF: the preview works
  // the same, and Save as PDF needs no printer at all.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(QStringLiteral("KORVEN report"));
  printer.setCreator(QStringLiteral("KORVEN"));
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("frmPrintPreview"));
  preview.setWindowTitle(QStringLiteral("KORVEN - Print preview"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [&report](QPrinter* target) { PrintReport(report, *target); });
  addSavePdfAction(&preview, report);
  // Tall enough for a whole page to read.
  if (const QScreen* s = screen()) {
    const QRect room = s->availableGeometry();
    preview.resize(std::min(room.width(), 900), room.height() * 9 / 10);
  }
  preview.exec();
}

void MainWindow::addSavePdfAction(QWidget* preview,
                                  const Report& report) {
  auto* bar = preview->findChild<QToolBar*>();
  if (!bar) return;
  // The tool bar's buttons take no keyboard focus: printing and saving have
  // keys. Print is Ctrl+P, and the window's print key pressed again.
  const QKeySequence printKey(Qt::CTRL | Qt::Key_P);
  for (QAction* action : bar->actions()) {
    if (action->text().remove(QLatin1Char('&')) != QLatin1String("Print"))
      continue;
    action->setObjectName(QStringLiteral("actPreviewPrint"));
    QList<QKeySequence> keys{printKey};
    if (actions_.print->shortcut() != printKey)
      keys << actions_.print->shortcut();
    action->setShortcuts(keys);
    action->setToolTip(tr("Print the report (%1)")
                           .arg(printKey.toString(QKeySequence::NativeText)));
    break;
  }
  bar->addSeparator();
  QAction* save = bar->addAction(tr("Save as PDF..."));
  save->setObjectName(QStringLiteral("actSavePdf"));
  const QKeySequence saveKey(Qt::CTRL | Qt::Key_S);
  save->setShortcut(saveKey);
  save->setToolTip(tr("Save the report as a PDF file (%1)")
                       .arg(saveKey.toString(QKeySequence::NativeText)));
  connect(save, &QAction::triggered, preview, [this, preview, &report] {
    QFileDialog dialog(preview, tr("Save the report as PDF"), ReportFolder(),
                       tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSavePdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets ".pdf" before the dialog asks
    // whether to replace a file of that name.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QStringLiteral("korven-report.pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return;
    // A name with another suffix ("pile 1.5m") still gets ".pdf", and so
    // does one from a dialog of the desktop that adds none.
    const QString path = PdfFileName(dialog.selectedFiles().constFirst());
    QString error;
    if (!SaveReportPdf(report, path, &error)) {
      showMessage(QStringLiteral("KORVEN"),
                  tr("The report could not be saved as %1: %2")
                      .arg(QDir::toNativeSeparators(path), error),
                  QMessageBox::NoIcon);
    }
  });
}

void MainWindow::exportDrawing() {
  const LastRun* last = completedRun("to draw");
  if (!last) return;
  // Named after the pile where it has a mark, beside the report's folder.
  const QString mark = QString::fromStdString(std::string(TrimBlank(last->titleBlock.pileMark)));
  const QString name =
      (mark.isEmpty() || mark.contains(QLatin1Char('/')) ? QStringLiteral("korven-drawing")
                                                          : mark) +
      QStringLiteral(".dxf");
  QFileDialog dialog(this, tr("Export the drawing as DXF"), ReportFolder(),
                     tr("DXF drawings (*.dxf)"));
  dialog.setObjectName(QStringLiteral("dlgExportDrawing"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("dxf"));
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  QString path = dialog.selectedFiles().constFirst();
  if (!path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
    path += QStringLiteral(".dxf");
  exportDrawingTo(path);
}

bool MainWindow::exportDrawingTo(const QString& path) {
  const LastRun* last = completedRun("to draw");
  if (!last) return false;
  const std::string error =
      WritePileDxf(last->outcome, last->titleBlock,
                   std::filesystem::path(path.toStdU16String()));
  if (error.empty()) return true;
  showMessage(QStringLiteral("KORVEN"),
              tr("The drawing could not be exported to %1: %2")
                  .arg(QDir::toNativeSeparators(path),
                       QString::fromStdString(error)),
              QMessageBox::NoIcon);
  return false;
}

void MainWindow::showDiagram() {
  const LastRun* last = completedRun("to draw");
  if (!last) return;
  if (!diagram_) diagram_ = new DiagramDialog(this);
  diagram_->setDiagram(QByteArray::fromStdString(DiagramSvg(last->outcome, last->sep)));
  diagram_->show();
  diagram_->raise();
  diagram_->activateWindow();
}

void MainWindow::showPile() {
  const LastRun* last = completedRun("to draw");
  if (!last) return;
  if (!pile_) pile_ = new PileDialog(this);
  pile_->setDrawings(PileDrawingsOf(last->outcome, last->sep));
  pile_->show();
  pile_->raise();
  pile_->activateWindow();
}

void MainWindow::showHelp() {
  QString text = JoinLines(kHelpLines);
  if (standardKeys_) {
    // The lines name the program's own keys: each names the key of the
    // standard table in its place.
    QStringList lines = text.split(QLatin1Char('\n'));
    const std::vector<KeyBinding> own = shortcutTable(false);
    for (QString& line : lines) {
      for (const KeyBinding& binding : own) {
        const QString named =
            QLatin1Char('(') +
            binding.keys.constFirst().toString(QKeySequence::PortableText) +
            QLatin1Char(')');
        if (line.contains(named)) {
          line.replace(named, QLatin1Char('(') +
                                  KeyText(actions_.*binding.action) +
                                  QLatin1Char(')'));
          break;
        }
      }
    }
    text = lines.join(QLatin1Char('\n'));
  }
  showMessage(QStringLiteral("Help"), text, QMessageBox::NoIcon);
}

void MainWindow::showAbout() {
  showMessage(QStringLiteral("About"), JoinLines(kAboutLines),
              QMessageBox::NoIcon);
}

// Design files.

MainWindow::DesignState MainWindow::designState() const {
  DesignState state;
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    state.texts[i] = inputText(kInputFields[i].field);
  }
  state.titleBlock = titleBlock_;
  state.loadCases = loadCases_;
  state.soil = soil_;
  state.lateral = lateral_;
  return state;
}

void MainWindow::showDesign(const DesignState& state) {
  showingDesign_ = true;
  soil_ = state.soil;
  lateral_ = state.lateral;
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    setInputText(kInputFields[i].field,
                 QString::fromStdString(state.texts[i]));
  }
  loadCases_ = state.loadCases;
  updateSoilPanel();
  setTitleBlock(state.titleBlock);
  showingDesign_ = false;
}

void MainWindow::clearResults() {
  for (const ResultField& f : kResultFields) {
    form_->findChild<QLineEdit*>(QString::fromLatin1(f.field))->clear();
  }
  governingText_.clear();
  failingText_.clear();
  messages_->clear();
  lastRun_.reset();
  resultsShown_ = false;
  updateResultsState();
  if (diagram_) diagram_->clearDiagram(noResultsText("to draw"));
  if (pile_) pile_->clearDrawings(noResultsText("to draw"));
}

void MainWindow::updateModified() {
  const DesignState now = designState();
  setWindowModified(now.texts != savedState_.texts ||
                    !SameTitleBlock(now.titleBlock, savedState_.titleBlock) ||
                    !SameLoadCases(now.loadCases, savedState_.loadCases) ||
                    !SameSoil(now.soil, savedState_.soil) ||
                    now.lateral.texts != savedState_.lateral.texts);
}

void MainWindow::setCurrentFile(const QString& path) {
  currentFile_ = path;
  const QString name =
      path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
  setWindowTitle(name + QStringLiteral("[*] - KORVEN"));
  savedState_ = designState();
  setWindowModified(false);
}

bool MainWindow::maybeSave() {
  if (!isWindowModified()) return true;
  const QString title = QStringLiteral("KORVEN");
  const QString text =
      QStringLiteral("Save the changes to %1 before closing it?")
          .arg(currentFile_.isEmpty() ? QStringLiteral("Untitled")
                                      : QFileInfo(currentFile_).fileName());
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  if (questionHook_) {
    answer = questionHook_(title, text);
  } else {
    QMessageBox box(QMessageBox::Warning, title, text,
                    QMessageBox::Save | QMessageBox::Discard |
                        QMessageBox::Cancel,
                    this);
    box.setObjectName(QStringLiteral("msgSaveChanges"));
    // Each button says what it does. Enter is Cancel: a key pressed by
    // habit (Ctrl+S then Enter, where Ctrl+S is Exit) neither closes the
    // design nor throws away its changes; closing takes a choice.
    box.button(QMessageBox::Save)->setText(tr("&Save and close"));
    box.button(QMessageBox::Discard)->setText(tr("Close &without saving"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    answer = static_cast<QMessageBox::StandardButton>(box.exec());
  }
  if (answer == QMessageBox::Save) return save();
  return answer == QMessageBox::Discard;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (maybeSave()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::newDesign() {
  if (!maybeSave()) return;
  DesignState empty;
  SetDefaultTexts(empty.texts, DecimalSeparatorOf(QLocale()));
  showDesign(empty);
  clearResults();
  setCurrentFile(QString());
}

void MainWindow::open() {
  if (!maybeSave()) return;
  QFileDialog dialog(this, tr("Open a design"),
                     currentFile_.isEmpty()
                         ? QString()
                         : QFileInfo(currentFile_).absolutePath(),
                     QString::fromLatin1(kDesignFilter));
  dialog.setObjectName(QStringLiteral("dlgOpenDesign"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  loadFile(dialog.selectedFiles().constFirst());
}

bool MainWindow::openFile(const QString& path) {
  return maybeSave() && loadFile(path);
}

void MainWindow::openOnStart(const QString& argument) {
  const QString path = QFileInfo(argument).absoluteFilePath();
  QMetaObject::invokeMethod(
      this, [this, path] { openFile(path); }, Qt::QueuedConnection);
}

bool MainWindow::loadFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const DesignFileResult read = ReadDesignFileAt(absolute);
  if (!read.ok) {
    showMessage(QStringLiteral("KORVEN"),
                tr("The design could not be opened from %1: %2")
                    .arg(Shown(absolute), Sentence(read.error)),
                QMessageBox::Warning);
    return false;
  }
  const DesignTexts texts =
      ApplyDesignFile(read.file, DecimalSeparatorOf(QLocale()));
  showDesign({texts.texts, texts.titleBlock, texts.loadCases, texts.soil,
              texts.lateral});
  clearResults();
  setCurrentFile(absolute);
  addRecentFile(absolute);
  return true;
}

bool MainWindow::save() {
  if (currentFile_.isEmpty()) return saveAs();
  return saveFile(currentFile_);
}

bool MainWindow::saveAs() {
  // Beside the design's file, else in the current folder, named after the
  // pile where it has a mark.
  QString name = currentFile_;
  if (name.isEmpty()) {
    const QString mark =
        QString::fromStdString(std::string(TrimBlank(titleBlock_.pileMark)));
    name = QDir::current().absoluteFilePath(
        (mark.isEmpty() || mark.contains(QLatin1Char('/')) ? QStringLiteral("Untitled")
                                                            : mark) +
        QStringLiteral(".korven"));
  }
  QFileDialog dialog(this, tr("Save the design"), QFileInfo(name).absolutePath(),
                     QString::fromLatin1(kDesignFilter));
  dialog.setObjectName(QStringLiteral("dlgSaveDesign"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromLatin1(kDesignSuffix));
  dialog.selectFile(QFileInfo(name).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  QString path = dialog.selectedFiles().constFirst();
  // A name with another suffix ("P12 rev.A") still gets ".korven", and so
  // does one from a desktop's dialog that adds none.
  if (!IsDesignFileName(path)) path += QStringLiteral(".korven");
  return saveFile(path);
}

bool MainWindow::saveFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const DesignState state = designState();
  DesignFile file;
  std::string error =
      MakeDesignFile(state.texts, DecimalSeparatorOf(QLocale()),
                     state.titleBlock, state.loadCases, state.soil,
                     state.lateral, file, InputNaming::Label);
  if (error.empty()) {
    error = SaveDesignFile(std::filesystem::path(absolute.toStdU16String()),
                           file);
  }
  if (!error.empty()) {
    showMessage(QStringLiteral("KORVEN"),
                tr("The design could not be saved as %1: %2")
                    .arg(Shown(absolute), Sentence(error)),
                QMessageBox::Warning);
    return false;
  }
  setCurrentFile(absolute);
  addRecentFile(absolute);
  return true;
}

QStringList MainWindow::recentFiles() const {
  return QSettings().value(QString::fromLatin1(kRecentFilesKey)).toStringList();
}

void MainWindow::setRecentFiles(const QStringList& files) {
  QSettings().setValue(QString::fromLatin1(kRecentFilesKey),
                       files.mid(0, kMaxRecentFiles));
  updateRecentMenu();
}

void MainWindow::addRecentFile(const QString& path) {
  QStringList files = recentFiles();
  files.removeAll(path);
  files.prepend(path);
  setRecentFiles(files);
}

void MainWindow::updateRecentMenu() {
  recentMenu_->clear();
  const QStringList files = recentFiles();
  for (int i = 0; i < files.size() && i < kMaxRecentFiles; ++i) {
    const QString& path = files[i];
    // "&1 P12.korven", the whole path in the status tip.
    QAction* action = recentMenu_->addAction(
        QStringLiteral("&%1 %2").arg(i + 1).arg(
            QFileInfo(path).fileName().replace(QLatin1Char('&'),
                                               QStringLiteral("&&"))));
    action->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
    action->setData(path);
    action->setToolTip(Shown(path));
    action->setStatusTip(Shown(path));
    connect(action, &QAction::triggered, this, [this, path] {
      if (!QFileInfo::exists(path)) {
        QStringList left = recentFiles();
        left.removeAll(path);
        setRecentFiles(left);
        showMessage(QStringLiteral("KORVEN"),
                    tr("%1 is no longer there: it is taken off the recent "
                       "files.")
                        .arg(Shown(path)),
                    QMessageBox::Warning);
        return;
      }
      openFile(path);
    });
  }
  recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) {
        return url.isLocalFile() && IsDesignFileName(url.toLocalFile());
      })) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile() || !IsDesignFileName(url.toLocalFile())) continue;
    event->acceptProposedAction();
    // Opened from the event loop: the program the file came from is not
    // kept waiting while a question or a message is open.
    const QString path = url.toLocalFile();
    QMetaObject::invokeMethod(
        this, [this, path] { openFile(path); }, Qt::QueuedConnection);
    return;
  }
}

}  // namespace korven
