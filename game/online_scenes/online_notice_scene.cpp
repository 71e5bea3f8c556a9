/*
 * Draws a waiting message with growing dots for a caller that is in the middle of its own paint.
 * Show draws the shared instance and then updates it, so the dots move on only as often as the
 * caller paints. The static FrameCount links the two halves: Update advances it and Message turns
 * it into dots.
 */
#include "game/online_scenes/online_notice_scene.h"

#include "framework/base/worker_thread.h"
#include "framework/input/touch_layer.h"
#include "game/online/online_text.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

// The screen base's counter wrap: back to 0 after 2,147,483,646.
int32_t Advance(int32_t n) { return n >= 0x7FFFFFFE ? 0 : n + 1; }

}  // namespace

void OnlineNoticeScene::Show(const rt::Ref<vmf::DrawContext>& g) {
  try {
    if (!Instance) {
      Instance = rt::New<OnlineNoticeScene>();
      Instance->Start();
    }
    // Drawing comes before updating, so the first frame shows count 0, the message without dots.
    Instance->Draw(g);
    Instance->Update();
  } catch (...) {
    // The notice is only decoration over the caller's page: a failure leaves this frame without it.
  }
}

bool OnlineNoticeScene::Start() {
  GameScreenBase::Start();
  FrameCount = 0;
  SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  return true;
}

bool OnlineNoticeScene::Update() {
  UpdateTick();
  FrameCount = Advance(FrameCount);
  try {
    vmf::WorkerThread::Yield();
    vmf::WorkerThread::Sleep(kSleepMillis);
  } catch (...) {
    // An interrupted wait only shortens this frame.
  }
  return true;
}

void OnlineNoticeScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  const int32_t w = ButtonLayer->get_Width(), h = ButtonLayer->get_Height();
  g->Translate(static_cast<float>((w - 240) / 2), static_cast<float>((h - 240) / 2 + 13));
  // Runs even when drawing throws. Show swallows that exception, and the caller's later drawing
  // would otherwise stay shifted.
  rt::OnExit reset([&] { g->Translate(0, 0); });
  DrawContent(g);
}

rt::String OnlineNoticeScene::Message() {
  rt::String text = OnlineText::Get(online_texts::OnlineWaiting);
  // The dots change every 4 updates and repeat after 16: count 13 gives 13 / 4 = 3 dots, and count
  // 16 gives none again.
  for (int32_t n = (FrameCount / 4) % 4; n > 0; --n) text = text + ".";
  return text;
}

void OnlineNoticeScene::DrawContent(const rt::Ref<vmf::DrawContext>& g) {
  const rt::Array<int32_t> l = LayoutWindow(g, 212, 102, rt::String::Empty(), 5, 6, 7, 4);
  const int32_t cl = l[LayoutInnerLeft], cr = l[LayoutInnerRight], ct = l[LayoutInnerTop], cb = l[LayoutInnerBottom];
  g->SetColor(vmf::DrawContext::PackRgb(30, 30, 30));
  // The position does not depend on the text's length, so added dots do not move it.
  g->DrawStringCore(ParseDrawAdjust(kTextAdjust), Message(), 1, static_cast<float>(cl + (cr - cl) / 2 - 19),
                    static_cast<float>(ct + (cb - ct) / 2 - 6));
}

}  // namespace game
