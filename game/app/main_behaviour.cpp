/*
 * Drives the game from start to shutdown on top of the framework's core. The start hook prepares
 * the game state and the online service, then puts the boot scene on the scene stack; after that
 * each frame runs one pass over the stack and the online hub and sets the frame rate. A failure in
 * a pass is caught there, shown in a dialog and followed by finishing all scenes, and the program
 * shuts down once the stack is empty. Drawing uses the same stack but only logs its failures.
 * Scene names and repaint counts gathered on the way are reported at quit.
 */
#include "game/app/main_behaviour.h"

#include <algorithm>

#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/named_failure.h"
#include "engine/core/time.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/app/storage_exception.h"
#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/media/resource_archive.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/save_slot_store.h"
#include "framework/text/language.h"
#include "game/app/app_manager.h"
#include "game/app/boot_scene.h"
#include "game/app/debug_value_scene.h"
#include "game/app/open_on_start.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_b.h"
#include "game/online_scenes/announcement_scene.h"
#include "game/online_scenes/online_menu_scene.h"
#include "game/save/data_transfer_screen.h"
#include "game/state/game_config.h"
#include "game/state/game_main.h"
#include "game/state/state_data.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

// Does nothing while LogEnabled is off, so a failure handed only to this function then leaves no
// trace.
void LogFailure(std::exception_ptr error) {
  if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(rt::DescribeException(error)));
}

// Each line split on the field separator, empty fields kept, nothing trimmed or unescaped.
rt::Array<rt::Array<rt::String>> SplitLines(const rt::Array<rt::String>& lines, bool unescape) {
  rt::Array<rt::Array<rt::String>> rows(lines.Length());
  for (int32_t i = 0; i < lines.Length(); ++i) {
    rt::String line = lines[i];
    // The escape is undone after the text has been cut into lines. Done earlier, a line break
    // inside a field would be taken for the start of a new row.
    if (unescape)
      line = vmf::StringUtil::ReplaceAll(line, MainBehaviour::kPackLineBreakEscape, MainBehaviour::kLineBreak);
    rows[i] = vmf::StringUtil::SplitEx(line, MainBehaviour::kPackFieldSeparator, false, false, false);
  }
  return rows;
}

}  // namespace

// Registers the object with the core, which is where Instance() finds it again.
MainBehaviour::MainBehaviour() { SetInstance(this); }

// Null means that no core exists yet. A core of another type is a programming error and raises a
// cast failure instead of looking like a missing one.
rt::Ref<MainBehaviour> MainBehaviour::Instance() {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (!core) return nullptr;
  const rt::Ref<MainBehaviour> self = core.As<MainBehaviour>();
  if (!self) throw rt::InvalidCastException();
  return self;
}

// Output is optional; without it the lines are dropped.
void MainBehaviour::Say(const std::string& line) const {
  if (Output) Output(line);
}

vmf::SceneStack* MainBehaviour::GetSceneStack() { return ScreenManager::Instance(); }

void MainBehaviour::OnStart() {
  vmf::Language::GetIndex();
  Say(vmf::Config::OffDevice ? "settings: off device" : "settings: on device");
  {
    const rt::String pack = vmf::Language::GetAppliedPackName();
    Say("language pack: " + (pack.IsNull() ? std::string("none") : pack.ToUtf8()) + ", code " +
        vmf::Language::GetCode().ToUtf8());
  }
  SetLogicalSize(240, 280);
  // The game record's tables, once per run, before the map scene is made.
  InstallStateData(GameStateData());
  GameMain::InitializeRecord();
  const rt::Ref<AppManager> app = AppManager::Instance();
  // The game's service must be registered before anything asks the framework for one.
  OnlineHub::Instance();
  OnlineModuleB::AttachToHub();
  OnlineMenuScene::AttachToHub();
  AnnouncementScene::AttachToHub();
  // A run that opens a scene at start (vmf_game --open) shows that scene: the session opens no
  // page or announcement over it, which would come at a frame the requests decide, and so asks
  // for no announcement either.
  if (OpenOnStart::IsRequested()) {
    OnlineHub::Session.makeMenuScene = nullptr;
    OnlineHub::Session.refreshFeed = nullptr;
    OnlineHub::Session.makeAnnouncementScene = nullptr;
  }
  // With a server given, the hub is set up now that the screen layout is.
  AppManager::StartOnlineService();
  vmf::DeviceScreen::get_Instance()->SetBackgroundColour(vmf::DrawContext::PackRgb(0, 0, 0));
  ScreenManager* stack = ScreenManager::Instance();
  stack->SwitchTo(app->BootScreen, false);
  // Comes before ProcessLifecycle, in which the boot scene starts, so that the stored language
  // selection is already in place for that scene.
  ApplyStoredLanguagePack();
  // The boot scene starts inside the start hook, so a failure of its start (no settings store,
  // no title pack) reaches the core's start guard rather than the frame's crash path.
  stack->ProcessLifecycle();
}

