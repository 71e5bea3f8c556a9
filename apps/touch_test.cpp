/*
 * Shows three touch pads and logs the gestures and keys that reach them. TestLayer registers a
 * touch region for each pad while painting, and the region's type comes back in OnRegionEvent,
 * where it picks the flag that the next paint reads as lit or dark. TestScene reports the soft
 * keys and the back key. Both write through TouchTest::Write, which drops lines until Open has
 * succeeded, so the log must be opened before the run.
 */
#include "apps/touch_test.h"

#include <array>

#include "engine/core/input.h"
#include "framework/app/app_core.h"
#include "framework/app/scene.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_region.h"

namespace vmf_apps {

namespace {

// Gives the frame number and a space, as in "57 ", or "0 " while there is no AppCore.
std::string Frame() {
  auto core = vmf::AppCore::get_Instance();
  return std::to_string(core ? core->get_FrameCount() : 0) + " ";
}

// Two buttons and a pinch pad, in layout units.
struct Pad {
  // The type is the region type handed to AddRegion and, less one, the index into lit_. Types must
  // therefore run from 1 without gaps; a fourth pad also needs a larger lit_ and a wider range
  // test in OnRegionEvent.
  int32_t type, x, y, w, h;
  int32_t lit, dark;
};
constexpr std::array<Pad, 3> kPads = {{{1, 16, 40, 92, 70, static_cast<int32_t>(0xFFE04040u),
                                        static_cast<int32_t>(0xFF502020u)},
                                       {2, 132, 40, 92, 70, static_cast<int32_t>(0xFF40C040u),
                                        static_cast<int32_t>(0xFF204020u)},
                                       {3, 16, 130, 208, 120, static_cast<int32_t>(0xFF4060E0u),
                                        static_cast<int32_t>(0xFF202850u)}}};

class TestLayer : public vmf::TouchLayer {
  RT_CLASS("vmf_apps.TouchTestLayer")

 public:
  TestLayer(vmf::SceneStack* stack, int32_t w, int32_t h) : TouchLayer(w, h), stack_(stack) {
    FingerOffsetBase = 0;
    MultiTouch = 1;
  }
  void PreDraw(const rt::Ref<vmf::DrawContext>& g) override { stack_->DrawScenes(g); }
  // The regions' overlay over the pads, every frame.
  void PostDraw(const rt::Ref<vmf::DrawContext>& g) override {
    if (auto touch = vmf::DeviceScreen::get_Instance()->get_TouchManager()) touch->DrawRegions(g);
  }
  void OnPaint(const rt::Ref<vmf::DrawContext>& g) override {
    g->SetColor(static_cast<int32_t>(0xFF101010u));
    g->FillRect(0, 0, static_cast<float>(get_Width()), static_cast<float>(get_Height()));
    for (const Pad& p : kPads) {
      // The region gets the same rectangle as the fill below, so the area that reacts is the area
      // seen.
      AddRegion(p.type, p.x, p.y, p.w, p.h, 0, nullptr);
      g->SetColor(lit_[static_cast<size_t>(p.type - 1)] ? p.lit : p.dark);
      g->FillRect(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w),
                  static_cast<float>(p.h));
    }
  }
  void OnRegionEvent(const rt::Ref<vmf::TouchRegionEvent>& e) override {
    if (!e->Region) return;
    const int32_t type = e->Region->Type;
    // Keeps the index inside lit_; an event from a region of another type changes no pad but is
    // still logged.
    if (type >= 1 && type <= 3) {
      // Press (0) and a pinch (12) light a pad; release (1), press end (6) and cancel (10) darken it.
      if (e->Type == 0 || e->Type == 12) lit_[static_cast<size_t>(type - 1)] = true;
      if (e->Type == 1 || e->Type == 6 || e->Type == 10) lit_[static_cast<size_t>(type - 1)] = false;
    }
    // Leaving here keeps the log readable, and no pad state is lost, since neither type lights or
    // darkens a pad.
    if (e->Type == 4 || e->Type == 13) return;  // moves and hovering come every frame
    std::string line = Frame() + e->ToString().ToUtf8() + " @" + std::to_string(e->X) + "," + std::to_string(e->Y);
    // Only a pinch carries its value into the log: the line ends like "@100,180 by 12".
    if (e->Type == 12) line += " by " + std::to_string(e->Value);
    TouchTest::Write(line);
  }

 private:
  vmf::SceneStack* stack_;
  std::array<bool, 3> lit_{};
};

class TestScene : public vmf::Scene {
 public:
  TestScene() : Scene(0) {}
  bool Start() override {
    SetSoftKeys("Back", "Next", nullptr, nullptr);
    return true;
  }
  bool Update() override {
    auto screen = vmf::DeviceScreen::get_Instance();
    if (screen->IsKeyPressed(vmf::DeviceScreen::kKeyLeftSoft)) TouchTest::Write(Frame() + "soft key Back");
    if (screen->IsKeyPressed(vmf::DeviceScreen::kKeyRightSoft)) TouchTest::Write(Frame() + "soft key Next");
    return true;
  }
  bool HandleBack() override {
    TouchTest::Write(Frame() + "back key");
    return true;
  }
};

}  // namespace

bool TouchTest::Open(const std::string& path) {
  auto out = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  // A failed open returns before log_ is touched, so IsOn keeps its earlier answer.
  if (!*out) return false;
  log_ = std::move(out);
  return true;
}

void TouchTest::Write(const std::string& line) {
  if (!log_) return;
  *log_ << line << '\n';
  // Flushed line by line, so the log can be followed during the run and keeps its last event if
  // the program is killed.
  log_->flush();
}

rt::Ref<vmf::TouchLayer> TouchTest::MakeLayer(vmf::SceneStack* stack, int32_t width, int32_t height) {
  // The pinch pad needs two fingers at once.
  engine::Input::SetMultiTouchEnabled(true);
  auto layer = rt::New<TestLayer>(stack, width, height);
  // The pads are laid out for a screen 240 pixels wide.
  layer->set_Scale(100.0f * static_cast<float>(width) / 240.0f);
  return layer;
}

rt::Ref<vmf::Scene> TouchTest::MakeScene() { return rt::New<TestScene>(); }

}  // namespace vmf_apps
