// The online menu's flow: start, the update gate while a worker runs, each page's keys, the slot
// mapping, text entry, sharing, the error scene and the draw hook.
#include "game/online_scenes/online_menu_scene.h"

#include "framework/app/config.h"
#include "framework/app/flags.h"
#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "framework/base/worker_thread.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/record_table.h"
#include "game/app/screen_manager.h"
#include "game/online/online_hub.h"
#include "game/online/online_text.h"
#include "game/online/online_text_input_dialog.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace game {

namespace ot = online_texts;
using Key = vmf::DeviceScreen;

// Indexed by PageMode; each row holds the two indexes RestoreSoftKeys hands to SetSoftKeysByIndex.
// A new page needs its own row here, because a row left out of the list would read as {0, 0}, the
// same pair that is set while a worker runs.
const int32_t OnlineMenuScene::SoftKeyTable[kPageCount][2] = {{0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3},
                                                               {0, 3}, {0, 0}, {0, 3}, {0, 3}, {0, 3}, {0, 3},
                                                               {0, 0}, {0, 0}, {0, 0}, {0, 0}};
const int32_t OnlineMenuScene::ColorWhite = vmf::DrawContext::PackRgb(255, 255, 255);
const int32_t OnlineMenuScene::ColorBlack = vmf::DrawContext::PackRgb(0, 0, 0);
const int32_t OnlineMenuScene::ColorRed = vmf::DrawContext::PackRgb(255, 0, 0);
const int32_t OnlineMenuScene::ColorGreen = vmf::DrawContext::PackRgb(0, 255, 0);
const int32_t OnlineMenuScene::ColorBlue = vmf::DrawContext::PackRgb(0, 0, 255);
const int32_t OnlineMenuScene::ColorSky = vmf::DrawContext::PackRgb(0, 128, 255);

OnlineMenuScene::OnlineMenuScene() : GameScreenBase(SceneId) {}

OnlineMenuScene::OnlineMenuScene(int32_t mode) : GameScreenBase(SceneId), PageMode(mode) {}

OnlineMenuScene::~OnlineMenuScene() = default;

// Gives the online module a way to open a menu page by mode and entry without knowing this class.
// The entry is set before the scene is returned, so Start already finds it.
void OnlineMenuScene::RegisterWithModule() {
  OnlineApi::SetMenuSceneFactory([](int32_t mode, const rt::Ref<ApiEntry>& entry) -> rt::Ref<vmf::Scene> {
    rt::Ref<OnlineMenuScene> scene = rt::New<OnlineMenuScene>(mode);
    scene->SetSelectedEntry(entry);
    return scene;
  });
}

// Adds the hub session's own factory on top of the module's one; it opens the Register page.
void OnlineMenuScene::AttachToHub() {
  RegisterWithModule();
  OnlineHub::Session.makeMenuScene = []() -> rt::Ref<vmf::Scene> {
    return rt::New<OnlineMenuScene>(static_cast<int32_t>(OnlineMenuPage::Register));
  };
}

namespace {

// The service of developer runs: signed in as the given id at the configured server.
class DeveloperService : public vmf::OnlineServiceBase {
  RT_CLASS("game.DeveloperService")
};

void RegisterDeveloperService(const std::string& login) {
  rt::Ref<DeveloperService> service = rt::New<DeveloperService>();
  const rt::String id = rt::String::FromUtf8(login);
  service->loginId = id;
  service->userId = id;
  service->serverBase = vmf::Config::OnlineBaseUrl;
  service->serviceNumber = 7;
  service->loggedIn = true;
  vmf::OnlineServiceBase::Register(service);
}

}  // namespace

