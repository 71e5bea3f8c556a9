#include "engine/gfx/gui_layout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "engine/gfx/gui.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFlexible = 10000;  // a flexible space's share against a stretching control's 1

enum class Kind : uint8_t { kControl, kSpace, kFlexible, kVertical, kHorizontal, kScroll };

// One axis of an entry: its size range, its share of spare room and its margins.
struct Axis {
  float min = 0, pref = 0, max = 0, stretch = 0;
  float before = 0, after = 0;
};

// What the options say about one axis; NaN when they say nothing.
struct AxisOptions {
  float fixed = NAN, min = NAN, max = NAN, expand = NAN;
};

struct Entry {
  Kind kind;
  Axis ax[2];
  AxisOptions opt[2];
  std::vector<int32_t> children;
  // Controls: what the height is measured from once the width is known.
  std::optional<GuiStyle> style;
  GuiContent content;
  float pos[2] = {0, 0}, size[2] = {0, 0};  // in the coordinates of the enclosing frame
  float contentSize[2] = {0, 0};            // scroll views: the size of what they show
  bool Group() const { return kind == Kind::kVertical || kind == Kind::kHorizontal || kind == Kind::kScroll; }
  int MainAxis() const { return kind == Kind::kHorizontal ? 0 : 1; }
  Rect rect() const { return Rect(pos[0], pos[1], size[0], size[1]); }
};

using Tree = std::vector<Entry>;

// A group being filled in this pass.
struct Open {
  int32_t entry;
  int32_t cached;  // the matching group of the last layout, -1 when none
  size_t next = 0;
  // Placement one after another, used when the last layout does not match.
  float x0 = 0, y0 = 0, width = 0;
  float cursor = 0;          // along the group's direction
  float endX = 0, endY = 0;  // how far what was placed reaches
};

struct AreaRun {
  size_t ordinal;
  float width, height;
  Tree tree;
  std::vector<Open> open;
  const Tree* cache = nullptr;
  bool matched = false;
};

struct Cached {
  float width, height;
  Tree tree;
};

struct State {
  std::vector<AreaRun> areas;               // open areas, innermost last
  int32_t ordinal = 0;                      // areas begun in this pass
  std::deque<std::optional<Cached>> cache;  // grows without moving what open areas look at
};

State& S() {
  static State s;
  return s;
}

AxisOptions* Parse(GuiLayoutOptions options, AxisOptions out[2]) {
  using K = GuiLayoutOption::Kind;
  for (const GuiLayoutOption& o : options) {
    switch (o.kind) {
      case K::kWidth:
        out[0].fixed = o.value;
        break;
      case K::kHeight:
        out[1].fixed = o.value;
        break;
      case K::kMinWidth:
        out[0].min = o.value;
        break;
      case K::kMaxWidth:
        out[0].max = o.value;
        break;
      case K::kMinHeight:
        out[1].min = o.value;
        break;
      case K::kMaxHeight:
        out[1].max = o.value;
        break;
      case K::kExpandWidth:
        out[0].expand = o.value;
        break;
      case K::kExpandHeight:
        out[1].expand = o.value;
        break;
    }
  }
  return out;
}

void Apply(Axis& a, const AxisOptions& o) {
  if (!std::isnan(o.fixed)) {
    a.min = a.pref = a.max = std::max(0.0f, o.fixed);
    a.stretch = 0;
  }
  if (!std::isnan(o.min)) {
    a.min = std::max(0.0f, o.min);
    a.pref = std::max(a.pref, a.min);
    a.max = std::max(a.max, a.min);
  }
  if (!std::isnan(o.max)) {
    a.max = std::max(0.0f, o.max);
    a.pref = std::min(a.pref, a.max);
    a.min = std::min(a.min, a.max);
  }
  if (!std::isnan(o.expand)) a.stretch = o.expand > 0 ? 1 : 0;
}

float ScrollbarWidth() { return Gui::skin()->verticalScrollbar->fixedWidth; }
float ScrollbarHeight() { return Gui::skin()->horizontalScrollbar->fixedHeight; }

