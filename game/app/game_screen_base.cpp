#include "game/app/game_screen_base.h"

#include "framework/base/string_util.h"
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

rt::String GameScreenBase::FormatMoney(const rt::String& unit, int64_t amount) {
  if (unit.IsNull()) rt::ThrowNullReference();
  return FormatGrouped(amount) + unit;
}

bool GameScreenBase::IsBaseLanguage() { return vmf::Language::GetIndex() == 0; }

}  // namespace game