// Builds a page directly from its number, outside the normal flow, so it has to supply what the
// preceding page would have left behind: an entry and, for the level grant, the amount. A number
// outside 0 to kPageCount - 1 answers null.
rt::Ref<vmf::Scene> OnlineMenuScene::CreateForOpen(int32_t mode) {
  if (mode < 0 || mode >= kPageCount) return nullptr;
  RegisterWithModule();
  // The developer login is used once: it is cleared after the service is registered, so later
  // calls do not register it again.
  if (!DeveloperLogin.empty()) {
    RegisterDeveloperService(DeveloperLogin);
    DeveloperLogin.clear();
  }
  const rt::Ref<OnlineModuleB> b = OnlineModuleB::Instance();
  // The message page depends on a filled MessageBox, which only CreateMessage builds; the plain
  // constructor would leave it without one.
  if (mode == static_cast<int32_t>(OnlineMenuPage::Message)) {
    return CreateMessage(OnlineText::Get(ot::OnlinePreviewTitle), OnlineText::Get(ot::OnlinePreviewBody));
  }
  rt::Ref<OnlineMenuScene> scene = rt::New<OnlineMenuScene>(mode);
  const OnlineApi::EntryList counted = b->GetCountedEntries();
  scene->SetSelectedEntry(!counted.empty() ? counted[0]
                                           : rt::New<ApiEntry>(rt::String(u"0"), OnlineText::Get(ot::OnlinePreviewEntry),
                                                               entry_protocol::kCountedKind, 125, 0));
  // UpdateOfferPage normally sets this amount when it opens the grant page; here that page was
  // skipped.
  if (mode == static_cast<int32_t>(OnlineMenuPage::LevelGrant)) scene->RewardAmount = b->GetLevel();
  return scene;
}

rt::Ref<OnlineMenuScene> OnlineMenuScene::SelfScene() { return Self().As<OnlineMenuScene>(); }

// Answers a reference copied under the lock, so a caller works on one entry even if another thread
// selects a different one meanwhile. Callers should read it once and keep the result. The same
// mutex guards the child scene.
rt::Ref<ApiEntry> OnlineMenuScene::GetSelectedEntry() const {
  std::lock_guard<std::mutex> hold(lock_);
  return selectedEntry_;
}

void OnlineMenuScene::SetSelectedEntry(const rt::Ref<ApiEntry>& entry) {
  std::lock_guard<std::mutex> hold(lock_);
  selectedEntry_ = entry;
}

rt::Ref<OnlineMenuScene> OnlineMenuScene::GetChildScene() const {
  std::lock_guard<std::mutex> hold(lock_);
  return childScene_;
}

void OnlineMenuScene::SetChildScene(const rt::Ref<OnlineMenuScene>& child) {
  std::lock_guard<std::mutex> hold(lock_);
  childScene_ = child;
}

// ---------------------------------------------------------------- rules

int32_t OnlineMenuScene::NextTick(int32_t value) {
  const int64_t next = static_cast<int64_t>(value) + 1;
  return static_cast<int32_t>(next - next / 0x7FFFFFFF * 0x7FFFFFFF);
}

// Answers -1 for a slot that maps to nothing; OpenSlot leaves such a slot alone.
int32_t OnlineMenuScene::Slot::Page() const {
  switch (Kind) {
    case SlotKind::Counted: return static_cast<int32_t>(OnlineMenuPage::EntryView);
    case SlotKind::Waiting: return static_cast<int32_t>(OnlineMenuPage::WaitingEntry);
    case SlotKind::Empty: return static_cast<int32_t>(OnlineMenuPage::CodeEntry);
    default: return -1;
  }
}

// Decides what list position i shows. While there is room below the limit, one position is kept
// for the first waiting entry: the last one in lists under 6, the first one in longer lists. With
// limit 5, 2 counted and 1 waiting, positions 0 and 1 are counted, 2 and 3 empty and 4 waiting.
// With limit 10, position 0 is waiting, 1 and 2 are counted and the rest empty.
OnlineMenuScene::Slot OnlineMenuScene::MapSlot(int32_t i, int32_t limit, int32_t counted, int32_t waiting) {
  Slot s;
  if (i < 0 || i >= limit) return s;
  int32_t c = i;
  // Requiring counted below limit means the reserved position never hides a counted entry; a full
  // list shows no waiting one.
  if (waiting > 0 && counted < limit) {
    const int32_t waitingSlot = limit < 6 ? limit - 1 : 0;
    if (i == waitingSlot) {
      s.Kind = SlotKind::Waiting;
      s.Index = 0;
      return s;
    }
    // The waiting entry at the top pushes the counted ones down by one, so the index is taken back
    // by one.
    if (limit >= 6) c = i - 1;
  }
  if (c < counted) {
    s.Kind = SlotKind::Counted;
    s.Index = c;
  } else {
    s.Kind = SlotKind::Empty;
  }
  return s;
}

