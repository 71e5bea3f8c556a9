/*
 * Draws sprite sheets from text tables. ParseLayout turns rows into sheets of cells, and DrawSheet
 * goes through a sheet's cells in order, either copying a ready PNG or running the cell's recipe
 * once for each of its cols x rows pictures. A recipe gets a Ctx holding a clipped pen, the
 * palette, the arguments and a random generator seeded from the cell's name, so the same tables
 * give the same pixels. Cells share one image, so later ones draw over earlier ones, and the pen's
 * own mask of covered pixels is what outlines go by. Bad input ends the work with a DataError.
 */
#include "tools/art/art.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <set>
#include <sstream>

namespace vmf_tools::art {

namespace {

// ---- palette and colour

int Clamp(int v) { return std::clamp(v, 0, 255); }

// The value of one hex digit, 'b' and 'B' both giving 11. -1 marks other characters, and callers
// test for it before they combine two digits.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---- seeded numbers: splitmix64 over an FNV-1a hash of the cell's name

uint64_t Fnv(const std::string& s) {
  // The loop takes bytes as unsigned, so names with bytes above 127 hash alike whether or not char
  // is signed. Changing either constant would reseed the cells and so change the random details of
  // their pictures.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The numbers depend only on the seed and on how many were taken before, so the order of draws is
// part of a picture: adding or dropping one in a recipe changes the random details drawn after it.
// Other pictures are not touched, as DrawSheet makes a new generator for each.
struct Rand {
  uint64_t s;
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. An n of zero or less gives 0 without dividing by it and without advancing
  // the sequence.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// ---- drawing into one cell, clipped to it

struct Pen {
  // The pen borrows the sheet's image, and (ox, oy) is the cell's top left corner in it, so
  // recipes count pixels from their own corner. w and h must stay declared before the mask, whose
  // initial size is computed from them.
  engine::RgbaImage& img;
  int ox, oy, w, h;
  // The pixels this cell's recipe covered: outlines close the recipe's own shapes, not what
  // earlier cells drew below them.
  std::vector<bool> drawn = std::vector<bool>(static_cast<size_t>(w * h), false);

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  // All the shape methods end here, so this is where drawing is clipped: a shape may reach past
  // its cell without harming the neighbours. A colour with alpha 0 does not mark the pixel as
  // covered.
  void Put(int x, int y, Rgb c, int a = 255) {
    if (!Inside(x, y)) return;
    if (a > 0) drawn[static_cast<size_t>(y * w + x)] = true;
    uint8_t* p = img.At(ox + x, oy + y);
    // A solid colour, or one laid on an empty pixel, is stored as it is. Mixing with an empty
    // pixel would pull in the colour stored under zero alpha.
    if (a >= 255 || p[3] == 0) {
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
      p[3] = static_cast<uint8_t>(std::max<int>(a, p[3]));
      return;
    }
    // Over an opaque pixel: mix, keep its cover.
    p[0] = static_cast<uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
    // The weights are a and 255 - a. Laying 200 over 100 at alpha 128 gives (200 * 128 + 100 *
    // 127) / 255 = 150.
    p[1] = static_cast<uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
    p[3] = static_cast<uint8_t>(std::max<int>(p[3], a));
  }
  // Goes by the mask and not by alpha: a see-through pixel of this recipe counts, a solid one left
  // by an earlier cell does not. Positions outside the cell count as uncovered, which makes the
  // cell's edge a border for the outline methods.
  bool Opaque(int x, int y) const { return Inside(x, y) && drawn[static_cast<size_t>(y * w + x)]; }
  // There is no bounds check here, so callers test Opaque or Inside first.
  Rgb At(int x, int y) const {
    const uint8_t* p = img.At(ox + x, oy + y);
    return {p[0], p[1], p[2]};
  }
  // A width or height of zero or less draws nothing, so callers may pass sizes that shrink away.
  void Rect(int x, int y, int rw, int rh, Rgb c, int a = 255) {
    for (int j = y; j < y + rh; ++j)
      for (int i = x; i < x + rw; ++i) Put(i, j, c, a);
  }
  // Pixel centres inside the convex polygon (either winding).
  void Poly(const std::vector<std::pair<double, double>>& p, Rgb c, int a = 255) {
    // The limits start crossed, so the first corner replaces them and an empty list leaves both
    // loops without a step.
    double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
    for (auto& q : p) minY = std::min(minY, q.second), maxY = std::max(maxY, q.second),
                      minX = std::min(minX, q.first), maxX = std::max(maxX, q.first);
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y)
      for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
        const double px = x + 0.5, py = y + 0.5;
        int pos = 0, neg = 0;
        for (size_t i = 0; i < p.size(); ++i) {
          const auto& a0 = p[i];
          const auto& a1 = p[(i + 1) % p.size()];
          // The sign tells on which side of the edge the pixel centre lies. For a square from
          // (0,0) to (4,4), the centre (0.5, 0.5) is on the positive side of all four edges, while
          // (4.5, 0.5) gives -2 against the right edge and positive values elsewhere, so it is
          // left out. A centre on an edge counts for neither side, so two faces sharing that edge
          // both paint it and the later one wins.
          const double cross = (a1.first - a0.first) * (py - a0.second) - (a1.second - a0.second) * (px - a0.first);
          if (cross > 1e-9) ++pos;
          if (cross < -1e-9) ++neg;
        }
        if (pos == 0 || neg == 0) Put(x, y, c, a);
      }
  }
  void Disc(double cx, double cy, double r, Rgb c, int a = 255) {
    // The extra pixel on each side makes up for the cast cutting toward zero; the distance test
    // then decides by the pixel's centre.
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) Put(x, y, c, a);
  }
  // A lit ball: lighter toward the upper left.
  void Ball(double cx, double cy, double r, Rgb c) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (std::hypot(dx, dy) > r) continue;
        // Measures how far the pixel lies toward the upper left, running from about 1 at that rim
        // to about -1 at the opposite one. With r = 10, an offset of (-4, -4) gives 8 / 14 = 0.57
        // and is lightened one step.
        const double lit = -(dx + dy) / (r * 1.4);
        Put(x, y, Palette::Shade(c, lit > 0.45 ? 1 : lit < -0.35 ? -1 : 0));
      }
  }
  // Clears what the recipe covered except its rim: outlines of shapes.
  void KeepRim() {
    // The inner pixels are collected first and cleared afterwards. Clearing during the scan would
    // uncover neighbours and make the next pixels look like rim.
    std::vector<std::pair<int, int>> inner;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Opaque(x, y) && Opaque(x - 1, y) && Opaque(x + 1, y) && Opaque(x, y - 1) && Opaque(x, y + 1))
          inner.emplace_back(x, y);
    for (auto [x, y] : inner) {
      // Empties the shared image too, so whatever an earlier cell had at this place does not come
      // back.
      std::fill_n(img.At(ox + x, oy + y), 4, uint8_t{0});
      drawn[static_cast<size_t>(y * w + x)] = false;
    }
  }
  // Darkens every covered pixel that borders an uncovered one (or the cell's edge) by one step.
  void Outline() {
    // Recipes call this last, when the shape is complete. A second call would darken the same
    // pixels again, and shapes added after it stay without an outline.
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Opaque(x, y) && (!Opaque(x - 1, y) || !Opaque(x + 1, y) || !Opaque(x, y - 1) || !Opaque(x, y + 1)))
          edge.emplace_back(x, y);
    for (auto [x, y] : edge) {
      uint8_t* p = img.At(ox + x, oy + y);
      const Rgb d = Palette::Shade({p[0], p[1], p[2]}, -1);
      p[0] = static_cast<uint8_t>(d.r), p[1] = static_cast<uint8_t>(d.g), p[2] = static_cast<uint8_t>(d.b);
      // The outline is made solid even where the shape was drawn see-through.
      p[3] = 255;
    }
  }
};

using Args = std::map<std::string, std::string>;

// Everything one run of a recipe needs. The palette, arguments and cell are references into
// DrawSheet's data, so a Ctx must not outlive the call it was made for.
struct Ctx {
  Pen pen;
  const Palette& palette;
  const Args& args;
  Rand rand;
  const Cell& cell;

  bool Has(const std::string& k) const { return args.count(k) != 0; }
  std::string Text(const std::string& k, const std::string& fallback) const {
    const auto it = args.find(k);
    return it == args.end() ? fallback : it->second;
  }
  // Only a missing key gives the fallback. A key that is present but empty, such as "frame=", goes
  // to ParseInt, which refuses it, and the fault names the layout's file, line and key.
  int Num(const std::string& k, int fallback) const {
    const auto it = args.find(k);
    return it == args.end() ? fallback : ParseInt(it->second, Where() + ": " + k);
  }
  Rgb Colour(const std::string& k, const std::string& fallback) const {
    try {
      return palette.Get(Text(k, fallback));
    } catch (const DataError& e) {
      // The palette does not know which layout row asked for the colour, so the row's place is put
      // in front of its message here.
      throw DataError(Where() + ": " + e.what());
    }
  }
  std::string Where() const { return cell.file + ":" + std::to_string(cell.line); }
  [[noreturn]] void Fail(const std::string& what) const { throw DataError(Where() + ": " + what); }
};

// ---- ground pieces

// Tile coordinates of a pixel centre: s toward the lower right edge, t toward the lower left, both
// within [-0.5, 0.5] on the diamond.
// Whether a pixel lies on a w x h ground diamond. Cells step half a diamond across and (h + 1) / 2
// down, so each row's half-width grows by w / (h + 1) from the top and the bottom: a row's span
// then ends exactly where the neighbour's row begins, and the ground has no seams.
bool InDiamond(int w, int h, int x, int y) {
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  // On a 60 x 29 tile the top row has half = 60 * 1 / 30 = 2, which takes the four pixels 28 to
  // 31. Row 14 has half = 30 and fills all 60.
  const double half = static_cast<double>(w) * std::min(y + 1, h - y) / (h + 1);
  return std::fabs(x + 0.5 - w / 2.0) < half;
}

bool TileAt(const Pen& p, int x, int y, double& s, double& t) {
  // a runs from -1 to 1 across the cell and b from -1 to 1 down it. The right corner (a = 1, b =
  // 0) becomes s = 0.5, t = -0.5, and the bottom corner (0, 1) becomes s = t = 0.5. Both outputs
  // are written even when the result is false, so callers must look at the result before using
  // them.
  const double a = (x + 0.5 - p.w / 2.0) / (p.w / 2.0), b = (y + 0.5 - p.h / 2.0) / (p.h / 2.0);
  s = (b + a) / 2, t = (b - a) / 2;
  return InDiamond(p.w, p.h, x, y);
}

// The step is chosen in layers, the last match winning: random grain, then the pattern, then the
// tile's edges. A speck replaces the finished colour, edges included.
void Ground(Ctx& c) {
  const Rgb base = c.Colour("c", "grass");
  const bool speck = c.Has("speck");
  const Rgb dot = speck ? c.Colour("speck", "grass") : base;
  const std::string pattern = c.Text("pattern", "plain");
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      double s, t;
      if (!TileAt(c.pen, x, y, s, t)) continue;
      int step = 0;
      // Taken for each pixel of the tile whatever the pattern, so tiles that differ only in
      // pattern keep the same sequence. One pixel in twelve is lightened and one in twelve
      // darkened.
      const int r = c.rand.Below(12);
      if (r == 0) step = 1;
      if (r == 1) step = -1;
      // Cuts the tile into eight bands along s and darkens the even ones: s = 0.1 falls in band
      // floor(4.8) = 4 and is darkened, s = 0.2 in band 5 and is not.
      if (pattern == "rows" && static_cast<int>(std::floor((s + 0.5) * 8)) % 2 == 0) step = -1;
      // A chequerboard of 4 x 4 squares: a square is lightened when its two numbers add up to an
      // even one. At s = t = 0.1 both are floor(10.4) = 10, so the sum 20 lightens it. The two
      // added 8s do not change the parity.
      if (pattern == "tiles" && (static_cast<int>(std::floor((s + 0.5) * 4 + 8)) + static_cast<int>(std::floor((t + 0.5) * 4 + 8))) % 2 == 0)
        step = 1;
      // The edges facing the light are lit, the others shaded.
      if (s < -0.46 || t < -0.46) step = 1;
      // Comes after the lit test, so at the left and right corners, where both hold, the dark edge
      // wins.
      if (s > 0.46 || t > 0.46) step = -1;
      Rgb col = Palette::Shade(base, step);
      if (speck && c.rand.Below(9) == 0) col = dot;
      c.pen.Put(x, y, col);
    }
}

void Water(Ctx& c) {
  const Rgb base = c.Colour("c", "water");
  const int frame = c.Num("frame", 0);
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      double s, t;
      if (!TileAt(c.pen, x, y, s, t)) continue;
      const int wave = (x + 2 * y + frame * 3) % 14;
      // s + t equals the height on the tile from -1 to 1, so the darker step covers the lowest
      // quarter. The crest is tested first and stays light there.
      c.pen.Put(x, y, Palette::Shade(base, wave == 0 ? 1 : (s + t > 0.5 ? -1 : 0)));
    }
}

void Road(Ctx& c) {
  Ground(c);  // the verge, in "c"
  const Rgb road = c.Colour("road", "road");
  const std::string dirs = c.Text("dirs", "");
  const double half = 0.2;
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      double s, t;
      if (!TileAt(c.pen, x, y, s, t)) continue;
      const bool centre = std::fabs(s) < half && std::fabs(t) < half;
      // The middle square is painted even when dirs is empty, and it joins the arms of a bend or
      // crossing. Each letter adds a strip from the centre line to one edge of the tile; letters
      // other than N, S, W and E add nothing.
      bool on = centre;
      for (char d : dirs) {
        if (d == 'N') on |= std::fabs(s) < half && t < 0;
        if (d == 'S') on |= std::fabs(s) < half && t > 0;
        if (d == 'W') on |= std::fabs(t) < half && s < 0;
        if (d == 'E') on |= std::fabs(t) < half && s > 0;
      }
      if (!on) continue;
      // Marks pixels within 0.03 of the lines at +0.2 and -0.2 on either axis, which darkens the
      // road's borders.
      const bool rim = std::fabs(std::fabs(s) - half) < 0.03 || std::fabs(std::fabs(t) - half) < 0.03;
      c.pen.Put(x, y, Palette::Shade(road, rim ? -1 : 0));
    }
}

