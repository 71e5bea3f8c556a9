/*
 * Runs an immediate-mode GUI: a control call answers the current event and, in the repaint pass,
 * draws itself. One static State links the calls: NewControl numbers controls in call order, and
 * hot, keyboard and the cursor's owner are such numbers, so a control should keep its number from
 * pass to pass. BeginPass comes before a pass's controls and EndPass after them; in between,
 * groups and scroll views stack an origin and a clip that drawing and pointer tests apply. Callers
 * feed returned text and scroll positions back in on the next pass.
 */
#include "engine/gfx/gui.h"

#include "engine/gfx/draw_log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/key_code.h"
#include "engine/gfx/gui_canvas.h"
#include "engine/gfx/gui_event.h"
#include "engine/gfx/gui_layout.h"
#include "engine/gfx/raster.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

// A quarter of the largest int32, so that the width of the widest box, 2 x kFar, still fits.
constexpr int32_t kFar = std::numeric_limits<int32_t>::max() / 4;

// Pushed by BeginGroup and BeginScrollView; clip is in target pixels and already cut to the groups
// around it.
struct Group {
  PixelBox clip;
  float ox, oy;  // origin in target pixels
  bool scroll;
  // Scroll views: the control, where the whole view lies on the target (bars included), the
  // position in use and its largest value.
  int32_t id = 0;
  PixelBox frame;
  Vector2 at, range;
};

// A wheel step taken in one pass, for the scroll view with this id to apply in the next.
struct WheelMove {
  int32_t id;
  Vector2 to;
};

struct Name {
  rt::String name;
  int32_t id;
};

struct State {
  rt::Ref<GuiSkin> skin;
  Color background = Color::White();
  std::vector<Group> groups;
  int32_t nextId = 0;
  // The control that took the mouse press, until its release; 0 for none, as ids start at 1.
  int32_t hot = 0;
  int32_t keyboard = 0;
  // The focused control's name, when it has one: a pass that draws other controls before it
  // (the repaint often does) gives it another id, and the focus follows it there.
  rt::String keyboardName;
  rt::String nextName;
  // A focus asked for before its control was met; it stays over passes until a control of that
  // name is numbered or another focus call replaces it.
  rt::String pendingFocus;
  std::vector<Name> names, lastNames;
  // Counted in UTF-16 code units, not characters.
  int32_t cursor = 0;
  int32_t cursorOwner = 0;
  float grab = 0;  // where the dragged scroll thumb was taken, from its start
  // Steps in force in this pass, and those collected for the next; BeginPass swaps them.
  std::vector<WheelMove> wheelNow, wheelNext;
};

State& S() {
  static State s;
  return s;
}

// With no group open, the root one has origin 0, 0 and a clip too large to matter. The reference
// lasts until a group is pushed or popped.
const Group& Top() {
  static const Group root{{-kFar, -kFar, kFar, kFar}, 0, 0, false, 0, {}, {}, {}};
  State& s = S();
  return s.groups.empty() ? root : s.groups.back();
}

Rect ToTarget(const Rect& r) {
  const Group& g = Top();
  return Rect(r.x + g.ox, r.y + g.oy, r.width, r.height);
}

// A pixel belongs to the box when its centre lies in the half-open rectangle: x 10.5 with width 3
// gives edges 10 and 13, so pixels 10 to 12. Rectangles that share an edge neither overlap nor
// leave a gap. Clamping comes before the cast, which is undefined for floats outside the int32
// range.
PixelBox BoxOf(const Rect& r) {
  auto edge = [](float v) {
    float c = std::ceil(v - 0.5f);
    if (!(c > -kFar)) return -kFar;  // also NaN
    return c > kFar ? kFar : static_cast<int32_t>(c);
  };
  return {edge(r.x), edge(r.y), edge(r.x + r.width), edge(r.y + r.height)};
}

using gui_event::View;

// Drawing happens in the repaint pass; a call outside any pass draws too, so that tools can paint.
bool Repainting() {
  int32_t t = gui_event::Current().type;
  return t == gui_event::kNone || t == gui_event::kRepaint;
}