// Moves through five slots and the button row below them, wrapping both ways; a page's missing
// slots are skipped. With n = 7 the second page holds two slots: UP from the button row lands on
// slot 1, and DOWN from slot 1 goes to the button row. LEFT and RIGHT turn pages on a slot but
// switch the column on the button row.
OnlineMenuScene::ListCursor OnlineMenuScene::MoveListCursor(ListCursor s, int32_t n, bool up, bool down, bool left,
                                                            bool right) {
  int32_t& c = s.Cursor;
  int32_t& p = s.ListPage;
  // A list without slots has only the button row.
  const int32_t lastSlot = n > 0 ? (n - 1) % 5 : kButtonRow;
  if (up) {
    c = (c + 5) % 6;
    if (c < 5 && p * 5 + c >= n) c = lastSlot;
  }
  if (down) {
    c = (c + 1) % 6;
    if (c < 5 && p * 5 + c >= n) c = kButtonRow;
  }
  if (c < 5) {
    const int32_t pages = (n + 4) / 5;
    if (pages > 0) {
      if (left) p = (pages + p - 1) % pages;
      if (right) p = (p + 1) % pages;
    }
    // Turning to a shorter last page can leave the cursor on a missing slot: with n = 7, slot 4 of
    // the first page becomes slot 1 of the second. Without any slots this moves to the button row.
    if (p * 5 + c >= n) c = lastSlot;
  } else if (left || right) {
    s.Column = s.Column == 0 ? 1 : 0;
  }
  return s;
}

rt::String OnlineMenuScene::MinutesText(int32_t minutes) {
  return rt::String::FromUtf8(std::to_string(minutes / 60)) + OnlineText::Get(ot::OnlineTimeSeparator) +
         rt::String::FromUtf8(std::to_string(minutes % 60));
}

// Groups from the right in threes, so only the first group can be shorter. Ten characters give 1,
// 3, 3 and 3: the first length is (10 - 1) % 3 + 1 = 1. A length divisible by three starts with a
// full group.
rt::String OnlineMenuScene::GroupCode(const rt::String& code, const rt::String& separator) {
  if (rt::String::IsNullOrEmpty(code)) return rt::String::Empty();
  const int32_t n = code.Length();
  rt::String out = code.Substring(0, (n - 1) % 3 + 1);
  for (int32_t at = (n - 1) % 3 + 1; at < n; at += 3) out = out + separator + code.Substring(at, 3);
  return out;
}

// The order matters: the limit goes in before the argument, so a count placeholder inside the
// argument stays as text, and markers are removed after it, so those the argument brings are
// dropped too. A null argument skips the formatting altogether.
rt::Array<rt::String> OnlineMenuScene::ErrorParts(const rt::String& text, int32_t limit, const rt::String& arg) {
  rt::String t = rt::String::IsNullOrEmpty(text) ? OnlineText::Get(ot::OnlineErrorDefault) : text;
  t = vmf::StringUtil::ReplaceAll(t, rt::String(kCountPlaceholder), rt::String::FromUtf8(std::to_string(limit)));
  if (!arg.IsNull()) t = vmf::StringUtil::Format(t, arg);
  t = vmf::StringUtil::ReplaceAll(t, rt::String(kErrorMarker), rt::String::Empty());
  // Parts left empty by the separator are not parts.
  return vmf::StringUtil::SplitSkip(t, rt::String(kPartSeparator), true);
}

// ---------------------------------------------------------------- construction and errors

rt::Ref<OnlineMenuScene> OnlineMenuScene::CreateMessage(const rt::String& text, const rt::String& second) {
  rt::Ref<OnlineMenuScene> scene = rt::New<OnlineMenuScene>(static_cast<int32_t>(OnlineMenuPage::Message));
  rt::Ref<vmf::TextBox> box = vmf::TextBox::Create();
  box->SetBoxSize(140, 44);
  box->SetColor(ColorBlack);
  box->SetAnchor(0x22);
  box->SetLineSpacing(4);
  box->SetText(text);
  box->StartScroll();
  scene->MessageBox = box;
  scene->InputText = second;
  return scene;
}

// Two or more parts open the message page with the first two, and further ones are ignored; a
// single part opens a popup. Before Start has set Module the limit counts as 0. The result still
// has to be started by the caller.
rt::Ref<vmf::Scene> OnlineMenuScene::ShowError(const rt::String& text, const rt::String& arg) {
  const int32_t limit = Module ? Module->EntryLimit.load() : 0;
  rt::Array<rt::String> parts = ErrorParts(text, limit, arg);
  if (parts.Length() >= 2) return CreateMessage(parts[0], parts[1]);
  // A text that leaves no part shows the default error.
  if (parts.Length() == 0) parts = ErrorParts(rt::String(), limit, rt::String());
  return PopupWindow::Show(parts.Length() > 0 ? parts[0] : OnlineText::Get(ot::OnlineErrorDefault));
}

