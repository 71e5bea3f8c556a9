// Writes the system sprite pack: part lists, a few images (a corner marker, a panel sheet, the
// touch ring and the balloon sheet) and sprite sets 0 to 21 drawn from coloured pieces and the
// balloon sheet, as one resource archive, and
// emits it as a C++ source that registers it as the embedded resource "system_pack.vpk".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"
#include "tools/command_line.h"

namespace {

using vmf_tools::SpriteKey;
using vmf_tools::SpriteSetWriter;

// ---- a PNG writer with stored deflate blocks (the data is small)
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
  std::vector<uint8_t> z{0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
    if (n == 0) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  Be32(z, b << 16 | a);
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

// The balloon sheet: an 18 x 18 block of nine 6 x 6 frame parts (white face, dark rim, rounded
// corners) and below it, at (0, 18), the 10 x 7 tail pointing down.
std::vector<uint32_t> BalloonSheet() {
  constexpr int kW = 18, kH = 25;
  std::vector<uint32_t> p(kW * kH, 0);
  const uint32_t face = 0xFFFFFFFFu, rim = 0xFF404858u;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) {
      const int dx = x < 9 ? x : 17 - x, dy = y < 9 ? y : 17 - y;
      if (dx + dy < 2) continue;  // the rounded corner
      const bool edge = dx == 0 || dy == 0 || dx + dy == 2;
      p[static_cast<size_t>(y * kW + x)] = edge ? rim : face;
    }
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      const int half = 5 - (y * 5) / 6;  // half width of the row, narrowing downwards
      const int d = x < 5 ? 4 - x : x - 5;
      if (d >= half) continue;
      p[static_cast<size_t>((18 + y) * kW + x)] = (d == half - 1 || y == 6) && y > 0 ? rim : face;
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
    SpriteKey k = Rect(f, 0, 0, 6, 6, 0xFFFFFFFFu, 30);
    k.sx = (f % 3) * 6, k.sy = (f / 3) * 6;
    layer.keys.push_back(k);
  }
  SpriteKey tail = Rect(9, 0, 0, 10, 7, 0xFFFFFFFFu, 30);
  tail.sy = 18;
  layer.keys.push_back(tail);
  return s.Build();
}

// A wheel of eight spokes around the origin.
std::vector<uint8_t> Wheel() {
  SpriteSetWriter s;
  s.frameCount = 1;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979 / 4;
    SpriteKey k =
        Rect(0, static_cast<int>(std::lround(std::cos(a) * 6)), static_cast<int>(std::lround(std::sin(a) * 6)),
             static_cast<int>(std::lround(std::cos(a) * 8)), static_cast<int>(std::lround(std::sin(a) * 8)),
             0xFFFFFFFFu - static_cast<uint32_t>(i) * 0x10101000u, -4);
    s.AddLayer().keys.push_back(k);
  }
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

std::vector<uint8_t> KeyIcons(uint32_t colour) {
  SpriteSetWriter s;
  s.frameCount = 16;
  // Layer 0 the key's face, 1 its mark; layers 2 and 3 the face and mark alone, for texts.
  s.layers.resize(4);
  for (int f = 0; f < 16; ++f) {
    const SpriteKey face = Rect(f, -6, -6, 12, 12, colour);
    const SpriteKey mark = Rect(f, -2 + (f % 4) - 1, -2 + (f / 4) - 1, 4, 4, 0xFFFFFFFFu);
    s.layers[0].keys.push_back(face);
    s.layers[1].keys.push_back(mark);
    s.layers[2].keys.push_back(face);
    s.layers[3].keys.push_back(mark);
  }
  return s.Build();
}

std::vector<uint8_t> Corners() {
  SpriteSetWriter s;
  s.frameCount = 4;
  auto& layer = s.AddLayer();
  const int at[4][2] = {{0, 0}, {-8, 0}, {0, -8}, {-8, -8}};
  for (int f = 0; f < 4; ++f) layer.keys.push_back(Rect(f, at[f][0], at[f][1], 8, 8, 0xC0FFD040u));
  return s.Build();
}

std::vector<uint8_t> Transfer() {
  SpriteSetWriter s;
  s.frameCount = 16;
  s.layers.resize(2);
  auto& track = s.layers[0];
  auto& dot = s.layers[1];
  track.keys.push_back(Rect(0, -32, -2, 64, 4, 0xFF404860u));
  dot.keys.push_back(Rect(0, -32, -4, 8, 8, 0xFF60D0FFu));
  dot.keys.push_back(Rect(15, 24, -4, 8, 8, 0xFF60D0FFu));
  return s.Build();
}

void Write(const std::string& path, const std::vector<uint8_t>& archive) {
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
  std::ofstream f(path + ".new", std::ios::binary);
  f << out;
  f.close();
  std::rename((path + ".new").c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_system_pack OUTPUT.cpp\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  if (argc != 2) return vmf_cli::UsageError(kUsage);
  vmf_tools::ArchiveWriter archive;
  auto add = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    archive.Add(vmf_tools::ArchiveEntry{name, bytes, false, std::nullopt, 0, std::nullopt});
  };
  add("marker.png", Png(16, 16, Marker()));
  add("panel.png", Png(256, 304, PanelSheet()));
  add("ring.png", Png(80, 80, Ring()));
  add("balloon.png", Png(18, 25, BalloonSheet()));
  archive.Add("images.lst", "8\tmarker.png\n16\tpanel.png\n25\tring.png\n30\tballoon.png\n");

  std::vector<std::vector<uint8_t>> sets(22);
  for (int i = 0; i < 22; ++i)
    sets[static_cast<size_t>(i)] = OnePiece(1, 16, 16, 0xFF607090u + static_cast<uint32_t>(i) * 0x040404u);
  sets[1] = OnePiece(1, 24, 24, 0xFF283050u);
  sets[2] = Wheel();
  sets[3] = BalloonFrame();
  sets[9] = Corners();
  sets[13] = KeyIcons(0xFF3060C0u);
  sets[14] = DialogFrame();
  sets[15] = Buttons(1, 48, 20);
  sets[16] = Buttons(2, 40, 16);
  sets[17] = OnePiece(1, 40, 40, 0xFF202838u);
  sets[18] = OnePiece(24, 6, 6, 0xFF80C0FFu);
  sets[19] = KeyIcons(0xFFC05030u);
  sets[21] = Transfer();
  std::string list;
  for (int i = 0; i < 22; ++i) {
    const std::string name = "set" + std::to_string(i) + ".spr";
    add(name, sets[static_cast<size_t>(i)]);
    list += name + "\n";
  }
  archive.Add("sprites.lst", list);
  Write(argv[1], archive.Build());
  return 0;
}
