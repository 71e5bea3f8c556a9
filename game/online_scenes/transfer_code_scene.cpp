/*
 * Hands the player's settings and game files to the server for a code and gets them back with one.
 * Option 0 confirms, sends both files as one blob and keeps the returned code; option 1 takes a
 * stored or typed code, fetches the blob, checks it, replaces the files and goes to the boot
 * screen. StartWorker clears the results, sets kRunning and starts Run, which fills the result
 * fields and stores kDone or kFailed last. Update then acts on the main thread, where the files
 * and the module are changed, and returns to kIdle. A scene made by CreateWith runs its one job
 * and closes.
 */
#include "game/online_scenes/transfer_code_scene.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/calendar_fields.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/net/http_request_pool.h"
#include "framework/platform/text_input_dialog.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/serializer.h"
#include "framework/text/text_box.h"
#include "game/app/app_manager.h"
#include "game/app/boot_scene.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_d.h"
#include "game/online/online_session.h"
#include "game/online/online_text.h"
#include "game/online_scenes/web_request_scene.h"
#include "game/save/save_package.h"
#include "game/save/transfer_backup.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

constexpr int32_t kKeyUp = 0x20000, kKeyDown = 0x80000, kKeySelect = 0x100000;
// The stored sections of the two records (AppManager's templates).
constexpr int32_t kSettingsInts = 16, kSettingsStrings = 11, kGameInts = 10;

rt::String T(online_texts::Key key) { return OnlineText::Get(key); }

// Accepts a text just when the whole of it is a number, and leaves out untouched otherwise: "12a"
// stops at the a and is refused.
bool ParseLong(const rt::String& text, int64_t& out) {
  if (text.IsNull() || text.Length() == 0 || text.Length() > 19) return false;
  const std::string s = text.ToUtf8();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an old value would look like a
  // failure here. Nineteen nines pass the length test and are refused by this one, as they exceed
  // the largest int64.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end == s.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

rt::String TwoDigits(int32_t v) {
  const rt::String d = rt::String::FromUtf8(std::to_string(v));
  return d.Length() == 1 ? rt::String(TransferCodeScene::kLeadingZero) + d : d;
}

}  // namespace

TransferStoredValue TransferStoredValue::Standard() {
  TransferStoredValue v;
  // The scene reaches the stored web value through these four functions, so others can be put in
  // their place. Each may also be empty; the callers test before the call.
  v.hasValue = [] { return WebRequestScene::HasStoredValue(); };
  v.send = [](const rt::String& code) { OnlineSession::Instance()->SendStored(code); };
  v.fetch = [] { return OnlineSession::Instance()->FetchStored(); };
  v.clear = [] {
    const rt::Ref<WebRequestScene> holder = rt::New<WebRequestScene>();
    (void)holder;
    WebRequestScene::ClearStored();
  };
  return v;
}

TransferCodeScene::TransferCodeScene() : GameScreenBase(SceneId) { Module = OnlineModuleD::Instance(); }

// A running worker keeps its scene alive itself, so the scene never waits for it here (at the end
// of a run the worker may be waiting for a main thread that no longer turns).
TransferCodeScene::~TransferCodeScene() = default;

rt::Ref<TransferCodeScene> TransferCodeScene::Create() { return rt::New<TransferCodeScene>(); }

rt::Ref<TransferCodeScene> TransferCodeScene::CreateWith(int32_t job, const rt::String& text) {
  // Start sees the job and runs it at once, and Update closes the scene after its outcome. The
  // text is the code for the jobs that take one.
  const auto s = rt::New<TransferCodeScene>();
  s->DirectJob = job;
  s->DirectJobText = text;
  return s;
}

void TransferCodeScene::ResetForTests() {
  Module = nullptr;
  DataReplaced.store(false);
  Stored = TransferStoredValue::Standard();
  AskCode = nullptr;
  AskStored = nullptr;
}

rt::String TransferCodeScene::ToString() const {
  return rt::String(kTextForm) + rt::String::FromUtf8(std::to_string(Page));
}

