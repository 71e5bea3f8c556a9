// Both GUI dialogs drawn by the engine's GUI in a headless run and saved by the host as PNG files.
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/core/frame_output.h"
#include "engine/core/time.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/screen_target.h"
#include "engine/gfx/screenshot.h"
#include "engine/host_headless/headless_host.h"
#include "framework/app/text_entry_dialog.h"

namespace vmf {
namespace {

namespace fs = std::filesystem;

GuiDialog* g_dialog = nullptr;

// Paints the screen each frame, as the scenes would, and draws the dialog in every GUI pass, as
// the application core does while one is open.
class DialogHost : public engine::Behaviour {
  RT_CLASS("test.DialogHost")

 public:
  void Update() override { engine::ScreenTarget::Get().Clear(false, true, engine::Color(0.4f, 0.6f, 0.8f, 1)); }
  void OnGUI() override { g_dialog->DrawGuiDialog(480, 320); }
};

class GuiDialogRender : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp.path();
    engine::Time::ResetForTests();
    engine::Gui::ResetForTests();
    engine::ScreenTarget::Resize(480, 320);
    engine::Screenshot::Install();
    engine::FrameDriver::SetGuiPassHooks([] { engine::Gui::BeginPass(); }, [] { engine::Gui::EndPass(); });
    engine::FrameDriver::SetFirstScene([] { engine::GameObject::Create("Main")->AddComponent<DialogHost>(); });
    g_dialog = &dialog;
  }
  void TearDown() override {
    engine::FrameDriver::SetFirstScene(nullptr);
    engine::FrameDriver::SetGuiPassHooks(nullptr, nullptr);
    engine::FrameOutput::SetScreenshotHook(nullptr);
    engine::ScreenTarget::Resize(engine::ScreenTarget::kDefaultWidth, engine::ScreenTarget::kDefaultHeight);
    engine::Gui::ResetForTests();
    g_dialog = nullptr;
  }
  engine::RgbaImage Run(const std::string& script, const std::string& name) {
    engine::HeadlessOptions o;
    o.frames = 4;
    o.persistentPath = (dir / "data").string();
    o.cachePath = (dir / "cache").string();
    o.script = engine::Script::Parse("screen 480 320\n" + script + "3 screenshot " + (dir / name).string() + "\n");
    engine::HeadlessHost::Run(o);
    return engine::ReadImageFile((dir / name).string());
  }
  static int32_t Channel(uint32_t argb, int shift) { return static_cast<int32_t>((argb >> shift) & 0xFF); }

  GuiDialog dialog;
  vmf_test::TempFolder tmp{"vmf_gui_dialog"};
  fs::path dir;
};

TEST_F(GuiDialogRender, TextEntryIsDrawnAndTyping) {
  dialog.OpenTextEntry("Your name", "Ann", nullptr, "OK", "Cancel");
  engine::RgbaImage shot = Run("2 char ie\n", "text_entry.png");
  ASSERT_EQ(shot.width, 480);
  // The screen is dimmed to half its colour; the panel (240 x 110, centred) has a white border.
  EXPECT_NEAR(Channel(shot.Argb(5, 5), 0), 0xCC / 2, 2);
  EXPECT_EQ(shot.Argb(119, 160), 0xFFFFFFFFu);
  EXPECT_EQ(shot.Argb(122, 108), 0xFF1A1A1Fu);
  EXPECT_EQ(dialog.get_Mode(), 1);
  // The field had the focus from the first draw, so the typed characters went into it.
  EXPECT_EQ(dialog.get_TextEntryTarget().ToUtf8(), "Annie");
}

TEST_F(GuiDialogRender, ChoiceIsDrawnAndClicked) {
  dialog.OpenChoice(3, "Save", "Keep the changes?", nullptr);
  engine::RgbaImage shot = Run("", "choice.png");
  // Panel 244 x 160 centred: x 118..362, y 80..240; title row and body are separate boxes.
  EXPECT_EQ(shot.Argb(117, 160), 0xFFFFFFFFu);
  EXPECT_EQ(shot.Argb(120, 82), 0xFF1A1A1Fu);
  EXPECT_EQ(shot.Argb(120, 108), 0xFFFFFFFFu);  // the one-unit gap under the title row shows the border box
  EXPECT_EQ(shot.Argb(120, 200), 0xFF1A1A1Fu);
  // Two buttons of 80 units side by side at the bottom; a click on the second answers "no".
  EXPECT_NE(shot.Argb(162, 219), 0xFF1A1A1Fu);
  EXPECT_NE(shot.Argb(245, 219), 0xFF1A1A1Fu);
  EXPECT_EQ(shot.Argb(330, 219), 0xFF1A1A1Fu);
  dialog.OpenChoice(3, "Save", "Keep the changes?", nullptr);
  Run("2 down 0 245 219\n3 up 0 245 219\n", "choice_clicked.png");
  EXPECT_EQ(dialog.get_Mode(), 0);
  EXPECT_EQ(dialog.get_TextEntryState(), 8);
}

}  // namespace
}  // namespace vmf
