// The boot scene's main-thread part: start, update and the title screen.
#include "game/app/boot_scene.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/core/named_failure.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/main_thread_wait.h"
#include "framework/app/message_dialog.h"
#include "framework/base/random_source.h"
#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/storage/save_slot_store.h"
#include "framework/text/language.h"
#include "game/app/main_behaviour.h"
#include "game/app/main_scene.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/save/data_transfer_screen.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/busy_thread.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace game {

namespace {

// Longer than any load takes; the finish then goes on without the packs.
constexpr int32_t kFinishTimeoutMs = 60000;
// A worker step waits this long at most for the update that lets it go.
constexpr int32_t kGateTimeoutMs = 2000;
// How long an update rests when it has no loader step to wait for.
constexpr int32_t kUpdatePauseMs = 50;
// Raw key bit that, held while a failed start ends, opens the data transfer screen.
constexpr int32_t kDataTransferKey = 0x800;

// The loader's wait for the main thread's next update (one boot scene runs at a time).
struct GateSignal {
  // Guards only rest; the counters and flags the worker waits on are atomics, changed without it.
  std::mutex mu;
  std::condition_variable cv;
  rt::RestingThread* rest = nullptr;  // the waiting worker's, under mu
};
GateSignal& LoaderGate() {
  static GateSignal g;
  return g;
}

}  // namespace

// The worker's body captures a bare this, so it must have ended before the members go. The free
// run is set before the wake, or a worker resting in Gate would test its condition, find it
// unchanged and rest on.
BootScene::~BootScene() {
  freeRun_.store(true, std::memory_order_release);
  WakeLoader();
  if (Worker) Worker->Join();
}

// The closure holds its own copy of the line, because a posted task can run after the caller's
// string is gone. Without an app core the line is printed directly on the calling thread.
void BootScene::Say(const std::string& line) const {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  const auto say = [line] {
    if (Output)
      Output(line);
    else
      vmf::Log::Print(rt::String(line.c_str()));
  };
  if (core && !core->IsMainThread())
    core->RunOnMainThread(say, false);
  else
    say();
}

// The product is taken in 64 bits, since done * 80 would overflow 32 bits from about 26.8 million
// on. For a total of 210, a count of 105 gives 40 and a count of 220 gives 83, cut to 80.
int32_t BootScene::ProgressFill(int32_t done, int32_t total) {
  if (total == 0) return 0;
  return std::min(static_cast<int32_t>(static_cast<int64_t>(done) * 80 / total), 80);
}

void BootScene::SetState(int32_t state) {
  // The text table may still be null or empty here, so the blank label falls back to an empty
  // string instead of indexing it.
  const rt::String blank = AppManager::Texts.IsNull() || AppManager::Texts.Length() == 0 ? rt::String::Empty()
                                                                                         : AppManager::Texts[0];
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  // The posted task holds a counted reference to the scene, so the scene outlives the wait in the
  // queue.
  if (core && !core->IsMainThread())
    core->RunOnMainThread([self = Self().As<BootScene>(), blank] { self->SetSoftKeys(blank, blank, nullptr, nullptr); },
                          false);
  else
    SetSoftKeys(blank, blank, nullptr, nullptr);
  // The counter is reset before the release store below, so a thread that sees the new state
  // doesn't see the old state's dot count.
  AnimCounter.store(0, std::memory_order_relaxed);
  State.store(state, std::memory_order_release);
  Say("boot: state " + std::to_string(state));
}

namespace {

// The settings of a first start; saved by the caller.
void NewSettings(AppManager& app) {
  app.CreateSettingsRecord();
  app.Settings->Ints[settings_slot::kMoneyMode] = GameScreenBase::IsBaseLanguage() ? 0 : 1;
  // Only the listed entries are written; the others keep what they hold.
  for (int32_t entry : {1, 17, 18, 19, 20, 21, 22}) GameMain::ProfileField16[entry] = 1;
}

}  // namespace

// Reserves the files first, then creates and saves the settings. A failure in any step leaves
// through Start.
void BootScene::FirstRunDefaults() {
  vmf::SaveSlotStore::InitDefaultStorage();
  {
    const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
    try {
      // Five names: file 0 for the settings and files 1 to 4 for the games listed in
      // SaveSummaryRows.
      for (int32_t i = 0; i < 5; ++i) store->NextName();
    } catch (...) {
      store->Close();
      throw;
    }
    store->Close();
  }
  const rt::Ref<AppManager> app = AppManager::Instance();
  NewSettings(*app);
  app->SaveSettings();
  Say("settings: created and saved to store 0 file 0");
}

