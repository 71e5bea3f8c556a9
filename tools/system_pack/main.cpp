// Writes the system sprite pack: part lists, its images (a corner marker, a panel sheet, the touch
// ring, the balloon sheet, the key icons of data/art/system, the spinner, the loading indicator's
// frame and the step, busy and transfer animations) and sprite sets 0 to 21 that draw them or
// coloured pieces, as one resource archive, and emits it as a C++ source that registers it as the
// embedded resource "system_pack.vpk".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"
#include "tools/command_line.h"
#include "tools/system_pack/pictures.h"
#include "tools/tsv/tsv.h"

namespace {

using vmf_tools::SpriteKey;
using vmf_tools::SpriteSetWriter;
namespace art = vmf_tools::system_art;

// Image slots of the drawn sheets.
constexpr int kCloseSlot = 38, kLanguageSlot = 40;
constexpr int kKeySlot = 31, kWheelSlot = 32, kFrameSlot = 33, kDotSlot = 34, kBusySlot = 35, kTransferSlot = 36,
              kBusyPanelSlot = 37, kOnlineSlot = 39, kCursorSlot = 41;

// ---- a PNG writer
uint32_t Crc(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c;
}
void Be32(std::vector<uint8_t>& o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<uint8_t>(v >> s));
}
void Chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(tag, tag + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Be32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}
std::vector<uint8_t> Png(int w, int h, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t c = argb[static_cast<size_t>(y * w + x)];
      raw.push_back(static_cast<uint8_t>(c >> 16));
      raw.push_back(static_cast<uint8_t>(c >> 8));
      raw.push_back(static_cast<uint8_t>(c));
      raw.push_back(static_cast<uint8_t>(c >> 24));
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(size);
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    std::fprintf(stderr, "vmf_system_pack: compression failed\n");
    std::exit(1);
  }
  z.resize(size);
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, static_cast<uint32_t>(w));
  Be32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

std::vector<uint32_t> Ring() {
  std::vector<uint32_t> p(80 * 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      const double d = std::hypot(x - 39.5, y - 39.5);
      const double edge = 1.0 - std::min(1.0, std::fabs(d - 34.0) / 4.0);
      p[static_cast<size_t>(y * 80 + x)] = static_cast<uint32_t>(edge * 230) << 24 | 0xF0F8FFu;
    }
  return p;
}
// The web view's close button: a white cross on a dark disc, 44 pixels square.
std::vector<uint32_t> CloseCross() {
  std::vector<uint32_t> p(44 * 44);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) {
      const double dx = x - 21.5, dy = y - 21.5;
      const double disc = std::clamp(20.5 - std::hypot(dx, dy), 0.0, 1.0);
      const double along = std::fabs(std::fabs(dx) - std::fabs(dy)) / std::sqrt(2.0);
      const double cross = std::fabs(dx) < 11 && std::fabs(dy) < 11 ? std::clamp(2.6 - along, 0.0, 1.0) : 0.0;
      const uint32_t shade = static_cast<uint32_t>(0x30 + (0xFF - 0x30) * cross);
      p[static_cast<size_t>(y * 44 + x)] =
          static_cast<uint32_t>(disc * 235) << 24 | shade << 16 | shade << 8 | shade;
    }
  return p;
}

std::vector<uint32_t> Marker() {
  std::vector<uint32_t> p(16 * 16, 0);
  for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = p[static_cast<size_t>(i * 16)] = 0xFFFFD040u;
  return p;
}
std::vector<uint32_t> PanelSheet() {
  std::vector<uint32_t> p(256 * 304);
  for (int y = 0; y < 304; ++y)
    for (int x = 0; x < 256; ++x)
      p[static_cast<size_t>(y * 256 + x)] = 0xFF000000u | static_cast<uint32_t>(40 + y / 2) << 16 |
                                            static_cast<uint32_t>(60 + y / 4) << 8 | static_cast<uint32_t>(120 + x / 4);
  return p;
}

