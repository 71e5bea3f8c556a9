// Shared set-up of the rasteriser scenes: a fresh engine state per test and capture of a render
// target as a top-down picture for the golden comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/gl.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/render_texture.h"
#include "tests/engine/gfx/text_golden.h"

namespace engine::testing {

inline RgbaImage Capture(const RenderTexture& t) {
  const Surface& s = t.Color();
  RgbaImage img(s.width, s.height);
  for (int32_t y = 0; y < s.height; ++y) std::memcpy(img.At(0, s.height - 1 - y), s.Row(y), size_t(s.width) * 4);
  return img;
}

// Integer geometry must match its reference exactly.
inline ::testing::AssertionResult MatchesExactly(const RenderTexture& t, const std::string& name) {
  return MatchesGolden(Capture(t), name, 0, 0);
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GL::ResetForTests();
    RenderTexture::set_active(nullptr);
  }
  void TearDown() override {
    RenderTexture::set_active(nullptr);
    GL::ResetForTests();
  }

  // A target of the given size made active, cleared to opaque dark grey, with the pixel matrix.
  rt::Ref<RenderTexture> Target(int32_t w, int32_t h, int32_t depth = 24) {
    auto t = rt::New<RenderTexture>(w, h, depth);
    RenderTexture::set_active(t);
    GL::Clear(true, true, Color(0.125f, 0.125f, 0.125f, 1));
    GL::LoadPixelMatrix();
    return t;
  }

  static rt::Ref<Material> Mat(const char* source) {
    auto m = rt::New<Material>(rt::String(source));
    EXPECT_NE(m->shader()->name(), kErrorShaderName) << source;
    return m;
  }

  static void Quad(float x, float y, float w, float h, const Color& c, float z = 0) {
    GL::Begin(GL::QUADS);
    GL::Color(c);
    GL::TexCoord2(0, 0);
    GL::Vertex3(x, y, z);
    GL::TexCoord2(1, 0);
    GL::Vertex3(x + w, y, z);
    GL::TexCoord2(1, 1);
    GL::Vertex3(x + w, y + h, z);
    GL::TexCoord2(0, 1);
    GL::Vertex3(x, y + h, z);
    GL::End();
  }

  static uint32_t Pixel(const RenderTexture& t, int32_t x, int32_t y) { return t.Color().At(x, y); }

  // Draws a scene with the span paths and with the per-fragment path (`draw(spans)` makes and
  // fills its own target), with and without AVX2, and expects the same colour, stencil and depth.
  template <class Draw>
  static void ExpectPathsAgree(const std::string& name, Draw&& draw) {
    for (bool wide : {true, false}) {
      rt::Ref<RenderTexture> out[2];
      for (int k = 0; k < 2; ++k) {
        Rasterizer::UseSpanPathsForTests(k == 0);
        Rasterizer::UseWideBlendsForTests(wide);
        out[k] = draw(k == 0);
      }
      Rasterizer::UseSpanPathsForTests(true);
      Rasterizer::UseWideBlendsForTests(true);
      const std::string where = name + (wide ? "" : " without AVX2");
      const size_t n = out[0]->Color().pixels.size();
      EXPECT_EQ(out[0]->Color().pixels, out[1]->Color().pixels) << where;
      EXPECT_EQ(0, std::memcmp(out[0]->StencilBuffer(), out[1]->StencilBuffer(), n)) << where;
      EXPECT_EQ(0, std::memcmp(out[0]->DepthBuffer(), out[1]->DepthBuffer(), n * sizeof(float))) << where;
    }
  }
};

}  // namespace engine::testing
