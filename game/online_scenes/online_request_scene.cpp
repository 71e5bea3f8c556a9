/*
 * Carries out one of four online tasks chosen by Mode: fetching a token and opening its page,
 * opening a fixed page, polling for a grant, or opening a given address. Update calls Step, a
 * small state machine on State and JobState, and Step hands network work to a thread through
 * StartJob. That thread leaves its results in Token, PageUrl, JobError or the grant module and
 * publishes JobState last; Step acts on them only after seeing the job done or failed. Draw shows
 * a busy indicator while a job is under way.
 */
#include "game/online_scenes/online_request_scene.h"

#include <string>

#include "framework/app/base64.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/calendar_zone.h"
#include "framework/base/device_locale.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/net/online_service_base.h"
#include "framework/net/service_links.h"
#include "framework/text/language.h"
#include "game/app/screen_manager.h"
#include "game/online/grant_client.h"
#include "game/online/grant_protocol.h"
#include "game/online/online_text.h"
#include "game/online_scenes/web_request_scene.h"
#include "game/state/game_main.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

namespace gp = grant_protocol;

// The online base address, always ending in '/' so the fixed paths follow it.
rt::String Base() {
  const rt::String base = vmf::Config::OnlineBaseUrl.IsNull() ? rt::String::Empty() : vmf::Config::OnlineBaseUrl;
  // An unset or empty base stays empty and gets no slash.
  return base.Length() == 0 || base.EndsWith(u"/") ? base : base + "/";
}

bool Open(const rt::String& url) {
  // OpenUrl, when set, takes the place of the device's own way of opening an address.
  return OnlineRequestScene::OpenUrl ? OnlineRequestScene::OpenUrl(url) : vmf::DeviceScreen::OpenUrl(url);
}

// The grant module's side of the platform road: the poll preview off the device and the fixed page.
const bool kHooked = [] {
  // The hooks are installed as a side effect of initialising kHooked, so no setup call is needed;
  // the value itself carries nothing.
  GrantClient::EditorPreview = [] {
    ScreenManager* stack = ScreenManager::Instance();
    stack->Push(rt::New<OnlineRequestScene>(OnlineRequestScene::ModePoll));
    stack->RequestRedraw();
    vmf::WorkerThread::Sleep(1000);
    // Raised only after the push, because Start clears this flag for a poll scene.
    OnlineRequestScene::StopPolling.store(true);
    stack->FinishTop();
  };
  GrantClient::PushRequestScene = [](int32_t mode) {
    ScreenManager::Instance()->Push(rt::New<OnlineRequestScene>(mode));
  };
  return true;
}();

}  // namespace

rt::Ref<OnlineRequestScene> OnlineRequestScene::CreatePage(const rt::String& url) {
  const auto scene = rt::New<OnlineRequestScene>(ModeOpenPage);
  scene->PageUrl = url;
  return scene;
}

// The token ends up in the poll's query. A poll scene made without this function has none, and
// RunPoll then sends an empty one.
rt::Ref<OnlineRequestScene> OnlineRequestScene::CreatePoll(const rt::String& token) {
  const auto scene = rt::New<OnlineRequestScene>(ModePoll);
  scene->Token = token;
  return scene;
}

rt::String OnlineRequestScene::GetName() const {
  return rt::String(kName) + rt::String::FromUtf8(std::to_string(Mode));
}

rt::String OnlineRequestScene::QueryFor(const rt::String& token) {
  // An unknown time zone gives an empty id rather than a failure.
  const rt::Ref<vmf::CalendarZone> zone = vmf::CalendarZone::Find(vmf::DeviceLocale::ZoneId());
  return rt::String(gp::kTokenKey) + token +
         vmf::OnlineServiceBase::BuildUrl(gp::kZoneKey, zone ? zone->Id() : rt::String::Empty()) +
         vmf::OnlineServiceBase::BuildUrl(gp::kLanguageKey, vmf::Language::GetCode());
}

rt::String OnlineRequestScene::PageUrlFor(const rt::String& token) { return Base() + gp::kPagePath + QueryFor(token); }

bool OnlineRequestScene::Start() {
  GameScreenBase::Start();
  // A poll leaves State as it is, so starting the same scene again does not send a second request;
  // the other modes begin again from 0.
  if (Mode == ModePoll) {
    StopPolling.store(false);
  } else {
    State = 0;
  }
  return true;
}