// The balloon sheet: a 21 x 21 block of nine 7 x 7 frame parts (white face, dark rim, rounded
// corners) and below it, at (0, 21), the 10 x 7 tail pointing down. The parts' height sets the
// balloon's, which must hold a line of label text below its top margin.
std::vector<uint32_t> BalloonSheet() {
  constexpr int kW = 21, kH = 28, kBlock = 21;
  std::vector<uint32_t> p(kW * kH, 0);
  const uint32_t face = 0xFFFFFFFFu, rim = 0xFF404858u;
  for (int y = 0; y < kBlock; ++y)
    for (int x = 0; x < kBlock; ++x) {
      const int dx = x < kBlock / 2 ? x : kBlock - 1 - x, dy = y < kBlock / 2 ? y : kBlock - 1 - y;
      if (dx + dy < 2) continue;  // the rounded corner
      const bool edge = dx == 0 || dy == 0 || dx + dy == 2;
      p[static_cast<size_t>(y * kW + x)] = edge ? rim : face;
    }
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      const int half = 5 - (y * 5) / 6;  // half width of the row, narrowing downwards
      const int d = x < 5 ? 4 - x : x - 5;
      if (d >= half) continue;
      p[static_cast<size_t>((kBlock + y) * kW + x)] = (d == half - 1 || y == 6) && y > 0 ? rim : face;
    }
  return p;
}

// ---- sprite sets from coloured pieces
SpriteKey Rect(int frame, int x, int y, int w, int h, uint32_t colour, int kind = -2) {
  SpriteKey k;
  k.frame = frame, k.kind = kind, k.x = x, k.y = y, k.w = w, k.h = h, k.colour = colour;
  return k;
}

std::vector<uint8_t> OnePiece(int frames, int w, int h, uint32_t colour) {
  SpriteSetWriter s;
  s.frameCount = frames;
  auto& layer = s.AddLayer();
  for (int f = 0; f < frames; ++f)
    layer.keys.push_back(Rect(f, -w / 2, -h / 2, w, h, colour + static_cast<uint32_t>(f) * 0x000810u));
  return s.Build();
}

// Frame 0: layers 0-8 the nine parts of a 4-pixel frame, 9-11 a title bar; frames 1-3: layers 0-2
// button bars (plain, selected, field).
std::vector<uint8_t> DialogFrame() {
  SpriteSetWriter s;
  s.frameCount = 4;
  const uint32_t edge = 0xFF3A4A78u, fill = 0xFF1C2440u, corner = 0xFF8090C8u;
  const int parts[9][4] = {{0, 0, 4, 4}, {0, 0, 1, 4}, {0, 0, 4, 4}, {0, 4, 4, 1}, {4, 4, 1, 1},
                           {0, 4, 4, 1}, {0, 0, 4, 4}, {0, 0, 1, 4}, {0, 0, 4, 4}};
  const uint32_t colours[9] = {corner, edge, corner, edge, fill, edge, corner, edge, corner};
  const uint32_t bars[3] = {0xFF506088u, 0xFFD0A040u, 0xFF303848u};
  for (int i = 0; i < 12; ++i) {
    auto& layer = s.AddLayer();
    if (i < 9) {
      layer.keys.push_back(Rect(0, parts[i][0], parts[i][1], parts[i][2], parts[i][3], colours[i]));
    } else {
      const int w = i == 10 ? 1 : 4;
      layer.keys.push_back(Rect(0, 0, 0, w, 12, i == 10 ? 0xFF5868A0u : 0xFF7080B8u));
    }
    if (i < 3)
      for (int f = 1; f < 4; ++f) layer.keys.push_back(Rect(f, 0, 0, i == 1 ? 1 : 3, 16, bars[f - 1]));
  }
  return s.Build();
}

// Frames 0-8 the nine parts of the balloon frame (image slot 30), frame 9 its tail.
std::vector<uint8_t> BalloonFrame() {
  SpriteSetWriter s;
  s.frameCount = 10;
  auto& layer = s.AddLayer();
  for (int f = 0; f < 9; ++f) {
    SpriteKey k = Rect(f, 0, 0, 7, 7, 0xFFFFFFFFu, 30);
    k.sx = (f % 3) * 7, k.sy = (f / 3) * 7;
    layer.keys.push_back(k);
  }
  SpriteKey tail = Rect(9, 0, 0, 10, 7, 0xFFFFFFFFu, 30);
  tail.sy = 21;
  layer.keys.push_back(tail);
  return s.Build();
}

