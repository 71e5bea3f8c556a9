// An inline image of rich text: a sprite-set frame registered under a key, laid out like a wide
// character. Frame -1 animates with the text layer's frame counter, ticksPerFrame ticks a frame.
#pragma once

#include <cstdint>

#include "framework/draw/matrix3.h"
#include "framework/media/sprite_set.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class ImagePiece : public rt::Object {
  RT_CLASS("vmf.ImagePiece")

 public:
  ImagePiece(const rt::String& key, const rt::Ref<SpriteSet>& image, int32_t frame, int32_t ticksPerFrame,
             int32_t offsetX, int32_t offsetY, int32_t extraAdvance, int32_t scalePercent, bool tintWithTextColor)
      : key_(key),
        image_(image),
        frame_(frame),
        ticksPerFrame_(ticksPerFrame < 1 ? 1 : ticksPerFrame),
        offsetX_(offsetX),
        offsetY_(offsetY),
        extraAdvance_(extraAdvance),
        scalePercent_(scalePercent),
        tintWithTextColor_(tintWithTextColor) {}

  rt::String GetKey() const { return key_; }
  rt::Ref<SpriteSet> GetImage() const { return image_; }
  void SetImage(const rt::Ref<SpriteSet>& image) { image_ = image; }
  int32_t GetFrame() const { return frame_; }
  void SetFrame(int32_t frame) { frame_ = frame; }
  int32_t GetTicksPerFrame() const { return ticksPerFrame_; }
  void SetTicksPerFrame(int32_t ticks) { ticksPerFrame_ = ticks; }  // stored as given
  int32_t GetOffsetX() const { return offsetX_; }
  void SetOffsetX(int32_t v) { offsetX_ = v; }
  int32_t GetOffsetY() const { return offsetY_; }
  void SetOffsetY(int32_t v) { offsetY_ = v; }
  int32_t GetExtraAdvance() const { return extraAdvance_; }
  void SetExtraAdvance(int32_t v) { extraAdvance_ = v; }
  // The stored matrix itself: changing it changes the piece.
  rt::Ref<Matrix3> GetMatrix() const { return matrix_; }
  void SetMatrix(const rt::Ref<Matrix3>& m) { matrix_ = m; }
  int32_t GetScalePercent() const { return scalePercent_; }
  void SetScalePercent(int32_t v) { scalePercent_ = v; }
  bool GetTintWithTextColor() const { return tintWithTextColor_; }
  void SetTintWithTextColor(bool on) { tintWithTextColor_ = on; }

 private:
  rt::String key_;
  rt::Ref<SpriteSet> image_;
  int32_t frame_;
  int32_t ticksPerFrame_;
  int32_t offsetX_, offsetY_, extraAdvance_;
  rt::Ref<Matrix3> matrix_ = rt::New<Matrix3>();
  int32_t scalePercent_;
  bool tintWithTextColor_;
};

}  // namespace vmf
