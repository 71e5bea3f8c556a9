#include "engine/gfx/gui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/key_code.h"
#include "engine/gfx/gui_canvas.h"
#include "engine/gfx/gui_event.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

constexpr int32_t kFar = std::numeric_limits<int32_t>::max() / 4;

struct Group {
  PixelBox clip;
  float ox, oy;  // origin in target pixels
  bool scroll;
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
  int32_t hot = 0;
  int32_t keyboard = 0;
  rt::String nextName;
  rt::String pendingFocus;
  std::vector<Name> names, lastNames;
  int32_t cursor = 0;
  int32_t cursorOwner = 0;
};

State& S() {
  static State s;
  return s;
}

const Group& Top() {
  static const Group root{{-kFar, -kFar, kFar, kFar}, 0, 0, false};
  State& s = S();
  return s.groups.empty() ? root : s.groups.back();
}

Rect ToTarget(const Rect& r) {
  const Group& g = Top();
  return Rect(r.x + g.ox, r.y + g.oy, r.width, r.height);
}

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
  const Group& g = Top();
  float px = e.mouseX, py = e.mouseY;
  if (px < static_cast<float>(g.clip.left) || px >= static_cast<float>(g.clip.right) ||
      py < static_cast<float>(g.clip.top) || py >= static_cast<float>(g.clip.bottom))
    return false;
  float lx = px - g.ox, ly = py - g.oy;
  return lx >= local.x && lx < local.x + local.width && ly >= local.y && ly < local.y + local.height;
}

int32_t NewControl() {
  State& s = S();
  int32_t id = ++s.nextId;
  if (!rt::String::IsNullOrEmpty(s.nextName)) {
    s.names.push_back({s.nextName, id});
    if (!s.pendingFocus.IsNull() && s.pendingFocus == s.nextName) {
      s.keyboard = id;
      s.pendingFocus = rt::String();
    }
  }
  s.nextName = rt::String();
  return id;
}

std::u16string_view Units(const rt::String& t) {
  return t.IsNull() ? std::u16string_view() : std::u16string_view(t.Data(), t.Length());
}

// Draws text inside the control rectangle (target pixels) by the style's padding and alignment.
// Answers the x of the cursor after `cursorAt` units when asked.
int32_t DrawStyledText(const Rect& r, const rt::String& text, const GuiStyle& style, const Color& colour,
                       int32_t cursorAt = -1) {
  GuiCanvas canvas = GuiCanvas::Current();
  PixelBox clip = Top().clip;
  if (style.clipToRect) clip = clip.Intersect(BoxOf(r));
  float cx = r.x + static_cast<float>(style.padding.left), cy = r.y + static_cast<float>(style.padding.top);
  float cw = r.width - static_cast<float>(style.padding.horizontal());
  float ch = r.height - static_cast<float>(style.padding.vertical());
  rt::Ref<Font> font = style.ResolvedFont();
  TextLayout layout =
      LayoutText(*font, style.fontSize, style.fontStyle, Units(text), style.alignment, cw, style.wordWrap ? cw : 0);
  int row = static_cast<int>(style.alignment) / 3;
  float top = cy;
  if (row == 1) top = cy + (ch - layout.height) * 0.5f;
  if (row == 2) top = cy + ch - layout.height;
  int32_t ox = static_cast<int32_t>(std::floor(cx)), oy = static_cast<int32_t>(std::floor(top));
  for (const PlacedGlyph& p : layout.glyphs) canvas.DrawGlyph(clip, *p.glyph, ox + p.x, oy + p.y, colour);
  if (cursorAt < 0) return 0;
  TextLayout before = MeasureText(*font, style.fontSize, style.fontStyle, Units(text).substr(0, size_t(cursorAt)));
  int column = static_cast<int>(style.alignment) % 3;
  float slack = cw - layout.width;
  int32_t lineStart = column == 1 ? static_cast<int32_t>(slack * 0.5f) : column == 2 ? static_cast<int32_t>(slack) : 0;
  int32_t x = ox + lineStart + static_cast<int32_t>(before.width);
  canvas.FillRect(clip, static_cast<float>(x), static_cast<float>(oy), 1.0f,
                  static_cast<float>(layout.metrics.lineHeight), colour);
  return x;
}

void DrawBackground(const Rect& r, const GuiStyleState& state) {
  if (!state.background || !state.background->IsAlive()) return;
  GuiCanvas canvas = GuiCanvas::Current();
  canvas.DrawTexture(Top().clip, r.x, r.y, r.width, r.height, *state.background, 0, 0, 1, 1, true, S().background);
}