// The size ranges of a control along one axis; the height needs the width it was given.
void MeasureControl(Entry& e, int axis) {
  const GuiStyle& st = *e.style;
  Axis& a = e.ax[axis];
  const RectOffset& m = st.margin;
  a.before = static_cast<float>(axis == 0 ? m.left : m.top);
  a.after = static_cast<float>(axis == 0 ? m.right : m.bottom);
  float fixed = axis == 0 ? st.fixedWidth : st.fixedHeight;
  bool stretch = axis == 0 ? st.stretchWidth : st.stretchHeight;
  if (fixed > 0) {
    a.min = a.pref = a.max = fixed;
    a.stretch = 0;
  } else {
    float natural = axis == 0 ? st.CalcSize(e.content).x : st.CalcHeight(e.content, e.size[0]);
    // Wrapping text fits any width, growing taller.
    a.min = axis == 0 && st.wordWrap ? static_cast<float>(st.padding.horizontal()) : natural;
    a.pref = natural;
    a.max = stretch ? kInf : natural;
    a.stretch = stretch ? 1 : 0;
  }
  Apply(a, e.opt[axis]);
}

float Gap(const Axis& a, const Axis& b) { return std::max(a.after, b.before); }

// Folds the children of a group into its size ranges along one axis.
void Combine(Tree& t, Entry& g, int axis) {
  Axis out;
  const bool along = axis == g.MainAxis();
  const Axis* prev = nullptr;
  for (int32_t c : g.children) {
    const Axis& a = t[size_t(c)].ax[axis];
    if (along) {
      float gap = prev ? Gap(*prev, a) : a.before;
      out.min += gap + a.min;
      out.pref += gap + a.pref;
      out.max += gap + a.max;
    } else {
      float m = a.before + a.after;
      out.min = std::max(out.min, a.min + m);
      out.pref = std::max(out.pref, a.pref + m);
      out.max = std::max(out.max, a.max + m);
    }
    out.stretch = std::max(out.stretch, a.stretch);
    prev = &a;
  }
  if (along && prev) {
    out.min += prev->after;
    out.pref += prev->after;
    out.max += prev->after;
  }
  if (g.kind == Kind::kScroll) {
    // The content's ranges are kept for laying it out; the view itself can shrink to nothing.
    g.contentSize[axis] = out.pref;
    g.ax[axis] = {0, out.pref, kInf, 1, 0, 0};
    Apply(g.ax[axis], g.opt[axis]);
    return;
  }
  g.ax[axis] = out;
  Apply(g.ax[axis], g.opt[axis]);
}

void Measure(Tree& t, int32_t i, int axis) {
  Entry& e = t[size_t(i)];
  if (e.kind == Kind::kControl) {
    MeasureControl(e, axis);
    return;
  }
  if (!e.Group()) return;  // spaces are measured when recorded
  for (int32_t c : e.children) Measure(t, c, axis);
  Combine(t, t[size_t(i)], axis);
}

// Content ranges of a scroll view along one axis (its children folded as a vertical group).
Axis ContentRange(Tree& t, const Entry& g, int axis) {
  Entry probe{Kind::kVertical, {}, {}, g.children, std::nullopt, {}, {}, {}, {}};
  Combine(t, probe, axis);
  return probe.ax[axis];
}

void Place(Tree& t, int32_t i, int axis, float pos, float size);

// Lays children out along or across a group's axis inside [pos, pos + size).
void PlaceChildren(Tree& t, const std::vector<int32_t>& children, int axis, bool along, float pos, float size) {
  if (!along) {
    for (int32_t c : children) {
      const Axis& a = t[size_t(c)].ax[axis];
      float room = size - a.before - a.after;
      float s = a.stretch > 0 ? std::clamp(room, a.min, std::max(a.min, a.max)) : std::clamp(room, a.min, a.pref);
      Place(t, c, axis, pos + a.before, s);
    }
    return;
  }
  const size_t n = children.size();
  if (n == 0) return;
  std::vector<float> sizes(n);
  float gaps = 0, sumMin = 0, sumPref = 0;
  for (size_t k = 0; k < n; ++k) {
    const Axis& a = t[size_t(children[k])].ax[axis];
    gaps += k == 0 ? a.before : Gap(t[size_t(children[k - 1])].ax[axis], a);
    sumMin += a.min;
    sumPref += a.pref;
  }
  gaps += t[size_t(children.back())].ax[axis].after;
  float room = size - gaps;
  if (room <= sumMin) {
    for (size_t k = 0; k < n; ++k) sizes[k] = t[size_t(children[k])].ax[axis].min;
  } else if (room <= sumPref) {
    float f = (room - sumMin) / (sumPref - sumMin);
    for (size_t k = 0; k < n; ++k) {
      const Axis& a = t[size_t(children[k])].ax[axis];
      sizes[k] = a.min + (a.pref - a.min) * f;
    }
  } else {
    // Spare room goes to the stretching entries by their shares; one that reaches its maximum
    // hands the rest back to the others.
    std::vector<bool> full(n);
    for (size_t k = 0; k < n; ++k) sizes[k] = t[size_t(children[k])].ax[axis].pref;
    float spare = room - sumPref;
    while (spare > 0.001f) {
      float shares = 0;
      for (size_t k = 0; k < n; ++k)
        if (!full[k]) shares += t[size_t(children[k])].ax[axis].stretch;
      if (shares <= 0) break;
      bool capped = false;
      for (size_t k = 0; k < n && !capped; ++k) {
        const Axis& a = t[size_t(children[k])].ax[axis];
        if (full[k] || a.stretch <= 0) continue;
        if (sizes[k] + spare * a.stretch / shares >= a.max) {
          spare -= a.max - sizes[k];
          sizes[k] = a.max;
          full[k] = capped = true;
        }
      }
      if (capped) continue;
      for (size_t k = 0; k < n; ++k) {
        const Axis& a = t[size_t(children[k])].ax[axis];
        if (!full[k] && a.stretch > 0) sizes[k] += spare * a.stretch / shares;
      }
      spare = 0;
    }
  }
  float at = pos;
  for (size_t k = 0; k < n; ++k) {
    const Axis& a = t[size_t(children[k])].ax[axis];
    at += k == 0 ? a.before : Gap(t[size_t(children[k - 1])].ax[axis], a);
    Place(t, children[k], axis, at, sizes[k]);
    at += sizes[k];
  }
}

