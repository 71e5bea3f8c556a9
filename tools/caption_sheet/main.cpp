// Draws the art sheets that carry pre-rendered captions in the base language:
//   vmf_caption_sheet DATA_DIR OUT_DIR
// Each sheet named by DATA_DIR/art/captions.tsv is drawn from its pack's layouts, then every caption
// row's Japanese text is centred in its cell (with a one-pixel outline when the row names one) and
// the sheet is written to OUT_DIR/<sheet>.png. A text wider or taller than its cell fails the run,
// naming the row.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/text_image_renderer.h"
#include "runtime/exceptions.h"
#include "tools/art/art.h"
#include "tools/command_line.h"
#include "tools/data_gen/texts_check.h"

namespace {

namespace fs = std::filesystem;
namespace art = vmf_tools::art;

constexpr int32_t kTextSize = 10;

// The alpha is fixed at 255. Casting to unsigned first lets red reach the upper bits without
// signed overflow: pure red gives 0xFFFF0000.
int32_t Argb(const art::Rgb& c) {
  return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                              static_cast<uint32_t>(c.b));
}

// Lays the text picture over the sheet at (x, y), inside the cell, its edges blended.
void Stamp(engine::RgbaImage& sheet, const engine::RgbaImage& text, int32_t x, int32_t y, int32_t cx, int32_t cy,
           int32_t cw, int32_t ch) {
  for (int32_t ty = 0; ty < text.height; ++ty)
    for (int32_t tx = 0; tx < text.width; ++tx) {
      const int32_t px = x + tx, py = y + ty;
      // The shifted outline copies and the picture's padding may pass the cell's edge; this keeps
      // them off neighbouring cells. It is also the only bounds check before sheet.At, so the cell
      // itself must lie inside the sheet.
      if (px < cx || py < cy || px >= cx + cw || py >= cy + ch) continue;
      const uint8_t* src = text.At(tx, ty);
      const int a = src[3];
      if (a == 0) continue;
      uint8_t* dst = sheet.At(px, py);
      // A weighted average, rounded to nearest by the 127: ink 200 at alpha 128 over 100 gives
      // 150.
      for (int i = 0; i < 3; ++i) dst[i] = static_cast<uint8_t>((src[i] * a + dst[i] * (255 - a) + 127) / 255);
      dst[3] = static_cast<uint8_t>(a + dst[3] * (255 - a) / 255);
    }
}

