/*
 * Runs two scenes as state machines that advance once per Update call, one keyed by a mode and the
 * other by a step number. Waiting is left to a worker thread, which stores its outcome in a field
 * that a later Update picks up, so Update itself never loops for an answer. Dialogs follow the
 * same pattern: the scene keeps a reference to the one it pushed and acts on that reference in a
 * later update. Draw chooses its picture from the same mode or step. Start has to come first,
 * since it sets up the initial state and launches the worker that step 14 relies on.
 */
#include "framework/app/sequence_scene.h"

#include "framework/app/config.h"
#include "framework/app/dialog_scene.h"
#include "framework/app/log.h"
#include "framework/app/scene_stack.h"
#include "framework/base/random_source.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/containers/easing.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_region.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/social_services.h"
#include "framework/text/text_box.h"
#include "runtime/number.h"

namespace vmf {

namespace {

const int32_t kTextColour = static_cast<int32_t>(DrawContext::PackRgb(44, 21, 10));
const int32_t kSelectedColour = static_cast<int32_t>(DrawContext::PackRgb(48, 181, 236));
const int32_t kTitleColour = static_cast<int32_t>(DrawContext::PackRgb(250, 250, 225));

// Does nothing when the scene is on no stack. The scene must be owned by a shared pointer, because
// shared_from_this is called on it. FetchBody calls this from its worker thread, hence the
// main-thread variant of the push.
void PushAbove(FrameworkScene& scene, const rt::Ref<Scene>& next) {
  if (SceneStack* s = scene.get_Stack())
    s->PushOnMainThread(std::static_pointer_cast<Scene>(scene.shared_from_this()), next);
}

}  // namespace

// ---- TextListScene ----

TextListScene::TextListScene() : FrameworkScene(kId) {
  labels = rt::Array<rt::String>(kRows);
  // These are untranslated keys; Draw passes them through Translate each time, so the stored array
  // does not depend on the language.
  for (int32_t i = 0; i < kRows; ++i) labels[i] = kRowLabels[i];
  leaderboards = SocialServices::Leaderboards;
  achievements = SocialServices::Achievements;
}

// Mode 3 offers Stop, every other mode Close. Update tests for the Close label in modes 0 to 2, so
// the label set here and the label tested there must stay the same.
void TextListScene::SetMode(int32_t m) {
  SetSoftKeys(rt::String::Empty(), m == 3 ? kStopLabel : kCloseLabel, nullptr, nullptr);
  frameCounter = 0;
  mode = m;
}

bool TextListScene::Start() {
  Init();
  frameCounter = 0;
  SetMode(0);
  worker.Set(nullptr);
  return true;
}

// Draw greys a row by this answer, but the cursor can still land on it. Update repeats the same
// null checks before it acts, so selecting a disabled row has no effect.
bool TextListScene::IsRowEnabled(int32_t row) const {
  if (row == 1 || row == 2) return !leaderboards.IsNull();
  if (row == 5) return !achievements.IsNull();
  return true;
}

// Rows 1 and 2 share boardIndex and row 5 uses achievementIndex. An empty text is turned into a
// null string, so Draw needs only the null test to decide whether a row has a detail and its arrow
// icons.
rt::String TextListScene::RowDetail(int32_t row) const {
  rt::String d;
  if ((row == 1 || row == 2) && !leaderboards.IsNull()) d = SocialServices::DescribeScore(boardIndex);
  if (row == 5 && !achievements.IsNull()) d = SocialServices::GetAchievementTitle(achievementIndex);
  return d.IsNull() || d.Length() == 0 ? rt::String() : d;
}

bool TextListScene::IsSignedIn() { return PlatformBridge::IsSocialAuthenticated(); }

rt::Ref<DialogScene> TextListScene::CreateNotSignedInDialog() {
  return rt::New<DialogScene>(0, Translate(kNoticeTitle), Translate(kNotSignedInMessage), nullptr, false);
}

bool TextListScene::Update() {
  FrameworkScene::Update();
  frameCounter = Next(frameCounter);
  auto screen = Screen();
  if (mode == 0) {
    // A null or empty list counts as one entry. That keeps the remainders below from dividing by
    // zero and leaves the index at 0.
    const int32_t c = leaderboards.IsNull() ? 1 : std::max(1, leaderboards.Length());
    const int32_t d = achievements.IsNull() ? 1 : std::max(1, achievements.Length());
    const int32_t sel = value;
    if (screen->IsKeyRepeat(DeviceScreen::kKeyUp)) {
      // Adding 6 modulo 7 steps back by one without going negative: row 0 gives 6, row 3 gives 2.
      // The 8 in the next branch steps forward, so row 6 wraps to 0. Both numbers depend on there
      // being seven rows.
      value = (sel + 6) % 7;
    } else if (screen->IsKeyRepeat(DeviceScreen::kKeyDown)) {
      value = (sel + 8) % 7;
    } else if (screen->IsKeyRepeat(DeviceScreen::kKeyLeft)) {
      // Rows 0 to 2 move the board, rows 3 to 6 the achievement. With three boards, left from
      // index 0 gives (0 + 3 - 1) % 3 = 2.
      if (sel <= 2)
        boardIndex = (boardIndex + c - 1) % c;
      else
        achievementIndex = (achievementIndex + d - 1) % d;
    } else if (screen->IsKeyRepeat(DeviceScreen::kKeyRight)) {
      if (sel <= 2)
        boardIndex = (boardIndex + 1) % c;
      else
        achievementIndex = (achievementIndex + 1) % d;
    }
    if (screen->IsKeyPressed(kSelectKey)) {
      // Checked before the switch, so no row's action runs while signed out; the dialog is all
      // that happens.
      if (!IsSignedIn()) {
        PushAbove(*this, CreateNotSignedInDialog());
        return true;
      }
      switch (value) {
        case 0:
          SocialServices::ShowLeaderboards();
          break;
        case 1:
          if (!leaderboards.IsNull()) {
            SocialServices::CallStub();
            // From here Update handles no keys until FetchBody has stored its dialog, so a second
            // request cannot be started meanwhile.
            SetMode(3);
            // The thread's function holds the scene weakly and so does not keep it alive by
            // itself. Once the lock succeeds, self owns the scene until FetchBody returns, which
            // keeps the raw pointer in its guard valid.
            std::weak_ptr<TextListScene> weak = std::static_pointer_cast<TextListScene>(shared_from_this());
            auto w = rt::New<WorkerThread>([weak] {
              if (auto self = weak.lock()) self->FetchBody();
            });
            // Stored before the start, because FetchBody empties this field when it ends. With the
            // order reversed, a quick worker could clear the field first and leave a finished
            // thread recorded as running.
            worker.Set(w);
            w->Start();
          }
          break;
        case 2:
          if (!leaderboards.IsNull()) {
            // The score is made up from a clock-seeded generator, yet it is really reported to the
            // selected board.
            RandomSource random(static_cast<int32_t>(SystemCalls::NowMillis()));
            const int32_t score = random.NextBelow(100);
            SocialServices::ReportScore(boardIndex, score);
            Log::Print(SocialServices::DescribeScore(boardIndex) + ": " + rt::ToText(score), nullptr);
          }
          break;
        case 3:
          SocialServices::LoadAchievements();
          break;
        case 4:
          SocialServices::ShowAchievements();
          break;
        case 5:
          if (!achievements.IsNull()) SocialServices::ReportAchievement(achievementIndex, 100, true);
          break;
        case 6:
          SocialServices::ResetAchievements();
          break;
        default:
          break;
      }
    } else if (IsSoftKeyOrKey(kCloseLabel, 0)) {
      FinishSelf();
    }
  } else if (mode == 3) {
    // The stored dialog is the worker's signal that the request is over. Clearing it before
    // returning to mode 0 keeps the next fetch from ending on a stale reference.
    if (dialog.Get()) {
      dialog.Set(nullptr);
      SetMode(0);
    }
  } else if (mode == 1 || mode == 2) {
    if (IsSoftKeyOrKey(kCloseLabel, 0)) SetMode(0);
  }
  return true;
}

// Runs on the worker thread. It polls until the request leaves state -1, turns the final state
// into a message and hands the result over through the locked dialog field.
void TextListScene::FetchBody() {
  struct ClearWorker {
    TextListScene* scene;
    // Being a destructor, this empties the worker field however the function is left, after the
    // dialog has been stored and pushed.
    ~ClearWorker() { scene->worker.Set(nullptr); }
  } clear{this};
  int32_t s;
  for (;;) {
    s = SocialServices::GetStubState();
    // -1 is the one state that means still pending; there is no time limit here, so the loop lasts
    // as long as the service reports it.
    if (s != -1) break;
    Log::Print("score request pending", nullptr);
    WorkerThread::Sleep(50);
  }
  Log::Print("score request state " + rt::ToText(s), nullptr);
  rt::String message;
  // States -5, -4 and -3 map to entries 0, 1 and 2 of the failure texts, so -4 picks entry 1.
  // Positive states carry the service's own text. The remaining ones, such as 0 or -2, show the
  // number: state 0 reads "Score request ended (state 0)" when untranslated.
  if (s >= -5 && s <= -3)
    message = Translate(kFetchFailedKeys[s + 5]);
  else if (s > 0)
    message = SocialServices::GetStubText();
  else
    message = Translate(kFetchKey) + kFetchStateText + rt::ToText(s) + kClose;
  auto d = rt::New<DialogScene>(0, Translate(kNoticeTitle), message, nullptr, false);
  d->set_Dim(false);
  dialog.Set(d);
  PushAbove(*this, d);
}

void TextListScene::Draw(const rt::Ref<DrawContext>& g) {
  FrameworkScene::Draw(g);
  const int32_t w = touchLayer ? touchLayer->GetLayoutWidth() : static_cast<int32_t>(LayoutWidth());
  const int32_t h = touchLayer ? touchLayer->GetLayoutHeight() : static_cast<int32_t>(LayoutHeight());
  // The offset is read here and put back by the last line, so an early return in between would
  // leave the context shifted for whatever is drawn next.
  const int32_t tx = g->GetTranslateX(), ty = g->GetTranslateY();
  g->Translate(0, 0);
  auto sprites = SystemImages::GetSprite14();
  if (mode == 3) {
    g->SetColorArgb(0, 0, 0, 64);
    g->FillRect(0, 0, w, h);
    SystemImages::DrawSpinner(g, w / 2, h / 2 + 12, true);
  } else if (mode == 0) {
    // The block is 152 wide and 220 high: a 24 high title and seven rows of 28. At h = 320, y0 is
    // 160 - 110 = 50, the first row starts at 74 and the last ends at 270. The frame adds 8 on
    // each side.
    const int32_t x0 = w / 2 - 76, y0 = h / 2 - (7 * 28 + 24) / 2;
    sprites->DrawNineSliceLayers(g, 168, 7 * 28 + 40, 0, 0, x0 - 8, y0 - 8);
    sprites->DrawHSliceLayers(g, 152, 0, 9, x0, y0);
    rt::String title = Translate(kTitleKey) + kOpen + Translate(IsSignedIn() ? kSignedInKey : kSignedOutKey) + kClose;
    TextBox::DrawText(g, title, kTitleColour, 6, 34, 0, x0 + 3, y0 + 4, 146, 13);
    for (int32_t i = 0; i < kRows; ++i) {
      const int32_t y = y0 + 24 + 28 * i;
      const bool selected = i == value;
      const bool enabled = IsRowEnabled(i);
      if (!enabled) g->PushColor(static_cast<int32_t>(DrawContext::PackRgb(128, 128, 128)));
      sprites->DrawHSliceLayers(g, 118, selected ? 2 : 1, 0, x0 + 16, y + 6);
      if (!enabled) g->PopColor();
      if (selected) sprites->DrawHSliceLayers(g, 118, 2, 0, x0 + 16, y + 6);
      rt::String detail = RowDetail(i);
      rt::String label = Translate(labels[i]);
      if (!detail.IsNull()) {
        label = label + kDetailOpen + detail + kDetailClose;
        // Changes the style for rows with a detail only; the PopStyle below sits under the same
        // condition, so the two must be kept paired.
        g->SetFontSize(8);
      }
      TextBox::DrawText(g, label, selected ? kSelectedColour : kTextColour, 0, 34, 0, x0 + 20, y + 4, 110, 20);
      // The row number is carried in the low bits of the region's value. The two arrow regions of
      // a row with a detail use the same value and differ in the extra one they are given.
      AddRegion(2, x0, y, 150, 28, 0x20000 | i, nullptr);
      if (!detail.IsNull()) {
        g->PopStyle();
        g->PushMatrix(Matrix3::SharedScale(0.3f, 0.3f, 0, 0));
        SystemImages::DrawKeyIcon(g, x0, y + 14, 12, -1, false);
        SystemImages::DrawKeyIcon(g, x0 + 150, y + 14, 14, -1, false);
        g->PopMatrix();
        AddRegion(18, x0 - 14, y, 28, 28, 0x20000 | i, TouchRegionSpec::Acquire()->SetValue(0x10010));
        AddRegion(18, x0 + 136, y, 28, 28, 0x20000 | i, TouchRegionSpec::Acquire()->SetValue(0x10012));
      }
    }
  } else {
    const int32_t p = std::min(h, 320);
    const int32_t x0 = w / 2 - 120, y0 = h / 2 - p / 2;
    sprites->DrawNineSliceLayers(g, 240, p, 0, 0, x0, y0);
    sprites->DrawHSliceLayers(g, 224, 0, 9, x0 + 8, y0 + 8);
    g->SetColor(kTitleColour);
    g->DrawStringAnchored(Translate(labels[mode % 3]), 2, w / 2, y0 + 13);
    g->FillRect(x0 + 8, y0 + 30, 224, p - 40);
    // The clip cuts off the surplus of the 39 boxes. At p = 320 the area is 280 high and the boxes
    // are 32 apart, so nine show, the ninth only in part. ResetClip must follow before anything is
    // drawn outside.
    g->ClipRect(x0 + 8, y0 + 30, 224, p - 40);
    g->SetColorRgb(30, 30, 30);
    for (int32_t i = 0; i < 39; ++i) g->DrawRect(x0 + 8, y0 + 30 + 32 * i, 223, 31);
    g->SetColor(kTitleColour);
    g->ResetClip();
  }
  g->Translate(static_cast<float>(tx), static_cast<float>(ty));
}

bool TextListScene::OnFinish() {
  RemoveTouchRegistration();
  SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  return true;
}

rt::String TextListScene::ToString() const { return rt::String(kTextPrefix) + rt::ToText(mode); }

// x and y name the centre, while DrawImage is given the corner. The halves are integer divisions,
// so a width of 25 moves the image left by 12.
void TextListScene::DrawImageCentred(const rt::Ref<DrawContext>& g, const rt::Ref<rt::Object>& image, int32_t x,
                                     int32_t y, int32_t width, int32_t height, bool highlight) {
  if (highlight) {
    const float shift = -(1.1f * static_cast<float>(width) - static_cast<float>(width)) / 2;
    g->PushColor(static_cast<int32_t>(DrawContext::PackArgb(255, 255, 255, 128)));
    g->PushMatrix(Matrix3::SharedScale(1.1f, 1.1f, shift, shift));
  }
  g->DrawImage(image, x - width / 2, y - height / 2);
  if (highlight) {
    g->PopMatrix();
    g->PopColor();
  }
}

// ---- SequenceScene ----

SequenceScene::SequenceScene()
    : FrameworkScene(kId),
      background(static_cast<int32_t>(0xFF000000u)),
      textColour(static_cast<int32_t>(0xFFFFFFFFu)),
      shadeColour(static_cast<int32_t>(DrawContext::PackRgb(30, 30, 30))) {}

// Resets the counter with each change, so the limits in RunStep and the overlay in Draw are
// measured from the start of the step.
void SequenceScene::SetStep(int32_t s) {
  frameCounter = 0;
  step = s;
}

bool SequenceScene::Start() {
  Init();
  frameCounter = 0;
  // A step chosen before Start is kept. Otherwise the later tests win: platform variant 5 gives 11
  // even when file writes are notified, and with neither condition the scene goes straight to its
  // end at 9.
  if (step == -1) {
    step = 9;
    if (Config::NotifyFileWrites) step = 12;
    if (Config::PlatformVariant == 5) step = 11;
  }
  SetSoftKeys(nullptr, nullptr, nullptr, nullptr);
  // The worker starts here and nowhere else. Step 14 must therefore be set before Start; entered
  // later, it finds no worker and a clear flag, and finishes. The splash of step 11 is likewise
  // shown only from Start.
  if (step == 14) {
    SetSoftKeys(rt::String::Empty(), kStopLabel, nullptr, nullptr);
    std::weak_ptr<SequenceScene> weak = std::static_pointer_cast<SequenceScene>(shared_from_this());
    auto w = rt::New<WorkerThread>([weak] {
      if (auto self = weak.lock()) self->WorkerBody();
    });
    // Set before the start for the same reason as in the menu: the body clears this field when it
    // ends.
    worker.Set(w);
    w->Start();
  }
  if (step == 11) PlatformBridge::ShowSplash();
  return true;
}

void SequenceScene::WorkerBody() {
  struct ClearWorker {
    SequenceScene* scene;
    ~ClearWorker() { scene->worker.Set(nullptr); }
  } clear{this};
  // Written before the guard empties the worker field. Once step 14 sees no worker, the answer is
  // already in place.
  nativeFlag = PlatformBridge::QueryNativeFlag();
}

void SequenceScene::OnEntryCount(int32_t count) {
  EntryListService::SetCount(count);
  if (count == -1) listFailed = true;
  // Outside debug mode a failure is never kept, so step 3 starts the list service there even after
  // a count of -1.
  if (!Config::DebugMode) listFailed = false;
}

// Translates the message but passes the button texts on unchanged, so a caller with its own
// buttons must translate and join them first, as step 14 does.
void SequenceScene::ShowDialog(int32_t type, const rt::String& message, const rt::String& buttons, bool vertical,
                               bool dimmed) {
  auto d = rt::New<DialogScene>(type, Translate(kNoticeTitle), Translate(message), buttons, vertical);
  d->set_Dim(dimmed);
  dialog = d;
  PushAbove(*this, d);
}

// Needs a dialog, as it reads through the reference unchecked. It also clears the reference, so
// the result can be taken once and the next step starts without a dialog.
int32_t SequenceScene::TakeResult() {
  const int32_t r = dialog->result;
  dialog = nullptr;
  return r;
}

bool SequenceScene::Update() {
  FrameworkScene::Update();
  frameCounter = Next(frameCounter);
  RunStep(frameCounter);
  return true;
}

// Performs at most one step per update: a SetStep in a case takes effect at the next call. Step 9
// is the common exit, and step 14 ends the scene by itself.
void SequenceScene::RunStep(int32_t f) {
  switch (step) {
    case 0:
      if (f > 60) {
        SetStep(9);
        DrawContext::SetOutlineWidth(0.5f);
      }
      break;
    case 1:
      if (f >= 9) SetStep(3);
      break;
    case 2:
      if (dialog)
        SetStep(TakeResult() == 4 ? 7 : 6);
      else
        SetStep(9);
      break;
    case 3:
      if (Config::LogEnabled)
        Log::Print(rt::String("entry list failed: ") + (listFailed ? "True" : "False"), this->shared_from_this());
      if (!listFailed) {
        if (Config::LogEnabled) Log::Print("entry list: starting", nullptr);
        EntryListService::Start();
        if (Config::LogEnabled) Log::Print("entry list: started", nullptr);
      }
      SetStep(2);
      break;
    case 4:
      SetStep(9);
      break;
    // Holds the scene in place until SetStep or GoTo is called from outside.
    case 5:
      break;
    case 6:
      // The first pass shows the question, a later one reads the answer. Result 4 goes on to 9;
      // anything else goes to 10, whose message leads back here, so the question repeats until 4
      // is given.
      if (!dialog)
        ShowDialog(3, kFirstQuestion, nullptr, false, true);
      else
        SetStep(TakeResult() == 4 ? 9 : 10);
      break;
    case 7:
      if (dialog) {
        dialog = nullptr;
        SetStep(6);
      } else {
        SetStep(9);
      }
      break;
    case 8:
      if (f > 120) SetStep(9);
      break;
    case 9:
      // Without a target the scene simply finishes and leaves what follows to the stack.
      if (target) {
        if (SceneStack* current = SceneStack::get_Current()) current->SwitchTo(target, false);
      }
      FinishSelf();
      break;
    case 10:
      if (dialog) {
        dialog = nullptr;
        SetStep(6);
      } else {
        ShowDialog(0, kSecondMessage, nullptr, false, true);
      }
      break;
    case 11:
      if (PlatformBridge::IsSplashClosed()) {
        SetStep(12);
        DrawContext::SetOutlineWidth(0.5f);
      }
      break;
    case 12:
      for (const char* name : kReceiverNames) PlatformBridge::RegisterReceiver(name);
      SetStep(13);
      break;
    case 13:
      try {
        // This break leaves the switch, not just the try block, so the step stays 13 and the count
        // is asked again at the next update.
        if (PlatformBridge::CountPendingReceivers() > 0) break;
        PlatformBridge::FlushReceivers();
        SetStep(9);
      } catch (const std::exception& e) {
        // The step is moved on before the exception is passed up, so a further update goes to the
        // exit instead of repeating the failing call.
        SetStep(9);
        if (Config::LogEnabled) Log::Print(rt::String::FromUtf8(std::string("receivers failed: ") + e.what()), nullptr);
        throw;
      }
      break;
    case 14:
      // The order of the tests matters. An open question comes first, then a running worker, and
      // the flag is read only when both are gone, since it is not final before that.
      if (dialog) {
        if (TakeResult() == 4) {
          if (SceneStack* s = get_Stack()) s->FinishAll();
        } else {
          FinishSelf();
        }
      } else if (worker.Get()) {
        if (IsSoftKeyOrKey(kStopLabel, 0)) {
          worker.Set(nullptr);
          FinishSelf();
        }
      } else if (!nativeFlag) {
        if (Config::LogEnabled) Log::Print("native flag clear", nullptr);
        FinishSelf();
      } else {
        if (Config::LogEnabled) Log::Print("native flag set", nullptr);
        ShowDialog(3, kNativeQuestion, Translate(kNativeYes) + DialogScene::kLabelSeparator + Translate(kNativeNo),
                   true, false);
      }
      break;
    default:
      break;
  }
}

void SequenceScene::Draw(const rt::Ref<DrawContext>& g) {
  FrameworkScene::Draw(g);
  const int32_t w = touchLayer ? touchLayer->GetLayoutWidth() : static_cast<int32_t>(LayoutWidth());
  const int32_t h = touchLayer ? touchLayer->GetLayoutHeight() : static_cast<int32_t>(LayoutHeight());
  g->SetColor(background);
  g->FillRect(0, 0, w, h);
  // Step 14 shows the spinner instead of the corner sprite and text.
  if (step != 14) {
    SystemImages::GetSprite18()->DrawDefault(g, w - 24, h - 8);
    g->SetColor(textColour);
    g->DrawTextAnchored(Translate(kCornerText), shadeColour, 68, w - 48, h - 14);
  }
  if (step == 8) {
    g->SetFontSize(10);
    TextBox::DrawTextDefault(g, Translate(kWaitText), textColour, 66, w / 2, h / 2 - 12);
    g->PopStyle();
  }
  if (step == 14) SystemImages::DrawSpinner(g, w / 2, h / 2 + 12, true);
  // A black overlay whose opacity follows the frame counter covers the whole screen, including the
  // corner text drawn before it.
  if (step == 1) {
    g->SetColorArgb(0, 0, 0, Easing::Overshoot(255, 0, 8, frameCounter, 0));
    g->FillRect(0, 0, w, h);
  }
}

bool SequenceScene::OnFinish() {
  RemoveTouchRegistration();
  SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  return true;
}

rt::String SequenceScene::ToString() const { return rt::String(kTextPrefix) + rt::ToText(step); }

}  // namespace vmf
