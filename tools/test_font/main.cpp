// Writes a small TrueType font: printable ASCII, every glyph 600 of 1000 units wide (a space is
// blank, every other glyph a solid bar), ascent 800, descent 200, family "VmfFixedTest". Text laid
// out with it has widths that follow from the character count alone.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/archive_writer/archive_writer.h"
#include "tools/command_line.h"

namespace {

using Bytes = std::vector<uint8_t>;

void U16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void U32(Bytes& b, uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}
void Zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }

constexpr uint32_t kFirst = 0x20, kLast = 0x7E;
constexpr uint32_t kGlyphs = 1 + (kLast - kFirst + 1);  // .notdef first
constexpr int kAdvance = 600, kAscent = 800, kDescent = 200;

// One closed rectangle, clockwise as TrueType's outer contours are.
Bytes Bar(int x0, int y0, int x1, int y1) {
  Bytes g;
  U16(g, 1);  // contours
  U16(g, static_cast<uint16_t>(x0));
  U16(g, static_cast<uint16_t>(y0));
  U16(g, static_cast<uint16_t>(x1));
  U16(g, static_cast<uint16_t>(y1));
  U16(g, 3);  // last point of the contour
  U16(g, 0);  // no instructions
  for (int i = 0; i < 4; ++i) g.push_back(0x01);  // on-curve, 16-bit deltas
  const int xs[] = {x0, 0, x1 - x0, 0}, ys[] = {y0, y1 - y0, 0, y0 - y1};
  for (int d : xs) U16(g, static_cast<uint16_t>(d));
  for (int d : ys) U16(g, static_cast<uint16_t>(d));
  return g;
}

Bytes Name() {
  const std::vector<std::pair<uint16_t, std::string>> names = {
      {1, "VmfFixedTest"}, {2, "Regular"}, {4, "VmfFixedTest Regular"}, {6, "VmfFixedTest-Regular"}};
  Bytes head, strings;
  U16(head, 0);
  U16(head, static_cast<uint32_t>(names.size()));
  U16(head, static_cast<uint32_t>(6 + 12 * names.size()));
  for (const auto& [id, text] : names) {
    U16(head, 3);       // Windows
    U16(head, 1);       // Unicode BMP
    U16(head, 0x409);   // English
    U16(head, id);
    U16(head, static_cast<uint32_t>(2 * text.size()));
    U16(head, static_cast<uint32_t>(strings.size()));
    for (char c : text) U16(strings, static_cast<uint8_t>(c));
  }
  head.insert(head.end(), strings.begin(), strings.end());
  return head;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_test_font OUT.ttf\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  if (argc != 2) return vmf_cli::UsageError(kUsage);
  Bytes glyf, loca;
  for (uint32_t g = 0; g < kGlyphs; ++g) {
    U32(loca, static_cast<uint32_t>(glyf.size()));
    if (g == 1) continue;  // the space: no outline
    Bytes bar = Bar(100, 0, 500, 700);
    glyf.insert(glyf.end(), bar.begin(), bar.end());
  }
  U32(loca, static_cast<uint32_t>(glyf.size()));

  Bytes head;
  U32(head, 0x00010000);
  U32(head, 0x00010000);
  U32(head, 0);  // checksum adjustment
  U32(head, 0x5F0F3CF5);
  U16(head, 0x000B);
  U16(head, 1000);
  Zeros(head, 16);  // created, modified
  U16(head, 100);
  U16(head, 0);
  U16(head, 500);
  U16(head, 700);
  U16(head, 0);  // mac style
  U16(head, 8);  // smallest readable size
  U16(head, 2);
  U16(head, 1);  // long offsets in loca
  U16(head, 0);

  Bytes hhea;
  U32(hhea, 0x00010000);
  U16(hhea, kAscent);
  U16(hhea, static_cast<uint16_t>(-kDescent));
  U16(hhea, 0);
  U16(hhea, kAdvance);
  U16(hhea, 100);  // min left side bearing
  U16(hhea, 100);  // min right side bearing
  U16(hhea, 500);
  U16(hhea, 1);
  U16(hhea, 0);
  U16(hhea, 0);
  Zeros(hhea, 8);
  U16(hhea, 0);
  U16(hhea, kGlyphs);

  Bytes hmtx;
  for (uint32_t g = 0; g < kGlyphs; ++g) {
    U16(hmtx, kAdvance);
    U16(hmtx, g == 1 ? 0 : 100);
  }

  Bytes maxp;
  U32(maxp, 0x00010000);
  U16(maxp, kGlyphs);
  U16(maxp, 4);
  U16(maxp, 1);
  Zeros(maxp, 4);
  U16(maxp, 2);
  Zeros(maxp, 16);

  Bytes cmap;
  U16(cmap, 0);
  U16(cmap, 1);
  U16(cmap, 3);
  U16(cmap, 1);
  U32(cmap, 12);
  U16(cmap, 4);   // segment mapping
  U16(cmap, 32);  // length
  U16(cmap, 0);
  U16(cmap, 4);  // two segments
  U16(cmap, 4);
  U16(cmap, 1);
  U16(cmap, 0);
  U16(cmap, kLast);
  U16(cmap, 0xFFFF);
  U16(cmap, 0);
  U16(cmap, kFirst);
  U16(cmap, 0xFFFF);
  U16(cmap, static_cast<uint16_t>(1 - kFirst));  // character to glyph: c - 0x20 + 1
  U16(cmap, 1);
  U16(cmap, 0);
  U16(cmap, 0);

  Bytes post;
  U32(post, 0x00030000);
  U32(post, 0);
  U16(post, static_cast<uint16_t>(-100));
  U16(post, 50);
  U32(post, 1);  // fixed pitch
  Zeros(post, 16);

  const std::vector<std::pair<std::string, Bytes>> tables = {
      {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
      {"loca", loca}, {"maxp", maxp}, {"name", Name()}, {"post", post}};  // in tag order
  Bytes out;
  U32(out, 0x00010000);
  U16(out, static_cast<uint32_t>(tables.size()));
  U16(out, 128);  // search range for 9 tables: 16 * 8
  U16(out, 3);
  U16(out, static_cast<uint32_t>(16 * tables.size() - 128));
  uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
  for (const auto& [tag, data] : tables) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
      uint32_t word = 0;
      for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
      sum += word;
    }
    out.insert(out.end(), tag.begin(), tag.end());
    U32(out, sum);
    U32(out, offset);
    U32(out, static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>((data.size() + 3) & ~size_t{3});
  }
  for (const auto& entry : tables) {
    out.insert(out.end(), entry.second.begin(), entry.second.end());
    Zeros(out, ((entry.second.size() + 3) & ~size_t{3}) - entry.second.size());
  }

  std::string error;
  if (!vmf_tools::WriteFileBytes(argv[1], out, &error)) {
    std::fprintf(stderr, "vmf_test_font: cannot write %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
