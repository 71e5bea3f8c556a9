// The layout forms of the immediate GUI: controls placed one after another inside an area, in
// vertical and horizontal groups, sized by their content, their style (margins, fixed sizes,
// stretching) and options such as a width or a maximum height. Spare room goes to the stretching
// entries; a flexible space takes nearly all of it, so that spaces centre or push things aside.
//
// A control's rectangle comes from the layout of the same area worked out at the end of the pass
// before, so a click lands on what was shown. The first time an area is seen, or when its size
// changes, that layout is unknown: the area shows nothing and takes no pointer input for that one
// pass (names, focus and typing still work). When its entries change, those from the first change
// on are placed one after another by their own sizes for one pass. Areas are told apart by their
// order in the pass. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/gfx/gui_style.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/vector.h"
#include "runtime/string.h"

namespace engine {

struct GuiLayoutOption {
  enum class Kind : int32_t {
    kWidth,
    kHeight,
    kMinWidth,
    kMaxWidth,
    kMinHeight,
    kMaxHeight,
    kExpandWidth,
    kExpandHeight
  };
  Kind kind;
  float value;  // pixels; for the expand kinds 1 or 0
};

using GuiLayoutOptions = std::initializer_list<GuiLayoutOption>;

class GuiLayout {
 public:
  // A fixed width or height also stops the entry from stretching along that axis.
  static GuiLayoutOption Width(float w) { return {GuiLayoutOption::Kind::kWidth, w}; }
  static GuiLayoutOption Height(float h) { return {GuiLayoutOption::Kind::kHeight, h}; }
  static GuiLayoutOption MinWidth(float w) { return {GuiLayoutOption::Kind::kMinWidth, w}; }
  static GuiLayoutOption MaxWidth(float w) { return {GuiLayoutOption::Kind::kMaxWidth, w}; }
  static GuiLayoutOption MinHeight(float h) { return {GuiLayoutOption::Kind::kMinHeight, h}; }
  static GuiLayoutOption MaxHeight(float h) { return {GuiLayoutOption::Kind::kMaxHeight, h}; }
  static GuiLayoutOption ExpandWidth(bool on) { return {GuiLayoutOption::Kind::kExpandWidth, on ? 1.0f : 0.0f}; }
  static GuiLayoutOption ExpandHeight(bool on) { return {GuiLayoutOption::Kind::kExpandHeight, on ? 1.0f : 0.0f}; }

  // An area is a GUI group (translating and clipping) holding one vertical group of its size.
  static void BeginArea(const Rect& position);
  // Raises rt::InvalidOperationException when no area is open or a group inside is still open.
  static void EndArea();

  // The End calls raise rt::InvalidOperationException when the innermost open group is of another
  // kind. Layout controls outside an area raise it too.
  static void BeginHorizontal(GuiLayoutOptions options = {});
  static void EndHorizontal();
  static void BeginVertical(GuiLayoutOptions options = {});
  static void EndVertical();
  // A vertical group seen through a scroll view (Gui::BeginScrollView) that stretches both ways;
  // answers the scroll position in use.
  static Vector2 BeginScrollView(const Vector2& scroll, GuiLayoutOptions options = {});
  static void EndScrollView();

  static void Label(const rt::String& text, GuiLayoutOptions options = {});
  static void Label(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options = {});
  static void Box(const rt::String& text, GuiLayoutOptions options = {});
  static void Box(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options = {});
  static bool Button(const rt::String& text, GuiLayoutOptions options = {});
  static bool Button(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options = {});
  static rt::String TextField(const rt::String& text, GuiLayoutOptions options = {});
  static rt::String TextField(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options = {});
  // Room along the enclosing group's direction.
  static void Space(float pixels);
  static void FlexibleSpace();

  // Pass bookkeeping, from Gui::BeginPass and Gui::ResetForTests.
  static void BeginPass();
  static void ResetForTests();
};

}  // namespace engine