// A failure here is logged and the start goes on. The selection is applied before the record is
// read, so an unreadable record does not undo a selection already set.
void MainBehaviour::ApplyStoredLanguagePack() {
  try {
    rt::ByteArray bytes = vmf::SaveSlotStore::Load(1, 0);
    // A null result is replaced by an empty array, so the archive is given an array in either
    // case.
    if (bytes.IsNull()) bytes = rt::ByteArray(0);
    const rt::Ref<vmf::ResourceArchive> archive = rt::New<vmf::ResourceArchive>(bytes);
    try {
      const rt::Array<rt::String> selection = vmf::StringUtil::ReadLines(archive, kPackSelectionEntry);
      // A missing entry leaves the current selection untouched. Selection lines are split as they
      // stand, while the record's fields may contain escaped line breaks.
      if (!selection.IsNull()) vmf::Language::SetSelectedPacks(SplitLines(selection, false));
      const rt::Array<rt::String> record = vmf::StringUtil::ReadLines(archive, kPackRecordEntry);
      if (!record.IsNull()) vmf::Language::SetPackRecord(SplitLines(record, true));
    } catch (...) {
      archive->Close();
      throw;
    }
    archive->Close();
  } catch (...) {
    LogFailure(std::current_exception());
  }
}

void MainBehaviour::OnFrame() {
  namespace key = engine::KeyCode;
  // Function key codes are consecutive, so F1 + 2 is F3 and F1 + 3 below is F4.
  if (vmf::Config::DebugKeys && engine::Input::GetKeyDown(key::F1 + 2)) vmf::FrameProfiler::Cycle();
  if (DeveloperRun && engine::Input::GetKeyDown(key::F1 + 3)) {
    Say("developer: debug value scene");
    ScreenManager::Instance()->Push(rt::New<DebugValueScene>());
  }
  RunPass();
  // Runs after the pass so that scenes pushed during it are noted in the same frame.
  NoteScenes();
}

// Keeps each class name once, in the order first seen. The stack is looked at once per frame, so a
// scene that comes and goes within a single pass is not recorded.
void MainBehaviour::NoteScenes() {
  for (const auto& scene : ScreenManager::Instance()->Snapshot()) {
    if (!scene) continue;
    const std::string name = scene->GetClassName().ToUtf8();
    if (std::find(scenesSeen_.begin(), scenesSeen_.end(), name) == scenesSeen_.end()) scenesSeen_.push_back(name);
  }
}

void MainBehaviour::RunPass() {
  AppManager::Instance();
  const rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
  ScreenManager* stack = ScreenManager::Instance();
  try {
    // The default rate is set anew in every pass, so the faster and slower rates below end as soon
    // as their switch or key is released. The last matching line wins: with both keys held and
    // their switches on, the rate is 2, not 400.
    stack->SetDefaultFrameRate(20);
    stack->Tick();
    OnlineHub::RunFrame();
    RunJingleCountdown();
    if (vmf::Config::HighFrameRate) stack->SetDefaultFrameRate(120);
    if (vmf::Config::FastForwardKey && screen->IsKeyHeld(0x10)) stack->SetDefaultFrameRate(400);
    if (vmf::Config::SlowMotionKey && screen->IsKeyHeld(0x400)) stack->SetDefaultFrameRate(2);
    engine::Time::SetVSyncCount(0);
    // Read back from the stack, not taken from the values above, so that the stack has the final
    // word on the rate.
    engine::Time::SetTargetFrameRate(stack->GetFrameRate());
  } catch (const vmf::StorageException& e) {
    // Storage failures are told apart from crashes: they get their own dialog and leave no crash
    // note in the settings.
    OnStorageFailure(e.Extra);
  } catch (...) {
    OnCrash(std::current_exception());
  }
}

