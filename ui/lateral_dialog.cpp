/*
 * Builds a form with one editor per entry of kLateralFields: a line edit for a number, and a list
 * box for a choice, which can also be typed into when a number is allowed too. editors_ holds them
 * in the order of kLateralFields, which is also the order of LateralTexts. Every change runs
 * check, which reads all the texts back through lateral() and ReadLateralSettings and shows any
 * refusal in red under the form. A blank setting stands for the program's choice, whose name shows
 * in grey as the placeholder or as the first entry of a list.
 */
#include "ui/lateral_dialog.h"

#include "analysis/design_run.h"

#include <string>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/input_tables.h"

namespace korven {

namespace {

// The choices of a setting, "a|b" split.
QStringList Choices(const LateralField& f) {
  // A setting with no choices gives an empty list.
  return f.choices != nullptr
             ? QString::fromLatin1(f.choices).split(QLatin1Char('|'))
             : QStringList();
}

// What a setting takes and what blank means, for its tool tip.
QString SettingTip(const LateralField& f, char sep) {
  QString tip = QString::fromUtf8(f.description);
  tip += QStringLiteral("; ");
  // Choice and ChoiceOrNumber list their choices; Number and ChoiceOrNumber give their range, so a
  // ChoiceOrNumber tip has both, joined by "or".
  if (f.kind != SettingKind::Number) {
    tip += QString::fromStdString(ChoicesText(f));
  }
  if (f.kind != SettingKind::Choice) {
    if (f.kind == SettingKind::ChoiceOrNumber) {
      tip += QStringLiteral(", or ");
      if (f.rangeNote != nullptr) tip += QString::fromUtf8(f.rangeNote) + ' ';
    }
    tip += QString::fromStdString(
        RangeText(f.minimum, f.maximum, f.unit, sep, " to "));
  }
  tip += QStringLiteral(". Blank: %1.").arg(QString::fromUtf8(f.defaultText));
  return tip;
}

}  // namespace

LateralDialog::LateralDialog(const LateralTexts& lateral, char sep,
                             QWidget* parent)
    : QDialog(parent), sep_(sep) {
  setObjectName(QStringLiteral("frmLateral"));
  setWindowTitle(QStringLiteral("KORVEN - Lateral analysis"));

  auto* note = new QLabel(
      tr("The pile along its length on the p-y springs of the soil profile's "
         "layers. Each setting left blank is the program's choice, named in "
         "grey."),
      this);
  note->setObjectName(QStringLiteral("lblLateralNote"));
  note->setWordWrap(true);

  auto* form = new QFormLayout;
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    const LateralField& f = kLateralFields[i];
    // lateral.texts is indexed like kLateralFields.
    const QString text = QString::fromStdString(lateral.texts[i]);
    const QString blank = QString::fromUtf8(f.defaultText);
    QWidget* editor = nullptr;
    if (f.kind == SettingKind::Number) {
      auto* edit = new QLineEdit(text, this);
      edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      edit->setPlaceholderText(blank);
      // Each keystroke checks the settings again.
      connect(edit, &QLineEdit::textChanged, this, &LateralDialog::check);
      editor = edit;
    } else {
      // The first entry is blank, the program's choice.
      auto* box = new QComboBox(this);
      // Entry 0 is what lateral() reads as not given.
      box->addItem(QString());
      box->addItems(Choices(f));
      if (f.kind == SettingKind::ChoiceOrNumber) {
        box->setEditable(true);
        // Numbers typed in are not added to the list of choices.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setPlaceholderText(blank);
        box->setEditText(text);
        connect(box, &QComboBox::editTextChanged, this, &LateralDialog::check);
      } else {
        box->setPlaceholderText(blank);
        // A fixed list shows its blank entry as the program's choice in brackets; lateral() reads
        // entry 0 by its index, so this text never becomes a value.
        box->setItemText(0, QStringLiteral("(%1)").arg(blank));
        // A text that is none of the choices (from a file) is kept, to be
        // refused.
        int at = text.trimmed().isEmpty() ? 0 : box->findText(text.trimmed());
        if (at < 0) {
          box->addItem(text);
          at = box->count() - 1;
        }
        box->setCurrentIndex(at);
        connect(box, &QComboBox::currentIndexChanged, this,
                &LateralDialog::check);
      }
      editor = box;
    }
    editor->setObjectName(QString::fromLatin1(f.name));
    editor->setToolTip(SettingTip(f, sep));
    editor->setMinimumWidth(140);
    editors_[i] = editor;
    auto* label = new QLabel(QString::fromUtf8(f.label) + QLatin1Char(':'), this);
    label->setBuddy(editor);
    // The label has the editor's tip, so hovering over either explains the setting.
    label->setToolTip(editor->toolTip());
    form->addRow(label, editor);
  }

  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("lblLateralRefusal"));
  refusal_->setWordWrap(true);
  refusal_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette palette = refusal_->palette();
  palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
  refusal_->setPalette(palette);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  auto* clearButton =
      buttons->addButton(tr("C&lear"), QDialogButtonBox::ResetRole);
  clearButton->setObjectName(QStringLiteral("btnClearLateral"));
  // Not auto-default, so Enter keeps pressing OK.
  clearButton->setAutoDefault(false);
  clearButton->setToolTip(tr("Every setting blank: the program's choices"));
  connect(clearButton, &QPushButton::clicked, this, &LateralDialog::clear);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addLayout(form);
  layout->addWidget(refusal_);
  layout->addStretch(1);
  layout->addWidget(buttons);
  // Only the width is set; the height is what the layout asks for.
  resize(520, sizeHint().height());
  // Values given at opening are checked at once, so an unknown name read from a file is refused
  // before anything is edited.
  check();
}

LateralTexts LateralDialog::lateral() const {
  LateralTexts lateral;
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    QString text;
    if (const auto* edit = qobject_cast<const QLineEdit*>(editors_[i])) {
      text = edit->text();
    } else if (const auto* box = qobject_cast<const QComboBox*>(editors_[i])) {
      // An editable box gives its text, whether typed or picked; a fixed one gives nothing at
      // entry 0.
      text = box->isEditable() || box->currentIndex() > 0 ? box->currentText()
                                                          : QString();
    }
    // Each text is trimmed, so blanks alone count as not given.
    lateral.texts[i] = std::string(TrimBlank(text.toStdString()));
  }
  return lateral;
}

QString LateralDialog::refusal() const { return refusal_->text(); }

void LateralDialog::check() {
  // The whole set is read each time, so the refusal always matches what the form now shows.
  const LateralReading reading = ReadLateralSettings(lateral(), sep_);
  refusal_->setText(
      QString::fromStdString(LateralRefusal(reading, InputNaming::Label)));
  // Hidden when nothing is refused, so the form leaves no empty red line.
  refusal_->setVisible(!reading.refusal.empty());
}

void LateralDialog::selectSetting(std::size_t field) {
  // An index past the last setting is ignored.
  if (field >= editors_.size()) return;
  QWidget* editor = editors_[field];
  editor->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->selectAll();
  // A fixed list only takes focus, having no text to select.
  if (auto* box = qobject_cast<QComboBox*>(editor); box && box->isEditable()) {
    box->lineEdit()->selectAll();
  }
}

void LateralDialog::clear() {
  for (QWidget* editor : editors_) {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->clear();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      if (box->isEditable()) {
        box->setEditText(QString());
      } else {
        // Entry 0 is the blank one, the program's choice.
        box->setCurrentIndex(0);
      }
    }
  }
  // The refusal is worked out again for the cleared settings.
  check();
}

}  // namespace korven
