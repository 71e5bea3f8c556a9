#include "framework/app/framework_scene.h"

#include "framework/app/app_core.h"
#include "framework/app/packed_pair.h"
#include "framework/app/scene_stack.h"
#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/input/touch_region.h"
#include "framework/text/language.h"
#include "runtime/number.h"

namespace vmf {

namespace {

int16_t Low16(int32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int16_t High16(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16); }

SceneStack* CoreStack() {
  auto core = AppCore::get_Instance();
  return core ? core->TakeSceneStack() : SceneStack::get_Current();
}

}  // namespace

FrameworkScene::FrameworkScene(int32_t id) : Scene(id) { value = 0; }

float FrameworkScene::ScalePercent() {
  auto core = AppCore::get_Instance();
  float s = core ? core->GetScalePercent(false) : 100.0f;
  return s > 0 ? s : 100.0f;
}

float FrameworkScene::LayoutWidth() { return static_cast<float>(AppCore::GetScreenWidth()) * 100.0f / ScalePercent(); }

float FrameworkScene::LayoutHeight() {
  return static_cast<float>(AppCore::GetScreenHeight()) * 100.0f / ScalePercent();
}

rt::Ref<DeviceScreen> FrameworkScene::Screen() { return deviceScreen ? deviceScreen : DeviceScreen::get_Instance(); }

bool FrameworkScene::Init() {
  appCore = AppCore::get_Instance();
  deviceScreen = DeviceScreen::get_Instance();
  stack = SceneStack::get_Current();
  updateCount = 0;
  deviceScreen->PostFrameSync();
  rt::Ref<TouchLayer> found;
  if (auto touch = deviceScreen->get_TouchManager()) {
    for (const auto& layer : touch->get_Layers()) {
      if (layer && layer->GetClassName().IndexOf(kTouchLayerClassText) >= 0) {
        found = layer;
        break;
      }
    }
  }
  if (found) touchLayer = found;
  if (touchLayer) RegisterWith(touchLayer);
  return true;
}

void FrameworkScene::RegisterWith(const rt::Ref<TouchLayer>& layer) {
  // The callback holds the scene weakly: a scene that holds the screen (and so the layer) must not
  // be kept alive by the layer in turn.
  auto self = std::static_pointer_cast<FrameworkScene>(shared_from_this());
  std::weak_ptr<FrameworkScene> weak = self;
  layer->AddListener(self, [weak](const rt::Ref<TouchRegionEvent>& touch) {
    auto scene = weak.lock();
    return scene ? scene->OnTouch(touch) : true;
  });
}

void FrameworkScene::RemoveTouchRegistration() {
  if (touchLayer) touchLayer->RemoveListener(shared_from_this());
}

bool FrameworkScene::Update() {
  updateCount = Next(updateCount);
  return true;
}

void FrameworkScene::Draw(const rt::Ref<DrawContext>& /*g*/) { drawCount = Next(drawCount); }

bool FrameworkScene::OnFinish() {
  RemoveTouchRegistration();
  return true;
}

int32_t FrameworkScene::GetSetting(int32_t id) { return High16(id) == kGroupValue ? value : 0; }

void FrameworkScene::SetSetting(int32_t id, int32_t v) {
  switch (High16(id)) {
    case kGroupKey:
      Screen()->TapKey(1 << (v & 31));
      break;
    case kGroupValue:
      value = Low16(v);
      break;
    default:
      break;
  }
}

bool FrameworkScene::OnTouch(const rt::Ref<TouchRegionEvent>& record) {
  if (!record || !record->Region) return true;
  const auto& region = record->Region;
  if (region->Type == 18) {
    if (record->Type == 5) ApplyRegionValue(region->Id, region);
    return false;
  }
  if (region->Type == 2) {
    if (record->Type == 1 || record->Type == 2) ApplyRegionValue(region->Id, region);
    if (record->Type == 1) Screen()->TapKey(GetRegionKey(region, kSelectKey));
    return false;
  }
  return true;
}

bool FrameworkScene::IsSoftKeyOrKey(const rt::String& label, int32_t mask) {
  auto screen = Screen();
  auto same = [&](const rt::String& shown) { return !shown.IsNull() && !label.IsNull() && shown == label; };
  if (same(screen->get_LeftSoftKey()) && screen->IsKeyPressed(DeviceScreen::kKeyLeftSoft)) return true;
  if (mask != 0 && screen->IsKeyPressed(mask)) return true;
  return same(screen->get_RightSoftKey()) && screen->IsKeyPressed(DeviceScreen::kKeyRightSoft);
}

rt::String FrameworkScene::Translate(const rt::String& key) { return Language::Translate(key, 1); }
rt::String FrameworkScene::Format(const rt::String& templ, const rt::String& arguments) {
  return StringUtil::Format(templ, arguments);
}
rt::String FrameworkScene::TranslateFormat(const rt::String& key, const rt::String& arguments) {
  return StringUtil::Format(Language::Translate(key, 1), arguments);
}
rt::String FrameworkScene::TranslateNumber(const rt::String& key, int64_t number) {
  return TranslateFormat(key, rt::ToText(number));
}
rt::String FrameworkScene::ReplaceAll(const rt::String& text, const rt::String& from, const rt::String& to) {
  return StringUtil::ReplaceAll(text, from, to);
}

int32_t FrameworkScene::PackSettingId(int32_t groupOrId, int32_t index) {
  if (groupOrId >= -32768 && groupOrId <= 32767) return PackedPair::Pack16(groupOrId, index);
  return PackedPair::Pack16(High16(groupOrId), index);
}

rt::Ref<Scene> FrameworkScene::GetTopScene() const {
  auto* s = get_Stack();
  return s ? s->GetTop() : nullptr;
}

int32_t FrameworkScene::GetTopSetting(int32_t id) const { return GetSettingOf(GetTopScene(), id); }

int32_t FrameworkScene::GetSettingOf(const rt::Ref<Scene>& scene, int32_t id) {
  SettingAccess& access = *scene;
  return access.GetSetting(static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u));
}