// ---------------------------------------------------------------- lifecycle

bool OnlineMenuScene::Start() {
  GameScreenBase::Start();
  Module = OnlineModuleB::Current();
  SetSoftKeysByIndex(0, 0);
  LoadSprites();
  switch (static_cast<OnlineMenuPage>(PageMode)) {
    case OnlineMenuPage::Register:
    case OnlineMenuPage::CodeEntry: InputText = rt::String::Empty(); break;
    case OnlineMenuPage::Rename: InputText = OnlineModuleB::Instance()->GetEntryKey(); break;
    case OnlineMenuPage::EntryList: {
      // The list is synchronised in the background while the page is open. UpdateCore takes no
      // keys until that worker has ended.
      StartWorker(&OnlineMenuScene::StartSyncWorker);
      const int32_t flags = Module->GetRecordInt(OnlineApi::kFlagsInt);
      if (!vmf::Flags::Has(flags, kInfoShownBit)) {
        // The bit is recorded before the info page opens, so later visits to the list find it set
        // and do not open that page by themselves.
        Module->SetRecordInt(OnlineApi::kFlagsInt, vmf::Flags::Or(flags, kInfoShownBit));
        StartScene(rt::New<OnlineMenuScene>(static_cast<int32_t>(OnlineMenuPage::Info)));
      }
      break;
    }
    case OnlineMenuPage::Info: {
      MessageBox = vmf::TextBox::Create();
      MessageBox->SetBoxSize(204, 128);
      MessageBox->SetColor(ColorBlack);
      MessageBox->SetAnchor(0x22);
      MessageBox->SetLineSpacing(4);
      MessageBox->SetText(vmf::StringUtil::Format(OnlineText::Get(ot::OnlineInfoLimit),
                                                  rt::String::FromUtf8(std::to_string(Module->EntryLimit))));
      MessageBox->StartScroll();
      break;
    }
    default: break;
  }
  // Comes last because a worker started in the switch has to be seen here; the soft keys then stay
  // at the pair for a running worker.
  RestoreSoftKeys();
  return true;
}

// Sets the soft keys from the current state alone, so it can be called after any change. A page
// number outside the table uses row 0.
void OnlineMenuScene::RestoreSoftKeys() {
  if (HasWorker()) {
    SetSoftKeysByIndex(0, 0);
    return;
  }
  const int32_t row = PageMode >= 0 && PageMode < kPageCount ? PageMode : 0;
  SetSoftKeysByIndex(SoftKeyTable[row][0], SoftKeyTable[row][1]);
}

bool OnlineMenuScene::Update() {
  // Runs on every way out of UpdateCore, so a worker started in this update already changes the
  // soft keys at its end.
  rt::OnExit keys([this] { RestoreSoftKeys(); });
  return UpdateCore();
}

bool OnlineMenuScene::OnFinish() {
  GameScreenBase::OnFinish();
  return true;
}

rt::String OnlineMenuScene::ToString() const {
  return rt::String(kLabel) + rt::String::FromUtf8(std::to_string(PageMode));
}

int32_t OnlineMenuScene::GetSetting(int32_t id, int32_t extra) {
  // The upper 16 bits choose the setting and the lower ones are dropped, also for the base class:
  // 0x00120034 is looked up as 0x00120000.
  const int32_t group = id & static_cast<int32_t>(0xFFFF0000);
  if (group == kCursorGroup) return Cursor;
  if (group == kColumnGroup) return Column;
  return GameScreenBase::GetSetting(group, extra);
}

void OnlineMenuScene::SetSetting(int32_t id, int32_t value) {
  const int32_t group = id & static_cast<int32_t>(0xFFFF0000);
  if (group == kCursorGroup) {
    // On the list page one number addresses both buttons of the bottom row: kButtonRow is column 0
    // and kButtonRow + 1 is column 1. Smaller values are slots and leave the column as it was.
    if (PageMode == static_cast<int32_t>(OnlineMenuPage::EntryList) && value >= kButtonRow) {
      Cursor = kButtonRow;
      Column = value - kButtonRow;
    } else {
      Cursor = value;
    }
    return;
  }
  if (group == kColumnGroup) {
    Column = value;
    return;
  }
  GameScreenBase::SetSetting(group, value);
}

