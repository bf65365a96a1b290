/*
 * Checks ReinforcementAreas on a 60 cm circular section by comparing, for each row of ratio, axial
 * force and horizontal load, the longitudinal area, its minimum, the concrete shear resistance,
 * the stirrup area per length and the two warning flags. The rows fit As_min = max(0.1·NSd/fyd,
 * 0.002·Ac) and AswPerS = max(VRdc, 1.5·|H|)/(0.9·60·0.8·fyd).
 */
#include "section/section_model.h"

#include <gtest/gtest.h>

namespace korven {
namespace {

// Gross area with pi rounded to six decimals, so every expected area carries that rounding;
// strengths are divided by 10 to go from MPa to kN/cm2.
constexpr double kAc = 3.141593 * 30.0 * 30.0;
constexpr double kFcd = 12.0 / 1.4 / 10.0;
constexpr double kFyd = 400.0 / 1.15 / 10.0;

struct AreasRow {
  double rho, NSd, H;
  double As, AsMin, VRdc, AswPerS;
  bool ratioMessage, shearMessage;
};

TEST(ReinforcementAreas, MinimumSteelShearAndStirrups) {
  // Row 1 worked: 0.002·2827.43 = 5.654867 exceeds 0.1·1500/34.78 = 4.31, and VRdc = 180 over
  // 1502.6 gives 0.1197917; at H = 1000 the factored 1500 kN governs instead.
  const AreasRow rows[] = {
      {0, 1500, 50, 5.654867, 5.654867, 180.0, 0.1197917, false, false},
      {0, 4500, 50, 12.9375, 12.9375, 540.0, 0.3593750, false, false},
      {0, 6000, 50, 17.25, 17.25, 581.6435, 581.6435 / (0.9 * 60 * 0.8 * kFyd), false, false},
      {0, -750, 50, 5.654867, 5.654867, -90.0, 0.0499132, false, false},
      {0, 0, 50, 5.654867, 5.654867, 0.0, 0.0499132, false, false},
      {0, 1500, 1000, 5.654867, 5.654867, 180.0, 0.9982639, false, true},
      // a load the other way needs the same stirrups and crushes alike
      {0, -750, -50, 5.654867, 5.654867, -90.0, 0.0499132, false, false},
      {0, 1500, -1000, 5.654867, 5.654867, 180.0, 0.9982639, false, true},
      {0.0426702, 1500, 50, 120.6472, 5.654867, 180.0, 0.1197917, true, false},
      {0.04, 1500, 50, 0.04 * kAc, 5.654867, 180.0, 0.1197917, false, false},
  };
  for (const AreasRow& row : rows) {
    const ReinforcementResult r =
        ReinforcementAreas(row.rho, kAc, 60, row.NSd, kFcd, kFyd, row.H, 1.5);
    EXPECT_NEAR(r.As, row.As, 1e-4) << row.rho << " " << row.NSd;
    EXPECT_NEAR(r.AsMin, row.AsMin, 1e-4) << row.NSd;
    EXPECT_NEAR(r.VRdc, row.VRdc, 1e-3) << row.NSd;
    EXPECT_NEAR(r.AswPerS, row.AswPerS, 1e-7) << row.NSd << " " << row.H;
    EXPECT_EQ(r.ratioAboveMax, row.ratioMessage) << row.rho;
    EXPECT_EQ(r.shearAboveCrushing, row.shearMessage) << row.H;
    // VRdmax = 0.8·Ac·0.6·fcd depends on no row, so it is the same for all of them.
    EXPECT_NEAR(r.VRdmax, 1163.287, 1e-3);
    EXPECT_GE(r.rhoShown, 0.002 - 1e-12);
  }
}

// The crushing flag is required only for Hd strictly above VRdmax.
TEST(ReinforcementAreas, HdEqualToTheCrushingLimitShowsNoMessage) {
  const double VRdmax = 0.8 * (kAc * (0.6 * kFcd));
  const ReinforcementResult r =
      ReinforcementAreas(0, kAc, 60, 1500, kFcd, kFyd, VRdmax / 1.5, 1.5);
  EXPECT_FALSE(r.shearAboveCrushing);
  EXPECT_EQ(r.Hd, r.VRdmax);
}

}  // namespace
}  // namespace korven
