// A fresh engine and drawing state per test: a small screen of known size, the material cache and
// shader registry emptied, the call log off; helpers to read the screen's pixels top-down.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/screen.h"
#include "engine/gfx/draw_log.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/material_cache.h"
#include "tests/support/fixed_font.h"

namespace vmf::testing {

class DrawTest : public ::testing::Test {
 protected:
  static constexpr int32_t kW = 64, kH = 48;

  void SetUp() override {
    engine::GL::ResetForTests();
    engine::RenderState::ResetForTests();
    engine::RenderTexture::set_active(nullptr);
    engine::Screen::HostSetSize(kW, kH);
    engine::ScreenTarget::Resize(kW, kH);
    ScreenDensity::set_Width(kW);
    ScreenDensity::set_Height(kH);
    MaterialCache::ResetForTests();
    ShaderRegistry::ResetForTests();
    DrawContext::RefusedCount = 0;
    DrawContext::StencilWrites = 0;
    UseFixedAdvanceFont();
    engine::DrawLog::Clear();
    engine::DrawLog::enabled = false;
  }
  void TearDown() override {
    engine::DrawLog::enabled = false;
    engine::DrawLog::Clear();
    engine::RenderTexture::set_active(nullptr);
    engine::GL::ResetForTests();
    engine::ScreenTarget::Resize(engine::ScreenTarget::kDefaultWidth, engine::ScreenTarget::kDefaultHeight);
  }

  // A screen context prepared and reset as the device screen hands it out.
  rt::Ref<DrawContext> Screen() {
    auto g = rt::New<DrawContext>();
    g->Reset();
    ClearScreen(0xFF202020u);
    return g;
  }

  static void ClearScreen(uint32_t argb) {
    engine::RenderTexture::set_active(nullptr);
    engine::GL::Clear(true, true, DrawContext::ArgbToColor(static_cast<int32_t>(argb)));
  }

  static engine::RgbaImage Frame() {
    engine::RgbaImage img(kW, kH);
    auto bytes = engine::ScreenTarget::ReadTopDown();
    std::memcpy(img.pixels.data(), bytes.data(), bytes.size());
    return img;
  }

  // 0xAARRGGBB of a screen pixel, (x, y) from the top left.
  static uint32_t Pixel(int32_t x, int32_t y) { return Frame().Argb(x, y); }
};

}  // namespace vmf::testing