void OnlineMenuScene::OnTextEntered(const rt::String& text) {
  // Empty or null input keeps the earlier text instead of wiping it.
  if (!rt::String::IsNullOrEmpty(text)) InputText = text;
}

// ---------------------------------------------------------------- update

bool OnlineMenuScene::UpdateCore() {
  UpdateTick();
  FrameCounter = NextTick(FrameCounter);
  if (App && App->GlyphPack) {
    App->GlyphPack->GetSet(1)->AdvanceFrame();
    App->GlyphPack->GetSet(2)->AdvanceFrame();
  }
  if (HasWorker()) return true;
  // Reading a press takes it: the pages and the tail look without taking.
  const bool select = Screen->PeekKeyPressed(Key::kKeySelect);
  UpdatePage();
  const int32_t mode = PageMode;
  // On pages 0 to 6 and 8 to 10, soft key 3 closes the page here. A press of SELECT in the same
  // update goes first and suppresses the closing.
  const bool tail = (mode >= 0 && mode <= 6) || (mode >= 8 && mode <= 10);
  // A page that started a worker or closed this update does not close again.
  if (tail && !select && !HasWorker() && get_State() != vmf::Scene::kFinishing && App->IsSoftKeyPressed(3)) Finish();
  return true;
}

void OnlineMenuScene::StartWorker(void (OnlineMenuScene::*body)()) {
  // The worker needs a strong reference to the scene, but the scene also holds the thread, which
  // would make a cycle. The reference therefore sits in a shared cell and is moved into a local
  // when the body runs, so it is released when the body ends. Copies of the function share that
  // cell, so it can be run only once.
  auto keep = std::make_shared<rt::Ref<OnlineMenuScene>>(SelfScene());
  std::function<void()> run = [keep, body]() {
    rt::Ref<OnlineMenuScene> self = std::move(*keep);
    (self.Get()->*body)();
  };
  rt::Ref<vmf::WorkerThread> thread = rt::New<vmf::WorkerThread>(run);
  workerRef_ = thread;
  // Stored before the thread starts, so the body already finds the worker registered, however
  // quickly it runs.
  Worker.store(thread.Get(), std::memory_order_release);
  // With a hook installed the function goes to the hook, and the thread object is kept but not
  // started.
  if (RunWorkerHook) {
    RunWorkerHook(run);
    return;
  }
  thread->Start();
}

void OnlineMenuScene::PushPage(int32_t mode, const rt::Ref<ApiEntry>& entry) {
  rt::Ref<OnlineMenuScene> next = rt::New<OnlineMenuScene>(mode);
  next->SetSelectedEntry(entry);
  StartScene(next);
}

// Tests from the simplest refusal on: null or empty, blank after trimming, then characters the
// service does not accept. The emptiness test has to come first, since Trim is called on the text
// after it. A refusal opens its popup itself, so the caller only has to stop.
bool OnlineMenuScene::PassesSubmitChecks() {
  ot::Key refusal = ot::OnlineNameEmpty;
  if (rt::String::IsNullOrEmpty(InputText)) {
    refusal = ot::OnlineNameEmpty;
  } else if (InputText.Trim().IsEmpty()) {
    refusal = ot::OnlineNameBlank;
  } else if (!OnlineApi::IsValidText(InputText)) {
    refusal = ot::OnlineNameInvalid;
  } else {
    return true;
  }
  StartScene(PopupWindow::Show(OnlineText::Get(refusal)));
  return false;
}

void OnlineMenuScene::OpenTextEntry(const rt::String& title, int32_t maxLength, int32_t mode, const rt::String& prompt,
                                    bool promptInCtor) {
  bool failed = false;
  try {
    // The soft keys are emptied and committed before the dialog opens, so the page's own labels do
    // not stay beside it.
    SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
    Screen->CommitSoftKeys();
    if (OpenEntryHook) {
      OpenEntryHook(*this, title, InputText, maxLength, mode, prompt);
    } else {
      rt::Ref<OnlineTextInputDialog> dialog = rt::New<OnlineTextInputDialog>(
          title, InputText, maxLength, mode, promptInCtor ? prompt : rt::String());
      if (!promptInCtor) dialog->SetText(prompt);
      // Names and codes go to the server: the panel's end mark is no part of them.
      dialog->SetKeepEndMark(false);
      // The callback holds the scene by a strong reference, so the scene still exists when the
      // text arrives.
      rt::Ref<OnlineMenuScene> self = SelfScene();
      dialog->Show(Screen, vmf::TextInputCallback([self](const rt::String& text) { self->OnTextEntered(text); }));
    }
  } catch (const rt::Exception&) {
    failed = true;
  }
  RestoreSoftKeys();
  if (Stack) Stack->RequestRedraw();
  // The error scene starts only after the soft keys are back and a redraw has been requested, not
  // from within the catch.
  if (failed) StartScene(ShowDefaultError());
}

