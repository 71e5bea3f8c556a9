// The display's density figures and pixel size. The drawing context takes the screen size from
// here, the resource loader its density bucket and the device screen its touch correction. Width
// and Height are snapshots of the last Init, not live values.
#pragma once

#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class ScreenDensity : public rt::Object {
  RT_CLASS("vmf.ScreenDensity")

 public:
  ScreenDensity() = default;  // carries no data of its own

  // Takes the fixed figures and the screen's current size; nothing changes on Android.
  static void Init();
  static void Refresh() { Init(); }

  static float get_Density() { return density_; }
  static void set_Density(float v) { density_ = v; }
  static int32_t get_Dpi() { return dpi_; }
  static void set_Dpi(int32_t v) { dpi_ = v; }
  static int32_t get_Height() { return height_; }
  static void set_Height(int32_t v) { height_ = v; }
  static int32_t get_Width() { return width_; }
  static void set_Width(int32_t v) { width_ = v; }
  static float get_AuxFactorA() { return auxA_; }
  static void set_AuxFactorA(float v) { auxA_ = v; }
  static float get_AuxFactorB() { return auxB_; }
  static void set_AuxFactorB(float v) { auxB_ = v; }
  static float get_AuxFactorC() { return auxC_; }
  static void set_AuxFactorC(float v) { auxC_ = v; }

  static constexpr float kDensity = 1.6f;
  static constexpr int32_t kDpi = 240;

 private:
  // Main thread only, like the screen they copy.
  static inline float density_ = 0.0f;
  static inline int32_t dpi_ = 0;
  static inline int32_t height_ = 0;
  static inline int32_t width_ = 0;
  static inline float auxA_ = 0.0f;
  static inline float auxB_ = 0.0f;
  static inline float auxC_ = 0.0f;
};

}  // namespace vmf
