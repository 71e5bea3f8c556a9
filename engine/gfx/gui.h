// The immediate GUI. Controls are called anew in every GUI pass: they draw in the repaint pass and
// react to the pointer and keys in the others, reading the pass's event (Event::Current). The frame
// driver brackets each pass with BeginPass and EndPass. Coordinates are GUI pixels from the top left
// of the innermost group. Main thread only.
#pragma once

#include <cstdint>

#include "engine/gfx/color.h"
#include "engine/gfx/gui_style.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vector.h"
#include "runtime/string.h"

namespace engine {

class Gui {
 public:
  // Pass bookkeeping: control numbering restarts, groups left open by the pass are closed.
  static void BeginPass();
  static void EndPass();

  static rt::Ref<GuiSkin> skin();  // the default skin until one is set
  static void set_skin(const rt::Ref<GuiSkin>& skin);
  // Tints the backgrounds of boxes, buttons and text fields.
  static Color backgroundColor();
  static void set_backgroundColor(const Color& c);

  // A group moves the origin to its top-left corner and clips what is drawn inside to itself.
  static void BeginGroup(const Rect& position);
  // Raises rt::InvalidOperationException when no group is open.
  static void EndGroup();
  static int32_t GroupDepth();

  static void Label(const Rect& position, const rt::String& text);
  static void Label(const Rect& position, const rt::String& text, const GuiStyle& style);
  static void Box(const Rect& position, const rt::String& text);
  static void Box(const Rect& position, const rt::String& text, const GuiStyle& style);
  // True in the pass where a press that began on the button is released on it, or where Return,
  // keypad Enter or Space is pressed while the button has the keyboard focus.
  static bool Button(const Rect& position, const rt::String& text);
  static bool Button(const Rect& position, const rt::String& text, const GuiStyle& style);
  // A one-line editable text: a press gives it the keyboard focus and puts the cursor at the
  // character boundary nearest the press; typed characters go in at the cursor, Backspace and
  // Delete remove, the arrows, Home and End move (a surrogate pair counts as one character).
  // Answers the edited text.
  static rt::String TextField(const Rect& position, const rt::String& text);
  static rt::String TextField(const Rect& position, const rt::String& text, const GuiStyle& style);

  // Names the next control, so that FocusControl can find it.
  static void SetNextControlName(const rt::String& name);
  // Gives the keyboard focus to the named control, at once when it was already drawn in this pass,
  // otherwise when it next appears.
  static void FocusControl(const rt::String& name);
  static rt::String GetNameOfFocusedControl();  // empty when the focus is on no named control

  // A view of `view` through `position`, scrolled by the position given (kept inside the view's
  // extent); answers the scroll position in use. A scroll bar (the skin's) takes room at the right
  // or bottom when the view is taller or wider than what is left of `position`; dragging its thumb
  // or pressing its track (a page) scrolls at once. A wheel step over the view scrolls it by
  // kWheelStep in the next pass, so the caller must keep the answered position.
  static Vector2 BeginScrollView(const Rect& position, const Vector2& scroll, const Rect& view);
  static void EndScrollView();
  static constexpr float kWheelStep = 20;

  // texCoords: normalised (x, y, width, height) of the texture block, v growing upwards.
  static void DrawTextureWithTexCoords(const Rect& position, const Texture& texture, const Rect& texCoords,
                                       bool alphaBlend = true);

  // State the framework and tests look at.
  static int32_t hotControl();
  static int32_t keyboardControl();
  static void ResetForTests();
};

}  // namespace engine