// A ground piece whose corners (top, right, bottom, left) rise by whole levels.
void Slope(Ctx& c) {
  const Rgb base = c.Colour("c", "grass");
  const std::string lift = c.Text("lift", "0000");
  if (lift.size() != 4) c.Fail("lift takes four digits (top, right, bottom, left)");
  const int level = c.Num("level", 15);
  double hgt[4];
  // A digit counts whole levels: '1' with the default level lifts its corner 15 pixels, '2' lifts
  // it 30.
  for (int i = 0; i < 4; ++i) hgt[i] = (lift[static_cast<size_t>(i)] - '0') * level;
  const double w = c.pen.w, h = c.pen.h;
  // The unlifted diamond fills the lowest 30 rows of the cell, and a lift moves a corner up by
  // lowering its y. In a cell 45 high with lift=1000, the top corner lies at 45 - 30 - 15 = 0, so
  // that is the least height which holds one lifted level.
  const std::pair<double, double> top{w / 2, h - 30 - hgt[0]}, right{w, h - 15 - hgt[1]}, bottom{w / 2, h - hgt[2]},
      left{0, h - 15 - hgt[3]};
  // World corners (x toward the lower right, y toward the lower left) with their heights.
  auto lightOf = [&](int a, int b, int d) {
    // Takes three corner numbers (0 top, 1 right, 2 bottom, 3 left) and builds two edges from the
    // first, heights being scaled so that 30 pixels equal one tile side. Their cross product is
    // the face's normal.
    const double wx[4] = {0, 1, 1, 0}, wy[4] = {0, 0, 1, 1};
    const double ux = wx[b] - wx[a], uy = wy[b] - wy[a], uz = (hgt[b] - hgt[a]) / 30.0;
    const double vx = wx[d] - wx[a], vy = wy[d] - wy[a], vz = (hgt[d] - hgt[a]) / 30.0;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // The corner order decides whether the normal points up or down. Turning it upward makes the
    // light independent of that order.
    if (nz < 0) nx = -nx, ny = -ny, nz = -nz;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    const double dot = (-0.6 * nx - 0.2 * ny + 0.77 * nz) / len;
    // Flat ground has the normal (0, 0, 1) and gives 0.77, so it comes out as step 0 and matches
    // plain tiles. With lift=1000 and level 15 the left face has the normal (0, 0.5, 1), giving
    // 0.67 / 1.118 = 0.60, and (0.60 - 0.77) * 6 rounds to -1, one step darker.
    return std::clamp(static_cast<int>(std::lround((dot - 0.77) * 6)), -2, 2);
  };
  // Four corners with heights of their own need not lie in one plane, so the piece is split along
  // the line from top to bottom into two triangles, each with its own light.
  c.pen.Poly({top, left, bottom}, Palette::Shade(base, lightOf(0, 3, 2)));
  c.pen.Poly({top, bottom, right}, Palette::Shade(base, lightOf(0, 2, 1)));
  // With rim set, only the outline of the slope is kept, and the specks below are not wanted on
  // it.
  if (c.Num("rim", 0)) {
    c.pen.KeepRim();
    return;
  }
  // A few specks, as on flat ground.
  for (int k = 0; k < c.pen.w * c.pen.h / 14; ++k) {
    const int x = c.rand.Below(c.pen.w), y = c.rand.Below(c.pen.h);
    // Spots that miss the slope are dropped, so the number of specks follows the covered share of
    // the cell. Opaque must be asked first, because At reads without a bounds check.
    if (c.pen.Opaque(x, y)) c.pen.Put(x, y, Palette::Shade(c.pen.At(x, y), c.rand.Below(2) ? 1 : -1));
  }
}

// ---- buildings

void Building(Ctx& c) {
  const Rgb wall = c.Colour("wall", "plaster"), roof = c.Colour("roof", "tile_red"), glass = c.Colour("glass", "glass");
  const double W = c.pen.w, H = c.pen.h;
  const std::string style = c.Text("style", "hip");
  // Above the foot diamond the picture's height is shared: a roof of up to a quarter of the width,
  // never more than two fifths of what is left, the rest wall.
  const double above = H - W / 2;
  // In a cell 60 wide and 90 high the foot diamond takes 30 rows and leaves 60. The roof wants 24,
  // is held to 60 / 4 = 15, and the walls get 45. The clamp needs an upper bound of at least 3, so
  // the cell must be 12 or more pixels wide, 15 for a dome.
  const double roofH = style == "flat" ? 2 : std::clamp(above * 0.4, 3.0, style == "dome" ? W / 5 : W / 4);
  const double wallH = std::max(4.0, above - roofH);
  // Foot corners on the cell's bottom diamond.
  const std::pair<double, double> L{0, H - W / 4}, B{W / 2, H}, R{W, H - W / 4}, T{W / 2, H - W / 2};
  // y grows downward, so raising a point subtracts from it.
  auto up = [](std::pair<double, double> p, double d) { return std::pair<double, double>{p.first, p.second - d}; };
  c.pen.Poly({L, B, up(B, wallH), up(L, wallH)}, wall);
  c.pen.Poly({B, R, up(R, wallH), up(B, wallH)}, Palette::Shade(wall, -1));
  // Windows in floors of 12 pixels, a door on the lit face.
  const int floors = std::max(1, static_cast<int>(wallH / 12));
  // A width of 60 gives two columns of windows on each face, and walls 45 high give three floors.
  // The lower bounds keep at least one of each on small houses.
  const int across = std::max(1, static_cast<int>(W / 24));
  for (int side = 0; side < 2; ++side)
    for (int f = 0; f < floors; ++f)
      for (int i = 0; i < across; ++i) {
        const double u = (i + 0.5) / across;
        const double x = side == 0 ? u * W / 2 : W / 2 + u * W / 2;
        // The foot line drops by W / 4 along the left face and rises by the same along the right
        // one, so the windows follow the slant of their wall.
        const double baseY = side == 0 ? H - W / 4 + u * W / 4 : H - u * W / 4;
        const double y = baseY - 5 - f * 12 - 6;
        // The middle column of the lit face's ground floor becomes the door, column 1 when there
        // are two. It takes no random number, since the loop moves on before the draw below.
        if (side == 0 && f == 0 && i == across / 2) {
          c.pen.Rect(static_cast<int>(x) - 2, static_cast<int>(y), 4, 8, Palette::Shade(wall, -3));
          continue;
        }
        // One window in four is lit, and a lit one has the same colour on both faces, as it does
        // not depend on daylight.
        const bool lit = c.rand.Below(4) == 0;
        const Rgb g = lit ? c.palette.Get("window_lit") : Palette::Shade(glass, side == 0 ? 0 : -1);
        c.pen.Rect(static_cast<int>(x) - 1, static_cast<int>(y), 3, 4, g);
      }
  const double top = wallH;
  if (style == "flat") {
    c.pen.Poly({up(L, top), up(B, top), up(R, top), up(T, top)}, Palette::Shade(roof, 1));
    c.pen.Poly({up(L, top), up(B, top), up(B, top + roofH), up(L, top + roofH)}, roof);
    c.pen.Poly({up(B, top), up(R, top), up(R, top + roofH), up(B, top + roofH)}, Palette::Shade(roof, -1));
    c.pen.Poly({up(L, top + roofH), up(B, top + roofH), up(R, top + roofH), up(T, top + roofH)},
               Palette::Shade(roof, 1));
  } else if (style == "dome") {
    c.pen.Poly({up(L, top), up(B, top), up(R, top), up(T, top)}, Palette::Shade(wall, 1));
    c.pen.Ball(W / 2, H - W / 4 - top - roofH / 2, std::min(W / 3, roofH + 2), roof);
  } else {
    // Hip roof: four faces meeting at the apex, the back ones first.
    const std::pair<double, double> apex{W / 2, H - W / 4 - top - roofH};
    // The two back faces go first, because the front ones share the apex with them and must win
    // where they meet.
    c.pen.Poly({up(L, top), up(T, top), apex}, Palette::Shade(roof, 1));
    c.pen.Poly({up(T, top), up(R, top), apex}, Palette::Shade(roof, 0));
    c.pen.Poly({up(L, top), up(B, top), apex}, roof);
    c.pen.Poly({up(B, top), up(R, top), apex}, Palette::Shade(roof, -1));
  }
  // The chance of one in three is only the fallback: chimney=1 forces a chimney and chimney=0
  // rules it out.
  if (c.Num("chimney", c.rand.Below(3) == 0 ? 1 : 0)) {
    const int x = static_cast<int>(W * 0.65);
    c.pen.Rect(x, static_cast<int>(H - W / 4 - top - roofH * 0.8), 3, static_cast<int>(roofH * 0.6) + 1,
               Palette::Shade(wall, -2));
  }
  if (c.Has("sign")) {
    const Rgb s = c.Colour("sign", "sign");
    const int y = static_cast<int>(H - W / 4 - wallH + 2);
    // The board drops 0.15 W over 0.3 W of width. That is the slope of the foot line, so it lies
    // flat on the lit wall.
    c.pen.Poly({{W * 0.1, y + W * 0.05}, {W * 0.4, y + W * 0.2}, {W * 0.4, y + W * 0.2 + 5}, {W * 0.1, y + W * 0.05 + 5}},
               s);
  }
  c.pen.Outline();
}


// A kind's picture by what the kind is: "building" faces with the touches that tell the kinds
// apart (home: gable roof, fence; shop: striped awning and a sign board; tower: tall with a clock;
// hall: columns; station: a platform and a clock), or grounds of their own (park: lawn, paths and
// trees; plaza: paving, a basin and its jet).
void Site(Ctx& c) {
  const std::string type = c.Text("type", "home");
  const double W = c.pen.w, H = c.pen.h;
  const std::pair<double, double> L{0, H - W / 4}, B{W / 2, H}, R{W, H - W / 4}, T{W / 2, H - W / 2};
  // The point at fraction u of the way from a to b: u = 0 gives a, u = 1 gives b. Most details
  // below are placed along the foot edges with it.
  auto mix = [](std::pair<double, double> a, std::pair<double, double> b, double u) {
    return std::pair<double, double>{a.first + (b.first - a.first) * u, a.second + (b.second - a.second) * u};
  };
  // The open grounds are drawn and outlined entirely in this branch and return, so no building is
  // put on them.
  if (type == "park" || type == "plaza") {
    const Rgb ground = c.Colour("ground", type == "park" ? "grass" : "stone");
    c.pen.Poly({L, T, R, B}, ground);
    c.pen.Poly({mix(L, T, 0.06), mix(T, R, 0.06), mix(R, B, 0.06), mix(B, L, 0.06)}, Palette::Shade(ground, 1));
    const Rgb path = c.Colour("path", type == "park" ? "sand" : "stone");
    // Two paths crossing at the centre, along the diamond's axes.
    for (double u = 0.42; u <= 0.58; u += 0.04) {
      c.pen.Poly({mix(L, T, u), mix(L, T, u + 0.04), mix(B, R, u + 0.04), mix(B, R, u)}, Palette::Shade(path, 0));
      c.pen.Poly({mix(T, R, u), mix(T, R, u + 0.04), mix(L, B, u + 0.04), mix(L, B, u)}, Palette::Shade(path, 0));
    }
    const double cx = W / 2, cy = H - W / 4;
    if (type == "park") {
      const Rgb leaf = c.Colour("c", "leaf");
      const int trees = std::max(2, static_cast<int>(W / 20));
      for (int i = 0; i < trees; ++i) {
        const double u = (i + 0.5) / trees;
        // Odd trees stand along the upper left edge, even ones along the lower right. The factor
        // keeps them within the middle half of an edge: with three trees u is 1/6, 1/2 and 5/6,
        // which puts them at 0.33, 0.5 and 0.67.
        const auto at = i % 2 ? mix(L, T, 0.25 + 0.5 * u) : mix(R, B, 0.25 + 0.5 * u);
        const double r = W / 12 + c.rand.Below(2);
        c.pen.Rect(static_cast<int>(at.first) - 1, static_cast<int>(at.second - r), 2, static_cast<int>(r) + 1,
                   c.palette.Get("bark"));
        c.pen.Ball(at.first, at.second - r * 1.6, r, leaf);
      }
      if (c.Has("bloom"))
        for (int i = 0; i < 10; ++i) {
          // The ten flowers advance from 0.15 to 0.78 of the tile in one direction while stepping
          // through four depths in the other, so they look scattered without using random numbers.
          const auto at = mix(mix(L, T, 0.15 + 0.07 * i), mix(B, R, 0.15 + 0.07 * i), 0.2 + 0.06 * (i % 4));
          c.pen.Put(static_cast<int>(at.first), static_cast<int>(at.second), c.Colour("bloom", "flower"));
        }
    } else {
      const Rgb basin = c.Colour("c", "stone");
      c.pen.Disc(cx, cy, W * 0.22, Palette::Shade(basin, -1));
      // Smaller than the disc before it and a pixel higher, so the basin's darker rim stays
      // visible, broadest at the front.
      c.pen.Disc(cx, cy - 1, W * 0.18, c.palette.Get("water"));
      c.pen.Rect(static_cast<int>(cx) - 1, static_cast<int>(cy - H * 0.55), 3, static_cast<int>(H * 0.5),
                 Palette::Shade(c.palette.Get("water"), 1));
      c.pen.Disc(cx, cy - H * 0.55, 3, Palette::Shade(c.palette.Get("water"), 1));
    }
    c.pen.Outline();
    return;
  }
  // Building ends with its own outline, so the details added after it keep their plain colours.
  Building(c);
  const double above = H - W / 2;
  // Repeats the split Building makes for its hip roof. The shop's board, the clock and the hall's
  // columns are placed by this height, so the two formulas must change together.
  const double wallH = std::max(4.0, above - std::clamp(above * 0.4, 3.0, W / 4));
  auto up = [](std::pair<double, double> p, double d) { return std::pair<double, double>{p.first, p.second - d}; };
  if (type == "home") {
    // A low fence along the lit face.
    const Rgb fence = c.palette.Get("white");
    for (int i = 1; i < 6; ++i) {
      const auto at = mix(L, B, i / 6.0);
      c.pen.Rect(static_cast<int>(at.first), static_cast<int>(at.second) - 4, 1, 4, fence);
    }
    c.pen.Poly({mix(L, B, 0.1), mix(L, B, 0.9), up(mix(L, B, 0.9), 1), up(mix(L, B, 0.1), 1)}, fence);
  } else if (type == "shop") {
    // A striped awning over the lit face's ground floor and a board on the roof line.
    const Rgb a = c.Colour("awning", "paint_red"), b = c.palette.Get("white");
    for (int i = 0; i < 6; ++i) {
      const auto p0 = mix(L, B, i / 6.0), p1 = mix(L, B, (i + 1) / 6.0);
      c.pen.Poly({up(p0, 10), up(p1, 10), up(p1, 13), up(p0, 13)}, i % 2 ? b : a);
    }
    const Rgb board = c.Colour("sign", "sign");
    c.pen.Poly({up(mix(L, B, 0.15), wallH + 1), up(mix(L, B, 0.85), wallH + 1), up(mix(L, B, 0.85), wallH + 7),
                up(mix(L, B, 0.15), wallH + 7)},
               board);
    c.pen.Poly({up(mix(L, B, 0.3), wallH + 3), up(mix(L, B, 0.7), wallH + 3), up(mix(L, B, 0.7), wallH + 5),
                up(mix(L, B, 0.3), wallH + 5)},
               c.palette.Get("ink_dark"));
  } else if (type == "tower" || type == "station") {
    // The clock sits in the middle of the lit face, at 0.8 of the wall height for a tower and 0.7
    // for a station.
    const auto face = up(mix(L, B, 0.5), wallH * (type == "tower" ? 0.8 : 0.7));
    c.pen.Disc(face.first, face.second, W / 10 + 1, c.palette.Get("white"));
    c.pen.Rect(static_cast<int>(face.first), static_cast<int>(face.second - W / 12), 1, static_cast<int>(W / 12) + 1,
               c.palette.Get("ink_dark"));
    c.pen.Rect(static_cast<int>(face.first), static_cast<int>(face.second), static_cast<int>(W / 14) + 1, 1,
               c.palette.Get("ink_dark"));
    if (type == "station") {
      const Rgb platform = c.palette.Get("road");
      c.pen.Poly({mix(B, R, 0.0), mix(B, R, 1.0), up(mix(B, R, 1.0), 3), up(mix(B, R, 0.0), 3)}, platform);
      c.pen.Poly({up(mix(B, R, 0.0), 3), up(mix(B, R, 1.0), 3), up(mix(B, R, 1.0), 4), up(mix(B, R, 0.0), 4)},
                 c.palette.Get("paint_yellow"));
    }
  } else if (type == "hall") {
    const Rgb column = c.palette.Get("white");
    for (int i = 1; i < 6; ++i) {
      const auto at = mix(L, B, i / 6.0);
      // Starts two rows below the top of the wall and is wallH - 3 long, so the column ends a
      // pixel above the foot line.
      c.pen.Rect(static_cast<int>(at.first) - 1, static_cast<int>(at.second - wallH + 2), 2,
                 static_cast<int>(wallH) - 3, column);
    }
  }
}

