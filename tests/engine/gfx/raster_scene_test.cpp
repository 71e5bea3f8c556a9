// Scenes drawn through immediate mode, meshes and blits, compared with reference pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "engine/gfx/camera.h"
#include "engine/gfx/draw_log.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh.h"
#include "tests/engine/gfx/raster_fixture.h"

namespace engine::testing {
namespace {

using Scene = RasterTest;

const char* kVertexColour =
    "shader \"Test/VertexColour\"\n"
    "ztest always; zwrite off\n";

const char* kTexturedOver =
    "shader \"Test/TexturedOver\"\n"
    "queue transparent\n"
    "texture _MainTex\n"
    "blend srcalpha oneminussrcalpha\n"
    "ztest always; zwrite off\n";

rt::Ref<Texture2D> Checker(int32_t n, FilterMode filter) {
  auto t = rt::New<Texture2D>(n, n, TextureFormat::ARGB32, false);
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x)
      t->SetPixel(x, y, ((x + y) & 1) ? Color(1, 0.8f, 0.2f, 1) : Color(0.2f, 0.4f, 1, 0.5f));
  t->Apply();
  t->set_filterMode(filter);
  t->set_wrapMode(TextureWrapMode::Clamp);
  return t;
}

TEST_F(Scene, FilledShapesAndVertexColours) {
  auto target = Target(64, 64);
  Mat(kVertexColour)->SetPass(0);
  Quad(4, 4, 24, 16, Color(1, 0, 0, 1));
  GL::Begin(GL::TRIANGLES);
  GL::Color(Color(1, 0, 0, 1));
  GL::Vertex3(36, 4, 0);
  GL::Color(Color(0, 1, 0, 1));
  GL::Vertex3(60, 4, 0);
  GL::Color(Color(0, 0, 1, 1));
  GL::Vertex3(48, 30, 0);
  GL::End();
  GL::Begin(GL::LINES);
  GL::Color(Color(1, 1, 1, 1));
  GL::Vertex3(4, 40, 0);
  GL::Vertex3(60, 60, 0);
  GL::Vertex3(4, 36.5f, 0);
  GL::Vertex3(60, 36.5f, 0);
  GL::End();
  // The rectangle covers exactly its pixels.
  EXPECT_EQ(Pixel(*target, 4, 4), Color32(255, 0, 0, 255).Packed());
  EXPECT_EQ(Pixel(*target, 27, 19), Color32(255, 0, 0, 255).Packed());
  EXPECT_NE(Pixel(*target, 28, 19), Color32(255, 0, 0, 255).Packed());
  EXPECT_NE(Pixel(*target, 27, 20), Color32(255, 0, 0, 255).Packed());
  EXPECT_TRUE(MatchesExactly(*target, "raster_shapes.png"));
}

// Indexed triangles draw and log as the same vertices given one by one: shared corners, a quad
// pair, a lone triangle and colours per vertex, with the draw log on and off (quads then go
// straight to the rasteriser); an index out of range draws nothing.
TEST_F(Scene, IndexedTrianglesMatchTheVertexByVertexForm) {
  const Vector3 v[] = {{4, 4, 2}, {30, 4, 2}, {30, 20, 2}, {4, 20, 2}, {40, 10, 4}, {60, 30, 4}, {36, 40, 4}};
  const Vector2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}, {0, 1}};
  const Color c[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                     Color(1, 0, 1, 1), Color(0, 1, 1, 1), Color(1, 1, 1, 0.5f)};
  // Two quads in a row (the second over the first), six indices that are no quad, the quad again
  // (over itself), a lone triangle.
  const int32_t idx[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 3, 4, 5, 6, 3, 2, 6, 0, 1, 2, 0, 2, 3, 4, 5, 6};
  const int32_t count = int32_t(std::size(idx));
  auto checker = Checker(4, FilterMode::Point);
  auto mat = Mat(kTexturedOver);
  mat->set_mainTexture(checker);
  std::vector<RgbaImage> frames;  // by logged, indexed, colours
  std::vector<std::vector<DrawLogEntry>> logs;
  for (bool logged : {true, false})
    for (bool indexed : {false, true})
      for (bool colours : {false, true}) {
        auto target = Target(64, 48);
        mat->SetPass(0);
        DrawLog::Clear();
        DrawLog::enabled = logged;
        GL::Color(Color(0.5f, 0.5f, 1, 1));
        if (indexed) {
          GL::DrawIndexedTriangles(v, uv, colours ? c : nullptr, 7, idx, count, -0.5f, 4);
        } else {
          GL::Begin(GL::TRIANGLES);
          for (int32_t k : idx) {
            if (colours) GL::Color(c[k]);
            GL::TexCoord2(uv[k].x, uv[k].y);
            GL::Vertex3(v[k].x, v[k].y, v[k].z * -0.5f / 4);
          }
          GL::End();
        }
        // The colour left by the last vertex is the one the next primitive starts with.
        GL::Begin(GL::QUADS);
        GL::TexCoord2(0, 0);
        GL::Vertex3(48, 40, 0);
        GL::Vertex3(60, 40, 0);
        GL::Vertex3(60, 46, 0);
        GL::Vertex3(48, 46, 0);
        GL::End();
        DrawLog::enabled = false;
        frames.push_back(Capture(*target));
        logs.push_back(DrawLog::Entries());
      }
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(frames[2 + k].pixels, frames[k].pixels);
    ASSERT_EQ(logs[2 + k].size(), 2u);
    EXPECT_EQ(logs[2 + k][0].vertexCount, logs[k][0].vertexCount);
    EXPECT_EQ(logs[2 + k][0].minX, logs[k][0].minX);
    EXPECT_EQ(logs[2 + k][0].maxY, logs[k][0].maxY);
    EXPECT_EQ(logs[2 + k][0].firstColor, logs[k][0].firstColor);
    for (int f = 4; f < 8; f += 2) EXPECT_EQ(frames[f + k].pixels, frames[k].pixels) << "unlogged " << f;
  }
  EXPECT_NE(frames[1].pixels, frames[0].pixels);
  // A projective modelview (w follows x): w of one, other than one, and behind the eye at some
  // corners; indexed quads map as the vertices given one by one do.
  for (float wx : {0.0f, 0.002f, -0.03f}) {
    SCOPED_TRACE(wx);
    Matrix4x4 warp = Matrix4x4::identity();
    warp.m30 = wx;
    RgbaImage drawn[2];
    for (bool indexed : {false, true}) {
      auto target = Target(64, 48);
      GL::MultMatrix(warp);
      mat->SetPass(0);
      if (indexed) {
        GL::DrawIndexedTriangles(v, uv, c, 7, idx, count, -0.5f, 4);
      } else {
        GL::Begin(GL::TRIANGLES);
        for (int32_t k : idx) {
          GL::Color(c[k]);
          GL::TexCoord2(uv[k].x, uv[k].y);
          GL::Vertex3(v[k].x, v[k].y, v[k].z * -0.5f / 4);
        }
        GL::End();
      }
      drawn[indexed] = Capture(*target);
    }
    EXPECT_EQ(drawn[1].pixels, drawn[0].pixels);
  }
  // Indices outside [0, count) anywhere in the list, and any index of an empty vertex list.
  struct Bad {
    int32_t count;
    int32_t idx[6];
  };
  for (const Bad& b : {Bad{7, {0, 1, 2, 0, 2, 7}}, Bad{7, {0, -1, 2, 0, 2, 3}}, Bad{7, {7, 1, 2, 0, 2, 3}},
                       Bad{7, {0, 1, 2, 0, 2, INT32_MIN}}, Bad{0, {0, 0, 0, 0, 0, 0}}}) {
    auto target = Target(8, 8);
    const RgbaImage before = Capture(*target);
    EXPECT_THROW(GL::DrawIndexedTriangles(v, uv, c, b.count, b.idx, 6, 1, 1), rt::IndexOutOfRangeException);
    EXPECT_EQ(Capture(*target).pixels, before.pixels);
  }
}

