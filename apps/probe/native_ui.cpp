// vmf_probe native-ui --out FILE.png [--golden REF.png]: the plugin's panels as the player sees them
// over a frame: the four language panels (the list, the service message, the debug creation
// question, the address entry) and the text-entry panel in English and in Japanese, one shot each,
// put side by side on one card (compared with the reference). Headless only.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/event.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/install_graphics.h"
#include "engine/host_headless/headless_host.h"
#include "engine/host_headless/script.h"
#include "native/desktop/language_panel.h"
#include "native/desktop/panel_overlay.h"
#include "native/desktop/text_panel.h"

namespace {

namespace fs = std::filesystem;
using native::desktop::LanguagePanel;
using native::desktop::TextPanel;

constexpr int32_t kWidth = 320, kHeight = 480;
constexpr int32_t kShots = 6, kFramesPerShot = 3, kGap = 4;

// Opens panel N at the first frame of its turn; the shot is taken two frames later.
void OpenPanel(int32_t n) {
  LanguagePanel& chain = LanguagePanel::Instance();
  // The chain is one shared instance, so what the previous shot left in it is cleared before the
  // next panel opens.
  chain.ResetForTests();
  chain.SetScreen(kWidth, kHeight, false);
  native::desktop::InstallPanelOverlay();
  switch (n) {
    case 0:
      chain.Show("English,日本語,Français,Deutsch,Español,Italiano,Português,Nederlands,Svenska", 1, 0, true);
      break;
    case 1:
    case 2:
      // Shots 1 and 2 walk the same way in from the list. Shot 2 makes one press more, from the
      // panel the first press led to, so the order of the presses matters.
      chain.Show("English,日本語", 0, 0, true);
      chain.Press(native::desktop::kLanguageAddTag);
      chain.ButtonPressed();
      if (n == 2) {
        chain.Press(native::desktop::kLanguageCreateTag);
        chain.ButtonPressed();
      }
      break;
    case 3:
      chain.Show("", 0, 1, false);
      break;
    case 4:
      TextPanel::Instance().Show(u"Town name", u"Oakridge", 2, 12, false);
      break;
    default:
      TextPanel::Instance().Show(u"町の名前", u"樫の町", 2, 12, true);
      break;
  }
}

class PanelDriver : public engine::Behaviour {
  RT_CLASS("PanelDriver")

 public:
  void Update() override {
    // Counts 0, 3, 6 up to 15 open panels 0 to 5. The second test matters from count 18 on: panel
    // 6 would fall into the default case and open the Japanese entry again.
    if (frame_ % kFramesPerShot == 0 && frame_ / kFramesPerShot < kShots) OpenPanel(frame_ / kFramesPerShot);
    ++frame_;
  }
  // A plain game frame under the panels: sky over grass.
  void OnGUI() override {
    // OnGUI is called for other event types too; drawing belongs to the repaint. The two textures
    // are made at the first repaint and kept for the later ones.
    if (engine::Event::Current()->type != engine::EventType::Repaint) return;
    if (!sky_) {
      sky_ = Solid(engine::Color(0.35f, 0.65f, 0.95f, 1));
      grass_ = Solid(engine::Color(0.35f, 0.65f, 0.3f, 1));
    }
    // With a height of 480 the sky takes the upper 288 pixels and the grass the remaining 192.
    engine::Gui::DrawTextureWithTexCoords(engine::Rect(0, 0, kWidth, kHeight * 0.6f), *sky_, engine::Rect(0, 0, 1, 1));
    engine::Gui::DrawTextureWithTexCoords(engine::Rect(0, kHeight * 0.6f, kWidth, kHeight * 0.4f), *grass_, engine::Rect(0, 0, 1, 1));
  }

 private:
  static rt::Ref<engine::Texture2D> Solid(const engine::Color& c) {
    // One texel is enough, as the caller stretches it over the whole rectangle.
    auto t = rt::New<engine::Texture2D>(1, 1);
    t->SetPixel(0, 0, c);
    t->Apply();
    return t;
  }
  int32_t frame_ = 0;
  rt::Ref<engine::Texture2D> sky_, grass_;
};

// Used both for the script's screenshot lines and for reading the files back, so the two cannot
// drift apart.
std::string ShotName(int32_t n) { return "native_ui_" + std::to_string(n) + ".png"; }

int RunNativeUi(const std::vector<std::string>& args) {
  probe::CardArgs card;
  if (!probe::ParseCardArgs(args, false, card)) {
    std::fprintf(stderr, "usage: vmf_probe native-ui [--headless] --out FILE.png [--golden REF.png]\n");
    return 2;
  }
  // The single shots go into a folder beside the card. An --out without a directory gives a folder
  // relative to the working directory.
  const fs::path shots = fs::path(card.out).parent_path() / "native_ui_shots";
  std::error_code ec;
  fs::create_directories(shots, ec);
  // The run is steered by a text script: panel 4, for example, opens at update count 12 and its
  // screenshot is asked for at frame 4 * 3 + 2 = 14.
  std::string text = "screen " + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n";
  for (int32_t n = 0; n < kShots; ++n)
    text += std::to_string(n * kFramesPerShot + 2) + " screenshot " + ShotName(n) + "\n";
  // Quits at frame 19, after the last screenshot at frame 17.
  text += std::to_string(kShots * kFramesPerShot + 1) + " quit\n";

  engine::InstallGraphics();
  engine::FrameDriver::SetFirstScene([] { engine::GameObject::Create("Panels")->AddComponent<PanelDriver>(); });
  engine::HeadlessOptions o;
  o.script = engine::Script::Parse(text);
  o.screenshotDir = shots.string();
  // A failed run ends here, before shots that may not exist are read.
  if (!engine::HeadlessHost::Run(o).failure.empty()) return 1;

  // Three across, two down, on a grey card.
  engine::RgbaImage sheet;
  // A gap runs round the outside as well as between the shots: 3 * 320 + 4 * 4 = 976 wide and 2 *
  // 480 + 3 * 4 = 972 high.
  sheet.width = 3 * kWidth + 4 * kGap;
  sheet.height = 2 * kHeight + 3 * kGap;
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 96);
  // The fill above also set alpha to 96; byte 3 of each RGBA pixel is put back to opaque.
  for (size_t i = 3; i < sheet.pixels.size(); i += 4) sheet.pixels[i] = 255;
  for (int32_t n = 0; n < kShots; ++n) {
    const engine::RgbaImage shot = engine::ReadImageFile((shots / ShotName(n)).string());
    // Shot 4 lands in column 1, row 1: ox = 4 + 324 = 328, oy = 4 + 484 = 488.
    const int32_t ox = kGap + (n % 3) * (kWidth + kGap), oy = kGap + (n / 3) * (kHeight + kGap);
    // The smaller of the two sizes keeps a larger shot inside its cell and a smaller one from
    // being read past its end; the rest of the cell stays grey.
    for (int32_t y = 0; y < std::min(shot.height, kHeight); ++y)
      for (int32_t x = 0; x < std::min(shot.width, kWidth); ++x)
        for (int32_t c = 0; c < 4; ++c)
          sheet.pixels[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4 + c] =
              shot.pixels[(static_cast<size_t>(y) * shot.width + x) * 4 + c];
  }
  engine::WritePngFile(card.out, sheet);
  std::printf("native-ui: %d panels\n", kShots);
  if (!card.golden.empty() && !probe::SamePicture("native-ui", card.out, card.golden)) return 1;
  return 0;
}

const probe::Registration kNativeUi("native-ui", "[--headless] --out FILE.png [--golden REF.png]", RunNativeUi);

}  // namespace