std::vector<uint8_t> Buttons(int variants, int w, int h) {
  SpriteSetWriter s;
  s.frameCount = variants * 2;
  s.layers.resize(2);
  auto& body = s.layers[0];
  auto& rim = s.layers[1];
  for (int f = 0; f < variants * 2; ++f) {
    const bool pressed = f % 2 == 1;
    const int vw = w + (f / 2) * 16;
    body.keys.push_back(Rect(f, 0, pressed ? 1 : 0, vw, h, pressed ? 0xFFB0B8D0u : 0xFFE8ECF8u));
    rim.keys.push_back(Rect(f, 0, pressed ? 1 : 0, vw, h, 0xFF404860u, -3));
  }
  return s.Build();
}

// A key of a picture cell: (sx, sy, w, h) of the slot's image, its top left at (x, y).
SpriteKey Picture(int frame, int slot, int sx, int sy, int w, int h, int x, int y) {
  SpriteKey k = Rect(frame, x, y, w, h, 0xFFFFFFFFu, slot);
  k.sx = sx, k.sy = sy;
  return k;
}

// Layer 0 the whole icon, layer 1 its mark alone, layers 2 and 3 the same again (texts name the
// layer they draw, up to 3); all centred on the origin. Every layer drawn gives the whole icon.
std::vector<uint8_t> KeyIcons(int style) {
  SpriteSetWriter s;
  s.frameCount = art::kKeyFrames;
  s.layers.resize(4);
  const int c = art::kKeyCell;
  for (int f = 0; f < art::kKeyFrames; ++f)
    for (int layer = 0; layer < 4; ++layer)
      s.layers[static_cast<size_t>(layer)].keys.push_back(
          Picture(f, kKeySlot, f * c, (style * 2 + layer % 2) * c, c, c, -c / 2, -c / 2));
  return s.Build();
}

// The web view's close button, whole, from the top left.
std::vector<uint8_t> CloseButton() {
  SpriteSetWriter s;
  s.AddLayer().keys.push_back(Picture(0, kCloseSlot, 0, 0, 44, 44, 0, 0));
  return s.Build();
}

// Set 1 the spinner's base, set 2 its wheel, both centred.
std::vector<uint8_t> WheelPart(int part) {
  SpriteSetWriter s;
  const int c = art::kWheelCell;
  s.AddLayer().keys.push_back(Picture(0, kWheelSlot, part * c, 0, c, c, -c / 2, -c / 2));
  return s.Build();
}

// Set 0 the language packs' indicator, centred.
std::vector<uint8_t> LanguageMark() {
  SpriteSetWriter s;
  const int c = art::kLanguageCell;
  s.AddLayer().keys.push_back(Picture(0, kLanguageSlot, 0, 0, c, c, -c / 2, -c / 2));
  return s.Build();
}

// The loading indicator's frame round the 61 x 61 box below its anchor.
std::vector<uint8_t> IndicatorFrame() {
  SpriteSetWriter s;
  const int c = art::kFrameCell;
  s.AddLayer().keys.push_back(Picture(0, kFrameSlot, 0, 0, c, c, -c / 2, -2));
  return s.Build();
}

// Eight dots going round, 24 frames, centred.
std::vector<uint8_t> StepDots() {
  SpriteSetWriter s;
  s.frameCount = art::kDotFrames;
  auto& layer = s.AddLayer();
  const int c = art::kDotCell;
  for (int f = 0; f < art::kDotFrames; ++f) layer.keys.push_back(Picture(f, kDotSlot, f * c, 0, c, c, -c / 2, -c / 2));
  return s.Build();
}

