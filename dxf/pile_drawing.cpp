#include "dxf/pile_drawing.h"

#include <fcntl.h>
#include <unistd.h>

#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "analysis/code_checks.h"
#include "analysis/drawing_file.h"
#include "analysis/input_fields.h"
#include "analysis/number_text.h"
#include "section/section_model.h"

namespace korven {

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// DXF texts of release 2000 are 8-bit: every character beyond ASCII is
// written as \U+XXXX, which CAD programs and readers turn back into it.
std::string DxfText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(c < 0x20 ? ' ' : static_cast<char>(c));
      ++i;
      continue;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
    std::size_t j = i + 1;
    for (; extra > 0 && j < utf8.size() &&
           (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80;
         --extra, ++j) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    }
    if (extra != 0 || j == i + 1) code = U'?';  // a broken sequence
    i = j;
    char buf[16];
    if (code > 0xFFFF) code = U'?';  // beyond what \U+ writes
    std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(code));
    out += buf;
  }
  return out;
}

std::string Num(double v) { return ShortestNumber(v, '.'); }

// The entities of the drawing, written by dxflib.
class Sheet {
 public:
  Sheet(DL_Dxf& dxf, DL_WriterA& dw, double textHeight)
      : dxf_(dxf), dw_(dw), h_(textHeight) {}
  double h() const { return h_; }

  void Line(const char* layer, double x1, double y1, double x2, double y2) {
    dxf_.writeLine(dw_, DL_LineData(x1, y1, 0, x2, y2, 0), Attr(layer));
  }
  void Rect(const char* layer, double x1, double y1, double x2, double y2) {
    Line(layer, x1, y1, x2, y1);
    Line(layer, x2, y1, x2, y2);
    Line(layer, x2, y2, x1, y2);
    Line(layer, x1, y2, x1, y1);
  }
  void Circle(const char* layer, double x, double y, double r) {
    dxf_.writeCircle(dw_, DL_CircleData(x, y, 0, r), Attr(layer));
  }
  // Left-aligned text on its baseline, height `scale` text heights.
  void Text(double x, double y, std::string_view text, double scale = 1.0) {
    dxf_.writeText(dw_,
                   DL_TextData(x, y, 0, x, y, 0, h_ * scale, 1.0, 0, 0, 0,
                               DxfText(text), "Standard", 0.0),
                   Attr(kDxfLayerText));
  }
  // A dimension between two points, its line `offset` away on the left of
  // the way from the first to the second; the value is the distance.
  void Dimension(double x1, double y1, double x2, double y2, double offset) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (!(len > 0.0)) return;
    const double nx = -(y2 - y1) / len * offset;
    const double ny = (x2 - x1) / len * offset;
    const double mx = (x1 + x2) / 2 + nx * (1 + h_ / std::abs(offset) * 0.6);
    const double my = (y1 + y2) / 2 + ny * (1 + h_ / std::abs(offset) * 0.6);
    // A linear dimension along the direction of the two points: readers
    // measure it along its angle, which an aligned one leaves them to infer.
    DL_DimensionData data(x2 + nx, y2 + ny, 0, mx, my, 0, 0, 5, 1, 1.0, "",
                          "Standard", 0.0);
    const double angle = std::atan2(y2 - y1, x2 - x1);
    dxf_.writeDimLinear(dw_, data,
                        DL_DimLinearData(x1, y1, 0, x2, y2, 0, angle, 0.0),
                        Attr(kDxfLayerDimensions));
  }

 private:
  static DL_Attributes Attr(const char* layer) {
    return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0);
  }
  DL_Dxf& dxf_;
  DL_WriterA& dw_;
  double h_;
};

std::optional<double> Read(const std::string& text, char sep) {
  std::optional<double> v = ParseNumber(text, sep);
  if (v && !std::isfinite(*v)) v.reset();
  return v;
}

