// Tiled, stretched and sliced sprite drawing: one layer's piece over an area, and three- and
// nine-slice bars and boxes from consecutive frames or layers.
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace vmf {

using namespace key_field;

namespace {

// Folds (x, y) into the context's transform when it has one, and removes it again at the end.
class Folded {
 public:
  // The transform test is made once and kept in on_, so the destructor calls PopLayer exactly when
  // FlushOffset was called, even if HasTransform would answer differently by then. x and y are
  // non-const references, so callers build this before using them.
  Folded(const rt::Ref<DrawContext>& g, float& x, float& y) : g_(g), on_(g->HasTransform()) {
    if (on_) g_->FlushOffset(x, y);
  }
  ~Folded() {
    if (on_) g_->PopLayer();
  }
  Folded(const Folded&) = delete;
  Folded& operator=(const Folded&) = delete;

 private:
  const rt::Ref<DrawContext>& g_;
  bool on_;
};

float F(int32_t v) { return static_cast<float>(v); }
// The small addition before truncation saves a size that rounding left just short of a whole
// pixel: 15.9995 gives 16, while 15.5 still gives 15.
int32_t Src(float v) { return static_cast<int32_t>(v + 0.001f); }
// Sizes that would never end a tiling loop draw nothing.
bool Drawable(const SpriteKeyRecord& r) { return r[kW] > 0 && r[kH] > 0; }

}  // namespace

SpriteKeyRecord& SpriteSet::RequirePiece(int32_t id, int32_t layer) {
  SpriteKeyRecord* r = GetFrameParts(id, layer);
  if (!r) rt::ThrowNullReference();
  return *r;
}

// Kind -2 is a flat colour, 0 or more is an image index, and other negative kinds draw nothing.
// The colour is split by byte, so 0x336699 gives 0x33, 0x66 and 0x99. An image piece has its size
// cut to whole pixels; a colour fill keeps the fraction.
void SpriteSet::FillPiece(const rt::Ref<DrawContext>& g, const SpriteKeyRecord& r, float x, float y, float w, float h) {
  if (r[kKind] == -2) {
    const int32_t c = r[kColour];
    g->SetColor(DrawContext::PackRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    g->FillRect(x, y, w, h);
  } else if (r[kKind] >= 0) {
    g->DrawRegion(LookupImage(GetImages(), r[kKind]), r[kSx], r[kSy], static_cast<int32_t>(w), static_cast<int32_t>(h),
                  x, y);
  }
}

void SpriteSet::ScaledCell(const rt::Ref<DrawContext>& g, const SpriteKeyRecord& r, int32_t sx, int32_t sy, int32_t sw,
                           int32_t sh, float x, float y, float dw, float dh) {
  if (r[kKind] == -2) {
    const int32_t c = r[kColour];
    g->SetColor(DrawContext::PackRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    g->FillRect(x, y, dw, dh);
  } else if (r[kKind] >= 0) {
    g->DrawRegionScaled(LookupImage(GetImages(), r[kKind]), sx, sy, sw, sh, x, y, dw, dh);
  }
}

// Repeats one piece from the top left and crops the last column and row: a piece 10 wide over w 25
// gives tiles of 10, 10 and 5. A w or h of -1 takes that dimension from the layer's bounds.
void SpriteSet::DrawLayerFill(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t layer, float x,
                              float y) {
  Folded fold(g, x, y);
  if (w == -1 || h == -1) {
    const IntRect b = GetFrameBounds(id, layer);
    if (w == -1) w = F(b.Width);
    if (h == -1) h = F(b.Height);
  }
  const SpriteKeyRecord r = RequirePiece(id, layer);
  // An infinite size would keep the loops running without end, and a piece without width or height
  // would never advance tx or ty.
  if (!Drawable(r) || !std::isfinite(w) || !std::isfinite(h)) return;
  for (float ty = 0; ty < h;) {
    const float th = std::min(h - ty, F(r[kH]));
    for (float tx = 0; tx < w;) {
      const float tw = std::min(w - tx, F(r[kW]));
      FillPiece(g, r, x + tx + F(r[kX]), y + ty + F(r[kY]), tw, th);
      tx += tw;
    }
    ty += th;
  }
}

// mx and my choose how each axis is covered. 0 repeats the piece and crops the last repeat; 1
// makes one cell of the whole length, cropping the source if the piece is longer; 2 stretches the
// full piece; 3 reads the size as a percentage of the bounds, then acts as 1; 4 draws the piece
// once at its own size and extends its last pixel line over the rest. With a piece 16 wide and w
// 40, mode 0 gives 16, 16 and 8, mode 2 one cell of 40, and mode 4 a cell of 16 plus 24 of
// extended edge.
void SpriteSet::DrawLayerScaled(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, int32_t mx, int32_t my,
                                float x, float y, float w, float h) {
  Folded fold(g, x, y);
  const IntRect b = GetFrameBounds(id, layer);
  // Negative sizes skip the percentage step so that -1 still reaches the lines below: w 50 over
  // bounds of 40 gives 20, w -1 gives 40.
  if (w >= 0 && mx == 3) w = F(b.Width) * w / 100;
  if (h >= 0 && my == 3) h = F(b.Height) * h / 100;
  if (w == -1) w = F(b.Width);
  if (h == -1) h = F(b.Height);
  const SpriteKeyRecord r = RequirePiece(id, layer);
  if (!Drawable(r) || !std::isfinite(w) || !std::isfinite(h)) return;
  const float pw = F(r[kW]), ph = F(r[kH]);
  for (float cy = 0; cy < h;) {
    const float restY = h - cy;
    float sh = std::min(ph, restY);
    float dh = my != 0 ? restY : sh;
    if (my == 2) sh = ph;
    if (my == 4) dh = sh;
    for (float cx = 0; cx < w;) {
      const float restX = w - cx;
      float sw = std::min(pw, restX);
      float dw = mx != 0 ? restX : sw;
      if (mx == 2) sw = pw;
      if (mx == 4) dw = sw;
      const float px = x + cx + F(r[kX]), py = y + cy + F(r[kY]);
      ScaledCell(g, r, r[kSx], r[kSy], Src(sw), Src(sh), px, py, dw, dh);
      // Stretches the last source column drawn, one pixel wide, from the piece's right edge to the
      // end of the area. Using w instead of restX is right because mode 4 leaves the loop after
      // one pass, with cx still 0.
      if (mx == 4 && dw < w)
        ScaledCell(g, r, r[kSx] + static_cast<int32_t>(dw) - 1, r[kSy], 1, Src(sh), px + dw, py, w - dw, dh);
      if (my == 4 && dh < h)
        ScaledCell(g, r, r[kSx], r[kSy] + static_cast<int32_t>(dh) - 1, Src(sw), 1, px, py + dh, dw, h - dh);
      if (mx == 4) break;
      cx += dw;
    }
    if (my == 4) break;
    cy += dh;
  }
  // With mode 4 on both axes, the extended column and row leave a rectangle past the bottom right
  // corner. The piece's last pixel fills it: 24 by 14 for a 16 by 16 piece in 40 by 30.
  if (mx == 4 && my == 4 && w > pw && h > ph)
    ScaledCell(g, r, r[kSx] + r[kW] - 1, r[kSy] + r[kH] - 1, 1, 1, x + F(r[kX]) + pw, y + F(r[kY]) + ph, w - pw,
               h - ph);
}

// px and py are percentages of the piece's size that set how much is covered, not a scale: a piece
// 40 wide at 250 covers 100 as 40, 40 and 20, and at 50 shows only its left 20.
void SpriteSet::DrawLayerTiled(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, float x, float y, float px,
                               float py) {
  if (!(px > 0) || !(py > 0)) return;
  const SpriteKeyRecord r = RequirePiece(id, layer);
  if (!Drawable(r)) return;
  const float tw = static_cast<float>(static_cast<int32_t>(F(r[kW]) * px / 100));
  const float th = static_cast<float>(static_cast<int32_t>(F(r[kH]) * py / 100));
  for (float ty = 0; ty < th;) {
    const float sh = std::min(th - ty, F(r[kH]));
    for (float tx = 0; tx < tw;) {
      const float sw = std::min(tw - tx, F(r[kW]));
      if (g->HasTransform()) {
        // Under a transform the piece's offset becomes a matrix of its own instead of being added
        // to the position. The catch block pops it before rethrowing, so the matrix stack stays
        // balanced.
        g->PushMatrix(Matrix3::SharedTranslation(F(r[kX]), F(r[kY])));
        try {
          FillPiece(g, r, x + tx, y + ty, sw, sh);
        } catch (...) {
          g->PopMatrix();
          throw;
        }
        g->PopMatrix();
      } else {
        FillPiece(g, r, x + tx + F(r[kX]), y + ty + F(r[kY]), sw, sh);
      }
      tx += sw;
    }
    ty += sh;
  }
}

void SpriteSet::DrawTiled(const rt::Ref<DrawContext>& g, int32_t id, float x, float y, float px, float py) {
  for (int32_t i = 0; i < GetLayerCount(); ++i) DrawLayerTiled(g, id, i, x, y, px, py);
}

// ---- three-slice bars from frames

void SpriteSet::DrawHSlices(const rt::Ref<DrawContext>& g, float w, int32_t first, float x, float y) {
  Folded fold(g, x, y);
  const IntRect l = GetFrameBox(first), r = GetFrameBox(first + 2);
  // A negative X in the left end's box means artwork that hangs over its origin. The ends are then
  // placed at x and x + w, and the middle fills the gap between their inner edges: with both boxes
  // at X -8 and 16 wide, w 100 leaves -8 + 100 - 8 = 84.
  if (l.X < 0) {
    const float m = F(r.X) + w - F(l.Right());
    if (m > 0) DrawLayerFill(g, m, -1, first + 1, 0, x + F(l.Right()), y);
    DrawFrame(g, first, -1, x, y);
    DrawFrame(g, first + 2, -1, x + w, y);
  } else {
    // Here the ends lie inside the bar, so w is raised to at least their joint width. Two ends of
    // 10 with w 15 give ww 20 and m 0, and the middle is left out.
    const float ww = std::max(w, F(l.Width + r.Width));
    const float m = ww - F(l.Width) - F(r.Width);
    if (m > 0) DrawLayerFill(g, m, -1, first + 1, 0, x + F(l.Width), y);
    DrawFrame(g, first, -1, x, y);
    DrawFrame(g, first + 2, -1, x + ww - F(r.Width), y);
  }
}

// The upright form of DrawHSlices: l holds the top end's box and r the bottom one's. The middle is
// drawn first, so the ends paint over it where they meet.
void SpriteSet::DrawVSlices(const rt::Ref<DrawContext>& g, float h, int32_t first, float x, float y) {
  Folded fold(g, x, y);
  const IntRect l = GetFrameBox(first), r = GetFrameBox(first + 2);
  if (l.Y < 0) {
    const float m = F(r.Y) + h - F(l.Bottom());
    if (m > 0) DrawLayerFill(g, -1, m, first + 1, 0, x, y + F(l.Bottom()));
    DrawFrame(g, first, -1, x, y);
    DrawFrame(g, first + 2, -1, x, y + h);
  } else {
    const float hh = std::max(h, F(l.Height + r.Height));
    const float m = hh - F(l.Height) - F(r.Height);
    if (m > 0) DrawLayerFill(g, -1, m, first + 1, 0, x, y + F(l.Height));
    DrawFrame(g, first, -1, x, y);
    DrawFrame(g, first + 2, -1, x, y + hh - F(r.Height));
  }
}

// An h of -1 takes the middle frame's height. Modes 0 and 2 repeat the middle along the bar and
// stretch it across; the ends use mode 2 both ways but keep their own width. Only layer 0 of each
// frame is drawn.
void SpriteSet::DrawHSlicesScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t first, float x, float y) {
  Folded fold(g, x, y);
  if (h == -1) h = F(GetFrameBox(first + 1).Height);
  const IntRect l = GetFrameBox(first), r = GetFrameBox(first + 2);
  if (l.X < 0) {
    const float m = F(r.X) + w - F(l.Right());
    if (m > 0) DrawLayerScaled(g, first + 1, 0, 0, 2, x + F(l.Right()), y, m, h);
    DrawLayerScaled(g, first, 0, 2, 2, x, y, F(l.Width), h);
    DrawLayerScaled(g, first + 2, 0, 2, 2, x + w, y, F(r.Width), h);
  } else {
    const float ww = std::max(w, F(l.Width + r.Width));
    const float m = ww - F(l.Width) - F(r.Width);
    if (m > 0) DrawLayerScaled(g, first + 1, 0, 0, 2, x + F(l.Width), y, m, h);
    DrawLayerScaled(g, first, 0, 2, 2, x, y, F(l.Width), h);
    DrawLayerScaled(g, first + 2, 0, 2, 2, x + ww - F(r.Width), y, F(r.Width), h);
  }
}

// The axes swap roles: w is the thickness, and the middle gets modes 2 and 0 to stretch across and
// repeat downwards.
void SpriteSet::DrawVSlicesScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t first, float x, float y) {
  Folded fold(g, x, y);
  if (w == -1) w = F(GetFrameBox(first + 1).Width);
  const IntRect l = GetFrameBox(first), r = GetFrameBox(first + 2);
  if (l.Y < 0) {
    const float m = F(r.Y) + h - F(l.Bottom());
    if (m > 0) DrawLayerScaled(g, first + 1, 0, 2, 0, x, y + F(l.Bottom()), w, m);
    DrawLayerScaled(g, first, 0, 2, 2, x, y, w, F(l.Height));
    DrawLayerScaled(g, first + 2, 0, 2, 2, x, y + h, w, F(r.Height));
  } else {
    const float hh = std::max(h, F(l.Height + r.Height));
    const float m = hh - F(l.Height) - F(r.Height);
    if (m > 0) DrawLayerScaled(g, first + 1, 0, 2, 0, x, y + F(l.Height), w, m);
    DrawLayerScaled(g, first, 0, 2, 2, x, y, w, F(l.Height));
    DrawLayerScaled(g, first + 2, 0, 2, 2, x, y + hh - F(r.Height), w, F(r.Height));
  }
}

// ---- three-slice bars from layers

void SpriteSet::DrawHSliceLayers(const rt::Ref<DrawContext>& g, float w, int32_t id, int32_t first, float x, float y) {
  if (g->Recording || g->Recorder)
    NoteDraw(g,
             "bar " + std::to_string(static_cast<int32_t>(w)) + " frame " + std::to_string(id) + " part " +
                 std::to_string(first),
             x, y);
  // A depth is counted, not a flag set, because DrawNineSliceLayers raises it too before calling
  // this method. OnExit lowers it on an exception as well as on a normal return.
  ++g->QuietDepth;
  rt::OnExit loud([&] { --g->QuietDepth; });
  Folded fold(g, x, y);
  const IntRect l = GetFrameBounds(id, first), m = GetFrameBounds(id, first + 1), r = GetFrameBounds(id, first + 2);
  // In this branch w is the length of the middle alone, not the distance between origins as in
  // DrawHSlices. For a left piece with X -8 and Width 8 and a middle at X 0, w 100 fills from x to
  // x + 100, where the right piece starts.
  if (l.X < 0) {
    if (w > 0) DrawLayerFill(g, w, -1, id, first + 1, x + F(l.Right()), y - F(m.Y));
    DrawFrame(g, id, first, x, y - F(l.Y));
    DrawFrame(g, id, first + 2, x + w - F(r.X), y - F(r.Y));
  } else {
    const float ww = std::max(w, F(l.Width + r.Width));
    const float mid = ww - F(l.Width) - F(r.Width);
    if (mid > 0) DrawLayerFill(g, mid, -1, id, first + 1, x + F(l.Width) - F(m.X), y - F(m.Y));
    DrawFrame(g, id, first, x - F(l.X), y - F(l.Y));
    DrawFrame(g, id, first + 2, x + ww - F(r.X) - F(r.Width), y - F(r.Y));
  }
}

// With a negative Y in the top piece, h is the middle's own length and each piece's X offset is
// cancelled, so all three line up on x. Otherwise h is the whole bar's length and the X offsets
// stay in effect.
void SpriteSet::DrawVSliceLayers(const rt::Ref<DrawContext>& g, float h, int32_t id, int32_t first, float x, float y) {
  Folded fold(g, x, y);
  const IntRect l = GetFrameBounds(id, first), m = GetFrameBounds(id, first + 1), r = GetFrameBounds(id, first + 2);
  if (l.Y < 0) {
    if (h > 0) DrawLayerFill(g, -1, h, id, first + 1, x - F(m.X), y + F(l.Bottom()));
    DrawFrame(g, id, first, x - F(l.X), y);
    DrawFrame(g, id, first + 2, x - F(r.X), y + h - F(r.Y));
  } else {
    const float hh = std::max(h, F(l.Height + r.Height));
    const float mid = hh - F(l.Height) - F(r.Height);
    if (mid > 0) DrawLayerFill(g, -1, mid, id, first + 1, x, y + F(l.Height) - F(m.Y));
    DrawFrame(g, id, first, x, y - F(l.Y));
    DrawFrame(g, id, first + 2, x, y + hh - F(r.Y) - F(r.Height));
  }
}

// Places the pieces as DrawHSliceLayers does, but stretches them to height h, where -1 takes the
// middle layer's height.
void SpriteSet::DrawHSliceLayersScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t first,
                                       float x, float y) {
  Folded fold(g, x, y);
  const IntRect l = GetFrameBounds(id, first), m = GetFrameBounds(id, first + 1), r = GetFrameBounds(id, first + 2);
  if (h == -1) h = F(m.Height);
  if (l.X < 0) {
    if (w > 0) DrawLayerScaled(g, id, first + 1, 0, 2, x + F(l.Right()), y - F(m.Y), w, h);
    DrawLayerScaled(g, id, first, 2, 2, x, y - F(l.Y), F(l.Width), h);
    DrawLayerScaled(g, id, first + 2, 2, 2, x + w - F(r.X), y - F(r.Y), F(r.Width), h);
  } else {
    const float ww = std::max(w, F(l.Width + r.Width));
    const float mid = ww - F(l.Width) - F(r.Width);
    if (mid > 0) DrawLayerScaled(g, id, first + 1, 0, 2, x + F(l.Width) - F(m.X), y - F(m.Y), mid, h);
    DrawLayerScaled(g, id, first, 2, 2, x - F(l.X), y - F(l.Y), F(l.Width), h);
    DrawLayerScaled(g, id, first + 2, 2, 2, x + ww - F(r.X) - F(r.Width), y - F(r.Y), F(r.Width), h);
  }
}