// Logs the cause, moves the unreadable file out of the way and only then writes new settings, so
// the old bytes are not overwritten. A null name from SetAside means there was no file to move.
void BootScene::RebuildSettings(std::exception_ptr failure) {
  Say("settings: store 0 file 0 cannot be read: " + rt::DescribeException(failure).ToUtf8());
  rt::String aside;
  {
    // No reservations: the game files keep their generations.
    const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
    aside = store->SetAside(0);
    store->Close();
  }
  Say(aside.IsNull() ? std::string("settings: nothing to set aside") : "settings: set aside as " + aside.ToUtf8());
  const rt::Ref<AppManager> app = AppManager::Instance();
  NewSettings(*app);
  // Written at once: a start that cannot write its settings cannot go on, and fails here.
  app->SaveSettings();
  // Set only after the save has succeeded; UpdateDone reads it to decide whether the player gets
  // the notice.
  SettingsRebuilt = true;
  Say("settings: rebuilt and saved to store 0 file 0");
}

// The order matters: the settings must exist before the summaries are repaired in them, and
// everything the worker or the first Draw reads is set before the worker starts.
bool BootScene::Start() {
  GameScreenBase::Start();
  const rt::Ref<AppManager> app = AppManager::Instance();
  bool loaded = false;
  std::exception_ptr unreadable;
  // Three outcomes: an exception leads to a rebuild, true means the record was loaded, and false
  // means a first start.
  try {
    loaded = app->LoadSettings();
  } catch (...) {
    unreadable = std::current_exception();
  }
  if (unreadable)
    RebuildSettings(unreadable);
  else if (loaded)
    Say("settings: loaded from store 0 file 0");
  else
    FirstRunDefaults();
  // Save summaries the settings lack. The first run reserves empty files, and a file may be
  // damaged: a row is repaired only from a file that loads, the others stay unset.
  bool filled = false;
  // A date int of -1 marks a summary as unset; rows with any other value are left alone.
  for (const SummaryRow& row : SaveSummaryRows) {
    if (app->Settings->Ints[row.dateInt] != -1) continue;
    rt::Ref<vmf::RecordTable> game;
    try {
      const rt::ByteArray bytes = vmf::SaveSlotStore::Load(0, row.file);
      // A missing file is turned into an exception so that it takes the same skip path as a
      // damaged one. The row then keeps its -1, and a later start tries it again.
      if (bytes.IsNull()) throw rt::FileNotFoundException(rt::String("no save file"));
      game = AppManager::NewGameFromTemplate();
      game->Load(bytes);
    } catch (...) {
      if (vmf::Config::LogEnabled)
        vmf::Log::Print(rt::String(("boot: save summary of file " + std::to_string(row.file) + " skipped: ").c_str()) +
                        rt::DescribeException(std::current_exception()));
      continue;
    }
    // Packs three numbers into one decimal code with two digits each for the last two: 3, 4 and 15
    // give 30415.
    app->Settings->Ints[row.dateInt] = game->Ints[7] * 10000 + game->Ints[8] * 100 + game->Ints[9];
    app->Settings->Strings[row.moneyString] = rt::String(std::to_string(game->Longs[0]).c_str());
    app->Settings->Strings[row.nameString] = game->Strings[0];
    filled = true;
  }
  // One save after the loop covers all repaired rows, and a start that repaired nothing doesn't
  // write the file.
  if (filled) app->SaveSettings();
  GameMain::Rng = rt::New<vmf::RandomSource>();
  GameMain::InitMasterData();
  app->ImportLegacySave();
  const rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
  screen->PostFrameSync();
  screen->set_RepeatFrames(10);
  screen->set_DoublePressFrames(4);
  TitlePack = rt::New<vmf::SpritePack>();
  TitlePack->Load(ShippedBytes(kTitleArchive));
  {
    const rt::Array<rt::Ref<vmf::PixelImage>> images = TitlePack->get_Images();
    // Raised before the worker is created, so a bad title pack leaves no thread running.
    if (images.Length() < 1 || !images[0]) throw rt::FormatException(rt::String("the title pack has no image 0"));
    GameMain::ImagesField19 = images[0];  // the title image
  }
  vmf::DrawContext::SetDefaultTextMode(1);
  GameMain::TitleVariant = GameMain::Rand(4);
  SetState(kStateWaiting);
  VersionText = rt::ByteArray();
  ErrorText = rt::String();
  ended_.store(false, std::memory_order_relaxed);
  // Without an app core no paced update would let the worker go, so it runs freely from the
  // beginning, as it does with LoadAhead.
  freeRun_.store(!vmf::AppCore::get_Instance() || LoadAhead, std::memory_order_relaxed);
  // The three step counters start level; Gate and PaceUpdate compare them, so they must be reset
  // together and before the worker runs.
  allowed_.store(0), taken_.store(0), done_.store(0);
  Worker = rt::New<vmf::WorkerThread>([this] { Run(); });
  Worker->Start();
  vmf::AppCore::SetOrientation(app->Settings->Ints[settings_slot::kOrientation]);
  return true;
}

