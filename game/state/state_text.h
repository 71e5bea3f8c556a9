// The game's own texts by key (data/texts/*.tsv, compiled in), in the current language.
#pragma once

#include "game/state/state_texts.h"
#include "runtime/string.h"

namespace game {

// The text of the key in the current language: the base language's column for language index 0,
// the second column otherwise.
rt::String Text(texts::Key key);

}  // namespace game
