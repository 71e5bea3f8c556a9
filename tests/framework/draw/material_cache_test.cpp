// Render-state keys, feature bitmasks, key names and pipeline sources, and the material cache.
#include <gtest/gtest.h>

#include <set>

#include "engine/gfx/pipeline.h"
#include "framework/media/pixel_image.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

using Materials = DrawTest;

rt::Ref<PixelImage> Image(int32_t kind) {
  auto img = rt::New<PixelImage>(2, 2);
  img->SetOpacityClass(kind);
  return img;
}

TEST_F(Materials, FeatureBitmasks) {
  auto g = Screen();
  g->Flush(true);  // batched, with the stencil: the transparency bits count
  MaterialFactory key;
  struct Case {
    int32_t mode, a, b;
    bool image;
    float alpha;
    int32_t flags;
  } cases[] = {
      {0, 255, 0, false, 1.0f, 0x4},                    // clip through the stencil only
      {1, 255, 0, false, 1.0f, 0x4},                    // mode 1 at full source weight is mode 0
      {2, 0, 0, false, 1.0f, 0x4 | 0x8080 | 0x200},     // weighted modes are blended
      {2, 100, 155, false, 1.0f, 0x4 | 0x2080 | 0x200},
      {2, 100, 100, false, 1.0f, 0x4 | 0x4080 | 0x200},
      {1, 100, 155, false, 1.0f, 0x4 | 0x2040 | 0x200},
      {1, 100, 255, false, 1.0f, 0x4 | 0x4040 | 0x200},
      {1, 0, 100, false, 1.0f, 0x4 | 0x8040 | 0x200},
      {0, 255, 0, true, 1.0f, 0x4 | 0x10 | 0x10000 | 0x100},  // opaque image
      {0, 255, 0, true, 0.5f, 0x4 | 0x10 | 0x200},            // alpha 0.5 makes it blended
      {0, 255, 0, true, 0.005f, 0x4 | 0x10 | 0x400},          // nearly invisible: cut-out
  };
  for (const auto& c : cases) {
    g->SetBlend(c.mode, c.a, c.b);
    key.Setup(*g, c.image ? Image(0) : nullptr, false, -1, 0, 0, c.alpha, 0);
    EXPECT_EQ(key.GetFlags(), c.flags) << c.mode << "," << c.a << "," << c.b << " " << c.alpha;
  }
  g->ResetBlend();
  key.Setup(*g, nullptr, false, 2, 0, 0, 1.0f, 0);
  EXPECT_EQ(key.GetFlags(), 0x4 | 0x200 | 0x1000);  // requested kind 2
  key.Setup(*g, nullptr, true, -1, 0, 0, 1.0f, 0);
  EXPECT_EQ(key.GetFlags(), 0x2);  // a mask pass
  g->MaskWriting = true;
  g->MaskFlag = true;
  key.Setup(*g, nullptr, false, -1, 0, 0, 1.0f, 0);
  EXPECT_EQ(key.GetFlags(), 0x2 | 0x8);
  g->MaskWriting = false;
  key.Setup(*g, Image(0), false, -1, 1, 1, 1.0f, 1);
  EXPECT_EQ(key.GetFlags(), 0x40000 | 0x20000 | 0x80000);  // specials short-circuit
  g->SetColorFilter(1, static_cast<int32_t>(0x80FF0000u));
  key.Setup(*g, Image(2), false, -1, 0, 0, 1.0f, 0);
  EXPECT_EQ(key.GetFlags(), 0x4 | 0x10 | 0x20 | 0x200);
  g->EndFrame(true);

  // The direct mode leaves out the transparency bits.
  g->SetColorFilter(0, 0);
  key.Setup(*g, Image(2), false, 2, 0, 0, 0.5f, 0);
  EXPECT_EQ(key.GetFlags(), 0x1 | 0x4 | 0x10);
}

TEST_F(Materials, EveryVariantHasItsOwnNameAndAValidSource) {
  const auto flags = MaterialFactory::VariantFlags();
  std::set<std::u16string> names;
  for (int32_t f : flags) {
    const rt::String name = MaterialFactory::KeyNameFor(f);
    EXPECT_TRUE(names.insert(std::u16string(name.View())).second) << name.ToUtf8();
    engine::PipelineDesc desc;
    EXPECT_NO_THROW(desc = engine::ParsePipeline(MaterialFactory::ShaderSourceFor(f))) << name.ToUtf8();
    EXPECT_EQ(desc.name, name);
    EXPECT_EQ(desc.stencil, (f & 0x4) != 0 || (f & 0x2) != 0 || (f & 0x80000) != 0) << name.ToUtf8();
  }
  EXPECT_GT(flags.size(), 400u);
  // Each bit leaves its own mark.
  for (int32_t bit : {0x1, 0x4, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000})
    EXPECT_NE(MaterialFactory::KeyNameFor(0x10), MaterialFactory::KeyNameFor(0x10 | bit)) << bit;
  EXPECT_NE(MaterialFactory::KeyNameFor(0x2), MaterialFactory::KeyNameFor(0x2 | 0x8));
  EXPECT_NE(MaterialFactory::KeyNameFor(0x20000), MaterialFactory::KeyNameFor(0x40000));
  // The destination pass of a weighted mode is queued before its source pass.
  EXPECT_LT(engine::ParsePipeline(MaterialFactory::ShaderSourceFor(0x8040 | 0x200)).queue,
            engine::ParsePipeline(MaterialFactory::ShaderSourceFor(0x4040 | 0x200)).queue);
  EXPECT_EQ(MaterialFactory::Reindent("a {\n\tb\n\n}"), "a {\n  b\n}");
}

