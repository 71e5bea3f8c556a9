/*
 * Runs a picture card from its options to a screenshot, and compares finished files with their
 * references. RunCard leaves the options in a file-level pointer, scripts a screenshot and a quit,
 * and gives RunScene a first scene holding one CardPainter, which reads that pointer at each
 * OnGUI. RunScene chooses between the headless host and a window. Comparing is a separate step:
 * RunCard never looks at the reference paths, so a caller that wants a check calls SamePicture or
 * SameText afterwards.
 */
#include "tools/card_host/card_host.h"

#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/core/behaviour.h"
#include "engine/core/files.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/gfx/font.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/install_graphics.h"
#include "engine/host_headless/headless_host.h"
#include "engine/host_sdl/window_host.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "runtime/exceptions.h"

namespace probe {

namespace {
constexpr int32_t kShotTick = 3;

// Borrowed, not owned: RunCard sets it before the host starts, and the options must outlive the
// run. AddComponent is given no arguments for the painter, so this is how it reaches them.
const CardOptions* g_card = nullptr;

class CardPainter : public engine::Behaviour {
  RT_CLASS("CardPainter")

 public:
  void OnGUI() override {
    if (!g_) {
      g_ = rt::New<vmf::DrawContext>();
      vmf::DrawContext::SetDefault(g_);
    }
    g_->Prepare(nullptr, nullptr);
    g_->Reset();
    g_card->paint(*g_);
    if (g_card->afterPaint) g_card->afterPaint();
  }

 private:
  rt::Ref<vmf::DrawContext> g_;
};

bool Updating() {
  const char* update = std::getenv("VMF_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// Golden logs are a few KiB; 64 MiB is far past any. Empty when missing; a folder, a FIFO, a
// device or a larger file raise rt::IOException naming it.
constexpr int64_t kMaxGoldenBytes = int64_t{64} << 20;

std::string ReadAll(const std::string& path) {
  const auto bytes = engine::Files::ReadWhole(path, kMaxGoldenBytes);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A missing file, a folder or a picture that does not decode fails naming the file.
engine::RgbaImage ReadPicture(const std::string& path) {
  const rt::ByteArray bytes = engine::Files::ReadNamedFile(path);
  try {
    return engine::DecodeImage(std::span<const uint8_t>(bytes.begin(), bytes.end()));
  } catch (const rt::Exception& e) {
    throw rt::FormatException(rt::String::FromUtf8(path + ": ") + e.Message());
  }
}
}  // namespace

bool ParseCardArgs(const std::vector<std::string>& args, bool withLog, CardArgs& into) {
  for (size_t i = 0; i < args.size(); ++i) {
    // An option in last place has no value and falls through to the usage error. Otherwise the
    // next argument is taken whatever it looks like, so --out --headless names a file
    // "--headless".
    const bool more = i + 1 < args.size();
    if (args[i] == "--headless")
      into.headless = true;
    else if (args[i] == "--out" && more)
      into.out = args[++i];
    else if (args[i] == "--golden" && more)
      into.golden = args[++i];
    else if (withLog && args[i] == "--log" && more)
      into.log = args[++i];
    else if (withLog && args[i] == "--golden-log" && more)
      into.goldenLog = args[++i];
    else
      return false;
  }
  // A reference log needs a log to compare, but a log alone is fine. On false, into may be partly
  // filled.
  return !into.out.empty() && (into.goldenLog.empty() || !into.log.empty());
}

bool SamePicture(const char* name, const std::string& out, const std::string& golden) {
  if (Updating()) {
    // Decoding first means an unreadable screenshot throws before the reference is touched.
    engine::WritePngFile(golden, ReadPicture(out));
    return true;
  }
  const auto a = ReadPicture(out), b = ReadPicture(golden);
  // Compares decoded pixels exactly, so PNG files that differ only in compression still match.
  if (a.width != b.width || a.height != b.height || a.pixels != b.pixels) {
    std::fprintf(stderr, "%s: %s differs from %s\n", name, out.c_str(), golden.c_str());
    return false;
  }
  std::printf("%s: same as the reference\n", name);
  return true;
}

bool SameText(const char* name, const std::string& out, const std::string& golden) {
  const std::string a = ReadAll(out);
  if (Updating()) {
    engine::Files::WriteAllBytes(golden, rt::ByteArray::FromVector(std::vector<uint8_t>(a.begin(), a.end())));
    return true;
  }
  // ReadAll gives an empty string for a missing file, so without the first test a missing log
  // would match a missing reference.
  if (a.empty() || a != ReadAll(golden)) {
    std::fprintf(stderr, "%s: %s differs from %s\n", name, out.c_str(), golden.c_str());
    return false;
  }
  std::printf("%s: the draw log is the reference's\n", name);
  return true;
}

bool RunScene(bool headless, int32_t frames, const engine::Script& script, const std::function<void()>& firstScene) {
  engine::InstallGraphics();
  engine::FrameDriver::SetFirstScene(firstScene);
  if (headless) {
    engine::HeadlessOptions o;
    o.frames = frames;
    o.script = script;
    // A screenshot that could not be written fails the run, naming the file.
    const engine::HeadlessResult r = engine::HeadlessHost::Run(o);
    if (!r.failure.empty()) std::fprintf(stderr, "%s\n", r.failure.c_str());
    // The headless run must also report a quit, so the script needs to bring one about; a window
    // is judged by its failure text alone.
    return r.quit && r.failure.empty();
  }
  if (!engine::WindowHost::DisplayAvailable()) {
    std::fprintf(stderr, "no display\n");
    return false;
  }
  engine::WindowOptions o;
  o.frames = frames;
  o.script = script;
  const engine::WindowResult r = engine::WindowHost::Run(o);
  if (!r.failure.empty()) std::fprintf(stderr, "%s\n", r.failure.c_str());
  return r.failure.empty();
}

int RunCard(const CardOptions& options, const CardArgs& args) {
  g_card = &options;
  // Text with the fixed-advance font, so the picture does not depend on the fonts installed.
  static rt::Ref<engine::Font> fixed = engine::Font::CreateFixedAdvance("fixed");
  // The static font outlives this call, so the loader, which stays installed, can name it without
  // a capture.
  if (!options.installedFonts) vmf::TextStyle::FontLoader = [](const rt::String&) { return fixed; };
  vmf::ScreenDensity::set_Width(options.width);
  vmf::ScreenDensity::set_Height(options.height);

  engine::Script script;
  script.screenWidth = options.width;
  script.screenHeight = options.height;
  engine::ScriptCommand shot;
  shot.tick = kShotTick;
  shot.verb = "screenshot";
  shot.args = {args.out};
  engine::ScriptCommand quit;
  quit.tick = kShotTick;
  quit.verb = "quit";
  // Both commands fall on kShotTick, which is also the frame limit given to RunScene, so a change
  // to it moves all three together.
  script.commands = {shot, quit};
  const bool ran = RunScene(args.headless, kShotTick, script,
                            [] { engine::GameObject::Create("Card")->AddComponent<CardPainter>(); });
  return ran ? 0 : 1;
}

}  // namespace probe
