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
#include <map>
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

// A text as readers show it as it was typed. Release-2000 texts are
// 8-bit, so every character beyond ASCII is written as \U+XXXX, which CAD
// programs and readers turn back into it; and what a reader would take for
// a code is written so that it shows as typed: a caret as "^ " (a caret
// with a following character is a control character; one that ends the
// text is \U+005E, as readers drop a caret there), a backslash as
// \U+005C (\U+ and \M+ are codes), and a percent sign after a percent
// sign as \U+0025, so that no "%%" pair is ever written (%%c, %%d, %%p,
// %%u, %%o, %%k, %%nnn are codes; the reference's %%% for a percent sign
// is not understood by every reader, and \U+0025 is).
std::string DxfText(std::string_view utf8) {
  std::string out;
  const auto unicode = [&out](char32_t code) {
    char buf[16];
    if (code > 0xFFFF) code = U'?';  // beyond what \U+ writes
    std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(code));
    out += buf;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      ++i;
      if (c < 0x20 || c == 0x7F) {
        out.push_back(' ');
      } else if (c == '^') {
        if (i < utf8.size()) {
          out += "^ ";
        } else {
          unicode(c);  // a caret at the end is dropped as half a code
        }
      } else if (c == '\\' || (c == '%' && !out.empty() && out.back() == '%')) {
        unicode(c);
      } else {
        out.push_back(static_cast<char>(c));
      }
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
    unicode(code);
  }
  return out;
}

// The diameter sign of CAD fonts, a code of the program's own texts.
constexpr const char* kDxfDiameter = "%%c";

std::string Num(double v) { return ShortestNumber(v, '.'); }

// The sizes of the dimensions, in text heights: arrows, the extension
// lines' reach beyond the dimension line and their gap from the object.
constexpr double kArrowSize = 0.8;
constexpr double kExtensionBeyond = 0.5;
constexpr double kExtensionOffset = 0.5;
constexpr double kTextGap = 0.4;

struct Point {
  double x = 0.0;
  double y = 0.0;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double Length(Point a) { return std::hypot(a.x, a.y); }

// A linear dimension and the picture of it that CAD programs and readers
// show: its dimension line, extension lines, arrows and value, kept in a
// block of its own that the dimension names.
struct Dim {
  Point p1, p2;     // the two points measured
  Point onLine;     // a point of the dimension line (at the second point)
  Point textMid;    // the middle of the value
  double angle;     // of the dimension line, radians
  double value;     // the distance measured along the dimension line
};

// The name of the block of the i-th dimension (from 0): *D1, *D2, ...
std::string DimBlockName(std::size_t i) { return "*D" + std::to_string(i + 1); }

// The value as the dimension writes it: centimetres to a tenth of a
// millimetre, no trailing zeros.
std::string DimValueText(double value) {
  return Num(std::round(value * 100.0) / 100.0);
}

// Everything inside a dimension's block is on the dimension's layer, in
// its colour (hiding the layer hides the whole dimension), in thin lines
// (0.18 mm) as dimensions are drawn.
DL_Attributes BlockAttr() {
  return DL_Attributes(kDxfLayerDimensions, 256, 18, "BYLAYER", 1.0);
}

void WriteDimBlockEntities(DL_Dxf& dxf, DL_WriterA& dw, const Dim& d, double h) {
  const Point u{std::cos(d.angle), std::sin(d.angle)};
  const Point n{-u.y, u.x};
  // The feet of the extension lines on the dimension line.
  const Point q1 = d.p1 + Dot(d.onLine - d.p1, n) * n;
  const Point q2 = d.p2 + Dot(d.onLine - d.p2, n) * n;
  const auto line = [&](Point a, Point b) {
    dxf.writeLine(dw, DL_LineData(a.x, a.y, 0, b.x, b.y, 0), BlockAttr());
  };
  for (const auto& [p, q] : {std::pair{d.p1, q1}, std::pair{d.p2, q2}}) {
    const double reach = Length(q - p);
    if (reach < 1e-9) continue;  // the point lies on the dimension line
    const Point dir = (1.0 / reach) * (q - p);
    line(p + kExtensionOffset * h * dir, q + kExtensionBeyond * h * dir);
  }
  // Arrows inside when both fit, outside (pointing in) when they do not.
  const double asz = kArrowSize * h;
  const double span = Length(q2 - q1);
  const Point along = span > 1e-9 ? (1.0 / span) * (q2 - q1) : u;
  const bool inside = span >= 2.5 * asz;
  if (inside) {
    line(q1, q2);
  } else {
    line(q1 - 2.0 * asz * along, q2 + 2.0 * asz * along);
  }
  const auto arrow = [&](Point tip, Point dir) {  // dir: the way it points
    const Point back = tip - asz * dir;
    const Point side = (asz / 6.0) * Point{-dir.y, dir.x};
    const Point a = back + side;
    const Point b = back - side;
    dxf.writeSolid(dw,
                   DL_SolidData(tip.x, tip.y, 0, a.x, a.y, 0, b.x, b.y, 0,
                                b.x, b.y, 0),
                   BlockAttr());
  };
  arrow(q1, inside ? -1.0 * along : along);
  arrow(q2, inside ? along : -1.0 * along);
  // The value, middle-centred at its place, upright or reading upwards.
  double rot = d.angle;
  while (rot > kPi / 2 + 1e-9) rot -= kPi;
  while (rot <= -kPi / 2 + 1e-9) rot += kPi;
  const Point t = d.textMid;
  dxf.writeText(dw,
                DL_TextData(t.x, t.y, 0, t.x, t.y, 0, h, 1.0, 0, 1, 2,
                            DimValueText(d.value), "Standard", rot),
                BlockAttr());
}

// The entities of the drawing, written by dxflib. The drawing is laid out
// twice: first only to learn its dimensions, whose pictures are blocks
// written before the entities, then to write it.
class Sheet {
 public:
  // Lays out without writing.
  explicit Sheet(double textHeight) : h_(textHeight) {}
  // Writes; the dimensions name their blocks in their order.
  Sheet(DL_Dxf& dxf, DL_WriterA& dw, double textHeight)
      : dxf_(&dxf), dw_(&dw), h_(textHeight) {}
  double h() const { return h_; }
  const std::vector<Dim>& dims() const { return dims_; }

