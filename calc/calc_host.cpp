#include "calc/calc_host.h"

#include <cmath>
#include <utility>

namespace korven::calc {

static_assert(kCaseFields.size() <= kInputFields.size());

std::string CaseResult::caseTag() const {
  if (failed() || outcome.designCase == DesignCase::None) return std::string();
  return std::string(1, CaseLetter(outcome.designCase));
}

double CaseResult::utilisation() const {
  return failed() ? std::nan("") : outcome.record.check.utilisation;
}

CalcHost::CalcHost(char sep, std::optional<std::filesystem::path> drawingFile,
                   InputNaming naming)
    : sep_(sep), drawingFile_(std::move(drawingFile)), naming_(naming) {
  // The read-only fields answer their fixed texts, as the window shows them.
  SetFixedTexts(texts_);
}

const CaseResult& CalcHost::Run(const CaseTexts& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) texts_[i].assign(texts[i]);
  ComputeRun(texts_, sep_, naming_, result_.outcome);
  result_.messages.assign(result_.outcome.messages.begin(),
                          result_.outcome.messages.end());
  if (result_.outcome.completed && drawingFile_) {
    bool failed = false;
    std::string message =
        WriteRunDrawingFile(result_.outcome, *drawingFile_, {}, failed);
    if (failed) result_.outcome.fileError = message;
    result_.messages.push_back(std::move(message));
  }
  return result_;
}

}  // namespace korven::calc