TEST_F(Materials, CacheEntriesByTintAndQueueOffset) {
  auto g = Screen();
  auto& cache = *MaterialCache::Instance();
  auto plain = cache.GetPlainMaterial(*g, nullptr, false, -1, 0, 0, 0, 1.0f);
  EXPECT_EQ(plain.Get(), cache.GetPlainMaterial(*g, nullptr, false, -1, 0, 0, 0, 1.0f).Get());
  g->SetRenderQueueOffset(5);
  auto queued = cache.GetPlainMaterial(*g, nullptr, false, -1, 0, 0, 0, 1.0f);
  g->PopRenderQueueOffset();
  EXPECT_NE(plain.Get(), queued.Get());
  EXPECT_EQ(plain->GetShader().Get(), queued->GetShader().Get());
  EXPECT_EQ(queued->GetRenderQueue(), plain->GetRenderQueue() + 5);
  EXPECT_EQ(g->QueueOffset, 0);
  g->PopRenderQueueOffset();  // empty: nothing
  EXPECT_EQ(g->QueueOffset, 0);

  g->SetColorFilter(1, static_cast<int32_t>(0x80FF0000u));
  auto red = cache.GetPlainMaterial(*g, Image(0), false, -1, 0, 0, 0, 1.0f);
  g->SetColorFilter(1, static_cast<int32_t>(0x8000FF00u));
  auto green = cache.GetPlainMaterial(*g, Image(0), false, -1, 0, 0, 0, 1.0f);
  EXPECT_NE(red.Get(), green.Get());
  EXPECT_EQ(red->GetShader().Get(), green->GetShader().Get());
  EXPECT_NEAR(green->GetMaterial()->GetFloat(MaterialFactory::kTintAmountProperty), 128 / 255.0f, 1e-6);
  EXPECT_EQ(green->GetMaterial()->GetColor(MaterialFactory::kTintColorProperty), engine::Color(0, 1, 0, 1));

  // Rebind: the entry itself where the image already has it, else a copy stored for the image.
  auto img = Image(0);
  auto moved = cache.Rebind(plain, img);
  EXPECT_NE(moved.Get(), plain.Get());
  EXPECT_EQ(moved->key, plain->key);
  EXPECT_EQ(cache.Rebind(moved, img).Get(), moved.Get());
  plain->idle = 7;
  EXPECT_EQ(cache.Rebind(plain, nullptr).Get(), plain.Get());
  EXPECT_EQ(plain->idle, 0);

  // Custom materials: keyed by shader name and parameters; names must be texts.
  auto shader = engine::Shader::Compile("shader \"Test/Custom\"\nproperty _Amount float 0");
  rt::Array<rt::Ref<rt::Object>> params(4);
  params[0] = rt::BoxValue(rt::String("_Amount"));
  params[1] = rt::BoxValue(0.25f);
  params[2] = rt::BoxValue(rt::String("_Skipped"));
  auto custom = cache.GetCustomMaterial(shader, nullptr, params);
  EXPECT_FLOAT_EQ(custom->GetMaterial()->GetFloat("_Amount"), 0.25f);
  EXPECT_EQ(cache.GetCustomMaterial(shader, nullptr, params).Get(), custom.Get());
  params[0] = rt::BoxValue(3);
  EXPECT_THROW(cache.GetCustomMaterial(shader, nullptr, params), rt::InvalidCastException);
}

TEST_F(Materials, SweepReleasesOneIdleEntryPerImage) {
  auto g = Screen();
  auto& cache = *MaterialCache::Instance();
  auto img = Image(0);
  auto opaque = cache.GetPlainMaterial(*g, img, false, -1, 0, 0, 0, 1.0f);  // long-lived
  g->SetBlend(0, 255, 0);
  auto blended = cache.GetPlainMaterial(*g, img, false, -1, 0, 0, 0, 0.5f);
  auto busy = cache.GetPlainMaterial(*g, nullptr, false, -1, 0, 0, 0, 1.0f);
  ASSERT_TRUE(opaque->longLived);
  ASSERT_FALSE(blended->longLived);
  for (int i = 0; i < 51; ++i) {
    cache.Sweep();
    busy->idle = 0;  // handed out in every interval
  }
  EXPECT_TRUE(blended->IsReleased());
  EXPECT_FALSE(opaque->IsReleased());
  EXPECT_EQ(cache.TableFor(img)->entries.size(), 1u);
  for (int i = 0; i < 450; ++i) {
    cache.Sweep();
    busy->idle = 0;
  }
  EXPECT_TRUE(opaque->IsReleased());  // a long-lived entry lasts up to 500 idle sweeps
  EXPECT_FALSE(busy->IsReleased());
  EXPECT_EQ(cache.TableFor(img)->entries.size(), 0u);
  // A released entry makes its material again when asked.
  EXPECT_TRUE(blended->GetMaterial());
  EXPECT_FALSE(blended->IsReleased());
  // Looked up again after the sweep: a new entry in the table, not the swept one.
  auto again = cache.GetPlainMaterial(*g, img, false, -1, 0, 0, 0, 0.5f);
  EXPECT_NE(again.Get(), blended.Get());
  EXPECT_EQ(cache.TableFor(img)->entries.size(), 1u);
}

}  // namespace
}  // namespace vmf::testing