  void Line(const char* layer, double x1, double y1, double x2, double y2) {
    if (!dw_) return;
    dxf_->writeLine(*dw_, DL_LineData(x1, y1, 0, x2, y2, 0), Attr(layer));
  }
  void Rect(const char* layer, double x1, double y1, double x2, double y2) {
    Line(layer, x1, y1, x2, y1);
    Line(layer, x2, y1, x2, y2);
    Line(layer, x2, y2, x1, y2);
    Line(layer, x1, y2, x1, y1);
  }
  void Circle(const char* layer, double x, double y, double r) {
    if (!dw_) return;
    dxf_->writeCircle(*dw_, DL_CircleData(x, y, 0, r), Attr(layer));
  }
  // Left-aligned text on its baseline, height `scale` text heights,
  // shown as typed.
  void Text(double x, double y, std::string_view text, double scale = 1.0) {
    Coded(x, y, DxfText(text), scale);
  }
  // The same for a text already in the file's form (the program's own
  // codes, with anything typed passed through DxfText).
  void Coded(double x, double y, const std::string& dxfText, double scale = 1.0) {
    if (!dw_) return;
    dxf_->writeText(*dw_,
                    DL_TextData(x, y, 0, x, y, 0, h_ * scale, 1.0, 0, 0, 0,
                                dxfText, "Standard", 0.0),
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
    Dim d{{x1, y1}, {x2, y2}, {x2 + nx, y2 + ny}, {mx, my},
          std::atan2(y2 - y1, x2 - x1), len};
    if (dw_) WriteDimension(d, DimBlockName(dims_.size()));
    dims_.push_back(d);
  }

 private:
  static DL_Attributes Attr(const char* layer) {
    return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0);
  }
  // The DIMENSION entity as dxflib writes a linear one, with the name of
  // its block (group 2), the measurement (42) and the arrows not flipped.
  void WriteDimension(const Dim& d, const std::string& block) {
    DL_WriterA& w = *dw_;
    w.entity("DIMENSION");
    w.dxfString(100, "AcDbEntity");
    w.entityAttributes(Attr(kDxfLayerDimensions));
    w.dxfString(100, "AcDbDimension");
    w.dxfString(2, block);
    w.coord(10, d.onLine.x, d.onLine.y, 0.0);
    w.coord(11, d.textMid.x, d.textMid.y, 0.0);
    w.dxfInt(70, 32 | 128);  // rotated, its own block, the value placed
    w.dxfInt(71, 5);         // the value middle-centred
    w.dxfInt(72, 1);
    w.dxfInt(74, 0);
    w.dxfInt(75, 0);
    w.dxfReal(41, 1.0);
    w.dxfReal(42, d.value);
    w.dxfString(3, "Standard");
    w.dxfString(100, "AcDbAlignedDimension");
    w.coord(13, d.p1.x, d.p1.y, 0.0);
    w.coord(14, d.p2.x, d.p2.y, 0.0);
    w.dxfReal(50, d.angle * 180.0 / kPi);
    w.dxfString(100, "AcDbRotatedDimension");
  }
  DL_Dxf* dxf_ = nullptr;
  DL_WriterA* dw_ = nullptr;
  double h_;
  std::vector<Dim> dims_;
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
  s.Coded(tx, ty, std::to_string(count) + " " + kDxfDiameter + " " +
                      std::to_string(barMm) +
                      (bars.diameter > 0 ? "" : " (no bar is enough)"));
  ty -= 2 * h;
  s.Coded(tx, ty, links.diameter > 0
                      ? "links " + std::string(kDxfDiameter) + " " +
                            std::to_string(links.diameter) + " at " +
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

// dxflib writes the objects (the dictionaries, the layouts) without their
// owners, which readers that check a file then mend: each is given the
// dictionary that lists it (group 330), the root dictionary none (0).
std::string WithObjectOwners(const std::string& dxf) {
  // The file as pairs of lines: a group code and its value.
  std::vector<std::pair<std::string, std::string>> tags;
  std::istringstream in(dxf);
  std::string code;
  std::string value;
  while (std::getline(in, code) && std::getline(in, value)) {
    const auto first = code.find_first_not_of(' ');
    tags.emplace_back(first == std::string::npos ? "" : code.substr(first), value);
  }
  std::size_t begin = 0;
  while (begin + 1 < tags.size() &&
         !(tags[begin].first == "2" && tags[begin].second == "OBJECTS")) {
    ++begin;
  }
  if (begin + 1 >= tags.size()) return dxf;
  // Who lists whom: the entries (350, 360) and the default (340) of a
  // dictionary are its own.
  std::map<std::string, std::string> owner;
  std::string current;
  std::string type;
  std::string root;
  for (std::size_t i = begin + 1; i < tags.size(); ++i) {
    const auto& [c, v] = tags[i];
    if (c == "0") {
      if (v == "ENDSEC") break;
      type = v;
      current.clear();
    } else if (c == "5" && current.empty()) {
      current = v;
      if (root.empty()) root = v;
    } else if ((c == "350" || c == "360" ||
                (c == "340" && type == "ACDBDICTIONARYWDFLT")) &&
               type.find("DICTIONARY") != std::string::npos) {
      owner.emplace(v, current);
    }
  }
  owner[root] = "0";
  std::string out;
  out.reserve(dxf.size() + 16 * owner.size());
  const auto put = [&out](const std::string& c, const std::string& v) {
    out.append(c.size() < 3 ? 3 - c.size() : 0, ' ');
    out += c;
    out += '\n';
    out += v;
    out += '\n';
  };
  bool objects = false;
  std::string previous;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const auto& [c, v] = tags[i];
    if (i > begin && c == "0" && v == "ENDSEC") objects = false;
    put(c, v);
    if (i == begin) objects = true;
    // An object's handle is the group 5 right after its type.
    if (objects && c == "5" && previous == "0") {
      const auto o = owner.find(v);
      const bool owned = i + 1 < tags.size() && tags[i + 1].first == "330";
      if (o != owner.end() && !owned) put("330", o->second);
    }
    previous = c;
  }
  return out;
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
  // The dimensions first: their blocks come before the entities.
  Sheet layout(h);
  DrawEntities(layout, outcome, title);
  const std::vector<Dim>& dims = layout.dims();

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
  dxf.writeDimStyle(*dw, h * kArrowSize, h * kExtensionBeyond,
                    h * kExtensionOffset, h * kTextGap, h);
  dxf.writeBlockRecord(*dw);
  std::vector<unsigned long> records;  // the handles of the blocks' records
  for (std::size_t i = 0; i < dims.size(); ++i) {
    records.push_back(dw->getNextHandle());
    dxf.writeBlockRecord(*dw, DimBlockName(i));
  }
  dw->tableEnd();
  dw->sectionEnd();

  dw->sectionBlocks();
  dxf.writeBlock(*dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*dw, "*Model_Space");
  dxf.writeBlock(*dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*dw, "*Paper_Space");
  dxf.writeBlock(*dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*dw, "*Paper_Space0");
  for (std::size_t i = 0; i < dims.size(); ++i) {
    // The block's start as dxflib writes it, anonymous (70 = 1) and
    // owned by its record.
    dw->dxfString(0, "BLOCK");
    dw->handle();
    dw->dxfHex(330, static_cast<int>(records[i]));
    dw->dxfString(100, "AcDbEntity");
    dw->dxfString(8, "0");
    dw->dxfString(100, "AcDbBlockBegin");
    dw->dxfString(2, DimBlockName(i));
    dw->dxfInt(70, 1);
    dw->coord(10, 0.0, 0.0, 0.0);
    dw->dxfString(3, DimBlockName(i));
    dw->dxfString(1, "");
    WriteDimBlockEntities(dxf, *dw, dims[i], h);
    dxf.writeEndBlock(*dw, DimBlockName(i));
  }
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
  return ReplaceFile(path, WithObjectOwners(content));
}

}  // namespace korven
