#include "calc/calc_host.h"

#include <algorithm>
#include <utility>

namespace korven::calc {
namespace {

// The read-only fields the run reads, with the texts the window shows in
// them (written with a comma in every locale).
struct FixedField {
  std::string_view field;
  std::string_view text;
};
constexpr FixedField kFixedFields[] = {
    {"txtGamaf", "1,5"},
    {"txtNsh", "20"},
    {"txtNp", "30"},
};

}  // namespace

std::string CaseResult::caseTag() const {
  if (failed() || outcome.designCase == DesignCase::None) return std::string();
  return std::string(1, CaseLetter(outcome.designCase));
}

CalcHost::CalcHost(char sep, std::optional<std::filesystem::path> drawingFile)
    : sep_(sep), drawingFile_(std::move(drawingFile)) {}

const CaseResult& CalcHost::Run(const CaseTexts& texts) {
  texts_ = &texts;
  for (std::string& d : result_.display) d.clear();
  result_.messages.clear();
  result_.outcome = DesignRun(*this);
  texts_ = nullptr;
  if (!result_.outcome.completed) {
    // The run shows its error like any message; it is reported apart.
    const auto it = std::find(result_.messages.begin(), result_.messages.end(),
                              result_.outcome.error);
    if (it != result_.messages.end()) result_.messages.erase(it);
  }
  return result_;
}

std::string CalcHost::fieldText(std::string_view name) const {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (name == kInputFields[i].field) {
      return texts_ != nullptr ? (*texts_)[i] : std::string();
    }
  }
  for (const FixedField& f : kFixedFields) {
    if (name == f.field) return std::string(f.text);
  }
  return std::string();
}

void CalcHost::setFieldText(std::string_view name, const std::string& text) {
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    if (name == kResultFields[i].field) {
      result_.display[i] = text;
      return;
    }
  }
}

void CalcHost::showMessage(std::string_view text, MessageIcon /*icon*/) {
  result_.messages.emplace_back(text);
}

}  // namespace korven::calc
