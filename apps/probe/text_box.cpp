// vmf_probe text-box [--headless] --out FILE.png [--golden REF.png]: draws tagged, wrapped and
// shrunk texts in both languages through TextBox::DrawText in the headless host or a window,
// saves the frame and, given a reference, fails when the pictures differ (VMF_UPDATE_GOLDEN=1
// writes the reference instead).
// vmf_probe text-box --play SECONDS: a window in which a revealing, blinking text plays; the text
// cache's size is printed every second (it stays flat while the same texts are drawn).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "engine/core/behaviour.h"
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
#include "framework/text/language.h"
#include "framework/text/text_box.h"

namespace {

using vmf::DrawContext;
using vmf::Language;
using vmf::TextBox;

constexpr int32_t kWidth = 240, kHeight = 200;
constexpr int32_t kShotTick = 3;
constexpr int32_t kFramesPerSecond = 20;

const int32_t kInk = DrawContext::PackRgb(240, 240, 240);

void Panel(DrawContext& dc, float x, float y, float w, float h) {
  dc.SetColorRgb(60, 70, 100);
  dc.FillRect(x, y, w, h);
}

void DrawTexts(DrawContext& dc, const rt::Ref<DrawContext>& g) {
  dc.SetColorRgb(24, 28, 44);
  dc.FillRect(0, 0, kWidth, kHeight);
  dc.SetFontSize(1);
  // Both languages: the built-in pair table answers whole texts in the secondary one.
  for (int32_t index = 0; index < 2; ++index) {
    // The caches belong to one language: a language change empties them (as a pack change does).
    Language::ForcedIndex = index;
    Language::ClearCache();
    TextBox::PurgeCache();
    const float top = static_cast<float>(4 + index * 96);
    Panel(dc, 4, top, 112, 40);
    TextBox::DrawText(g, "<cl=FFD040>はい", kInk, 2, 17, 6, top + 2, 108, 12);
    TextBox::DrawText(g, "a wrapped line <cl=40D0FF>of text</cl> in a box", kInk, 2, 17, 6, top + 14, 108, 24);
    Panel(dc, 124, top, 112, 40);
    TextBox::DrawText(g, "<al=c><sz=2>big</sz> <c2=FF4040>second</c2>\nkey <ky=13> tag", kInk, 2, 17, 126, top + 2,
                      108, 36);
    Panel(dc, 4, top + 48, 60, 20);
    TextBox::DrawText(g, "a text shrunk to fit its box", kInk, 2, 17, 6, top + 50, 56, 16);
    TextBox::DrawText(g, "right", kInk, 2, 4 | 64, 230, top + 84, -1, -1);
  }
  Language::ForcedIndex = -1;
  Language::ClearCache();
  TextBox::PurgeCache();
  dc.PopStyle();
}

class Card : public engine::Behaviour {
  RT_CLASS("TextBoxCard")

 public:
  bool play = false;
  void OnGUI() override {
    if (!g_) {
      g_ = rt::New<DrawContext>();
      DrawContext::SetDefault(g_);
      box_ = rt::New<TextBox>(false, true);
      box_->SetBoxSize(200, 80);
      box_->SetColor(kInk);
      box_->SetLineSpacing(2);
      box_->SetText("A text revealed <cl=FFD040>letter by letter</cl>, with a <bk=10>blinking</bk> word.");
    }
    g_->Prepare(nullptr, nullptr);
    g_->Reset();
    if (!play) {
      DrawTexts(*g_, g_);
      return;
    }
    g_->SetColorRgb(24, 28, 44);
    g_->FillRect(0, 0, kWidth, kHeight);
    box_->UpdateReveal();
    if (box_->IsScrollDone() && ++restart_ > 40) {
      box_->ResetReveal();
      restart_ = 0;
    }
    box_->Draw(g_, 20.0f, 20.0f);
    TextBox::DrawText(g_, "cached label", kInk, 0, 17, 20, 150, -1, -1);
    if (++frames_ % kFramesPerSecond == 0)
      std::printf("second %d: %d cached texts\n", frames_ / kFramesPerSecond, TextBox::GetCachedBoxCount());
  }

 private:
  rt::Ref<DrawContext> g_;
  rt::Ref<TextBox> box_;
  int32_t frames_ = 0, restart_ = 0;
};

int Run(const std::vector<std::string>& args) {
  bool headless = false;
  int32_t playSeconds = 0;
  std::string out, golden;
  bool bad = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--headless")
      headless = true;
    else if (args[i] == "--out" && i + 1 < args.size())
      out = args[++i];
    else if (args[i] == "--golden" && i + 1 < args.size())
      golden = args[++i];
    else if (args[i] == "--play" && i + 1 < args.size())
      playSeconds = std::atoi(args[++i].c_str());
    else
      bad = true;
  }
  if (bad || (out.empty() && playSeconds <= 0)) {
    std::fprintf(stderr,
                 "usage: vmf_probe text-box [--headless] --out FILE.png [--golden REF.png] | --play SECONDS\n");
    return 2;
  }
  // The fixed-advance font, so the picture does not depend on the fonts installed.
  static rt::Ref<engine::Font> fixed = engine::Font::CreateFixedAdvance("fixed");
  vmf::TextStyle::FontLoader = [](const rt::String&) { return fixed; };
  vmf::ScreenDensity::set_Width(kWidth);
  vmf::ScreenDensity::set_Height(kHeight);

  engine::Script script;
  script.screenWidth = kWidth;
  script.screenHeight = kHeight;
  const bool play = playSeconds > 0;
  const int32_t frames = play ? playSeconds * kFramesPerSecond : kShotTick;
  if (!play) {
    engine::ScriptCommand shot;
    shot.tick = kShotTick;
    shot.verb = "screenshot";
    shot.args = {out};
    script.commands.push_back(shot);
  }
  engine::ScriptCommand quit;
  quit.tick = frames;
  quit.verb = "quit";
  script.commands.push_back(quit);
  const bool ran = probe::RunScene(headless, frames, script, [play] {
    engine::GameObject::Create("TextBoxCard")->AddComponent<Card>()->play = play;
  });
  if (!ran) return 1;
  return play || golden.empty() || probe::SamePicture("text-box", out, golden) ? 0 : 1;
}

probe::Registration reg("text-box", "[--headless] --out FILE.png [--golden REF.png] | --play SECONDS", Run);

}  // namespace