void DrawEntities(Sheet& s, const RunOutcome& outcome, const TitleBlock& title) {
  const DesignInputs& in = outcome.inputs;
  const double D = in.pileDiameter;
  const double L = in.pileDepth;
  const double h = s.h();
  std::vector<std::string> skipped;

  // The cap when its side and depth read as positive numbers; the pile's
  // top at b above the cap's underside when b reads within the cap.
  std::optional<double> Bc = Read(in.capSide, outcome.sep);
  std::optional<double> Dc = Read(in.capDepth, outcome.sep);
  std::optional<double> a = Read(in.earthLevel, outcome.sep);
  std::optional<double> b = Read(in.capPenetration, outcome.sep);
  const bool cap = Bc && Dc && *Bc > 0 && *Dc > 0 && *Bc < 1e6 && *Dc < 1e6;
  if (!cap) {
    skipped.push_back("the cap (Bc " + in.capSide + ", Dc " + in.capDepth + ")");
  }
  const double capDepth = cap ? *Dc : 0.0;
  const double capSide = cap ? *Bc : 0.0;
  const bool embed = cap && b && *b >= 0 && *b <= *Dc;
  if (cap && !embed) skipped.push_back("b (" + in.capPenetration + ")");
  const bool ground = a && *a >= 0 && *a <= capDepth + L;
  if (!ground) skipped.push_back("the ground line (a " + in.earthLevel + ")");

  // Elevation: the cap's top at y = 0, the pile's axis at x = 0.
  const double pileTop = -(capDepth - (embed ? *b : 0.0));
  const double pileFoot = -(capDepth + L);
  const double halfWidth = std::max(capSide, D) / 2;
  s.Rect(kDxfLayerOutline, -D / 2, pileTop, D / 2, pileFoot);
  if (cap) s.Rect(kDxfLayerOutline, -capSide / 2, 0, capSide / 2, -capDepth);
  const double gap = 3 * h;
  if (ground) {
    const double x = halfWidth + 2 * gap;
    s.Line(kDxfLayerOutline, -x, -*a, x, -*a);
    s.Text(x - 6 * h, -*a + 0.5 * h, "ground");
  }

  // Dimensions of the elevation: D under the foot, L on the right, Bc over
  // the cap, Dc, a and b on the left.
  s.Dimension(-D / 2, pileFoot, D / 2, pileFoot, -gap);
  s.Dimension(D / 2, pileFoot, D / 2, -capDepth, -(halfWidth - D / 2 + gap));
  if (cap) {
    s.Dimension(-capSide / 2, 0, capSide / 2, 0, gap);
    s.Dimension(-capSide / 2, -capDepth, -capSide / 2, 0, -gap);
    if (embed && *b > 0) {
      s.Dimension(-D / 2, -capDepth, -D / 2, pileTop,
                  -(capSide / 2 - D / 2 + 2 * gap));
    }
  }
  if (ground && *a > 0) {
    s.Dimension(-halfWidth, -*a, -halfWidth, 0, -3 * gap);
  }

  // Cross-section beside the elevation, at the height of the cap: the
  // compressed edge up, the bars where the design put them.
  const double cx = halfWidth + D / 2 + 8 * gap;
  const double cy = -capDepth - D / 2 - 2 * gap;
  s.Circle(kDxfLayerOutline, cx, cy, D / 2);
  s.Text(cx - D / 2, cy + D / 2 + 2 * gap, "Section A-A", 1.4);
  s.Dimension(cx - D / 2, cy, cx + D / 2, cy, 0.0 - (D / 2 + gap));

  const BarChoice& bars = outcome.record.check.bars;
  const int barMm = bars.diameter > 0 ? bars.diameter : 40;
  const double phi = barMm / 10.0;
  const double r = D / 2 - in.cover;  // the circle of the bar centres
  SectionModel m;
  SetUpSectionModel(in, m);
  for (int i = 0; i < m.levelCount; ++i) {
    const BarLevel& level = m.levels[static_cast<std::size_t>(i)];
    const double sx = r * std::sin(level.angle);
    const double sy = r * std::cos(level.angle);
    s.Circle(kDxfLayerReinforcement, cx + sx, cy + sy, phi / 2);
    if (level.barCount == 2) {
      s.Circle(kDxfLayerReinforcement, cx - sx, cy + sy, phi / 2);
    }
  }
  const LinkChoice links = SuggestedLinks(outcome, '.');
  if (links.diameter > 0) {
    s.Circle(kDxfLayerReinforcement, cx, cy,
             r + phi / 2 + links.diameter / 20.0);
  }
  // The cover to the bar centres, along the horizontal radius on the left.
  if (in.cover > 0) {
    s.Dimension(cx - D / 2, cy - D / 4, cx - r, cy - D / 4, -gap);
  }

  double ty = cy - D / 2 - 4 * gap;
  const double tx = cx - D / 2;
  const int count = bars.count > 0 ? bars.count : static_cast<int>(in.barCount);
  s.Text(tx, ty, std::to_string(count) + " %%c " + std::to_string(barMm) +
                     (bars.diameter > 0 ? "" : " (no bar is enough)"));
  ty -= 2 * h;
  s.Text(tx, ty, links.diameter > 0
                     ? "links %%c " + std::to_string(links.diameter) + " at " +
                           std::to_string(links.pitch) + " mm"
                     : std::string("links: none of the series will do"));
  ty -= 2 * h;
  s.Text(tx, ty, "cover d' = " + Num(in.cover) + " cm to the bar centres");
  ty -= 2 * h;
  s.Text(tx, ty, "dimensions in cm");
  for (const std::string& what : skipped) {
    ty -= 2 * h;
    s.Text(tx, ty, "not drawn: " + what);
  }

  // The title block in a frame under the section.
  const double rowH = 2.5 * h;
  const double frameW = std::max(36 * h, D + 4 * gap);
  const double top = std::min(ty - 3 * h, pileFoot + 0.0);
  const double bottom = top - rowH * static_cast<double>(kTitleBlockFields.size());
  s.Rect(kDxfLayerOutline, tx - gap, top, tx - gap + frameW, bottom);
  double y = top;
  for (const TitleBlockField& field : kTitleBlockFields) {
    y -= rowH;
    if (y > bottom + rowH / 2) {
      s.Line(kDxfLayerOutline, tx - gap, y, tx - gap + frameW, y);
    }
    s.Text(tx, y + 0.7 * h, field.caption);
    s.Text(tx + 10 * h, y + 0.7 * h, title.*field.member);
  }
  s.Line(kDxfLayerOutline, tx + 9 * h, top, tx + 9 * h, bottom);
}