bool TransferCodeScene::Start() {
  GameScreenBase::Start();
  Page = 0;
  SetSoftKeys();
  WorkerState.store(kIdle, std::memory_order_release);
  if (DirectJob != -1) {
    StartWorker(DirectJob, DirectJobText);
  } else {
    const rt::Ref<OnlineHub> hub = OnlineHub::Peek();
    // The stored code is looked up just for a logged-in player with a stored value, and not again
    // once StoredAccount is filled.
    if (hub && hub->IsLoggedIn() && Stored.hasValue && Stored.hasValue() &&
        (StoredAccount.IsNull() || StoredAccount.Length() == 0))
      StartWorker(kJobStored, nullptr);
  }
  return true;
}

void TransferCodeScene::SetSoftKeys() { SetSoftKeysBy(0, Page == 0 ? 3 : 0); }

void TransferCodeScene::SetSoftKeysBy(int32_t left, int32_t right) {
  const rt::Array<rt::String>& t = AppManager::Texts;
  const auto label = [&](int32_t i) { return !t.IsNull() && i >= 0 && i < t.Length() ? t[i] : rt::String::Empty(); };
  Scene::SetSoftKeys(label(left), label(right), nullptr, nullptr);
}

int32_t TransferCodeScene::GetSetting(int32_t id, int32_t extra) {
  if ((id & 0xFFFF0000) == kCursorGroup) return Cursor;
  return GameScreenBase::GetSetting(id & 0xFFFF0000, extra);
}

void TransferCodeScene::SetSetting(int32_t id, int32_t value) {
  if ((id & 0xFFFF0000) == kCursorGroup) {
    Cursor = value;
    return;
  }
  GameScreenBase::SetSetting(id & 0xFFFF0000, value);
}

// ---- the worker

void TransferCodeScene::StopWorker() {
  // Joins the scene's own worker first, then gives ActiveWorker ten waits of 100 ms, about one
  // second, to clear. That wait is bounded, so the caller goes on after it either way.
  if (worker_) {
    try {
      worker_->Join();
    } catch (...) {
    }
    worker_ = nullptr;
  }
  for (int32_t i = 0; i < 10 && ActiveWorker.load(std::memory_order_acquire) != nullptr; ++i) {
    try {
      vmf::WorkerThread::Sleep(100);
    } catch (...) {
    }
  }
}

void TransferCodeScene::StartWorker(int32_t job, const rt::String& text) {
  SetSoftKeysBy(0, 0);
  // The old worker must be over before the fields are reset, because it writes the same fields
  // without a lock.
  StopWorker();
  JobErrorText = nullptr;
  ResultText = nullptr;
  ResultBlocks = nullptr;
  ResultParts = nullptr;
  ResultInt = 0;
  JobStatus = 0;
  JobStatusText = nullptr;
  Job = job;
  JobText = text;
  WorkerState.store(kRunning, std::memory_order_release);
  // The worker holds the scene until its run ends, then lets it go (the scene holds the worker).
  auto hold = std::make_shared<rt::Ref<TransferCodeScene>>(Self().As<TransferCodeScene>());
  // Without the reset after Run, the scene, the worker and its function would keep each other
  // alive.
  worker_ = rt::New<vmf::WorkerThread>([hold] {
    (*hold)->Run();
    *hold = nullptr;
  });
  ActiveWorker.store(worker_.Get(), std::memory_order_release);
  worker_->Start();
}

rt::ByteArray TransferCodeScene::BuildBlob() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  const rt::Ref<vmf::StreamOutput> s = out;
  // File 0, the settings, goes first and file 1, the game, second. CheckDownload and Install rely
  // on this order.
  vmf::Serializer::WriteBytes(s, vmf::SaveSlotStore::Load(0, 0), true);
  vmf::Serializer::WriteBytes(s, vmf::SaveSlotStore::Load(0, 1), true);
  const rt::ByteArray bytes = out->ToArray();
  out->Close();
  return bytes;
}

