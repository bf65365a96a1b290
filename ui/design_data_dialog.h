#pragma once
// Edit > Design data: the concrete, the reinforcement and its cover, the
// partial factors and the soil a design uses, in place of the program's
// values. The
// concrete is chosen by its class or by typing fck, the steel by its grade
// or by typing fyk. OK refuses a value outside the range the program's
// rules hold in, with a message naming the value and the range.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "analysis/input_fields.h"

class QComboBox;
class QLineEdit;

namespace korven {

// The texts of the design data in the order of the input table.
using DesignDataTexts = std::array<QString, kDesignDataCount>;

// The design-data texts as the program has them, with the separator `sep`.
DesignDataTexts DefaultDesignDataTexts(char sep);

class DesignDataDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows a refusal; none: a message box of the dialog's own.
  using Tell = std::function<void(const QString& text)>;

  // `texts`: the values in force, as the window shows them; `sep`: the
  // decimal separator the dialog reads and writes numbers with.
  DesignDataDialog(const DesignDataTexts& texts, char sep, Tell tell,
                   QWidget* parent = nullptr);

  // After OK: each value as the window shows it, the shortest text that
  // reads back as the value typed ("1,50" gives "1,5").
  const DesignDataTexts& texts() const { return accepted_; }

  // Every value the program's.
  void restoreDefaults();

  // Nsh and Np not to be typed: a soil profile gives the blow counts. Their
  // edits are disabled, with a tool tip that says so.
  void lockBlowCounts();

  // The concrete classes and steel grades offered, with the strengths they
  // stand for, MPa.
  struct Choice {
    const char* name;  // "C30/37", "B500"
    int strength;      // fck or fyk
  };
  static const std::array<Choice, 9> kConcreteClasses;
  static const std::array<Choice, 3> kSteelGrades;

 public slots:
  // Checks every value; refuses the first outside its range (the cursor
  // goes there), else takes them all and closes.
  void accept() override;

 private:
  QLineEdit* edit(const char* field) const;
  // The class or grade whose strength the typed text is, else "Other".
  void followStrength(QComboBox* box, const QLineEdit* edit);

  char sep_;
  Tell tell_;
  std::array<QLineEdit*, kDesignDataCount> edits_{};
  std::vector<std::size_t> shown_;  // indices of edits_ top to bottom
  QComboBox* concrete_ = nullptr;
  QComboBox* steel_ = nullptr;
  DesignDataTexts accepted_;
};

}  // namespace korven
