// Renders a fixed test card (shapes, vertex colours, textures, blending, lines and GUI text) in the
// headless host or in a window, and saves the frame as a PNG, so the two hosts can be compared.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/install_graphics.h"
#include "engine/gfx/material.h"
#include "engine/host_headless/headless_host.h"
#include "engine/host_sdl/window_host.h"
#include "tools/command_line.h"

namespace {

using namespace engine;

// The bar, grid and disc coordinates in Draw are worked out for this size, so a change here means
// laying the shapes out again.
constexpr int32_t kWidth = 360, kHeight = 420;
// This one number sets the tick of both script commands and the frame count given to either host.
constexpr int32_t kShotTick = 3;

// With no texture and no blend line, this shader suits the bars, triangle and grid. Since depth is
// neither tested nor written, whatever is drawn later covers what came before, so the order in
// Draw matters.
const char* kFlat =
    "shader \"TestCard/Flat\"\n"
    "ztest always; zwrite off\n";
const char* kSprite =
    "shader \"TestCard/Sprite\"\n"
    "queue transparent\n"
    "texture _MainTex\n"
    "blend srcalpha oneminussrcalpha\n"
    "ztest always; zwrite off\n";

// Texels whose x + y is odd are white, so (0,0) is dark and (1,0) is white. Point filtering keeps
// the cell edges hard, and the repeat wrap is what lets Quad use texture coordinates above 1.
rt::Ref<Texture2D> Checker() {
  auto t = rt::New<Texture2D>(8, 8, TextureFormat::ARGB32, false);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) t->SetPixel(x, y, ((x + y) & 1) ? Color(1, 1, 1, 1) : Color(0.1f, 0.1f, 0.1f, 1));
  t->Apply();
  t->set_filterMode(FilterMode::Point);
  t->set_wrapMode(TextureWrapMode::Repeat);
  return t;
}

// A disc with a soft rim, for blending over what is below.
rt::Ref<Texture2D> Disc() {
  constexpr int32_t n = 32;
  auto t = rt::New<Texture2D>(n, n, TextureFormat::ARGB32, false);
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      // Doubling keeps the centre, which lies between two texels, in whole numbers: for n = 32, dx
      // runs over the odd values from -31 to 31, and d is four times the squared distance in
      // texels.
      const int32_t dx = 2 * x - n + 1, dy = 2 * y - n + 1, d = dx * dx + dy * dy;
      // The disc is opaque to about 12 texels from the centre and clear from about 16. The ramp
      // starts at exactly 1 for d = 600, so there is no step; the edge texel (31,16) has d = 962
      // and alpha 0.095.
      const float a = d < 600 ? 1.0f : (d < 1000 ? float(1000 - d) / 400.0f : 0.0f);
      t->SetPixel(x, y, Color(float(x) / n, 0.5f, 1 - float(y) / n, a));
    }
  t->Apply();
  t->set_filterMode(FilterMode::Bilinear);
  t->set_wrapMode(TextureWrapMode::Clamp);
  return t;
}

// Emits four corners in order around the rectangle and nothing else: the caller must have set the
// pass and colour and opened GL::Begin(GL::QUADS). An uvScale of 3 shows the texture three times
// along each side.
void Quad(float x, float y, float w, float h, float uvScale = 1) {
  GL::TexCoord2(0, 0);
  GL::Vertex3(x, y, 0);
  GL::TexCoord2(uvScale, 0);
  GL::Vertex3(x + w, y, 0);
  GL::TexCoord2(uvScale, uvScale);
  GL::Vertex3(x + w, y + h, 0);
  GL::TexCoord2(0, uvScale);
  GL::Vertex3(x, y + h, 0);
}

class TestCard : public Behaviour {
  RT_CLASS("TestCard")