// Splits the blob into blocks, each led by its length in four bytes, high byte first: 00 00 01 2C
// announces 300 bytes. A length of -1 gives a null block and 0 an empty one; one to three bytes
// left at the end count as a cut.
rt::Array<rt::ByteArray> TransferCodeScene::ReadBlocks(const rt::ByteArray& blob) {
  if (blob.IsNull()) throw rt::IOException("The transfer holds no data.");
  std::vector<rt::ByteArray> blocks;
  const rt::Ref<vmf::InputStreamBase> in = rt::New<vmf::ByteArrayInput>(blob);
  rt::OnExit close([&] { in->Close(); });
  while (in->Available() > 0) {
    if (in->Available() < 4) throw rt::IOException("The transfer data are cut short.");
    const rt::ByteArray head = vmf::Serializer::ReadExactly(in, 4);
    // The first byte is widened to unsigned before the shift, since 0x80 or more moved up by 24
    // does not fit a signed int. Four bytes of FF thus come out as -1.
    const int32_t n = static_cast<int32_t>((static_cast<uint32_t>(head[0]) << 24) | (head[1] << 16) |
                                           (head[2] << 8) | head[3]);
    if (n < -1 || n > in->Available()) throw rt::IOException("The transfer data are cut short.");
    blocks.push_back(n == -1 ? rt::ByteArray() : vmf::Serializer::ReadExactly(in, n));
  }
  rt::Array<rt::ByteArray> result(static_cast<int32_t>(blocks.size()));
  for (size_t i = 0; i < blocks.size(); ++i) result[static_cast<int32_t>(i)] = blocks[i];
  return result;
}

void TransferCodeScene::CheckDownload(const rt::Array<rt::ByteArray>& blocks) {
  if (blocks.IsNull() || blocks.Length() < 2) throw rt::IOException("The transfer holds too few files.");
  for (int32_t i = 0; i < 2; ++i)
    if (blocks[i].IsNull() || blocks[i].Length() == 0) throw rt::IOException("A file of the transfer is empty.");
  // The templates keep their shape whatever is loaded into them, so each file's own sections
  // tell a settings record from a game record.
  const auto shape = [](const rt::ByteArray& bytes, int32_t& ints, int32_t& strings) {
    const auto r = rt::New<vmf::RecordTable>();
    try {
      r->Load(bytes);
    } catch (const std::exception&) {
      return false;
    }
    ints = r->Ints.IsNull() ? 0 : r->Ints.Length();
    strings = r->Strings.IsNull() ? 0 : r->Strings.Length();
    return !r->Blobs.IsNull() && r->Blobs.Length() >= 1 && !r->Blobs[0].IsNull();
  };
  int32_t ints = 0, strings = 0;
  // The number of ints tells the two apart: 16 or more, with at least 11 strings, is a settings
  // record, 10 to 15 a game. Files in swapped order are therefore refused. The counts are looked
  // at after shape returned true, which is when it has set them.
  if (!shape(blocks[0], ints, strings) || ints < kSettingsInts || strings < kSettingsStrings ||
      !transfer::IsSettingsRecord(blocks[0]))
    throw rt::IOException("The transfer's settings cannot be read.");
  if (!shape(blocks[1], ints, strings) || ints < kGameInts || ints >= kSettingsInts || strings < 1 ||
      !transfer::IsGameRecord(blocks[1]))
    throw rt::IOException("The transfer's game cannot be read.");
}

