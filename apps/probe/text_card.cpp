// vmf_probe text-card [--headless] --out FILE.png [--golden REF.png] [--log FILE [--golden-log REF]]:
// paints every line, rectangle, arc and triangle form and every text form (Latin and Japanese,
// three size classes, anchored, numbers, outlined, shadowed, in boxes) under transforms, blends and
// filters; saves the frame and the engine's draw log of that frame, and compares them with the
// references (VMF_UPDATE_GOLDEN=1 writes the references instead).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "engine/core/files.h"
#include "engine/gfx/draw_log.h"
#include "framework/draw/draw_context.h"

namespace {

using vmf::DrawContext;
using vmf::Matrix3;

// 240 by 220 units; Paint fills exactly this area and Run passes the same numbers to the card host
// as its size.
constexpr int32_t kWidth = 240, kHeight = 220;

// A literal with the top bit set does not fit a signed 32-bit integer, so it is written unsigned
// and cast with its bits unchanged: 0xFF40C0FF becomes -12533505.
int32_t Argb(uint32_t v) { return static_cast<int32_t>(v); }

void Shapes(DrawContext& g) {
  g.SetColorRgb(255, 255, 255);
  // Gives start heights 6, 13 and 20 with thicknesses 1, 2 and 3; each line drops 4 units, so a
  // slanted edge is covered at three widths.
  for (int i = 0; i < 3; ++i) {
    const float y = static_cast<float>(6 + 7 * i);
    g.DrawLine(6, y, 70, y + 4, static_cast<float>(i + 1));
  }
  g.DrawLine(76, 10, 76, 10, 2);  // zero length
  g.DrawLine(80, 4, 80, 26, 1);   // the axis rule
  g.DrawRect(86, 4, 26, 20, Argb(0xFF40C0FFu));
  g.DrawRectInclusive(90, 8, 18, 12);
  g.FillArc(118, 2, 26, 26, 30, 270, Argb(0xFFFFC040u));
  g.SetColorRgb(200, 200, 255);
  // A negative sweep; the filled arc above takes a positive one, so both signs are in the picture.
  g.DrawArc(148, 2, 26, 26, 90, -300, 2);
  g.FillRoundRect(180, 4, 54, 22, 6, Argb(0xFF80FF80u));
  g.FillTriangle(6.0f, 34.0f, 40.0f, 44.0f, 10.0f, 58.0f, Argb(0xFFFF6060u));
  g.FillTriangle(46, 34, 76, 58, 46, 58, Argb(0xFFC080FFu));
  g.ClearRect(82, 34, 12, 24);
}

// Each push is popped before the next group starts, because state left behind would also change
// what Texts paints afterwards. The last group nests a scale inside a translation and pops them in
// the opposite order.
void Transformed(DrawContext& g) {
  g.PushMatrix(Matrix3::SharedRotation(20));  // turns the rectangle about its first point
  g.SetColorRgb(255, 160, 40);
  g.FillRect(110, 36, 60, 20);
  g.SetColorRgb(20, 20, 20);
  g.DrawLine(112, 46, 168, 46, 2);
  g.DrawString("Turned", 114, 38);
  g.PopMatrix();
  g.PushBlend(0, 128, 0);
  g.FillRoundRect(180, 34, 54, 22, 8, Argb(0xFFFFFFFFu));
  g.DrawStringAnchored("Faded", 0x22, Argb(0xFFFF4040u), 207, 45);
  g.PopBlend();
  g.PushColorFilter(2, Argb(0xFF60FF60u));
  g.FillArc(100, 60, 24, 24, 0, 360, Argb(0xFFFFFFFFu));
  g.PopColorFilter();
  g.PushColorFilter(1, Argb(0x80FF00FFu));
  g.FillTriangle(130.0f, 84.0f, 150.0f, 60.0f, 170.0f, 84.0f, Argb(0xFF40FFFFu));
  g.PopColorFilter();
  g.PushTranslate(true, 180, 60);
  g.PushMatrix(Matrix3::SharedScale(2, 2));
  g.SetColorRgb(255, 255, 255);
  g.DrawString("x2", 2, 0);
  g.PopMatrix();
  g.PopTranslate();
}

// The first three rows sit at y 92, 114 and 136, one per size class, and each pass ends its own
// SetFontSize with a PopStyle before the next begins.
void Texts(DrawContext& g) {
  for (int32_t size = 0; size < 3; ++size) {
    g.SetFontSize(size);
    g.SetColorRgb(255, 255, 255);
    const float y = static_cast<float>(92 + size * 22);
    g.DrawString("Latin Aa", 6, y);
    g.DrawStringAnchored("日本語のテキスト", 4, Argb(0xFFFFE080u), 234, y);
    g.PopStyle();
  }
  g.SetColorRgb(255, 255, 255);
  g.DrawNumber(-42, 0x40, 6, 178);
  g.DrawText(nullptr, "Outlined", Argb(0xFF2040FFu), 17, 40, 162);
  g.DrawShadowedText("影付き", Argb(0xFF000000u), 130, 162);
  g.SetColorRgb(255, 255, 160);
  g.DrawStringInBox("boxed", 2, 6, 184, 100);
  g.DrawOutlinedTextInBox("outlined box", Argb(0xFF800000u), 0x22, 120, 192, 110);
  g.DrawShadowedTextInBox("影の箱", Argb(0xFF000000u), 0x10, 6, 204, 100);
}

void Paint(DrawContext& g) {
  // Empties the log before the first shape, so the entries copied after the paint belong to this
  // one frame.
  engine::DrawLog::Clear();
  g.SetColorRgb(20, 24, 32);
  g.FillRect(0, 0, kWidth, kHeight);
  Shapes(g);
  Transformed(g);
  Texts(g);
}

// Filled by the afterPaint hook and read by WriteLog once RunCard has returned.
std::vector<engine::DrawLogEntry> lastFrame;

// Through the one replacing write, which refuses a folder, a FIFO or a device and reports a full disk.
bool WriteLog(const std::string& path) {
  std::string out;
  for (const auto& e : lastFrame) {
    char line[256];
    // Bounds are rounded to two decimals and colours to three, so smaller differences do not show
    // in the text. A null or empty pass name is written as "-" to keep its column from being
    // blank.
    std::snprintf(line, sizeof line, "%d %d %s %.2f %.2f %.2f %.2f %.3f %.3f %.3f %.3f\n", static_cast<int>(e.kind),
                  e.vertexCount, e.pass.IsNull() || e.pass.Length() == 0 ? "-" : e.pass.ToUtf8().c_str(),
                  static_cast<double>(e.minX), static_cast<double>(e.minY), static_cast<double>(e.maxX),
                  static_cast<double>(e.maxY), static_cast<double>(e.firstColor.r),
                  static_cast<double>(e.firstColor.g), static_cast<double>(e.firstColor.b),
                  static_cast<double>(e.firstColor.a));
    out += line;
  }
  try {
    engine::Files::WriteAllBytes(path, rt::ByteArray::FromVector(std::vector<uint8_t>(out.begin(), out.end())));
    return true;
  } catch (const rt::Exception&) {
    return false;
  }
}

int Run(const std::vector<std::string>& args) {
  probe::CardArgs a;
  if (!probe::ParseCardArgs(args, true, a)) {
    std::fprintf(stderr,
                 "usage: vmf_probe text-card [--headless] --out FILE.png [--golden REF.png] [--log FILE "
                 "[--golden-log REF]]\n");
    return 2;
  }
  probe::CardOptions o;
  o.name = "text-card";
  o.width = kWidth;
  o.height = kHeight;
  o.paint = Paint;
  // Copies the entries right after the paint, so WriteLog does not depend on what the log holds
  // once the host has finished.
  o.afterPaint = [] { lastFrame = engine::DrawLog::Entries(); };
  // Set before RunCard, since the frame is painted in there; without --log no entries are asked
  // for.
  engine::DrawLog::enabled = !a.log.empty();
  if (probe::RunCard(o, a) != 0) return 1;
  if (!a.log.empty() && !WriteLog(a.log)) {
    std::fprintf(stderr, "text-card: cannot write %s\n", a.log.c_str());
    return 1;
  }
  bool same = a.golden.empty() || probe::SamePicture(o.name, a.out, a.golden);
  // SameText stands before "&& same" so that it runs even when the pictures already differ, and
  // one run covers both references.
  if (!a.goldenLog.empty()) same = probe::SameText(o.name, a.log, a.goldenLog) && same;
  return same ? 0 : 1;
}

// Constructed during static initialisation, which hands Run over under the name text-card together
// with its usage text.
probe::Registration reg("text-card", "[--headless] --out FILE.png [--golden REF.png] [--log FILE [--golden-log REF]]",
                        Run);

}  // namespace
