// The size prologue every text draw runs: the caller's per-language adjustment, then the language
// size shrink, both undone by Restore.
#pragma once

#include <cstdint>

#include "framework/app/draw_adjust.h"
#include "framework/draw/text_style.h"
#include "framework/text/language.h"

namespace vmf {

// The caller's adjustment and the language size shrink, undone by Restore whatever happens.
struct SizePrologue {
  TextStyle& style;
  int32_t savedSize = 0;
  bool saved = false;
  bool resume = false;

  SizePrologue(TextStyle& s, const rt::Ref<DrawAdjust>& adjust, int32_t& anchor, float& x, float& y) : style(s) {
    if (adjust && !Language::IsPrimary()) {
      const int32_t v = adjust->GetValue();
      if (v != -1 && v != style.GetStyle()) {
        savedSize = style.GetStyle();
        saved = true;
        style.Set(v, true);
      }
      x = adjust->AdjustX(x);
      y = adjust->AdjustY(y);
      anchor = adjust->ApplyAnchor(anchor);
    }
    if ((!adjust || adjust->GetValue() == -1) && style.ShouldShrink()) {
      savedSize = style.GetStyle();
      saved = true;
      const int32_t p0 = style.GetSize();
      style.Set(style.GetAdjustedSize(), true);
      // A top-anchored text keeps its vertical centre.
      if ((anchor & 0x60) == 0) y += static_cast<float>(p0 - style.GetSize()) * 0.5f;
      TextStyle::SuspendShrink();
      resume = true;
    }
  }
  void Restore() {
    if (resume) TextStyle::ResumeShrink();
    if (saved) style.Set(savedSize, true);
  }
};

}  // namespace vmf
