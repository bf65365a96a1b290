#pragma once
// How the pile is analysed along its length and which moment designs its
// section: the settings of the lateral analysis, described once for every
// host (the window, korven-calc's options and columns, the design file,
// JSON and the page) as the fields and tables are. Each is a text; blank
// is the program's choice.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/input_tables.h"
#include "pile/pile_analysis.h"

namespace korven {

// Which moment designs the section.
enum class LateralMethod {
  Program,   // the program's rule (Broms); the analysis beside it
  Py,        // the largest moment of the p-y analysis
  Envelope,  // the larger of the two
};

// The bending stiffness of the pile in the analysis.
enum class PileStiffness {
  Gross,    // Ecm I of the gross concrete section
  Cracked,  // the secant EI of the section as provided, from its
            // moment-curvature relation under the case's axial force
  Factor,   // a factor on the gross stiffness
};

struct LateralSettings {
  LateralMethod method = LateralMethod::Program;
  pile::HeadFixity head = pile::HeadFixity::Free;
  double rotationalStiffness = 0.0;  // kN.m/rad, a rotational spring
  double stickUp = 0.0;              // m of free pile above the ground
  PileStiffness stiffness = PileStiffness::Gross;
  double stiffnessFactor = 1.0;      // on the gross EI (Factor)
  std::optional<double> Ec;          // MPa; none: Ecm from fck
  // Some setting was given: the analysis runs even under the program's
  // method, to be shown.
  bool given = false;
};

enum class SettingKind {
  Choice,          // one of `choices`
  Number,          // a number within [minimum, maximum]
  ChoiceOrNumber,  // one of `choices`, or a number within the range
};

struct LateralField {
  const char* name;     // design file, JSON key and batch column: "stickUp"
  const char* option;   // korven-calc's option without "--": "stick-up"
  const char* label;    // the window's and the page's label, UTF-8
  const char* unit;     // "" for a choice or a pure number
  const char* description;  // the setting in words (help, reports)
  SettingKind kind;
  const char* choices;  // "program|py|envelope", nullptr for a number
  const char* defaultText;  // what blank means, in words for the help
  double minimum = 0.0;
  double maximum = 0.0;
  const char* rangeNote = nullptr;
};

inline constexpr std::array<LateralField, 6> kLateralFields{{
    {"lateralMethod", "lateral-method", "Lateral method", "",
     "which moment designs the section: the program's rule, the p-y "
     "analysis's largest moment, or the larger of the two",
     SettingKind::Choice, "program|py|envelope", "program"},
    {"head", "head", "Head", "",
     "the pile head: free to rotate, or held against rotation by the cap",
     SettingKind::Choice, "free|fixed", "free"},
    // From a cap that barely restrains the head to one that fixes it.
    {"headRotationStiffness", "head-rotation-stiffness",
     "Head rotation stiffness(kN.m/rad)", "kN.m/rad",
     "the cap's restraint of the head's rotation, a rotational spring",
     SettingKind::Number, nullptr, "none", 1.0, 1.0e9},
    {"stickUp", "stick-up", "Stick-up(m)", "m",
     "free length of the pile above the ground surface", SettingKind::Number,
     nullptr, "0", 0.0, 50.0},
    // A factor on the gross stiffness: ACI's 0.35 to 0.7 for cracked
    // members lie well inside.
    {"pileStiffness", "pile-stiffness", "Pile stiffness", "",
     "the pile's bending stiffness: gross section, cracked (the section as "
     "provided, its moment-curvature relation), or a factor on the gross",
     SettingKind::ChoiceOrNumber, "gross|cracked", "gross", 0.05, 1.0,
     "a factor on the gross section's stiffness"},
    // From a lean concrete to a high-strength one.
    {"Ec", "Ec", "Ec(MPa)", "MPa",
     "modulus of elasticity of the concrete; Ecm from fck where blank",
     SettingKind::Number, nullptr, "Ecm from fck", 5000.0, 60000.0},
}};

enum LateralFieldIndex : std::size_t {
  kLateralMethod,
  kLateralHead,
  kLateralRotationStiffness,
  kLateralStickUp,
  kLateralStiffness,
  kLateralEc,
};

// The settings as typed, in the order of kLateralFields; blank: the
// program's choice.
struct LateralTexts {
  std::array<std::string, kLateralFields.size()> texts;
  bool empty() const;
};

// The settings read with the decimal separator `sep`, or, with `refusal`
// set, why not, after the setting's name, which the host puts before it:
// "\"soft\" is not one of gross or cracked, nor a factor between 0.05 and
// 1 (...)".
struct LateralReading {
  LateralSettings settings;
  std::string refusal;
  int field = -1;  // the index of the setting refused
};
LateralReading ReadLateralSettings(const LateralTexts& typed, char sep);

// The choices of a setting in words: "program, py or envelope".
std::string ChoicesText(const LateralField& f);
// The names of the choices of a setting.
std::string_view MethodName(LateralMethod method);

}  // namespace korven