void SpriteSet::DrawVSliceLayersScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t first,
                                       float x, float y) {
  Folded fold(g, x, y);
  const IntRect l = GetFrameBounds(id, first), m = GetFrameBounds(id, first + 1), r = GetFrameBounds(id, first + 2);
  if (w == -1) w = F(m.Width);
  if (l.Y < 0) {
    if (h > 0) DrawLayerScaled(g, id, first + 1, 2, 0, x - F(m.X), y + F(l.Bottom()), w, h);
    DrawLayerScaled(g, id, first, 2, 2, x - F(l.X), y, w, F(l.Height));
    DrawLayerScaled(g, id, first + 2, 2, 2, x - F(r.X), y + h - F(r.Y), w, F(r.Height));
  } else {
    const float hh = std::max(h, F(l.Height + r.Height));
    const float mid = hh - F(l.Height) - F(r.Height);
    if (mid > 0) DrawLayerScaled(g, id, first + 1, 2, 0, x - F(m.X), y + F(l.Bottom()), w, mid);
    DrawLayerScaled(g, id, first, 2, 2, x, y - F(l.Y), w, F(l.Height));
    DrawLayerScaled(g, id, first + 2, 2, 2, x, y + hh - F(r.Y) - F(r.Height), w, F(r.Height));
  }
}

