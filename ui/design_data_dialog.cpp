/*
 * A dialog for editing the design data as text: concrete, reinforcement, actions and soil, each
 * set in its own group of label, edit and greyed range hint. The concrete class and steel grade
 * combo boxes are paired with the fck and fyk edits. Choosing a class writes its strength into the
 * edit, and typing a strength selects the matching entry. On OK each datum is read in the order
 * the dialog shows it; the first refusal is reported, its edit gets focus, and nothing is kept.
 * Only when every datum reads are their shown texts stored as accepted_.
 */
#include "ui/design_data_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QList>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/design_run.h"
#include "analysis/number_text.h"

namespace korven {

namespace {

// The index of a design-data field among the design data.
std::size_t DataIndex(const char* field) {
  // Design-data fields sit after the typed inputs in kInputFields, so the result is offset by
  // kTypedInputCount. If that count were 12, kInputFields[14] would be datum 2.
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    if (std::string_view(kInputFields[i].field) == field) {
      return i - kTypedInputCount;
    }
  }
  // A name that is not a design-data field asserts in debug builds; otherwise it falls through to
  // datum 0.
  Q_ASSERT_X(false, "DataIndex", "not a design-data field");
  return 0;
}

const InputField& DataField(std::size_t index) {
  return kInputFields[kTypedInputCount + index];
}

// The dialog's own name of the edit of a window field: "txtfck" is
// "edtfck".
QString EditName(const char* field) {
  // Skips the first three characters, so every field name must carry a three-letter prefix:
  // "txtNsh" becomes "edtNsh".
  return QStringLiteral("edt") + QString::fromLatin1(field + 3);
}

// A label as the window draws it: a Greek letter with its subscript.
QString LabelHtml(const InputField& f) {
  const std::string_view label(f.label);
  // greekBytes counts UTF-8 bytes, not characters. Those leading bytes are kept as they are and
  // the rest of the label becomes the subscript, so a two-byte gamma followed by "c" gives
  // gamma<sub>c</sub>.
  if (f.greekBytes == 0) return QString::fromUtf8(label).toHtmlEscaped();
  return QString::fromUtf8(label.substr(0, f.greekBytes)) +
         QStringLiteral("<sub>") +
         QString::fromUtf8(label.substr(f.greekBytes)).toHtmlEscaped() +
         QStringLiteral("</sub>");
}

// "12 to 50 MPa", with the dialog's separator.
QString RangeText(const InputField& f, char sep) {
  return QString::fromStdString(DatumRange(f, sep, " to "));
}

std::optional<double> Read(const QString& text, char sep) {
  return ParseNumber(text.toStdString(), sep);
}

// Every listed class and grade has a positive strength, so -1 cannot collide with a real choice.
constexpr int kOther = -1;  // the item data of "Other"

}  // namespace

const std::array<DesignDataDialog::Choice, 9>
    DesignDataDialog::kConcreteClasses{{
        {"C12/15", 12},
        {"C16/20", 16},
        {"C20/25", 20},
        {"C25/30", 25},
        {"C30/37", 30},
        {"C35/45", 35},
        {"C40/50", 40},
        {"C45/55", 45},
        {"C50/60", 50},
    }};

const std::array<DesignDataDialog::Choice, 3> DesignDataDialog::kSteelGrades{{
    {"B400", 400},
    {"B450", 450},
    {"B500", 500},
}};

// The texts restoreDefaults writes back, one per datum, in data order rather than display order.
DesignDataTexts DefaultDesignDataTexts(char sep) {
  DesignDataTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i] = QString::fromStdString(DefaultTextShown(DataField(i), sep));
  }
  return texts;
}