void OnlineMenuScene::ShareInvitation() {
  OnlineApi::RunOnMainThread(Module->LabelC,
                             vmf::StringUtil::Format(Module->VersionLabel, OnlineApi::GetServerValue()));
}

void OnlineMenuScene::OpenSlot(int32_t i) {
  // Both lists are copied once, so the sizes given to MapSlot and the entries indexed below belong
  // together even if a worker changes the module's lists in between.
  const std::vector<rt::Ref<ApiEntry>> counted = Module->GetCountedEntries();
  const std::vector<rt::Ref<ApiEntry>> waiting = Module->GetWaitingEntries();
  const Slot s = MapSlot(i, Module->EntryLimit, static_cast<int32_t>(counted.size()),
                         static_cast<int32_t>(waiting.size()));
  switch (s.Kind) {
    case SlotKind::Counted: PushPage(s.Page(), counted[s.Index]); break;
    case SlotKind::Waiting: PushPage(s.Page(), waiting[0]); break;
    case SlotKind::Empty: PushPage(s.Page(), nullptr); break;
    default: break;
  }
}

void OnlineMenuScene::UpdatePage() {
  vmf::DeviceScreen& d = *Screen;
  const bool select = d.PeekKeyPressed(Key::kKeySelect);
  // With two buttons either direction is the same step, which is why opposite keys share it
  // throughout this method.
  auto toggle = [this] { Cursor = (Cursor + 1) % 2; };
  // The two-button pages: LEFT and RIGHT move between the buttons; true on SELECT.
  const auto twoButtons = [&] {
    if (d.IsKeyPressed(Key::kKeyLeft)) toggle();
    if (d.IsKeyPressed(Key::kKeyRight)) toggle();
    return select;
  };
  // A worker on the selected entry; without one (a look-up that found nothing) the default error.
  const auto onEntry = [this](void (OnlineMenuScene::*worker)()) {
    if (!GetSelectedEntry())
      StartScene(ShowDefaultError());
    else
      StartWorker(worker);
  };
  switch (static_cast<OnlineMenuPage>(PageMode)) {
    case OnlineMenuPage::Register:
    case OnlineMenuPage::Rename: {
      if (d.IsKeyRepeat(Key::kKeyUp)) toggle();
      if (d.IsKeyRepeat(Key::kKeyDown)) toggle();
      if (!select) break;
      if (Cursor == 0) {
        OpenTextEntry(OnlineText::Get(ot::OnlineNameTitle), kNameLength, kNameMode,
                      OnlineText::Get(ot::OnlineNamePrompt).Trim(), false);
      } else if (PassesSubmitChecks()) {
        if (PageMode == static_cast<int32_t>(OnlineMenuPage::Register)) {
          StartWorker(&OnlineMenuScene::RegisterWorker);
        } else if (InputText == Module->GetEntryKey()) {
          Finish();
        } else {
          StartWorker(&OnlineMenuScene::RenameWorker);
        }
      }
      break;
    }
    case OnlineMenuPage::EntryList: {
      ListCursor s{Cursor, ListPage, Column};
      s = MoveListCursor(s, Module->EntryLimit, d.IsKeyPressed(Key::kKeyUp), d.IsKeyPressed(Key::kKeyDown),
                         d.IsKeyPressed(Key::kKeyLeft), d.IsKeyPressed(Key::kKeyRight));
      Cursor = s.Cursor;
      ListPage = s.ListPage;
      Column = s.Column;
      if (!select) break;
      if (Cursor == kButtonRow) {
        if (Column == 1) {
          ShareInvitation();
        } else {
          PushPage(static_cast<int32_t>(OnlineMenuPage::Info), nullptr);
        }
      } else {
        // Page 1 with cursor 2 opens slot 7 at five slots a page. MoveListCursor counts in fives,
        // so kSlotsPerPage has to agree with it.
        OpenSlot(ListPage * kSlotsPerPage + Cursor);
      }
      break;
    }
    case OnlineMenuPage::CodeEntry: {
      if (d.IsKeyPressed(Key::kKeyUp)) toggle();
      if (d.IsKeyPressed(Key::kKeyDown)) toggle();
      if (!select) break;
      // The keys of this page never change Column; a nonzero value comes in through SetSetting. It
      // is reset before sharing, so the request is carried out once.
      if (Column != 0) {
        Column = 0;
        ShareInvitation();
        // The share ran on this update's SELECT; the soft key is still read.
        if (App->IsSoftKeyPressed(3)) Finish();
      } else if (Cursor == 0) {
        OpenTextEntry(OnlineText::Get(ot::OnlineCodeTitle), kCodeLength, kCodeMode,
                      OnlineText::Get(ot::OnlineCodePrompt).Trim(), true);
      } else {
        // Separators are taken out so that a code typed in groups is accepted. The result goes
        // into CodeText, and InputText stays as entered.
        CodeText = vmf::StringUtil::ReplaceAll(InputText.IsNull() ? rt::String::Empty() : InputText,
                                               rt::String(kCodeSeparator), rt::String::Empty());
        if (CodeText.IsEmpty()) {
          StartScene(PopupWindow::Show(OnlineText::Get(ot::OnlineCodeEmpty)));
        } else {
          StartWorker(&OnlineMenuScene::CodeWorker);
        }
      }
      break;
    }
    case OnlineMenuPage::ConfirmEntry: {
      if (!twoButtons()) break;
      if (Cursor == 0)
        onEntry(&OnlineMenuScene::AddWorker);
      else
        Finish();
      break;
    }
    case OnlineMenuPage::EntryAdded: {
      if (!twoButtons()) break;
      if (Cursor == 0) {
        OnlineApi::RunOnMainThread(Module->LabelA, Module->LabelB);
        if (App->IsSoftKeyPressed(3)) Finish();
      } else {
        Finish();
      }
      break;
    }
    case OnlineMenuPage::WaitingEntry: {
      const rt::Ref<OnlineMenuScene> child = GetChildScene();
      if (child) {
        // Coming back from the entry view, which can remove the entry, the page takes the first
        // waiting entry again or closes when none is left. Clearing the child makes the next
        // update handle keys normally.
        if (child->PageMode == static_cast<int32_t>(OnlineMenuPage::EntryView)) {
          const OnlineApi::EntryList waiting = Module->GetWaitingEntries();
          if (!waiting.empty()) {
            SetSelectedEntry(waiting[0]);
            SetChildScene(nullptr);
          } else {
            Finish();
          }
        } else {
          StartWorker(&OnlineMenuScene::RefreshWorker);
          // The list as it is now; the refresh closes the page itself when it finds none.
          if (!Module->GetWaitingEntries().empty()) {
            SetChildScene(nullptr);
          } else {
            Finish();
          }
        }
        return;
      }
      if (!twoButtons()) break;
      if (Cursor == 0) {
        onEntry(&OnlineMenuScene::WaitingEntryWorker);
      } else {
        rt::Ref<OnlineMenuScene> view = rt::New<OnlineMenuScene>(static_cast<int32_t>(OnlineMenuPage::EntryView));
        view->SetSelectedEntry(GetSelectedEntry());
        // The child is recorded before it starts, so the first update after it closes takes the
        // branch above.
        SetChildScene(view);
        StartScene(view);
      }
      break;
    }
    case OnlineMenuPage::Notice: {
      Timer = NextTick(Timer);
      // Presses are ignored up to Timer 23, so a key still being hit from the page before does not
      // close the notice at once.
      if (Timer > 23 && (select || App->IsSoftKeyPressed(3))) Finish();
      break;
    }
    case OnlineMenuPage::EntryView: {
      if (!twoButtons()) break;
      if (Cursor == 1) {
        Finish();
        break;
      }
      const rt::Ref<ApiEntry> entry = GetSelectedEntry();
      if (!entry) {
        StartScene(ShowDefaultError());
      } else if (entry->Kind == 3) {
        PushPage(static_cast<int32_t>(OnlineMenuPage::ConfirmRemove), entry);
      } else {
        StartWorker(&OnlineMenuScene::RemoveWorker);
      }
      break;
    }
    case OnlineMenuPage::ConfirmRemove: {
      if (!twoButtons()) break;
      if (Cursor == 0)
        onEntry(&OnlineMenuScene::RemoveWorker);
      else
        Finish();
      break;
    }
    case OnlineMenuPage::Message:
      if (select) Finish();
      break;
    case OnlineMenuPage::Info:
      if (App->IsSoftKeyOrKey(3, Key::kKeySelect)) Finish();
      break;
    case OnlineMenuPage::LevelOffer: UpdateOfferPage(true); break;
    case OnlineMenuPage::NewEntriesOffer: UpdateOfferPage(false); break;
    case OnlineMenuPage::LevelGrant: UpdateGrantPage(true); break;
    case OnlineMenuPage::NewEntryGrant: UpdateGrantPage(false); break;
    default: break;
  }
}