// The pointer in the innermost group's coordinates, and whether it lies inside the clip there.
bool PointerIn(const Rect& local, const View& e) {
  // The clip is tested in target pixels and the rectangle in local ones, so the cut-away part of a
  // control takes no press. With the origin at 100, 50, a pointer at 130, 70 is 30, 20 locally.
  // Right and bottom edges lie outside, so neighbours do not both match.
  const Group& g = Top();
  float px = e.mouseX, py = e.mouseY;
  if (px < static_cast<float>(g.clip.left) || px >= static_cast<float>(g.clip.right) ||
      py < static_cast<float>(g.clip.top) || py >= static_cast<float>(g.clip.bottom))
    return false;
  float lx = px - g.ox, ly = py - g.oy;
  return lx >= local.x && lx < local.x + local.width && ly >= local.y && ly < local.y + local.height;
}

// Has to be called for a control in every pass, even when nothing is drawn: a skipped call would
// shift the ids of all later controls, and hot or keyboard would then mean another one.
int32_t NewControl() {
  State& s = S();
  int32_t id = ++s.nextId;
  if (!rt::String::IsNullOrEmpty(s.nextName)) {
    s.names.push_back({s.nextName, id});
    if (!s.pendingFocus.IsNull() && s.pendingFocus == s.nextName) {
      s.keyboard = id;
      s.keyboardName = s.nextName;
      s.pendingFocus = rt::String();
    } else if (s.keyboard != 0 && s.keyboardName == s.nextName && s.keyboard != id) {
      if (s.cursorOwner == s.keyboard) s.cursorOwner = id;  // the same field: its cursor stays
      s.keyboard = id;
    }
  }
  s.nextName = rt::String();
  return id;
}

std::u16string_view Units(const rt::String& t) {
  return t.IsNull() ? std::u16string_view() : std::u16string_view(t.Data(), t.Length());
}

// Where a text goes inside a control rectangle (target pixels) by the style's padding and alignment.
struct TextPlace {
  rt::Ref<Font> font;
  std::shared_ptr<const TextLayout> layout;
  int32_t ox, oy;     // the layout's top-left corner
  int32_t lineStart;  // x of a one-line text's start, from ox
};

// Splits the alignment into a row (value / 3: top, middle, bottom) and a column (value % 3: left,
// centre, right), so 4 centres both ways. With 40 pixels of height and a layout 16 high, the
// middle row starts 12 below the padding.
TextPlace PlaceText(const Rect& r, const rt::String& text, const GuiStyle& style) {
  float cx = r.x + static_cast<float>(style.padding.left), cy = r.y + static_cast<float>(style.padding.top);
  float cw = r.width - static_cast<float>(style.padding.horizontal());
  float ch = r.height - static_cast<float>(style.padding.vertical());
  TextPlace p;
  p.font = style.ResolvedFont();
  p.layout =
      CachedLayout(*p.font, style.fontSize, style.fontStyle, Units(text), style.alignment, cw, style.wordWrap ? cw : 0);
  int row = static_cast<int>(style.alignment) / 3;
  float top = cy;
  if (row == 1) top = cy + (ch - p.layout->height) * 0.5f;
  if (row == 2) top = cy + ch - p.layout->height;
  // floor, not a bare cast, so that the negative positions of scrolled content round the same way
  // as positive ones: -0.5 becomes -1, not 0.
  p.ox = static_cast<int32_t>(std::floor(cx));
  p.oy = static_cast<int32_t>(std::floor(top));
  int column = static_cast<int>(style.alignment) % 3;
  float slack = cw - p.layout->width;
  p.lineStart = column == 1 ? static_cast<int32_t>(slack * 0.5f) : column == 2 ? static_cast<int32_t>(slack) : 0;
  return p;
}

// x of the cursor after `units` code units of a one-line text.
int32_t CursorX(const TextPlace& p, const GuiStyle& style, std::u16string_view text, size_t units) {
  // Measures the text before the cursor as a layout of its own; units must not exceed the text's
  // length, or substr throws.
  const auto before = CachedLayout(*p.font, style.fontSize, style.fontStyle, text.substr(0, units));
  return p.ox + p.lineStart + static_cast<int32_t>(before->width);
}