// The busy panel (anchored top left, 310 x 170, a light face for dark text) in layer 0 of frame 0;
// layer 1 the cursor mark, its centre below and right of the origin so that a row's mark drawn at
// (5, y) sits beside the row; layer 2 a strip of four dots, one lit per frame.
std::vector<uint8_t> BusyPanel() {
  SpriteSetWriter s;
  s.frameCount = art::kBusyDots;
  s.layers.resize(3);
  s.layers[0].keys = {Picture(0, kBusyPanelSlot, 0, 0, art::kBusyPanelW, art::kBusyPanelH, 0, 0)};
  const int c = art::kCursorCell;
  for (int f = 0; f < art::kBusyDots; ++f) {
    s.layers[1].keys.push_back(Picture(f, kCursorSlot, f * c, 0, c, c, -c / 2 + 8, -c / 2 + 12));
    s.layers[2].keys.push_back(Picture(f, kBusySlot, f * 48, 0, 48, 12, -24, -6));
  }
  return s.Build();
}

// Online button b (0 web menu, 1 web with a value, 2 web without, 3 transfer), whole, from the top left.
std::vector<uint8_t> OnlineButton(int b) {
  SpriteSetWriter s;
  const int w = art::kOnlineButtonW, h = art::kOnlineButtonH;
  const int faceW = b == 3 ? art::kTransferButtonW : w;
  s.AddLayer().keys.push_back(Picture(0, kOnlineSlot, b * w, 0, faceW, h, 0, 0));
  return s.Build();
}

// Set 12, the transfer page's option marks, 16 x 12: frame 0 an arrow up (send), frame 1 an arrow
// down (take).
std::vector<uint8_t> OptionMarks() {
  SpriteSetWriter s;
  s.frameCount = 2;
  const uint32_t ink = 0xFF1E1E1Eu;
  const int up[4][4] = {{6, 5, 4, 7}, {2, 4, 12, 2}, {4, 2, 8, 2}, {6, 0, 4, 2}};
  const int down[4][4] = {{6, 0, 4, 7}, {2, 6, 12, 2}, {4, 8, 8, 2}, {6, 10, 4, 2}};
  for (int i = 0; i < 4; ++i) {
    auto& layer = s.AddLayer();
    layer.keys.push_back(Rect(0, up[i][0], up[i][1], up[i][2], up[i][3], ink));
    layer.keys.push_back(Rect(1, down[i][0], down[i][1], down[i][2], down[i][3], ink));
  }
  return s.Build();
}

// Corner brackets, frames 0 to 3 anchored top-left, top-right, bottom-left, bottom-right: a layer
// for each arm (a layer holds one key a frame).
std::vector<uint8_t> Corners() {
  SpriteSetWriter s;
  s.frameCount = 4;
  s.layers.resize(2);
  const uint32_t colour = 0xE0FFD040u;
  const int bars[4][4] = {{0, 0, 0, 0}, {-8, 0, -2, 0}, {0, -2, 0, -8}, {-8, -2, -2, -8}};
  for (int f = 0; f < 4; ++f) {
    s.layers[0].keys.push_back(Rect(f, bars[f][0], bars[f][1], 8, 2, colour));
    s.layers[1].keys.push_back(Rect(f, bars[f][2], bars[f][3], 2, 8, colour));
  }
  return s.Build();
}

// The language-pack transfer: a document, a device and the bar between them filling, 16 frames.
std::vector<uint8_t> Transfer() {
  SpriteSetWriter s;
  s.frameCount = art::kTransferFrames;
  auto& layer = s.AddLayer();
  const int w = art::kTransferW, h = art::kTransferH;
  for (int f = 0; f < art::kTransferFrames; ++f)
    layer.keys.push_back(Picture(f, kTransferSlot, (f % 4) * w, (f / 4) * h, w, h, -w / 2, -h / 2));
  return s.Build();
}

std::vector<uint32_t> Pixels(const art::Canvas& c) { return c.pixels(); }