void OnlineMenuScene::UpdateOfferPage(bool level) {
  vmf::DeviceScreen& d = *Screen;
  Timer = NextTick(Timer);
  if (Stack) Stack->RequestRedraw();
  if (Timer <= 23) return;
  bool marked = false;
  if (d.IsKeyRepeat(Key::kKeyLeft)) {
    Cursor = (Cursor + 1) % 2;
  } else if (d.IsKeyRepeat(Key::kKeyRight)) {
    Cursor = (Cursor + 1) % 2;
  } else if (d.IsKeyPressed(Key::kKeySelect)) {
    marked = true;
  }
  if (!marked && !App->IsSoftKeyPressed(3)) return;
  // Only SELECT on the first button accepts. SELECT on the second one, or soft key 3 at any cursor
  // position, declines.
  const bool taken = marked && Cursor == 0;
  if (level) {
    if (taken) {
      rt::Ref<OnlineMenuScene> grant = rt::New<OnlineMenuScene>(static_cast<int32_t>(OnlineMenuPage::LevelGrant));
      // The level is read before the points are set to 0, so the grant page gets the amount held
      // before the reset.
      grant->RewardAmount = Module->GetLevel();
      Module->SetPoints(0);
      vmf::OnlineServiceBase::Instance()->SaveGame();
      StartScene(grant);
    } else {
      Module->SuppressLevelPage = true;
      Finish();
    }
    return;
  }
  if (taken) {
    const std::vector<rt::Ref<ApiEntry>> fresh = Module->GetNewEntries();
    // The list can have become empty since the offer was opened; the page then closes without a
    // grant.
    if (!fresh.empty()) {
      PushPage(static_cast<int32_t>(OnlineMenuPage::NewEntryGrant), fresh[0]);
    } else {
      Finish();
    }
  } else {
    Module->SuppressNewEntriesPage = true;
    Finish();
  }
}