bool Trailing(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool Leading(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Cursor positions never split a surrogate pair.
size_t StepBack(std::u16string_view t, size_t c) {
  // In a letter followed by a surrogate pair (3 units), stepping back from 3 lands on 1, past both
  // halves; an unpaired half is one step.
  if (c == 0) return 0;
  --c;
  if (c > 0 && Trailing(t[c]) && Leading(t[c - 1])) --c;
  return c;
}
size_t StepForward(std::u16string_view t, size_t c) {
  if (c >= t.size()) return t.size();
  ++c;
  if (c < t.size() && Trailing(t[c]) && Leading(t[c - 1])) ++c;
  return c;
}

// The character boundary nearest to the target x.
size_t CursorAtX(const TextPlace& p, const GuiStyle& style, std::u16string_view text, float x) {
  size_t best = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  // Tries each boundary, the end included. With boundaries at 10, 18 and 26, an x of 15 is 5, 3
  // and 11 away, so the second wins; a tie goes to the earlier one.
  for (size_t c = 0;; c = StepForward(text, c)) {
    float d = std::fabs(static_cast<float>(CursorX(p, style, text, c)) - x);
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
    if (c >= text.size()) break;
  }
  return best;
}

// Draws text inside the control rectangle (target pixels), with a cursor after `cursorAt` units
// when asked.
void DrawStyledText(const Rect& r, const rt::String& text, const GuiStyle& style, const Color& colour,
                    int32_t cursorAt = -1) {
  // Nothing of the placement but its pixels: a frame whose pixels are thrown away skips it all.
  if (Rasterizer::Discarding()) return;
  GuiCanvas canvas = GuiCanvas::Current();
  PixelBox clip = Top().clip;
  if (style.clipToRect) clip = clip.Intersect(BoxOf(r));
  TextPlace p = PlaceText(r, text, style);
  for (const PlacedGlyph& g : p.layout->glyphs) canvas.DrawGlyph(clip, *g.glyph, p.ox + g.x, p.oy + g.y, colour);
  if (cursorAt < 0) return;
  int32_t x = CursorX(p, style, Units(text), static_cast<size_t>(cursorAt));
  canvas.FillRect(clip, static_cast<float>(x), static_cast<float>(p.oy), 1.0f,
                  static_cast<float>(p.layout->metrics.lineHeight), colour);
}

void DrawBackground(const Rect& r, const GuiStyleState& state) {
  if (!Object::Alive(state.background)) return;
  GuiCanvas canvas = GuiCanvas::Current();
  // The background is tinted with backgroundColor; text keeps its style's colour.
  canvas.DrawTexture(Top().clip, r.x, r.y, r.width, r.height, *state.background, 0, 0, 1, 1, true, S().background);
}

const GuiStyle& SkinStyle(rt::Ref<GuiStyle> GuiSkin::*member) {
  rt::Ref<GuiSkin> skin = Gui::skin();
  return *((*skin).*member);
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// One scroll bar of a scroll view; `r` in the innermost group's coordinates. Answers the
// position after this pass's pointer event.
float Scrollbar(int32_t id, const Rect& r, float value, float visible, float total, bool vertical) {
  State& s = S();
  rt::Ref<GuiSkin> skin = Gui::skin();
  const GuiStyle& track = vertical ? *skin->verticalScrollbar : *skin->horizontalScrollbar;
  const GuiStyle& thumb = vertical ? *skin->verticalScrollbarThumb : *skin->horizontalScrollbarThumb;
  float length = vertical ? r.height : r.width, thickness = vertical ? r.width : r.height;
  float range = std::max(0.0f, total - visible);
  // The thumb shows the visible share of the content, but is at least as long as the bar is thick,
  // and no longer than the bar. Length 200, visible 200, total 800 and thickness 16 give a thumb
  // of 50, a travel of 150 and a range of 600; value 300 puts it at 75.
  float thumbLength = std::min(length, std::max(thickness, length * visible / total));
  float travel = length - thumbLength;
  auto thumbAt = [&](float v) { return range > 0 ? travel * v / range : 0.0f; };
  auto thumbRect = [&](float v) {
    float at = thumbAt(v);
    return vertical ? Rect(r.x, r.y + at, r.width, thumbLength) : Rect(r.x + at, r.y, thumbLength, r.height);
  };
  View e = gui_event::Current();
  const Group& g = Top();
  float along = vertical ? e.mouseY - g.oy - r.y : e.mouseX - g.ox - r.x;
  switch (e.type) {
    case gui_event::kMouseDown:
      if (!PointerIn(r, e)) break;
      if (PointerIn(thumbRect(value), e)) {
        s.hot = id;
        // The offset inside the thumb, so that a drag moves it from where it was taken instead of
        // jumping. With travel 150 and range 600, along - grab = 100 gives the value 400.
        s.grab = along - thumbAt(value);
      } else {
        // Leaves hot alone, so a press on the track pages once and starts no drag. A step past
        // either end is clamped below.
        value += along < thumbAt(value) ? -visible : visible;  // a page towards the press
      }
      gui_event::Use();
      break;
    case gui_event::kMouseDrag:
      if (s.hot != id) break;
      value = travel > 0 ? (along - s.grab) / travel * range : 0.0f;
      gui_event::Use();
      break;
    case gui_event::kMouseUp:
      if (s.hot != id) break;
      s.hot = 0;
      gui_event::Use();
      break;
    default:
      break;
  }
  // Finite comes first because clamp would pass a NaN through; range is at least 0, so the bounds
  // are in order.
  value = std::clamp(Finite(value), 0.0f, range);
  if (Repainting()) {
    DrawBackground(ToTarget(r), track.normal);
    bool over = e.type != gui_event::kNone && PointerIn(thumbRect(value), e);
    const GuiStyleState& state = s.hot == id ? thumb.active : over && s.hot == 0 ? thumb.hover : thumb.normal;
    DrawBackground(ToTarget(thumbRect(value)), state);
  }
  return value;
}

}  // namespace

// Has to run before the controls of each pass, so that ids start again from 1. Groups left open by
// an interrupted pass are dropped, the names just collected move to lastNames, and the wheel steps
// of the last pass come into force for this one only.
void Gui::BeginPass() {
  State& s = S();
  s.nextId = 0;
  s.groups.clear();
  s.lastNames.swap(s.names);
  s.names.clear();
  s.nextName = rt::String();
  s.wheelNow.swap(s.wheelNext);
  s.wheelNext.clear();
  GuiLayout::BeginPass();
}

void Gui::EndPass() {
  State& s = S();
  s.groups.clear();
  // A press that no control took moves the keyboard focus away from any text field.
  if (gui_event::Current().type == gui_event::kMouseDown) {
    s.keyboard = 0;
    s.keyboardName = rt::String();
  }
}

rt::Ref<GuiSkin> Gui::skin() {
  State& s = S();
  // A null skin, at the start or after set_skin with null, becomes the default on its next use.
  if (!s.skin) s.skin = GuiSkin::CreateDefault();
  return s.skin;
}

void Gui::set_skin(const rt::Ref<GuiSkin>& skin) { S().skin = skin; }
Color Gui::backgroundColor() { return S().background; }
void Gui::set_backgroundColor(const Color& c) { S().background = c; }

// Nested origins add up and clips only shrink: a group at 5, 5 inside one at 20, 10 starts at 25,
// 15 on the target and stays inside its parent's clip.
void Gui::BeginGroup(const Rect& position) {
  Rect t = ToTarget(position);
  S().groups.push_back({Top().clip.Intersect(BoxOf(t)), t.x, t.y, false, 0, {}, {}, {}});
}

void Gui::EndGroup() {
  State& s = S();
  if (s.groups.empty()) throw rt::InvalidOperationException("GUI group ended without one open");
  s.groups.pop_back();
}

int32_t Gui::GroupDepth() { return static_cast<int32_t>(S().groups.size()); }

void Gui::Label(const Rect& position, const rt::String& text) { Label(position, text, SkinStyle(&GuiSkin::label)); }

void Gui::Label(const Rect& position, const rt::String& text, const GuiStyle& style) {
  // Takes an id though it reacts to nothing, and outside the repaint check, so that later ids do
  // not depend on the event.
  NewControl();
  if (Repainting()) {
    DrawStyledText(ToTarget(position), text, style, style.normal.textColor);
    if (DrawLog::enabled) {
      DrawLogEntry e;
      e.kind = DrawLogEntry::Label;
      e.vertexCount = text.IsNull() ? 0 : text.Length();
      e.minX = position.x, e.minY = position.y;
      e.maxX = position.x + position.width, e.maxY = position.y + position.height;
      e.firstColor = style.normal.textColor;
      DrawLog::Add(e);
    }
  }
}

void Gui::Box(const Rect& position, const rt::String& text) { Box(position, text, SkinStyle(&GuiSkin::box)); }

void Gui::Box(const Rect& position, const rt::String& text, const GuiStyle& style) {
  NewControl();
  if (!Repainting()) return;
  Rect r = ToTarget(position);
  DrawBackground(r, style.normal);
  if (!rt::String::IsNullOrEmpty(text)) DrawStyledText(r, text, style, style.normal.textColor);
}

bool Gui::Button(const Rect& position, const rt::String& text) {
  return Button(position, text, SkinStyle(&GuiSkin::button));
}

// A click needs a press and a release on the same button: the press stores the id in hot, and the
// release answers true only if hot is still this id and the pointer is still inside. A confirming
// key on the focused button answers true at once. The repaint always answers false, so callers act
// in the event's own pass.
bool Gui::Button(const Rect& position, const rt::String& text, const GuiStyle& style) {
  State& s = S();
  int32_t id = NewControl();
  View e = gui_event::Current();
  if (e.type != gui_event::kNone) {
    switch (e.type) {
      case gui_event::kMouseDown:
        if (PointerIn(position, e)) {
          s.hot = id;
          gui_event::Use();
        }
        return false;
      case gui_event::kMouseDrag:
        if (s.hot == id) gui_event::Use();
        return false;
      case gui_event::kMouseUp:
        if (s.hot != id) return false;
        s.hot = 0;
        gui_event::Use();
        return PointerIn(position, e);
      case gui_event::kKeyDown:
        if (s.keyboard != id ||
            !(e.keyCode == KeyCode::Return || e.keyCode == KeyCode::KeypadEnter || e.keyCode == KeyCode::Space))
          return false;
        gui_event::Use();
        return true;
      case gui_event::kRepaint:
        break;
      default:
        return false;
    }
  }
  bool inside = e.type != gui_event::kNone && PointerIn(position, e);
  const GuiStyleState* state = &style.normal;
  // A held button looks pressed only while the pointer is over it, and no button shows hover while
  // some control is held.
  if (s.hot == id && inside)
    state = &style.active;
  else if (s.keyboard == id)
    state = &style.focused;
  else if (inside && s.hot == 0)
    state = &style.hover;
  Rect r = ToTarget(position);
  DrawBackground(r, *state);
  DrawStyledText(r, text, style, state->textColor);
  return false;
}

rt::String Gui::TextField(const Rect& position, const rt::String& text) {
  return TextField(position, text, SkinStyle(&GuiSkin::textField));
}

// Edits a copy and returns the new text, which the caller has to pass in next time; events that
// change nothing return the text as given. Only the focused field handles keys.
rt::String Gui::TextField(const Rect& position, const rt::String& text, const GuiStyle& style) {
  State& s = S();
  int32_t id = NewControl();
  std::u16string value(Units(text));
  // Losing focus gives up the cursor, so that a later focus by name starts at the end again.
  if (s.keyboard != id && s.cursorOwner == id) s.cursorOwner = 0;
  if (s.keyboard == id && s.cursorOwner != id) {  // focus given by name: the cursor starts at the end
    s.cursorOwner = id;
    s.cursor = static_cast<int32_t>(value.size());
  }
  s.cursor = std::clamp(s.cursor, 0, static_cast<int32_t>(value.size()));
  View e = gui_event::Current();
  if (e.type != gui_event::kNone) {
    switch (e.type) {
      case gui_event::kMouseDown:
        if (PointerIn(position, e)) {
          s.hot = id;
          s.keyboard = id;
          // names.back() is this field's own entry only when the ids match; an unnamed field
          // clears the name, so focus cannot follow an old name to another control.
          s.keyboardName = !s.names.empty() && s.names.back().id == id ? s.names.back().name : rt::String();
          s.cursorOwner = id;
          TextPlace p = PlaceText(ToTarget(position), text, style);
          s.cursor = static_cast<int32_t>(CursorAtX(p, style, value, e.mouseX));
          gui_event::Use();
        }
        return text;
      case gui_event::kMouseDrag:
        if (s.hot == id) gui_event::Use();
        return text;
      case gui_event::kMouseUp:
        if (s.hot == id) {
          s.hot = 0;
          gui_event::Use();
        }
        return text;
      case gui_event::kKeyDown: {
        if (s.keyboard != id) return text;
        bool handled = true;
        size_t c = static_cast<size_t>(s.cursor);
        switch (e.keyCode) {
          case KeyCode::Backspace: {
            // At 0 this erases nothing, but the key still counts as handled.
            size_t b = StepBack(value, c);
            value.erase(b, c - b);
            c = b;
            break;
          }
          case KeyCode::Delete:
            value.erase(c, StepForward(value, c) - c);
            break;
          case KeyCode::LeftArrow:
            c = StepBack(value, c);
            break;
          case KeyCode::RightArrow:
            c = StepForward(value, c);
            break;
          case KeyCode::Home:
            c = 0;
            break;
          case KeyCode::End:
            c = value.size();
            break;
          default:
            // Typed characters; line breaks and other controls stay out of a one-line field.
            if (e.character >= 0x20 && e.character != 0x7F)
              value.insert(c++, 1, e.character);
            else
              handled = false;
        }
        // An unhandled key stays in the event for the controls further on.
        if (!handled) return text;
        s.cursor = static_cast<int32_t>(c);
        gui_event::Use();
        return rt::String(value.data(), static_cast<int32_t>(value.size()));
      }
      case gui_event::kRepaint:
        break;
      default:
        return text;
    }
  }
  bool inside = e.type != gui_event::kNone && PointerIn(position, e);
  const GuiStyleState* state = &style.normal;
  if (s.keyboard == id)
    state = &style.focused;
  else if (inside)
    state = &style.hover;
  Rect r = ToTarget(position);
  DrawBackground(r, *state);
  rt::String shown = rt::String(value.data(), static_cast<int32_t>(value.size()));
  DrawStyledText(r, shown, style, state->textColor, s.keyboard == id ? s.cursor : -1);
  return text;
}

void Gui::SetNextControlName(const rt::String& name) { S().nextName = name; }

// Looks only at controls already numbered in this pass; a name not met yet waits for NewControl.
// The cursor is left to TextField, which puts it at the end when the field did not own it.
void Gui::FocusControl(const rt::String& name) {
  State& s = S();
  for (const Name& n : s.names)
    if (n.name == name) {
      s.keyboard = n.id;
      s.keyboardName = name;
      s.pendingFocus = rt::String();
      return;
    }
  s.pendingFocus = name;
}

rt::String Gui::GetNameOfFocusedControl() {
  State& s = S();
  if (s.keyboard == 0) return rt::String::Empty();
  // The focused control may not have been called yet in this pass, so the last pass's names are
  // tried second.
  for (const auto* list : {&s.names, &s.lastNames})
    for (const Name& n : *list)
      if (n.id == s.keyboard) return n.name;
  return rt::String::Empty();
}

Vector2 Gui::BeginScrollView(const Rect& position, const Vector2& scroll, const Rect& view) {
  State& s = S();
  int32_t id = NewControl();
  int32_t verticalId = NewControl(), horizontalId = NewControl();  // both always, so that ids stay put
  rt::Ref<GuiSkin> skin = Gui::skin();
  float barWidth = skin->verticalScrollbar->fixedWidth, barHeight = skin->horizontalScrollbar->fixedHeight;
  bool vertical = view.height > position.height;
  // Each bar takes room from the other direction and can make the other bar necessary. In a 100 x
  // 100 view with bars of 15, content of 120 x 90 needs the horizontal bar, which leaves 85 of
  // height, less than 90, so the vertical one comes too.
  bool horizontal = view.width > position.width - (vertical ? barWidth : 0.0f);
  if (horizontal && !vertical) vertical = view.height > position.height - barHeight;
  float w = std::max(0.0f, position.width - (vertical ? barWidth : 0.0f));
  float h = std::max(0.0f, position.height - (horizontal ? barHeight : 0.0f));
  Vector2 range(std::max(0.0f, view.width - w), std::max(0.0f, view.height - h));

  Vector2 at(Finite(scroll.x), Finite(scroll.y));
  // A wheel step from the last pass replaces the position passed in, and the caller learns of it
  // through the return value.
  for (const WheelMove& m : s.wheelNow)
    if (m.id == id) at = m.to;
  at.x = std::clamp(at.x, 0.0f, range.x);
  at.y = std::clamp(at.y, 0.0f, range.y);
  // The bars are handled before the group is pushed, so they lie in the outer group's coordinates
  // and do not scroll with the content; a drag moves the content in the same pass.
  if (vertical) at.y = Scrollbar(verticalId, Rect(position.x + w, position.y, barWidth, h), at.y, h, view.height, true);
  if (horizontal)
    at.x = Scrollbar(horizontalId, Rect(position.x, position.y + h, w, barHeight), at.x, w, view.width, false);

  Rect t = ToTarget(Rect(position.x, position.y, w, h));
  // The clip leaves out the bars, while frame takes in the whole view, so that the wheel works
  // over the bars too.
  Group g{Top().clip.Intersect(BoxOf(t)),
          t.x + view.x - at.x,
          t.y + view.y - at.y,
          true,
          id,
          Top().clip.Intersect(BoxOf(ToTarget(position))),
          at,
          range};
  s.groups.push_back(g);
  return at;
}

void Gui::EndScrollView() {
  State& s = S();
  if (s.groups.empty() || !s.groups.back().scroll)
    throw rt::InvalidOperationException("scroll view ended without one open");
  Group g = s.groups.back();
  s.groups.pop_back();
  // The wheel is taken here, after the views inside this one have had their turn.
  View e = gui_event::Current();
  if (e.type != gui_event::kScrollWheel) return;
  if (e.mouseX < static_cast<float>(g.frame.left) || e.mouseX >= static_cast<float>(g.frame.right) ||
      e.mouseY < static_cast<float>(g.frame.top) || e.mouseY >= static_cast<float>(g.frame.bottom))
    return;
  Vector2 to(std::clamp(g.at.x + Finite(e.deltaX) * kWheelStep, 0.0f, g.range.x),
             std::clamp(g.at.y + Finite(e.deltaY) * kWheelStep, 0.0f, g.range.y));
  if (to == g.at) return;  // at its end: an outer view may take the step
  // BeginScrollView has already returned this pass's position, so the step waits for the next
  // pass, matched by id. At 580 of a range of 600, a step of 40 stores 600.
  s.wheelNext.push_back({g.id, to});
  gui_event::Use();
}

void Gui::DrawTextureWithTexCoords(const Rect& position, const Texture& texture, const Rect& texCoords,
                                   bool alphaBlend) {
  // Takes no id, so textures can come and go without shifting the controls after them, and a name
  // set for the next control is kept.
  if (!Repainting()) return;
  Rect r = ToTarget(position);
  GuiCanvas::Current().DrawTexture(Top().clip, r.x, r.y, r.width, r.height, texture, texCoords.x, texCoords.y,
                                   texCoords.width, texCoords.height, alphaBlend, Color::White());
  if (DrawLog::enabled) {
    DrawLogEntry e;
    e.kind = DrawLogEntry::Texture;
    e.vertexCount = 4;
    e.pass = alphaBlend ? "Gui/Texture" : "Gui/TextureCopy";
    // In window pixels, as the rasteriser's entries: y up from the bottom of the target.
    const float h = float(RenderTexture::Current().height());
    // On a target 600 high, a rectangle from 100 to 150 below the top logs as 450 to 500.
    e.minX = r.x, e.minY = h - (r.y + r.height), e.maxX = r.x + r.width, e.maxY = h - r.y;
    e.firstColor = Color::White();
    DrawLog::Add(e);
  }
}

int32_t Gui::hotControl() { return S().hot; }
int32_t Gui::keyboardControl() { return S().keyboard; }

void Gui::ResetForTests() {
  // Drops the skin too, so the next use makes a default one.
  S() = State();
  GuiLayout::ResetForTests();
}

}  // namespace engine
