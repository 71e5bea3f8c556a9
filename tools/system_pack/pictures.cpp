/*
 * Builds the sheets of a system art pack as canvases, composing each picture from shapes, which
 * are yes-or-no tests on a point, filled with colours back to front. A shape is written in the
 * coordinates of its own cell, and the x and y given to a fill place that cell on the sheet. The
 * key icons alone take outside data: ReadKeyMarks and ReadKeyStyles check the two tables, and
 * KeySheet combines their results with the shapes held in Marks. The other sheets take no input
 * and are fixed by the constants and the numbers in their functions.
 */
#include "tools/system_pack/pictures.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/tsv/tsv.h"

namespace vmf_tools::system_art {

namespace {

using Shape = std::function<bool(double, double)>;
constexpr double kPi = 3.14159265358979;
// Strokes are 6 wide so a mark keeps a pixel of width where texts draw icons at a quarter size.
constexpr double kLine = 6;

// Turns "#FF8000" into the opaque colour 0xFFFF8000. A fault goes to the row's Fail, which must
// not return, as there is no colour to give back after it.
Colour ParseColour(const TsvRow& row, const std::string& column) {
  const std::string& v = row.Get(column);
  if (v.size() != 7 || v[0] != '#') row.Fail(column + " \"" + v + "\" is not #RRGGBB");
  try {
    size_t used = 0;
    const unsigned long n = std::stoul(v.substr(1), &used, 16);
    // stoul stops quietly at the first character that is not hex, so the count of characters used
    // has to be checked: "#12345G" uses 5 of 6.
    if (used != 6) row.Fail(column + " \"" + v + "\" is not #RRGGBB");
    return Colour::Argb(0xFF000000u | static_cast<uint32_t>(n));
  } catch (const std::logic_error&) {
    // stoul throws invalid_argument, a logic_error, when not even the first character can be read
    // as hex.
    row.Fail(column + " \"" + v + "\" is not #RRGGBB");
  }
}

Shape Arrow(double angle) {
  // A solid triangle pointing along angle (0 = right), centred on the cell.
  auto at = [&](double r, double a) { return Point{24 + r * std::cos(a), 24 + r * std::sin(a)}; };
  // The back corners lie 2.3 radians, about 132 degrees, either side of the tip on the same circle
  // of radius 12. For angle 0 the tip is (36, 24) and the corners are near (16, 33) and (16, 15).
  return Polygon({at(12, angle), at(12, angle + 2.3), at(12, angle - 2.3)});
}

// The one register of marks: ReadKeyMarks checks names against it and KeySheet draws from it, so a
// new entry here is enough to make a name usable in the table. It is built on the first call and
// lives until the program ends, so references into it stay good.
const std::map<std::string, Shape>& Marks() {
  static const std::map<std::string, Shape> marks = [] {
    std::map<std::string, Shape> m;
    m["ring"] = Ring(24, 24, 11.5, kLine);
    m["cross"] = Any({Stroke({15, 15}, {33, 33}, kLine), Stroke({33, 15}, {15, 33}, kLine)});
    // The soft keys: a screen with the key below its left or right corner.
    const Shape screen = Except(RoundRect(10, 9, 28, 19, 2), RoundRect(14, 13, 20, 11, 1));
    // The screen spans x 10 to 38 and ends at y 28. Each key is 13 wide, flush with one side of it
    // and 3 below, so the two marks mirror each other.
    m["soft_left"] = Any({screen, RoundRect(10, 31, 13, 7, 2)});
    m["soft_right"] = Any({screen, RoundRect(25, 31, 13, 7, 2)});
    std::vector<Shape> spokes;
    // Each stroke runs right through the centre, so three of them, 60 degrees apart, give six
    // arms.
    for (int i = 0; i < 3; ++i) {
      const double a = i * kPi / 3 + kPi / 2;
      spokes.push_back(Stroke({24 + 12 * std::cos(a), 24 + 12 * std::sin(a)},
                              {24 - 12 * std::cos(a), 24 - 12 * std::sin(a)}, 5));
    }
    m["star"] = Any(spokes);
    m["hash"] = Any({Stroke({20, 12}, {18, 36}, 5), Stroke({30, 12}, {28, 36}, 5), Stroke({12, 19}, {36, 19}, 5),
                     Stroke({12, 29}, {36, 29}, 5)});
    // Backspace: a tag pointing left with a cross cut out of it.
    m["clear"] = Except(Polygon({{9, 24}, {18, 14}, {38, 14}, {38, 34}, {18, 34}}),
                        Any({Stroke({22, 19}, {32, 29}, 3.5), Stroke({32, 19}, {22, 29}, 3.5)}));
    m["menu"] = Any({Stroke({14, 15}, {34, 15}, 5), Stroke({14, 24}, {34, 24}, 5), Stroke({14, 33}, {34, 33}, 5)});
    m["dots"] = Any({Disc(13, 24, 4), Disc(24, 24, 4), Disc(35, 24, 4)});
    // Square corners, so it is told from the ring at a quarter size.
    m["square"] = Except(RoundRect(11, 11, 26, 26, 0.5), RoundRect(16.5, 16.5, 15, 15, 0.5));
    m["triangle"] = Except(Polygon({{24, 10}, {37, 34}, {11, 34}}), Polygon({{24, 21}, {29, 30}, {19, 30}}));
    m["plus"] = Any({Stroke({24, 12}, {24, 36}, kLine), Stroke({12, 24}, {36, 24}, kLine)});
    m["arrow_right"] = Arrow(0);
    // y grows downwards on the canvas, so a positive quarter turn points down and a negative one
    // up.
    m["arrow_down"] = Arrow(kPi / 2);
    m["arrow_left"] = Arrow(kPi);
    m["arrow_up"] = Arrow(-kPi / 2);
    return m;
  }();
  return marks;
}

// A vertical shade of the face: lighter at the top.
std::function<Colour(double, double)> FaceShade(Colour c, double h) {
  // The shade runs from +40 at the top through 0 at half height to -40 at the bottom. The lambda
  // copies c and h because it outlives this call.
  return [=](double, double y) { return c.Shade(static_cast<int>(40 - 80 * y / h)); };
}

// Paints the rim first and then a smaller face set higher, so that more rim shows below than
// above. On the round key that is 1 unit above and 4 below, on the cap 1 above and 6 below. Any
// face other than "round" is drawn as a cap; ReadKeyStyles lets only the two names through.
void Face(Canvas& sheet, int x, int y, const KeyStyle& s) {
  if (s.face == "round") {
    sheet.Fill(x, y, kKeyCell, kKeyCell, Disc(24, 25, 22), s.rim);
    sheet.FillShaded(x, y, kKeyCell, kKeyCell, Disc(24, 23.5, 19.5), FaceShade(s.colour, kKeyCell));
    // Taking away the same disc moved right and down leaves a thin crescent at the upper left, a
    // faint gleam.
    sheet.Fill(x, y, kKeyCell, kKeyCell, Except(Disc(24, 23.5, 18), Disc(26, 27, 18)), Colour{255, 255, 255, 60});
  } else {
    // A key cap: the rim shows below the top face as its side.
    sheet.Fill(x, y, kKeyCell, kKeyCell, RoundRect(2, 3, 44, 43, 8), s.rim);
    sheet.FillShaded(x, y, kKeyCell, kKeyCell, RoundRect(5, 4, 38, 36, 6), FaceShade(s.colour, kKeyCell));
  }
}

}  // namespace

// The names come out in alphabetical order, since they are the keys of a std::map.
std::vector<std::string> MarkNames() {
  std::vector<std::string> out;
  for (const auto& [name, shape] : Marks()) out.push_back(name);
  return out;
}

// Returns the mark names indexed by frame. Rows may stand in any order, but each frame from 0 to
// kKeyFrames - 1 must appear exactly once.
std::vector<std::string> ReadKeyMarks(const std::string& folder) {
  const Tsv t = ReadTsv(folder + "/key_icons.tsv", TsvRows::kFull, {"frame", "key", "mark"});
  std::vector<std::string> marks(kKeyFrames);
  std::vector<bool> seen(kKeyFrames);
  for (const TsvRow& row : t.rows) {
    const int f = row.Int("frame");
    // This must come before f is used as an index below. The message spells out 15, so it has to
    // change along with kKeyFrames.
    if (f < 0 || f >= kKeyFrames) row.Fail("frame " + std::to_string(f) + " is not 0 to 15");
    if (seen[static_cast<size_t>(f)]) row.Fail("frame " + std::to_string(f) + " given twice");
    // Checked here so that the lookup by name in KeySheet finds every mark, and so that a wrong
    // name is reported against its row.
    if (!Marks().count(row.Get("mark"))) row.Fail("no mark \"" + row.Get("mark") + "\"");
    seen[static_cast<size_t>(f)] = true;
    marks[static_cast<size_t>(f)] = row.Get("mark");
  }
  // With duplicates and stray frames already refused, a gap is the one fault left. It belongs to
  // no row, hence the 0.
  for (int f = 0; f < kKeyFrames; ++f)
    if (!seen[static_cast<size_t>(f)]) t.Fail(0, "frame " + std::to_string(f) + " has no row");
  return marks;
}

// Unlike the marks, the styles keep the order of their rows, and that order decides where KeySheet
// puts them.
std::vector<KeyStyle> ReadKeyStyles(const std::string& folder) {
  const Tsv t = ReadTsv(folder + "/key_styles.tsv", TsvRows::kFull, {"set", "face", "colour", "rim", "mark"});
  std::vector<KeyStyle> out;
  for (const TsvRow& row : t.rows) {
    KeyStyle s;
    s.set = row.Int("set");
    s.face = row.Get("face");
    if (s.face != "round" && s.face != "cap") row.Fail("face \"" + s.face + "\" is not round or cap");
    s.colour = ParseColour(row, "colour");
    s.rim = ParseColour(row, "rim");
    s.mark = ParseColour(row, "mark");
    out.push_back(s);
  }
  // The size is tested first, so out[0] and out[1] are read only when both exist. Set 13 has to
  // come before set 19.
  if (out.size() != 2 || out[0].set != 13 || out[1].set != 19) t.Fail(0, "the styles are those of sets 13 and 19");
  return out;
}

// Needs at least kKeyFrames marks, each a name known to Marks, or the lookup throws. Two styles
// give a sheet of 768 x 192.
Canvas KeySheet(const std::vector<std::string>& marks, const std::vector<KeyStyle>& styles) {
  Canvas sheet(kKeyCell * kKeyFrames, kKeyCell * 2 * static_cast<int>(styles.size()));
  for (size_t s = 0; s < styles.size(); ++s)
    for (int f = 0; f < kKeyFrames; ++f) {
      // Each style takes two rows of cells: the second style has its whole icons at y 96 and its
      // bare marks at y 144.
      const int x = f * kKeyCell, y = static_cast<int>(s) * 2 * kKeyCell;
      const Shape& mark = Marks().at(marks[static_cast<size_t>(f)]);
      // The face goes first, or it would cover the mark.
      Face(sheet, x, y, styles[s]);
      sheet.Fill(x, y, kKeyCell, kKeyCell, mark, styles[s].mark);
      sheet.Fill(x, y + kKeyCell, kKeyCell, kKeyCell, mark, styles[s].mark);
    }
  return sheet;
}

Canvas WheelSheet() {
  Canvas sheet(kWheelCell * 2, kWheelCell);
  // The base: a dark disc with a light rim, behind the wheel.
  sheet.Fill(0, 0, kWheelCell, kWheelCell, Disc(24, 24, 23), Colour{200, 210, 230, 200});
  // The dark disc is 1.5 smaller in radius, and that difference is the visible rim.
  sheet.Fill(0, 0, kWheelCell, kWheelCell, Disc(24, 24, 21.5), Colour{24, 30, 48, 230});
  // Eight spokes fading round the turn, the brightest leading.
  for (int i = 0; i < 8; ++i) {
    // Spoke 0 points right and the others follow clockwise on screen. Alpha drops by 26 a spoke,
    // from 255 to 73, so even the last one stays visible.
    const double a = i * kPi / 4;
    sheet.Fill(kWheelCell, 0, kWheelCell, kWheelCell,
               Stroke({24 + 8 * std::cos(a), 24 + 8 * std::sin(a)}, {24 + 18 * std::cos(a), 24 + 18 * std::sin(a)}, 5.5),
               Colour{255, 255, 255, 255 - i * 26});
  }
  return sheet;
}

Canvas IndicatorFrame() {
  Canvas c(kFrameCell, kFrameCell);
  c.Fill(0, 0, kFrameCell, kFrameCell, Except(RoundRect(1, 1, 62, 62, 9), RoundRect(4, 4, 56, 56, 6)),
         Colour{220, 228, 244, 230});
  c.Fill(0, 0, kFrameCell, kFrameCell, Except(RoundRect(4, 4, 56, 56, 6), RoundRect(5, 5, 54, 54, 5)),
         Colour{40, 48, 72, 200});
  return c;
}

Canvas LanguageMark() {
  constexpr int c = kLanguageCell;
  Canvas m(c, c);
  m.Fill(0, 0, c, c, RoundRect(1, 1, 46, 46, 10), Colour{230, 236, 250, 240});
  // Green and blue rise with y, from about 87 and 173 at the top of the badge to 129 and 215 at
  // the bottom. Neither may pass 255, which limits how tall the cell could grow with this formula.
  m.FillShaded(0, 0, c, c, RoundRect(3, 3, 42, 42, 8),
               [](double, double y) { return Colour{36, 84 + static_cast<int>(y), 170 + static_cast<int>(y), 255}; });
  const Colour line{255, 255, 255, 255};
  m.Fill(0, 0, c, c, Ring(24, 24, 14.5, 2.6), line);
  // The meridian: a narrow ellipse through the poles.
  m.Fill(0, 0, c, c,
         [](double x, double y) {
           // The half axes are 6 and 14, squared in the divisors. Keeping e from 0.62 to 1 leaves
           // only the outline, about 1.3 wide at the sides and 3 at the poles.
           const double e = (x - 24) * (x - 24) / 36.0 + (y - 24) * (y - 24) / 196.0;
           return e <= 1.0 && e >= 0.62;
         },
         line);
  m.Fill(0, 0, c, c, Stroke({24, 10.5}, {24, 37.5}, 2.2), line);
  m.Fill(0, 0, c, c, Stroke({10.5, 24}, {37.5, 24}, 2.2), line);
  // The two parallels lie 7.5 from the centre, where the ring's radius of 14.5 allows a half width
  // of about 12.4, so ends at 10.5 stay inside it.
  m.Fill(0, 0, c, c, Stroke({13.5, 16.5}, {34.5, 16.5}, 1.8), line);
  m.Fill(0, 0, c, c, Stroke({13.5, 31.5}, {34.5, 31.5}, 1.8), line);
  return m;
}

Canvas StepDots() {
  Canvas c(kDotCell * kDotFrames, kDotCell);
  for (int f = 0; f < kDotFrames; ++f)
    for (int i = 0; i < 8; ++i) {
      // The quarter turn taken off puts dot 0 at the top.
      const double a = i * kPi / 4 - kPi / 2;
      // Age counts the steps since a dot was lit, each step lasting three frames. Adding 8 keeps
      // the left side of % from going negative: in frame 0, dot 7 gets (0 - 7 + 8) % 8 = 1, the
      // dot just behind the lit one.
      const int age = ((f / 3) - i + 8) % 8;  // the lit dot goes round once in 24 frames
      const int alpha = age == 0 ? 255 : age == 1 ? 170 : age == 2 ? 110 : 60;
      c.Fill(f * kDotCell, 0, kDotCell, kDotCell, Disc(8 + 5.5 * std::cos(a), 8 + 5.5 * std::sin(a), 1.8),
             Colour{255, 255, 255, alpha});
    }
  return c;
}

// Frame f lights dot f, so the strip needs as many frames as there are dots. The 4 in the inner
// loop and kBusyDots go together.
Canvas BusyDots() {
  Canvas c(48 * kBusyDots, 12);
  for (int f = 0; f < kBusyDots; ++f)
    for (int i = 0; i < 4; ++i) {
      const bool lit = i == f;
      c.Fill(f * 48, 0, 48, 12, Disc(6 + i * 12, 6, lit ? 5 : 4), lit ? Colour{232, 150, 40, 255} : Colour{150, 130, 110, 255});
    }
  return c;
}

Canvas CursorMarks() {
  Canvas c(kCursorCell * kBusyDots, kCursorCell);
  // How far each frame moves left. Going out and back by the same steps lets the last frame run
  // into the first without a jump. If kBusyDots grew, the entries not given would be 0.
  const int bob[kBusyDots] = {0, 4, 8, 4};
  for (int f = 0; f < kBusyDots; ++f) {
    const double s = bob[f];
    auto arrow = [s](double grow) {
      return Polygon({{9 - s - grow * 1.4, 20},
                      {23 - s, 5 - grow * 1.2},
                      {23 - s, 13 - grow},
                      {37 - s + grow, 13 - grow},
                      {37 - s + grow, 27 + grow},
                      {23 - s, 27 + grow},
                      {23 - s, 35 + grow * 1.2}});
    };
    // A dark rim round a white edge round the red face, so it reads on white and on colour alike.
    c.Fill(f * kCursorCell, 0, kCursorCell, kCursorCell, arrow(2.5), Colour{70, 20, 10, 255});
    // Painted over the larger arrow, so what still shows of that one forms the rim.
    c.Fill(f * kCursorCell, 0, kCursorCell, kCursorCell, arrow(0), Colour{232, 62, 40, 255});
    // The highlight moves by the same s, which keeps it in place on the arrow.
    c.Fill(f * kCursorCell, 0, kCursorCell, kCursorCell, Polygon({{14 - s, 19}, {22 - s, 10}, {22 - s, 16}, {34 - s, 16}, {34 - s, 19}}),
           Colour{255, 170, 150, 255});
  }
  return c;
}

Canvas TransferSheet() {
  Canvas c(kTransferW * 4, kTransferH * 4);
  for (int f = 0; f < kTransferFrames; ++f) {
    // Frames fill a grid of four columns row by row: frame 6 lies at x 96, y 24.
    const int x = (f % 4) * kTransferW, y = (f / 4) * kTransferH;
    // A document on the left, a device on the right, and the bar between them filling up.
    c.Fill(x, y, kTransferW, kTransferH, Except(Polygon({{1, 3}, {9, 3}, {13, 7}, {13, 21}, {1, 21}}), Polygon({{9, 3}, {9, 7}, {13, 7}})),
           Colour{236, 240, 250, 255});
    c.Fill(x, y, kTransferW, kTransferH, Any({Stroke({4, 11}, {10, 11}, 1.5), Stroke({4, 15}, {10, 15}, 1.5)}),
           Colour{90, 100, 130, 255});
    c.Fill(x, y, kTransferW, kTransferH, RoundRect(35, 2, 12, 20, 2.5), Colour{200, 208, 224, 255});
    c.Fill(x, y, kTransferW, kTransferH, RoundRect(37, 5, 8, 13, 1), Colour{60, 150, 220, 255});
    c.Fill(x, y, kTransferW, kTransferH, RoundRect(15, 10, 18, 5, 2.5), Colour{50, 58, 84, 255});
    // Counting from f + 1 gives the first frame a sliver of 1.125 and the last the full 18, the
    // width of the trough.
    const double filled = 18.0 * (f + 1) / kTransferFrames;
    c.Fill(x, y, kTransferW, kTransferH, RoundRect(15, 10, filled, 5, 2.5), Colour{96, 208, 255, 255});
  }
  return c;
}

Canvas BusyPanel() {
  Canvas c(kBusyPanelW, kBusyPanelH);
  const int w = kBusyPanelW, h = kBusyPanelH;
  c.Fill(0, 0, w, h, RoundRect(0, 0, w, h, 10), Colour{90, 70, 50, 255});
  // Darkens evenly from 0 at the top to -30 at the bottom, so by 15 at half height.
  c.FillShaded(0, 0, w, h, RoundRect(3, 3, w - 6, h - 6, 8),
               [&](double, double y) { return Colour{250, 244, 230, 255}.Shade(static_cast<int>(-30 * y / h)); });
  c.Fill(0, 0, w, h, Except(RoundRect(8, 8, w - 16, h - 16, 6), RoundRect(9.5, 9.5, w - 19, h - 19, 5)),
         Colour{200, 180, 150, 255});
  return c;
}

namespace {

// A globe: a disc with its equator, two meridians and a rim.
void Globe(Canvas& c, int x, int y, double cx, double cy, double r, Colour face, Colour lines) {
  c.Fill(x, y, kOnlineButtonW, kOnlineButtonH, Disc(cx, cy, r), face);
  // All the lines form one shape and are filled once, so their crossings are not painted twice.
  // The upper and lower strokes reach 0.8 r to each side, within the 0.87 r the circle allows at
  // half its radius.
  c.Fill(x, y, kOnlineButtonW, kOnlineButtonH,
         Any({Ring(cx, cy, r, 2), Stroke({cx - r, cy}, {cx + r, cy}, 2), Stroke({cx, cy - r}, {cx, cy + r}, 2),
              Except(Ring(cx, cy, r * 0.55, 2), Any({Polygon({{cx - r, cy - r}, {cx - 1, cy - r}, {cx - 1, cy + r}, {cx - r, cy + r}}),
                                                      Polygon({{cx + 1, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx + 1, cy + r}})})),
              Stroke({cx - r * 0.8, cy - r * 0.5}, {cx + r * 0.8, cy - r * 0.5}, 1.5),
              Stroke({cx - r * 0.8, cy + r * 0.5}, {cx + r * 0.8, cy + r * 0.5}, 1.5)}),
         lines);
}

// A rounded button face with a darker rim and a light upper half.
void Face(Canvas& c, int x, int y, Colour base, int w = kOnlineButtonW) {
  const int h = kOnlineButtonH;
  c.Fill(x, y, w, h, RoundRect(0, 0, w, h, 12), base.Shade(-90));
  // The upper half is evenly lighter by 40. Below the middle the shade starts again at 0 and falls
  // to -20, and the sudden step makes the face look glossy.
  c.FillShaded(x, y, w, h, RoundRect(3, 3, w - 6, h - 6, 10),
               [&](double, double py) { return base.Shade(py < h / 2.0 ? 40 : static_cast<int>(-40 * (py - h / 2.0) / h)); });
}

}  // namespace

Canvas OnlineButtons() {
  const int w = kOnlineButtonW, h = kOnlineButtonH;
  // The strip added below the buttons holds the option marks, giving 384 x 60 in all.
  Canvas c(w * kOnlineButtons, h + kOptionMark);
  const Colour white{255, 255, 255, 255}, ink{30, 40, 70, 255};
  // 0 the web menu: a green face, the globe and three list lines.
  Face(c, 0, 0, Colour{70, 160, 90, 255});
  Globe(c, 0, 0, 26, 24, 15, Colour{120, 200, 255, 255}, ink);
  c.Fill(0, 0, w, h, Any({Stroke({50, 15}, {82, 15}, 4), Stroke({50, 24}, {82, 24}, 4), Stroke({50, 33}, {74, 33}, 4)}), white);
  // 1 the web button with a stored value: a blue face, the globe and a check mark.
  Face(c, w, 0, Colour{60, 110, 200, 255});
  Globe(c, w, 0, 30, 24, 16, Colour{120, 200, 255, 255}, ink);
  c.Fill(w, 0, w, h, Disc(70, 24, 14), white);
  // The two strokes share the point (68, 31), which joins them into a check mark.
  c.Fill(w, 0, w, h, Any({Stroke({62, 25}, {68, 31}, 4), Stroke({68, 31}, {79, 17}, 4)}), Colour{40, 160, 70, 255});
  // 2 the web button without one: an orange face, the globe and a plus (registration).
  Face(c, 2 * w, 0, Colour{230, 140, 40, 255});
  Globe(c, 2 * w, 0, 30, 24, 16, Colour{120, 200, 255, 255}, ink);
  c.Fill(2 * w, 0, w, h, Disc(70, 24, 14), white);
  c.Fill(2 * w, 0, w, h, Any({Stroke({62, 24}, {78, 24}, 4), Stroke({70, 16}, {70, 32}, 4)}), Colour{220, 90, 30, 255});
  // 3 the transfer (narrower, for a corner): a teal face, two devices and an arrow between them.
  Face(c, 3 * w, 0, Colour{40, 150, 160, 255}, kTransferButtonW);
  // The devices span x 8 to 26 and 46 to 64, inside the 72 wide face, and leave a gap of 20 for
  // the arrow.
  for (double dx : {8.0, 46.0}) {
    c.Fill(3 * w, 0, w, h, RoundRect(dx, 9, 18, 30, 3), Colour{230, 236, 244, 255});
    c.Fill(3 * w, 0, w, h, RoundRect(dx + 2.5, 13, 13, 20, 1.5), Colour{60, 110, 190, 255});
  }
  c.Fill(3 * w, 0, w, h,
         Any({Stroke({28, 24}, {40, 24}, 3.5), Polygon({{37, 17}, {44, 24}, {37, 31}})}), white);
  // The option marks: an open ring, then the ring with its dot.
  const int m = kOptionMark, my = h;
  const double r = m / 2.0;
  c.Fill(0, my, m, m, Ring(r, r, r - 0.5, 2), Colour{60, 60, 70, 255});
  c.Fill(m, my, m, m, Ring(r, r, r - 0.5, 2), Colour{60, 60, 70, 255});
  // The dot's radius of 3 leaves a gap between it and the ring. The chosen mark sits one
  // kOptionMark to the right of the open one.
  c.Fill(m, my, m, m, Disc(r, r, r - 3), Colour{230, 90, 40, 255});
  return c;
}

}  // namespace vmf_tools::system_art
