// Text measured with the fixed-advance test font: every character is as wide as the font size,
// whatever fonts the machine has.
#pragma once

#include "engine/gfx/font.h"
#include "framework/draw/text_style.h"

namespace vmf::testing {

inline void UseFixedAdvanceFont() {
  static rt::Ref<engine::Font> font = engine::Font::CreateFixedAdvance("fixed");
  TextStyle::FontLoader = [](const rt::String&) { return font; };
  TextStyle::SharedFont = nullptr;
  TextStyle::FontLanguage = nullptr;
}

}  // namespace vmf::testing
