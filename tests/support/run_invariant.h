#pragma once
// What every design run promises, whatever the user typed:
//  - it ends, within a bounded number of strain-state evaluations;
//  - either it completes: every number was read as typed, each of the
//    twelve result fields is written once with a finite number in its
//    display pattern (never "inf" or "nan"), the warnings come in their
//    order, the drawing file holds the six texts and the last message is
//    the closing one;
//  - or it stops with exactly one clear message (never "not a number" for
//    a number), writes no field and leaves the drawing file as it was.
// Shared by the fuzzer and the ordinary tests; it needs no test framework.

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/design_records.h"
#include "analysis/design_run.h"
#include "analysis/drawing_file.h"
#include "analysis/number_text.h"
#include "support/recording_host.h"

namespace korven::testing {

// Strain states one run may evaluate. Every search of the section design
// stops after a fixed number of trials, so a run stays far below this.
inline constexpr long kMaxRunEvaluations = 50000;

// The editable fields, in the order a fuzz input or a case table gives them.
inline constexpr auto kEditableFields = [] {
  std::array<const char*, kTypedInputCount> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = kInputFields[i].field;
  return fields;
}();

// A text as a C string literal, for messages about a failing case.
inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);  // octal: never joins a digit
      out += buf;
    }
  }
  return out + "\"";
}

// The editable fields and the separator of a host, as one line.
inline std::string DescribeInputs(const RecordingHost& host) {
  std::string out = "sep '";
  out += host.decimalSeparator();
  out += "'";
  for (const char* name : kEditableFields) {
    out += std::string(" ") + name + "=" + Quoted(host.fieldText(name));
  }
  return out;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWholeFile(const std::filesystem::path& path,
                           const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// True where `word` stands in `text` as a word of its own ("nan" in
// "-nan" or "is nan", not in "financial"; "inf" not in "reinforcement").
inline bool HasWord(std::string_view text, std::string_view word) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = lower.find(word); at != std::string::npos;
       at = lower.find(word, at + 1)) {
    const bool before = at > 0 && isLetter(lower[at - 1]);
    const std::size_t end = at + word.size();
    const bool after = end < lower.size() && isLetter(lower[end]);
    // "infinity" is as bad as "inf".
    if (!before && (!after || lower.compare(at, 8, "infinity") == 0)) return true;
  }
  return false;
}

// A display text of `pattern`: an optional minus, digits, and for a pattern
// with decimals the separator and exactly that many digits.
inline bool MatchesPattern(const std::string& text, std::string_view pattern,
                           char sep) {
  std::size_t decimals = 0;
  if (const auto dot = pattern.find('.'); dot != std::string_view::npos) {
    decimals = pattern.size() - dot - 1;
  }
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const std::size_t intStart = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == intStart) return false;
  if (decimals == 0) return i == text.size();
  if (i >= text.size() || text[i] != sep) return false;
  ++i;
  const std::size_t fracStart = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i == text.size() && i - fracStart == decimals;
}

// A message a user can act on: not empty, not one of the run's other
// messages, and no number in it that failed to print (an "inf" or "nan",
// or an empty place that leaves two spaces). The user's own texts, quoted
// in the message, are left out of the check.
inline std::string UnclearMessage(std::string message,
                                  const RecordingHost& host) {
  if (message.empty()) return "the message is empty";
  for (const std::string_view other :
       {kMsgVerifyDelta, kMsgRatioAboveMax, kMsgShearAboveCrushing, kMsgFileWritten}) {
    if (message == other) return "the message is one of a completed run's";
  }
  // Longest first, so a short text cannot cut into a longer one.
  std::vector<std::string> typed;
  for (const InputField& f : kInputFields) typed.push_back(host.fieldText(f.field));
  for (const std::string& text : host.lateral.texts) {
    typed.push_back(text);
    typed.emplace_back(TrimBlank(text));  // a setting is quoted trimmed
  }
  std::sort(typed.begin(), typed.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& text : typed) {
    const std::string quoted = "\"" + text + "\"";
    for (auto at = message.find(quoted); at != std::string::npos;
         at = message.find(quoted, at + 2)) {
      message.replace(at, quoted.size(), "\"\"");
    }
  }
  if (HasWord(message, "nan") || HasWord(message, "inf")) {
    return "the message shows a number that is not finite";
  }
  if (message.find("  ") != std::string::npos) {
    return "the message has an empty place where a number should be";
  }
  return {};
}

