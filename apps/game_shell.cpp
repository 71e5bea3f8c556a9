#include "apps/game_shell.h"

#include <algorithm>

#include "apps/kit_gallery.h"
#include "apps/touch_test.h"
#include "game/app/app_manager.h"
#include "game/app/name_input_dialog.h"
#include "game/state/game_config.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/log_file.h"
#include "engine/core/screen.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/scene.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/media/pixel_image.h"
#include "framework/media/resource_loader.h"
#include "framework/text/language.h"
#include "runtime/scope_exit.h"

namespace vmf_apps {

namespace {

// The screen's one layer: the scenes are painted in its paint hook, at the layer's scale.
class SceneLayer : public vmf::TouchLayer {
 public:
  SceneLayer(vmf::SceneStack* stack, int32_t w, int32_t h) : TouchLayer(w, h), stack_(stack) {}
  void PreDraw(const rt::Ref<vmf::DrawContext>& g) override {
    const float before = g->GetScale();
    rt::OnExit restore([&] { g->SetScale(before); });
    g->SetScale(get_Scale());
    stack_->DrawScenes(g);
  }

 private:
  vmf::SceneStack* stack_;
};

}  // namespace

GameShell::GameShell() : stack_(rt::New<vmf::SceneStack>()) { SetInstance(this); }

void GameShell::OnStart() {
  vmf::AppCore::OnStart();
  if (Output) Output(vmf::Config::OffDevice ? "settings: off device" : "settings: on device");
  if (Output) {
    // The pack the start-up chose for the device locale.
    const rt::String pack = vmf::Language::GetAppliedPackName();
    Output("language pack: " + (pack.IsNull() ? std::string("none") : pack.ToUtf8()) + ", code " +
           vmf::Language::GetCode().ToUtf8());
  }
  SetLogicalSize(240, 280);
  // The gallery's ground page makes a map scene, whose application object sets up the game's own
  // screen layout: made first, so the shell's layer is the one the screen keeps.
  if (KitGallery::IsOn()) game::AppManager::Instance();
  touch_ = rt::New<vmf::TouchManager>();
  const int32_t w = engine::Screen::Width(), h = engine::Screen::Height();
  rt::Ref<vmf::TouchLayer> layer = TouchTest::IsOn() ? TouchTest::MakeLayer(stack_.Get(), w, h)
                                                     : rt::Ref<vmf::TouchLayer>(rt::New<SceneLayer>(stack_.Get(), w, h));
  // The gallery's pixel art at the largest whole scale of its logical screen that fits.
  if (KitGallery::IsOn() && !TouchTest::IsOn())
    layer->set_Scale(100.0f * static_cast<float>(std::max(1, std::min(w / 240, h / 280))));
  touch_->AddLayer(layer);
  vmf::DeviceScreen::get_Instance()->set_TouchManager(touch_);
  stack_->Push(TouchTest::IsOn() ? TouchTest::MakeScene() : KitGallery::MakeScene());
}

void GameShell::OnFrame() {
  namespace key = engine::KeyCode;
  if (entryOpen_) {
    vmf::GuiDialog& dialog = get_GuiDialog();
    auto tap = [](int32_t mask) { vmf::DeviceScreen::get_Instance()->TapKey(mask); };
    if (engine::Input::GetKeyDown(key::Return) || engine::Input::GetKeyDown(key::KeypadEnter)) {
      // Enter in the field confirms, as on a desktop form; on a button it presses that button.
      if (dialog.get_Focus() == 0)
        dialog.CloseGuiDialogOk();
      else
        tap(vmf::DeviceScreen::kKeySelect);
    } else if (engine::Input::GetKeyDown(key::Tab)) {
      // Tab goes field, OK, Cancel and round again; Shift+Tab the other way.
      const bool back = engine::Input::GetKey(key::LeftShift) || engine::Input::GetKey(key::RightShift);
      static constexpr int32_t kForward[3] = {vmf::DeviceScreen::kKeyDown, vmf::DeviceScreen::kKeyUp,
                                              vmf::DeviceScreen::kKeyRight};
      static constexpr int32_t kBackward[3] = {vmf::DeviceScreen::kKeyLeft, vmf::DeviceScreen::kKeyRight,
                                               vmf::DeviceScreen::kKeyUp};
      const int32_t focus = std::clamp(dialog.get_Focus(), 0, 2);
      tap(back ? kBackward[focus] : kForward[focus]);
    }
    // The desktop's arrows and Escape as the device's arrows and back key.
    static constexpr struct {
      int32_t code, mask;
    } kKeys[] = {{key::LeftArrow, vmf::DeviceScreen::kKeyLeft},
                 {key::UpArrow, vmf::DeviceScreen::kKeyUp},
                 {key::RightArrow, vmf::DeviceScreen::kKeyRight},
                 {key::DownArrow, vmf::DeviceScreen::kKeyDown},
                 {key::Escape, vmf::GuiDialog::kKeyBack}};
    for (const auto& k : kKeys)
      if (engine::Input::GetKeyDown(k.code)) tap(k.mask);
  }
  if (!entryOpen_ && engine::Input::GetKeyDown(key::F1 + 1)) {
    // The game's name entry, so what is typed past its length is cut as the game cuts it.
    rt::New<game::NameInputDialog>(kEntryTitle, rt::String::Empty())
        ->Show(vmf::DeviceScreen::get_Instance(), vmf::TextInputCallback([this](const rt::String& text) {
                 entryOpen_ = false;
                 if (Output) Output(text.IsNull() ? "text entry: cancelled" : "text entry: \"" + text.ToUtf8() + "\"");
               }));
    entryOpen_ = true;
  }
  if (vmf::Config::DebugKeys && engine::Input::GetKeyDown(key::F1 + 2)) vmf::FrameProfiler::Cycle();
  stack_->Tick();
}

void GameShell::OnDraw() {
  ++draws_;
  stack_->Draw();
}

void GameShell::OnApplicationQuit() {
  vmf::AppCore::OnApplicationQuit();
  if (Output && KitGallery::IsOn()) Output(KitGallery::Summary());
  if (Output)
    Output("shutdown: " + std::to_string(get_FrameCount()) + " updates, " + std::to_string(draws_) + " repaints");
}

void GameShell::RegisterFirstScene() {
  game::GameConfig::Register();
  vmf::ResourceLoader::Register();
  vmf::PixelImage::InstallHooks();
  engine::FrameDriver::SetFirstScene([] {
    auto host = engine::GameObject::Create("GameHost");
    host->AddComponent<GameShell>();
  });
}

}  // namespace vmf_apps
