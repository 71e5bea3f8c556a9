/*
 * Parses a card's arguments, builds a script of one screenshot and one quit, and lets the headless
 * host or the window host play it. The scene holds a single behaviour, whose GUI pass hands a
 * screen context to the card's draw function. The card reaches that behaviour and the comparison's
 * messages through a file-level pointer, set before either can run. The comparison decodes the
 * saved file again, so it has to wait until the host has returned.
 */
#include "apps/probe/card_runner.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/gfx/font.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/install_graphics.h"
#include "engine/host_headless/headless_host.h"
#include "engine/host_sdl/window_host.h"
#include "framework/app/screen_density.h"
#include "framework/draw/text_style.h"

namespace probe {

namespace {

using vmf::DrawContext;

constexpr int32_t kShotTick = 3;
// Borrowed from RunCard's caller, not owned: the spec has to outlive the run, since drawing and
// messages read it.
const CardSpec* g_card = nullptr;

class Card : public engine::Behaviour {
  RT_CLASS("ProbeCard")

 public:
  void OnGUI() override {
    if (!g_) {
      g_ = rt::New<DrawContext>();
      DrawContext::SetDefault(g_);
    }
    g_->Prepare(nullptr, nullptr);
    g_->Reset();
    g_card->draw(g_);
  }

 private:
  rt::Ref<DrawContext> g_;
};

bool SamePicture(const std::string& out, const std::string& golden) {
  const char* update = std::getenv("VMF_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    // The picture is decoded and encoded anew, not copied, and the run then counts as a match.
    engine::WritePngFile(golden, engine::ReadImageFile(out));
    return true;
  }
  const auto a = engine::ReadImageFile(out), b = engine::ReadImageFile(golden);
  // There is no tolerance: a differing size or a single differing pixel value fails the card.
  if (a.width != b.width || a.height != b.height || a.pixels != b.pixels) {
    std::fprintf(stderr, "%s: %s differs from %s\n", g_card->name, out.c_str(), golden.c_str());
    return false;
  }
  std::printf("%s: same as the reference\n", g_card->name);
  return true;
}

}  // namespace

int RunCard(const CardSpec& card, const std::vector<std::string>& args) {
  g_card = &card;
  bool headless = false;
  std::string out, golden;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--headless")
      headless = true;
    else if (args[i] == "--out" && i + 1 < args.size())
      out = args[++i];
    else if (args[i] == "--golden" && i + 1 < args.size())
      golden = args[++i];
    else
      out.clear(), i = args.size();
  }
  // An unknown argument, or an option without its value, clears out and ends the loop, so it
  // arrives here just like a missing --out.
  if (out.empty()) {
    std::fprintf(stderr, "usage: vmf_probe %s [--headless] --out FILE.png [--golden REF.png]\n", card.name);
    return 2;
  }
  // Text with the fixed-advance font, so the picture does not depend on the fonts installed.
  static rt::Ref<engine::Font> fixed = engine::Font::CreateFixedAdvance("fixed");
  vmf::TextStyle::FontLoader = [](const rt::String&) { return fixed; };
  vmf::ScreenDensity::set_Width(card.width);
  vmf::ScreenDensity::set_Height(card.height);

  engine::Script script;
  script.screenWidth = card.width;
  script.screenHeight = card.height;
  engine::ScriptCommand shot;
  shot.tick = kShotTick;
  shot.verb = "screenshot";
  shot.args = {out};
  engine::ScriptCommand quit;
  quit.tick = kShotTick;
  quit.verb = "quit";
  script.commands = {shot, quit};
  engine::InstallGraphics();
  engine::FrameDriver::SetFirstScene([] { engine::GameObject::Create("ProbeCard")->AddComponent<Card>(); });
  bool ran;
  if (headless) {
    engine::HeadlessOptions o;
    o.frames = kShotTick;
    o.script = script;
    // Success is judged differently by host: headless needs the quit reported, while the window
    // needs an empty failure text.
    ran = engine::HeadlessHost::Run(o).quit;
  } else {
    if (!engine::WindowHost::DisplayAvailable()) {
      std::fprintf(stderr, "no display\n");
      return 1;
    }
    engine::WindowOptions o;
    o.frames = kShotTick;
    o.script = script;
    const engine::WindowResult r = engine::WindowHost::Run(o);
    if (!r.failure.empty()) std::fprintf(stderr, "%s\n", r.failure.c_str());
    ran = r.failure.empty();
  }
  if (!ran) return 1;
  return golden.empty() || SamePicture(out, golden) ? 0 : 1;
}

}  // namespace probe
