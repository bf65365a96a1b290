/*
 * Reads the lateral-analysis settings from their texts, in the order of kLateralFields, into
 * LateralSettings. It stops at the first refusal and records its reason and the field's index.
 * Each non-blank text is tried as a choice, as a number, or as either, then stored by field index;
 * a blank text leaves the default. After the loop, a given rotational stiffness turns the head
 * into a spring, unless the head was typed fixed.
 */
#include "analysis/lateral_settings.h"


namespace korven {


bool LateralTexts::empty() const {
  for (const std::string& t : texts) {
    if (!IsBlankText(t)) return false;
  }
  return true;
}

std::string ChoicesText(const LateralField& f) { return ChoiceWords(f.choices); }

std::string_view MethodName(LateralMethod method) {
  switch (method) {
    case LateralMethod::Program: return "program";
    case LateralMethod::Py: return "py";
    case LateralMethod::Envelope: return "envelope";
  }
  // Reached only for a value outside the enum's three names, and gives the default's name.
  return "program";
}

LateralReading ReadLateralSettings(const LateralTexts& typed, char sep) {
  LateralReading r;
  LateralSettings& s = r.settings;
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    const LateralField& f = kLateralFields[i];
    const std::string_view text = TrimBlank(typed.texts[i]);
    if (text.empty()) continue;
    // Any non-blank setting marks the settings as given, even one that is then refused.
    s.given = true;
    const auto refuse = [&](const std::string& why) {
      r.refusal = "\"" + std::string(text) + "\" " + why;
      r.field = static_cast<int>(i);
      return r;
    };
    int choice = -1;
    std::optional<double> number;
    // A ChoiceOrNumber field tries its choices first, so "gross" is taken as a name, and only a
    // text that matches none is read as a factor.
    if (f.kind != SettingKind::Number) choice = ChoiceIndex(f.choices, text);
    if (choice < 0 && f.kind != SettingKind::Choice) {
      const NumberReading n =
          ReadNumberText(text, sep, f.minimum, f.maximum, false);
      if (n.problem == CellProblem::None) {
        number = n.value;
      } else if (f.kind == SettingKind::Number) {
        if (n.problem == CellProblem::OutOfRange) {
          return refuse("is outside the allowed range: it must lie " +
                        RangeRule(f.minimum, f.maximum, f.unit, f.rangeNote,
                                  sep));
        }
        return refuse("is not a number");
      } else {
        // For a ChoiceOrNumber field, any number problem, whether out of range or not a number,
        // gets this one refusal naming both the choices and the factor's range.
        return refuse("is not one of " + ChoicesText(f) +
                      ", nor a factor " +
                      RangeRule(f.minimum, f.maximum, f.unit, f.rangeNote,
                                sep));
      }
    } else if (choice < 0) {
      return refuse("is not one of " + ChoicesText(f));
    }
    switch (i) {
      case kLateralMethod:
        // The choice index is taken as the enum's value, so "program|py|envelope" must list the
        // names in the enum's order.
        s.method = static_cast<LateralMethod>(choice);
        break;
      case kLateralHead:
        // Index 1 of "free|fixed" is fixed; index 0 gives free.
        s.head = choice == 1 ? pile::HeadFixity::Fixed : pile::HeadFixity::Free;
        break;
      case kLateralRotationStiffness:
        // number is always set here, because a Number field reaches the switch only with an
        // accepted reading.
        s.rotationalStiffness = *number;
        break;
      case kLateralStickUp:
        s.stickUp = *number;
        break;
      case kLateralStiffness:
        if (number) {
          s.stiffness = PileStiffness::Factor;
          s.stiffnessFactor = *number;
        } else {
          s.stiffness = static_cast<PileStiffness>(choice);
        }
        break;
      case kLateralEc:
        s.Ec = *number;
        break;
    }
  }
  // A head held fixed has no rotation for a spring to resist: the two say
  // different things of one head.
  if (!IsBlankText(typed.texts[kLateralRotationStiffness])) {
    // Only a blank rotational stiffness leaves the head as read: with a spring given, a fixed head
    // is refused, and a free or blank head becomes a RotationalSpring.
    if (s.head == pile::HeadFixity::Fixed) {
      r.refusal = "a rotational spring is given for a head that is fixed; "
                  "give one or the other";
      r.field = kLateralRotationStiffness;
      return r;
    }
    s.head = pile::HeadFixity::RotationalSpring;
  }
  return r;
}

}  // namespace korven