// ---- decorations

// The tile a ground kind stands on ("on=COLOUR"), behind what the recipe drew: its picture covers
// the tile, which the ground pass leaves empty.
void GroundUnder(Ctx& c) {
  if (!c.Has("on")) return;
  const Rgb base = c.Colour("on", "grass");
  // The tile takes the lowest 29 rows, or the whole cell when that is lower; what stands on it may
  // reach above.
  const int th = std::min(c.pen.h, 29), top = c.pen.h - th;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      const double a = (x + 0.5 - c.pen.w / 2.0) / (c.pen.w / 2.0), b = (y + 0.5 - th / 2.0) / (th / 2.0);
      // Fills only the part of the diamond the recipe left free. This has to run after the
      // outline: ground drawn earlier would cover the neighbours of the shape's edge pixels, and
      // they would no longer count as edge.
      if (std::fabs(a) + std::fabs(b) > 1.0 || c.pen.Opaque(x, top + y)) continue;
      const int r = c.rand.Below(12);
      c.pen.Put(x, top + y, Palette::Shade(base, r == 0 ? 1 : r == 1 ? -1 : 0));
    }
}

void Tree(Ctx& c) {
  const Rgb leaf = c.Colour("c", "leaf"), trunk = c.Colour("trunk", "bark");
  const double w = c.pen.w, h = c.pen.h;
  c.pen.Rect(static_cast<int>(w / 2) - 1, static_cast<int>(h * 0.6), 3, static_cast<int>(h * 0.35), trunk);
  // Two to four leaf balls. Each is moved up to three pixels from the middle both ways, since
  // Below(7) - 3 runs from -3 to 3.
  const int blobs = 2 + c.rand.Below(3);
  for (int i = 0; i < blobs; ++i)
    c.pen.Ball(w / 2 + c.rand.Below(7) - 3, h * 0.38 + c.rand.Below(7) - 3, w * 0.22 + c.rand.Below(3), leaf);
  c.pen.Outline();
  GroundUnder(c);
}

void Bush(Ctx& c) {
  const Rgb col = c.Colour("c", "leaf");
  const double w = c.pen.w, h = c.pen.h;
  // Three overlapping balls at 0.3, 0.5 and 0.7 of the width, the middle one three pixels higher
  // so that the bush is rounded on top.
  for (int i = 0; i < 3; ++i) c.pen.Ball(w * (0.3 + 0.2 * i), h * 0.7 - (i == 1 ? 3 : 0), w * 0.18, col);
  if (c.Has("bloom"))
    for (int i = 0; i < 6; ++i) c.pen.Put(c.rand.Below(c.pen.w), static_cast<int>(h * 0.55) + c.rand.Below(8), c.Colour("bloom", "flower"));
  c.pen.Outline();
  GroundUnder(c);
}

void Rock(Ctx& c) {
  const Rgb col = c.Colour("c", "stone");
  c.pen.Ball(c.pen.w / 2.0, c.pen.h * 0.7, c.pen.w * 0.3, col);
  c.pen.Ball(c.pen.w * 0.35, c.pen.h * 0.78, c.pen.w * 0.18, col);
  c.pen.Outline();
  GroundUnder(c);
}

// ---- figures

// A prop the figure carries at its right hand (the mirrored facings carry it at the left): the
// trade it works at reads from it. hx, hy is the hand.
void HandProp(Ctx& c, const std::string& kind, int hx, int hy, Rgb trim) {
  Pen& p = c.pen;
  const Rgb bark = c.palette.Get("bark"), dark = c.palette.Get("ink_dark"), gold = c.palette.Get("gold");
  if (kind == "bag") p.Rect(hx, hy + 1, 3, 3, trim), p.Put(hx + 1, hy, Palette::Shade(trim, -1));
  // The length is worked out from the hand: rows hy - 7 to h - 2 are filled, so the foot of the
  // staff stays in place while the hand swings. The broom below ends on the same row in the same
  // way.
  if (kind == "staff") p.Rect(hx + 1, hy - 7, 1, p.h - hy + 6, bark), p.Put(hx + 1, hy - 8, Palette::Shade(bark, 1));
  if (kind == "hammer") p.Rect(hx + 1, hy - 2, 1, 5, bark), p.Rect(hx, hy - 3, 3, 2, c.palette.Get("stone"));
  if (kind == "book") p.Rect(hx, hy, 3, 4, trim), p.Rect(hx + 2, hy, 1, 4, c.palette.Get("paint_white"));
  if (kind == "basket") p.Rect(hx - 1, hy + 1, 4, 3, c.palette.Get("thatch")), p.Rect(hx - 1, hy + 1, 4, 1, Palette::Shade(c.palette.Get("thatch"), -1)), p.Put(hx, hy + 1, c.palette.Get("leaf"));
  if (kind == "broom") p.Rect(hx + 1, hy - 6, 1, 8, bark), p.Rect(hx, hy + 2, 3, p.h - hy - 3, c.palette.Get("thatch"));
  if (kind == "flag") p.Rect(hx + 1, hy - 8, 1, 10, bark), p.Rect(hx + 2, hy - 8, 3, 3, trim);
  if (kind == "case") p.Rect(hx, hy + 1, 3, 3, dark), p.Put(hx + 1, hy, dark);
  if (kind == "lantern") p.Rect(hx + 1, hy, 1, 1, dark), p.Rect(hx, hy + 1, 3, 3, trim), p.Put(hx + 1, hy + 2, gold);
  if (kind == "fish") p.Rect(hx, hy + 1, 3, 2, c.palette.Get("silver")), p.Put(hx + 1, hy + 3, c.palette.Get("silver")), p.Put(hx, hy + 1, dark);
  if (kind == "scroll") p.Rect(hx, hy, 2, 4, c.palette.Get("paint_white")), p.Put(hx, hy - 1, bark), p.Put(hx, hy + 4, bark);
  if (kind == "pan") p.Rect(hx, hy + 1, 3, 2, dark), p.Put(hx + 1, hy, bark);
  if (kind == "brush") p.Rect(hx + 1, hy - 4, 1, 5, bark), p.Rect(hx + 1, hy + 1, 1, 2, dark);
  if (kind == "fan") p.Rect(hx, hy - 1, 3, 2, trim), p.Put(hx + 1, hy + 1, bark);
  if (kind == "flower") p.Rect(hx + 1, hy - 2, 1, 4, c.palette.Get("leaf")), p.Rect(hx, hy - 4, 3, 2, c.palette.Get("flower"));
  if (kind == "cup") p.Rect(hx, hy + 1, 3, 2, c.palette.Get("paint_white")), p.Put(hx + 1, hy + 1, c.palette.Get("leaf"));
  if (kind == "drum") p.Rect(hx - 1, hy, 4, 3, trim), p.Rect(hx - 1, hy, 4, 1, c.palette.Get("paint_white"));
}

// A body without its head (heads are sheets of their own): facing 0 front, 1 back; step 0-2 the
// walk cycle (legs together, left foot out, right foot out), arms swinging against the legs.
// The torso's top row is where the head's neck ends: the pose table puts the head 12 rows above
// the body cell, so a standing body starts 12 rows above the cell's bottom and a stepping one a
// row lower (the head bobs with it); "kid" bodies are three rows shorter (their heads drop three).
// cut: shirt, shorts, dress, robe, apron, jacket, overalls, coat; trim colours the sash, apron,
// tie or bib; prop is what the hand carries.
void Figure(Ctx& c) {
  const Rgb shirt = c.Colour("c", "shirt"), legs = c.Colour("legs", "cloth_dark"), skin = c.Colour("skin", "skin");
  // The trim defaults to a light step of the shirt, so a plain body needs no colour of its own.
  const Rgb trim = c.Has("trim") ? c.Colour("trim", "") : Palette::Shade(shirt, 2);
  const std::string cut = c.Text("cut", "shirt");
  const int facing = c.Num("facing", 0), step = c.Num("step", 0);
  // Giving cut at all, even cut=shirt, switches to the body that fits a separate head. Without it
  // the torso starts at the fixed row h - 11 and neither the step nor kid moves it.
  const bool neck = c.Has("cut"), kid = c.Num("kid", 0) != 0, wide = c.pen.w >= 20;
  const int cx = c.pen.w / 2, bottom = c.pen.h - 1;
  // In a cell 24 high bottom is 23, so a standing body with a cut starts at row 12, a stepping one
  // at 13 and a standing kid at 15.
  const int top = neck ? bottom - (kid ? 8 : 11) + (step != 0 ? 1 : 0) : c.pen.h - 11;
  const int tw = wide ? 8 : 6, th = kid ? 5 : 6, half = tw / 2;
  const Rgb body = facing == 1 ? Palette::Shade(shirt, -1) : shirt;
  // Legs, a foot apart on the stepping frames.
  const int lx = cx - 2 - (step == 1 ? 1 : 0) - (wide ? 1 : 0), rx = cx + (step == 2 ? 1 : 0);
  // The legs fill what lies between the torso and the last row. When a stepping body starts a row
  // lower they get a row shorter, so the feet stay on the ground.
  const int lw = wide ? 3 : 2, legTop = top + th, legH = bottom - legTop;
  const bool bare = cut == "shorts" || cut == "dress";
  c.pen.Rect(lx, legTop, lw, legH, bare ? skin : legs);
  c.pen.Rect(rx, legTop, lw, legH, Palette::Shade(bare ? skin : legs, -1));
  if (cut == "shorts") c.pen.Rect(cx - half, legTop, tw, 2, legs);
  // The palette need not have "tyre"; a darker shade of the legs stands in for it.
  const Rgb shoe = c.palette.Has("tyre") ? c.palette.Get("tyre") : Palette::Shade(legs, -2);
  c.pen.Rect(lx, bottom, lw, 1, shoe);
  c.pen.Rect(rx, bottom, lw, 1, shoe);
  // Torso: the left half toward the light.
  c.pen.Rect(cx - half, top, half, th, Palette::Shade(body, 1));
  c.pen.Rect(cx, top, tw - half, th, body);
  c.pen.Rect(cx - half, top + th - 1, tw, 1, Palette::Shade(body, -1));
  if (cut == "dress" || cut == "robe" || cut == "coat") {
    // A skirt or robe widening to the knees (robes to the ankles), split where the legs step.
    const Rgb hem = cut == "coat" ? body : legs;
    const int end = cut == "dress" ? bottom - 2 : cut == "coat" ? bottom - 2 : bottom - 1;
    for (int y = legTop - 1; y < end; ++y) {
      // Integer halving widens the skirt by a pixel on both sides every second row: 0 on the first
      // row, then 1, 1, 2, 2.
      const int grow = (y - legTop + 2) / 2;
      c.pen.Rect(cx - half - grow + (wide ? 0 : 1), y, half + grow - (wide ? 0 : 1), 1, Palette::Shade(hem, 1));
      c.pen.Rect(cx, y, tw - half + grow - (wide ? 0 : 1), 1, hem);
    }
    if (step != 0 && cut != "dress") c.pen.Put(cx - (step == 1 ? 1 : 0), end - 1, Palette::Shade(hem, -1));
    if (cut == "robe") c.pen.Rect(cx - half, top + th - 2, tw, 2, trim);  // the sash
    if (cut == "coat" && facing == 0) c.pen.Rect(cx - 1, top + 1, 1, end - top - 1, trim);
  }
  if (cut == "apron") {
    if (facing == 0) c.pen.Rect(cx - 2, top + 2, 4, th + 3, trim);
    else c.pen.Rect(cx - half, top + 3, tw, 1, trim);
  }
  if (cut == "jacket" && facing == 0) c.pen.Rect(cx - 1, top, 2, th - 1, trim), c.pen.Put(cx - 1, top + 1, c.palette.Get("ink_dark"));
  if (cut == "overalls") {
    if (facing == 0) c.pen.Rect(cx - 2, top + 2, 4, th - 2, legs);
    c.pen.Put(cx - 2, top, legs), c.pen.Put(cx + 1, top, legs), c.pen.Put(cx - 2, top + 1, legs), c.pen.Put(cx + 1, top + 1, legs);
  }
  // A positive swing lowers the left arm a pixel and a negative one the right arm. The max below
  // keeps the other arm at rest.
  const int swing = step == 1 ? 1 : step == 2 ? -1 : 0;
  const int arm = kid ? 3 : 4, ax0 = cx - half - 1, ax1 = cx + tw - half;
  c.pen.Rect(ax0, top + 1 + std::max(0, swing), 1, arm - 1, Palette::Shade(body, 1));
  c.pen.Put(ax0, top + arm + std::max(0, swing), skin);
  c.pen.Rect(ax1, top + 1 + std::max(0, -swing), 1, arm - 1, Palette::Shade(body, -1));
  c.pen.Put(ax1, top + arm + std::max(0, -swing), Palette::Shade(skin, -1));
  if (facing == 0 && cut != "jacket") c.pen.Put(cx, top, Palette::Shade(body, 2));  // a collar
  const std::string prop = c.Text("prop", "");
  // Uses the same shift as the right hand, so the prop moves with it.
  if (!prop.empty()) HandProp(c, prop, ax1, top + arm + std::max(0, -swing), trim);
  c.pen.Outline();
}