// ---- nine-slice boxes

void SpriteSet::DrawNineSlice(const rt::Ref<DrawContext>& g, float w, float h, int32_t first, float x, float y) {
  // The nine frames run row by row from first: 0 to 2 on top, 3 to 5 in the middle, 6 to 8 at the
  // bottom. Both DrawHSlices rows come last and so cover the joins.
  Folded fold(g, x, y);
  const IntRect tl = GetFrameBox(first), tr = GetFrameBox(first + 2), bl = GetFrameBox(first + 6);
  const SpriteKeyRecord* centre = GetFrameParts(first + 4, 0);
  // Only kind -1 marks the centre as empty. An absent record still counts as a centre, and
  // RequirePiece throws once the fill is reached.
  const bool hasCentre = !(centre && (*centre)[kKind] == -1);
  if (tl.X < 0) {
    const float inner = F(bl.Y) + h - F(tl.Bottom());
    if (inner > 0) {
      DrawLayerFill(g, -1, inner, first + 3, 0, x, y + F(tl.Bottom()));
      if (hasCentre) DrawLayerFill(g, w, h, first + 4, 0, x, y);
      DrawLayerFill(g, -1, inner, first + 5, 0, x + w, y + F(tr.Bottom()));
    }
    DrawHSlices(g, w, first, x, y);
    DrawHSlices(g, w, first + 6, x, y + h);
  } else {
    // Raising the size keeps opposite corners from overlapping. Sides and centre need room both
    // ways: corners 10 by 10 with w 15 give ww 20 and cw 0, so only the two rows are drawn.
    const float ww = std::max(w, F(tl.Width + tr.Width)), hh = std::max(h, F(tl.Height + bl.Height));
    const float d = hh - F(tl.Height) - F(bl.Height), cw = ww - F(tl.Width) - F(tr.Width);
    if (d > 0 && cw > 0) {
      DrawLayerFill(g, -1, d, first + 3, 0, x, y + F(tl.Height));
      if (hasCentre) DrawLayerFill(g, cw, d, first + 4, 0, x + F(tl.Width), y + F(tl.Height));
      DrawLayerFill(g, -1, d, first + 5, 0, x + ww - F(tr.Width), y + F(tr.Height));
    }
    DrawHSlices(g, ww, first, x, y);
    DrawHSlices(g, ww, first + 6, x, y + hh - F(bl.Height));
  }
}