// False when the file could not be written (said on standard error).
bool Write(const std::string& path, const std::vector<uint8_t>& archive) {
  std::string out =
      "// Generated by vmf_system_pack; do not edit.\n#include \"engine/core/resources.h\"\n\nnamespace {\n";
  out += "const unsigned char kData[] = {";
  for (size_t i = 0; i < archive.size(); ++i) {
    if (i % 24 == 0) out += "\n";
    out += std::to_string(archive[i]) + ",";
  }
  out +=
      "0};\nconst engine::EmbeddedResource kTable[] = {{\"VmfHost.system_pack.vpk\", kData, " +
      std::to_string(archive.size()) +
      "}};\n}  // namespace\n\nnamespace vmf {\n// Adds the system pack to the embedded resources unless it is there.\n"
      "void RegisterSystemPackResource() {\n  for (const auto& name : engine::Resources::EmbeddedNames())\n"
      "    if (name == rt::String(\"VmfHost.system_pack.vpk\")) return;\n"
      "  engine::Resources::AddEmbedded(kTable, 1);\n}\n}  // namespace vmf\n";
  std::string error;
  if (!vmf_tools::WriteFileBytes(path, std::vector<uint8_t>(out.begin(), out.end()), &error)) {
    std::fprintf(stderr, "vmf_system_pack: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_system_pack OUTPUT.cpp ART_FOLDER\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  if (argc != 3) return vmf_cli::UsageError(kUsage);
  std::vector<std::string> marks;
  std::vector<art::KeyStyle> styles;
  try {
    marks = art::ReadKeyMarks(argv[2]);
    styles = art::ReadKeyStyles(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  vmf_tools::ArchiveWriter archive;
  auto add = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    archive.Add(vmf_tools::ArchiveEntry{name, bytes, false, std::nullopt, 0, std::nullopt});
  };
  auto addPicture = [&](const std::string& name, const art::Canvas& c) {
    add(name, Png(c.width(), c.height(), Pixels(c)));
  };
  add("marker.png", Png(16, 16, Marker()));
  add("panel.png", Png(256, 304, PanelSheet()));
  add("ring.png", Png(80, 80, Ring()));
  add("close.png", Png(44, 44, CloseCross()));
  add("balloon.png", Png(21, 28, BalloonSheet()));
  addPicture("keys.png", art::KeySheet(marks, styles));
  addPicture("wheel.png", art::WheelSheet());
  addPicture("indicator.png", art::IndicatorFrame());
  addPicture("dots.png", art::StepDots());
  addPicture("busy.png", art::BusyDots());
  addPicture("transfer.png", art::TransferSheet());
  addPicture("busy_panel.png", art::BusyPanel());
  addPicture("online.png", art::OnlineButtons());
  addPicture("language.png", art::LanguageMark());
  addPicture("cursor.png", art::CursorMarks());
  archive.Add("images.lst", "8\tmarker.png\n16\tpanel.png\n25\tring.png\n30\tballoon.png\n31\tkeys.png\n32\twheel.png\n"
                            "33\tindicator.png\n34\tdots.png\n35\tbusy.png\n36\ttransfer.png\n37\tbusy_panel.png\n"
                            "38\tclose.png\n39\tonline.png\n40\tlanguage.png\n41\tcursor.png\n");

  // Sets no reader draws keep a plain piece.
  std::vector<std::vector<uint8_t>> sets(22);
  for (int i = 0; i < 22; ++i)
    sets[static_cast<size_t>(i)] = OnePiece(1, 16, 16, 0xFF607090u + static_cast<uint32_t>(i) * 0x040404u);
  sets[0] = LanguageMark();
  sets[1] = WheelPart(0);
  sets[2] = WheelPart(1);
  sets[3] = BalloonFrame();
  sets[4] = CloseButton();
  sets[5] = OnlineButton(0);
  sets[6] = OnlineButton(1);
  sets[7] = OnlineButton(2);
  sets[11] = OnlineButton(3);
  sets[12] = OptionMarks();
  sets[9] = Corners();
  sets[10] = BusyPanel();
  sets[13] = KeyIcons(0);
  sets[14] = DialogFrame();
  sets[15] = Buttons(1, 48, 20);
  sets[16] = Buttons(2, 40, 16);
  sets[17] = IndicatorFrame();
  sets[18] = StepDots();
  sets[19] = KeyIcons(1);
  sets[21] = Transfer();
  std::string list;
  for (int i = 0; i < 22; ++i) {
    const std::string name = "set" + std::to_string(i) + ".spr";
    add(name, sets[static_cast<size_t>(i)]);
    list += name + "\n";
  }
  archive.Add("sprites.lst", list);
  return Write(argv[1], archive.Build()) ? 0 : 1;
}