// A head: skin ball with its chin one row above the cell's bottom and the neck below it (so the
// head rests on the body the pose places under it); hair by style: 0 short, 1 long, 2 cap,
// 3 bald, 4 bun, 5 ponytail, 6 spiky, 7 bob, 8 twin tails, 9 headband, 10 wide hat, 11 topknot.
// Features on the front facing: eyes, glasses=1, beard=1 moustache / 2 full beard, blush=1.
void Head(Ctx& c) {
  const Rgb skin = c.Colour("skin", "skin"), hair = c.Colour("hair", "hair_dark");
  // The remainder of a negative number is negative in C++, so it is lifted and reduced again: -1
  // becomes style 11, and 14 becomes 2. The hair switch below therefore covers all the values that
  // can occur.
  const int facing = c.Num("facing", 0), style = ((c.Num("style", 0) % 12) + 12) % 12;
  const double r = c.pen.w * 0.28, cx = c.pen.w / 2.0, cy = c.pen.h - 1.5 - r;
  Pen& p = c.pen;
  const Rgb cap = c.Has("cap") ? c.Colour("cap", "paint_red") : Palette::Shade(hair, 1);
  const Rgb hairLit = Palette::Shade(hair, 1);
  const int top = static_cast<int>(cy - r), ix = static_cast<int>(cx);
  // Pieces behind the head: tails, the long hair's fall.
  if (style == 5) p.Rect(facing == 0 ? static_cast<int>(cx + r) - 1 : ix - 1, static_cast<int>(cy - 1), 2, static_cast<int>(r) + 1, hair);
  if (style == 8) p.Disc(cx - r - 0.5, cy, 1.6, hair), p.Disc(cx + r + 0.5, cy, 1.6, hair);
  if (style == 1) p.Rect(static_cast<int>(cx - r), static_cast<int>(cy), static_cast<int>(2 * r) + 1, static_cast<int>(r) + 1, hair);
  p.Rect(ix - 1, c.pen.h - 2, 2, 2, Palette::Shade(skin, -1));  // the neck
  // The face flat, lit only at its upper left: a darker crescent would read as a stripe at this size.
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (std::hypot(dx, dy) <= r) p.Put(x, y, Palette::Shade(skin, -(dx + dy) / (r * 1.4) > 0.55 ? 1 : 0));
    }
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      // Hair reaches half a pixel beyond the face, so no line of skin shows around it.
      if (std::hypot(dx, dy) > r + 0.5) continue;
      const bool back = facing == 1 && dy < r * 0.6;
      bool on = false;
      // dy is negative above the middle of the head, so a limit such as -r * 0.3 sets how far down
      // the forehead the hair comes. The tests on dx add hair at the sides, and back covers most
      // of the head when it is seen from behind.
      switch (style) {
        case 0: on = dy < -r * 0.3 || back; break;
        case 1: on = dy < -r * 0.2 || std::fabs(dx) > r * 0.65 || facing == 1; break;
        case 2: on = dy < -r * 0.35 || (facing == 1 && dy < r * 0.3); break;
        case 3: on = std::fabs(dx) > r * 0.7 && dy < r * 0.3 && dy > -r * 0.4; break;
        case 4: on = dy < -r * 0.35 || back; break;
        case 5: on = dy < -r * 0.3 || back; break;
        case 6: on = dy < -r * 0.15 || back; break;
        case 7: on = dy < -r * 0.1 || (std::fabs(dx) > r * 0.6 && dy < r * 0.5) || (facing == 1 && dy < r * 0.8); break;
        case 8: on = dy < -r * 0.3 || back; break;
        case 9: on = dy < -r * 0.3 || back; break;
        case 10: on = dy < -r * 0.45 || back; break;
        case 11: on = (std::fabs(dx) > r * 0.7 && dy < r * 0.3) || (facing == 1 && dy < r * 0.5 && dy > -r * 0.3); break;
      }
      // A cap takes one flat colour. Hair gets a lighter step where dx + dy is below -r, near its
      // upper left rim.
      if (on) p.Put(x, y, style == 2 ? cap : Palette::Shade(hair, dx + dy < -r ? 1 : 0));
    }
  // Pieces over and above the head.
  if (style == 2 && facing == 0) p.Rect(ix, static_cast<int>(cy - r * 0.35), static_cast<int>(r) + 2, 1, Palette::Shade(cap, -1));
  if (style == 4) p.Disc(cx, top - 0.5, 1.8, hair), p.Put(ix - 1, top - 1, hairLit);
  // Five single pixels at -4, -2, 0, 1 and 3 from the middle, those with even k a row higher,
  // which gives a ragged top.
  if (style == 6)
    for (int k = -2; k <= 2; ++k) p.Put(ix + 2 * k - (k > 0 ? 1 : 0), top - (k % 2 == 0 ? 1 : 0), hair);
  if (style == 9) p.Rect(static_cast<int>(cx - r), static_cast<int>(cy - r * 0.45), static_cast<int>(2 * r) + 1, 1, cap);
  if (style == 10) {
    p.Rect(static_cast<int>(cx - r) - 2, static_cast<int>(cy - r * 0.45), static_cast<int>(2 * r) + 5, 1, Palette::Shade(cap, -1));
    p.Rect(static_cast<int>(cx - r * 0.6), top - 1, static_cast<int>(r * 1.2) + 1, static_cast<int>(r * 0.55) + 1, cap);
  }
  if (style == 11) p.Rect(ix - 1, top - 2, 2, 3, hair), p.Put(ix - 1, top - 2, hairLit);
  // Eyes, beard, blush and mouth belong to the face, so a head seen from behind skips them.
  if (facing == 0) {
    const int ey = static_cast<int>(cy + 0.5), el = static_cast<int>(cx - r * 0.4), er = static_cast<int>(cx + r * 0.4);
    const Rgb eye = c.palette.Get("eye");
    if (c.Num("glasses", 0)) {
      p.Rect(el - 1, ey, er - el + 3, 1, eye);
      p.Put(el, ey, c.palette.Get("glass")), p.Put(er, ey, c.palette.Get("glass"));
      p.Put(el, ey - 1, eye), p.Put(er, ey - 1, eye);
    } else {
      p.Put(el, ey, eye), p.Put(er, ey, eye);
    }
    // The mouth lies three rows below the eyes in cells at least 20 wide and two rows below in
    // smaller ones. The beards are placed from the same row.
    const int beard = c.Num("beard", 0), my = ey + (c.pen.w >= 20 ? 3 : 2);
    if (c.Num("blush", 0)) p.Put(el - 1, ey + 1, c.palette.Get("flower")), p.Put(er + 1, ey + 1, c.palette.Get("flower"));
    if (beard == 2) {
      // Fills the head's circle from the mouth row down and then puts the mouth back on top, since
      // the beard has just covered it.
      for (int y = my; y < p.h - 1; ++y)
        for (int x = 0; x < p.w; ++x)
          if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r + 0.5) p.Put(x, y, hair);
      p.Put(ix, my, Palette::Shade(skin, -1));
    } else if (beard == 1) {
      p.Rect(ix - 2, my, 4, 1, hair);
    } else {
      p.Put(ix, my, Palette::Shade(skin, -2));  // the mouth
    }
  }
  p.Outline();
}

// Carried objects and vehicles: a lit box body on wheels or a hull, mirrored for odd facings.
// "raise" lifts the top edge of a box or hull by that many pixels, up to where a rider's chin rests.
void Prop(Ctx& c) {
  const Rgb col = c.Colour("c", "paint_red");
  const std::string kind = c.Text("kind", "cart");
  const int facing = c.Num("facing", 0), frame = c.Num("frame", 0);
  const double w = c.pen.w, h = c.pen.h;
  // The picture shifts by a pixel on odd frames. raised moves only the upper edges of the boat and
  // the box, so the waterline and the wheels stay where they are.
  const double bob = frame % 2, raised = c.Num("raise", 0);
  std::vector<std::pair<double, double>> body;
  if (kind == "boat") {
    c.pen.Poly({{w * 0.1, h * 0.55 + bob - raised}, {w * 0.9, h * 0.55 + bob - raised}, {w * 0.75, h * 0.85 + bob}, {w * 0.25, h * 0.85 + bob}}, col);
    c.pen.Rect(static_cast<int>(w * 0.45), static_cast<int>(h * 0.15 + bob), 2, static_cast<int>(h * 0.4), c.palette.Get("bark"));
    c.pen.Poly({{w * 0.5, h * 0.15 + bob}, {w * 0.8, h * 0.45 + bob}, {w * 0.5, h * 0.45 + bob}}, c.palette.Get("sail"));
  } else if (kind == "balloon") {
    c.pen.Ball(w / 2, h * 0.35 + bob, std::min(w, h) * 0.3, col);
    c.pen.Rect(static_cast<int>(w / 2) - 2, static_cast<int>(h * 0.75 + bob), 4, 3, c.palette.Get("bark"));
  } else if (kind == "board") {
    c.pen.Rect(static_cast<int>(w * 0.15), static_cast<int>(h * 0.2), static_cast<int>(w * 0.7), static_cast<int>(h * 0.45), col);
    c.pen.Rect(static_cast<int>(w * 0.2), static_cast<int>(h * 0.65), 2, static_cast<int>(h * 0.3), c.palette.Get("bark"));
    c.pen.Rect(static_cast<int>(w * 0.75), static_cast<int>(h * 0.65), 2, static_cast<int>(h * 0.3), c.palette.Get("bark"));
  } else {
    // cart, car, bus, train, cycle, stall: a box whose length and height follow the kind.
    const double len = kind == "bus" || kind == "train" ? 0.9 : kind == "cycle" ? 0.6 : 0.75;
    const double tall = kind == "bus" || kind == "stall" ? 0.55 : kind == "cycle" ? 0.2 : 0.38;
    // For a car in a cell of 40 x 30 the box runs from x0 = 5 to x1 = 35, its lower edge is y1 =
    // 23.4 and its upper edge y0 = 23.4 - 11.4 = 12.
    const double x0 = w * (1 - len) / 2, x1 = w - x0, y1 = h * 0.78 - bob, y0 = y1 - h * tall - raised;
    const double lean = w * 0.12;
    // Three faces show the box from above: a light top, a short end on the left in the plain
    // colour and a long side in the dark step. They share corners, so changing one point means
    // changing it in all faces that use it.
    c.pen.Poly({{x0, y0 + lean / 2}, {x1 - lean, y0}, {x1, y0 + lean / 2}, {x0 + lean, y0 + lean}}, Palette::Shade(col, 1));
    c.pen.Poly({{x0, y0 + lean / 2}, {x0 + lean, y0 + lean}, {x0 + lean, y1 + lean / 2}, {x0, y1}}, col);
    c.pen.Poly({{x0 + lean, y0 + lean}, {x1, y0 + lean / 2}, {x1, y1}, {x0 + lean, y1 + lean / 2}}, Palette::Shade(col, -1));
    // Panes three pixels wide are set five apart for as long as a whole one fits before the right
    // end.
    if (kind != "cycle" && kind != "cart" && kind != "stall")
      for (double x = x0 + lean + 2; x + 3 < x1; x += 5) c.pen.Rect(static_cast<int>(x), static_cast<int>(y0 + lean + 1), 3, 2, c.palette.Get("glass"));
    const Rgb tyre = c.palette.Get("tyre");
    c.pen.Disc(x0 + lean + 2, y1 + lean / 2, 2, tyre);
    c.pen.Disc(x1 - 3, y1, 2, tyre);
  }
  if (facing % 2 == 1) {
    // Mirror the cell in place.
    for (int y = 0; y < c.pen.h; ++y)
      for (int x = 0; x < c.pen.w / 2; ++x) {
        uint8_t* a = c.pen.img.At(c.pen.ox + x, c.pen.oy + y);
        uint8_t* b = c.pen.img.At(c.pen.ox + c.pen.w - 1 - x, c.pen.oy + y);
        for (int k = 0; k < 4; ++k) std::swap(a[k], b[k]);
        // The mask is mirrored with the pixels because the outline below goes by it. With the old
        // mask it would darken the wrong places.
        const size_t i = static_cast<size_t>(y * c.pen.w + x), j = static_cast<size_t>(y * c.pen.w + c.pen.w - 1 - x);
        const bool t = c.pen.drawn[i];
        c.pen.drawn[i] = c.pen.drawn[j];
        c.pen.drawn[j] = t;
      }
  }
  c.pen.Outline();
}

// ---- window art and marks

