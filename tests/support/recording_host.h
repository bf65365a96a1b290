#pragma once
// A design-run host without a window: field texts in a map, every message
// and every field write recorded in order.

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/design_run.h"

namespace korven {
// Test output names a run's error.
inline void PrintTo(RunError error, std::ostream* os) { *os << RunErrorName(error); }
}  // namespace korven

namespace korven::testing {

struct RecordedMessage {
  std::string text;
  MessageIcon icon = MessageIcon::None;
};

class RecordingHost : public RunHost {
 public:
  explicit RecordingHost(char sep = '.') : sep_(sep) {
    // The read-only fields as the window shows them.
    for (const InputField& f : kInputFields) {
      if (f.defaultText != nullptr) fields_[f.field] = f.defaultText;
    }
  }

  // D, L, P, M, H, Sb, d', eps_ud as the user types them.
  RecordingHost& Type(const std::string& D, const std::string& L,
                      const std::string& P, const std::string& M,
                      const std::string& H, const std::string& Sb,
                      const std::string& cover, const std::string& epsUd) {
    fields_["txtH"] = D;
    fields_["txtDp"] = L;
    fields_["txtP"] = P;
    fields_["txtM"] = M;
    fields_["txtFh"] = H;
    fields_["txtSb"] = Sb;
    fields_["txtdl"] = cover;
    fields_["txtEUD"] = epsUd;
    return *this;
  }

  // The settings of the lateral analysis the run is given; blank: the
  // program's.
  LateralTexts lateral;
  LateralTexts lateralTexts() const override { return lateral; }

  std::string fieldText(std::string_view name) const override {
    const auto it = fields_.find(std::string(name));
    return it == fields_.end() ? std::string() : it->second;
  }
  void setFieldText(std::string_view name, const std::string& text) override {
    fields_[std::string(name)] = text;
    writes.emplace_back(std::string(name), text);
  }
  void showMessage(std::string_view text, MessageIcon icon) override {
    messages.push_back({std::string(text), icon});
  }
  char decimalSeparator() const override { return sep_; }
  std::optional<std::filesystem::path> drawingFilePath() const override {
    return drawingFile;
  }

  std::string& operator[](const std::string& name) { return fields_[name]; }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
  }

  std::vector<RecordedMessage> messages;
  std::vector<std::pair<std::string, std::string>> writes;
  std::optional<std::filesystem::path> drawingFile;

 private:
  char sep_;
  std::map<std::string, std::string> fields_;
};

}  // namespace korven::testing
