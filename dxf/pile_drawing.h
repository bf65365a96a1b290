#pragma once
// The drawing of the pile as a DXF file: the elevation of the pile in its
// cap with the ground line and the dimensions D, L, Bc, Dc, a and b, the
// cross-section with the suggested bars, the cover and the links, and the
// title block in a frame. Everything is drawn full size in centimetres
// ($INSUNITS 5) on the layers OUTLINE, REINFORCEMENT, DIMENSIONS and TEXT.

#include <filesystem>
#include <string>

#include "analysis/design_run.h"
#include "analysis/title_block.h"

namespace korven {

// The layers of the drawing.
inline constexpr const char* kDxfLayerOutline = "OUTLINE";
inline constexpr const char* kDxfLayerReinforcement = "REINFORCEMENT";
inline constexpr const char* kDxfLayerDimensions = "DIMENSIONS";
inline constexpr const char* kDxfLayerText = "TEXT";

// Writes the drawing of a completed run to `path`, replacing the file
// atomically as the drawing-data file is. Bc, Dc, a and b are texts: the
// cap is drawn when Bc and Dc read as positive numbers, the ground line
// when a reads as a number, the pile's length inside the cap when b reads
// as a number from 0 to Dc; what does not read is left out and named in a
// note on the drawing. Returns an empty string, or why nothing was written.
std::string WritePileDxf(const RunOutcome& outcome, const TitleBlock& title,
                         const std::filesystem::path& path);

}  // namespace korven
