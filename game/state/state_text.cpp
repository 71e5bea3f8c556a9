#include "game/state/state_text.h"

#include "framework/text/language.h"

namespace game {

rt::String Text(texts::Key key) { return rt::String(texts::Lookup(key, vmf::Language::GetIndex())); }

}  // namespace game