void SpriteSet::DrawNineSliceLayers(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t first, float x,
                                    float y) {
  if (g->Recording || g->Recorder)
    NoteDraw(g,
             "box " + std::to_string(static_cast<int32_t>(w)) + "x" + std::to_string(static_cast<int32_t>(h)) +
                 " frame " + std::to_string(id) + " part " + std::to_string(first),
             x, y);
  ++g->QuietDepth;
  rt::OnExit loud([&] { --g->QuietDepth; });
  Folded fold(g, x, y);
  const IntRect tl = GetFrameBounds(id, first), tr = GetFrameBounds(id, first + 2);
  const IntRect bl = GetFrameBounds(id, first + 6), r5 = GetFrameBounds(id, first + 5);
  const SpriteKeyRecord* centre = GetFrameParts(id, first + 4);
  const bool hasCentre = !(centre && (*centre)[kKind] == -1);
  if (tl.X < 0) {
    if (h > 0) {
      DrawLayerFill(g, -1, h, id, first + 3, x, y + F(tl.Bottom()));
      if (hasCentre) DrawLayerFill(g, w, h, id, first + 4, x, y);
      DrawLayerFill(g, -1, h, id, first + 5, x + w - F(tr.X), y + F(tr.Bottom()));
    }
    // DrawHSliceLayers takes the corner's Y off the position, so tl.Y is added here to put it
    // back. With tl.Y at -8 the top row starts at y - 8, while the bottom row starts at y + h.
    DrawHSliceLayers(g, w, id, first, x, y + F(tl.Y));
    DrawHSliceLayers(g, w, id, first + 6, x, y + h);
  } else {
    const float ww = std::max(w, F(tl.Width + tr.Width)), hh = std::max(h, F(tl.Height + bl.Height));
    const float d = hh - F(tl.Height) - F(bl.Height), cw = ww - F(tl.Width) - F(tr.Width);
    if (d > 0 && cw > 0) {
      // The left side and the centre get plain x and y, so the offsets in their own records decide
      // where they start.
      DrawLayerFill(g, -1, d, id, first + 3, x, y);
      if (hasCentre) DrawLayerFill(g, cw, d, id, first + 4, x, y);
      DrawLayerFill(g, -1, d, id, first + 5, x + ww - F(r5.X) - F(tr.Width), y);
    }
    DrawHSliceLayers(g, ww, id, first, x, y);
    DrawHSliceLayers(g, ww, id, first + 6, x, y + hh - F(bl.Height));
  }
}

}  // namespace vmf
