#include "game/state/state_text.h"

#include <array>

#include "framework/text/language.h"

namespace game {

// Texts are immutable, so each key's text is converted once per language column and shared after;
// the simulation asks for the same few labels every tick. One store per thread.
rt::String Text(texts::Key key) {
  const int32_t column = vmf::Language::GetIndex() == 0 ? 0 : 1;
  if (key.Index < 0 || key.Index >= texts::kKeyCount) return rt::String(texts::Lookup(key, column));
  thread_local std::array<std::array<rt::String, texts::kKeyCount>, 2> converted;
  rt::String& text = converted[column][key.Index];
  if (text.IsNull()) text = rt::String(texts::Lookup(key, column));
  return text;
}

}  // namespace game