bool OnlineRequestScene::Update() {
  UpdateTick();
  // Step runs before the labels are chosen, so they match the job state it leaves behind: blank
  // while a job runs, otherwise the mode's own pair.
  Step();
  // The mask keeps the index within 0 to 3; Draw reads the same row for its offset.
  const auto& row = SoftKeyTable[Mode & 3];
  if (JobState.load(std::memory_order_acquire) != JobIdle) {
    SetSoftKeyLabels(0, 0);
  } else {
    SetSoftKeyLabels(row[0], row[1]);
  }
  // IsLive is asked because Step may already have finished the scene in this same update.
  if (App && App->IsSoftKeyPressed(kCloseLabel) && IsLive()) Finish();
  return true;
}

void OnlineRequestScene::Step() {
  FirstFrame = false;
  switch (JobState.load(std::memory_order_acquire)) {
    case JobFailed:
      // Back to idle before anything else, so a result is handled only once. Relaxed order is
      // enough, since the worker has already published its writes.
      JobState.store(JobIdle, std::memory_order_relaxed);
      if (vmf::Config::LogEnabled) vmf::Log::Print(JobError.IsNull() ? rt::String::Empty() : JobError);
      Finish();
      return;
    case JobDone:
      JobState.store(JobIdle, std::memory_order_relaxed);
      // Kind 1 is the poll, whose outcome is saved even when the reply was empty. Kind 0 is the
      // token job: it opens the page and, if the module says a poll is due, starts a poll scene
      // with the same token.
      if (JobKind == 1) {
        vmf::OnlineServiceBase::Instance()->SaveGame();
      } else {
        StartScene(CreatePage(PageUrl));
        if (OnlineModuleE::Instance()->IsDue()) StartScene(CreatePoll(Token));
      }
      Finish();
      return;
    case JobRunning:
      // Counts the updates spent waiting, which Draw uses to pace its first frames. Returning here
      // keeps the mode's steps below from running beside a job.
      ++JobTicks;
      return;
    default:
      break;
  }
  if (Screen) {
    int32_t held = 0;
    for (int32_t key : kDirectionKeys)
      if (Screen->IsKeyHeld(key)) ++held;
    // Two or more direction keys held at once ask the screen for a reset.
    if (held >= 2) Screen->PostResetSync();
  }
  switch (Mode) {
    case ModeToken:
      if (State == 0) {
        vmf::OnlineServiceBase::Instance()->SaveGame();
        // The save gets an update of its own; the token work begins with the next one.
        State = 1;
      } else if (State == 1) {
        // Without a stored value the task passes to the registration scene, or to the
        // RegisterAndOpen hook when one is set, and this scene ends.
        if (!WebRequestScene::HasStoredValue()) {
          if (RegisterAndOpen) {
            RegisterAndOpen();
          } else {
            WebRequestScene::Run(WebRequestScene::RegisterThenOpen());
          }
          Finish();
        } else {
          StartJob(0);
          // State 2 has no step of its own: the job's result is picked up by the JobState switch
          // above.
          State = 2;
        }
      }
      break;
    case ModeFixedPage:
      if (State == 0) {
        State = 1;
      } else if (State == 1) {
        // Set before opening, so the page is opened once whether or not that works; the next step
        // closes the scene.
        State = 2;
        if (!Open(vmf::ServiceLinks::LanguagePage()))
          StartScene(PopupWindow::Show(OnlineText::Get(online_texts::RequestPageFailed)));
      } else {
        Finish();
      }
      break;
    case ModePoll:
      // A stop request is seen only between jobs, since a running job returns earlier.
      if (StopPolling.load()) {
        Finish();
      } else if (State == 0) {
        StartJob(1);
        // One poll scene sends one request.
        State = 1;
      }
      break;
    case ModeOpenPage:
      // The result is not looked at; the scene closes either way.
      Open(PageUrl);
      Finish();
      break;
    default:
      break;
  }
}

void OnlineRequestScene::StartJob(int32_t kind) {
  // An earlier thread may have published its state without having left RunJob, so it is joined
  // before the shared job fields are reset.
  if (workerHold_) workerHold_->Join();
  JobKind = kind;
  JobError = nullptr;
  JobTicks = 0;
  // Set before the thread starts; a quick job's final state would otherwise be overwritten by this
  // one.
  JobState.store(JobRunning, std::memory_order_release);
  // The thread holds a reference to the scene, so the scene outlives the job even if it is closed
  // meanwhile.
  const rt::Ref<OnlineRequestScene> self = Self().As<OnlineRequestScene>();
  workerHold_ = rt::New<vmf::WorkerThread>([self] { self->RunJob(); });
  // Stored before Start, so the null that RunJob stores at its end comes last.
  Worker.store(workerHold_.Get(), std::memory_order_release);
  workerHold_->Start();
}

