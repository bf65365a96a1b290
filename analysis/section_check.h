#pragma once
// What a designed section is held to once its steel is known: the
// utilisation of the section as provided, how far above 1 a design may end,
// and the bars suggested for the steel area.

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
};
// Numbers written with the decimal separator `sep`.
BarChoice SuggestBars(int count, double As, char sep);
// The same into `choice`, whose text keeps its capacity.
void SuggestBars(int count, double As, char sep, BarChoice& choice);

}  // namespace korven