// Picks the form of the error by whether the glyph pack is in. The window sets Popup, which makes
// Update wait for one more pass; the dialog sets ErrorDialogShown, and Update goes on to end the
// run in the same pass.
void BootScene::ShowError() {
  if (App->GlyphPack) {
    Popup = PopupWindow::Show(ErrorText);
    Stack->Push(Popup);
    return;
  }
  auto dialog = rt::New<vmf::MessageDialog>(0, Text(texts::BootErrorTitle));
  dialog->SetPlainText(ErrorText);
  dialog->Show();
  ErrorDialogShown = true;
}

// Tries the outcomes in order of priority: imported save, newer data version, rebuilt settings,
// title. RebuiltNotice is kept apart from Popup, so once that notice is closed the next call
// passes the early return, finds RebuiltNotice set and goes on to the title.
void BootScene::UpdateDone() {
  if (Popup) return;  // the notice is open and the stack is ending
  if (AppManager::LegacyImported) {
    // Pushed after the finish, so the window stays while this scene leaves and the run ends
    // when it closes.
    Popup = PopupWindow::Show(Text(texts::BootImportedNotice));
    Stack->FinishAll();
    Stack->Push(Popup);
    return;
  }
  int32_t version = 0;
  // A null reply leaves the version at 0, which counts as not newer, and logs nothing.
  if (!VersionText.IsNull()) {
    const rt::Array<rt::String> lines =
        vmf::StringUtil::Split(rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(VersionText.Data()),
                                                               static_cast<size_t>(VersionText.Length()))), rt::String("\n"));
    bool read = false;
    // The version is the second line of the reply, and a carriage return at its end is dropped.
    // "ok\r\n217\r\n" yields 217, which is above the floor of 216 and brings the notice; 216
    // itself doesn't.
    if (lines.Length() >= 2) {
      const rt::String text = lines[1].EndsWith("\r") ? lines[1].Substring(0, lines[1].Length() - 1) : lines[1];
      read = rt::TryParseInt32(text, version);
    }
    if (!read) {
      // Outside input: a reply we cannot read counts as no newer version.
      version = 0;
      if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String("boot: the data version reply is not readable"));
    }
  }
  if (version > kVersionFloor) {
    App->Settings->Ints[settings_slot::kBootCountdown] = 1;
    App->SaveSettings();
    Popup = PopupWindow::Show(Text(texts::BootNewVersionNotice));
    Stack->Push(Popup);
    // The next Update that finds this state finishes the whole stack, so the notice is the last
    // thing the run shows.
    SetState(kStateNotice);
  } else if (SettingsRebuilt && !RebuiltNotice) {
    // The title follows once the player has closed the notice.
    RebuiltNotice = PopupWindow::Show(Text(texts::BootSettingsRebuiltNotice));
    Stack->Push(RebuiltNotice);
    Say("boot: settings rebuilt notice");
  } else {
    Say("boot: to the title");
    Stack->SwitchTo(App->MainScreen, false);
  }
}