void TransferCodeScene::Run() {
  int32_t outcome = kDone;
  try {
    const rt::Ref<OnlineHub> hub = OnlineHub::Instance();
    switch (Job) {
      case kJobIssue: {
        const rt::String code = hub->GetText(BuildBlob());
        if (code.IsNull() || code.Length() == 0) throw rt::IOException("The server gave no code.");
        ResultText = code;
        if (Stored.send) Stored.send(code);
        break;
      }
      case kJobFetch: {
        // The blob is split before GetInt is called with the code, so a cut transfer throws first
        // and that call is not made.
        ResultBlocks = ReadBlocks(hub->GetBlob(JobText));
        hub->GetInt(JobText);
        break;
      }
      case kJobCheck:
        ResultInt = hub->GetIntB(JobText);
        break;
      case kJobPoll:
        ResultInt = hub->GetIntC(JobText);
        break;
      case kJobStored: {
        // The three parts are a number that must fit an int, the code and a time in seconds. The
        // server's time x for that code must be positive and differ by less than
        // kTimeSlackSeconds; otherwise ResultParts stays null and the job still ends as done, with
        // nothing to offer.
        const rt::Array<rt::String> parts = Stored.fetch ? Stored.fetch() : rt::Array<rt::String>();
        int64_t a = 0, c = 0;
        if (!parts.IsNull() && parts.Length() == 3 && ParseLong(parts[0], a) && ParseLong(parts[2], c) &&
            a >= INT32_MIN && a <= INT32_MAX) {
          const int64_t x = hub->GetLong(parts[1], static_cast<int32_t>(a));
          if (x > 0 && std::llabs(c - x) < kTimeSlackSeconds)
            ResultParts = rt::Array<rt::String>{rt::String::FromUtf8(std::to_string(a)), parts[1],
                                                rt::String::FromUtf8(std::to_string(x))};
        }
        break;
      }
      default:
        break;
    }
  } catch (const std::exception& e) {
    JobErrorText = rt::String::FromUtf8(e.what());
    outcome = kFailed;
  }
  // The pool keeps its last reply per thread: the update reads this worker's copy.
  JobStatus = vmf::HttpRequestPool::GetLastStatus();
  JobStatusText = vmf::HttpRequestPool::GetLastErrorText();
  // Cleared before the state is stored: once Update sees the outcome, a new StartWorker need not
  // wait for this worker's entry. The store of the state comes last and publishes the results
  // written above.
  ActiveWorker.store(nullptr, std::memory_order_release);
  WorkerState.store(outcome, std::memory_order_release);
}

// ---- the update

bool TransferCodeScene::Update() {
  UpdateTick();
  // The window is taken out of the field before its answer is used, so one confirmation starts one
  // job. The state is then kRunning and this update ends below.
  if (ChildWindow) {
    const rt::Ref<PopupWindow> w = ChildWindow;
    ChildWindow = nullptr;
    if (w->Tag == kConfirmTag && w->Result == 0) StartWorker(kJobIssue, nullptr);
  }
  FrameCounter = FrameCounter >= 0x7FFFFFFF - 1 ? 0 : FrameCounter + 1;
  const int32_t state = WorkerState.load(std::memory_order_acquire);
  if (state == kRunning) return true;
  if (state == kIdle) {
    if (Page != 0 || !IsCurrent()) return true;
    if (Screen->IsKeyRepeat(kKeyUp)) {
      // With two options both keys swap them: (0 + 1) % 2 and (0 + 3) % 2 give 1, and from 1 both
      // give 0.
      Cursor = (Cursor + 1) % 2;
    } else if (Screen->IsKeyRepeat(kKeyDown)) {
      Cursor = (Cursor + 3) % 2;
    }
    if (!Screen->IsKeyPressed(kKeySelect)) {
      if (App->IsSoftKeyPressed(3)) Finish();
      return true;
    }
    if (Cursor == 1) {
      // The stored code is offered once its time is known; StoredTime 0 leads straight to typing a
      // code.
      if (Stored.hasValue && Stored.hasValue() && StoredTime >= 1)
        StoredDialog();
      else
        CodeEntry();
      return true;
    }
    ChildWindow = PopupWindow::Create(T(kConfirmKey), T(kConfirmOptionsKey));
    ChildWindow->Tag = kConfirmTag;
    StartScene(ChildWindow);
    return true;
  }
  bool answer = true;
  if (state == kDone)
    ActFinished();
  else
    ActFailed();
  // The handlers need the results, so state and fields are cleared after them. A handler must not
  // start a worker itself, as its kRunning would be overwritten here.
  WorkerState.store(kIdle, std::memory_order_release);
  JobText = nullptr;
  ResultText = nullptr;
  ResultBlocks = nullptr;
  ResultParts = nullptr;
  JobErrorText = nullptr;
  if (DirectJob != -1) {
    DirectJob = -1;
    DirectJobText = nullptr;
    Finish();
  }
  return answer;
}