const GuiStyle& SkinStyle(rt::Ref<GuiStyle> GuiSkin::*member) {
  rt::Ref<GuiSkin> skin = Gui::skin();
  return *((*skin).*member);
}

}  // namespace

void Gui::BeginPass() {
  State& s = S();
  s.nextId = 0;
  s.groups.clear();
  s.lastNames.swap(s.names);
  s.names.clear();
  s.nextName = rt::String();
}

void Gui::EndPass() {
  State& s = S();
  s.groups.clear();
  // A press that no control took moves the keyboard focus away from any text field.
  if (gui_event::Current().type == gui_event::kMouseDown) s.keyboard = 0;
}

rt::Ref<GuiSkin> Gui::skin() {
  State& s = S();
  if (!s.skin) s.skin = GuiSkin::CreateDefault();
  return s.skin;
}

void Gui::set_skin(const rt::Ref<GuiSkin>& skin) { S().skin = skin; }
Color Gui::backgroundColor() { return S().background; }
void Gui::set_backgroundColor(const Color& c) { S().background = c; }

void Gui::BeginGroup(const Rect& position) {
  Rect t = ToTarget(position);
  S().groups.push_back({Top().clip.Intersect(BoxOf(t)), t.x, t.y, false});
}

void Gui::EndGroup() {
  State& s = S();
  if (s.groups.empty()) throw rt::InvalidOperationException("GUI group ended without one open");
  s.groups.pop_back();
}

int32_t Gui::GroupDepth() { return static_cast<int32_t>(S().groups.size()); }

void Gui::Label(const Rect& position, const rt::String& text) { Label(position, text, SkinStyle(&GuiSkin::label)); }

void Gui::Label(const Rect& position, const rt::String& text, const GuiStyle& style) {
  NewControl();
  if (Repainting()) DrawStyledText(ToTarget(position), text, style, style.normal.textColor);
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
      case gui_event::kRepaint:
        break;
      default:
        return false;
    }
  }
  bool inside = e.type != gui_event::kNone && PointerIn(position, e);
  const GuiStyleState* state = &style.normal;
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

rt::String Gui::TextField(const Rect& position, const rt::String& text, const GuiStyle& style) {
  State& s = S();
  int32_t id = NewControl();
  std::u16string value(Units(text));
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
          s.cursorOwner = id;
          s.cursor = static_cast<int32_t>(value.size());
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
          case KeyCode::Backspace:
            if (c > 0) value.erase(--c, 1);
            break;
          case KeyCode::Delete:
            if (c < value.size()) value.erase(c, 1);
            break;
          case KeyCode::LeftArrow:
            if (c > 0) --c;
            break;
          case KeyCode::RightArrow:
            if (c < value.size()) ++c;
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

void Gui::FocusControl(const rt::String& name) {
  State& s = S();
  for (const Name& n : s.names)
    if (n.name == name) {
      s.keyboard = n.id;
      s.pendingFocus = rt::String();
      return;
    }
  s.pendingFocus = name;
}

rt::String Gui::GetNameOfFocusedControl() {
  State& s = S();
  if (s.keyboard == 0) return rt::String::Empty();
  for (const auto* list : {&s.names, &s.lastNames})
    for (const Name& n : *list)
      if (n.id == s.keyboard) return n.name;
  return rt::String::Empty();
}

Vector2 Gui::BeginScrollView(const Rect& position, const Vector2& scroll, const Rect& view) {
  Vector2 at = scroll;
  at.x = std::clamp(at.x, 0.0f, std::max(0.0f, view.width - position.width));
  at.y = std::clamp(at.y, 0.0f, std::max(0.0f, view.height - position.height));
  NewControl();
  Rect t = ToTarget(position);
  S().groups.push_back({Top().clip.Intersect(BoxOf(t)), t.x + view.x - at.x, t.y + view.y - at.y, true});
  return at;
}

void Gui::EndScrollView() {
  State& s = S();
  if (s.groups.empty() || !s.groups.back().scroll)
    throw rt::InvalidOperationException("scroll view ended without one open");
  s.groups.pop_back();
}

void Gui::DrawTextureWithTexCoords(const Rect& position, const Texture& texture, const Rect& texCoords,
                                   bool alphaBlend) {
  if (!Repainting()) return;
  Rect r = ToTarget(position);
  GuiCanvas::Current().DrawTexture(Top().clip, r.x, r.y, r.width, r.height, texture, texCoords.x, texCoords.y,
                                   texCoords.width, texCoords.height, alphaBlend, Color::White());
}

int32_t Gui::hotControl() { return S().hot; }
int32_t Gui::keyboardControl() { return S().keyboard; }

void Gui::ResetForTests() { S() = State(); }

}  // namespace engine
