#include "game/app/game_screen_base.h"

#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/text/language.h"
#include "game/app/screen_manager.h"
#include "runtime/intmath.h"

namespace game {

bool GameScreenBase::Start() {
  App = AppManager::Instance();
  Screen = vmf::DeviceScreen::get_Instance();
  Manager = ScreenManager::Instance();
  ++StartCount;
  return true;
}

void GameScreenBase::UpdateTick() { UpdateFrame = UpdateFrame >= 2147483646 ? 0 : UpdateFrame + 1; }

rt::String GameScreenBase::GetText(const rt::String& key) { return vmf::Language::Translate(key, 1); }

rt::String GameScreenBase::GetTextWith(const rt::String& key, const rt::String& arguments) {
  return vmf::StringUtil::Format(GetText(key), arguments);
}

rt::String GameScreenBase::GetTextNumber(const rt::String& key, int64_t number) {
  return vmf::StringUtil::Format(GetText(key), rt::String(std::to_string(number).c_str()));
}

rt::String GameScreenBase::FormatIntGrouped(int64_t value, bool grouping) {
  const int64_t magnitude = rt::AbsWrap(value);
  // The smallest value stays negative under the wrapping absolute value: take its digits unsigned.
  std::string digits = magnitude < 0 ? std::to_string(static_cast<uint64_t>(magnitude)) : std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t fromRight = digits.size() - 1 - i;
    out.push_back(digits[i]);
    if (grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
  }
  if (value < 0) out.insert(out.begin(), '-');
  return rt::String(out.c_str());
}

rt::String GameScreenBase::FormatText(const rt::String& templ, const rt::String& arguments) {
  return vmf::StringUtil::Format(templ, arguments);
}

rt::String GameScreenBase::ReplaceAll(const rt::String& text, const rt::String& from, const rt::String& to) {
  return vmf::StringUtil::ReplaceAll(text, from, to);
}

rt::String GameScreenBase::PadText(const rt::String& text, int32_t width) {
  return vmf::StringUtil::PadLeftSpaces(text, width);
}

rt::String GameScreenBase::PadTextWith(const rt::String& text, int32_t width, char16_t character) {
  return vmf::StringUtil::PadLeft(text, width, character);
}

rt::String GameScreenBase::PadLong(int64_t value, int32_t width) { return PadLongWith(value, width, u' '); }

rt::String GameScreenBase::PadLongWith(int64_t value, int32_t width, char16_t character) {
  return vmf::StringUtil::PadLeft(FormatIntGrouped(value, false), width, character);
}

rt::String GameScreenBase::FormatMoneyCore(const rt::String& unit, int64_t amount, bool grouping) {
  if (unit.IsNull()) rt::ThrowNullReference();
  return FormatIntGrouped(amount, grouping) + unit;
}

rt::String GameScreenBase::FormatAmountWithTextCore(const rt::String& text, int64_t amount, bool grouping) {
  return FormatIntGrouped(amount, grouping) + text;
}

void GameScreenBase::DrawShadowTextAnchored(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x,
                                            int32_t y, int32_t anchor) {
  const int32_t colour = g->GetColor();
  g->SetColorRgb(0, 0, 0);
  g->DrawStringAnchored(text, anchor, static_cast<float>(rt::AddWrap(x, 1)), static_cast<float>(rt::AddWrap(y, 1)));
  g->SetColor(colour);
  g->DrawStringAnchored(text, anchor, static_cast<float>(x), static_cast<float>(y));
}

void GameScreenBase::PushFontSize(const rt::Ref<vmf::DrawContext>& g, int32_t size) {
  const rt::Ref<vmf::TextStyle> style = g->GetStyle(nullptr);
  SavedFontSize = style->GetRequestedSize();
  style->Set(size, true);
  g->SetStyle(style);
}

void GameScreenBase::PopFontSize(const rt::Ref<vmf::DrawContext>& g) { PushFontSize(g, SavedFontSize); }

bool GameScreenBase::IsBaseLanguage() { return vmf::Language::GetIndex() == 0; }

int32_t GameScreenBase::GetSetting(int32_t id) {
  const auto it = settings_.find(id);
  return it == settings_.end() ? 0 : it->second;
}

void GameScreenBase::SetSetting(int32_t id, int32_t value) { settings_[id] = value; }

}  // namespace game
