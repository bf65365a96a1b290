#include "analysis/input_fields.h"

#include <algorithm>

namespace korven {
namespace {

constexpr bool TypedFirst() {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    const bool number = f.kind == InputKind::Number;
    if ((i < kNumericInputCount) != number) return false;
    if ((i < kTypedInputCount) != IsTyped(f)) return false;
    const int targets = (f.number != nullptr) + (f.whole != nullptr) +
                        (f.text != nullptr);
    if (targets != (f.kind == InputKind::Text || number ||
                    f.kind == InputKind::FixedNumber ||
                    f.kind == InputKind::FixedShown)) {
      return false;
    }
    if ((f.fixedText != nullptr) == IsTyped(f)) return false;
  }
  return true;
}
static_assert(TypedFirst(),
              "the numbers come first, then the drawing texts, then the "
              "read-only fields; each has one record member and only the "
              "read-only ones a fixed text");

}  // namespace

const InputField* FindInputField(std::string_view field) {
  for (const InputField& f : kInputFields) {
    if (field == f.field) return &f;
  }
  return nullptr;
}

std::string FixedTextShown(const InputField& f, char sep) {
  if (f.fixedText == nullptr) return std::string();
  std::string text(f.fixedText);
  std::replace(text.begin(), text.end(), ',', sep);
  return text;
}

}  // namespace korven