// The number a field text stands for, read independently of the program's
// parser: spaces and tabs around it dropped, the separator taken as a
// point, then the C library's strtod, which must use up the whole text.
// Only for texts the program accepted; huge values come back infinite.
inline std::optional<double> ReferenceNumber(std::string_view text, char sep) {
  std::string t(text);
  const auto b = t.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  t = t.substr(b, t.find_last_not_of(" \t") - b + 1);
  for (char& c : t) {
    if (c == sep) c = '.';
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return std::nullopt;
  return v;
}

// The grammar of a number in a field, checked by hand: spaces or tabs
// around it, an optional sign, digits with at most one separator `sep`
// (and at least one digit), an optional exponent (e or E, optional sign,
// digits).
inline bool IsNumberText(std::string_view t, char sep) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto b = t.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  t = t.substr(b, t.find_last_not_of(" \t") - b + 1);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int digits = 0;
  bool seenSep = false;
  for (; i < t.size(); ++i) {
    if (isDigit(t[i])) {
      ++digits;
    } else if (t[i] == sep && !seenSep) {
      seenSep = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t first = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == first) return false;
  }
  return i == t.size();
}

// Whether the run read `text` as `value`. Below the smallest normal double
// zero is as good a reading as the subnormal strtod gives.
inline std::string MisreadNumber(const char* field, const std::string& text,
                                 char sep, double value, bool whole) {
  const auto ref = ReferenceNumber(text, sep);
  if (!ref) return std::string(field) + " accepted " + Quoted(text) + ", which is no number";
  double expected = *ref;
  if (whole) expected = RoundHalfEven(expected);
  const bool tiny = std::fabs(*ref) < DBL_MIN;
  if (std::isfinite(expected) && (value == expected || (tiny && value == 0.0))) return {};
  char buf[96];
  std::snprintf(buf, sizeof buf, " was read as %.17g, not %.17g", value, expected);
  return std::string(field) + " " + Quoted(text) + buf;
}