// Runs once per frame on the main thread and acts on the state the worker published. The failed,
// notice and imported paths return without pacing; the others end in PaceUpdate.
bool BootScene::Update() {
  // Cycles through 0 to 15; Draw turns it into zero to three dots.
  AnimCounter.store((AnimCounter.load(std::memory_order_relaxed) + 1) % 16, std::memory_order_relaxed);
  const int32_t state = State.load(std::memory_order_acquire);
  if (state == kStateFailed) {
    engine::ReportNamedFailure("the game's data could not be loaded: " +
                                 (Error ? rt::DescribeException(Error).ToUtf8() : ErrorText.ToUtf8()));
    // The first pass shows the error. After a window the second pass finds Popup set, skips this
    // block and ends the run below.
    if (!Popup && !ErrorDialogShown) {
      ShowError();
      if (Popup) return true;  // the next update comes once the player has closed the window
    }
    // Read before the stack is finished; the transfer screen is pushed after FinishAll so that it
    // isn't ended with the rest.
    const int32_t keys = Screen ? Screen->GetRawKeys() : 0;
    Stack->FinishAll();
    if (keys & kDataTransferKey)
      Stack->Push(DataTransferScreen::ctorWithReport(ErrorText.IsNull() ? rt::DescribeException(Error) : ErrorText));
    return true;
  }
  if (state == kStateNotice) {
    Stack->FinishAll();
    return true;
  }
  if (state == kStateDone) {
    if (Popup) return true;
    const bool imported = AppManager::LegacyImported;
    UpdateDone();
    if (imported) return true;  // no pause: the window is already over the ending stack
  }
  PaceUpdate();
  return true;
}

// Worker side of the pacing: entering Gate reports the previous step as done and asks for the
// next. On the first call done_ stays 0 and the worker waits for allowed_ to reach 1; on the
// second call done_ becomes 1, which releases the update that allowed step 1.
void BootScene::Gate() {
  // The release store publishes the finished step's results to the update that reads done_ with
  // acquire. After Start only the worker changes taken_, so a relaxed load is enough.
  done_.store(taken_.load(std::memory_order_relaxed), std::memory_order_release);
  vmf::WakeMainThreadWait();
  const int32_t step = taken_.fetch_add(1, std::memory_order_relaxed) + 1;
  // Never stuck: without updates for a while the worker goes on by itself.
  rt::RestingThread resting;
  std::unique_lock<std::mutex> lock(LoaderGate().mu);
  LoaderGate().rest = &resting;  // the update that lets the worker go ends the rest
  // The condition is tested again after every wake-up, so a spurious one doesn't let the step
  // through; a time-out does.
  LoaderGate().cv.wait_for(lock, std::chrono::milliseconds(kGateTimeoutMs), [&] {
    return freeRun_.load(std::memory_order_acquire) || allowed_.load(std::memory_order_acquire) >= step;
  });
  // Cleared while the lock is still held, because the object it points to is a local that ends
  // with this call.
  LoaderGate().rest = nullptr;
}

// Callers change freeRun_ or allowed_ first. Taking the mutex afterwards closes the gap in which
// the worker has tested the old value but isn't waiting yet, where a notification would be lost.
void BootScene::WakeLoader() {
  {
    std::lock_guard<std::mutex> lock(LoaderGate().mu);
    if (LoaderGate().rest) LoaderGate().rest->Woken();
  }
  LoaderGate().cv.notify_all();
}