// The whole file into `tmp`, a file nobody else opens.
void WriteDxf(const std::string& tmp, const RunOutcome& outcome,
              const TitleBlock& title) {
  DL_Dxf dxf;
  std::unique_ptr<DL_WriterA> dw(dxf.out(tmp.c_str(), DL_Codes::AC1015));
  if (!dw) return;
  dxf.writeHeader(*dw);
  dw->dxfString(9, "$INSUNITS");
  dw->dxfInt(70, 5);  // centimetres
  dw->dxfString(9, "$MEASUREMENT");
  dw->dxfInt(70, 1);  // metric
  dw->dxfString(9, "$DIMSTYLE");
  dw->dxfString(2, "Standard");
  dw->sectionEnd();

  const double D = outcome.inputs.pileDiameter;
  const double h = std::clamp(D / 12.0, 1.0, 50.0);

  dw->sectionTables();
  dxf.writeVPort(*dw);
  dw->tableLinetypes(3);
  dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  dw->tableEnd();
  dw->tableLayers(5);
  const auto layer = [&](const char* name, int colour) {
    dxf.writeLayer(*dw, DL_LayerData(name, 0),
                   DL_Attributes("", colour, 100, "CONTINUOUS", 1.0));
  };
  layer("0", 7);
  layer(kDxfLayerOutline, 7);
  layer(kDxfLayerReinforcement, 1);
  layer(kDxfLayerDimensions, 3);
  layer(kDxfLayerText, 5);
  dw->tableEnd();
  dw->tableStyle(1);
  dxf.writeStyle(*dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, h, "txt", ""));
  dw->tableEnd();
  dxf.writeView(*dw);
  dxf.writeUcs(*dw);
  dw->tableAppid(1);
  dxf.writeAppid(*dw, "ACAD");
  dw->tableEnd();
  dxf.writeDimStyle(*dw, h * 0.8, h * 0.5, h * 0.5, h * 0.4, h);
  dxf.writeBlockRecord(*dw);
  dw->tableEnd();
  dw->sectionEnd();

  dw->sectionBlocks();
  dxf.writeBlock(*dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*dw, "*Model_Space");
  dxf.writeBlock(*dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*dw, "*Paper_Space");
  dxf.writeBlock(*dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*dw, "*Paper_Space0");
  dw->sectionEnd();

  dw->sectionEntities();
  Sheet sheet(dxf, *dw, h);
  DrawEntities(sheet, outcome, title);
  dw->sectionEnd();
  dxf.writeObjects(*dw);
  dxf.writeObjectsEnd(*dw);
  dw->dxfEOF();
  dw->close();
}

}  // namespace

std::string WritePileDxf(const RunOutcome& outcome, const TitleBlock& title,
                         const fs::path& path) {
  if (!outcome.completed) return "the case could not be computed";
  // dxflib writes to a file by name: a private one in the temporary folder,
  // whose bytes then replace `path` the way every output of the program is
  // replaced.
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  std::string tmp = (dir / "korven-dxf.XXXXXX").string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return "cannot make a temporary file in " + dir.string();
  ::close(fd);
  WriteDxf(tmp, outcome, title);
  std::string content;
  {
    std::ifstream in(tmp, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  ::unlink(tmp.c_str());
  if (content.find("EOF") == std::string::npos) {
    return "the drawing could not be written to the temporary folder " +
           dir.string();
  }
  return ReplaceFile(path, content);
}

}  // namespace korven
