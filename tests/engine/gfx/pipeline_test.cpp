/*
 * Follows a shader's text from source to resolved state: ParsePipeline turns statements into a
 * PipelineDesc, a Material compiles a source and holds property values, and Resolve or SetPass
 * combines the two into a ResolvedPass. Bad source raises PipelineSyntaxException from
 * ParsePipeline, while a Material built from it logs the error and falls back to the error shader.
 * Compiled shaders can be found by name afterwards.
 */
#include "engine/gfx/pipeline.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/gfx/material.h"
#include "runtime/error_log.h"

namespace engine {
namespace {

TEST(Pipeline, ParsesEveryStatement) {
  // The source also mixes separators and comments: two properties share a line through a
  // semicolon, and both # and // comments must be skipped.
  PipelineDesc d = ParsePipeline(
      "shader \"Sprites/Tinted\"   # comment\n"
      "queue transparent+5\n"
      "property _Tint color 1 0 0 1; property _Amount float 0.25\n"
      "color vertex * _Tint\n"
      "texture _MainTex alpha\n"
      "tint _Tint _Amount\n"
      "alphatest greater 0.1\n"
      "blend srcalpha oneminussrcalpha one zero\n"
      "blendop revsub\n"
      "colormask rgb\n"
      "ztest gequal\n"
      "zwrite off  // trailing\n"
      "stencil ref 2 readmask 3 writemask 1 comp notequal pass incrsat fail zero zfail invert\n"
      "multitap average\n");
  EXPECT_EQ(d.name, "Sprites/Tinted");
  // The name transparent stands for 3000, and the +5 is added to it.
  EXPECT_EQ(d.queue, 3005);
  ASSERT_EQ(d.properties.size(), 2u);
  EXPECT_EQ(d.properties[0].value, (Vector4{1, 0, 0, 1}));
  EXPECT_EQ(d.colorSource, ColorSource::VertexTimesProperty);
  EXPECT_EQ(d.texture, TextureMode::Alpha);
  EXPECT_TRUE(d.tint);
  // An operand may be a property name, looked up when the material resolves, or a literal such as
  // the 0.1 of alphatest, kept in value.
  EXPECT_EQ(d.tintAmount.property, "_Amount");
  EXPECT_EQ(d.alphaTest, CompareFunc::Greater);
  EXPECT_FLOAT_EQ(d.alphaRef.value, 0.1f);
  EXPECT_TRUE(d.blend);
  // The four factors are source, destination, source alpha and destination alpha, so this is the
  // last word, zero.
  EXPECT_EQ(d.dstAlpha, BlendFactor::Zero);
  EXPECT_EQ(d.op, BlendOp::RevSub);
  // One bit a channel: rgb sets 1 + 2 + 4 = 7, where the default of all four is 0xF.
  EXPECT_EQ(d.colorMask, 7);
  EXPECT_EQ(d.ztest, CompareFunc::GEqual);
  EXPECT_FALSE(d.zwrite);
  EXPECT_TRUE(d.stencil);
  EXPECT_EQ(d.stencilRef.value, 2);
  EXPECT_EQ(d.readMask, 3);
  EXPECT_EQ(d.writeMask, 1);
  EXPECT_EQ(d.stencilComp, CompareFunc::NotEqual);
  EXPECT_EQ(d.stencilPass, StencilOp::IncrSat);
  EXPECT_EQ(d.stencilFail, StencilOp::Zero);
  EXPECT_EQ(d.stencilZFail, StencilOp::Invert);
  EXPECT_TRUE(d.multitap);
}

// The shader line alone is a valid source; these are the values left when no other statement sets
// them.
TEST(Pipeline, DefaultsAreOpaqueDepthTested) {
  PipelineDesc d = ParsePipeline("shader \"Plain\"");
  EXPECT_EQ(d.queue, 2000);
  EXPECT_FALSE(d.blend);
  EXPECT_EQ(d.colorMask, 0xF);
  EXPECT_EQ(d.ztest, CompareFunc::LEqual);
  EXPECT_TRUE(d.zwrite);
  EXPECT_FALSE(d.stencil);
  EXPECT_EQ(d.texture, TextureMode::None);
}

TEST(Pipeline, BadSourceNamesTheLine) {
  struct Case {
    const char* source;
    const char* fragment;
  } cases[] = {
      {"", "no 'shader'"},
      {"blend off", "must start with"},
      {"shader Unquoted", "quoted"},
      {"shader \"A\"\nblend srcalpha sideways", "line 2: unknown blend factor"},
      {"shader \"A\"\n\nztest sometimes", "line 3: unknown comparison"},
      {"shader \"A\"\nstencil ref 1 comp", "key and value pairs"},
      {"shader \"A\"\nstencil readmask 300", "0..255"},
      {"shader \"A\"\nwobble on", "unknown statement 'wobble'"},
      {"shader \"A\"\nalphatest greater 1x", "number or property"},
      {"shader \"A\"\ncolormask rgbx", "colour mask"},
  };
  for (const Case& c : cases) {
    try {
      ParsePipeline(c.source);
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const PipelineSyntaxException& e) {
      EXPECT_NE(e.Message().ToUtf8().find(c.fragment), std::string::npos) << e.Message().ToUtf8();
    }
  }
}

TEST(Shader, CompiledShadersAreFoundByNameAndBadSourceGivesTheErrorShader) {
  auto m = rt::New<Material>(rt::String("shader \"Test/Findable\"\nqueue 3100"));
  EXPECT_EQ(Shader::Find("Test/Findable"), m->shader());
  EXPECT_EQ(m->renderQueue(), 3100);
  m->set_renderQueue(3200);
  EXPECT_EQ(m->renderQueue(), 3200);
  EXPECT_TRUE(Shader::Find(kBlurShader)->isSupported());
  EXPECT_EQ(Shader::Find("Test/NotThere"), nullptr);

  std::vector<std::string> logged;
  // The sink holds a reference to logged, so it must be removed before that vector goes out of
  // scope.
  rt::SetErrorLogSink([&](const rt::String& s) { logged.push_back(s.ToUtf8()); });
  auto bad = rt::New<Material>(rt::String("shader \"Test/Broken\"\nblend nowhere"));
  rt::SetErrorLogSink(nullptr);
  EXPECT_EQ(bad->shader()->name(), kErrorShaderName);
  EXPECT_FALSE(bad->shader()->isSupported());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("line 2"), std::string::npos);
}

// SetPass keeps what it resolved; every property change after it must reach the next pass.
TEST(Material, SetPassSeesEveryChangeMadeSinceTheLastPass) {
  auto m = rt::New<Material>(
      rt::String("shader \"Test/Kept\"\nproperty _Cut float 0.5\ncolor _Color\ntexture _MainTex\nalphatest gequal _Cut"));
  auto a = rt::New<Texture2D>(2, 2, TextureFormat::ARGB32, false), b = rt::New<Texture2D>(2, 2, TextureFormat::ARGB32, false);
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool(const ResolvedPass&)> seen;
  } cases[] = {
      {"colour", [&] { m->SetColor("_Color", Color(0, 1, 0, 1)); },
       [](const ResolvedPass& p) { return p.color == Color32(0, 255, 0, 255); }},
      {"float", [&] { m->SetFloat("_Cut", 0.9f); }, [](const ResolvedPass& p) { return !p.alphaPass[200]; }},
      {"texture", [&] { m->set_mainTexture(b); }, [&](const ResolvedPass& p) { return p.texture.Get() == b.Get(); }},
      {"same texture again", [&] { m->set_mainTexture(b); },
       [&](const ResolvedPass& p) { return p.texture.Get() == b.Get(); }},
      {"shader", [&] { m->set_shader(Shader::Find("Hidden/Internal-Colored")); },
       [](const ResolvedPass& p) { return p.shader->name() == "Hidden/Internal-Colored"; }},
  };
  // Resolves a first pass, so that each change has a kept result to make stale. The cases share
  // one material and run in order: "same texture again" needs b from the case before it, and the
  // shader change comes last, as the others read state of Test/Kept.
  m->set_mainTexture(a);
  ASSERT_TRUE(m->SetPass(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    ASSERT_TRUE(m->SetPass(0));
    // The float case probes alpha 200, which passes a cut of 0.5 (127.5 of 255) but not 0.9
    // (229.5), so a stale pass would show.
    EXPECT_TRUE(c.seen(RenderState::CurrentPass()));
  }
}

TEST(Material, PropertiesResolveIntoThePass) {
  auto m =
      rt::New<Material>(rt::String("shader \"Test/Props\"\nproperty _Cut float 0.5\nproperty _Ref int 3\ncolor _Color\n"
                                   "tint _Tint _Amt\nalphatest gequal _Cut\nstencil ref _Ref comp always"));
  EXPECT_TRUE(m->HasProperty("_Cut"));
  EXPECT_FALSE(m->HasProperty("_Other"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Cut"), 0.5f);
  m->SetColor("_Color", Color(0, 1, 0, 1));
  m->SetColor("_Tint", Color(1, 0, 0, 1));
  m->SetFloat("_Amt", 0.5f);
  ResolvedPass p = m->Resolve();
  EXPECT_EQ(p.color, Color32(0, 255, 0, 255));
  EXPECT_EQ(p.tint, Color32(255, 0, 0, 255));
  // 0.5 * 255 = 127.5, rounded up.
  EXPECT_EQ(p.tintAmount, 128);
  EXPECT_EQ(p.stencilRef, 3);
  // alphaPass holds the test's outcome for an 8-bit alpha: against gequal 0.5, 127 / 255 = 0.498
  // fails and 128 / 255 = 0.502 passes.
  EXPECT_FALSE(p.alphaPass[127]);
  EXPECT_TRUE(p.alphaPass[128]);
  m->SetInt("_Ref", 7);
  EXPECT_EQ(m->Resolve().stencilRef, 7);
  // The copy must take over the values set on m, not just its shader.
  auto copy = rt::New<Material>(m);
  EXPECT_EQ(copy->GetColor("_Color"), Color(0, 1, 0, 1));
  EXPECT_TRUE(m->SetPass(0));
  // An index past the single pass is refused with false, not an exception; so is pass 0 once the
  // material is destroyed, although m still refers to it.
  EXPECT_FALSE(m->SetPass(1));
  Object::DestroyImmediate(m);
  EXPECT_FALSE(m->SetPass(0));
}

}  // namespace
}  // namespace engine