void FrameworkScene::ApplyRegionValue(int32_t valueId, const rt::Ref<TouchRegion>& region) {
  if (auto top = GetTopScene()) ApplySettingTo(top, valueId, region);
}

void FrameworkScene::ApplySettingTo(const rt::Ref<Scene>& scene, int32_t valueId, const rt::Ref<TouchRegion>& region) {
  SettingAccess& access = *scene;
  const int32_t group = static_cast<int32_t>(static_cast<uint32_t>(valueId) & 0xFFFF0000u);
  if (group != 0) access.SetSetting(group, Low16(valueId));
  if (region && region->Spec && !region->Spec->Values.IsNull()) {
    const auto& extra = region->Spec->Values;
    for (int32_t i = 0; i < extra.Length(); ++i)
      access.SetSetting(static_cast<int32_t>(static_cast<uint32_t>(extra[i]) & 0xFFFF0000u), Low16(extra[i]));
  }
}

void FrameworkScene::ApplyToTop(int32_t groupId, int32_t v, const rt::Ref<TouchRegion>& region) {
  auto top = GetTopScene();
  if (!top) return;
  ApplySettingTo(
      top, static_cast<int32_t>((static_cast<uint32_t>(groupId) & 0xFFFF0000u) | (static_cast<uint32_t>(v) & 0xFFFFu)),
      region);
}

int32_t FrameworkScene::GetRegionKey(const rt::Ref<TouchRegion>& region, int32_t defaultKey) {
  if (region && region->Spec && !region->Spec->AltValues.IsNull() && region->Spec->AltValues.Length() > 0)
    return region->Spec->AltValues[0];
  return defaultKey;
}

rt::Ref<TouchRegion> FrameworkScene::AddRegion(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height,
                                               int32_t v, const rt::Ref<TouchRegionSpec>& regionSpec) {
  SceneStack* s = CoreStack();
  if (!s) return nullptr;
  auto processed = s->GetActiveScene();
  auto top = s->GetTop();
  if (!processed || processed != top) return nullptr;
  auto layer = TouchManager::get_CurrentLayer();
  return layer ? layer->AddRegion(kind, x, y, width, height, v, regionSpec) : nullptr;
}

rt::Ref<TouchRegion> FrameworkScene::AddRegionAt(const rt::Ref<DrawContext>& g, int32_t kind, int32_t x, int32_t y,
                                                 int32_t width, int32_t height, int32_t v,
                                                 const rt::Ref<TouchRegionSpec>& regionSpec) {
  return AddRegion(kind, x + g->GetTranslateX(), y + g->GetTranslateY(), width, height, v, regionSpec);
}

rt::Ref<TouchRegion> FrameworkScene::AddScreenRegion(int32_t kind, const rt::Ref<TouchRegionSpec>& regionSpec) {
  return AddRegion(kind, 0, 0, static_cast<int32_t>(LayoutWidth()), static_cast<int32_t>(LayoutHeight()), 0, regionSpec);
}

void FrameworkScene::FinishSelf() {
  if (auto* s = get_Stack()) s->FinishOnMainThread(std::static_pointer_cast<Scene>(shared_from_this()));
}

}  // namespace vmf