void TransferCodeScene::ActFinished() {
  switch (Job) {
    case kJobIssue:
      Module->SetStatus(0);
      Module->SetCode(ResultText);
      App->SaveSettings();
      Finish();
      break;
    case kJobFetch:
      Install();
      break;
    case kJobCheck:
    case kJobPoll:
      // Settings are saved just on a change of status, so repeated polls with the same answer
      // write nothing.
      if (ResultInt != Module->Status()) {
        Module->SetStatus(ResultInt);
        if (ResultInt != 0) Module->SetDirectCheck(0);
        App->SaveSettings();
      }
      break;
    case kJobStored:
      if (!ResultParts.IsNull() && ResultParts.Length() == 3) {
        StoredAccount = ResultParts[0];
        StoredCode = ResultParts[1];
        int64_t t = 0;
        StoredTime = ParseLong(ResultParts[2], t) ? t : 0;
      }
      break;
    default:
      break;
  }
}

void TransferCodeScene::ActFailed() {
  if (Job == kJobPoll) return;
  if (Job == kJobIssue) Module->SetDirectCheck(0);
  // The server's text is shown when a status came with one; status 0 or a missing text gives the
  // general message.
  Tell(JobStatus == 0 || JobStatusText.IsNull() ? T(kFailureKey) : JobStatusText);
}

// Nothing is written before both files passed their checks; the backup keeps the old files and
// a failed write puts them back. The done message comes only after both writes.
void TransferCodeScene::Install() {
  try {
    CheckDownload(ResultBlocks);
    TransferBackup::ReplaceFiles({{0, ResultBlocks[0]}, {1, ResultBlocks[1]}});
  } catch (const std::exception& e) {
    JobErrorText = rt::String::FromUtf8(e.what());
    Tell(T(kFailureKey));
    return;
  }
  // The new files are in place from here on. LoadSettings brings the memory in line with them
  // before the module is changed and before the boot screen takes over.
  App->LoadSettings();
  Module->SetDirectCheck(0);
  const auto done = rt::New<vmf::MessageDialog>(0, T(kDoneTitleKey));
  done->SetPlainText(T(kDoneMessageKey));
  done->Show();
  if (const rt::Ref<OnlineHub> hub = OnlineHub::Peek()) hub->ClearPending();
  App->PlayMusic(-1);
  DataReplaced.store(true);
  StoredAccount = rt::String::Empty();
  StoredCode = rt::String::Empty();
  StoredTime = 0;
  if (Stored.clear) Stored.clear();
  ScreenManager::Instance()->SwitchTo(App->BootScreen, false);
}

void TransferCodeScene::Tell(const rt::String& text) {
  ShownMessage = text;
  ShowMessage(text);
}

// ---- option 1

rt::String TransferCodeScene::DateTextOf(int64_t seconds) {
  const rt::Ref<vmf::CalendarFields> c = vmf::CalendarFields::Now();
  // The calendar takes milliseconds. Its field 2 counts months from 0, hence the + 1 below: 0
  // prints as 01.
  c->SetMillis(seconds * 1000);
  const auto d = [](int32_t v) { return rt::String::FromUtf8(std::to_string(v)); };
  return rt::String::Empty() + d(c->Get(1)) + kDateSeparator + TwoDigits(c->Get(2) + 1) + kDateSeparator +
         TwoDigits(c->Get(5)) + kDateTimeSeparator + TwoDigits(c->Get(11)) + kTimeSeparator + TwoDigits(c->Get(12)) +
         kTimeSeparator + TwoDigits(c->Get(13)) + rt::String::Empty();
}

void TransferCodeScene::StoredDialog() {
  DateText = DateTextOf(StoredTime);
  const rt::String message = OnlineText::Format(kStoredMessageKey, DateText);
  int32_t answer = -1;
  if (AskStored) {
    answer = AskStored(message);
  } else {
    const auto dialog = rt::New<vmf::MessageDialog>(4, T(kStoredTitleKey));
    dialog->SetButtons(rt::Array<rt::String>{T(kStoredButtonKeys[0]), T(kStoredButtonKeys[1]),
                                             T(kStoredButtonKeys[2])});
    dialog->SetPlainText(message);
    answer = dialog->Show();
  }
  // 2 fetches with the stored code and 4 asks for another; any other answer, -1 included, leaves
  // the page as it is. AskStored has to use the same numbers.
  if (answer == 2)
    StartWorker(kJobFetch, StoredCode);
  else if (answer == 4)
    CodeEntry();
}

