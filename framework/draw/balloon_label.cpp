/*
 * Lays out and draws a framed text above an anchor point, either at once or through a queue kept
 * on an image. Draw picks the path: a screen context goes to DrawDirect, another one to Queue,
 * which stores a private copy scaled to the current transform. DrawImageTasks later walks that
 * queue on the screen and calls Draw on each copy, with a matrix that carries the copy's bounds
 * and obstacles to where the image appears. AddClipToTargetStates reaches just the copies queued
 * so far, so it has to run between those two steps.
 */
#include "framework/draw/balloon_label.h"

#include <cmath>

#include "framework/containers/hit_test.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/draw/text_style.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "runtime/scope_exit.h"
#include "runtime/throw.h"

namespace vmf {

rt::Ref<EdgeRectF> DrawState::Scratch = rt::New<EdgeRectF>();

// The task draws from its own copy, so Queue can rescale and bound it while the caller goes on
// changing its balloon.
BalloonRenderTask::BalloonRenderTask(const rt::Ref<DrawState>& balloon, const rt::Ref<OffscreenLayer>& layer, float x,
                                     float y)
    : Balloon(rt::New<DrawState>(balloon)), X(x), Y(y), Layer(layer) {}

DrawState::DrawState()
    : Bounds(rt::New<EdgeRectF>()), LeftIconRect(rt::New<EdgeRectF>()), RightIconRect(rt::New<EdgeRectF>()) {}

// The default constructor has to run first: CopyFrom writes into Bounds, which must already exist.
DrawState::DrawState(const rt::Ref<DrawState>& other) : DrawState() { CopyFrom(other); }

rt::Ref<DrawState> DrawState::Create(const rt::String& text, int32_t color) {
  auto s = rt::New<DrawState>();
  s->Reset(text, color);
  return s;
}

// Bounds is copied by value, so SetBounds on a copy leaves the source alone. The two icon
// rectangles and Style are left out because drawing sets them before use.
void DrawState::CopyFrom(const rt::Ref<DrawState>& o) {
  SetText(o->Text);
  ShadowColor = o->ShadowColor;
  Shadow = o->Shadow;
  TextColor = o->TextColor;
  Scale = o->Scale;
  Tail = o->Tail;
  LeftIconSet = o->LeftIconSet;
  LeftIconFrame = o->LeftIconFrame;
  RightIconSet = o->RightIconSet;
  RightIconFrame = o->RightIconFrame;
  LeftIconWidth = o->LeftIconWidth;
  RightIconWidth = o->RightIconWidth;
  TopExtra = o->TopExtra;
  BottomExtra = o->BottomExtra;
  Callback = o->Callback;
  CountedCallback = o->CountedCallback;
  HasBounds = o->HasBounds;
  FrameSet = o->FrameSet;
  FontSize = o->FontSize;
  MaxWidth = o->MaxWidth;
  DrawCount = o->DrawCount;
  ViewScale = o->ViewScale;
  Bounds->CopyFrom(o->Bounds);
  Obstacles = o->Obstacles;  // the same rectangles
}

void DrawState::Reset(const rt::String& text, int32_t color) {
  SetText(text);
  TextColor = color;
  Scale = 1.0f;
  FrameSet = SystemImages::GetSprite(kFrameSetIndex);
  FontSize = kDefaultFontSize;
  DrawCount = 0;
  ViewScale = 1.0f;
  Tail = true;
  LeftIconWidth = RightIconWidth = TopExtra = BottomExtra = 0;
  HasBounds = false;
  ShadowColor = kDefaultShadowColor;
  Shadow = true;
  LeftIconSet = RightIconSet = nullptr;
  Callback = nullptr;
  CountedCallback = nullptr;
  Obstacles.clear();
}

// Text holds the translated result, not the string given, so CopyFrom and Draw pass an already
// translated text through here again.
void DrawState::SetText(const rt::String& text) { Text = Language::TranslateFormat(text, kTextArgument); }

// Reserves room beside the text for the callback to draw in. The icon sets are cleared, or icons
// from an earlier SetIcons would be painted into that room.
void DrawState::Init(int32_t leftWidth, int32_t rightWidth, int32_t topExtra, int32_t bottomExtra,
                     DrawCallback callback) {
  LeftIconWidth = leftWidth;
  RightIconWidth = rightWidth;
  TopExtra = topExtra;
  BottomExtra = bottomExtra;
  Callback = std::move(callback);
  CountedCallback = nullptr;
  LeftIconSet = RightIconSet = nullptr;
}

// Init clears CountedCallback, so the assignment has to come after it.
void DrawState::InitCounted(int32_t leftWidth, int32_t rightWidth, int32_t topExtra, int32_t bottomExtra,
                            CountedDrawCallback callback) {
  Init(leftWidth, rightWidth, topExtra, bottomExtra, nullptr);
  CountedCallback = std::move(callback);
}

// Entry 2 of a frame rectangle is its width. One unit is added as a gap towards the text: an icon
// 16 wide reserves 17, and a null set reserves nothing.
int32_t DrawState::IconWidth(const rt::Ref<SpriteSet>& set, int32_t frame) {
  return set ? set->GetFrameRect(frame)[2] + 1 : 0;
}

// Either set may be null: its side then gets width 0 and DrawDirect skips it.
void DrawState::SetIcons(const rt::Ref<SpriteSet>& leftSet, int32_t leftFrame, const rt::Ref<SpriteSet>& rightSet,
                         int32_t rightFrame, int32_t topExtra, int32_t bottomExtra, DrawCallback callback) {
  LeftIconSet = leftSet;
  LeftIconFrame = leftFrame;
  RightIconSet = rightSet;
  RightIconFrame = rightFrame;
  TopExtra = topExtra;
  BottomExtra = bottomExtra;
  Callback = std::move(callback);
  CountedCallback = nullptr;
  LeftIconWidth = IconWidth(leftSet, leftFrame);
  RightIconWidth = IconWidth(rightSet, rightFrame);
}

void DrawState::SetIconsCounted(const rt::Ref<SpriteSet>& leftSet, int32_t leftFrame,
                                const rt::Ref<SpriteSet>& rightSet, int32_t rightFrame, int32_t topExtra,
                                int32_t bottomExtra, CountedDrawCallback callback) {
  SetIcons(leftSet, leftFrame, rightSet, rightFrame, topExtra, bottomExtra, nullptr);
  CountedCallback = std::move(callback);
}

// Stored as edges: (10, 20, 30, 40) becomes left 10, top 20, right 40, bottom 60. Sums wrap on
// overflow.
void DrawState::AddClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  Obstacles.push_back(rt::New<EdgeRect>(x, y, rt::AddWrap(x, w), rt::AddWrap(y, h)));
}