void Place(Tree& t, int32_t i, int axis, float pos, float size) {
  Entry& e = t[size_t(i)];
  e.pos[axis] = pos;
  e.size[axis] = size;
  if (!e.Group()) return;
  if (e.kind != Kind::kScroll) {
    PlaceChildren(t, e.children, axis, axis == e.MainAxis(), pos, size);
    return;
  }
  // A scroll view lays its content out from its own origin, at least as large as what shows.
  Axis content = ContentRange(t, e, axis);
  if (axis == 0) {
    float w = std::max(content.min, size);
    e.contentSize[0] = w;
    PlaceChildren(t, e.children, 0, false, 0, w);
    return;
  }
  bool horizontal = e.contentSize[0] > e.size[0];
  float visible = size - (horizontal ? ScrollbarHeight() : 0.0f);
  if (content.pref > visible && e.contentSize[0] <= e.size[0]) {
    // A vertical bar is needed after all: narrow the content and measure its height again.
    float w = std::max(ContentRange(t, e, 0).min, e.size[0] - ScrollbarWidth());
    e.contentSize[0] = w;
    PlaceChildren(t, e.children, 0, false, 0, w);
    for (int32_t c : e.children) Measure(t, c, 1);
    content = ContentRange(t, e, 1);
    horizontal = w > e.size[0] - ScrollbarWidth();
    visible = size - (horizontal ? ScrollbarHeight() : 0.0f);
  }
  float h = std::max(content.pref, visible);
  e.contentSize[1] = h;
  PlaceChildren(t, e.children, 1, true, 0, h);
}

void LayOut(Tree& t, float width, float height) {
  Measure(t, 0, 0);
  Place(t, 0, 0, 0, width);
  Measure(t, 0, 1);
  Place(t, 0, 1, 0, height);
}

AreaRun& Area() {
  State& s = S();
  if (s.areas.empty()) throw rt::InvalidOperationException("GUI layout used outside an area");
  return s.areas.back();
}

