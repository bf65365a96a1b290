#include "calc/calc_host.h"

#include "report/report.h"

#include <algorithm>
#include <utility>

namespace korven::calc {
namespace {

// The window field names of a table of fields, as views with their length.
template <class Field, std::size_t N>
constexpr std::array<std::string_view, N> FieldNames(
    const std::array<Field, N>& fields) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = fields[i].field;
  return names;
}
constexpr auto kInputFieldNames = FieldNames(kInputFields);
static_assert(kCaseFields.size() <= kInputFields.size());
constexpr auto kResultFieldNames = FieldNames(kResultFields);

// Where `name` stands in `names` (N when it is not there).
template <std::size_t N>
std::size_t IndexOf(const std::array<std::string_view, N>& names,
                    std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return i;
  }
  return N;
}

}  // namespace

std::string CaseResult::caseTag() const {
  if (failed() || outcome.designCase == DesignCase::None) return std::string();
  return std::string(1, CaseLetter(outcome.designCase));
}

CalcHost::CalcHost(char sep, std::optional<std::filesystem::path> drawingFile,
                   InputNaming naming)
    : sep_(sep), drawingFile_(std::move(drawingFile)), naming_(naming) {}

const CaseResult& CalcHost::Run(const CaseTexts& texts) {
  texts_ = &texts;
  for (std::string& d : result_.display) d.clear();
  // The message strings of the last case are kept for the next one.
  for (std::string& m : result_.messages) spareMessages_.push_back(std::move(m));
  result_.messages.clear();
  result_.outcome = DesignRun(*this);
  texts_ = nullptr;
  result_.utilisation = ProvidedUtilisation(result_.outcome);
  result_.bars.clear();
  if (result_.outcome.completed) {
    result_.bars = SuggestBars(static_cast<int>(result_.outcome.inputs.barCount),
                               result_.outcome.results.steelArea, sep_)
                       .text;
  }
  if (!result_.outcome.completed) {
    // The run shows its error like any message; it is reported apart.
    const auto it = std::find(result_.messages.begin(), result_.messages.end(),
                              result_.outcome.error);
    if (it != result_.messages.end()) result_.messages.erase(it);
  }
  return result_;
}

std::string CalcHost::fieldText(std::string_view name) const {
  const std::size_t i = IndexOf(kInputFieldNames, name);
  if (i < kCaseFields.size()) {
    return texts_ != nullptr ? (*texts_)[i] : std::string();
  }
  // The read-only fields answer their fixed texts, as the window shows them.
  if (i < kInputFields.size() && kInputFields[i].fixedText != nullptr) {
    return kInputFields[i].fixedText;
  }
  return std::string();
}

std::string CalcHost::fieldCaption(const InputField& field) const {
  if (!IsTyped(field)) return field.label;
  return naming_ == InputNaming::Option ? std::string("--") + field.name
                                        : std::string(field.name);
}

void CalcHost::setFieldText(std::string_view name, const std::string& text) {
  if (const std::size_t i = IndexOf(kResultFieldNames, name);
      i < kResultFieldNames.size()) {
    result_.display[i] = text;
  }
}

void CalcHost::showMessage(std::string_view text, MessageIcon /*icon*/) {
  if (spareMessages_.empty()) {
    result_.messages.emplace_back(text);
    return;
  }
  result_.messages.push_back(std::move(spareMessages_.back()));
  spareMessages_.pop_back();
  result_.messages.back().assign(text);
}

}  // namespace korven::calc