// Main-thread side of the pacing, in three forms: allow one loader step and wait for it, serve the
// queue for a fixed pause while the loader runs ahead, or simply sleep. The sleep serves runs
// without a core and the time after the loader has ended.
void BootScene::PaceUpdate() {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (core && core->IsMainThread() && !freeRun_.load(std::memory_order_acquire) &&
      !ended_.load(std::memory_order_acquire)) {
    // Each update allows exactly one more step. If the worker went ahead after a time-out, done_
    // may already have reached this number and the wait below ends at once.
    const int32_t step = allowed_.fetch_add(1, std::memory_order_acq_rel) + 1;
    WakeLoader();
    // In real time, keeping the queue moving: the step may need the main thread, and each task
    // posted wakes this wait.
    auto finished = [&] {
      return ended_.load(std::memory_order_acquire) || done_.load(std::memory_order_acquire) >= step;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGateTimeoutMs);
    for (auto now = std::chrono::steady_clock::now(); !finished() && now < until;
         now = std::chrono::steady_clock::now()) {
      core->DrainTasks();
      // The cast cuts fractions off, so 0.4 ms left would become a wait of 0 and the loop would
      // spin; the extra millisecond prevents that.
      vmf::WaitForMainThreadWork(finished, std::chrono::duration_cast<std::chrono::milliseconds>(until - now) +
                                               std::chrono::milliseconds(1));
    }
    // Runs what the step posted just before it finished, so those tasks take effect in this
    // update.
    core->DrainTasks();
  } else if (LoadAhead && core && core->IsMainThread() && !ended_.load(std::memory_order_acquire)) {
    // The pause, serving meanwhile what the loader asks of the main thread, which would
    // otherwise wait for the next frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kUpdatePauseMs);
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
      core->DrainTasks();
      // The condition is never met, so a wait ends only by a posted task or by time, and the loop
      // keeps the full pause.
      vmf::WaitForMainThreadWork([] { return false; },
                                 std::chrono::duration_cast<std::chrono::milliseconds>(until - now) +
                                     std::chrono::milliseconds(1));
    }
    core->DrainTasks();
    return;
  }
  vmf::WorkerThread::Sleep(kUpdatePauseMs);
}

// The picture is laid out on a 240 by 240 square that is centred in the real layout, while the
// background fills the full width. Everything that needs the title image is skipped when there is
// none.
void BootScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  GameScreenBase::DrawTick(g);
  g->ResetClip();
  const int32_t lw = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240;
  const int32_t lh = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  g->SetColorRgb(10, 175, 255);
  g->FillRect(0, 0, static_cast<float>(lw), static_cast<float>(lh));
  g->SetColorRgb(250, 254, 255);
  g->FillRect(0, 0, static_cast<float>(lw), static_cast<float>(lh / 2));
  g->Translate(static_cast<float>((lw - 240) / 2), static_cast<float>((lh - 240) / 2));
  // The layout's left edge in the shifted coordinates: a width of 320 moves the origin by 40, so L
  // is -40.
  const int32_t L = -(lw - 240) / 2;
  const int32_t anim = AnimCounter.load(std::memory_order_relaxed);
  // Counter values 0 to 4 give no dot, 5 to 8 one, 9 to 12 two and 13 to 15 three.
  const int32_t dotCount = anim <= 4 ? 0 : anim <= 8 ? 1 : anim <= 12 ? 2 : 3;
  const rt::Ref<vmf::PixelImage>& image = GameMain::ImagesField19;  // the title image
  if (image) {
    g->DrawRegionScaled(image, 60, 0, 40, 80, static_cast<float>(L), 0, static_cast<float>(lw), 80);
    g->DrawRegionScaled(image, 100, 0, 40, 67, static_cast<float>(L), 173, static_cast<float>(lw), 67);
    const int32_t T = TitleFrame;
    // The tiles are 60 wide and shift left by up to 59, so the loop draws spare ones: a width of
    // 240 takes six, covering 360.
    for (int32_t k = 0; k <= lw / 60 + 1; ++k) {
      // The three strips move 1, 2 and 3 pixels per draw, which gives depth; the remainder by 60
      // makes each wrap without a jump.
      g->DrawRegion(image, 0, 0, 60, 54, static_cast<float>(L + 60 * k - T % 60), 80);
      g->DrawRegion(image, 0, 54, 60, 15, static_cast<float>(L + 60 * k - (2 * T) % 60), 134);
      g->DrawRegion(image, 0, 69, 60, 24, static_cast<float>(L + 60 * k - (3 * T) % 60), 149);
    }
  }
  ++TitleFrame;
  if (image) {
    const int32_t t = TitleFrame;
    const int32_t v = GameMain::TitleVariant;
    g->DrawRegion(image, 60, 81, 89, 39, 59, 86);
    g->DrawRegion(image, 69, 81, 80, 39, 99, 86);
    // The variant picks one of four 17 by 29 cells in a two by two block: variant 3 reads from x
    // 175, y 110. The last term moves the sprite by one pixel every 6 draws.
    g->DrawRegion(image, (v % 2) * 17 + 158, (v / 2) * 29 + 81, 17, 29, 102, static_cast<float>(133 + (t / 6) % 2));
    g->DrawRegion(image, 140, ((t / 6) % 2) * 27, 52, 27, 91, 144);
    g->DrawRegion(image, 140, 55, 50, 9, 97, 223);
    // The small sprites bob by one pixel with different periods and offsets, so they don't move in
    // step.
    g->DrawRegion(image, 0, 93, 24, 16, 38, static_cast<float>(205 + ((t + 2) / 12) % 2));
    g->DrawRegion(image, 0, 93, 24, 16, 108, static_cast<float>(56 + ((t + 8) / 15) % 2));
    g->DrawRegion(image, 24, 93, 36, 17, 151, static_cast<float>(183 + ((t + 5) / 9) % 2));
    g->DrawRegion(image, 0, 110, 60, 30, 10, static_cast<float>(36 + (t / 20) % 2));
    g->DrawRegion(image, 0, 110, 60, 30, 179, static_cast<float>(34 + ((t + 1) / 21) % 2));
    g->DrawRegion(image, 100, 67, 80, 7, 80, 112);
    const int32_t fill =
        ProgressFill(ProgressDone.load(std::memory_order_relaxed), ProgressTotal.load(std::memory_order_relaxed));
    // Drawn over the empty bar at the same place; the cap of 80 in ProgressFill equals the bar's
    // width.
    if (fill > 0) g->DrawRegion(image, 100, 74, fill, 7, 80, 112);
  }
  const int32_t state = State.load(std::memory_order_acquire);
  if (state >= 1 && state <= 3) {
    const rt::String status = Text(state == 1 ? texts::BootStatus1 : state == 2 ? texts::BootStatus2 : texts::BootStatus3);
    rt::String dots = rt::String::Empty();
    for (int32_t i = 0; i < dotCount; ++i) dots = dots + Text(texts::BootDot);
    // Here the dots are drawn apart from the status, starting from half its width, so the status
    // stays still while their number changes. A status 60 wide puts them at 147.
    if (state == 2 && AppManager::IsWideTextLanguage()) {
      g->SetColorRgb(8, 54, 190);
      g->DrawStringAnchored(status, 2, 115, 94);
      const int32_t w = g->StringWidth(status);
      g->DrawStringAnchored(dots, 17, static_cast<float>(117 + w / 2), 94);
    } else {
      const rt::String text = status + dots;
      // The text is drawn twice, light first and blue one pixel lower, which leaves a light upper
      // edge.
      g->SetColorRgb(240, 240, 230);
      g->DrawStringAnchored(text, 17, 82, 93);
      g->SetColorRgb(8, 54, 190);
      g->DrawStringAnchored(text, 17, 82, 94);
    }
  }
  // Takes back the shift made above with the same rounded amounts, so odd sizes also return
  // exactly to the origin.
  g->Translate(static_cast<float>(-((lw - 240) / 2)), static_cast<float>(-((lh - 240) / 2)));
}