void Panel(Ctx& c) {
  const Rgb edge = c.Colour("c", "frame"), fill = c.Colour("fill", "panel");
  const int w = c.pen.w, h = c.pen.h, r = c.Num("round", 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The distance into the nearest corner's square, 0 along the straight sides. With round=2,
      // pixel (0, 0) gives 4 + 4 = 8, more than 4, and is left out; (2, 0) gives 4 and is kept.
      const int dx = std::max({r - x, x - (w - 1 - r), 0}), dy = std::max({r - y, y - (h - 1 - r), 0});
      if (dx * dx + dy * dy > r * r) continue;
      // The border is the cell's outermost line plus, in the corners, the pixels more than r - 1
      // from the corner's centre. That closes the line around the curve.
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1 || dx * dx + dy * dy > (r - 1) * (r - 1);
      // Inside the border a light line at the top and left and a plain one at the bottom and right
      // give a raised look. The fill is a step lighter in its upper third.
      Rgb col = border ? Palette::Shade(edge, -1) : (x == 1 || y == 1) ? Palette::Shade(edge, 1)
                        : (x == w - 2 || y == h - 2) ? edge : Palette::Shade(fill, y < h / 3 ? 1 : 0);
      c.pen.Put(x, y, col, c.Num("alpha", 255));
    }
}

// A 3 x 5 pixel font for digits, a few marks and letters, scaled to the cell ('C' is the cent sign).
const char* GlyphRows(char ch) {
  switch (ch) {
    case '$': return "011110010011110";
    case 'C': return "010111100111010";
    case 'c': return "000111100100111";
    case 't': return "010111010010011";
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case '-': return "000000111000000";
    case '+': return "000010111010000";
    case '%': return "101001010100101";
    case '/': return "001001010100100";
    case ':': return "000010000010000";
    case ',': return "000000000010100";
    case '.': return "000000000000010";
    case 'x': return "000101010101000";
    case 'A': return "010101111101101";
    case 'P': return "110101110100100";
    case 'M': return "101111111101101";
    case 'E': return "111100110100111";
    case 'N': return "110101101101101";
    case 'U': return "101101101101111";
    default: return nullptr;
  }
}

// A word of the font at its own size, one pixel between the letters, centred in the cell.
void GlyphWord(Ctx& c, const std::string& word) {
  // Three pixels per letter and one between, so three letters need 11. The word must not be empty,
  // which Glyph has checked before it calls.
  const int width = 4 * static_cast<int>(word.size()) - 1;
  if (width > c.pen.w || c.pen.h < 5) c.Fail("the word \"" + word + "\" does not fit its cell");
  const int x0 = (c.pen.w - width) / 2, y0 = (c.pen.h - 5) / 2;
  const Rgb col = c.Colour("c", "ink");
  for (size_t i = 0; i < word.size(); ++i) {
    const char* rows = GlyphRows(word[i]);
    if (!rows) c.Fail(std::string("no glyph for '") + word[i] + "'");
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 3; ++k)
        if (rows[r * 3 + k] == '1') c.pen.Rect(x0 + 4 * static_cast<int>(i) + k, y0 + r, 1, 1, col);
  }
  c.pen.Outline();
}

void Glyph(Ctx& c) {
  const std::string word = c.Text("word", "");
  // A word takes precedence: chars and index are then not read at all.
  if (!word.empty()) return GlyphWord(c, word);
  const std::string chars = c.Text("chars", "0123456789");
  const int index = c.Num("index", 0);
  // An index past the end is a fault and does not wrap. With index=$i a row of pictures draws the
  // characters one after another, and this catches a row with more pictures than characters.
  if (index < 0 || static_cast<size_t>(index) >= chars.size()) c.Fail("glyph index past its characters");
  const char* rows = GlyphRows(chars[static_cast<size_t>(index)]);
  if (!rows) c.Fail(std::string("no glyph for '") + chars[static_cast<size_t>(index)] + "'");
  // Whole-number scaling keeps the strokes even. A cell of 10 x 16 gives a scale of 3 both ways,
  // so the glyph takes 9 x 15; the cell's last pixel is left out of the sum to keep room. The two
  // scales are independent, so a wide cell stretches the glyph.
  const int sx = std::max(1, (c.pen.w - 1) / 3), sy = std::max(1, (c.pen.h - 1) / 5);
  const int x0 = (c.pen.w - sx * 3) / 2, y0 = (c.pen.h - sy * 5) / 2;
  const Rgb col = c.Colour("c", "ink");
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 3; ++k)
      if (rows[r * 3 + k] == '1') c.pen.Rect(x0 + k * sx, y0 + r * sy, sx, sy, col);
  c.pen.Outline();
}

void Icon(Ctx& c) {
  const Rgb col = c.Colour("c", "gold");
  const std::string shape = c.Text("shape", "coin");
  const double w = c.pen.w, h = c.pen.h, cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.4;
  if (shape == "coin") {
    c.pen.Ball(cx, cy, r, col);
    c.pen.Rect(static_cast<int>(cx) - 1, static_cast<int>(cy - r / 2), 2, static_cast<int>(r), Palette::Shade(col, -1));
  } else if (shape == "heart") {
    c.pen.Ball(cx - r / 2, cy - r / 4, r / 2, col);
    c.pen.Ball(cx + r / 2, cy - r / 4, r / 2, col);
    c.pen.Poly({{cx - r, cy - r / 6}, {cx + r, cy - r / 6}, {cx, cy + r}}, col);
  } else if (shape == "star") {
    std::vector<std::pair<double, double>> a, b;
    for (int k = 0; k < 3; ++k) {
      // Two triangles, one pointing up and one down, make a star of six points. They are drawn
      // apart because the polygon fill takes convex shapes only.
      const double t = -std::numbers::pi / 2 + k * 2 * std::numbers::pi / 3, u = std::numbers::pi / 2 + k * 2 * std::numbers::pi / 3;
      a.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
      b.emplace_back(cx + r * std::cos(u), cy + r * std::sin(u));
    }
    c.pen.Poly(a, col);
    c.pen.Poly(b, col);
  } else if (shape == "arrow") {
    const int dir = c.Num("dir", 0);  // 0 right, 1 down, 2 left, 3 up
    std::vector<std::pair<double, double>> p = {{-r, -r / 3}, {0, -r / 3}, {0, -r}, {r, 0}, {0, r}, {0, r / 3}, {-r, r / 3}};
    std::vector<std::pair<double, double>> head, tail;
    for (auto& q : p) {
      double x = q.first, y = q.second;
      // A quarter turn: (r, 0) becomes (0, r), which is downward as y grows down. dir=1 therefore
      // points down, and dir=2 and 3 repeat the turn.
      for (int k = 0; k < dir; ++k) std::tie(x, y) = std::make_pair(-y, x);
      q = {cx + x, cy + y};
    }
    // The arrow is not convex as a whole, so the head and the shaft are filled separately.
    c.pen.Poly({p[1], p[2], p[3], p[4], p[5]}, col);
    c.pen.Poly({p[0], p[1], p[5], p[6]}, col);
  } else if (shape == "house") {
    c.pen.Poly({{cx - r, cy}, {cx, cy - r}, {cx + r, cy}}, c.palette.Get("tile_red"));
    c.pen.Rect(static_cast<int>(cx - r * 0.7), static_cast<int>(cy), static_cast<int>(r * 1.4), static_cast<int>(r), col);
  } else if (shape == "person") {
    c.pen.Ball(cx, cy - r * 0.5, r * 0.4, c.palette.Get("skin"));
    c.pen.Poly({{cx - r * 0.6, cy + r}, {cx - r * 0.4, cy}, {cx + r * 0.4, cy}, {cx + r * 0.6, cy + r}}, col);
  } else if (shape == "check") {
    c.pen.Poly({{cx - r, cy}, {cx - r * 0.6, cy - r * 0.4}, {cx - r * 0.2, cy}, {cx - r * 0.2, cy + r * 0.6}}, col);
    c.pen.Poly({{cx - r * 0.2, cy}, {cx + r * 0.6, cy - r * 0.8}, {cx + r, cy - r * 0.4}, {cx - r * 0.2, cy + r * 0.6}}, col);
  } else if (shape == "cross") {
    c.pen.Poly({{cx - r, cy - r * 0.7}, {cx - r * 0.7, cy - r}, {cx + r, cy + r * 0.7}, {cx + r * 0.7, cy + r}}, col);
    c.pen.Poly({{cx + r, cy - r * 0.7}, {cx + r * 0.7, cy - r}, {cx - r, cy + r * 0.7}, {cx - r * 0.7, cy + r}}, col);
  } else if (shape == "flag") {
    c.pen.Rect(static_cast<int>(cx - r * 0.6), static_cast<int>(cy - r), 2, static_cast<int>(2 * r), c.palette.Get("bark"));
    c.pen.Poly({{cx - r * 0.5, cy - r}, {cx + r, cy - r * 0.6}, {cx - r * 0.5, cy - r * 0.1}}, col);
  } else if (shape == "drop") {
    c.pen.Ball(cx, cy + r * 0.3, r * 0.6, col);
    c.pen.Poly({{cx - r * 0.55, cy + r * 0.1}, {cx, cy - r}, {cx + r * 0.55, cy + r * 0.1}}, col);
  } else if (shape == "sun") {
    c.pen.Ball(cx, cy, r * 0.55, col);
    for (int k = 0; k < 8; ++k)
      c.pen.Disc(cx + r * 0.85 * std::cos(k * std::numbers::pi / 4), cy + r * 0.85 * std::sin(k * std::numbers::pi / 4), 1.2, col);
  } else if (shape == "leaf") {
    c.pen.Poly({{cx - r, cy + r}, {cx - r * 0.3, cy - r * 0.3}, {cx + r, cy - r}, {cx + r * 0.3, cy + r * 0.3}}, col);
  } else if (shape == "road") {
    // A stretch of road running into the distance, its centre line dashed.
    c.pen.Poly({{cx - r * 0.35, cy - r}, {cx + r * 0.35, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}}, col);
    // A dash takes 0.3 r of every 0.6 r, so dash and gap are about equal. The max keeps a dash at
    // least a pixel high on small icons.
    for (double y = cy - r * 0.8; y < cy + r; y += r * 0.6)
      c.pen.Rect(static_cast<int>(cx) - 1, static_cast<int>(y), 2, std::max(1, static_cast<int>(r * 0.3)),
                 c.palette.Get("road_line"));
  } else if (shape == "clock") {
    // A round face with hour marks, a short hand at two o'clock and a long hand at step hand of 8.
    const Rgb ink = c.palette.Get("ink_dark");
    c.pen.Disc(cx, cy, r, c.palette.Get("paint_white"));
    for (int k = 0; k < 4; ++k)
      c.pen.Put(static_cast<int>(cx + r * 0.75 * std::cos(k * std::numbers::pi / 2)),
                static_cast<int>(cy + r * 0.75 * std::sin(k * std::numbers::pi / 2)), ink);
    // Twelve o'clock lies at -pi / 2 and angles grow clockwise. The long hand moves 45 degrees per
    // step, so hand=2 points to three o'clock.
    const double hour = -std::numbers::pi / 2 + std::numbers::pi / 3, minute = -std::numbers::pi / 2 + c.Num("hand", 0) * std::numbers::pi / 4;
    // Steps shorter than a pixel leave no gaps in the hand at any angle.
    for (double d = 0; d <= r * 0.45; d += 0.4)
      c.pen.Put(static_cast<int>(cx + d * std::cos(hour)), static_cast<int>(cy + d * std::sin(hour)), ink);
    for (double d = 0; d <= r * 0.7; d += 0.4)
      c.pen.Put(static_cast<int>(cx + d * std::cos(minute)), static_cast<int>(cy + d * std::sin(minute)), col);
    // The rim in the icon's colour.
    for (int k = 0; k < 64; ++k) {
      const double t = k * std::numbers::pi / 32;
      c.pen.Put(static_cast<int>(cx + r * std::cos(t)), static_cast<int>(cy + r * std::sin(t)), col);
    }
  } else if (shape == "snow") {
    for (int k = 0; k < 3; ++k) {
      // Three lines through the centre, 60 degrees apart, give the six arms.
      const double t = k * std::numbers::pi / 3;
      for (double d = -r; d <= r; d += 0.5)
        c.pen.Put(static_cast<int>(cx + d * std::cos(t)), static_cast<int>(cy + d * std::sin(t)), col);
    }
  } else {
    c.Fail("unknown icon shape \"" + shape + "\"");
  }
  c.pen.Outline();
}

void Glow(Ctx& c) {
  const Rgb col = c.Colour("c", "glow");
  const int frame = c.Num("frame", 0);
  const double cx = c.pen.w / 2.0, cy = c.pen.h / 2.0;
  // The glow shrinks by a pixel per frame and returns to full size on every third one.
  const double rx = c.pen.w / 2.0 - 1 - (frame % 3), ry = c.pen.h / 2.0 - 1 - (frame % 3);
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      const double d = std::hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry);
      // Dithered, each texel clear or solid: a glow is drawn among the map's cut-out sprites.
      static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      // The nearer the centre, the more of the sixteen thresholds are passed. At the very centre
      // the left side is 20 and all pass; half way out it is 10, which passes the entries 0 to 8,
      // nine pixels in sixteen.
      if (d < 1 && (1 - d) * 20 > kBayer[y % 4][x % 4] + 1) c.pen.Put(x, y, col);
    }
}

void Sparkle(Ctx& c) {
  const Rgb col = c.Colour("c", "white");
  const int frame = c.Num("frame", 0), cx = c.pen.w / 2, cy = c.pen.h / 2;
  // In a 16 x 16 cell the four frames have arms of 1, 3, 5 and 7 pixels, then the cycle starts
  // again.
  const int arm = 1 + (frame % 4) * std::max(1, std::min(c.pen.w, c.pen.h) / 8);
  for (int d = -arm; d <= arm; ++d) {
    // Solid in the middle and fainter outward: with an arm of 3 the tip gets 255 - 480 / 4 = 135.
    // Dividing by arm + 1 keeps the tip above 95 for the longest arms.
    const int a = 255 - std::abs(d) * 160 / (arm + 1);
    c.pen.Put(cx + d, cy, col, a);
    c.pen.Put(cx, cy + d, col, a);
  }
}