DesignDataDialog::DesignDataDialog(const DesignDataTexts& texts, char sep,
                                   Tell tell, QWidget* parent)
    : QDialog(parent), sep_(sep), tell_(std::move(tell)), accepted_(texts) {
  setObjectName(QStringLiteral("frmDesignData"));
  setWindowTitle(QStringLiteral("KORVEN - Design data"));

  // The edits are created before the groups because group() places them by datum index, and edit()
  // and pair() later find them by field name.
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    const InputField& f = DataField(i);
    auto* e = new QLineEdit(texts[i], this);
    e->setObjectName(EditName(f.field));
    e->setToolTip(QString::fromUtf8(f.toolTip));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaximumWidth(96);
    edits_[i] = e;
  }

  // The edits of every group in one column: as wide as the longest label
  // (a plain one: a Greek letter with its subscript is narrower).
  int labelWidth = 0;
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(
                                          QString::fromUtf8(DataField(i).label)));
  }

  // The class or grade and the edits, top to bottom as the groups show them.
  QList<QWidget*> tabChain;
  // A group of rows: label, edit, the range it may take.
  const auto group = [this, labelWidth, &tabChain](const char* title,
                                                   const char* name,
                            std::initializer_list<const char*> fields,
                            QComboBox* choice = nullptr,
                            const char* choiceLabel = nullptr) {
    auto* box = new QGroupBox(QString::fromLatin1(title), this);
    box->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(2, 1);
    // Each group gets the same minimum label column so the edits line up across groups; 8 pixels
    // of margin are added.
    grid->setColumnMinimumWidth(0, labelWidth + 8);
    int row = 0;
    if (choice) {
      auto* label = new QLabel(QString::fromLatin1(choiceLabel), box);
      label->setBuddy(choice);
      grid->addWidget(label, row, 0);
      grid->addWidget(choice, row, 1);
      tabChain << choice;
      ++row;
    }
    for (const char* field : fields) {
      const std::size_t i = DataIndex(field);
      const InputField& f = DataField(i);
      auto* label = new QLabel(LabelHtml(f), box);
      label->setTextFormat(Qt::RichText);
      label->setToolTip(QString::fromUtf8(f.toolTip));
      label->setBuddy(edits_[i]);
      auto* range = new QLabel(RangeText(f, sep_), box);
      range->setEnabled(false);  // a hint, drawn greyed
      if (f.rangeNote) range->setToolTip(QString::fromUtf8(f.rangeNote));
      grid->addWidget(label, row, 0);
      grid->addWidget(edits_[i], row, 1);
      grid->addWidget(range, row, 2);
      tabChain << edits_[i];
      // shown_ records display order. accept() reads in this order so the reported refusal is the
      // topmost one; the assert below checks the count only.
      shown_.push_back(i);
      ++row;
    }
    return box;
  };

  const auto choices = [this](const char* name, const auto& list) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    for (const Choice& c : list) {
      box->addItem(QString::fromLatin1(c.name), c.strength);
    }
    // "Other" must stay last: followStrength treats count() - 1 as "Other" and searches only the
    // items before it.
    box->addItem(tr("Other"), kOther);
    return box;
  };
  concrete_ = choices("cboConcrete", kConcreteClasses);
  steel_ = choices("cboSteel", kSteelGrades);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group("Concrete", "grpConcrete",
                          {"txtfck", "txtAlfacc", "txtGamac"}, concrete_,
                          "Class"));
  layout->addWidget(group("Reinforcement", "grpSteel",
                          {"txtfyk", "txtGamas", "txtCnom"}, steel_, "Grade"));
  layout->addWidget(group("Actions", "grpActions", {"txtGamaf"}));
  layout->addWidget(group("Soil", "grpSoil",
                          {"txtNsh", "txtAlfash", "txtNp", "txtAlfap"}));
  Q_ASSERT_X(shown_.size() == kDesignDataCount, "DesignDataDialog",
             "a design datum is not shown");

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::RestoreDefaults |
                                           QDialogButtonBox::Ok |
                                           QDialogButtonBox::Cancel,
                                       this);
  QPushButton* restore = buttons->button(QDialogButtonBox::RestoreDefaults);
  restore->setObjectName(QStringLiteral("btnRestoreDefaults"));
  restore->setText(tr("Restore defaults"));
  // Without this, Enter in an edit could press Restore defaults instead of OK.
  restore->setAutoDefault(false);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(restore, &QPushButton::clicked, this,
          &DesignDataDialog::restoreDefaults);
  connect(buttons, &QDialogButtonBox::accepted, this,
          &DesignDataDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Tab follows the eye: down the groups, then the buttons as the box lays
  // them out, left to right.
  for (int k = 0; k < buttons->layout()->count(); ++k) {
    // Layout items without a widget, such as spacers, are skipped; the buttons follow the last
    // group's edit.
    if (QWidget* w = buttons->layout()->itemAt(k)->widget()) tabChain << w;
  }
  // Chains consecutive pairs, so the tab order runs from the class combo through every edit to the
  // last button.
  for (qsizetype k = 1; k < tabChain.size(); ++k) {
    setTabOrder(tabChain[k - 1], tabChain[k]);
  }

  // A class or grade chosen writes its strength; a strength typed shows
  // its class or grade, or "Other".
  const auto pair = [this](QComboBox* box, QLineEdit* e) {
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, e] {
      const int strength = box->currentData().toInt();
      // "Other" leaves the typed strength alone and puts the cursor there to change it.
      if (strength == kOther) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        return;
      }
      // Blocks textChanged so followStrength does not run again while the text is being set from
      // the choice.
      const QSignalBlocker quiet(e);
      e->setText(QString::number(strength));
    });
    connect(e, &QLineEdit::textChanged, this,
            [this, box, e] { followStrength(box, e); });
    // Syncs the combo with the strength the dialog opened with, before any edit.
    followStrength(box, e);
  };
  pair(concrete_, edit("txtfck"));
  pair(steel_, edit("txtfyk"));
  // Focus starts on the class combo, the first stop in the tab chain.
  concrete_->setFocus(Qt::OtherFocusReason);
}