// Checks one finished run against the promise above. `fileBefore` is the
// drawing file's content before the run, `fileAfter` after it. Returns an
// empty string when the run kept its promise, else what it broke.
inline std::string RunInvariantViolation(const RunOutcome& out,
                                         const RecordingHost& host,
                                         const std::string& fileBefore,
                                         const std::string& fileAfter) {
  const char sep = host.decimalSeparator();
  if (out.evaluations > kMaxRunEvaluations) {
    return "the run evaluated " + std::to_string(out.evaluations) +
           " strain states (more than " + std::to_string(kMaxRunEvaluations) + ")";
  }

  if (!out.completed) {
    if (host.messages.size() != 1) {
      return "a run that stops showed " + std::to_string(host.messages.size()) +
             " messages";
    }
    if (out.error == RunError::None) {
      return "a run that stops names no error";
    }
    if (host.messages[0].text != out.errorText) {
      return "the message shown is not the run's error: " + Quoted(host.messages[0].text);
    }
    if (host.messages[0].icon != MessageIcon::None) {
      return "the error message carries the information icon";
    }
    if (const std::string why = UnclearMessage(out.errorText, host); !why.empty()) {
      return why + ": " + Quoted(out.errorText);
    }
    // A number that holds a double is never refused as no number.
    for (const InputField& f : kInputFields) {
      if (f.kind == InputKind::Text) continue;
      const char* field = f.field;
      const std::string text = host.fieldText(field);
      if (out.error != RunError::NotANumber || out.errorField != field) continue;
      const auto ref = ReferenceNumber(text, sep);
      if (IsNumberText(text, sep) && ref && std::isfinite(*ref)) {
        return std::string(field) + " " + Quoted(text) + " was refused, but it is a number";
      }
    }
    if (!host.writes.empty()) {
      return "a run that stops wrote " + std::to_string(host.writes.size()) +
             " fields (first " + host.writes.front().first + ")";
    }
    if (fileAfter != fileBefore) {
      return "a run that stops changed the drawing file to " + Quoted(fileAfter);
    }
    return {};
  }

  if (out.error != RunError::None || !out.errorText.empty()) {
    return "a completed run has an error: " + Quoted(out.errorText);
  }
  // Every design shown carries its load: within the design's tolerance, or
  // with its neglected moment said and within that rule's limit.
  const double u = out.record.check.utilisation;
  const bool neglectedSaid = out.record.warnings.momentNeglected;
  if (!(u <= 1.0 + (neglectedSaid ? kNeglectedMomentTolerance : kDesignTolerance))) {
    return "a design is shown whose section has a utilisation of " + std::to_string(u);
  }
  if (neglectedSaid != (out.record.section().ratio.basis == RatioBasis::MomentNeglected &&
                        u > 1.0)) {
    return "the neglected moment is said where it should not be, or not where it should";
  }
  // Each number as typed, the moment to a whole number, halves to even.
  const DesignInputs& in = out.inputs;
  const struct {
    const char* field;
    double value;
    bool whole;
  } numbers[] = {{"txtH", in.pileDiameter, false}, {"txtDp", in.pileDepth, false},
                 {"txtP", in.axialLoad, false},    {"txtM", double(in.moment), true},
                 {"txtFh", in.horizontalLoad, false}, {"txtSb", in.barCount, false},
                 {"txtdl", in.cover, false},       {"txtEUD", in.epsUd, false}};
  for (const auto& n : numbers) {
    const std::string why =
        MisreadNumber(n.field, host.fieldText(n.field), sep, n.value, n.whole);
    if (!why.empty()) return why;
  }
  if (!out.fileError.empty()) {
    return "the drawing file could not be written: " + Quoted(out.fileError);
  }
  if (host.writes.size() != kResultFields.size()) {
    return "a completed run wrote " + std::to_string(host.writes.size()) +
           " fields, not 12";
  }
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    const ResultField& f = kResultFields[i];
    const auto& [name, text] = host.writes[i];
    if (name != f.field) {
      return "write " + std::to_string(i + 1) + " went to " + name + ", not " + f.field;
    }
    if (HasWord(text, "nan") || HasWord(text, "inf") ||
        !MatchesPattern(text, f.pattern, sep)) {
      return std::string(f.field) + " shows " + Quoted(text) + ", not a number of " +
             f.pattern;
    }
    const auto back = ParseNumber(text, sep);
    if (!back || !std::isfinite(*back)) {
      return std::string(f.field) + " shows " + Quoted(text) +
             ", which does not read back as a number";
    }
  }

  // Warnings in their order, each at most once, then the closing message
  // where the run wrote a file.
  std::size_t shown = host.messages.size();
  if (host.drawingFile) {
    const std::string closing = *host.drawingFile != kDrawingFileName
                                    ? FileWrittenMessage(*host.drawingFile)
                                    : std::string(kMsgFileWritten);
    if (host.messages.empty() || host.messages.back().text != closing ||
        host.messages.back().icon != MessageIcon::Information) {
      return "a completed run does not end with the closing message";
    }
    --shown;
  }
  const std::array<std::string_view, 4> warnings{kMsgVerifyDelta, kMsgRatioAboveMax,
                                                 kMsgShearAboveCrushing,
                                                 kMsgMomentNeglected};
  std::size_t next = 0;
  // After them, what the analysis along the pile says beside the
  // program's rule, in the run's order.
  const std::vector<std::string>& pileMessages = out.record.pile.messages;
  std::size_t pileNext = 0;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& msg = host.messages[i];
    if (pileNext < pileMessages.size() && msg.text == pileMessages[pileNext] &&
        msg.icon == MessageIcon::None) {
      if (HasWord(msg.text, "nan") || HasWord(msg.text, "inf")) {
        return "the message shows a number that is not finite: " + Quoted(msg.text);
      }
      next = warnings.size();
      ++pileNext;
      continue;
    }
    const auto same = [&msg](std::string_view w) {
      return w == kMsgMomentNeglected ? msg.text.rfind(w, 0) == 0 : msg.text == w;
    };
    while (next < warnings.size() && !same(warnings[next])) ++next;
    if (next == warnings.size() || msg.icon != MessageIcon::None) {
      return "unexpected or out-of-order message " + Quoted(msg.text);
    }
    ++next;
  }
  if (pileNext != pileMessages.size()) {
    return "a message of the analysis along the pile is not shown";
  }

  if (!host.drawingFile) return {};
  const std::string expected = DrawingFileContent(
      {host.fieldText("txtH"), host.fieldText("txtDp"), host.fieldText("txtDc"),
       host.fieldText("txtBc"), host.fieldText("txta"), host.fieldText("txtb")});
  if (fileAfter != expected) {
    return "the drawing file holds " + Quoted(fileAfter) + ", not " + Quoted(expected);
  }
  return {};
}

// Runs the design for `host` with the drawing file at `file`, which holds
// `fileBefore` when the run starts, and checks the promise. Returns an empty
// string when it holds, else what broke and the inputs that broke it.
inline std::string RunAndCheck(RecordingHost& host,
                               const std::filesystem::path& file,
                               const std::string& fileBefore,
                               RunOutcome* outcome = nullptr) {
  WriteWholeFile(file, fileBefore);
  host.drawingFile = file;
  host.messages.clear();
  host.writes.clear();
  const RunOutcome out = DesignRun(host);
  const std::string why =
      RunInvariantViolation(out, host, fileBefore, ReadWholeFile(file));
  if (outcome != nullptr) *outcome = out;
  if (why.empty()) return why;
  return why + "\n  inputs: " + DescribeInputs(host);
}

// The same for a run that writes no drawing file.
inline std::string RunAndCheck(RecordingHost& host, RunOutcome* outcome = nullptr) {
  host.drawingFile.reset();
  host.messages.clear();
  host.writes.clear();
  const RunOutcome out = DesignRun(host);
  const std::string why = RunInvariantViolation(out, host, "", "");
  if (outcome != nullptr) *outcome = out;
  if (why.empty()) return why;
  return why + "\n  inputs: " + DescribeInputs(host);
}

}  // namespace korven::testing