// The outline of the cell's ground diamond, width 1 or more: the diamond's pixels within that
// many steps of a pixel outside it.
void Outline(Ctx& c) {
  const Rgb col = c.Colour("c", "cursor");
  const int thick = std::max(1, c.Num("width", 1)), alpha = c.Num("alpha", 255);
  auto inside = [&](int x, int y) {
    double s, t;
    // Only the result of TileAt matters here; s and t are just its required outputs.
    return c.pen.Inside(x, y) && TileAt(c.pen, x, y, s, t);
  };
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      if (!inside(x, y)) continue;
      bool rim = false;
      // Looks along the four directions for a pixel outside the diamond, so width=2 marks the
      // pixels one and two steps from the edge. The search stops at the first hit.
      for (int d = 1; d <= thick && !rim; ++d)
        rim = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) || !inside(x, y + d);
      if (rim) c.pen.Put(x, y, col, alpha);
    }
}

// The rim of a 60 x 29 ground diamond whose top-left lies at (dx, dy) from the cell, clipped to the
// cell: border pieces cut from one surface's edge.
void Kerb(Ctx& c) {
  const Rgb col = c.Colour("c", "stone");
  const int dx = c.Num("dx", 0), dy = c.Num("dy", 0), thick = std::max(1, c.Num("width", 2));
  auto inside = [](int x, int y) { return InDiamond(60, 29, x, y); };
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      // Moves from cell to diamond coordinates. With dx = -30 the cell's left column is column 30
      // of the tile, so the cell shows its right half.
      const int u = x - dx, v = y - dy;
      if (!inside(u, v)) continue;
      bool rim = false;
      for (int d = 1; d <= thick && !rim; ++d)
        rim = !inside(u - d, v) || !inside(u + d, v) || !inside(u, v - d) || !inside(u, v + d);
      // The edges facing the light are lit.
      if (rim) c.pen.Put(x, y, Palette::Shade(col, v < 14 ? 1 : -1));
    }
}

// Terrain decorations laid over the ground where tiles meet. part=edge: a bank along one side of
// a tile, from (x0, y0) to (x1, y1) in the cell, `up` rows above the line and `down` below, tufts
// of `tuft` along it; part=post: a short post; part=patch: a soft patch of ground filling the cell.
void Decor(Ctx& c) {
  const std::string part = c.Text("part", "edge");
  const Rgb col = c.Colour("c", "grass");
  if (part == "edge") {
    const int x0 = c.Num("x0", 1), y0 = c.Num("y0", 20), x1 = c.Num("x1", 31), y1 = c.Num("y1", 35);
    const int up = c.Num("up", 2), down = c.Num("down", 2);
    const Rgb tuft = c.Colour("tuft", "leaf");
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
      // Integer interpolation along the line. The defaults give y = 20 + 15 * 10 / 30 = 25 at x =
      // 11. Swapped ends work too, as both differences change sign, and a vertical line skips the
      // division by zero and draws a single column.
      const int y = x1 == x0 ? y0 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
      // With the default two rows above and two below, the five rows are light, light, plain,
      // plain, dark, so the bank looks rounded.
      for (int k = -up; k <= down; ++k) c.pen.Put(x, y + k, Palette::Shade(col, k < 0 ? 1 : k == down ? -1 : 0));
      // One column in three gets a tuft on the row just above the bank.
      if (c.rand.Below(3) == 0) c.pen.Put(x, y - up - 1, tuft);
    }
  } else if (part == "post") {
    const int cx = c.pen.w / 2;
    c.pen.Rect(cx - 2, 3, 4, c.pen.h - 5, col);
    c.pen.Rect(cx - 2, 3, 1, c.pen.h - 5, Palette::Shade(col, 1));
    c.pen.Rect(cx - 3, 1, 6, 3, Palette::Shade(col, 1));
    c.pen.Rect(cx - 2, c.pen.h - 2, 4, 1, Palette::Shade(col, -2));
  } else if (part == "patch") {
    // Opaque: a sheet with see-through texels draws before the cut-out sheets, and its quads' depth
    // would cut the map sprites behind it.
    const double rx = c.pen.w / 2.0, ry = c.pen.h / 2.0;
    for (int y = 0; y < c.pen.h; ++y)
      for (int x = 0; x < c.pen.w; ++x) {
        const double a = (x + 0.5 - rx) / rx, b = (y + 0.5 - ry) / ry;
        // An ellipse that touches all four sides of the cell, its upper part a step lighter.
        if (a * a + b * b <= 1.0) c.pen.Put(x, y, Palette::Shade(col, b < -0.3 ? 1 : 0));
      }
  } else {
    c.Fail("decor takes part=edge, post or patch");
  }
}

// A ground diamond in one colour, see-through: cursors and cell marks.
void Tint(Ctx& c) {
  const Rgb col = c.Colour("c", "cursor");
  const int alpha = c.Num("alpha", 128);
  // Only the presence of the key counts, so clear=0 clears as well.
  const bool clear = c.Has("clear");
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x) {
      double s, t;
      if (TileAt(c.pen, x, y, s, t)) c.pen.Put(x, y, col, alpha);
      // A tile drawn packed among its neighbours must not carry what lay below its corners.
      else if (clear) std::fill_n(c.pen.img.At(c.pen.ox + x, c.pen.oy + y), 4, uint8_t{0});
    }
}

void Shadow(Ctx& c) {
  // The centre's coordinates serve as the radii too, so the ellipse fills the cell.
  const double cx = c.pen.w / 2.0, cy = c.pen.h / 2.0;
  for (int y = 0; y < c.pen.h; ++y)
    for (int x = 0; x < c.pen.w; ++x)
      if (std::hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy) <= 1) c.pen.Put(x, y, {0, 0, 0}, c.Num("alpha", 96));
}

// Empties the cell, for a picture that must not sit on what an earlier, overlapping cell drew.
void Clear(Ctx& c) {
  // Writes to the image directly, a row at a time, and leaves the pen's mask alone, so the cell
  // also counts as not drawn on.
  for (int y = 0; y < c.pen.h; ++y) std::fill_n(c.pen.img.At(c.pen.ox, c.pen.oy + y), 4 * c.pen.w, uint8_t{0});
}

void Fill(Ctx& c) { c.pen.Rect(0, 0, c.pen.w, c.pen.h, c.Colour("c", "panel"), c.Num("alpha", 255)); }

void Gradient(Ctx& c) {
  const Rgb a = c.Colour("c", "sky"), b = c.Colour("to", "panel");
  for (int y = 0; y < c.pen.h; ++y) {
    // t is 0 on the first row and 255 on the last, so both end colours appear unmixed. A cell one
    // row high has no last row to divide by and shows only the first colour.
    const int t = c.pen.h > 1 ? y * 255 / (c.pen.h - 1) : 0;
    const Rgb m{(a.r * (255 - t) + b.r * t) / 255, (a.g * (255 - t) + b.g * t) / 255, (a.b * (255 - t) + b.b * t) / 255};
    c.pen.Rect(0, y, c.pen.w, 1, m);
  }
}

// A gauge whose fill rises with the frame.
void Strip(Ctx& c) {
  const Rgb col = c.Colour("c", "gauge"), back = c.Colour("back", "panel_dark");
  const int frame = c.Num("frame", 0), frames = std::max(1, c.Num("frames", 1));
  c.pen.Rect(c.pen.w / 3, 0, c.pen.w / 3, c.pen.h, back);
  // With h = 22 and four frames the bar is 5, 10, 15 and 20 rows high: frame 0 already shows some,
  // and the last frame fills all but a row at both ends.
  const int fill = (c.pen.h - 2) * (frame + 1) / frames;
  c.pen.Rect(c.pen.w / 3 + 1, c.pen.h - 1 - fill, c.pen.w / 3 - 2, fill, col);
  c.pen.Outline();
}

void Dust(Ctx& c) {
  const Rgb col = c.Colour("c", "dust");
  const int frame = c.Num("frame", 0);
  // The puffs grow with the frame while their alpha falls by 30, from 220 down to a floor of 60,
  // which frame 6 reaches.
  const double grow = 0.15 + 0.07 * frame;
  for (int k = 0; k < 4; ++k)
    c.pen.Disc(c.pen.w * (0.3 + 0.13 * k), c.pen.h * (0.6 - 0.05 * (k % 2)), std::min(c.pen.w, c.pen.h) * grow, col,
               std::max(60, 220 - frame * 30));
}

void Tab(Ctx& c) {
  const Rgb col = c.Colour("c", "frame"), fill = c.Colour("fill", "panel");
  const int w = c.pen.w, h = c.pen.h;
  c.pen.Poly({{0, static_cast<double>(h)}, {3, 0}, {w - 3.0, 0}, {static_cast<double>(w), static_cast<double>(h)}}, fill);
  for (int y = 0; y < h; ++y) {
    // Integer division slants the sides in steps. With h = 12, x0 is 3 on the first four rows, 2
    // on the next four and 1 on the last four.
    const int x0 = 3 - 3 * y / std::max(1, h), x1 = w - 1 - x0;
    c.pen.Put(x0, y, Palette::Shade(col, -1));
    c.pen.Put(x1, y, Palette::Shade(col, -1));
  }
  c.pen.Rect(3, 0, w - 6, 1, Palette::Shade(col, 1));
}

void Badge(Ctx& c) {
  const Rgb col = c.Colour("c", "gold");
  c.pen.Ball(c.pen.w / 2.0, c.pen.h * 0.42, std::min(c.pen.w, c.pen.h) * 0.36, col);
  // The two ribbon ends come after the disc, so they overlap its lower rim.
  c.pen.Poly({{c.pen.w * 0.3, c.pen.h * 0.6}, {c.pen.w * 0.45, c.pen.h * 0.6}, {c.pen.w * 0.38, c.pen.h * 1.0}},
             c.Colour("ribbon", "paint_red"));
  c.pen.Poly({{c.pen.w * 0.55, c.pen.h * 0.6}, {c.pen.w * 0.7, c.pen.h * 0.6}, {c.pen.w * 0.62, c.pen.h * 1.0}},
             c.Colour("ribbon", "paint_red"));
  c.pen.Outline();
}

// ---- the title screen

