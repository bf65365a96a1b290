#pragma once
// The title block of a design: who designed which pile of which project,
// who checks it, and the revision. The report heads every page with it and
// a design file keeps it with the pile.

#include <array>
#include <string>

namespace korven {

struct TitleBlock {
  std::string project;   // "Harbour quay, berth 4"
  std::string pileMark;  // "P12"
  std::string engineer;  // who designed it
  std::string checker;   // who checks it
  std::string revision;  // "A", "P2"
  std::string date;      // as typed, e.g. "2026-12-13"; empty: the run's
};

// The members in the order a title block lists them, with their captions
// and korven-calc's option names.
struct TitleBlockField {
  std::string TitleBlock::*member;
  const char* caption;  // "Pile mark"
  const char* option;   // "pile-mark"
};
inline constexpr std::array<TitleBlockField, 6> kTitleBlockFields{{
    {&TitleBlock::project, "Project", "project"},
    {&TitleBlock::pileMark, "Pile mark", "pile-mark"},
    {&TitleBlock::engineer, "Engineer", "engineer"},
    {&TitleBlock::checker, "Checker", "checker"},
    {&TitleBlock::revision, "Revision", "revision"},
    {&TitleBlock::date, "Date", "date"},
}};

// The option's words as one name, the later ones capitalised: "pile-mark"
// is "pileMark", the name of the field in JSON and in the window.
inline std::string CamelName(const TitleBlockField& field) {
  std::string name;
  bool upper = false;
  for (const char* c = field.option; *c != '\0'; ++c) {
    if (*c == '-') {
      upper = true;
      continue;
    }
    name += upper && *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A')
                                            : *c;
    upper = false;
  }
  return name;
}

}  // namespace korven