// Records an entry in the innermost group and finds its place: from the last layout while the
// entries still match it, else after what came before.
int32_t Add(Entry e) {
  AreaRun& run = Area();
  Open& o = run.open.back();
  Tree& t = run.tree;
  const int32_t i = static_cast<int32_t>(t.size());
  const int parentMain = t[size_t(o.entry)].MainAxis();
  t.push_back(std::move(e));
  t[size_t(o.entry)].children.push_back(i);
  Entry& n = t[size_t(i)];
  const Entry* cached = nullptr;
  if (run.matched && o.cached >= 0) {
    const Entry& g = (*run.cache)[size_t(o.cached)];
    if (o.next < g.children.size() && (*run.cache)[size_t(g.children[o.next])].kind == n.kind)
      cached = &(*run.cache)[size_t(g.children[o.next])];
  }
  if (!cached) run.matched = false;
  if (cached) {
    for (int a = 0; a < 2; ++a) {
      n.pos[a] = cached->pos[a];
      n.size[a] = cached->size[a];
      n.contentSize[a] = cached->contentSize[a];
    }
  } else {
    // One after another by the entry's own sizes.
    if (n.kind == Kind::kControl) MeasureControl(n, 0);
    const Axis& ax = n.ax[0];
    if (parentMain == 1) {
      n.pos[0] = o.x0 + ax.before;
      float room = o.width - ax.before - ax.after;
      n.size[0] =
          ax.stretch > 0 ? std::clamp(room, ax.min, std::max(ax.min, ax.max)) : std::clamp(room, ax.min, ax.pref);
      n.pos[1] = o.y0 + o.cursor;
    } else {
      n.pos[0] = o.x0 + o.cursor + ax.before;
      n.size[0] = ax.pref;
      n.pos[1] = o.y0;
    }
    if (n.Group()) {  // the room left, or what the options ask for
      const AxisOptions& w = n.opt[0];
      float room = parentMain == 1 ? o.width : o.width - o.cursor;
      n.size[0] = !std::isnan(w.fixed) ? w.fixed : std::max(0.0f, std::isnan(w.max) ? room : std::min(room, w.max));
    }
    if (n.kind == Kind::kControl) {
      MeasureControl(n, 1);
      n.pos[1] += n.ax[1].before;
      n.size[1] = n.ax[1].pref;
    } else if (!n.Group()) {
      n.size[1] = n.ax[1].pref;
    }
    n.contentSize[0] = n.size[0];
    n.contentSize[1] = n.size[1];
  }
  o.next++;
  if (!n.Group()) {
    float endX = n.pos[0] + n.size[0] + n.ax[0].after, endY = n.pos[1] + n.size[1] + n.ax[1].after;
    o.endX = std::max(o.endX, endX);
    o.endY = std::max(o.endY, endY);
    o.cursor = parentMain == 0 ? endX - o.x0 : endY - o.y0;
  }
  return i;
}

void OpenGroup(int32_t i) {
  AreaRun& run = Area();
  Open& parent = run.open.back();
  int32_t cached = -1;
  if (run.matched && parent.cached >= 0) {
    const Entry& g = (*run.cache)[size_t(parent.cached)];
    cached = g.children[parent.next - 1];
  }
  const Entry& e = run.tree[size_t(i)];
  Open o{i, cached};
  bool scroll = e.kind == Kind::kScroll;
  o.x0 = scroll ? 0 : e.pos[0];
  o.y0 = scroll ? 0 : e.pos[1];
  o.width = scroll ? e.contentSize[0] : e.size[0];
  o.endX = o.x0;
  o.endY = o.y0;
  run.open.push_back(o);
}

void CloseGroup(Kind kind, const char* what) {
  AreaRun& run = Area();
  if (run.open.size() < 2 || run.tree[size_t(run.open.back().entry)].kind != kind)
    throw rt::InvalidOperationException(what);
  Open o = run.open.back();
  run.open.pop_back();
  Open& parent = run.open.back();
  Entry& e = run.tree[size_t(o.entry)];
  if (!run.matched && kind != Kind::kScroll) {  // placed one after another: as large as its entries
    e.size[0] = std::max(e.size[0], o.endX - e.pos[0]);
    e.size[1] = o.endY - e.pos[1];
  }
  float endX = e.pos[0] + e.size[0], endY = e.pos[1] + e.size[1];
  parent.endX = std::max(parent.endX, endX);
  parent.endY = std::max(parent.endY, endY);
  parent.cursor = run.tree[size_t(parent.entry)].MainAxis() == 0 ? endX - parent.x0 : endY - parent.y0;
}

Entry NewEntry(Kind kind, GuiLayoutOptions options) {
  Entry e{kind, {}, {}, {}, std::nullopt, {}, {}, {}, {}};
  Parse(options, e.opt);
  return e;
}

Rect AddControl(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options) {
  Entry e = NewEntry(Kind::kControl, options);
  e.style.emplace(style);
  e.content = GuiContent(text);
  int32_t i = Add(std::move(e));
  return Area().tree[size_t(i)].rect();
}

// Spaces run along the enclosing group.
void AddSpace(float pixels, bool flexible) {
  AreaRun& run = Area();
  int main = run.tree[size_t(run.open.back().entry)].MainAxis();
  Entry e = NewEntry(flexible ? Kind::kFlexible : Kind::kSpace, {});
  Axis& a = e.ax[main];
  if (flexible) {
    a.max = kInf;
    a.stretch = kFlexible;
  } else {
    a.min = a.pref = a.max = std::max(0.0f, pixels);
  }
  Add(std::move(e));
}