// The pieces of the start-up title by part: sky and lake bands (stretched sideways, so even
// across), strips that tile every 60 pixels (hills, meadow, path), the town block, the figure
// (variant 0-3), the sign (frame 0-1), the ribbon, birds, a cloud and the progress bar.
void Title(Ctx& c) {
  const std::string part = c.Text("part", "sky");
  const int w = c.pen.w, h = c.pen.h;
  auto mix = [](Rgb a, Rgb b, int t) {
    return Rgb{(a.r * (255 - t) + b.r * t) / 255, (a.g * (255 - t) + b.g * t) / 255, (a.b * (255 - t) + b.b * t) / 255};
  };
  // Periodic in x over 60 pixels, so the strips tile.
  auto wave = [](int x, double k, double phase) { return std::sin((x * k / 60.0 + phase) * 2 * std::numbers::pi); };
  if (part == "sky") {
    const Rgb top = c.Colour("c", "#fafeff"), low = c.Colour("to", "#58b4f0");
    for (int y = 0; y < h; ++y) c.pen.Rect(0, y, w, 1, mix(top, low, y * 255 / std::max(1, h - 1)));
  } else if (part == "lake") {
    const Rgb top = c.Colour("c", "water"), low = c.Colour("to", "#0aafff");
    for (int y = 0; y < h; ++y) {
      Rgb col = mix(top, low, y * 255 / std::max(1, h - 1));
      // Light streaks on rows 2, 9, 16 and 5, 16, 27 and so on. As 7 and 11 share no divisor the
      // pattern repeats only after 77 rows and looks irregular.
      if (y % 7 == 2 || y % 11 == 5) col = Palette::Shade(col, 1);
      c.pen.Rect(0, y, w, 1, col);
    }
    c.pen.Rect(0, 0, w, 1, c.Colour("rim", "sand"));
  } else if (part == "hills") {
    const Rgb far = c.Colour("far", "#7fb89a"), near = c.Colour("c", "grass"), leaf = c.Colour("leaf", "leaf");
    // The sky behind the ridges goes on from the sky band's lowest colour.
    c.pen.Rect(0, 0, w, h, c.Colour("sky", "#58b4f0"));
    for (int x = 0; x < w; ++x) {
      // The far ridge stays between rows 5 and 23 and the near one between 25 and 39, so the near
      // ridge, drawn over it, never hides its crest.
      const int farTop = static_cast<int>(14 + 6 * wave(x, 1, 0.1) + 3 * wave(x, 2, 0.6));
      const int nearTop = static_cast<int>(32 + 5 * wave(x, 1, 0.55) + 2 * wave(x, 3, 0.2));
      for (int y = farTop; y < h; ++y) c.pen.Put(x, y, y == farTop ? Palette::Shade(far, 1) : far);
      for (int y = nearTop; y < h; ++y)
        c.pen.Put(x, y, y == nearTop ? Palette::Shade(near, 1) : (y - nearTop) % 9 == 4 && x % 5 == 0 ? Palette::Shade(near, -1) : near);
    }
    // Round trees on the near ridge, whole within the strip.
    for (int tx : {9, 31, 47}) {
      // The same formula as nearTop, so that a trunk stands on the ridge; they must be changed
      // together. The crowns reach from 5 to 52 across, clear of both ends of a 60-pixel strip.
      const int base = static_cast<int>(32 + 5 * wave(tx, 1, 0.55) + 2 * wave(tx, 3, 0.2));
      c.pen.Rect(tx, base - 4, 1, 5, c.Colour("trunk", "bark"));
      c.pen.Ball(tx + 0.5, base - 7, 4, leaf);
    }
  } else if (part == "meadow") {
    const Rgb grass = c.Colour("c", "grass");
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.pen.Put(x, y, Palette::Shade(grass, (x * 7 + y * 13) % 17 == 0 ? 1 : y > h - 4 ? -1 : 0));
    const char* blooms[] = {"flower", "#f4f0f8", "#f0c040"};
    for (int k = 0; k < 14; ++k) {
      // Keeps the flowers out of the first two rows and of the dark band at the bottom: y runs
      // from 2 to h - 4.
      const int x = c.rand.Below(w), y = 2 + c.rand.Below(h - 5);
      c.pen.Put(x, y, c.palette.Has(blooms[k % 3]) ? c.palette.Get(blooms[k % 3]) : c.palette.Get("#f4f0f8"));
    }
  } else if (part == "path") {
    const Rgb grass = Palette::Shade(c.Colour("grass", "grass"), -1), sand = c.Colour("c", "sand"), stone = c.Colour("stone", "stone");
    for (int x = 0; x < w; ++x) {
      // The upper edge moves between rows 2 and 5 and the lower one between 17 and 20. The two
      // waves have different lengths, so the path's width varies.
      const int upper = static_cast<int>(4 + 1.5 * wave(x, 2, 0.3)), lower = static_cast<int>(19 + 1.5 * wave(x, 1, 0.8));
      for (int y = 0; y < h; ++y) {
        Rgb col = y < upper || y > lower ? grass : sand;
        if (y == upper || y == lower) col = Palette::Shade(sand, -1);
        if (y > upper && y < lower && (x * 5 + y * 3) % 23 == 0) col = Palette::Shade(sand, 1);
        c.pen.Put(x, y, col);
      }
    }
    for (int k = 0; k < 5; ++k) {
      // The stones lie at x = 4 to 55 and y = 9 to 14, which keeps them on the sand and inside one
      // 60-pixel strip.
      const int x = 4 + 12 * k + c.rand.Below(4), y = 9 + c.rand.Below(6);
      c.pen.Rect(x, y, 2, 1, stone);
      c.pen.Put(x, y + 1, Palette::Shade(stone, -1));
    }
  } else if (part == "town") {
    // Houses side by side, seen from the front: walls, roofs and windows.
    const char* walls[] = {"plaster", "shop_mint", "brick", "plaster", "shop_pink", "timber", "concrete", "shop_blue"};
    const char* roofs[] = {"tile_red", "tile_blue", "tile_grey", "tile_green", "tile_red", "thatch", "tile_blue", "copper"};
    const int widths[] = {12, 10, 13, 9, 12, 11, 10, 12};
    int x = 0;
    // Goes on until the width is filled, and the pen cuts the last house at the cell's edge. The
    // eight-entry tables are reused in a cycle.
    for (int i = 0; x < w; ++i) {
      // The arithmetic varies the houses without random numbers: walls are 9, 14, 13, 12, 11 and
      // 10 high in turn, roofs 4, 5 and 6.
      const int hw = widths[i % 8], wallH = 9 + (i * 5) % 6, roofH = 4 + (i % 3);
      const Rgb wall = c.palette.Get(walls[i % 8]), roof = c.palette.Get(roofs[i % 8]);
      const int wallTop = h - wallH;
      c.pen.Rect(x, wallTop, hw, wallH, wall);
      c.pen.Rect(x + hw - 2, wallTop, 2, wallH, Palette::Shade(wall, -1));
      c.pen.Poly({{x - 1.0, wallTop + 0.0}, {x + hw / 2.0, wallTop - roofH + 0.0}, {x + hw + 1.0, wallTop + 0.0}}, roof);
      c.pen.Rect(x - 1, wallTop, hw + 2, 1, Palette::Shade(roof, -1));
      // Window rows start three below the top of the wall, six apart, and stop before the last
      // five rows, where the door stands.
      for (int fy = wallTop + 3; fy < h - 5; fy += 6)
        for (int fx = x + 2; fx + 2 < x + hw - 1; fx += 4) c.pen.Rect(fx, fy, 2, 3, i % 4 == 1 && fy == wallTop + 3 ? c.palette.Get("window_lit") : c.palette.Get("glass"));
      c.pen.Rect(x + hw / 2 - 1, h - 5, 3, 5, Palette::Shade(wall, -3));
      if (i == 3) {  // a church tower in the middle of the block
        // The tower's twelve rows end at h - 12, which is the top of this house's wall (9 + 15 % 6
        // = 12), so the tower rises straight from it.
        c.pen.Rect(x + 2, h - 24, 5, 12, c.palette.Get("concrete"));
        c.pen.Poly({{x + 1.0, h - 24.0}, {x + 4.5, h - 29.0}, {x + 8.0, h - 24.0}}, c.palette.Get("copper"));
        c.pen.Rect(x + 3, h - 21, 3, 3, c.palette.Get("#f6f0e0"));
      }
      x += hw + 1;
    }
    c.pen.Outline();
  } else if (part == "walker") {
    // A child facing us: hair (or a hat) by variant, shirt colour by variant.
    const int v = c.Num("variant", 0);
    const char* shirts[] = {"paint_red", "shop_blue", "#f0c040", "shop_mint"};
    const char* hairs[] = {"hair_dark", "#c07a3a", "hair_dark", "#e8d08a"};
    const Rgb skin = c.Colour("skin", "skin"), shirt = c.palette.Has(shirts[v % 4]) ? c.palette.Get(shirts[v % 4]) : c.palette.Get("#d04040");
    const Rgb hair = c.palette.Has(hairs[v % 4]) ? c.palette.Get(hairs[v % 4]) : c.palette.Get("#402818");
    const Rgb legs = c.Colour("legs", "cloth_dark");
    const double cx = w / 2.0;
    c.pen.Ball(cx, 7.5, 5.2, skin);
    if (v == 2) {  // a straw hat
      c.pen.Rect(1, 3, w - 2, 2, c.palette.Get("thatch"));
      c.pen.Rect(4, 0, w - 8, 3, c.palette.Get("thatch"));
    } else {
      c.pen.Rect(3, 2, w - 6, 3, hair);
      c.pen.Rect(3, 4, 2, v == 1 || v == 3 ? 8 : 4, hair);
      c.pen.Rect(w - 5, 4, 2, v == 1 || v == 3 ? 8 : 4, hair);
    }
    c.pen.Put(static_cast<int>(cx) - 2, 8, c.palette.Get("#302020"));
    c.pen.Put(static_cast<int>(cx) + 2, 8, c.palette.Get("#302020"));
    c.pen.Rect(static_cast<int>(cx) - 1, 10, 3, 1, c.palette.Get("#c06050"));
    c.pen.Rect(4, 13, w - 8, 8, shirt);
    c.pen.Rect(static_cast<int>(cx), 13, w / 2 - 4, 8, Palette::Shade(shirt, -1));
    c.pen.Rect(2, 14, 2, 6, skin);
    c.pen.Rect(w - 4, 14, 2, 6, Palette::Shade(skin, -1));
    if (v == 1) c.pen.Rect(4, 19, w - 8, 4, Palette::Shade(shirt, 1));  // a skirt
    c.pen.Rect(5, 21, 3, 6, legs);
    c.pen.Rect(w - 8, 21, 3, 6, Palette::Shade(legs, -1));
    c.pen.Rect(4, 27, 4, 2, c.palette.Get("#503020"));
    c.pen.Rect(w - 8, 27, 4, 2, c.palette.Get("#503020"));
    c.pen.Outline();
  } else if (part == "sign") {
    // The placard the figure holds up in front of itself: a wooden board with a little house
    // painted on it, the hands on its top edge and the legs below; frame 1 lifts it a pixel.
    const int lift = c.Num("frame", 0) == 1 ? 0 : 1;
    const Rgb wood = c.Colour("c", "timber"), paint = c.Colour("paint", "paint_red"), skin = c.Colour("skin", "skin");
    const Rgb legs = c.Colour("legs", "cloth_dark");
    const int cx = 19;  // the figure's middle across the board
    c.pen.Rect(cx - 4, 19, 3, 6, legs);
    c.pen.Rect(cx + 1, 19, 3, 6, Palette::Shade(legs, -1));
    c.pen.Rect(cx - 5, 25, 4, 2, c.palette.Get("#503020"));
    c.pen.Rect(cx + 1, 25, 4, 2, c.palette.Get("#503020"));
    const int top = 1 + lift, bh = 17;
    c.pen.Rect(1, top, w - 2, bh, wood);
    c.pen.Rect(1, top, w - 2, 1, Palette::Shade(wood, 1));
    c.pen.Rect(1, top + 6, w - 2, 1, Palette::Shade(wood, -1));
    c.pen.Rect(1, top + 12, w - 2, 1, Palette::Shade(wood, -1));
    c.pen.Rect(w / 2 - 6, top + 8, 12, 7, c.palette.Get("plaster"));
    c.pen.Poly({{w / 2 - 8.0, top + 8.0}, {w / 2.0, top + 2.0}, {w / 2 + 8.0, top + 8.0}}, paint);
    c.pen.Rect(w / 2 - 1, top + 11, 3, 4, Palette::Shade(wood, -2));
    c.pen.Outline();
    // The hands and the glint come after the outline, so they keep their colours and the board's
    // edge stays unbroken beneath them.
    c.pen.Rect(cx - 9, top - 1, 3, 3, skin);
    c.pen.Rect(cx + 6, top - 1, 3, 3, Palette::Shade(skin, -1));
    const Rgb glint = c.palette.Get("#fffbe0");
    // The glint jumps from the left end of the board to the right one between the two frames.
    const int gx = lift == 1 ? 7 : w - 9, gy = top + 4;
    c.pen.Put(gx, gy, glint), c.pen.Put(gx - 1, gy, glint), c.pen.Put(gx + 1, gy, glint);
    c.pen.Put(gx, gy - 1, glint), c.pen.Put(gx, gy + 1, glint);
  } else if (part == "ribbon") {
    const Rgb col = c.Colour("c", "paint_red");
    c.pen.Poly({{0.0, 1.0}, {8.0, 1.0}, {8.0, h - 1.0}, {0.0, h - 1.0}, {3.0, h / 2.0}}, Palette::Shade(col, -1));
    c.pen.Poly({{w + 0.0, 1.0}, {w - 8.0, 1.0}, {w - 8.0, h - 1.0}, {w + 0.0, h - 1.0}, {w - 3.0, h / 2.0}}, Palette::Shade(col, -1));
    c.pen.Rect(6, 0, w - 12, h - 1, col);
    c.pen.Rect(6, 0, w - 12, 1, Palette::Shade(col, 1));
    c.pen.Rect(8, h / 2 - 1, w - 16, 1, c.palette.Get("gold"));
    c.pen.Outline();
  } else if (part == "bird") {
    // A gull gliding: two bent wings and a small body.
    const Rgb col = c.Colour("c", "#f8f8f8"), dark = c.Colour("edge", "#404850");
    const double cx = w / 2.0, cy = h * 0.55;
    for (int x = 0; x < w; ++x) {
      const double d = std::fabs(x + 0.5 - cx) / cx;
      // d runs from 0 at the body to 1 at the wing tips. The wing rises to the bend at d = 0.45
      // and then falls; both formulas give 0.315 h there, so the wing has no break.
      const int y = static_cast<int>(cy - (d < 0.45 ? d * h * 0.7 : (0.9 - d) * h * 0.7));
      c.pen.Put(x, y, dark);
      c.pen.Put(x, y + 1, col);
    }
    c.pen.Disc(cx, cy + 1, std::max(1.5, w / 14.0), col);
    c.pen.Put(static_cast<int>(cx) + 1, static_cast<int>(cy), c.palette.Get("#f0a030"));
  } else if (part == "cloud") {
    const Rgb col = c.Colour("c", "#ffffff"), shade = c.Colour("shade", "#d8e4f0");
    c.pen.Disc(w * 0.3, h * 0.62, h * 0.3, shade);
    c.pen.Disc(w * 0.55, h * 0.5, h * 0.4, shade);
    c.pen.Disc(w * 0.78, h * 0.64, h * 0.27, shade);
    // The light discs are smaller and set higher than the shaded ones, so a rim of shade is left
    // along the bottom of the cloud.
    c.pen.Disc(w * 0.3, h * 0.57, h * 0.27, col);
    c.pen.Disc(w * 0.55, h * 0.45, h * 0.36, col);
    c.pen.Disc(w * 0.78, h * 0.6, h * 0.23, col);
    c.pen.Rect(static_cast<int>(w * 0.2), static_cast<int>(h * 0.62), static_cast<int>(w * 0.65), static_cast<int>(h * 0.2), col);
  } else if (part == "bar") {
    const Rgb edge = c.Colour("c", "#203060"), back = c.Colour("back", "#101828");
    c.pen.Rect(0, 0, w, h, edge);
    c.pen.Rect(1, 1, w - 2, h - 2, back);
    c.pen.Put(0, 0, {0, 0, 0}, 0), c.pen.Put(w - 1, 0, {0, 0, 0}, 0);
  } else if (part == "fill") {
    const Rgb col = c.Colour("c", "#60d040");
    // Rows 1 and 2 are lightened by two steps and one, and the last drawn row is darkened, for a
    // glossy look. The outermost line of the cell stays free.
    for (int y = 1; y < h - 1; ++y) c.pen.Rect(1, y, w - 2, 1, Palette::Shade(col, y == 1 ? 2 : y == 2 ? 1 : y == h - 2 ? -1 : 0));
  } else if (part == "logo") {
    // The game's name in block letters on a wooden board (rows top to top + board, the rest
    // clear); band=1 adds a ribbon below the board for the subtitle.
    static const std::map<char, const char*> font = {
        {'T', "11111001000010000100001000010000100"}, {'O', "01110100011000110001100011000101110"},
        {'W', "10001100011000110101101011010101010"}, {'N', "10001110011010110011100011000110001"},
        {'R', "11110100011000111110101001001010001"}, {'K', "10001100101010011000101001001010001"},
        {'S', "01111100001000001110000010000111110"}};
    const std::string name = c.Text("name", "TOWN");
    const Rgb wood = c.Colour("c", "timber"), ink = c.Colour("ink", "#fff4c8"), edge = c.Colour("edge", "#5a2e10");
    const int scale = std::max(1, c.Num("scale", 3)), top = c.Num("top", 0), boardH = c.Num("board", h - top);
    c.pen.Rect(8, top, w - 16, boardH, wood);
    for (int y = top + 6; y < top + boardH - 2; y += 8) c.pen.Rect(8, y, w - 16, 1, Palette::Shade(wood, -1));
    c.pen.Rect(8, top, w - 16, 2, Palette::Shade(wood, 1));
    c.pen.Rect(8, top + boardH - 2, w - 16, 2, Palette::Shade(wood, -2));
    // A letter is five blocks wide plus one of space, and the last space is taken off. "TOWN" at
    // scale 3 measures 4 * 18 - 3 = 69 pixels.
    const int advance = 6 * scale, textW = static_cast<int>(name.size()) * advance - scale;
    const int x0 = (w - textW) / 2, y0 = top + (boardH - 7 * scale) / 2;
    for (size_t i = 0; i < name.size(); ++i) {
      const auto it = font.find(name[i]);
      // A character outside this small font leaves a blank of one letter's width and is no fault,
      // unlike in GlyphWord.
      if (it == font.end()) continue;
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if (it->second[r * 5 + k] == '1') {
            const int px = x0 + static_cast<int>(i) * advance + k * scale, py = y0 + r * scale;
            // The shadow block goes first and its own letter block covers most of it. As blocks
            // are drawn left to right and top to bottom, a shadow falls only on places drawn
            // later, never over a finished block.
            c.pen.Rect(px + 1, py + 1, scale, scale, edge);
            c.pen.Rect(px, py, scale, scale, ink);
          }
    }
    if (c.Num("band", 0) == 1) {
      const Rgb ribbon = c.Colour("ribbon", "paint_red");
      // The ribbon takes 20 rows and ends four above the bottom, so the board must be given a
      // height that leaves them free.
      const int ry = h - 24, rh = 20;
      c.pen.Poly({{20.0, ry + 0.0}, {w - 20.0, ry + 0.0}, {w - 28.0, ry + rh + 0.0}, {28.0, ry + rh + 0.0}}, ribbon);
      c.pen.Rect(30, ry + 2, w - 60, 1, c.palette.Get("gold"));
    }
    c.pen.Outline();
  } else {
    c.Fail("title takes part=sky, lake, hills, meadow, path, town, walker, sign, ribbon, bird, cloud, bar, fill or logo");
  }
}

