/*
 * Reads the soil table typed by the user into a SoilProfile, or builds the program's own two-layer
 * profile from Nsh and Np, and derives each layer's strength and eps50. Reading fills a
 * caller-owned SoilReading, so a run can reuse its strings and vectors. The first bad cell stops
 * the reading: the refusal text and the row are set, and the layers are cleared. An empty table is
 * not refused. It marks the profile as the program's, and its layers are left for
 * SetProgramsSoilProfile to fill.
 */
#include "analysis/soil_profile.h"

#include <cmath>
#include <string>
#include <string_view>

#include "analysis/input_fields.h"
#include "analysis/number_text.h"
#include "analysis/soil_rules.h"

namespace korven {

SoilProfile ProgramsSoilProfile(double Nsh, double Np, double L,
                                double waterTable) {
  SoilProfile soil;
  SetProgramsSoilProfile(soil, Nsh, Np, L, waterTable);
  return soil;
}

void SetProgramsSoilProfile(SoilProfile& soil, double Nsh, double Np, double L,
                            double waterTable) {
  soil.programs = true;
  soil.waterTable = waterTable;
  // Both layers are reset in place, because a reused profile may still hold a name, su or eps50
  // from an earlier reading.
  soil.layers.resize(2);
  for (SoilLayer& layer : soil.layers) {
    layer.name.clear();
    layer.su.reset();
    layer.gamma = kDefaultEffectiveWeight;
    layer.eps50.reset();
  }
  soil.layers[0].top = 0.0;
  soil.layers[0].N = Nsh;
  // L is in cm and tops are in m. A pile of L 1000 cm puts the Np layer's top at 10 m.
  soil.layers[1].top = L / 100.0;
  soil.layers[1].N = Np;
}

double LayerStrength(const SoilLayer& layer, double alpha) {
  // A measured su wins over the blow count. With N 10 and alpha 2, the strength is 97.6 × 10 / 2 =
  // 488 kPa.
  return layer.su ? *layer.su : kCohesionPerBlow * layer.N / alpha;
}

double Eps50FromStrength(double su) {
  // Each band includes its lower bound: su 25 gives 0.010, and su 200 gives 0.004.
  if (su < 25.0) return 0.020;
  if (su < 50.0) return 0.010;
  if (su < 100.0) return 0.007;
  if (su < 200.0) return 0.005;
  return 0.004;
}

double LayerEps50(const SoilLayer& layer, double alpha) {
  return layer.eps50 ? *layer.eps50
                     : Eps50FromStrength(LayerStrength(layer, alpha));
}

namespace {

std::string Caption(std::size_t index, std::string_view name) {
  // Index is zero-based. Index 0 is captioned "layer 1".
  std::string caption = "layer " + std::to_string(index + 1);
  if (!name.empty()) {
    caption += " (";
    caption += name;
    caption += ')';
  }
  return caption;
}

// A depth in messages, m.
std::string Metres(double v, char sep) { return ShortestNumber(v, sep) + " m"; }

}  // namespace

std::string LayerCaption(const SoilProfile& soil, std::size_t index) {
  // An index past the last layer gets the bare caption with no name, so this never reads out of
  // range.
  return Caption(index, index < soil.layers.size()
                            ? std::string_view(soil.layers[index].name)
                            : std::string_view());
}

SoilReading ReadSoilProfile(const SoilTexts& soil, char sep) {
  SoilReading reading;
  ReadSoilProfile(soil, sep, reading);
  return reading;
}

void ReadSoilProfile(const SoilTexts& soil, char sep, SoilReading& reading) {
  SoilProfile& profile = reading.profile;
  profile.programs = false;
  profile.waterTable = 0.0;
  reading.refusal.clear();
  reading.layer = -1;
  // Every refusal clears the layers, so a refused reading never carries a partial profile. The
  // lambda returns void, which lets each check end with `return refuse(...)`.
  const auto refuse = [&](int layer, std::string text) {
    reading.refusal = std::move(text);
    reading.layer = layer;
    profile.layers.clear();
  };

  // The ground water: blank, at the surface.
  const std::string_view water = TrimBlank(soil.waterTable);
  // A blank water table keeps the 0 set above, meaning the water is at the surface.
  if (!water.empty()) {
    const auto v = ParseNumber(water, sep);
    const auto quoted = [&] {
      return "Soil profile, the depth of the water table: \"" +
             std::string(water) + "\"";
    };
    // A parsed infinity or NaN is refused the same way as text that is not a number.
    if (!v || !std::isfinite(*v)) return refuse(-1, quoted() + " is not a number");
    if (*v < 0.0) {
      return refuse(-1, quoted() +
                            " is negative; give the depth below the ground "
                            "surface in m, 0 or more (blank: at the surface)");
    }
    profile.waterTable = *v;
  }

  const auto& rows = soil.layers.rows;
  // The water table has been read already, so it still applies to the profile the run builds from
  // Nsh and Np.
  if (rows.empty()) {
    // The program's profile: the run makes it of Nsh and Np.
    profile.programs = true;
    profile.layers.clear();
    return;
  }
  if (rows.size() > kSoilTable.maxRows) {
    return refuse(-1, "The soil profile has " + std::to_string(rows.size()) +
                          " layers; at most " +
                          std::to_string(kSoilTable.maxRows) +
                          " are allowed. Merge thin layers of like soil");
  }
  profile.layers.resize(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::string>& cells = rows[k];
    const auto cell = [&](SoilColumn c) -> std::string_view {
      // A row shorter than the column table reads its missing cells as blank.
      return c < cells.size() ? TrimBlank(cells[c]) : std::string_view();
    };
    SoilLayer& layer = profile.layers[k];
    layer.name.assign(cell(kSoilName));
    // Messages are made only for a refusal.
    const auto prefix = [&] {
      return "Soil profile, " + Caption(k, layer.name);
    };
    const int at = static_cast<int>(k);
    // Each number column: blank (optional ones: not given), not a number,
    // or outside its range.
    std::optional<double> values[std::size(kSoilColumns)];
    for (std::size_t c = 0; c < std::size(kSoilColumns); ++c) {
      const TableColumn& column = kSoilColumns[c];
      if (column.kind == CellKind::Text) continue;
      const std::string_view text = cell(static_cast<SoilColumn>(c));
      if (text.empty()) {
        if (column.optional) continue;
        return refuse(at, CellCaption(prefix(), column) +
                              ": the cell is empty; type a number");
      }
      // The one reading of a number cell.
      const NumberReading v = ReadCell(column, text, sep);
      const auto quoted = [&] {
        return CellCaption(prefix(), column) + ": \"" + std::string(text) + "\"";
      };
      if (v.problem == CellProblem::NotANumber) {
        return refuse(at, quoted() + " is not a number");
      }
      if (v.problem != CellProblem::None) {
        return refuse(at, quoted() +
                              " is outside the allowed range: it must lie " +
                              DatumRule(column, sep));
      }
      values[c] = v.value;
    }
    // Top and N are dereferenced directly. Their columns must be required number columns, or an
    // empty cell would leave these values unset.
    layer.top = *values[kSoilTop];
    layer.N = *values[kSoilN];
    layer.su = values[kSoilSu];
    layer.gamma = values[kSoilGamma].value_or(kDefaultEffectiveWeight);
    layer.eps50 = values[kSoilEps50];
    layer.k = values[kSoilK];
    // Reset for every row, because the layers vector may be reused from an earlier reading.
    layer.py.reset();
    if (const std::string_view family = cell(kSoilPy); !family.empty()) {
      // The column's choices are the families in their order.
      const int index = ChoiceIndex(kSoilColumns[kSoilPy].choices, family);
      // A negative index means the text matched none of the choices, so py stays empty and the row
      // is refused.
      if (index >= 0) layer.py = static_cast<pile::PyFamily>(index);
      if (!layer.py) {
        return refuse(at, CellCaption(prefix(), kSoilColumns[kSoilPy]) +
                              ": \"" + std::string(family) +
                              "\" is not a family of p-y curves; give one of " +
                              ChoiceWords(kSoilColumns[kSoilPy].choices));
      }
      // A linear layer is its modulus alone.
      if (*layer.py == pile::PyFamily::Linear && !layer.k) {
        return refuse(at, CellCaption(prefix(), kSoilColumns[kSoilK]) +
                              ": a linear layer needs its modulus of "
                              "subgrade reaction k");
      }
    }
    // Only the first row checks its top against 0. Later rows check against the row above.
    if (k == 0) {
      if (layer.top != 0.0) {
        return refuse(at, prefix() + ", top " + Metres(layer.top, sep) +
                              ": the first layer starts at the ground "
                              "surface; its top must be 0 m");
      }
      continue;
    }
    const SoilLayer& above = profile.layers[k - 1];
    // Written as a negated greater-than, so an equal top is refused, not only a shallower one.
    if (!(layer.top > above.top)) {
      return refuse(at, prefix() + ", top " + Metres(layer.top, sep) +
                            " is not below the top of " +
                            Caption(k - 1, above.name) + ", " +
                            Metres(above.top, sep) +
                            "; give the layers from the surface down");
    }
    // The thickness in cm, rounded off the binary noise of a difference
    // of decimal depths.
    const double thickness = (layer.top - above.top) * 100.0;
    // The tolerance lets a 1 cm layer pass when its difference in metres, times 100, comes out a
    // hair under 1. The refusal names the upper, thin layer (at - 1), with its thickness rounded
    // to six decimals: tops of 1 m and 1.005 m give "0.5 cm thick".
    if (thickness < 1.0 - 1e-9) {
      return refuse(at - 1,
                    "Soil profile, " + Caption(k - 1, above.name) +
                        ", from " + Metres(above.top, sep) + " to " +
                        Metres(layer.top, sep) + ", is " +
                        ShortestNumber(RoundHalfEven(thickness * 1e6) / 1e6,
                                       sep) +
                        " cm thick, thinner than the 1 cm a layer must be; "
                        "merge it with a neighbour");
    }
  }
}

}  // namespace korven