// Bounds is ignored by drawing until HasBounds is set here. A second call replaces the first.
void DrawState::SetBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
  Bounds->Set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(rt::AddWrap(x, w)),
              static_cast<float>(rt::AddWrap(y, h)));
  HasBounds = true;
}

// A null set is allowed: the text then draws without a frame and the border sizes count as 0.
DrawState& DrawState::SetTag(const rt::Ref<SpriteSet>& frameSet) {
  FrameSet = frameSet;
  return *this;
}

void DrawState::Apply(const rt::Ref<DrawContext>& context, float x, float y) {
  Draw(context, engine::Matrix4x4::identity(), x, y);
}

void DrawState::Draw(const rt::Ref<DrawContext>& context, const engine::Matrix4x4& matrix, float x, float y) {
  SetText(Text);
  if (!context->IsScreen)
    Queue(context, x, y);
  else
    DrawDirect(context, matrix, x, y);
}

// Records a copy for later. Without a target image nothing is queued and DrawCount stays as it
// was.
void DrawState::Queue(const rt::Ref<DrawContext>& g, float x, float y) {
  if (!g->TargetImage) return;
  // A 60 x 20 probe shows how much the current transform enlarges things. If it comes back as 120
  // x 30, the factors are 2 and 1.5, and the smaller one scales the copy so that it fits both
  // ways.
  auto r = g->TransformRect(Scratch, 0, 0, 60, 20);
  const float k = std::min(r->GetWidth() / 60.0f, r->GetHeight() / 20.0f);
  const float v = g->Layer ? static_cast<float>(g->Layer->GetScale()) : 1.0f;
  BalloonRenderTask task(Self().As<DrawState>(), g->Layer, v * x, v * y);
  task.Balloon->Scale *= k;
  // The stencil clip takes precedence over the crop rectangle. With neither, the copy keeps the
  // bounds it took from its source.
  if (g->StencilOn) {
    const auto& c = g->GetClip();
    task.Balloon->SetBounds(c[0], c[1], c[2], c[3]);
  } else if (const auto* crop = g->GetCropRect()) {
    task.Balloon->SetBounds(rt::SatCast<int32_t>((*crop)[0]), rt::SatCast<int32_t>((*crop)[1]),
                            rt::SatCast<int32_t>((*crop)[2]), rt::SatCast<int32_t>((*crop)[3]));
  }
  g->TargetImage->AddBalloonTask(task);
  // Raised after the copy was made, so the queued copy still reports the count from before this
  // call.
  ++DrawCount;
}

