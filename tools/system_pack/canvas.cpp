/*
 * Mixes shapes into 32-bit ARGB pixels, where a shape is a yes-or-no test on a point. FillShaded
 * turns the test into a share of each pixel and hands it to Over, which does the blending; Fill is
 * the same path with one colour, while Copy bypasses blending. The shape makers capture their
 * arguments by value, so shapes can be stored, nested and reused at any position.
 */
#include "tools/system_pack/canvas.h"

#include <algorithm>
#include <cmath>

namespace vmf_tools::system_art {

namespace {
// Samples along each side of a pixel; 16 in all, so coverage moves in sixteenths.
constexpr int kSamples = 4;
}

// Step runs from -255 to 255 and alpha is kept. A channel of 100 becomes 131 at step 51 and 80 at
// step -51; the two ends give white and black.
Colour Colour::Shade(int step) const {
  auto towards = [&](int v) { return step >= 0 ? v + (255 - v) * step / 255 : v + v * step / 255; };
  return {towards(r), towards(g), towards(b), a};
}

void Canvas::Over(int x, int y, Colour c, double share) {
  // Clipping happens here for each pixel, so a filled rectangle may hang over any edge of the
  // canvas.
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || share <= 0) return;
  uint32_t& d = argb_[static_cast<size_t>(y) * w_ + x];
  const double sa = c.a / 255.0 * share;
  const double da = (d >> 24) / 255.0;
  const double oa = sa + da * (1 - sa);
  // Nothing visible results, and mix divides by oa.
  if (oa <= 0) return;
  // Dividing by the resulting alpha keeps colours straight: an opaque red at share 0.5 on an empty
  // pixel stays full red, with alpha 128.
  auto mix = [&](int s, int dv) {
    return static_cast<uint32_t>(std::lround(std::clamp((s * sa + dv * da * (1 - sa)) / oa, 0.0, 255.0)));
  };
  const uint32_t r = mix(c.r, static_cast<int>(d >> 16 & 255)), g = mix(c.g, static_cast<int>(d >> 8 & 255)),
                 b = mix(c.b, static_cast<int>(d & 255));
  const uint32_t a = static_cast<uint32_t>(std::lround(oa * 255));
  d = a << 24 | r << 16 | g << 8 | b;
}

void Canvas::Fill(int x, int y, int w, int h, const std::function<bool(double, double)>& inside, Colour c) {
  FillShaded(x, y, w, h, inside, [&](double, double) { return c; });
}

void Canvas::FillShaded(int x, int y, int w, int h, const std::function<bool(double, double)>& inside,
                        const std::function<Colour(double, double)>& colour) {
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way, never on its border.
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          hits += inside(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples);
      // The colour is asked for once, at the pixel's centre, and only if a sample hit; 6 hits give
      // a share of 0.375.
      if (hits) Over(x + px, y + py, colour(px + 0.5, py + 0.5), hits / double(kSamples * kSamples));
    }
}

// Replaces pixels, transparent ones included. Only the right and bottom edges are clipped, so sx,
// sy, x and y must not be negative.
void Canvas::Copy(const Canvas& from, int sx, int sy, int w, int h, int x, int y) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (x + i < w_ && y + j < h_ && sx + i < from.w_ && sy + j < from.h_)
        argb_[static_cast<size_t>(y + j) * w_ + x + i] = from.argb_[static_cast<size_t>(sy + j) * from.w_ + sx + i];
}

std::function<bool(double, double)> Disc(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// r is the outer radius and the width grows inwards: r = 10 and width = 3 accept distances from 7
// to 10.
std::function<bool(double, double)> Ring(double cx, double cy, double r, double width) {
  return [=](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    return d <= r && d >= r - width;
  };
}

std::function<bool(double, double)> RoundRect(double rx, double ry, double w, double h, double radius) {
  return [=](double x, double y) {
    if (x < rx || y < ry || x > rx + w || y > ry + h) return false;
    // The nearest point of the rectangle shrunk by the radius: in a corner it is the arc's centre,
    // elsewhere the distance stays within the radius. With radius 4 at the origin, (1, 1) is
    // measured from (4, 4), and 18 > 16 leaves it out. The radius may be at most half of either
    // side, or the clamp limits cross.
    const double cx = std::clamp(x, rx + radius, rx + w - radius), cy = std::clamp(y, ry + radius, ry + h - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

std::function<bool(double, double)> Stroke(Point a, Point b, double width) {
  return [=](double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    // The nearest place on the segment, 0 at a and 1 at b. Clamping makes the ends round, and a
    // segment of no length becomes a disc at a.
    const double t = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return ex * ex + ey * ey <= width * width / 4;
  };
}

std::function<bool(double, double)> Polygon(std::vector<Point> p) {
  return [p = std::move(p)](double x, double y) {
    // Flips at each edge crossed to the right of the point, so an odd count means inside,
    // whichever way the corners run. The last corner joins the first; level edges never pass the
    // first test, so the division is never by zero.
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    return in;
  };
}

// Stops at the first part that accepts the point; an empty list accepts nothing.
std::function<bool(double, double)> Any(std::vector<std::function<bool(double, double)>> parts) {
  return [parts = std::move(parts)](double x, double y) {
    for (const auto& f : parts)
      if (f(x, y)) return true;
    return false;
  };
}

std::function<bool(double, double)> Except(std::function<bool(double, double)> shape,
                                           std::function<bool(double, double)> hole) {
  return [=](double x, double y) { return shape(x, y) && !hole(x, y); };
}

}  // namespace vmf_tools::system_art
