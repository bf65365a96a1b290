/*
 * CalcHost keeps its own copy of the input texts, the program's default design data and one
 * CaseResult. Each Run goes through Compute, prefixes a failed run's error with the table line it
 * concerns, and then writes the drawing file. Compute either runs a row's texts as they are, or
 * merges them with the kept defaults when some design data are blank. Every Run overwrites result_
 * and returns a reference to it, so a caller must read it before the next Run.
 */
#include "calc/calc_host.h"

#include <cmath>
#include <utility>

#include "analysis/design_file.h"

namespace korven::calc {

static_assert(kCaseFields.size() <= kInputFields.size());

std::string CaseResult::caseTag() const {
  // Empty when the run failed or no design case was chosen; otherwise the case's single letter.
  if (failed() || outcome.designCase == DesignCase::None) return std::string();
  return std::string(1, CaseLetter(outcome.designCase));
}

std::vector<std::string> CaseResult::messages() const {
  std::vector<std::string> all = outcome.messages;
  if (fileMessage) all.push_back(*fileMessage);
  return all;
}

// Same order as messages(), the outcome's messages and then the file message, joined without
// building a vector; nothing goes before the first.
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
  // NaN marks a failed run, so no utilisation is taken from an incomplete record.
  return failed() ? std::nan("") : outcome.record.check.utilisation;
}


bool GivesDesignData(const CaseTexts& texts) {
  // Design data sit after the typed inputs; any non-blank one counts as given.
  for (std::size_t i = kTypedInputCount; i < texts.size(); ++i) {
    if (!IsBlankText(texts[i])) return true;
  }
  return false;
}

CalcHost::CalcHost(char sep, std::optional<std::filesystem::path> drawingFile,
                   InputNaming naming, bool resistance)
    : options_{sep, naming, resistance}, drawingFile_(std::move(drawingFile)) {
  // The design data at the program's values, written as the window shows
  // them with this separator.
  SetDefaultTexts(texts_, sep);
  // Kept apart from texts_, which each Compute overwrites, so blank fields can later be refilled.
  for (std::size_t i = 0; i < kDesignDataCount; ++i) {
    defaults_[i] = texts_[kTypedInputCount + i];
  }
}

void CalcHost::Compute(const CaseTexts& texts, const LoadCases& cases,
                       const SoilTexts& soil) {
  ++runs_;
  // Texts that leave no design datum out (none blank) are the run's as they are (a
  // table's row holds the program's values of those it has no column of).
  bool complete = true;
  for (std::size_t i = kTypedInputCount; i < texts.size(); ++i) {
    complete = complete && !IsBlankText(texts[i]);
  }
  if (complete) {
    ComputeRun(texts, options_, result_.outcome, cases, soil, lateral_);
    return;
  }
  for (std::size_t i = 0; i < kTypedInputCount; ++i) texts_[i].assign(texts[i]);
  // A case that leaves every design datum out, after one that did too,
  // has them in place already.
  const bool given = GivesDesignData(texts);
  // Refilling is skipped only when the previous case also left texts_ at the defaults. Example: if
  // rows 1 and 2 give no design data, row 2 reuses row 1's fill; if row 3 gives one, it is
  // refilled and designDefaults_ becomes false.
  if (given || !designDefaults_) {
    for (std::size_t i = 0; i < kDesignDataCount; ++i) {
      const std::string& text = texts[kTypedInputCount + i];
      texts_[kTypedInputCount + i].assign(IsBlankText(text) ? defaults_[i]
                                                            : text);
    }
    designDefaults_ = !given;
  }
  ComputeRun(texts_, options_, result_.outcome, cases, soil, lateral_);
}

void CalcHost::WriteDrawingFile() {
  // Reset first, so a message from the previous run never carries over to this one.
  result_.fileMessage.reset();
  if (result_.outcome.completed && drawingFile_) {
    bool failed = false;
    std::string message =
        WriteRunDrawingFile(result_.outcome, *drawingFile_, {}, failed);
    // fileError is set only on failure, but the message is kept as fileMessage either way.
    if (failed) result_.outcome.fileError = message;
    result_.fileMessage = std::move(message);
  }
}

const CaseResult& CalcHost::Run(const CaseTexts& texts, long line,
                                const SoilTexts& soil) {
  Compute(texts, LoadCases{}, soil);
  // A line of 0 or less adds no prefix.
  if (!result_.outcome.completed && line > 0) {
    result_.outcome.errorText.insert(0, "line " + std::to_string(line) + ": ");
  }
  WriteDrawingFile();
  return result_;
}

int NamedCaseOfError(const RunOutcome& outcome) {
  if (outcome.errorCase >= 0) return outcome.errorCase;
  // An error in P, M or H with no case index is attributed to the first case.
  for (const char* field : {"txtP", "txtM", "txtFh"}) {
    if (outcome.errorField == field) return 0;
  }
  return -1;
}

const CaseResult& CalcHost::Run(const CaseTexts& texts, const PileCases& pile,
                                const SoilTexts& soil) {
  Compute(texts, pile.cases, soil);
  RunOutcome& outcome = result_.outcome;
  if (!outcome.completed) {
    const int k = NamedCaseOfError(outcome);
    const int layer = outcome.errorLayer;
    if (k <= 0 && layer >= 0 &&
        static_cast<std::size_t>(layer) < pile.layerLines.size()) {
      // An error about a layer of the table's soil: the layer's line.
      outcome.errorText.insert(
          0, "line " +
                 std::to_string(pile.layerLines[static_cast<std::size_t>(layer)]) +
                 ": ");
    } else if (!pile.lines.empty()) {
      const std::size_t at =
          k > 0 && static_cast<std::size_t>(k) < pile.lines.size()
              ? static_cast<std::size_t>(k)
              : 0;
      outcome.errorText.insert(0,
                               "line " + std::to_string(pile.lines[at]) + ": ");
    }
  }
  WriteDrawingFile();
  return result_;
}

}  // namespace korven::calc
