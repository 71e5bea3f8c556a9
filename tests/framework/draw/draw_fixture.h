// A fresh engine and drawing state per test: a small screen of known size, the material cache and
// shader registry emptied, the call log off; helpers to read the screen's pixels top-down.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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
#include "framework/draw/sprite_batch.h"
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

  // Every batch of the context's current set in order: its material key, and the bits of what
  // its pages hold (counts, vertices, texture coordinates, colours, indices).
  static std::pair<std::vector<std::string>, std::vector<uint32_t>> BatchContents(DrawContext& g) {
    std::vector<std::string> keys;
    std::vector<uint32_t> bits;
    auto put = [&](float v) { bits.push_back(std::bit_cast<uint32_t>(v)); };
    for (const auto& [entry, batch] : g.GetRenderTarget().ordered) {
      keys.push_back(entry->key.ToUtf8());
      for (const auto& list : batch->pageLists)
        for (const auto& page : list->pages) {
          bits.push_back(static_cast<uint32_t>(page->vertexCount));
          for (int32_t i = 0; i < page->vertexCount; ++i) {
            const engine::Vector3& v = page->vertices[i];
            const engine::Vector2& uv = page->uvs[i];
            for (float f : {v.x, v.y, v.z, uv.x, uv.y}) put(f);
            if (batch->get_UsesColors())
              for (float f : {page->colors[i].r, page->colors[i].g, page->colors[i].b, page->colors[i].a}) put(f);
          }
          for (int32_t i = 0; i < page->indexCount; ++i) bits.push_back(static_cast<uint32_t>(page->indices[i]));
        }
    }
    return std::make_pair(keys, bits);
  }

  // A frame's batches (as BatchContents gives them) and its pixels.
  using HeldFrame = std::pair<std::pair<std::vector<std::string>, std::vector<uint32_t>>, engine::RgbaImage>;

  // A frame drawn with cached state against one that looked everything up: the same batches and
  // the same pixels.
  static void ExpectSameFrame(const HeldFrame& reused, const HeldFrame& fresh) {
    EXPECT_EQ(reused.first.first, fresh.first.first);
    EXPECT_EQ(reused.first.second, fresh.first.second);
    int32_t differ = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) differ += reused.second.Argb(x, y) != fresh.second.Argb(x, y);
    EXPECT_EQ(differ, 0);
  }
};

}  // namespace vmf::testing