// No exception leaves the thread: each becomes JobFailed with a text for the log, empty for an
// unknown kind.
void OnlineRequestScene::RunJob() {
  int32_t outcome = JobDone;
  try {
    if (JobKind == 0) {
      RunToken();
    } else {
      RunPoll();
    }
  } catch (const rt::Exception& e) {
    JobError = e.ToString();
    outcome = JobFailed;
  } catch (const std::exception& e) {
    JobError = rt::String::FromUtf8(e.what());
    outcome = JobFailed;
  } catch (...) {
    JobError = rt::String::Empty();
    outcome = JobFailed;
  }
  // The release store comes after the writes to Token, PageUrl and JobError, and pairs with the
  // acquire load in Step.
  JobState.store(outcome, std::memory_order_release);
  Worker.store(nullptr, std::memory_order_release);
}

void OnlineRequestScene::RunToken() {
  const rt::ByteArray body = OnlineModuleE::Instance()->BuildRequest(OnlineModuleE::GetStoredValue());
  const rt::ByteArray reply = vmf::OnlineServiceBase::Request(Base() + gp::kTokenPath, body);
  // No token: nothing to open or poll for, so the job fails and the scene ends.
  if (reply.IsNull() || reply.Length() == 0) throw rt::IOException(kEmptyToken);
  Token = vmf::StringFactory::FromUtf8(reply);
  PageUrl = PageUrlFor(Token);
}

void OnlineRequestScene::RunPoll() {
  const rt::String query = QueryFor(Token.IsNull() ? rt::String::Empty() : Token);
  const rt::Ref<OnlineModuleE> module = OnlineModuleE::Instance();
  const rt::ByteArray body = module->BuildRequest(OnlineModuleE::GetStoredValue());
  const rt::ByteArray reply = vmf::OnlineServiceBase::Request(Base() + gp::kPollPath + query, body);
  // An empty reply means there is nothing to apply, and the job still counts as done.
  if (reply.IsNull() || reply.Length() == 0) return;
  const rt::Array<rt::String> fields =
      vmf::StringUtil::Split(vmf::StringFactory::FromUtf8(reply), rt::String(gp::kFieldSeparator));
  // Field 0 is a number, field 1 a text passed on unchanged and field 2 the Base64 response;
  // further fields are ignored.
  if (fields.Length() < 3) throw rt::FormatException("The grant reply has fewer than three fields.");
  size_t used = 0;
  const std::string digits = fields[0].ToUtf8();
  int32_t code = 0;
  try {
    code = std::stoi(digits, &used);
  } catch (...) {
    used = 0;
  }
  // The whole field must be a number: "12x" stops after 2 of 3 characters and is refused, while an
  // empty or too large value makes stoi throw and leaves used at 0.
  if (used == 0 || used != digits.size()) throw rt::FormatException();
  const rt::ByteArray decoded = vmf::Base64::TryDecode(fields[2]);
  if (decoded.IsNull()) throw rt::FormatException("The grant response is not Base64.");
  // Parsed whole before anything reaches the module: a response cut short changes nothing.
  const rt::Ref<GrantResponse> response = rt::New<GrantResponse>(decoded);
  // The code and text are set before CanApply is asked, and they stay set even when the response
  // is not applied.
  module->SetPending(code, fields[1]);
  if (module->CanApply(response)) {
    module->SetData(response);
    module->OnResponse(response);
  }
}

void OnlineRequestScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  int32_t x = 0, y = 0;
  ScreenManager* stack = ScreenManager::Instance();
  // The row's extra offset applies only when the map screen is the bottom scene of the stack.
  if (App && stack->get_Count() > 0 && App->MapScreen &&
      stack->GetScene(0).Get() == static_cast<vmf::Scene*>(App->MapScreen.Get()))
    y += SoftKeyTable[Mode & 3][2];
  if (ButtonLayer) {
    x += AreaOffset(ButtonLayer->GetLayoutWidth());
    y += AreaOffset(ButtonLayer->GetLayoutHeight());
  }
  g->Translate(static_cast<float>(x), static_cast<float>(y));
  // Also covers the early return below, so the shift never stays on g.
  rt::OnExit reset([&] { g->Translate(0, 0); });
  try {
    // Nothing is drawn before the first Step, under another scene or without a job.
    if (FirstFrame || !IsCurrent() || JobState.load(std::memory_order_acquire) == JobIdle) return;
    if (JobTicks == 1) stack->RequestRedraw();
    // During the first two ticks the paint gives up some time so that the worker can get going;
    // from tick 2 on it no longer waits.
    if (JobTicks < 2) {
      vmf::WorkerThread::Yield();
      vmf::WorkerThread::Sleep(kStartSleepMillis);
    }
    stack->DrawBusyIndicator(g, 128, static_cast<int32_t>(0xFF000000u), OnlineText::Get(online_texts::RequestBusyText));
  } catch (...) {
    // A failed frame only leaves the indicator out.
  }
}

}  // namespace game