void MainBehaviour::OnStorageFailure(const rt::String& detail) {
  engine::ReportNamedFailure("the game's data could not be read or written: " + (detail.IsNull() ? std::string("null") : detail.ToUtf8()));
  ScreenManager* stack = ScreenManager::Instance();
  auto dialog = rt::New<vmf::MessageDialog>(0, Text(texts::StorageDialogTitle));
  dialog->SetPlainText(vmf::Language::TranslateFormat(Text(texts::StorageDialogText), rt::String::Empty()) +
                       Text(texts::StorageDialogSeparator) + (detail.IsNull() ? rt::String("null") : detail));
  dialog->Show();
  stack->FinishAll();
  // If scenes remain after FinishAll, the program is not shut down here and the next frames go on
  // with them.
  if (stack->get_Count() == 0) ShutdownOnce();
}

rt::String MainBehaviour::AppendCrashNote(const rt::String& note, const rt::String& failure, const rt::String& scenes) {
  const rt::String text = (note.IsNull() ? rt::String::Empty() : note) + failure + kCrashNoteSeparator + scenes;
  // Cuts from the front, so the newest note survives and the oldest text is lost. A text of
  // exactly the limit is kept whole; one that is 5 characters longer loses its first 5.
  return text.Length() >= kCrashNoteLimit + 1 ? text.Substring(text.Length() - kCrashNoteLimit) : text;
}

void MainBehaviour::OnCrash(std::exception_ptr error) {
  LogFailure(error);
  const rt::String failure = rt::DescribeException(error);
  engine::ReportNamedFailure("the game failed and had to close: " + failure.ToUtf8());
  const rt::Ref<AppManager> app = AppManager::Instance();
  const rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
  ScreenManager* stack = ScreenManager::Instance();
  // A crash can come before the game or its settings exist; then no note is stored, but the dialog
  // still appears. The scene list has to be taken before FinishAll below clears the stack.
  if (app->Game && app->Settings) {
    rt::String scenes = rt::String::Empty();
    for (const auto& scene : stack->Snapshot()) scenes = scenes + scene->ToString() + kLineBreak;
    app->Settings->Strings[settings_slot::kCrashNotes] = AppendCrashNote(app->Settings->Strings[settings_slot::kCrashNotes], failure, scenes);
    try {
      // A failed save is swallowed so that it cannot keep the dialog and the closing of the scenes
      // from happening.
      app->SaveSettings();
    } catch (...) {
    }
  }
  // The keys held when it failed: a native dialog resets the input when it closes.
  const int32_t keys = screen->GetRawKeys();
  auto dialog = rt::New<vmf::MessageDialog>(0, Text(texts::CrashDialogTitle));
  rt::String text = Text(texts::CrashDialogText);
  if (vmf::Config::DebugMode) text = text + kLineBreak + failure;
  dialog->SetPlainText(text);
  dialog->Show();
  stack->FinishAll();
  // Pushed after FinishAll, which would otherwise finish this screen too, and before the count is
  // tested, so that the screen can hold off the shutdown. The failure text goes with it as the
  // report.
  if (keys & 0x800) stack->Push(DataTransferScreen::ctorWithReport(failure));
  if (stack->get_Count() == 0) ShutdownOnce();
}

// A drawing failure costs one repaint and does not go through OnCrash, so the scenes stay open.
// The repaint is counted before drawing and so includes failed ones.
void MainBehaviour::OnDraw() {
  ++draws_;
  try {
    ScreenManager::Instance()->Draw();
  } catch (...) {
    vmf::Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
  }
}