TEST_F(Scene, TexturedQuadsPointAndBilinear) {
  auto target = Target(64, 64);
  auto m = Mat(kTexturedOver);
  m->set_mainTexture(Checker(4, FilterMode::Point));
  m->SetPass(0);
  Quad(2, 2, 28, 28, Color::White());
  Quad(2, 34, 4, 4, Color::White());  // one texel per pixel
  m->set_mainTexture(Checker(4, FilterMode::Bilinear));
  m->SetPass(0);
  Quad(34, 2, 28, 28, Color(1, 1, 1, 1));
  Quad(34, 34, 28, 28, Color(0.5f, 1, 0.5f, 0.75f));  // modulated by the vertex colour
  EXPECT_TRUE(MatchesGolden(Capture(*target), "raster_textured.png", 1, 0));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

using Scene = RasterTest;

// The blend states the weighted drawing modes use, each over the same two-colour background.
TEST_F(Scene, BlendStates) {
  auto target = Target(80, 16);
  const char* blends[] = {
      "blend srcalpha oneminussrcalpha",                       // normal alpha
      "blend srcalpha one",                                    // additive
      "blend zero oneminussrcalpha",                           // darken by alpha
      "blend srcalpha one; blendop revsub",                    // subtract from the target
      "blend dstcolor zero",                                   // multiply
      "blend srcalpha oneminussrcalpha one oneminussrcalpha",  // separate alpha
      "blend off; colormask rg",                               // masked channels
      "blend one one; blendop max",                            // lighten
  };
  auto bg = Mat("shader \"Test/Bg\"\nztest always; zwrite off");
  bg->SetPass(0);
  Quad(0, 0, 80, 8, Color(0.2f, 0.6f, 1.0f, 1));
  Quad(0, 8, 80, 8, Color(1.0f, 0.4f, 0.1f, 0.5f));
  for (int i = 0; i < 8; ++i) {
    std::string src = "shader \"Test/Blend" + std::to_string(i) + "\"\nztest always; zwrite off\n" + blends[i];
    Mat(src.c_str())->SetPass(0);
    Quad(float(i * 10 + 1), 1, 8, 14, Color(0.9f, 0.5f, 0.2f, 0.6f));
  }
  // Additive over the lower band: 0.2 + 0.9 * 0.6 in red, clamped in blue.
  EXPECT_EQ(Color32::FromPacked(Pixel(*target, 12, 4)), Color32(189, 230, 255, 255));
  EXPECT_TRUE(MatchesExactly(*target, "raster_blends.png"));
}

// Writing a shape into the stencil without colour, then drawing only where it was written, then
// resetting the stencil with a clearing pass.
TEST_F(Scene, StencilWriteTestAndReset) {
  auto target = Target(48, 48);
  auto write =
      Mat("shader \"Test/StencilWrite\"\ncolormask 0\nztest always; zwrite off\n"
          "stencil ref 1 comp always pass replace");
  auto test =
      Mat("shader \"Test/StencilTest\"\nztest always; zwrite off\n"
          "stencil ref 1 comp equal pass keep");
  auto reset =
      Mat("shader \"Test/StencilReset\"\ncolormask 0\nztest always; zwrite off\n"
          "stencil ref 0 comp always pass replace");
  write->SetPass(0);
  GL::Begin(GL::TRIANGLES);
  GL::Vertex3(4, 4, 0);
  GL::Vertex3(44, 4, 0);
  GL::Vertex3(24, 44, 0);
  GL::End();
  EXPECT_EQ(Pixel(*target, 24, 10), Color32(32, 32, 32, 255).Packed()) << "the mask draws no colour";
  test->SetPass(0);
  Quad(0, 0, 48, 24, Color(0, 1, 0, 1));
  reset->SetPass(0);
  Quad(0, 0, 24, 48, Color::White());
  test->SetPass(0);
  Quad(0, 24, 48, 24, Color(1, 0, 1, 1));
  EXPECT_TRUE(MatchesExactly(*target, "raster_stencil.png"));
}

TEST_F(Scene, ViewportClipsAndMapsTheDrawing) {
  auto target = Target(48, 48);
  Mat(kVertexColour)->SetPass(0);
  GL::Viewport(Rect{8, 8, 24, 16});
  GL::LoadPixelMatrix(0, 48, 0, 48);
  Quad(-10, -10, 100, 100, Color(0, 0.5f, 1, 1));  // fills the viewport only
  Quad(0, 0, 24, 24, Color(1, 1, 0, 1));           // a quarter of the viewport
  EXPECT_EQ(Pixel(*target, 7, 8), Color32(32, 32, 32, 255).Packed());
  EXPECT_EQ(Pixel(*target, 8, 8), Color32(255, 255, 0, 255).Packed());
  EXPECT_EQ(Pixel(*target, 31, 23), Color32(0, 128, 255, 255).Packed());
  EXPECT_EQ(Pixel(*target, 32, 23), Color32(32, 32, 32, 255).Packed());
  EXPECT_TRUE(MatchesExactly(*target, "raster_viewport.png"));
}

TEST_F(Scene, RenderToTextureThenBlitAndRead) {
  auto layer = Target(16, 16);
  Mat(kVertexColour)->SetPass(0);
  Quad(0, 0, 8, 8, Color(1, 0, 0, 1));
  Quad(8, 8, 8, 8, Color(0, 0, 1, 1));
  auto screen = Target(32, 32);
  auto m = Mat(kTexturedOver);
  layer->set_filterMode(FilterMode::Point);
  m->set_mainTexture(layer);
  m->SetPass(0);
  Quad(8, 8, 16, 16, Color::White());  // drawn as an image, one texel per pixel
  Quad(0, 0, 8, 8, Color::White());    // scaled down by two
  auto copy = rt::New<RenderTexture>(32, 32, 0);
  Graphics::Blit(screen, copy);
  EXPECT_EQ(RenderTexture::active(), copy);
  Texture2D back(32, 32, TextureFormat::ARGB32, false);
  back.ReadPixels(Rect{0, 0, 32, 32}, 0, 0);
  EXPECT_EQ(back.GetPixel(8, 8).ToColor32(), Color32(255, 0, 0, 255));
  EXPECT_EQ(back.GetPixel(23, 23).ToColor32(), Color32(0, 0, 255, 255));
  EXPECT_TRUE(MatchesExactly(*copy, "raster_rtt.png"));
}

TEST_F(Scene, CutOutDiscardsBelowTheThreshold) {
  auto target = Target(32, 32);
  auto tex = rt::New<Texture2D>(4, 1, TextureFormat::ARGB32, false);
  tex->SetPixels32(rt::Array<Color32>{Color32(255, 0, 0, 0), Color32(255, 0, 0, 100), Color32(255, 0, 0, 128),
                                      Color32(255, 0, 0, 255)});
  tex->Apply();
  tex->set_filterMode(FilterMode::Point);
  auto m =
      Mat("shader \"Test/CutOut\"\nproperty _Cutoff float 0.5\ntexture _MainTex\n"
          "alphatest gequal _Cutoff\nztest always; zwrite off");
  m->set_mainTexture(tex);
  m->SetPass(0);
  Quad(0, 0, 32, 32, Color::White());
  EXPECT_EQ(Pixel(*target, 4, 4), Color32(32, 32, 32, 255).Packed());
  EXPECT_EQ(Pixel(*target, 12, 4), Color32(32, 32, 32, 255).Packed());
  EXPECT_EQ(Pixel(*target, 20, 4), Color32(255, 0, 0, 128).Packed()) << "opaque drawing keeps the texel";
  m->SetFloat("_Cutoff", 0.2f);
  m->SetPass(0);
  Quad(0, 0, 32, 16, Color::White());
  EXPECT_EQ(Pixel(*target, 12, 4), Color32(255, 0, 0, 100).Packed());
  EXPECT_TRUE(MatchesExactly(*target, "raster_cutout.png"));
}

// The blur of the camera image effect: a downsampling four-tap pass and spreading passes with the
// built-in averaging shader.
TEST_F(Scene, BlurPassesAverageTheirTaps) {
  auto source = Target(64, 64, 0);
  Mat(kVertexColour)->SetPass(0);
  Quad(24, 24, 16, 16, Color(1, 1, 1, 1));
  Quad(0, 0, 8, 64, Color(1, 0, 0, 1));
  auto blur = rt::New<Material>(Shader::Find(kBlurShader));
  ASSERT_TRUE(blur->shader()->isSupported());
  const int32_t w = source->width() / 4, h = source->height() / 4;
  auto buffer = RenderTexture::GetTemporary(w, h, 0);
  Graphics::BlitMultiTap(source, buffer, blur, {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
  const float spread = 0.6f;
  for (int i = 0; i < 3; ++i) {
    auto next = RenderTexture::GetTemporary(w, h, 0);
    const float d = 0.1f + float(i) * spread;
    Graphics::BlitMultiTap(buffer, next, blur, {{-d, -d}, {-d, d}, {d, d}, {d, -d}});
    RenderTexture::ReleaseTemporary(buffer);
    buffer = next;
  }
  auto out = rt::New<RenderTexture>(w, h, 0);
  Graphics::Blit(buffer, out);
  RenderTexture::ReleaseTemporary(buffer);
  EXPECT_TRUE(MatchesGolden(Capture(*out), "raster_blur.png", 1, 0));
}

// A mesh drawn with a transform under a camera that renders into a texture with a solid clear,
// then through an image effect.
TEST_F(Scene, CameraRendersMeshesIntoItsTarget) {
  auto target = rt::New<RenderTexture>(48, 32, 24);
  auto cam = Camera::Create();
  cam->orthographicSize = 16;  // 1 unit per pixel
  cam->set_position(Vector3{24, 16, -10});
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0, 0, 0.25f, 1);
  cam->targetTexture = target;
  auto mesh = rt::New<Mesh>();
  mesh->MarkDynamic();
  mesh->set_vertices(rt::Array<Vector3>{{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}});
  mesh->set_colors(rt::Array<Color>{Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  mesh->RecalculateBounds();
  EXPECT_EQ(mesh->bounds().max, (Vector3{8, 8, 0}));
  auto mat = Mat(kVertexColour);
  int hooks = 0;
  cam->AddRenderHook([&](Camera&) {
    ++hooks;
    mat->SetPass(0);
    Graphics::DrawMeshNow(mesh, Matrix4x4::TRS(Vector3{4, 4, 0}, Quaternion::identity(), Vector3{2, 2, 1}));
    Graphics::DrawMeshNow(
        mesh, Matrix4x4::TRS(Vector3{40, 4, 0}, Quaternion::AngleAxis(45, Vector3{0, 0, 1}), Vector3{1, 1, 1}));
  });
  cam->Render();
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(RenderTexture::active(), nullptr) << "the previous target is restored";
  EXPECT_EQ(Pixel(*target, 0, 0), Color32(0, 0, 64, 255).Packed());
  EXPECT_TRUE(MatchesExactly(*target, "raster_camera.png"));

  // An image effect replaces the rendered picture.
  cam->AddImageEffect([](const rt::Ref<RenderTexture>& src, const rt::Ref<RenderTexture>& dst) {
    auto invert =
        rt::New<Material>(rt::String("shader \"Test/Invert\"\ntexture _MainTex replace\nblend zero oneminussrccolor "
                                     "one zero\nztest always; zwrite off"));
    RenderTexture::set_active(dst);
    GL::Clear(false, true, Color::White());
    Graphics::Blit(src, dst, invert);
  });
  cam->Render();
  EXPECT_EQ(Pixel(*target, 0, 0), Color32(0, 0, 64, 255).Packed() ^ 0x00FFFFFFu);
  Object::DestroyImmediate(cam);
}

TEST_F(Scene, CamerasRenderInDepthOrderSkippingDisabledAndDestroyedOnes) {
  auto target = rt::New<RenderTexture>(4, 4, 0);
  std::string order;
  auto make = [&](const char* name, float depth) {
    auto c = Camera::Create();
    c->depth = depth;
    c->clearFlags = CameraClearFlags::Nothing;
    c->targetTexture = target;
    c->AddRenderHook([&order, name](Camera&) { order += name; });
    return c;
  };
  auto a = make("a", 2), b = make("b", -1), c = make("c", 2), off = make("x", 0), gone = make("y", 1);
  off->enabled = false;
  Object::DestroyImmediate(gone);
  Camera::RenderAll();
  EXPECT_EQ(order, "bac");  // ascending depth, creation order among equal depths
  EXPECT_EQ(Camera::main(), nullptr);
  c->SetMain(true);
  EXPECT_EQ(Camera::main().Get(), c.Get());
  for (auto& cam : {a, b, c, off}) Object::DestroyImmediate(cam);
  order.clear();
  Camera::RenderAll();
  EXPECT_EQ(order, "");
}

}  // namespace
}  // namespace engine::testing
