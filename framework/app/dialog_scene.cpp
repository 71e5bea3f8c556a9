#include "framework/app/dialog_scene.h"

#include <algorithm>

#include "framework/app/app_core.h"
#include "framework/app/scene_stack.h"
#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/input/device_screen.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"

namespace vmf {

namespace {

SceneStack* CoreStack() {
  auto core = AppCore::get_Instance();
  return core ? core->TakeSceneStack() : SceneStack::get_Current();
}

const int32_t kTextColour = static_cast<int32_t>(DrawContext::PackRgb(44, 21, 10));
const int32_t kSelectedColour = static_cast<int32_t>(DrawContext::PackRgb(48, 181, 236));

}  // namespace

DialogScene::DialogScene(int32_t type, const rt::String& titleText, const rt::String& messageText,
                         const rt::String& buttons, bool verticalLayout)
    : FrameworkScene(kId), vertical(verticalLayout), title(titleText), message(messageText) {
  Result = kOpen;
  auto split = [&] { return StringUtil::Split(buttons, kLabelSeparator); };
  auto one = [] { return rt::Array<rt::String>{Language::TranslateFormat(kOkKey, rt::String::Empty())}; };
  if (type >= 0 && type <= 4) {
    if (type <= 2) {
      labels = buttons.IsNull() ? one() : split();
      values = {1};
    } else if (type == 3) {
      labels = buttons.IsNull() ? rt::Array<rt::String>{Translate(kYesKey), Translate(kNoKey)} : split();
      values = {4, 8};
    } else {
      labels = buttons.IsNull() ? rt::Array<rt::String>{Translate(kYesKey), Translate(kNoKey), Translate(kCancelKey)}
                                : split();
      values = {kTypeFourValues[0], kTypeFourValues[1], kTypeFourValues[2]};
    }
    // More labels than values would select past the values table: the extra parts are cut.
    if (labels.Length() > values.Length()) {
      rt::Array<rt::String> cut(values.Length());
      for (int32_t i = 0; i < cut.Length(); ++i) cut[i] = labels[i];
      labels = cut;
    }
  } else if (!buttons.IsNull()) {
    labels = split();
    values = rt::Array<int32_t>(labels.Length());
    for (int32_t i = 0; i < values.Length(); ++i) values[i] = i;
  } else {
    labels = one();
    values = {1};
  }
  const int32_t n = labels.Length();
  buttonWidth = vertical ? 192 : (n >= 2 ? std::min(192 / n, 100) : 100);
  textBox = rt::New<TextBox>(true, true);
  textBox->SetBoxSize(200, 81);
  textBox->SetLineSpacing(6);
  textBox->SetColor(kTextColour);
  textBox->SetText(message);
  textBox->StartScroll();
}

bool DialogScene::Show(int32_t type, const rt::String& titleText, const rt::String& messageText,
                       const rt::String& buttons) {
  auto dialog = rt::New<DialogScene>(type, titleText, messageText, buttons, false);
  if (SceneStack* s = CoreStack()) s->PushOnMainThread(nullptr, dialog);
  return true;
}

bool DialogScene::IsTopOther() {
  SceneStack* s = CoreStack();
  auto top = s ? s->GetTop() : nullptr;
  return !top || top->get_Id() != kId;
}

bool DialogScene::Start() {
  Init();
  value = 0;
  frameCounter = 0;
  SetSoftKeys(rt::String::Empty(), kCloseLabel, nullptr, nullptr);
  return true;
}

bool DialogScene::Update() {
  FrameworkScene::Update();
  if (closed) {
    FinishSelf();
    return true;
  }
  frameCounter = (frameCounter + 1) % 24;
  auto screen = Screen();
  const int32_t n = labels.IsNull() ? 0 : labels.Length();
  if (n > 1) {
    const int32_t back = vertical ? DeviceScreen::kKeyUp : DeviceScreen::kKeyLeft;
    const int32_t forward = vertical ? DeviceScreen::kKeyDown : DeviceScreen::kKeyRight;
    if (screen->IsKeyRepeat(back)) value = (value + n - 1) % n;
    if (screen->IsKeyRepeat(forward)) value = (value + n + 1) % n;
  }
  int32_t choice;
  if (screen->IsKeyPressed(kSelectKey)) {
    choice = values[value];
  } else if (IsSoftKeyOrKey(kCloseLabel, 0)) {
    choice = -1;
  } else {
    return true;
  }
  result = choice;
  Result = choice;
  closed = true;
  return true;
}

void DialogScene::Draw(const rt::Ref<DrawContext>& g) {
  FrameworkScene::Draw(g);
  if (closed) return;
  const int32_t tx = g->GetTranslateX(), ty = g->GetTranslateY();
  g->Translate(0, 0);
  auto clip = g->CopyClipRect();
  const float scale = ScalePercent();
  const int32_t w = static_cast<int32_t>(clip[2] * 100.0f / scale);
  const int32_t h = static_cast<int32_t>(clip[3] * 100.0f / scale);
  if (dim) {
    g->SetColorArgb(0, 0, 0, 192);
    g->FillRect(0, 0, w, h);
  }
  const int32_t n = labels.Length();
  const int32_t p = vertical ? 21 * n + 110 : 131;
  const int32_t x0 = w / 2 - 100, y0 = h / 2 - p / 2;
  auto sprites = SystemImages::GetSprite14();
  sprites->DrawNineSliceLayers(g, 216, p + 16, 0, 0, x0 - 8, y0 - 8);
  sprites->DrawHSliceLayers(g, 200, 0, 9, x0, y0);
  g->SetColorRgb(250, 250, 225);
  g->DrawStringAnchored(title, 2, w / 2, y0 + 5);
  textBox->Draw(g, 0, x0, y0 + 25);
  const int32_t y1 = y0 + 111, b = buttonWidth;
  for (int32_t i = 0; i < n; ++i) {
    const bool selected = i == value;
    int32_t x, y;
    if (vertical) {
      x = x0 + (200 - b) / 2;
      y = y1 + 21 * i;
    } else {
      x = x0 + (200 - b) / 2 - b * (n - 1) / 2 + b * i;
      y = y1;
    }
    sprites->DrawHSliceLayers(g, b, selected ? 2 : 1, 0, x, y);
    TextBox::DrawText(g, labels[i], selected ? kSelectedColour : kTextColour, 6, 34, 0, x, y, b, 16);
    if (n > 1) {
      if (vertical)
        AddRegion(2, x, i == 0 ? y - 14 : y - 2, b, (i == 0 || i == n - 1) ? 33 : 21, 0x20000 | i, nullptr);
      else
        AddRegion(2, x, y1 - 12, b, 40, 0x20000 | i, nullptr);
    }
  }
  if (n <= 1) AddScreenRegion(2, nullptr);
  g->Translate(static_cast<float>(tx), static_cast<float>(ty));
}

bool DialogScene::OnFinish() {
  RemoveTouchRegistration();
  textBox = nullptr;
  values = nullptr;
  labels = nullptr;
  return true;
}

void BusyScene::Show() {
  if (Shown.exchange(true)) return;
  auto busy = rt::New<BusyScene>();
  if (SceneStack* s = CoreStack()) s->PushOnMainThread(nullptr, busy);
}

bool BusyScene::Start() {
  Init();
  frameCounter = 0;
  SetSoftKeys(rt::String::Empty(), kCloseLabel, nullptr, nullptr);
  return true;
}

bool BusyScene::Update() {
  FrameworkScene::Update();
  frameCounter = (frameCounter + 1) % 24;
  auto screen = Screen();
  if (screen->IsAltMode() && !screen->IsKeyPressed(kSelectKey) && !IsSoftKeyOrKey(kCloseLabel, 0)) return true;
  FinishSelf();
  return true;
}

void BusyScene::Draw(const rt::Ref<DrawContext>& g) {
  FrameworkScene::Draw(g);
  const float w = LayoutWidth(), h = LayoutHeight();
  const int32_t tx = g->GetTranslateX(), ty = g->GetTranslateY();
  g->Translate(0, 0);
  g->SetColorArgb(0, 0, 0, 128);
  g->FillRect(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
  const int32_t x0 = static_cast<int32_t>(w / 2 - 155), y0 = static_cast<int32_t>(h / 2 - 85);
  auto sprites = SystemImages::GetSprite10();
  sprites->DrawFrame(g, 0, 0, x0, y0);
  TextBox::DrawText(g, Translate(kBusyKey), static_cast<int32_t>(DrawContext::PackRgb(30, 30, 30)), 6, 0, 0, x0 + 24,
                    y0 + 16, 263, 80);
  const int32_t frame = frameCounter / 12;
  g->PushMatrix(Matrix3::SharedScale(0.5f, 0.5f, 0, 0));
  sprites->DrawFrame(g, frame, 1, x0 + 100, y0 + 120);
  g->PopMatrix();
  sprites->DrawFrame(g, frame, 2, x0 + 171, y0 + 102);
  AddScreenRegion(2, nullptr);
  g->Translate(static_cast<float>(tx), static_cast<float>(ty));
}

bool BusyScene::OnTouch(const rt::Ref<TouchRegionEvent>& touch) {
  FrameworkScene::OnTouch(touch);
  return false;
}

}  // namespace vmf
