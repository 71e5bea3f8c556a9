/*
 * Builds single pictures of an animated scene out of parts cropped from a drawn sheet. ReadClipArt
 * loads the art once. DrawClipFrame then only reads it and derives a picture from the frame number
 * and size alone, so frames can be drawn in any order. Each picture is painted back to front at
 * reduced size, tinted as a whole and enlarged, and the board is blended on last. A missing sheet
 * or cell ends in a DataError.
 */
#include "tools/start_up_movie/clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/art/art.h"
#include "tools/tsv/tsv.h"

namespace vmf_tools::movie {

namespace fs = std::filesystem;

namespace {

// The first sheet of that name wins; it is returned as a copy because the list it came from ends
// with this call.
art::Sheet ReadSheet(const std::string& file, const std::string& name) {
  for (art::Sheet& s : art::ReadLayout(file))
    if (s.name == name) return s;
  throw DataError(file + ": no sheet " + name);
}

// Only the right and bottom edges of the source are checked, so x and y must not be negative. The
// result is w x h even where the source runs out.
engine::RgbaImage Crop(const engine::RgbaImage& from, int x, int y, int w, int h) {
  engine::RgbaImage out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (x + i < from.width && y + j < from.height) std::copy_n(from.At(x + i, y + j), 4, out.At(i, j));
  return out;
}

// `part` over `into` with its top-left at (x, y), each source pixel `scale` wide, faded by `alpha`.
void Blend(engine::RgbaImage& into, const engine::RgbaImage& part, int x, int y, int scale = 1, float alpha = 1) {
  for (int j = 0; j < part.height * scale; ++j) {
    const int ty = y + j;
    if (ty < 0 || ty >= into.height) continue;
    for (int i = 0; i < part.width * scale; ++i) {
      const int tx = x + i;
      if (tx < 0 || tx >= into.width) continue;
      // Whole-number division repeats source pixels: at scale 3, target columns 0 to 2 all read
      // source column 0.
      const uint8_t* s = part.At(i / scale, j / scale);
      const float a = s[3] / 255.0f * alpha;
      // Skipping here leaves the target pixel as it was, its alpha included.
      if (a <= 0) continue;
      uint8_t* d = into.At(tx, ty);
      // The target counts as opaque whatever its alpha says: an opaque 200 at alpha 0.5 over 100
      // gives 150. That is why the result's alpha is set to 255.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::lround(s[c] * a + d[c] * (1 - a)));
      d[3] = 255;
    }
  }
}

// The reference points into `art`, which must outlive its use.
const engine::RgbaImage& Part(const ClipArt& art, const std::string& name) {
  auto it = art.parts.find(name);
  if (it == art.parts.end()) throw DataError("the start-up title's art has no cell " + name);
  return it->second;
}

// Eases from 0 to 1 with a gentle start and end, and holds those values outside the span. From 0
// to 0.55, t = 0.1375 gives x = 0.25 and a result of about 0.16. `from` and `to` must differ,
// since their distance is the divisor.
float Smooth(float from, float to, float t) {
  const float x = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

}  // namespace

ClipArt ReadClipArt(const std::string& dataFolder) {
  const fs::path data(dataFolder);
  const art::Palette palette = art::Palette::Read((data / "art" / "palette.tsv").string());
  const std::string png = (data / "art" / "png").string();
  ClipArt art;
  const std::string titleFile = (data / "art" / "title" / "title.tsv").string();
  const art::Sheet title = ReadSheet(titleFile, "title");
  art.title = art::DrawSheet(title, palette, png);
  // Only cells one column by one row become parts; of two with the same name, the later replaces
  // the earlier.
  for (const art::Cell& c : title.cells)
    if (c.recipe != "size" && c.cols == 1 && c.rows == 1) art.parts[c.name] = Crop(art.title, c.x, c.y, c.w, c.h);
  const std::string boardFile = (data / "art" / "pack13" / "title.tsv").string();
  art.board = art::DrawSheet(ReadSheet(boardFile, "title_logo"), palette, png);
  return art;
}

engine::RgbaImage DrawClipFrame(const ClipArt& art, int width, int height, int frame, int frames) {
  // Runs from exactly 0 on the first picture to exactly 1 on the last; a clip of one picture shows
  // the finished scene.
  const float t = frames > 1 ? static_cast<float>(frame) / static_cast<float>(frames - 1) : 1.0f;
  // The scene in art pixels, doubled on the way out.
  const int k = std::max(1, std::min(width, height) / 180);
  // Rounded up so that the enlarging below never reads past the scene: 641 x 360 gives k = 2 and
  // cw = 321, and the last column, 640, reads scene column 320.
  const int cw = (width + k - 1) / k, ch = (height + k - 1) / k;
  engine::RgbaImage scene(cw, ch);
  const engine::RgbaImage& sky = Part(art, "sky");
  const engine::RgbaImage& hills = Part(art, "hills");
  const engine::RgbaImage& meadow = Part(art, "meadow");
  const engine::RgbaImage& path = Part(art, "path");
  const engine::RgbaImage& town = Part(art, "town");
  const int ground = ch * 11 / 20;  // the horizon, where the hills stand
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      // The sky is stretched down to the horizon and tiled across; below the horizon its last row
      // repeats until the meadow covers it. The inner max keeps a scene one pixel high, whose
      // ground is 0, from dividing by zero.
      const int sy = std::min(sky.height - 1, y * sky.height / std::max(1, ground));
      std::copy_n(sky.At(x % sky.width, sy), 4, scene.At(x, y));
      scene.At(x, y)[3] = 255;
    }
  const engine::RgbaImage& cloud = Part(art, "cloud");
  // A share of 0 would put the cloud just off the left edge and 1 just off the right; it travels
  // from 0.15 to 0.65.
  Blend(scene, cloud, static_cast<int>(-cloud.width + (cw + cloud.width) * (0.15f + 0.5f * t)), ground / 5);
  // The hills reach 4 pixels below the horizon, and the meadow, painted next, starts at the
  // horizon over them.
  for (int x = 0; x < cw; x += hills.width) Blend(scene, hills, x, ground - hills.height + 4);
  for (int y = ground; y < ch; y += meadow.height)
    for (int x = 0; x < cw; x += meadow.width) Blend(scene, meadow, x, y);
  const int pathY = ground + (ch - ground) * 3 / 5;
  for (int x = 0; x < cw; x += path.width) Blend(scene, path, x, pathY);
  // Painted after the path, with its foot 6 pixels below the path's top edge.
  Blend(scene, town, (cw - town.width) / 2, pathY - town.height + 6);
  // Birds cross once the light has come.
  if (t > 0.45f) {
    // Restarts at 0 when the birds appear and reaches 1 on the last picture, when both are at x =
    // -40. They are painted before the tint, so they share the remaining dusk.
    const float b = (t - 0.45f) / 0.55f;
    Blend(scene, Part(art, "bird_large"), static_cast<int>(cw - (cw + 40) * b), ground / 2);
    Blend(scene, Part(art, "bird_small"), static_cast<int>(cw + 20 - (cw + 60) * b), ground / 2 + 14);
  }
  // Night: darker and bluer, lifting over the first half.
  const float day = Smooth(0.0f, 0.55f, t);
  const float night[3] = {30, 38, 92};
  // At t = 0 a channel keeps 35% and gains half the night colour: a grey of 200 becomes 85 in red
  // and 116 in blue. Once day is 1 the pixels are unchanged.
  const float light = 0.35f + 0.65f * day;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      uint8_t* p = scene.At(x, y);
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(p[c] * light + night[c] * (1 - day) * 0.5f, 0.0f, 255.0f)));
    }
  engine::RgbaImage out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) std::copy_n(scene.At(x / k, y / k), 4, out.At(x, y));
  // The title board fades in over the light, as large as fits in whole steps.
  const int boardScale = std::max(1, std::min(width * 4 / 5 / art.board.width, height / 3 / art.board.height));
  // The board goes onto the enlarged picture, so the night tint does not touch it and its scale is
  // independent of k.
  const int boardX = (width - art.board.width * boardScale) / 2;
  // Nothing shows up to t = 0.3, half strength comes at 0.475 and full strength at 0.65.
  Blend(out, art.board, boardX, height / 12, boardScale, Smooth(0.3f, 0.65f, t));
  return out;
}

}  // namespace vmf_tools::movie
