// Inline images: the registry, the width an image reserves on its row and the drawing of its
// frame part by part, scaled with the text size.
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "framework/base/boxed_int.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_set.h"
#include "framework/text/text_box.h"

namespace vmf {

namespace {

// What the text layer reads of a sprite set: the loop length, the overall and per-frame bounds
// (x, y, width, height) and the parts of a frame (12 values each: [1] image index, [2]..[5] source
// rectangle, [6] [7] destination offsets, [10] blend kind, [11] alpha in the top byte); layers
// without a part in that frame are left out.
struct SpriteFrames {
  static int32_t LoopLength(const SpriteSet& set) { return set.GetLoopLength(); }
  static std::array<int32_t, 4> Bounds(const SpriteSet& set) { return set.GetUnionArray(); }
  static std::array<int32_t, 4> FrameRect(const SpriteSet& set, int32_t frame) {
    const auto& r = set.GetFrameRect(frame);
    return {r[0], r[1], r[2], r[3]};
  }
  // Copies the records that exist and keeps their order, which is the order DrawImage paints them
  // in, so later parts lie on top.
  static std::vector<SpriteKeyRecord> Parts(SpriteSet& set, int32_t frame) {
    std::vector<SpriteKeyRecord> parts;
    for (const SpriteKeyRecord* r : set.GetPartCache(frame))
      if (r) parts.push_back(*r);
    return parts;
  }
  static rt::Ref<PixelImage> Image(const SpriteSet& set, int32_t index) { return set.GetImage(index); }
};

// Holds the images by the name used in a tag. Drawing and measuring look the name up each time, so
// a change here reaches text that is already laid out.
std::unordered_map<rt::String, rt::Ref<ImagePiece>>& Registry() {
  static std::unordered_map<rt::String, rt::Ref<ImagePiece>> registry;
  return registry;
}

// A missing, null or empty parameter counts as not given, so the image's own setting applies.
bool Present(const rt::Array<rt::String>& params, int32_t at) {
  return !params.IsNull() && at < params.Length() && !rt::String::IsNullOrEmpty(params[at]);
}

int32_t Decimal(const rt::String& text) {
  try {
    return BoxedInt::Parse(text.Trim());
  } catch (const rt::Exception&) {
    return 0;
  }
}

// The tag's frame overrides the registered one. A result of -1 stands for an animated image, whose
// frame is worked out when drawing.
int32_t FrameParam(const rt::Array<rt::String>& params, const ImagePiece& piece) {
  if (!Present(params, 1)) return piece.GetFrame();
  return params[1].Trim() == TextBox::kAnimatedFrame ? -1 : Decimal(params[1]);
}

// The fallback covers only a parameter that is not given; one that does not parse gives 0.
int32_t IntParam(const rt::Array<rt::String>& params, int32_t at, int32_t fallback) {
  return Present(params, at) ? Decimal(params[at]) : fallback;
}

}  // namespace

rt::Ref<ImagePiece> TextBox::FindImage(const rt::String& name) {
  if (name.IsNull()) return nullptr;
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

// A known name has its piece updated in place, so whoever holds that piece sees the new values.
// The divisor is at least 1 because DrawImage divides by it.
void TextBox::RegisterImage(const rt::String& name, const rt::Ref<SpriteSet>& image, int32_t frame,
                            int32_t frameDivisor, int32_t offsetX, int32_t offsetY, int32_t extraWidth,
                            int32_t percent, bool tint) {
  const int32_t divisor = frameDivisor < 2 ? 1 : frameDivisor;
  rt::Ref<ImagePiece> piece = FindImage(name);
  if (!piece) {
    Registry()[name] = rt::New<ImagePiece>(name, image, frame, divisor, offsetX, offsetY, extraWidth, percent, tint);
    return;
  }
  piece->SetImage(image);
  piece->SetFrame(frame);
  piece->SetTicksPerFrame(divisor);
  piece->SetOffsetX(offsetX);
  piece->SetOffsetY(offsetY);
  piece->SetExtraAdvance(extraWidth);
  // A fresh matrix replaces whatever was set on the piece before.
  piece->SetMatrix(rt::New<Matrix3>());
  piece->SetScalePercent(percent);
  piece->SetTintWithTextColor(tint);
}

bool TextBox::RemoveImage(const rt::String& name) { return !name.IsNull() && Registry().erase(name) > 0; }

void TextBox::ClearImages() { Registry().clear(); }

// Works out the room an image takes on its row at text size s. With a right edge of 20, an offset
// of 2, an extra advance of 1 and no transform, w is 23; at size 18 that is 1.5 * 23 = 34.5, cut
// to 34. At 50 percent w first drops to 11, giving 16. An unknown image takes no room.
int32_t TextBox::ImageWidth(const rt::Array<rt::String>& params, int32_t s) {
  const rt::Ref<ImagePiece> piece = FindImage(Present(params, 0) ? params[0] : rt::String());
  if (!piece) return 0;
  int32_t frame = FrameParam(params, *piece);
  const int32_t w0 = IntParam(params, 3, piece->GetOffsetX());
  std::array<int32_t, 4> r{0, 0, 0, 0};
  if (const auto image = piece->GetImage()) {
    if (frame == -1) {
      // An animated image reserves the bounds of all its frames, so the text after it does not
      // move as the frames change.
      r = SpriteFrames::Bounds(*image);
    } else {
      // A frame past the end falls back to the last one.
      frame = std::min(frame, SpriteFrames::LoopLength(*image) - 1);
      r = SpriteFrames::FrameRect(*image, frame);
    }
  }
  float right = static_cast<float>(r[0] + r[2]), bottom = static_cast<float>(r[1] + r[3]);
  // The corner is mapped as a whole because a matrix can mix both axes, though only the right edge
  // is used afterwards.
  if (const auto m = piece->GetMatrix()) m->MapPoint(right, bottom);
  int32_t w = piece->GetExtraAdvance() + w0 + static_cast<int32_t>(right + 0.9f);
  if (piece->GetScalePercent() != 100) w = piece->GetScalePercent() * w / 100;
  return static_cast<int32_t>(static_cast<float>(s) / 12.0f * static_cast<float>(w) + 0.01f);
}

// Gives the source width of the last part that has an image, without scaling it to the text size.
// An animated image is measured by its frame 0.
int32_t TextBox::ImageRevealWidth(const rt::Array<rt::String>& params) {
  const rt::Ref<ImagePiece> piece = FindImage(Present(params, 0) ? params[0] : rt::String());
  if (!piece || !piece->GetImage()) return 0;
  const int32_t frame = std::max(0, FrameParam(params, *piece));
  int32_t width = 0;
  for (const auto& part : SpriteFrames::Parts(*piece->GetImage(), frame))
    if (part[1] >= 0) width = part[4];
  return width;
}

// Once a unit is left this reports 1, even for an unknown image or one outside the box, so the
// reveal count stays in step with MeasureRevealed.
int32_t TextRun::DrawImage(const rt::Ref<DrawContext>& dc, int32_t units, float x, float yScrolled, float yTop,
                           float boxHeight, float rx, float ry) {
  if (units <= 0) return 0;
  const rt::Ref<ImagePiece> piece = TextBox::FindImage(Params.IsNull() || Params.Length() == 0 ? rt::String() : Params[0]);
  if (!piece) return 1;
  const float k = static_cast<float>(Style->GetSize()) / 12.0f;
  int32_t frame = FrameParam(Params, *piece);
  int32_t divisor = IntParam(Params, 2, piece->GetTicksPerFrame());
  // Checked again here because the tag can override the registered value, and 0 would divide by
  // zero below.
  if (divisor < 2) divisor = 1;
  const float w0 = static_cast<float>(IntParam(Params, 3, piece->GetOffsetX()));
  const float h0 = static_cast<float>(IntParam(Params, 4, piece->GetOffsetY()));
  const auto image = piece->GetImage();
  if (!image) return 1;
  SpriteSet& set = *image;
  const int32_t loop = SpriteFrames::LoopLength(set);
  // The owner's draw count drives the animation. With a count of 25, a divisor of 4 and a loop of
  // 5, 25 / 4 is 6 and 6 % 5 picks frame 1. A loop of 0 skips the remainder, which would otherwise
  // divide by zero.
  if (frame == -1) frame = loop == 0 ? Owner->GetDrawCount() / divisor : (Owner->GetDrawCount() / divisor) % loop;
  // Skips the image only when its scaled frame lies wholly above or below the box. Y is used
  // because ry is 0 under a transform.
  if (boxHeight != -1) {
    const auto r = SpriteFrames::FrameRect(set, frame);
    const float top = Y + yScrolled + h0;
    if (!(yTop <= top + k * static_cast<float>(r[1] + r[3]) && top + k * static_cast<float>(r[1]) <= yTop + boxHeight))
      return 1;
  }
  if (!TextBox::GetImageParts()) return 1;
  for (const auto& part : SpriteFrames::Parts(set, frame)) {
    if (part[1] < 0) continue;
    const int32_t kind = part[10];
    int32_t a = static_cast<int32_t>(static_cast<uint32_t>(part[11]) >> 24);
    // Folds the context's opacity into the part's own: 200 with a context value of 128 gives 200 *
    // 128 / 255 = 100.
    if (dc->BlendMode == 0 && dc->BlendA != 255) a = std::min(255, a * dc->BlendA / 255);
    bool blended = false, tinted = false;
    if (kind == 0 && piece->GetTintWithTextColor()) {
      dc->PushColorFilter(2, dc->GetColor());
      tinted = true;
    } else if (kind == 1 || kind == 2 || kind == 3) {
      // Kind 1 weights the two sides as a and 255 - a, so they add up to 255. Kinds 2 and 3 keep
      // the second at 255, and kind 3 also uses the other blend mode.
      dc->PushBlend(kind == 3 ? 2 : 1, a, kind == 1 ? 255 - a : 255);
      blended = true;
    }
    // Cut to whole units before the percentage is applied: a part 7 wide at size 18 becomes 10,
    // and 25 percent of that is 2.5.
    float dw = static_cast<float>(static_cast<int32_t>(k * static_cast<float>(part[4]) + 0.01f));
    float dh = static_cast<float>(static_cast<int32_t>(k * static_cast<float>(part[5]) + 0.01f));
    const int32_t percent = piece->GetScalePercent();
    if (percent != 100) {
      dw = dw * static_cast<float>(percent) / 100.0f;
      dh = dh * static_cast<float>(percent) / 100.0f;
    }
    const auto m = piece->GetMatrix();
    const bool matrix = m && !m->IsIdentity();
    if (matrix) dc->PushMatrix(m);
    try {
      dc->DrawRegionScaled(SpriteFrames::Image(set, part[1]), part[2], part[3], part[4], part[5],
                           x + rx + w0 + k * static_cast<float>(part[6]), yScrolled + ry + h0 + k * static_cast<float>(part[7]),
                           dw, dh);
    } catch (...) {
      // Undoes the pushes in reverse order and passes the exception on, so the context's stacks
      // stay balanced. Any new push needs its pop both here and in the normal path below.
      if (matrix) dc->PopMatrix();
      if (blended) dc->PopBlend();
      if (tinted) dc->PopColorFilter();
      throw;
    }
    if (matrix) dc->PopMatrix();
    if (blended) dc->PopBlend();
    if (tinted) dc->PopColorFilter();
  }
  return 1;
}

}  // namespace vmf