void OnlineMenuScene::UpdateGrantPage(bool level) {
  Timer = NextTick(Timer);
  if (Stack) Stack->RequestRedraw();
  const bool select = Screen->IsKeyPressed(Key::kKeySelect);
  if (Timer < kGrantReveal) {
    // An early SELECT skips to the reveal and returns, so that same press does not collect the
    // reward; a later press is needed.
    if (select) Timer = kGrantReveal;
    return;
  }
  if (!select && !App->IsSoftKeyPressed(3)) return;
  rt::Ref<OnlineApi> b = OnlineModuleB::Instance();
  if (level) {
    b->GrantReward(RewardAmount);
  } else {
    b->GrantReward(Module->NewEntriesGate);
    Module->RemoveNewEntry(GetSelectedEntry());
  }
  // Saved after the reward and, for a new entry, its removal from the list, so that one save
  // covers both.
  vmf::OnlineServiceBase::Instance()->SaveGame();
  Finish();
}

// ---------------------------------------------------------------- draw hook

void OnlineMenuScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  // Online scenes paint only while they are on top.
  if (Stack && Stack->GetTop().Get() != this) return;
  // The host's layout size, not its pixel size: the page is centred in layout units.
  const int32_t w = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240,
                h = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  // The painter works in a 240 by 240 area, and this centres it: a 320 by 240 layout is moved by
  // 40 and 0. Without a button layer the shift is 0.
  g->Translate(static_cast<float>((w - 240) / 2), static_cast<float>((h - 240) / 2));
  // Resets the translation on every way out, also after a failed paint, so that later drawing is
  // not shifted.
  rt::OnExit back([&] { g->Translate(0, 0); });
  try {
    Paint(g);
  } catch (const rt::Exception& e) {
    if (vmf::Config::LogEnabled) {
      vmf::Log::Print(rt::String(e.what()));
      vmf::Log::Print(rt::String(kDrawErrorHead) + rt::String::FromUtf8(std::to_string(PageMode)));
    }
  }
}

}  // namespace game