// Works in units relative to the anchor, with y growing downwards, so the frame lies at negative
// y. The order is: fit the font, size the frame, cut the visible area by bounds and obstacles,
// then draw what is left.
void DrawState::DrawDirect(const rt::Ref<DrawContext>& g, const engine::Matrix4x4& M, float x, float y) {
  const float s = Scale * ViewScale;
  g->PushMatrix(Matrix3::SharedScale(s, s));
  g->PushOffsetLayer(x, y);
  if (!Style) Style = rt::New<TextStyle>();
  Style = g->GetStyle(Style);
  int32_t size = FontSize;
  // Shrinks the font one step at a time until the text fits. Size 9 may go down to 5, where the
  // loop stops even if the text is still too wide. A MaxWidth of 0 means no limit.
  if (MaxWidth > 0) {
    Style->Set(size, true);
    while (size > kSmallestFontSize && static_cast<float>(Style->MeasureString(nullptr, Text)) > s * MaxWidth)
      Style->Set(--size, true);
  }
  g->SetFontSize(size);
  Style = g->GetStyle(Style);
  const int32_t w = Style->MeasureString(nullptr, Text);
  // Width of the middle section: 3 less than the text, rounded down to even, so a text 50 wide
  // gives 46. The rest hangs over the side parts.
  const int32_t e = w < 3 ? 0 : ((w - 3) & ~1);

  int32_t L = 0, R = 0, T = 0, B = 0;
  // Parts 0, 2 and 6 are the top left, top right and bottom left corners; they supply the border
  // sizes for all nine parts.
  if (FrameSet) {
    L = FrameSet->GetFrameRect(0)[2];
    T = FrameSet->GetFrameRect(0)[3];
    R = FrameSet->GetFrameRect(2)[2];
    B = FrameSet->GetFrameRect(6)[3];
  }
  // The text's height does not enter H: the text lies over the top and bottom parts, and only
  // TopExtra and BottomExtra make the frame taller.
  const int32_t W = LeftIconWidth + RightIconWidth + e + L + R;
  const int32_t H = TopExtra + BottomExtra + T + B;
  // With W = 60 and H = 20 the frame spans x from -31 to 29 and y from -22 to -2. The 2 units left
  // below it belong to the tail.
  const int32_t left0 = -(W / 2) - 1, right0 = left0 + W, top0 = -H - 2, bottom0 = -2;

  // Two rectangles are tracked from here on: bl, bt, br, bb is the body tested against obstacles,
  // and LL, TL, RL, BL is the clip. The clip starts 200 units wider on each side, leaving room for
  // what callbacks draw beside the frame.
  float bl = static_cast<float>(left0) / Scale, bt = static_cast<float>(top0) / Scale;
  float br = static_cast<float>(right0) / Scale;
  float bb = static_cast<float>(Tail ? bottom0 + 2 : bottom0) / Scale;
  float LL = bl - 200, TL = bt - 200, RL = br + 200, BL = bb + 200;
  // Mapped into balloon units about the anchor.
  auto map = [&](float px, float py, float& ox, float& oy) {
    // With an identity matrix, Scale 2, ViewScale 1 and the anchor at 10, a point at 50 gives 50/4
    // - 10/4 = 10. The clip call multiplies by Scale to get 20, and the pushed scale turns that
    // into 40, the true distance from the anchor.
    const engine::Vector3 p = M.MultiplyPoint(engine::Vector3(px, py, 0));
    ox = p.x / Scale / Scale - x / Scale / Scale / ViewScale;
    oy = p.y / Scale / Scale - y / Scale / Scale / ViewScale;
  };
  if (HasBounds) {
    float ql, qt, qr, qb;
    map(Bounds->left, Bounds->top, ql, qt);
    map(Bounds->right, Bounds->bottom, qr, qb);
    // Right and bottom are settled first so that left and top can be held at or before them.
    // Bounds lying wholly to one side thus give a clip of width 0, not a negative one.
    RL = std::min(qr, RL);
    BL = std::min(qb, BL);
    LL = std::min(std::max(LL, ql), RL);
    TL = std::min(std::max(TL, qt), BL);
    bl = std::max(bl, LL);
    bt = std::max(bt, TL);
    br = std::min(br, RL);
    bb = std::min(bb, BL);
  }
  bool hidden = false;
  // Each obstacle is tested against the body as earlier ones have cut it, so the order of the list
  // can change the result.
  for (const auto& o : Obstacles) {
    float ol, ot, orr, ob;
    map(static_cast<float>(o->left), static_cast<float>(o->top), ol, ot);
    map(static_cast<float>(o->right), static_cast<float>(o->bottom), orr, ob);
    if (HitTest::RectsTouch(bl, bt, br - bl, bb - bt, ol, ot, orr - ol, ob - ot)) {
      // The flags tell which of the body's edges fall within the obstacle's span; spanInside means
      // its whole width does.
      const bool leftOut = bl < ol || bl > orr;
      const bool rightIn = ol <= br && br <= orr;
      const bool topOut = bt < ot || bt > ob;
      const bool bottomOut = ot > bb || ob < bb;
      const bool spanInside = rightIn && !leftOut;
      // The body's top edge is free. It can be cut only if the obstacle covers the full width and
      // the bottom edge: a body from -22 to 0 with an obstacle from -10 to 5 keeps -22 to -10.
      // Otherwise no single rectangle would remain, and the balloon is hidden.
      if (topOut) {
        if (!(spanInside && !bottomOut)) {
          hidden = true;
          continue;
        }
        bb = BL = ot;  // the obstacle covers the lower part
      } else if (bottomOut) {
        if (!spanInside) {
          hidden = true;
          continue;
        }
        bt = TL = ob;  // the obstacle covers the upper part
      } else if (leftOut != rightIn) {
        // Here the obstacle covers the full height. Equal flags mean that one side edge stays
        // free; unequal ones mean that the body is covered entirely or split in the middle.
        hidden = true;
        continue;
      }
      // After a cut in height neither condition holds, since the whole width was inside the
      // obstacle.
      if (leftOut) br = RL = ol;
      if (!rightIn) bl = LL = orr;
    } else {
      const bool right = br < ol, left = orr < bl, above = ob < bt, below = bb < ot;
      // An obstacle straight to one side limits the clip, so drawing in the 200 unit margin stops
      // at its edge. One lying diagonally is separated in two directions and leaves the clip
      // alone.
      if (right + left + above + below == 1) {
        if (left) LL = std::max(LL, orr);
        if (right) RL = std::min(RL, ol);
        if (above) TL = std::max(TL, ob);
        if (below) BL = std::min(BL, ot);
      }
    }
  }

  if (!hidden) {
    g->IntersectClip(true, LL * Scale, TL * Scale, (RL - LL) * Scale, (BL - TL) * Scale);
    const float fl = static_cast<float>(left0), ft = static_cast<float>(top0);
    const float fr = static_cast<float>(right0), fb = static_cast<float>(bottom0);
    g->LogBounds("balloon", fl, ft, fr - fl, fb - ft);
    if (FrameSet) {
      // Corners are drawn once, while edges and centre are tiled over the inner size. With no
      // extra height ih is 0 and the middle row draws nothing.
      const int32_t iw = W - L - R, ih = H - T - B;
      FrameSet->Draw(g, 0, -1, fl, ft, -1);
      DrawTiled(g, iw, -1, FrameSet, 1, fl + L, ft);
      FrameSet->Draw(g, 2, -1, fr - R, ft, -1);
      DrawTiled(g, -1, ih, FrameSet, 3, fl, ft + T);
      DrawTiled(g, iw, ih, FrameSet, 4, fl + L, ft + T);
      DrawTiled(g, -1, ih, FrameSet, 5, fr - R, ft + T);
      FrameSet->Draw(g, 6, -1, fl, fb - B, -1);
      DrawTiled(g, iw, -1, FrameSet, 7, fl + L, fb - B);
      FrameSet->Draw(g, 8, -1, fr - R, fb - B, -1);
      // Comes after the bottom edge because it overlaps it, starting at y = -6 while the frame
      // ends at -2.
      if (Tail) FrameSet->Draw(g, 9, -1, -5, -6, -1);
    }
    // Half of the overhang on each side: text 50 over a middle of 46 starts 2 units further left,
    // which keeps it centred.
    const float gap = static_cast<float>(w - e) * 0.5f;
    const float tx = fl + static_cast<float>(L + LeftIconWidth) - gap;
    const float textTop = static_cast<float>(-H + 2 + TopExtra);
    // A smaller font is moved down by half the difference from 9, so size 5 starts 2 units lower
    // and stays centred on the same line.
    const float ty = textTop + static_cast<float>(9 - size) * 0.5f;
    const bool rich = Text.Contains(u"<");
    auto drawText = [&](const rt::String& t, float px, float py) {
      if (rich)
        g->DrawValue(nullptr, t, 17, px, py);
      else
        g->DrawStringCore(nullptr, t, 17, px, py);
    };
    if (Shadow) {
      // This switch is static, so the earlier value is put back once the shadow is drawn; the text
      // itself then draws under the caller's setting.
      const bool parts = TextBox::GetImageParts();
      TextBox::SetImageParts(false);
      g->SetColor(ShadowColor);
      const rt::String s2 = TextBox::ParseHelperA(Text);
      drawText(s2, tx, ty + 0.5f);
      if (!PlatformBridge::IsLocaleInList()) drawText(s2, tx, ty + 0.25f);
      TextBox::SetImageParts(parts);
    }
    g->SetColor(TextColor);
    drawText(Text, tx, ty);

    const float p = static_cast<float>(Style->GetSize());
    if (LeftIconSet) {
      // The frame's own offset is subtracted so that its corner lands on the target, and the icon
      // is centred on the font size: 13 high beside size 9 begins 2 units above the text's top.
      const auto& f = LeftIconSet->GetFrameRect(LeftIconFrame);
      LeftIconSet->Draw(g, LeftIconFrame, -1, fl + L - gap - f[0], textTop - f[1] + (p - f[3]) * 0.5f, -1);
    }
    if (RightIconSet) {
      const auto& f = RightIconSet->GetFrameRect(RightIconFrame);
      // The extra 1 puts the gap unit from IconWidth on the text side of the right icon.
      RightIconSet->Draw(g, RightIconFrame, -1, fr - R - RightIconWidth + gap - f[0] + 1,
                         textTop - f[1] + (p - f[3]) * 0.5f, -1);
    }
    // These are the strips reserved beside the text. The rectangle objects are reused by the next
    // draw, so a callback must copy values it wants to keep.
    const float lx = fl + L - gap, rx = fr - R - RightIconWidth + gap;
    const float rt_ = ft + T - 4, rb = fb - B + 5;
    LeftIconRect->Set(lx, rt_, lx + LeftIconWidth, rb);
    RightIconRect->Set(rx, rt_, rx + RightIconWidth, rb);
    // The setters leave at most one of the two callbacks set. DrawCount is passed before this draw
    // is counted, so the first draw after Reset reports 0.
    if (CountedCallback)
      CountedCallback(g, LeftIconRect, RightIconRect, DrawCount, textTop);
    else if (Callback)
      Callback(g, LeftIconRect, RightIconRect, textTop);
    g->PopClip();
  }
  // These pops and the count run for a hidden balloon too; PopClip stays in the block above
  // because only that block narrowed the clip.
  g->PopStyle();
  g->PopLayer();
  g->PopMatrix();
  ++DrawCount;
}