// The ink's bounds in a rendered text (the renderer pads its pictures).
struct Ink {
  int32_t left = 0, top = 0, width = 0, height = 0;
};
Ink InkOf(const engine::RgbaImage& text) {
  // The bounds start inside out so that the first ink pixel sets all four. Only pixels at least
  // half opaque count; with none, r stays -1 and an all-zero Ink results.
  int32_t l = text.width, t = text.height, r = -1, b = -1;
  for (int32_t y = 0; y < text.height; ++y)
    for (int32_t x = 0; x < text.width; ++x)
      if (text.At(x, y)[3] >= 128) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  if (r < 0) return {};
  return {l, t, r - l + 1, b - t + 1};
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_caption_sheet DATA_DIR OUT_DIR\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  if (argc != 3) return vmf_cli::UsageError(kUsage);
  try {
    const fs::path data(argv[1]);
    const vmf_tools::Tsv captions = vmf_tools::ReadTsv((data / "art" / "captions.tsv").string(), vmf_tools::TsvRows::kFull,
                                                       {"pack", "sheet", "x", "y", "w", "h", "text", "colour", "outline"});
    std::vector<std::string> textFiles, problems;
    for (const auto& e : fs::directory_iterator(data / "texts"))
      if (e.path().extension() == ".tsv") textFiles.push_back(e.path().string());
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(textFiles.begin(), textFiles.end());
    const datagen::TextSet texts = datagen::LoadTexts(textFiles, problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return vmf_cli::kFailed;
    const art::Palette palette = art::Palette::Read((data / "art" / "palette.tsv").string());
    const std::string pngDir = (data / "art" / "png").string();

    // Sheets are kept by name so that later rows add to the picture earlier rows drew on. Nothing
    // is written until all rows have passed, so a failing row leaves OUT_DIR as it was.
    std::map<std::string, engine::RgbaImage> drawn;
    std::vector<std::string> order;
    for (const vmf_tools::TsvRow& row : captions.rows) {
      const std::string& pack = row.Get("pack");
      const std::string& name = row.Get("sheet");
      // The pack becomes part of a path, so an empty name, a slash or ".." must not lead away from
      // its own folder under art.
      if (pack.empty() || pack.find('/') != std::string::npos || pack.find("..") != std::string::npos)
        row.Fail("pack \"" + pack + "\" is not a folder name");
      if (!drawn.count(name)) {
        bool found = false;
        std::vector<fs::path> layouts;
        for (const auto& e : fs::directory_iterator(data / "art" / pack))
          if (e.path().extension() == ".tsv") layouts.push_back(e.path());
        std::sort(layouts.begin(), layouts.end());
        for (const fs::path& l : layouts)
          for (const art::Sheet& s : art::ReadLayout(l.string()))
            if (s.name == name) {
              // emplace keeps the first sheet of a repeated name, so the sorted layout order
              // decides which one is used.
              drawn.emplace(name, art::DrawSheet(s, palette, pngDir));
              found = true;
            }
        if (!found) row.Fail("no sheet \"" + name + "\" in the layouts of " + pack);
        order.push_back(name);
      }
      engine::RgbaImage& sheet = drawn.at(name);
      const int32_t cx = row.Int("x"), cy = row.Int("y"), cw = row.Int("w"), ch = row.Int("h");
      if (cw < 1 || ch < 1 || cx < 0 || cy < 0 || cx + cw > sheet.width || cy + ch > sheet.height)
        row.Fail("the cell lies outside the sheet");
      const datagen::TextRow* text = texts.Find(row.Get("text"));
      // The code below dereferences text, so it relies on Fail not returning.
      if (!text || text->ja.empty()) row.Fail("no Japanese text \"" + row.Get("text") + "\"");
      const rt::String words = rt::String::FromUtf8(text->ja);
      const bool outlined = row.Get("outline") != "-";
      const engine::RgbaImage picture =
          engine::TextImageRenderer::Render(words, Argb(palette.Get(row.Get("colour"))), kTextSize);
      const Ink ink = InkOf(picture);
      const int32_t margin = outlined ? 1 : 0;
      // The outline needs a pixel on each side: ink 18 wide just fits a 20-pixel cell when
      // outlined, 19 does not.
      if (ink.width + 2 * margin > cw || ink.height + 2 * margin > ch)
        row.Fail("text \"" + text->ja + "\" is " + std::to_string(ink.width) + " x " + std::to_string(ink.height) +
                 " pixels, its cell " + std::to_string(cw) + " x " + std::to_string(ch));
      // Centres the ink, not the padded picture, which is why the ink's offset is taken off. With
      // cx 40, cw 30 and ink 21 wide at left 2, x is 40 + 4 - 2 = 42; the ink starts at 44, with 4
      // pixels free on its left and 5 on its right.
      const int32_t x = cx + (cw - ink.width) / 2 - ink.left, y = cy + (ch - ink.height) / 2 - ink.top;
      if (outlined) {
        // The same words at the same size make a picture that lines up with the face. Its eight
        // copies, one pixel off in each direction, go down first so that the face covers their
        // middle.
        const engine::RgbaImage ring =
            engine::TextImageRenderer::Render(words, Argb(palette.Get(row.Get("outline"))), kTextSize);
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) Stamp(sheet, ring, x + dx, y + dy, cx, cy, cw, ch);
      }
      Stamp(sheet, picture, x, y, cx, cy, cw, ch);
    }
    fs::create_directories(argv[2]);
    for (const std::string& name : order) engine::WritePngFile(std::string(argv[2]) + "/" + name + ".png", drawn.at(name));
    return 0;
  } catch (const vmf_tools::DataError& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "vmf_caption_sheet: %s\n", e.Message().ToUtf8().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vmf_caption_sheet: %s\n", e.what());
  }
  return vmf_cli::kFailed;
}