// Draws nothing, but its row still counts when ParseLayout measures the sheet. One such cell can
// therefore make a sheet larger than its pictures need.
void Size(Ctx&) {}

// A battery seen from the side: the body's fill rises with level (0 to levels - 1); charging
// draws a bolt over an empty body instead.
void Battery(Ctx& c) {
  const Rgb edge = c.Colour("c", "ink"), col = c.Colour("fill", "gauge");
  const int w = c.pen.w, h = c.pen.h, tip = std::max(2, w / 10);
  // With w = 30 the tip is 3 wide and the body 26, which leaves the last column of the cell clear.
  const int bw = w - tip - 1;
  c.pen.Rect(0, 0, bw, h, edge);
  c.pen.Rect(1, 1, bw - 2, h - 2, c.palette.Get("panel_dark"));
  c.pen.Rect(bw, h / 3, tip, h - 2 * (h / 3), edge);
  // Charging returns after the bolt, so level and levels are not read.
  if (c.Num("charging", 0) != 0) {
    const double cx = bw / 2.0, cy = h / 2.0;
    const Rgb bolt = c.palette.Get("gold");
    c.pen.Poly({{cx + 3, 1}, {cx - 5, cy + 1.5}, {cx + 1.5, cy + 1.5}}, bolt);
    c.pen.Poly({{cx - 1.5, cy - 1.5}, {cx + 5, cy - 1.5}, {cx - 3, h - 1.0}}, bolt);
    return;
  }
  const int levels = std::max(2, c.Num("levels", 14)), level = c.Num("level", 0);
  // Divides by levels - 1 so that the highest level fills the body: with an inner width of 22 and
  // 14 levels, level 13 gives 22 and level 6 gives 10. levels is held to at least 2, which rules
  // out a division by zero.
  const int inner = bw - 4, fill = inner * level / (levels - 1);
  // The lowest fifth shows in red: with 14 levels, 13 / 5 = 2, so levels 0 to 2.
  const Rgb shown = level <= (levels - 1) / 5 ? c.palette.Get("paint_red") : col;
  if (fill > 0) c.pen.Rect(2, 2, fill, h - 4, shown);
}

// The one list of recipe names. ParseLayout checks rows against it and DrawSheet looks the
// function up in it, so a new recipe needs only an entry here. The map is built on the first call
// and is sorted, which also fixes the order of RecipeNames.
const std::map<std::string, std::function<void(Ctx&)>>& Recipes() {
  static const std::map<std::string, std::function<void(Ctx&)>> r = {
      {"badge", Badge},     {"battery", Battery},     {"building", Building}, {"bush", Bush},       {"clear", Clear},       {"decor", Decor},     {"dust", Dust},       {"figure", Figure},
      {"fill", Fill},       {"glow", Glow},         {"glyph", Glyph},     {"gradient", Gradient}, {"ground", Ground},
      {"head", Head},       {"icon", Icon},         {"kerb", Kerb},         {"outline", Outline}, {"panel", Panel},     {"prop", Prop},
      {"road", Road},       {"rock", Rock},         {"shadow", Shadow},   {"site", Site},       {"size", Size},       {"slope", Slope},
      {"sparkle", Sparkle}, {"strip", Strip},       {"tab", Tab},         {"tint", Tint},       {"title", Title},
      {"tree", Tree},
      {"water", Water},
  };
  return r;
}

std::string Substitute(const std::string& v, int col, int row, int index) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    // In a layout four columns wide, the picture at column 2 of row 1 has index 6, so "frame=$i"
    // becomes frame 6. A '$' before any other character stays as it is, which lets a glyph list
    // contain the sign itself.
    if (v[i] == '$' && i + 1 < v.size() && (v[i + 1] == 'c' || v[i + 1] == 'r' || v[i + 1] == 'i')) {
      out += std::to_string(v[i + 1] == 'c' ? col : v[i + 1] == 'r' ? row : index);
      ++i;
    } else {
      out += v[i];
    }
  }
  return out;
}

}  // namespace

// ---- palette

Rgb Palette::Shade(Rgb c, int step) {
  if (step == 0) return c;
  if (step > 0) {
    Rgb out = c;
    // Each step moves a quarter of the way to white, blue a fifth, plus a small constant, so steps
    // add up. Grey 100 becomes (144, 144, 135), a little warm. The clamp stops white from passing
    // 255.
    for (int i = 0; i < step; ++i) out = {Clamp(out.r + (255 - out.r) / 4 + 6), Clamp(out.g + (255 - out.g) / 4 + 6), Clamp(out.b + (255 - out.b) / 5 + 4)};
    return out;
  }
  // Here grey 100 becomes (72, 74, 84) after one step, and further steps apply to that result.
  Rgb out = c;
  // Darker steps lean toward blue, as shadows do in daylight.
  for (int i = 0; i < -step; ++i) out = {out.r * 72 / 100, out.g * 74 / 100, Clamp(out.b * 80 / 100 + 4)};
  return out;
}

Palette Palette::Parse(const std::string& text, const std::string& name) {
  Palette p;
  const Tsv t = ParseTsv(name, text, TsvRows::kFull, {"name", "rgb"});
  for (const TsvRow& row : t.rows) {
    const std::string& n = row.Get("name");
    const std::string& v = row.Get("rgb");
    if (n.empty()) row.Fail("a colour needs a name");
    if (p.colours_.count(n)) row.Fail("colour \"" + n + "\" given twice");
    // Both the length and the sign are checked before the six digits are read, so the loop below
    // stays inside the string.
    if (v.size() != 7 || v[0] != '#') row.Fail("colour \"" + v + "\" is not #RRGGBB");
    int d[6];
    for (int i = 0; i < 6; ++i)
      if ((d[i] = Hex(v[static_cast<size_t>(i + 1)])) < 0) row.Fail("colour \"" + v + "\" is not #RRGGBB");
    // Two digits make one channel: "#10ff08" gives 16, 255 and 8.
    p.colours_[n] = {d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]};
  }
  return p;
}

Palette Palette::Read(const std::string& path) { return Parse(vmf_tools::ReadFile(path), path); }

Rgb Palette::Get(const std::string& name) const {
  // Seven characters starting with '#' are read as a colour value and never looked up, so a
  // palette entry with such a name could not be reached.
  if (name.size() == 7 && name[0] == '#') {
    int d[6];
    // The message has no file or line, as the palette does not know who asked; Ctx::Colour adds
    // them for a layout's own arguments.
    for (int i = 0; i < 6; ++i)
      if ((d[i] = Hex(name[static_cast<size_t>(i + 1)])) < 0) throw DataError("colour \"" + name + "\" is not #RRGGBB");
    return {d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]};
  }
  const auto it = colours_.find(name);
  if (it == colours_.end()) throw DataError("no colour \"" + name + "\" in the palette");
  return it->second;
}

// ---- layouts

std::vector<Sheet> ParseLayout(const Tsv& table) {
  // Done once before the rows, so a missing column is reported for the file as a whole, even when
  // the table has no rows.
  for (const char* c : {"sheet", "cell", "x", "y", "w", "h", "cols", "rows", "recipe", "args"})
    if (!table.Has(c)) throw DataError(table.file + ": the header lacks column \"" + c + "\"");
  std::vector<Sheet> sheets;
  // Keeps positions in the sheets vector and not pointers, since adding a sheet may move the
  // others. Sheets keep the order in which they first appear, and their rows need not stand
  // together.
  std::map<std::string, size_t> at;
  std::set<std::string> names;
  for (const TsvRow& row : table.rows) {
    Cell c;
    c.sheet = row.Get("sheet");
    c.name = row.Get("cell");
    c.recipe = row.Get("recipe");
    c.file = row.file;
    c.line = row.line;
    if (c.sheet.empty() || c.name.empty()) row.Fail("a row needs a sheet and a cell name");
    // The joined name is also the name of the PNG that may replace the cell, so no two cells can
    // claim the same file.
    if (!names.insert(c.sheet + "." + c.name).second) row.Fail("cell \"" + c.name + "\" given twice in its sheet");
    c.x = row.Int("x"), c.y = row.Int("y"), c.w = row.Int("w"), c.h = row.Int("h");
    // An empty field means one picture; a field with text must be a number.
    c.cols = row.Get("cols").empty() ? 1 : row.Int("cols");
    c.rows = row.Get("rows").empty() ? 1 : row.Int("rows");
    // The limit applies to the whole block of pictures: a cell 64 wide may have 64 columns, and 65
    // would make 4160 and be refused.
    if (c.x < 0 || c.y < 0 || c.w <= 0 || c.h <= 0 || c.cols <= 0 || c.rows <= 0 || c.w * c.cols > 4096 ||
        c.h * c.rows > 4096)
      row.Fail("cell position or size out of range");
    // Checked here so that the fault names the row. DrawSheet then looks the recipe up without a
    // test of its own.
    if (!Recipes().count(c.recipe)) row.Fail("unknown recipe \"" + c.recipe + "\"");
    std::istringstream words(row.Get("args"));
    for (std::string word; words >> word;) {
      const size_t eq = word.find('=');
      // The first '=' divides the word, so "a=b=c" gives key a and value "b=c". Words are split at
      // white space, so a value cannot contain any. A key given twice keeps its last value, and an
      // empty value is allowed.
      if (eq == std::string::npos || eq == 0) row.Fail("argument \"" + word + "\" is not key=value");
      c.args[word.substr(0, eq)] = word.substr(eq + 1);
    }
    auto found = at.find(c.sheet);
    if (found == at.end()) {
      found = at.emplace(c.sheet, sheets.size()).first;
      sheets.push_back(Sheet{c.sheet, {}, 0, 0});
    }
    Sheet& s = sheets[found->second];
    // The sheet becomes the smallest area from (0, 0) that holds all its cells.
    s.width = std::max(s.width, c.x + c.w * c.cols);
    s.height = std::max(s.height, c.y + c.h * c.rows);
    s.cells.push_back(std::move(c));
  }
  return sheets;
}

std::vector<Sheet> ReadLayout(const std::string& path) { return ParseLayout(ReadTsv(path)); }

std::vector<std::string> RecipeNames() {
  std::vector<std::string> out;
  for (const auto& [name, f] : Recipes()) out.push_back(name);
  return out;
}

engine::RgbaImage DrawSheet(const Sheet& sheet, const Palette& palette, const std::string& pngFolder) {
  engine::RgbaImage img(sheet.width, sheet.height);
  // The order of the rows is the order of drawing, so where cells overlap the later row lies on
  // top.
  for (const Cell& cell : sheet.cells) {
    const std::filesystem::path override =
        pngFolder.empty() ? std::filesystem::path() : std::filesystem::path(pngFolder) / (sheet.name + "." + cell.name + ".png");
    std::error_code ec;
    // The form with an error code does not throw; a path that cannot be checked counts as absent,
    // and the recipe draws the cell.
    if (!pngFolder.empty() && std::filesystem::exists(override, ec)) {
      const engine::RgbaImage png = engine::ReadImageFile(override.string());
      // One PNG replaces the whole block of cols x rows pictures, not a single one of them.
      if (png.width != cell.w * cell.cols || png.height != cell.h * cell.rows)
        throw DataError(override.string() + ": " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                        " does not fit cell \"" + cell.name + "\" of " + std::to_string(cell.w * cell.cols) + " x " +
                        std::to_string(cell.h * cell.rows));
      // Copies all four channels, so clear pixels of the PNG also wipe what an earlier cell left
      // there.
      for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) std::copy_n(png.At(x, y), 4, img.At(cell.x + x, cell.y + y));
      continue;
    }
    const auto& recipe = Recipes().at(cell.recipe);
    for (int r = 0; r < cell.rows; ++r)
      for (int col = 0; col < cell.cols; ++col) {
        const int index = r * cell.cols + col;
        Args args;
        // A fresh set for each picture, because the placeholders stand for its own column, row and
        // index.
        for (const auto& [k, v] : cell.args) args[k] = Substitute(v, col, r, index);
        // The seed comes from the names and the index, not from the position, so moving a cell or
        // adding others leaves its random details alone, while renaming changes them. A seed
        // argument is mixed in to get another variant under the same name.
        const uint64_t seed = Fnv(sheet.name + "/" + cell.name + "/" + std::to_string(index)) ^
                              static_cast<uint64_t>(args.count("seed") ? ParseInt(args["seed"], cell.file + ":" + std::to_string(cell.line)) : 0);
        Ctx ctx{Pen{img, cell.x + col * cell.w, cell.y + r * cell.h, cell.w, cell.h}, palette, args, Rand{seed}, cell};
        recipe(ctx);
      }
  }
  return img;
}

}  // namespace vmf_tools::art