void DrawState::DrawTiled(const rt::Ref<DrawContext>& g, int32_t w, int32_t h, const rt::Ref<SpriteSet>& set,
                          int32_t frame, float x, float y) {
  const SpriteKeyRecord* part = set->GetFrameParts(frame);
  if (!part) rt::ThrowIndexOutOfRange();
  using namespace key_field;
  const int32_t pw = (*part)[kW], ph = (*part)[kH];
  if (w == -1) w = pw;
  if (h == -1) h = ph;
  // An empty part would never advance.
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return;
  const rt::Ref<PixelImage> image = set->LookupImage(set->GetImages(), (*part)[kKind]);
  const int32_t sx = (*part)[kSx], sy = (*part)[kSy];
  // A part 10 wide over a width of 25 is drawn as 10, 10 and 5.
  for (int32_t r = 0; r < h; r += ph)
    for (int32_t c = 0; c < w; c += pw)
      g->DrawRegion(image, sx, sy, std::min(pw, w - c), std::min(ph, h - r), x + static_cast<float>(c),
                    y + static_cast<float>(r));
}

}  // namespace vmf

namespace vmf {

void DrawContext::AddClipToTargetStates(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!TargetImage) return;
  const auto& tasks = TargetImage->GetBalloonTasks();
  for (int32_t i = 0; i < TargetImage->GetBalloonTaskCount() && i < tasks.Length(); ++i)
    if (tasks[i].Balloon) tasks[i].Balloon->AddClip(x, y, w, h);
}