void DesignDataDialog::lockBlowCounts() {
  // The blow counts are disabled, not hidden, so accept() still reads their texts. The tooltip
  // names the field without its prefix, for example "Nsh".
  for (const char* field : {"txtNsh", "txtNp"}) {
    QLineEdit* e = edit(field);
    e->setEnabled(false);
    e->setToolTip(tr("From the soil profile (Run > Soil profile): clear the "
                     "profile to give %1 here")
                      .arg(QString::fromLatin1(field + 3)));
  }
}

QLineEdit* DesignDataDialog::edit(const char* field) const {
  return edits_[DataIndex(field)];
}

void DesignDataDialog::followStrength(QComboBox* box, const QLineEdit* e) {
  const auto v = Read(e->text(), sep_);
  // Defaults to "Other". An unreadable or unlisted value stays there, so "27" shows "Other" while
  // "25" selects C25/30 at index 3.
  int index = box->count() - 1;  // "Other"
  for (int k = 0; v && k + 1 < box->count(); ++k) {
    if (box->itemData(k).toInt() == *v) index = k;
  }
  // Without the blocker, currentIndexChanged would rewrite the edit: typing "25.0" would be
  // replaced by "25" mid-edit.
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(index);
}

void DesignDataDialog::restoreDefaults() {
  // Each setText fires textChanged, so both combos follow the restored strengths.
  const DesignDataTexts defaults = DefaultDesignDataTexts(sep_);
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    edits_[i]->setText(defaults[i]);
  }
}

void DesignDataDialog::accept() {
  DesignDataTexts read;
  // Top to bottom as the dialog shows them.
  for (const std::size_t i : shown_) {
    const InputField& f = DataField(i);
    QLineEdit* e = edits_[i];
    // ReadDesignDatum gives either a refusal text or the text to keep; only the first refusal in
    // display order is reported.
    const DatumReading reading =
        ReadDesignDatum(f, e->text().toStdString(), sep_);
    const QString refusal = QString::fromStdString(reading.refusal);
    if (!refusal.isEmpty()) {
      // tell_, when set, takes the message in place of the modal box.
      if (tell_) {
        tell_(refusal);
      } else {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("KORVEN"),
                        refusal, QMessageBox::Ok, this);
        box.exec();
      }
      e->setFocus(Qt::OtherFocusReason);
      e->selectAll();
      return;
    }
    // Keeps the reading's shown text, not the raw edit text.
    read[i] = QString::fromStdString(reading.shown);
  }
  // accepted_ is replaced only once every datum has read.
  accepted_ = read;
  QDialog::accept();
}

}  // namespace korven