const GuiStyle& Skin(rt::Ref<GuiStyle> GuiSkin::*member) {
  rt::Ref<GuiSkin> skin = Gui::skin();
  return *((*skin).*member);
}

}  // namespace

void GuiLayout::BeginArea(const Rect& position) {
  State& s = S();
  size_t ordinal = static_cast<size_t>(s.ordinal++);
  AreaRun run{ordinal, position.width, position.height, {}, {}, nullptr, false};
  if (ordinal < s.cache.size() && s.cache[ordinal] && s.cache[ordinal]->width == position.width &&
      s.cache[ordinal]->height == position.height) {
    run.cache = &s.cache[ordinal]->tree;
    run.matched = true;
  }
  // Without a layout to go by, the area is kept out of sight and out of reach for this pass.
  Gui::BeginGroup(run.matched ? position : Rect(position.x, position.y, 0, 0));
  Entry root = NewEntry(Kind::kVertical, {});
  root.size[0] = position.width;
  root.size[1] = position.height;
  run.tree.push_back(std::move(root));
  Open o{0, run.matched ? 0 : -1};
  o.width = position.width;
  run.open.push_back(o);
  s.areas.push_back(std::move(run));
}

void GuiLayout::EndArea() {
  State& s = S();
  if (s.areas.empty()) throw rt::InvalidOperationException("GUI layout area ended without one open");
  if (s.areas.back().open.size() != 1) throw rt::InvalidOperationException("GUI layout area ended inside a group");
  AreaRun run = std::move(s.areas.back());
  s.areas.pop_back();
  Gui::EndGroup();
  LayOut(run.tree, run.width, run.height);
  if (s.cache.size() <= run.ordinal) s.cache.resize(run.ordinal + 1);
  s.cache[run.ordinal] = Cached{run.width, run.height, std::move(run.tree)};
}

void GuiLayout::BeginHorizontal(GuiLayoutOptions options) { OpenGroup(Add(NewEntry(Kind::kHorizontal, options))); }
void GuiLayout::EndHorizontal() { CloseGroup(Kind::kHorizontal, "GUI layout: no horizontal group to end"); }
void GuiLayout::BeginVertical(GuiLayoutOptions options) { OpenGroup(Add(NewEntry(Kind::kVertical, options))); }
void GuiLayout::EndVertical() { CloseGroup(Kind::kVertical, "GUI layout: no vertical group to end"); }

Vector2 GuiLayout::BeginScrollView(const Vector2& scroll, GuiLayoutOptions options) {
  int32_t i = Add(NewEntry(Kind::kScroll, options));
  const Entry& e = Area().tree[size_t(i)];
  Vector2 at = Gui::BeginScrollView(e.rect(), scroll, Rect(0, 0, e.contentSize[0], e.contentSize[1]));
  OpenGroup(i);
  return at;
}

void GuiLayout::EndScrollView() {
  CloseGroup(Kind::kScroll, "GUI layout: no scroll view to end");
  Gui::EndScrollView();
}

void GuiLayout::Label(const rt::String& text, GuiLayoutOptions options) { Label(text, Skin(&GuiSkin::label), options); }
void GuiLayout::Label(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options) {
  Gui::Label(AddControl(text, style, options), text, style);
}
void GuiLayout::Box(const rt::String& text, GuiLayoutOptions options) { Box(text, Skin(&GuiSkin::box), options); }
void GuiLayout::Box(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options) {
  Gui::Box(AddControl(text, style, options), text, style);
}
bool GuiLayout::Button(const rt::String& text, GuiLayoutOptions options) {
  return Button(text, Skin(&GuiSkin::button), options);
}
bool GuiLayout::Button(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options) {
  return Gui::Button(AddControl(text, style, options), text, style);
}
rt::String GuiLayout::TextField(const rt::String& text, GuiLayoutOptions options) {
  return TextField(text, Skin(&GuiSkin::textField), options);
}
rt::String GuiLayout::TextField(const rt::String& text, const GuiStyle& style, GuiLayoutOptions options) {
  return Gui::TextField(AddControl(text, style, options), text, style);
}

void GuiLayout::Space(float pixels) { AddSpace(pixels, false); }
void GuiLayout::FlexibleSpace() { AddSpace(0, true); }

void GuiLayout::BeginPass() {
  State& s = S();
  s.areas.clear();
  s.ordinal = 0;
}

void GuiLayout::ResetForTests() { S() = State(); }

}  // namespace engine
