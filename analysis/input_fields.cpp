/*
 * Checks at compile time that the kInputFields table keeps its order and shape, and that no two
 * fields share a place in the window's grid. At run time it finds a field by its window name,
 * turns a design datum's comma-written default into the text to show and into a value, words a
 * field's range, and reads a typed design datum. Default values are parsed once, on first use, and
 * cached by their place in the table.
 */
#include "analysis/input_fields.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/number_text.h"

namespace korven {
namespace {

// The index tests make the Number rows a prefix of the table and the typed rows a longer one: with
// counts 8 and 12, rows 0..7 must be Number, 8..11 Text and the rest DesignData.
constexpr bool TypedFirst() {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    const bool number = f.kind == InputKind::Number;
    if ((i < kNumericInputCount) != number) return false;
    if ((i < kTypedInputCount) != IsTyped(f)) return false;
    const int targets = (f.number != nullptr) + (f.whole != nullptr) +
                        (f.text != nullptr);
    if (targets != 1) return false;
    // A default text is present exactly when the row is design data; only Text rows may leave the
    // range at 0 and 0.
    if ((f.defaultText != nullptr) == IsTyped(f)) return false;
    const bool ranged = f.kind != InputKind::Text;
    if (ranged && !(f.minimum < f.maximum)) return false;
    if (!ranged && (f.minimum != 0.0 || f.maximum != 0.0)) return false;
  }
  return true;
}
static_assert(TypedFirst(),
              "the numbers come first, then the drawing texts, then the "
              "design data; each has one record member and only the "
              "design data a default text, and every number a range");

constexpr bool PlacesDiffer() {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    for (std::size_t k = i + 1; k < kInputFields.size(); ++k) {
      if (kInputFields[i].row == kInputFields[k].row &&
          kInputFields[i].column == kInputFields[k].column) {
        return false;
      }
    }
  }
  return true;
}
static_assert(PlacesDiffer(), "two inputs in one place of the window's grid");

}  // namespace

const InputField* FindInputField(std::string_view field) {
  for (const InputField& f : kInputFields) {
    if (field == f.field) return &f;
  }
  return nullptr;
}

std::string DefaultTextShown(const InputField& f, char sep) {
  if (f.defaultText == nullptr) return std::string();
  std::string text(f.defaultText);
  std::replace(text.begin(), text.end(), ',', sep);
  return text;
}

double DefaultValue(const InputField& f) {
  const auto read = [](const InputField& field) {
    // A null or unreadable default text gives NaN, and NaN equals nothing, so IsDefaultValue is
    // false for every typed field.
    if (field.defaultText == nullptr) return std::nan("");
    return ParseNumber(field.defaultText, ',').value_or(std::nan(""));
  };
  // The program's values are constants: read once.
  static const std::array<double, kInputFields.size()> values = [&] {
    std::array<double, kInputFields.size()> v{};
    for (std::size_t i = 0; i < kInputFields.size(); ++i) {
      v[i] = read(kInputFields[i]);
    }
    return v;
  }();
  // Found by address, so a row copied out of the table is parsed on each call below.
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (&kInputFields[i] == &f) return values[i];
  }
  return read(f);
}

bool IsDefaultValue(const InputField& f, double value) {
  return DefaultValue(f) == value;
}

std::string DatumRange(const InputField& f, char sep, std::string_view join) {
  return RangeText(f.minimum, f.maximum, f.unit, sep, join);
}

std::string DatumRule(const InputField& f, char sep) {
  return RangeRule(f.minimum, f.maximum, f.unit, f.rangeNote, sep);
}

std::string DatumRule(const TableColumn& c, char sep) {
  return RangeRule(c.minimum, c.maximum, c.unit, c.rangeNote, sep);
}

DatumReading ReadDesignDatum(const InputField& f, std::string_view text,
                             char sep) {
  // Trimmed first, so text of blanks alone is refused as empty.
  text = TrimBlank(text);
  const std::string caption(f.label);
  const std::string quoted = caption + ": \"" + std::string(text) + '"';
  if (text.empty()) return {{}, caption + ": the field is empty; type a number"};
  const std::optional<double> v = ParseNumber(text, sep);
  if (!v) return {{}, quoted + " is not a number"};
  // Written as a negated range test, so a NaN fails it and is refused too.
  if (!(*v >= f.minimum && *v <= f.maximum)) {
    return {{}, quoted + " is outside the allowed range: it must lie " +
                    DatumRule(f, sep)};
  }
  return {ShortestNumber(*v, sep), {}};
}

}  // namespace korven
