// A fresh record whose kit images are blank images named by their tags, and a drawing context
// whose call log names each image by its tag and marks region draws made mirrored.
#pragma once

#include <string>
#include <vector>

#include "framework/draw/draw_context.h"
#include "framework/media/pixel_image.h"
#include "framework/text/language.h"
#include "game/state/game_main.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {

class DrawKitRecord : public FreshRecord {
 protected:
  using G = game::GameMain;

  void SetUp() override {
    FreshRecord::SetUp();
    vmf::DrawContext::LogImageTags = true;
    savedRings = vmf::DrawContext::GetStaticMode();
    savedSpread = vmf::DrawContext::GetGlobalAlpha();
    G::TextObject = nullptr;
    g = rt::New<vmf::DrawContext>(240, 280);
    g->Recorder = [this](const std::string& line) { calls.push_back(g->Flags != 0 ? line + " mirrored" : line); };
    InstallSheets();
  }
  void TearDown() override {
    vmf::DrawContext::LogImageTags = false;
    vmf::DrawContext::SetStaticMode(savedRings);
    vmf::DrawContext::SetGlobalAlpha(savedSpread);
    G::TextObject = nullptr;
    g->Recorder = nullptr;
    g = nullptr;
    FreshRecord::TearDown();
  }

  static rt::Ref<vmf::PixelImage> Sheet(const std::string& tag) {
    auto image = rt::New<vmf::PixelImage>(0, 0);
    image->SetTag(rt::String::FromUtf8(tag));
    return image;
  }
  static void FillArray(rt::Array<rt::Ref<vmf::PixelImage>>& images, const std::string& prefix) {
    for (int32_t i = 0; i < images.Length(); ++i) images[i] = Sheet(prefix + std::to_string(i));
  }
  static void InstallSheets() {
    G::DigitSheet = Sheet("digits");
    G::PanelSheet = Sheet("panel");
    G::BadgeSheet = Sheet("badges");
    G::TabSheet = Sheet("tabs");
    G::MoneyUnitImage = Sheet("unit");
    G::ImagesField02 = Sheet("labels");
    G::ImagesField03 = Sheet("borders");
    G::ImagesField05 = Sheet("animated");
    G::ImagesField10 = Sheet("glow");
    G::ImagesField14 = Sheet("flat14");
    G::ImagesField15 = Sheet("flat15");
    G::ImageWorldA = Sheet("decor");
    FillArray(G::SeasonalImages, "season");
    FillArray(G::KindImages, "kind");
    FillArray(G::MapObjectImages, "body");
    FillArray(G::ImagesField17, "heads");
    FillArray(G::ImagesField18, "props");
    FillArray(G::FrameImages, "frame");
    FillArray(G::PhaseIconSheet, "rings");
  }
  // Runs in the language of index 0 (the base language, sprite captions) or 1 (wide text).
  static void Language(int32_t index) { vmf::Language::ForcedIndex = index; }

  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  // The log lines that start with the prefix.
  std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : Take())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  rt::Ref<vmf::DrawContext> g;
  std::vector<std::string> calls;
  int32_t savedRings = 0;
  float savedSpread = 1;
};

}  // namespace game_test