// Replays the texts and balloons queued on an image over the place (x, y, dw, dh) where its region
// (sx, sy, sw, sh) is shown. The tasks stay on the image, so it can be drawn again.
void DrawContext::DrawImageTasks(const rt::Ref<PixelImage>& image, float x, float y, float dw, float dh, float sx,
                                 float sy, float sw, float sh) {
  const int32_t texts = image->GetTextTaskCount(), balloons = image->GetBalloonTaskCount();
  if (!IsScreen || (texts <= 0 && balloons <= 0) || !(sw > 0 && sh > 0)) return;
  // One factor serves both directions: a 100 x 100 region shown at 200 x 150 gives 1.5.
  const float k = std::min(dw / sw, dh / sh);
  if (!(k > 0)) return;
  // Narrowed after the early returns, so each clip has its matching pop, which also runs if a task
  // throws.
  IntersectClip(true, x, y, dw, dh);
  rt::OnExit popClip([&] { PopClip(); });
  if (texts > 0) {
    static rt::Ref<TextStyle> scratch = rt::New<TextStyle>();
    const int32_t colour = Color;
    PushStyle();
    rt::OnExit restore([&] {
      PopStyle();
      SetColor(colour);
    });
    const auto& list = image->GetTextTasks();
    for (int32_t i = 0; i < texts && i < list.Length(); ++i) {
      const TextRenderTask& t = list[i];
      if (auto style = t.Font.As<TextStyle>()) {
        // Scaling happens on a shared scratch style, which leaves the font stored in the task
        // unchanged.
        scratch->Assign(style);
        // The added 0.01 keeps a product such as 6.9999 from being cut to 6 by rounding noise.
        scratch->Set(static_cast<int32_t>(std::trunc(k * static_cast<float>(style->GetSize()) + 0.01f)), false);
        SetStyle(scratch);
      }
      SetColor(t.Color);
      DrawStringCore(nullptr, t.Text, t.Anchor, x + k * (t.X - sx), y + k * (t.Y - sy));
    }
  }
  const auto& list = image->GetBalloonTasks();
  for (int32_t i = 0; i < balloons && i < list.Length(); ++i) {
    const BalloonRenderTask& t = list[i];
    if (!t.Balloon) continue;
    // The copy draws at the image's scale; its obstacles and bounds, in the image's pixels, map
    // to where the image is drawn (divided by the view scale, as the balloon's own mapping
    // expects).
    const float saved = t.Balloon->ViewScale;
    const float view = saved * k;
    t.Balloon->ViewScale = view;
    // The product applies its rightmost factor first. With k = 2, sx = 10, x = 100 and a saved
    // view scale of 1, an image x of 30 becomes 60, then 140, then 70; 140 is also the anchor
    // computed below for a task at X = 30.
    const engine::Matrix4x4 m =
        engine::Matrix4x4::Scale(engine::Vector3(1 / view, 1 / view, 1)) *
        engine::Matrix4x4::Translate(engine::Vector3(x - k * sx, y - k * sy, 0)) *
        engine::Matrix4x4::Scale(engine::Vector3(k, k, 1));
    rt::OnExit back([&] { t.Balloon->ViewScale = saved; });
    t.Balloon->Draw(SelfRef(), m, x + k * (t.X - sx), y + k * (t.Y - sy));
  }
}

}  // namespace vmf