void MainBehaviour::OnApplicationQuit() {
  const rt::Ref<AppManager> app = AppManager::Peek();
  // A load still running in the boot scene is waited for before the core's own quit work begins.
  // The manager or its boot scene may be absent when the program quits early.
  if (app && app->BootScreen) app->BootScreen->WaitForLoad();
  vmf::AppCore::OnApplicationQuit();
  // A scripted run's checks read the game's end state from the log.
  if (GameMain::GameRunning == 1) {
    int32_t buildings = 0, roads = 0;
    for (int32_t i = 0; i < GameMain::BuildingPoolSize; ++i) buildings += GameMain::BuildingInUse[i] != 0;
    const rt::Array<rt::Array<int8_t>>& tiles = GameMain::TileGrid;
    // Limited by both the map size and the real array lengths, so a map size larger than the grid
    // cannot lead past its end.
    for (int32_t r = 0; r < std::min(GameMain::MapRows, tiles.Length()); ++r)
      for (int32_t c = 0; c < std::min(GameMain::MapCols, tiles[r].Length()); ++c) roads += tiles[r][c] == 1;
    Say("game: money " + std::to_string(GameMain::Money) + ", buildings " + std::to_string(buildings) +
        ", road tiles " + std::to_string(roads));
    int64_t income = 0, expense = 0;
    for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c) {
      // The second index separates income (0) from expense (1). The third stays at 0, the entry
      // reported as the year's sum.
      income += GameMain::Ledger[c][0][0];
      expense += GameMain::Ledger[c][1][0];
    }
    int32_t unfinished = 0;
    for (int32_t i = 0; i < GameMain::BuildingPoolSize; ++i)
      unfinished += GameMain::BuildingInUse[i] == 1 && GameMain::BuildingState[i] >= 1;
    Say("game: week " + std::to_string(GameMain::Week) + ", the year's income " + std::to_string(income) +
        " and expense " + std::to_string(expense) + ", unfinished buildings " + std::to_string(unfinished));
    int32_t residents = 0;
    for (int32_t a = 0; a < GameMain::ActorHighWater; ++a) residents += GameMain::ActorActive[a] == 1;
    Say("game: residents " + std::to_string(residents) + ", home lots " +
        std::to_string(GameMain::BuildingKindCounts[28]));
  }
  std::string scenes;
  for (const std::string& name : scenesSeen_) scenes += (scenes.empty() ? "" : ", ") + name;
  Say("scenes: " + (scenes.empty() ? std::string("none") : scenes));
  Say("shutdown: " + std::to_string(get_FrameCount()) + " updates, " + std::to_string(draws_) + " repaints");
}

// Runs the task with sprite packs unloaded to make room. The second pack is given up only if the
// first is not set or the task failed with it released, and the first stays unloaded meanwhile.
// The task can thus run twice and must bear being repeated after a failure.
bool MainBehaviour::RunWithPacksReleased(const std::function<void()>& task) {
  const rt::Ref<AppManager> app = AppManager::Instance();
  struct Level {
    rt::Ref<vmf::SpritePack> pack;
    int32_t item;
  };
  // The number is the item of store 1 from which the pack is loaded again afterwards.
  const Level levels[2] = {{app->ResourcePack2, 3}, {app->GlyphPack, 1}};
  int32_t last = -1;
  bool ok = false;
  // Holds a failure raised outside the inner try, for instance by the log call, so that the packs
  // are loaded again before it is passed on. Failures of the task itself do not get here.
  std::exception_ptr passing;
  try {
    for (int32_t i = 0; i < 2; ++i) {
      if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String(kRetryLevelText) + rt::String(std::to_string(i).c_str()));
      if (!levels[i].pack) {
        if (i == 1) ok = true;  // neither pack set: the task never ran
        continue;
      }
      // Noted before Unload, so the pack is loaded again even if unloading it fails halfway. While
      // last is still -1, the reload loop does nothing.
      last = i;
      try {
        levels[i].pack->Unload();
        // Collects what the unloading let go of before the task asks for memory.
        AppManager::CollectGarbage();
        task();
        ok = true;
        break;
      } catch (...) {
        if (i == 1) ok = false;
      }
    }
  } catch (...) {
    passing = std::current_exception();
  }
  // A pack that cannot be made again stays empty; the answer speaks for the task.
  for (int32_t i = 0; i <= last; ++i)
    if (levels[i].pack) try {
        // Each reload has its own try, so a failure with the first pack does not keep the second
        // from being loaded.
        levels[i].pack->Load(vmf::SaveSlotStore::Load(1, levels[i].item));
      } catch (...) {
        LogFailure(std::current_exception());
      }
  if (passing) std::rethrow_exception(passing);
  return ok;
}

// DeveloperRun opens the key for the debug value scene in OnFrame, and LogEnabled makes LogFailure
// write its messages.
void MainBehaviour::EnableDeveloperRun() {
  DeveloperRun = true;
  GameConfig::DebugMode = true;
  GameConfig::DebugKeys = true;
  vmf::Config::LogEnabled = true;
}

// Only registers: the host object is created later, when the frame driver calls the function given
// to it. Adding the component then runs the constructor, which makes it the core's instance. The
// registrations come first so that they are in place by that time.
void MainBehaviour::RegisterFirstScene() {
  GameConfig::Register();
  vmf::ResourceLoader::Register();
  vmf::PixelImage::InstallHooks();
  engine::FrameDriver::SetFirstScene([] {
    auto host = engine::GameObject::Create("GameHost");
    host->AddComponent<MainBehaviour>();
  });
}

}  // namespace game
