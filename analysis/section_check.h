#pragma once
// What a designed section is held to once its steel is known: the
// utilisation of the section as provided, how far above 1 a design may end,
// the bars suggested for the steel area and the links for the bars.

#include <string>

namespace korven {

// A design whose section, with the As shown, has a utilisation above
// 1 + kDesignTolerance along the ray through its loads does not carry them:
// the run refuses it. The stepped searches stop on an unbalance of the
// equilibrium equations within a few ten-thousandths of the reduced loads;
// seen along the ray that leaves the designs they find within about 1.005
// of the boundary (1.0031 at most over 100 000 realistic piles, 1.0035 for
// a lone bar at the minimum steel). Twice that is the design's tolerance:
// a search's own unbalance is never refused, a section short of its load
// by more than a per cent always is.
inline constexpr double kDesignTolerance = 0.01;

// A design of the stepped searches whose section has a utilisation above
// 1 + kSolveAgainAbove is solved again by the sign-change scan, to the
// precision of the numbers, before it is checked against its tolerance:
// with materials far from the program's defaults (a weak concrete and a
// strong steel) the unbalance the searches leave can reach a few per cent
// of the load along the ray. The program's defaults never come near it.
inline constexpr double kSolveAgainAbove = 0.005;

// Case "A" with a tiny reduced moment is designed as pure compression, the
// moment neglected. The section so designed may carry the load with a
// utilisation up to 1 + kNeglectedMomentTolerance, said in a warning; above
// that the run refuses it as any other design that fails its check.
inline constexpr double kNeglectedMomentTolerance = 0.02;

// The bars suggested for As: Sb bars of the smallest diameter of the
// series 10 ... 40 mm whose total area is at least As.
inline constexpr int kBarDiameters[] = {10, 12, 14, 16, 18, 20,
                                        22, 25, 28, 32, 36, 40};  // mm
struct BarChoice {
  int count = 0;        // Sb
  int diameter = 0;     // mm; 0 when even 40 mm is not enough
  double area = 0.0;    // cm2 of count bars of that diameter (of 40 mm
                        // when none is enough), with the program's pi
  bool enough = false;  // area >= As
  std::string text;     // "8 Ø 10 mm = 6.28 cm² ≥ 5.65 cm²", or the note
  // The bars meet every rule the pile's bars are held to (PileBarRules);
  // where no diameter can, `unmet` says which rule no bars of the series
  // meet with count bars.
  bool passes = false;
  std::string unmet;
};
// Numbers written with the decimal separator `sep`.
BarChoice SuggestBars(int count, double As, char sep);
// The same into `choice`, whose text keeps its capacity.
void SuggestBars(int count, double As, char sep, BarChoice& choice);

// What the longitudinal bars of a bored pile are held to besides As: a
// least number and diameter, a least area (the pile's minimum steel) and
// a clear spacing along the circle of the bar centres between a least and
// a largest.
struct PileBarRules {
  int leastCount = 0;
  int leastDiameter = 0;      // mm
  double leastArea = 0.0;     // cm2
  double circle = 0.0;        // mm, the circumference through the centres
  double leastClear = 0.0;    // mm, besides the bar's own diameter
  double largestClear = 0.0;  // mm
};
// Sb bars for a pile: the smallest diameter of the series, at least the
// rules' least, whose count bars give at least As and the least area at a
// clear spacing the rules allow. Where none does, the bars of the
// smallest such diameter that give As (or the largest bars) with
// `passes` false and `unmet` saying which rule no diameter meets.
void SuggestPileBars(int count, double As, const PileBarRules& rules,
                     char sep, BarChoice& choice);

// The links suggested for the bars: circular links of the series 6 ... 16
// mm, at least max(6 mm, φ/4) across (EN 1992-1-1 9.5.3(1)), at a pitch of
// whole kLinkPitchStep mm no more than min(20 φ, D, 400 mm) (9.5.3(3))
// that gives the links area per length asked: the program's Asw/s and the
// least of (9.5N), whichever is more. A circular link crosses a section
// through the pile's axis twice: kLinkLegs legs, each of π φw² / 4.
// The smallest diameter is taken whose pitch reaches kLinkPitchFloor mm
// (or the largest pitch allowed, where that is less): links closer than
// that hinder the concrete flowing through the cage of a pile cast in the
// ground.
inline constexpr int kLinkDiameters[] = {6, 8, 10, 12, 14, 16};  // mm
inline constexpr int kLinkLegs = 2;
inline constexpr int kLinkPitchStep = 25;    // mm: pitches are multiples
inline constexpr int kLinkPitchFloor = 100;  // mm, the program's choice
struct LinkChoice {
  int diameter = 0;       // φw, mm; 0 when no link of the series will do
  int pitch = 0;          // s, mm along the pile; 0 with the diameter
  int legs = kLinkLegs;
  int leastDiameter = 0;  // mm, the least of the series by 9.5.3(1)
  double maxPitch = 0.0;  // mm, min(20 φ, D, 400 mm)
  // The pitch within D of the pile's head, below the cap (9.5.3(4)): at
  // most 0.6 of the largest pitch, in whole steps, and at most `pitch`.
  int headPitch = 0;
  double area = 0.0;      // cm2/cm the links provide: legs · π φw² / 4 / s
  double required = 0.0;  // cm2/cm: max(Asw/s, Asw,min)
  bool enough = false;    // a link of the series at a pitch allowed gives
                          // the area required
  // "links Ø 8 mm at 150 mm: 2 · 0.5027 / 15 = 0.0670 cm²/cm ≥ 0.0416
  // cm²/cm (Asw,min); pitch at most 200 mm", or why there are none.
  std::string text;
};
// For bars of `barDiameter` mm (0: no bars, no links) in a pile `D` cm
// across, the links asked `Asw` (the program's) and `AswMin` ((9.5N)),
// cm2/cm. Numbers written with the decimal separator `sep`.
LinkChoice SuggestLinks(int barDiameter, double D, double Asw, double AswMin,
                        char sep);

}  // namespace korven
