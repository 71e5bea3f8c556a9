// The game's desktop icon, a small house on a patch of isometric ground in the art's style: every
// size is drawn from the same shapes at its own resolution, outlined one shade darker.
#include "tools/art/desktop_icon.h"

#include <utility>
#include <vector>

namespace vmf_tools::art {

namespace {

struct Pt {
  double x, y;
};
struct Colour {
  int r, g, b;
};
struct Shape {
  std::vector<Pt> points;  // in 0..1 of the icon's side
  Colour fill;
};

// Ground, then the house's two walls, its roof's two slopes, the door and the window.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {{{0.50, 0.44}, {0.97, 0.68}, {0.50, 0.92}, {0.03, 0.68}}, {96, 168, 74}},
      {{{0.22, 0.50}, {0.50, 0.64}, {0.50, 0.86}, {0.22, 0.72}}, {214, 196, 160}},
      {{{0.50, 0.64}, {0.78, 0.50}, {0.78, 0.72}, {0.50, 0.86}}, {240, 226, 192}},
      {{{0.22, 0.50}, {0.36, 0.20}, {0.64, 0.34}, {0.50, 0.64}}, {176, 58, 46}},
      {{{0.50, 0.64}, {0.64, 0.34}, {0.78, 0.50}}, {214, 84, 60}},
      {{{0.30, 0.64}, {0.38, 0.68}, {0.38, 0.82}, {0.30, 0.78}}, {110, 74, 48}},
      {{{0.58, 0.66}, {0.70, 0.60}, {0.70, 0.70}, {0.58, 0.76}}, {120, 180, 220}},
  };
  return shapes;
}

bool Inside(const std::vector<Pt>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

engine::RgbaImage DrawDesktopIcon(int size) {
  engine::RgbaImage image;
  image.width = image.height = size;
  image.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
  std::vector<int> owner(static_cast<size_t>(size) * size, -1);
  const auto& shapes = Shapes();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / size, v = (y + 0.5) / size;
      for (size_t s = 0; s < shapes.size(); ++s)
        if (Inside(shapes[s].points, u, v)) owner[static_cast<size_t>(y) * size + x] = static_cast<int>(s);
    }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int s = owner[static_cast<size_t>(y) * size + x];
      if (s < 0) continue;
      // A pixel next to another shape or to the outside is the outline: its face one shade darker.
      bool edge = false;
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        const int n = nx < 0 || ny < 0 || nx >= size || ny >= size ? -1 : owner[static_cast<size_t>(ny) * size + nx];
        if (n < s) edge = true;
      }
      Colour c = shapes[static_cast<size_t>(s)].fill;
      if (edge) c = {c.r * 3 / 5, c.g * 3 / 5, c.b * 3 / 5};
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  return image;
}


}  // namespace vmf_tools::art