void TransferCodeScene::CodeEntry() {
  if (AskCode) {
    AskCode(*this);
    return;
  }
  const auto dialog = rt::New<vmf::TextInputDialog>(OnlineText::Get(kEntryTitleKey), rt::String::Empty(),
                                                    kCodeLength, 1, OnlineText::Get(kEntryNoteKey));
  const rt::Ref<TransferCodeScene> self = Self().As<TransferCodeScene>();
  dialog->Show(Screen, vmf::TextInputCallback([self](const rt::String& text) { self->OnCodeEntered(text); }));
}

void TransferCodeScene::OnCodeEntered(const rt::String& text) {
  if (text.IsNull()) return;
  StartWorker(kJobFetch, text);
}

// ---- drawing

void TransferCodeScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  const int32_t w = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240, h = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  g->Translate(static_cast<float>((w - 240) / 2), static_cast<float>((h - 240) / 2));
  rt::OnExit reset([&] { g->Translate(0, 0); });
  Paint(g);
}

void TransferCodeScene::Paint(const rt::Ref<vmf::DrawContext>& g) {
  const int32_t state = WorkerState.load(std::memory_order_acquire);
  if (!IsCurrent()) return;
  const int32_t w = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240, h = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  if (state == kRunning) {
    g->PushTranslate(false, 0, 0);
    g->PushStyle();
    g->SetFontSize(10);
    g->SetColorRgb(32, 32, 32);
    rt::String text = OnlineText::Get(kBusyKey);
    // One dot more every 20 draws, from none to three, then none again: DrawCount 45 gives two.
    for (int32_t n = (DrawCount / 20) % 4; n > 0; --n) text = text + kBusyDot;
    g->DrawValueAnchored(text, 0x40, static_cast<float>(w - 48), static_cast<float>(h - 8));
    g->PopStyle();
    g->PopTranslate();
    return;
  }
  if (state != kIdle || Page != 0) return;
  // Centring may give a negative origin, as the box is taller than 240: a 240 x 240 layout yields
  // 8, -4.
  const rt::Array<int32_t> o = CentredOrigin(223, 249);
  g->PushTranslate(false, static_cast<float>(o[0]), static_cast<float>(o[1]));
  rt::OnExit pop([&] { g->PopTranslate(); });
  DrawFramedBox(g, 0, 0, 223, 249,
                {vmf::DrawContext::PackRgb(205, 205, 205), vmf::DrawContext::PackRgb(133, 133, 133),
                 vmf::DrawContext::PackRgb(255, 255, 255)});
  DrawFramedBox(g, 2, 2, 219, 17, {vmf::DrawContext::PackRgb(255, 235, 190)});
  g->SetColorRgb(30, 30, 30);
  g->DrawValueAnchored(T(kTitleKey), 2, 111, 5);
  const bool platform3 = vmf::Config::PlatformCode == 3;
  const rt::String a = platform3 ? T(kBodyPartB) : T(kBodyPartA);
  const rt::String b = platform3 ? T(kPlatformKey) : T(kBodyPartB);
  g->PushStyle();
  g->SetFontSize(8);
  vmf::TextBox::DrawText(g, OnlineText::Format(kBodyKey, a + kBodySeparator + b),
                         vmf::DrawContext::PackRgb(30, 30, 30), 4, 0x22, 5.0f, 25.0f, 213.0f, 167.0f);
  g->PopStyle();
  const rt::Ref<vmf::SpriteSet> marks = vmf::SystemImages::GetSprite(12);
  const rt::Ref<vmf::SpriteSet> cursorMark = vmf::SystemImages::GetSprite(10);
  // The rows lie 21 apart and their touch areas, 20 high from y - 7, do not overlap: 195 to 215
  // for option 0, 216 to 236 for option 1. The bar is filled first so that mark and text lie on
  // top of it.
  for (int32_t i = 1; i >= 0; --i) {
    const int32_t y = i == 1 ? 223 : 202;
    if (i == Cursor) g->FillRect(14, static_cast<float>(y - 6), 194, 18, vmf::DrawContext::PackRgb(255, 153, 0));
    g->SetColorRgb(30, 30, 30);
    if (marks) marks->DrawFrame(g, i, -1, 15, static_cast<float>(y - 5));
    g->SetColorRgb(30, 30, 30);
    g->DrawValueAnchored(T(kOptionKeys[i]), 17, 57, static_cast<float>(y - 3));
    TouchButtonLayer::Add(g, 3, 0, y - 7, 223, 20, kCursorGroup | i);
    // The loop length is the divisor below, so a set without frames must not get there. The
    // picture changes every ten updates and is drawn at a quarter of its size.
    if (i == Cursor && cursorMark && cursorMark->GetLoopLength() > 0) {
      g->PushMatrix(vmf::Matrix3::SharedScale(0.25f, 0.25f));
      g->SetFlags(1);
      cursorMark->DrawFrame(g, (FrameCounter / 10) % cursorMark->GetLoopLength(), 1, 5, static_cast<float>(y));
      g->SetFlags(0);
      g->PopMatrix();
    }
  }
}

