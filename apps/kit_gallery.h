// The game program's kit gallery (--kit-gallery PAGE): a developer page of the map drawing kit
// drawn from the shipped packs and master data, one page at a time, the arrow keys turning
// pages: every registered pose with a few face and body pairs and the glow, digits and money,
// plates, labels and texts, the window pieces, every kind's picture, kind cards and map 0's
// ground drawn by the ground pass into an off-screen layer. Art the packs lack is counted
// (missing_art.h) and reported at quit.
#pragma once

#include <cstdint>
#include <string>

#include "framework/app/scene.h"

namespace vmf_apps {

class KitGallery {
 public:
  static int32_t PageCount();
  // Switches the gallery on, starting at the page; false for a page outside the gallery.
  static bool Open(int32_t firstPage);
  static bool IsOn() { return on_; }
  static rt::Ref<vmf::Scene> MakeScene();
  // "kit gallery: 20 pages, 0 missing art"
  static std::string Summary();

 private:
  static inline bool on_ = false;
  static inline int32_t firstPage_ = 0;
};

}  // namespace vmf_apps
