#include "ui/title_block_dialog.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace korven {

namespace {

// The caption with an access key: its first letter no caption before it
// took ("Pile mark" after "Project" is "P&ile mark").
QString WithAccessKey(const char* caption, QString& taken) {
  QString text = QString::fromUtf8(caption);
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i].toLower();
    if (!c.isLetter() || taken.contains(c)) continue;
    taken += c;
    text.insert(i, QLatin1Char('&'));
    break;
  }
  return text + QLatin1Char(':');
}

}  // namespace

QString TitleBlockDialog::EditName(const TitleBlockField& field) {
  QString name = QString::fromStdString(CamelName(field));
  name[0] = name[0].toUpper();
  return QStringLiteral("edt") + name;
}

TitleBlockDialog::TitleBlockDialog(const TitleBlock& block, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmTitleBlock"));
  setWindowTitle(QStringLiteral("KORVEN - Title block"));

  auto* note = new QLabel(
      QStringLiteral("The title block heads the printed report. A field left "
                     "empty is a blank to fill in by hand; the date left "
                     "empty is the date of the run."),
      this);
  note->setWordWrap(true);

  auto* form = new QFormLayout;
  // A title block field is one line: a pasted line break or tab is refused
  // with the rest of what was pasted, as a field refuses what its
  // validator does not accept.
  const QRegularExpression oneLine(QStringLiteral("[^\\x00-\\x1f\\x7f]*"));
  QString taken;
  for (std::size_t i = 0; i < kTitleBlockFields.size(); ++i) {
    const TitleBlockField& f = kTitleBlockFields[i];
    auto* edit = new QLineEdit(QString::fromStdString(block.*f.member), this);
    edit->setObjectName(EditName(f));
    edit->setValidator(new QRegularExpressionValidator(oneLine, edit));
    edit->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    if (f.member == &TitleBlock::date) {
      // Today, the date a run now would be given.
      edit->setPlaceholderText(
          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
      edit->setToolTip(QStringLiteral("Left empty: the date of the run"));
    }
    auto* label = new QLabel(WithAccessKey(f.caption, taken), this);
    label->setBuddy(edit);
    form->addRow(label, edit);
    edits_[i] = edit;
  }

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

TitleBlock TitleBlockDialog::titleBlock() const {
  TitleBlock block;
  for (std::size_t i = 0; i < kTitleBlockFields.size(); ++i) {
    block.*kTitleBlockFields[i].member = edits_[i]->text().toStdString();
  }
  return block;
}

}  // namespace korven