void TransferCodeScene::DrawRoundedBox(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w,
                                       int32_t h, int32_t r) {
  const auto f = [](int32_t v) { return static_cast<float>(v); };
  // Five rectangles and four quarter circles meet without overlapping, so a translucent colour
  // stays even. With w = h = 20 and r = 5 the centre is 10 x 10; r must not exceed half of either
  // side.
  g->FillRect(f(x), f(y + r), f(r), f(h - 2 * r));
  g->FillRect(f(x + w - r), f(y + r), f(r), f(h - 2 * r));
  g->FillRect(f(x + r), f(y), f(w - 2 * r), f(r));
  g->FillRect(f(x + r), f(y + h - r), f(w - 2 * r), f(r));
  g->FillRect(f(x + r), f(y + r), f(w - 2 * r), f(h - 2 * r));
  g->FillArc(f(x), f(y), f(2 * r), f(2 * r), 90, 90);
  g->FillArc(f(x), f(y + h - 2 * r), f(2 * r), f(2 * r), 180, 90);
  g->FillArc(f(x + w - 2 * r), f(y), f(2 * r), f(2 * r), 0, 90);
  g->FillArc(f(x + w - 2 * r), f(y + h - 2 * r), f(2 * r), f(2 * r), 270, 90);
}

// The colours before the last are one-pixel frames, each one further in; the last fills what is
// left. Paint's 223 x 249 box has two frames and a fill of 219 x 245 at 2, 2, where its title bar
// begins.
void TransferCodeScene::DrawFramedBox(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h,
                                      const std::vector<int32_t>& colours) {
  const int32_t n = static_cast<int32_t>(colours.size());
  if (n == 0) return;
  for (int32_t i = 0; i + 1 < n; ++i)
    g->DrawRectInclusive(static_cast<float>(x + i), static_cast<float>(y + i), static_cast<float>(w - 2 * i),
                         static_cast<float>(h - 2 * i), colours[static_cast<size_t>(i)]);
  const int32_t last = colours[static_cast<size_t>(n - 1)];
  // A last colour with a zero top byte means frames without a fill.
  if ((static_cast<uint32_t>(last) >> 24) != 0)
    g->FillRect(static_cast<float>(x + n - 1), static_cast<float>(y + n - 1), static_cast<float>(w - 2 * (n - 1)),
                static_cast<float>(h - 2 * (n - 1)), last);
}

rt::Array<int32_t> TransferCodeScene::AnchoredOrigin(int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t W,
                                                     int32_t H, int32_t flags) {
  // The array is reused, so read both numbers before the next call.
  if (OriginScratch.IsNull()) OriginScratch = rt::Array<int32_t>(2);
  int32_t x = 0, y = 0;
  if (flags & 2) {
    x = (W - w) / 2;
    y = (H - h) / 2;
  }
  // Later tests override earlier ones: 2 | 0x40 keeps x centred and puts the box at the bottom.
  if (flags & 0x10) y = 0;
  if (flags & 0x40) y = H - h;
  if (flags & 1) x = 0;
  if (flags & 4) x = W - w;
  OriginScratch[0] = x + dx;
  OriginScratch[1] = y + dy;
  return OriginScratch;
}

rt::Array<int32_t> TransferCodeScene::CentredOrigin(int32_t w, int32_t h) {
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  return AnchoredOrigin(w, h, 0, 0, layer->GetLayoutWidth(), layer->GetLayoutHeight(), 2);
}

}  // namespace game