 public:
  // Both textured materials share the kSprite source but are separate objects, because each holds
  // its own main texture. Nothing is drawn here; the hook makes the camera call Draw when it
  // renders.
  void Start() override {
    flat_ = rt::New<Material>(rt::String(kFlat));
    checker_ = rt::New<Material>(rt::String(kSprite));
    checker_->set_mainTexture(Checker());
    disc_ = rt::New<Material>(rt::String(kSprite));
    disc_->set_mainTexture(Disc());
    camera_ = Camera::Create();
    camera_->SetMain(true);
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0.08f, 0.09f, 0.12f, 1);
    camera_->AddRenderHook([this](Camera& c) { Draw(c); });
  }

  // The render hook captures a bare this, so the camera must not outlive this component.
  void OnDestroy() override { engine::Object::DestroyImmediate(camera_); }

  void OnGUI() override {
    Gui::Box(Rect(16, 230, 328, 120), "Test card");
    Gui::Label(Rect(28, 262, 300, 24), "Sphinx of black quartz, judge my vow.");
    Gui::Label(Rect(28, 290, 300, 24), "0123456789 +-*/ ()[]");
    // UTF-8 text outside ASCII, so the frame also shows how a host's font handles kanji and kana.
    Gui::Label(Rect(28, 318, 300, 24), "日本語のテキスト、カナとかな");
  }

 private:
  void Draw(Camera& c) {
    // World units are pixels: the camera sees 0..width x 0..height.
    c.orthographicSize = float(c.pixelHeight()) / 2;
    // At 360 x 420 the camera sits at (180, 210) with a half-height of 210, so y runs from 0 at
    // the bottom to 420 at the top.
    c.set_position(Vector3(float(c.pixelWidth()) / 2, float(c.pixelHeight()) / 2, -10));
    GL::LoadProjectionMatrix(c.projectionMatrix());
    GL::set_modelview(c.worldToCameraMatrix());

    flat_->SetPass(0);
    GL::Begin(GL::QUADS);  // colour bars along the top
    const Color bars[] = {Color(1, 1, 1, 1), Color(1, 1, 0, 1), Color(0, 1, 1, 1), Color(0, 1, 0, 1),
                          Color(1, 0, 1, 1), Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 0, 0, 1)};
    for (int i = 0; i < 8; ++i) {
      GL::Color(bars[i]);
      // Eight bars of 40 fill x from 20 to 340, which leaves 20 pixels on either side; y runs from
      // 340 to 400.
      Quad(float(20 + i * 40), float(kHeight - 80), 40, 60);
    }
    GL::End();
    GL::Begin(GL::TRIANGLES);  // vertex colours interpolated
    GL::Color(Color(1, 0, 0, 1));
    GL::Vertex3(30, 200, 0);
    GL::Color(Color(0, 1, 0, 1));
    GL::Vertex3(170, 200, 0);
    GL::Color(Color(0, 0, 1, 1));
    GL::Vertex3(100, 320, 0);
    GL::End();
    GL::Begin(GL::LINES);
    GL::Color(Color(0.9f, 0.9f, 0.9f, 1));
    // One loop serves both directions because the grid has seven lines each way: rows 20 apart
    // from y = 200 to 320, columns 25 apart from x = 190 to 340. The pair after the loop adds the
    // diagonal.
    for (int i = 0; i <= 6; ++i) {
      GL::Vertex3(190, float(200 + i * 20), 0);
      GL::Vertex3(340, float(200 + i * 20), 0);
      GL::Vertex3(float(190 + i * 25), 200, 0);
      GL::Vertex3(float(190 + i * 25), 320, 0);
    }
    GL::Vertex3(190, 200, 0);
    GL::Vertex3(340, 320, 0);
    GL::End();

    checker_->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(Color::White());
    // Three repeats of 8 texels make 24 cells over 150 pixels, 6.25 pixels each, so the uneven
    // cell widths show how a host rounds point sampling.
    Quad(20, 20, 150, 150, 3);  // repeated three times
    GL::End();

    disc_->SetPass(0);
    GL::Begin(GL::QUADS);
    for (int i = 0; i < 5; ++i) {
      // Alpha falls from 1 to 0.4 in steps of 0.15. Each 64-pixel disc is moved by only 24 and 20,
      // so it blends over the ones before it.
      GL::Color(Color(1, 1, 1, 1 - 0.15f * float(i)));
      Quad(float(190 + i * 24), float(30 + i * 20), 64, 64);
    }
    GL::End();
  }

  rt::Ref<Material> flat_, checker_, disc_;
  rt::Ref<Camera> camera_;
};

constexpr const char* kUsage = "usage: vmf_test_card [--headless] --out FILE.png\n";

}  // namespace

int main(int argc, char** argv) {
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  bool headless = false;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    // An --out with no value after it fails the second test and ends in the usage error, as an
    // unknown argument does.
    if (std::strcmp(argv[i], "--headless") == 0)
      headless = true;
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      out = argv[++i];
    else
      return vmf_cli::UsageError(kUsage);
  }
  if (out.empty()) return vmf_cli::UsageError(kUsage);

  Script script;
  script.screenWidth = kWidth;
  script.screenHeight = kHeight;
  ScriptCommand shot;
  shot.tick = kShotTick;
  shot.verb = "screenshot";
  shot.args = {out};
  ScriptCommand quit;
  quit.tick = kShotTick;
  quit.verb = "quit";
  // Both commands fall on the same tick, and the screenshot is listed ahead of the quit.
  script.commands = {shot, quit};

  InstallGraphics();
  // The scene is only registered here, as a callback; the host started below runs it, so this must
  // come before either Run.
  FrameDriver::SetFirstScene([] { GameObject::Create("TestCard")->AddComponent<TestCard>(); });
  auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  if (headless) {
    HeadlessOptions o;
    o.frames = kShotTick;
    o.script = script;
    o.progress = print;
    const HeadlessResult r = HeadlessHost::Run(o);
    if (!r.failure.empty()) std::fprintf(stderr, "%s\n", r.failure.c_str());
    // A headless run succeeds only if the quit was reached and no failure was reported.
    return r.quit && r.failure.empty() ? 0 : 1;
  }
  // Asked only after the headless branch has returned, so --headless works on a machine with no
  // display.
  if (!WindowHost::DisplayAvailable()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  WindowOptions o;
  o.frames = kShotTick;
  o.script = script;
  o.progress = print;
  const WindowResult r = WindowHost::Run(o);
  if (!r.failure.empty()) std::fprintf(stderr, "%s\n", r.failure.c_str());
  return r.failure.empty() ? 0 : 1;
}
