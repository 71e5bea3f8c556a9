// Renders the two label sheets from the label table and the texts:
//   vmf_label_sheet LABELS.tsv OUT_DIR TEXTS.tsv...
// OUT_DIR/label_sheet_ja.png holds the base layout's Japanese pictures, label_sheet_en.png the
// other layout's English ones, each label in its colour at its place, in a row 10 pixels high.
// A label wider than its picture fails the run, naming the table row.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/text_image_renderer.h"
#include "runtime/exceptions.h"
#include "tools/data_gen/labels_check.h"
#include "tools/command_line.h"

namespace {

constexpr int32_t kTextSize = 10;
constexpr int32_t kRowHeight = 10;
constexpr int32_t kColours[3] = {static_cast<int32_t>(0xFF0C45FB), static_cast<int32_t>(0xFFFF3838),
                                 static_cast<int32_t>(0xFF1E1E1E)};

int Measure(const std::string& text) {
  return static_cast<int>(std::ceil(engine::TextImageRenderer::Measure(rt::String::FromUtf8(text), kTextSize).first));
}

engine::RgbaImage Sheet(const std::vector<datagen::LabelPicture>& pictures) {
  int32_t w = 1, h = 1;
  for (const auto& p : pictures) {
    w = std::max(w, p.x + p.width);
    h = std::max(h, p.y + kRowHeight);
  }
  engine::RgbaImage sheet(w, h);
  for (const auto& p : pictures) {
    if (p.text.empty()) continue;
    // Pictures of the table overlap: a later one is drawn clean over what the earlier left.
    for (int32_t y = p.y; y < std::min(p.y + kRowHeight, h); ++y)
      for (int32_t x = std::max(p.x, 0); x < std::min(p.x + p.width, w); ++x) {
        uint8_t* dst = sheet.At(x, y);
        std::fill(dst, dst + 4, uint8_t{0});
      }
    const int32_t colour = kColours[p.flag >= 0 && p.flag <= 2 ? p.flag : 0];
    const engine::RgbaImage text = engine::TextImageRenderer::Render(rt::String::FromUtf8(p.text), colour, kTextSize);
    for (int32_t y = 0; y < std::min(text.height, kRowHeight); ++y)
      for (int32_t x = 0; x < std::min(text.width, p.width); ++x) {
        const uint8_t* src = text.At(x, y);
        if (src[3] == 0) continue;
        uint8_t* dst = sheet.At(p.x + x, p.y + y);
        std::copy(src, src + 4, dst);
      }
  }
  return sheet;
}

// The label table and the text tables are a few hundred KiB; the cap keeps a FIFO or a device
// from being read without end.
constexpr int64_t kMaxInputBytes = int64_t{16} << 20;

std::string ReadInput(const std::string& path) {
  const rt::ByteArray bytes = engine::Files::ReadNamedFile(path, kMaxInputBytes);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_label_sheet LABELS.tsv OUT_DIR TEXTS.tsv...\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  if (argc < 4) return vmf_cli::UsageError(kUsage);
  try {
    std::vector<std::string> problems;
    std::vector<std::pair<std::string, std::string>> textFiles;
    for (int i = 3; i < argc; ++i) textFiles.emplace_back(argv[i], ReadInput(argv[i]));
    const datagen::TextSet texts = datagen::ParseTexts(textFiles, problems);
    const vmf_tools::Tsv labels = vmf_tools::ParseTsv(argv[1], ReadInput(argv[1]));
    const auto base = datagen::LabelPictures(labels, texts, true);
    const auto other = datagen::LabelPictures(labels, texts, false);
    datagen::CheckLabelWidths(labels.file, base, Measure, problems);
    datagen::CheckLabelWidths(labels.file, other, Measure, problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return 1;
    std::error_code made;
    std::filesystem::create_directories(argv[2], made);
    if (made) {
      std::fprintf(stderr, "vmf_label_sheet: cannot make the folder %s: %s\n", argv[2], made.message().c_str());
      return 1;
    }
    engine::WritePngFile(std::string(argv[2]) + "/label_sheet_ja.png", Sheet(base));
    engine::WritePngFile(std::string(argv[2]) + "/label_sheet_en.png", Sheet(other));
    return 0;
  } catch (const vmf_tools::DataError& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "vmf_label_sheet: %s\n", e.Message().ToUtf8().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vmf_label_sheet: %s\n", e.what());
  }
  return 1;
}
