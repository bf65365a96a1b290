#include "calc/calc_host.h"

#include <cmath>
#include <utility>

namespace korven::calc {

static_assert(kCaseFields.size() <= kInputFields.size());

std::string CaseResult::caseTag() const {
  if (failed() || outcome.designCase == DesignCase::None) return std::string();
  return std::string(1, CaseLetter(outcome.designCase));
}

std::vector<std::string> CaseResult::messages() const {
  std::vector<std::string> all = outcome.messages;
  if (fileMessage) all.push_back(*fileMessage);
  return all;
}

void CaseResult::AppendMessages(std::string& out, std::string_view join) const {
  bool first = true;
  const auto add = [&](const std::string& m) {
    if (!first) out += join;
    out += m;
    first = false;
  };
  for (const std::string& m : outcome.messages) add(m);
  if (fileMessage) add(*fileMessage);
}

double CaseResult::utilisation() const {
  return failed() ? std::nan("") : outcome.record.check.utilisation;
}

CalcHost::CalcHost(char sep, std::optional<std::filesystem::path> drawingFile,
                   InputNaming naming, bool resistance)
    : options_{sep, naming, resistance}, drawingFile_(std::move(drawingFile)) {
  // The design data at the program's values, written as the window shows
  // them with this separator.
  SetDefaultTexts(texts_, sep);
}

const CaseResult& CalcHost::Run(const CaseTexts& texts, long line) {
  for (std::size_t i = 0; i < texts.size(); ++i) texts_[i].assign(texts[i]);
  ComputeRun(texts_, options_, result_.outcome);
  if (!result_.outcome.completed && line > 0) {
    result_.outcome.errorText.insert(0, "line " + std::to_string(line) + ": ");
  }
  result_.fileMessage.reset();
  if (result_.outcome.completed && drawingFile_) {
    bool failed = false;
    std::string message =
        WriteRunDrawingFile(result_.outcome, *drawingFile_, {}, failed);
    if (failed) result_.outcome.fileError = message;
    result_.fileMessage = std::move(message);
  }
  return result_;
}

}  // namespace korven::calc
