// The system pack's small painter: an ARGB picture on which shapes are laid with straight-alpha
// "over", their edges smoothed by 4 x 4 samples a pixel. Plain C++: the pack is built before the
// libraries that embed it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vmf_tools::system_art {

struct Colour {
  int r = 0, g = 0, b = 0, a = 255;
  static Colour Argb(uint32_t v) {
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255),
            static_cast<int>(v >> 24)};
  }
  Colour Alpha(int alpha) const { return {r, g, b, a * alpha / 255}; }
  // Towards white (positive) or black (negative) by step in 255ths.
  Colour Shade(int step) const;
};

struct Point {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height) : w_(width), h_(height), argb_(static_cast<size_t>(width) * height, 0) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint32_t>& pixels() const { return argb_; }

  // Paints colour over every pixel of the rectangle (x, y, w, h) by the share of its samples that
  // `inside` accepts; shape coordinates are relative to the rectangle's top left.
  void Fill(int x, int y, int w, int h, const std::function<bool(double, double)>& inside, Colour c);
  // The same with a colour per sample position (gradients).
  void FillShaded(int x, int y, int w, int h, const std::function<bool(double, double)>& inside,
                  const std::function<Colour(double, double)>& colour);
  // Copies the rectangle (sx, sy, w, h) of another canvas to (x, y).
  void Copy(const Canvas& from, int sx, int sy, int w, int h, int x, int y);

 private:
  void Over(int x, int y, Colour c, double share);
  int w_, h_;
  std::vector<uint32_t> argb_;
};

// Shape tests over cell coordinates.
std::function<bool(double, double)> Disc(double cx, double cy, double r);
std::function<bool(double, double)> Ring(double cx, double cy, double r, double width);
std::function<bool(double, double)> RoundRect(double x, double y, double w, double h, double radius);
// A stroke of the given width from a to b with round ends.
std::function<bool(double, double)> Stroke(Point a, Point b, double width);
std::function<bool(double, double)> Polygon(std::vector<Point> corners);
std::function<bool(double, double)> Any(std::vector<std::function<bool(double, double)>> parts);
std::function<bool(double, double)> Except(std::function<bool(double, double)> shape,
                                           std::function<bool(double, double)> hole);

}  // namespace vmf_tools::system_art
