#pragma once
// The sign-change scan of the reinforcement ratio, for the loads the
// stepped searches cannot end. Internal to the section library.

#include "section/section_model.h"

namespace korven {

// Neutral axis at which the near bar depth (delta) is at -eps_yd while the
// far bar level is at the domain-2 pivot, -10 eps_ud: at or above it every
// bar yields in tension. Taken as 0 unless it is negative. The start of the
// case-"E" search and the end of the scan's all-yielding stretch.
double TensionStart(const SectionModel& m);

// Far-edge strain with the compressed edge at 3.5 per mille and the far
// bars on the neutral axis: the start of the case-"A" search and of the
// scan's compressed range.
double FarStrainStart(const SectionModel& m);

// Solves m.nu, m.mu of m.designCase (mu >= 0) by scanning the strain states
// of every domain for the ratios both equilibrium equations agree on; the
// smallest ratio >= 0 of the first range that has one. Where no state has
// one, the extreme state of the axial force's sign if it balances the load,
// no steel for a force the concrete carries alone, or NoRatio.
RatioResult RatioByScan(SectionModel& m);

}  // namespace korven