// Safe to call again: once the worker has been joined, Worker is null and the call returns at
// once.
void BootScene::WaitForLoad() {
  if (!Worker) return;
  // No update allows further steps while the main thread waits here, so the worker must be
  // released from pacing first.
  freeRun_.store(true, std::memory_order_release);
  WakeLoader();
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (core && core->IsMainThread()) {
    core->WaitUntil([this] { return ended_.load(std::memory_order_acquire); }, 1, kFinishTimeoutMs);
    if (ended_.load(std::memory_order_acquire)) core->DrainTasks();  // what was posted just before the end
  }
  // After a time-out with a core present the worker is not joined here, since that could block
  // without limit; Worker then stays set and the destructor joins it.
  if (ended_.load(std::memory_order_acquire) || !core) {
    Worker->Join();
    Worker = nullptr;
    if (core && core->IsMainThread()) core->DrainTasks();
  }
}

bool BootScene::OnFinish() {
  GameScreenBase::OnFinish();
  WaitForLoad();
  if (TitlePack) {
    TitlePack->Unload();
    TitlePack = nullptr;
  }
  // The static is cleared as well as released, because Draw tests it before using the image.
  if (GameMain::ImagesField19) {
    GameMain::ImagesField19->Release();
    GameMain::ImagesField19 = nullptr;
  }
  return true;
}

rt::String BootScene::ToString() const {
  return rt::String(kLabel) + rt::String(std::to_string(State.load(std::memory_order_acquire)).c_str());
}

}  // namespace game
