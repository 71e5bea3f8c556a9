/*
 * Runs a piece of work on a worker thread while a spinner is shown, then reports the result from
 * Update. The state links the two threads: Run fills the context and then sets done or failed, and
 * Update sees that, joins the worker, finishes the scene and calls the done callback or opens an
 * error window. The context carries values and the error from the work to the callback.
 */
#include "game/online_scenes/online_busy_scene.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/matrix3.h"
#include "framework/media/sprite_pack.h"
#include "framework/net/http_request_pool.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace game {

void BusyContext::Set(const rt::String& key, const rt::Ref<rt::Object>& value) {
  if (key.IsNull()) rt::ThrowArgumentNull("key");
  values_.Set(key, value);
}

rt::Ref<rt::Object> BusyContext::Get(const rt::String& key) const {
  if (key.IsNull()) rt::ThrowArgumentNull("key");
  const auto* v = values_.Find(key);
  // Null means either an absent key or a stored null; Contains tells them apart.
  return v ? *v : nullptr;
}

bool BusyContext::Contains(const rt::String& key) const {
  if (key.IsNull()) rt::ThrowArgumentNull("key");
  return values_.Find(key) != nullptr;
}

std::vector<BusyContext::Entry> BusyContext::Entries() const {
  std::vector<Entry> out;
  for (const auto& e : values_) out.push_back(e);
  return out;
}

OnlineBusyScene::OnlineBusyScene(BusyWork work, BusyWork done)
    : GameScreenBase(SceneId), work_(std::move(work)), done_(std::move(done)) {}

bool OnlineBusyScene::Start() {
  GameScreenBase::Start();
  // State and context must be in place before the thread starts: Run copies the context at once,
  // and quick work could otherwise have its end state overwritten by StateRunning.
  SetState(StateRunning);
  context_ = rt::New<BusyContext>();
  worker_ = rt::New<vmf::WorkerThread>(rt::Ref<vmf::RunnableTask>(Self().As<OnlineBusyScene>()));
  worker_->Start();
  SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  return true;
}

void OnlineBusyScene::Run() {
  const rt::Ref<OnlineBusyScene> self = Self().As<OnlineBusyScene>();
  const rt::Ref<BusyContext> context = context_;
  try {
    // Empty work counts as success.
    if (work_) work_(self, context);
    context->Succeeded = true;
    // Set last, since Update reads the context as soon as it sees an end state; the failure path
    // keeps the same order.
    SetState(StateDone);
  } catch (...) {
    // Nothing may leave the thread as an exception, so whatever was thrown is kept in the context
    // for the callback.
    const std::exception_ptr e = std::current_exception();
    vmf::Log::Print(rt::DescribeException(e));
    rt::String text = vmf::HttpRequestPool::TakeLastErrorText();
    // A thread that never reached the pool has no text; the window must still say something.
    if (rt::String::IsNullOrEmpty(text)) text = OnlineText::Get(online_texts::OnlineBusyFailed);
    context->ErrorText = text;
    context->Error = e;
    context->Succeeded = false;
    SetState(StateFailed);
  }
}

bool OnlineBusyScene::Update() {
  UpdateTick();
  const int32_t s = State();
  // The work has returned: its thread ends at once, and the thread's hold on this scene goes.
  if (s == StateDone || s == StateFailed) ReleaseWorker();
  if (s == StateDone) {
    // Going idle first makes the result be handled once; later updates find no end state.
    SetState(StateIdle);
    Finish();
    if (done_) done_(Self().As<OnlineBusyScene>(), context_);
  } else if (s == StateFailed) {
    SetState(StateIdle);
    if (vmf::Config::LogEnabled) vmf::Log::Print(context_->ErrorText);
    Finish();
    // The window replaces the callback: done_ hears of a failure only when error messages are off,
    // and must then check Succeeded.
    if (showErrorMessage_) {
      StartScene(PopupWindow::Show(context_->ErrorText));
    } else if (done_) {
      done_(Self().As<OnlineBusyScene>(), context_);
    }
  }
  return true;
}

void OnlineBusyScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  if (State() != StateIdle) DrawSpinner(g);
}

rt::String OnlineBusyScene::CaptionWithDots(const rt::String& caption, int64_t frame) {
  rt::String text = caption;
  // The dots change every 4 frames: frames 0 to 3 show none, 4 to 7 one, 8 to 11 two, 12 to 15
  // three, and 16 starts again.
  for (int64_t n = (frame / 4) % 4; n > 0; --n) text = text + ".";
  return text;
}

void OnlineBusyScene::DrawSpinner(const rt::Ref<vmf::DrawContext>& g) {
  g->PushTranslate(false, 0, 0);
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  const int32_t w = layer->GetLayoutWidth(), h = layer->GetLayoutHeight();
  const float cx = static_cast<float>(w / 2), cy = static_cast<float>(h / 2);
  const int64_t f = vmf::AppCore::GetFrameCount();
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  // Without a core or its image pack the plate and hand are left out, and the caption is still
  // drawn.
  const rt::Ref<vmf::SpritePack> pack = core ? core->GetSystemImages() : nullptr;
  g->PushMatrix(vmf::Matrix3::SharedScale(0.5f, 0.5f, 0, 0));
  if (pack) pack->DrawSprite(g, kPlateSet, cx, cy);
  // The rotation sits inside the half scale and is popped first, so it turns the hand and not the
  // plate.
  g->PushMatrix(vmf::Matrix3::SharedRotation(HandDegrees(f), 0, 0));
  if (pack) pack->DrawSprite(g, kHandSet, cx, cy);
  g->PopMatrix();
  g->PopMatrix();
  g->SetFontSize(kCaptionFontSize);
  const rt::String caption = OnlineText::Get(online_texts::OnlineBusyCaption);
  // Measured without the dots, so the caption does not shift as they come and go.
  const int32_t tw = g->StringWidth(caption);
  g->SetColorRgb(255, 255, 255);
  g->DrawStringAnchored(CaptionWithDots(caption, f), 17, static_cast<float>(CaptionX(w, tw)),
                        static_cast<float>(CaptionY(h)));
  g->PopStyle();
  g->PopTranslate();
}

bool OnlineBusyScene::OnFinish() {
  GameScreenBase::OnFinish();
  return true;
}

rt::Ref<vmf::WorkerThread> OnlineBusyScene::Worker() const {
  // The worker is handed out only while the work runs; once an end state is set the result is
  // null, even before the thread is joined.
  return State() == StateRunning ? worker_ : nullptr;
}

void OnlineBusyScene::JoinWorker() {
  // A thread that joined itself would wait forever, so a call from the worker returns at once.
  if (worker_ && !worker_->IsCurrent()) worker_->Join();
}

void OnlineBusyScene::ReleaseWorker() {
  // Joins before dropping the reference; with no worker left it does nothing, so repeated calls
  // are harmless.
  JoinWorker();
  worker_ = nullptr;
}

}  // namespace game
