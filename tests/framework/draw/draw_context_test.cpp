// The drawing context's state: construction and reset, blend and clip arithmetic, the transform
// stack and folded offsets, render passes, the lazy stencil clip and the colour helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "framework/app/config.h"
#include "framework/media/pixel_image.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/native_log_capture.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

using Context = DrawTest;

// Counts lines, not occurrences: a line holding the text twice adds 1.
int Count(const std::vector<std::string>& lines, const char* text) {
  int n = 0;
  for (const auto& l : lines) n += l.find(text) != std::string::npos;
  return n;
}

// Counts logged draws whose pass name contains the given part, which tells mask draws from
// ordinary ones.
int LoggedDraws(const char* shaderPart) {
  int n = 0;
  for (const auto& e : engine::DrawLog::Entries()) n += e.pass.ToUtf8().find(shaderPart) != std::string::npos;
  return n;
}

TEST_F(Context, ResetDefaultsAndStencilByTarget) {
  auto screen = Screen();
  EXPECT_TRUE(screen->IsScreenContext());
  EXPECT_TRUE(screen->IsStencilOn());
  EXPECT_EQ(screen->GetColor(), static_cast<int32_t>(0xFF000000u));
  EXPECT_TRUE(screen->Opaque);
  // Depth -1 means that no matrix is pushed; the first push makes it 0.
  EXPECT_EQ(screen->MatrixDepth, -1);
  // NaN in the first element marks an unset crop rectangle, and GetCropRect then answers null.
  EXPECT_TRUE(std::isnan(screen->CropRect[0]));
  EXPECT_EQ(screen->GetCropRect(), nullptr);
  EXPECT_EQ(screen->GetClip()[2], kW);
  EXPECT_FLOAT_EQ(DrawContext::SeamMargin, Config::OffDevice ? 0.2f : 0.24f);

  // An image context never uses the stencil: its mask operations refuse and warn once per run.
  NativeLogCapture log;
  auto image = rt::New<DrawContext>(PixelImage::CreateRenderTarget(8, 8), nullptr);
  image->Reset();
  EXPECT_FALSE(image->IsStencilOn());
  EXPECT_EQ(image->TargetWidth, 8);
  // The counter is static and keeps running, so only the difference is checked: BeginMask and
  // EndMask are each refused once.
  const int32_t refusedBefore = DrawContext::RefusedCount;
  image->BeginMask(false);
  image->EndMask();
  EXPECT_FALSE(image->MaskWriting);
  EXPECT_GE(DrawContext::RefusedCount, refusedBefore + 2);
  // At most one, not exactly one: an earlier test in the same run may already have used up the
  // warning.
  EXPECT_LE(Count(log.Lines(), DrawContext::kStencilWarning), 1);

  // Preparing again keeps the scratch buffer.
  auto scratch = screen->Scratch;
  screen->Prepare(nullptr, nullptr);
  // Comparing the data pointers shows that the buffer was kept and not replaced by an equal one.
  EXPECT_EQ(screen->Scratch.Data(), scratch.Data());
}

// However scaled, moved, clipped or stacked a context is, a reset leaves it as a fresh one.
TEST_F(Context, ResetFromAnyStateMatchesAFreshContext) {
  // Each function brings the context into a different state, mixing scale, viewport, matrices and
  // clips.
  struct Case {
    const char* name;
    std::function<void(DrawContext&)> dirty;
  } cases[] = {
      {"scaled and moved",
       [](DrawContext& g) {
         g.SetScale(150);
         g.Translate(7, -3);
       }},
      {"viewport under a scale",
       [](DrawContext& g) {
         g.SetScale(200);
         g.SetViewport(3, 5, 20, 10);
       }},
      {"stacked matrices and a clip",
       [](DrawContext& g) {
         g.PushMatrix(Matrix3::SharedRotation(90));
         g.PushMatrix(Matrix3::SharedTranslation(10, 4));
         g.PushClipRect(2, 2, 5, 5);
       }},
      {"viewport, matrix and scale",
       [](DrawContext& g) {
         g.SetViewport(1, 1, 30, 30);
         g.PushMatrix(Matrix3::SharedScale(3, 2));
         g.SetScale(50);
       }},
  };
  // One untouched context serves as the reference for all cases, so no default values are written
  // out here.
  const auto fresh = Screen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Screen();
    c.dirty(*g);
    g->Reset();
    EXPECT_EQ(g->TargetRect, fresh->TargetRect);
    EXPECT_EQ(g->Clip, fresh->Clip);
    // The combined transform and the base are compared separately, because a reset that missed one
    // of them would show only later, at the next push or build.
    EXPECT_EQ(g->Transform.values, fresh->Transform.values);
    EXPECT_EQ(g->BaseMatrix.values, fresh->BaseMatrix.values);
    EXPECT_EQ(g->MatrixDepth, -1);
    EXPECT_FLOAT_EQ(g->ScalePercent, 100);
  }
}

TEST_F(Context, BindTargetGrowsAndCopiesEntryZero) {
  auto g = Screen();
  g->BindTarget(3);
  // Binding index 3 grows the list to four, but only the requested slot is filled; 1 and 2 stay
  // empty, so code walking the list has to expect null entries.
  ASSERT_EQ(g->BatchSets.size(), 4u);
  EXPECT_FALSE(g->BatchSets[1]);
  EXPECT_FALSE(g->BatchSets[2]);
  ASSERT_TRUE(g->BatchSets[3]);
  EXPECT_EQ(g->BatchSets[3]->get_FlipY(), g->BatchSets[0]->get_FlipY());
  EXPECT_FLOAT_EQ(g->BatchSets[3]->depth, SpriteBatchSet::kFlushedDepth);
  auto third = g->BatchSets[3];
  // Binding an existing index again returns the same set, so what it holds is not lost.
  g->BindTarget(3);
  EXPECT_EQ(g->BatchSets[3].Get(), third.Get());
  EXPECT_EQ(g->BatchSetIndex, 3);
  // Only entry zero, which the others are copied from, survives the release.
  g->ReleaseBatchSets(false);
  EXPECT_EQ(g->BatchSets.size(), 1u);
}

TEST_F(Context, EndFrameCountsDownBatchedFrames) {
  auto g = Screen();
  g->Flush(false);
  // Each EndFrame(false) takes one off: 3, 2, 1, and at 0 batching ends.
  g->BatchedFrames = 3;
  g->EndFrame(false);
  g->EndFrame(false);
  EXPECT_TRUE(g->Batched);
  g->EndFrame(false);
  EXPECT_FALSE(g->Batched);
  EXPECT_EQ(g->BatchedFrames, 0);
  g->Flush(false);
  g->BatchedFrames = 5;
  // With true, batching ends at once, although 5 frames were left.
  g->EndFrame(true);
  EXPECT_FALSE(g->Batched);
  g->EndFrame(true);  // not batched: nothing happens
  EXPECT_EQ(g->BatchedFrames, 0);
}

TEST_F(Context, BlendSettings) {
  // In mode 1 the second factor is cut so that both add up to at most 255: 128 and 128 store 127,
  // 100 and 156 store 155. Opaque needs a first factor of 255, in mode 0 with any second factor
  // shown and in mode 1 with 0; mode 2 is not opaque even at 255 and 0.
  struct Case {
    int32_t mode, a, b, storedB;
    bool opaque;
  } cases[] = {{1, 128, 128, 127, false}, {1, 255, 0, 0, true}, {0, 255, 77, 77, true},
               {0, 254, 0, 0, false},     {2, 255, 0, 0, false}, {1, 100, 156, 155, false}};
  auto g = Screen();
  for (const auto& c : cases) {
    g->SetBlend(c.mode, c.a, c.b);
    EXPECT_EQ(g->BlendB, c.storedB) << c.mode << "," << c.a << "," << c.b;
    EXPECT_EQ(g->Opaque, c.opaque) << c.mode << "," << c.a << "," << c.b;
  }
  g->PushBlend(1, 10, 20);
  g->PushBlend(2, 30, 40);
  // Drops the second push, so the first one's mode 1 is back; the next pop returns to the last
  // SetBlend with its 100.
  g->PopBlend();
  EXPECT_EQ(g->BlendMode, 1);
  g->PopBlend();
  g->PopBlend();  // empty: nothing
  EXPECT_EQ(g->BlendA, 100);
  g->SetBlendAlpha(1, 60);
  // The second factor is derived from the alpha: 255 - 60.
  EXPECT_EQ(g->BlendB, 195);
}

TEST_F(Context, ClipEdgesAndIntersections) {
  auto g = Screen();
  // An edge a hair below a whole pixel counts as that pixel: 10.996 becomes 11, and the right edge
  // at 15.996 becomes 16.
  g->SetClip(10.996f, 0, 5, 5);
  EXPECT_EQ(g->ClipBounds->left, 11);
  EXPECT_EQ(g->ClipBounds->right, 16);
  EXPECT_EQ(g->ClipBounds->bottom, 5);
  g->SetClip(-0.5f, 0, 5, 5);
  EXPECT_EQ(g->ClipBounds->left, 0);  // toward zero, not -1

  g->SetClip(0, 0, 4, 4);
  g->SetScale(200);
  // Doubled by the scale, the rectangle is 4, 6, 20, 10. Intersected with the 4 x 4 clip it would
  // be empty, so these sizes prove the replacement.
  g->ClipRect(2, 3, 10, 5);  // mapped, and replaces the smaller clip
  EXPECT_FLOAT_EQ(g->Clip[0], 4);
  EXPECT_FLOAT_EQ(g->Clip[2], 20);
  EXPECT_FLOAT_EQ(g->Clip[3], 10);
  g->SetScale(100);

  g->SetClip(10, 10, 10, 10);
  // Without overlap the size becomes 0 and not negative. The previous clip was saved first, so the
  // pop below brings it back.
  g->IntersectClip(true, 30, 30, 5, 5);  // outside the clip
  EXPECT_FLOAT_EQ(g->Clip[2], 0);
  EXPECT_FLOAT_EQ(g->Clip[3], 0);
  g->PopClip();
  EXPECT_FLOAT_EQ(g->Clip[2], 10);
  g->PopClip();  // empty: unchanged
  EXPECT_FLOAT_EQ(g->Clip[0], 10);
  const auto& ints = g->GetClip();
  // The same list is returned each time, so a caller who wants to keep the values must copy them.
  EXPECT_EQ(&ints, &g->GetClip());

  // The offset is restored even when the clip arithmetic throws.
  g->PushMatrix(Matrix3::SharedRotation(10));
  EXPECT_THROW(g->IntersectClip(false, std::nanf(""), 1, 1, 1), rt::ArgumentException);
  EXPECT_EQ(g->OffsetDepth, 0);
  EXPECT_EQ(g->SavedBaseDepth, 0);
}

TEST_F(Context, TransformStackAndOffsets) {
  auto g = Screen();
  // Set directly, so that Translate builds the base from them. The point is moved first, then
  // scaled, then shifted to the target: 10 + 2 x (1 + 5) = 22 and 20 + 2 x (1 + 5) = 32.
  g->TargetRect[0] = 10;
  g->TargetRect[1] = 20;
  g->ScalePercent = 200;
  g->Translate(5, 5);
  float x = 1, y = 1;
  g->Transform.MapPoint(x, y);
  EXPECT_FLOAT_EQ(x, 22);
  EXPECT_FLOAT_EQ(y, 32);
  g->Reset();

  // A pushed rotation, then a translation: the translation acts first.
  g->PushMatrix(Matrix3::SharedRotation(90));
  g->PushMatrix(Matrix3::SharedTranslation(10, 0));
  x = 1, y = 0;
  // The point (1, 0) moves to (11, 0) and is then turned to (0, 11); in the other order it would
  // end at (10, 1).
  g->Transform.MapPoint(x, y);
  EXPECT_NEAR(x, 0, 1e-4);
  EXPECT_NEAR(y, 11, 1e-4);
  g->PopMatrix();

  // An offset layer turns about the item's own origin, and its pop restores the transform exactly.
  const Matrix3 before = g->Transform;
  // The rotation still applies to the item itself, so (1, 0) turns to (0, 1) and then moves by
  // (100, 50) as given, unrotated.
  g->PushOffsetLayer(100, 50);
  x = 1, y = 0;
  g->Transform.MapPoint(x, y);
  EXPECT_NEAR(x, 100, 1e-4);
  EXPECT_NEAR(y, 51, 1e-4);
  g->PopLayer();
  // Compared exactly and not within a tolerance: the saved values are put back, so repeated layers
  // add no rounding error.
  EXPECT_EQ(g->Transform.values, before.values);

  // BeginOffset: a zero offset pushes a flag but saves no base; its EndOffset still removes the
  // flag, so zero folds under a transform do not pile up flags for the rest of the frame.
  float zx = 0, zy = 0;
  EXPECT_TRUE(g->BeginOffset(zx, zy));
  EXPECT_EQ(g->OffsetDepth, 1);
  EXPECT_EQ(g->SavedBaseDepth, 0);
  g->EndOffset();
  EXPECT_EQ(g->OffsetDepth, 0);
  // Repeats the pair many times; a flag left over per round would make the list grow far beyond 2.
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(g->BeginOffset(zx, zy));
    g->EndOffset();
  }
  EXPECT_EQ(g->OffsetDepth, 0);
  EXPECT_LE(g->OffsetFlags.size(), 2u);
  float ox = 3, oy = 4;
  const Matrix3 base = g->BaseMatrix;
  // The offset moves into the base and the caller's variables become 0, so the caller goes on
  // drawing at the origin and must not add the offset again.
  EXPECT_TRUE(g->BeginOffset(ox, oy));
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 0);
  g->EndOffset();
  EXPECT_EQ(g->BaseMatrix.values, base.values);
  g->PopMatrix();

  // Without a transform nothing folds.
  float px = 3, py = 4;
  // False tells the caller that its offset was left as it was and still has to be added; no
  // EndOffset follows here.
  EXPECT_FALSE(g->BeginOffset(px, py));
  EXPECT_EQ(px, 3);
  // A null matrix still takes up a level, so every push keeps its matching pop, but the transform
  // stays equal to the base.
  g->PushMatrix(nullptr);
  EXPECT_EQ(g->MatrixDepth, 0);
  EXPECT_EQ(g->Transform.values, g->BaseMatrix.values);
}

TEST_F(Context, BaseIsBuiltAgainAfterAnyOtherWrite) {
  // A build from the values of the last one is skipped; every other write of the base, and a
  // change of matrix level the transform was not made again for, must force the next build.
  struct Case {
    const char* name;
    std::function<void(DrawContext&)> write;
  } cases[] = {
      {"base set directly", [](DrawContext& g) { g.SetMatrix(&Matrix3::SharedScale(2, 3)); }},
      {"offset folded into the base",
       [](DrawContext& g) {
         g.PushMatrix(nullptr);
         float x = 4, y = 6;
         g.BeginOffset(x, y);
       }},
      {"centred viewport", [](DrawContext& g) { g.SetCenteredViewport(20, 10); }},
      {"prepared again under a matrix",
       [](DrawContext& g) {
         g.PushMatrix(Matrix3::SharedScale(2, 2));
         g.Prepare(nullptr, nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Screen();
    // The first build. The same scale and translation are asked for again after the write, which
    // is just when a skipped build would go unnoticed.
    g->SetScale(150);
    g->Translate(7, -3);
    c.write(*g);
    // Passes the scale the context already has, so comparing the inputs alone would find nothing
    // to do.
    g->SetScale(g->ScalePercent);
    g->Translate(7, -3);
    // Computed apart from the context's own path, from the current target rectangle, because the
    // centred viewport moves it.
    Matrix3 expected;
    expected.SetOffsetScaleOffset(static_cast<float>(g->TargetRect[0]), static_cast<float>(g->TargetRect[1]),
                                  g->ScalePercent / 100.0f, 7, -3);
    EXPECT_EQ(g->BaseMatrix.values, expected.values);
    // With a matrix still pushed the transform also contains that matrix, so it equals the base
    // only at depth -1.
    if (g->MatrixDepth < 0) EXPECT_EQ(g->Transform.values, expected.values);
  }
}

TEST_F(Context, MatrixUnderflowLogsOncePerPop) {
  NativeLogCapture log;
  auto g = Screen();
  g->PushMatrix(Matrix3::SharedScale(2, 2));
  g->PopMatrix();
  // The first pop matched the push; this one and the next find an empty stack, which gives two log
  // lines when logging is on and leaves the depth at -1.
  g->PopMatrix();
  g->PopMatrix();
  EXPECT_EQ(g->MatrixDepth, -1);
  EXPECT_EQ(Count(log.Lines(), DrawContext::kMatrixUnderflow), Config::LogEnabled ? 2 : 0);
  EXPECT_EQ(g->Transform.values, g->BaseMatrix.values);
}

TEST_F(Context, PassesPerBlendSetting) {
  // Mode 0 and the unknown mode 7 give one plain pass with mode -1 and full alpha. In mode 1,
  // factors of 100 and 100 leave part of the target to be darkened, so a first pass with alpha 255
  // - 100 = 155 comes before the second. With 100 and 155 the sum is 255 and one pass is enough,
  // and 0 and 255 change nothing, so there is none. In mode 2 a first factor of 0 yields alpha
  // 255.
  struct Case {
    int32_t mode, a, b;
    int passes;
    int32_t firstMode, firstAlpha;
  } cases[] = {
      {0, 255, 0, 1, -1, 255},   {0, 100, 0, 1, -1, 255},  {1, 100, 100, 2, 1, 155}, {1, 100, 155, 1, 1, 100},
      {1, 0, 255, 0, 0, 0},      {2, 0, 0, 1, 2, 255},      {2, 200, 55, 1, 2, 200}, {7, 100, 100, 1, -1, 255},
  };
  auto g = Screen();
  for (const auto& c : cases) {
    g->SetBlend(c.mode, c.a, c.b);
    auto passes = g->GetRenderPasses(1, 1, 1, 1);
    ASSERT_EQ(passes.Length(), c.passes) << c.mode << "," << c.a << "," << c.b;
    // An empty list has no first pass to look at.
    if (c.passes == 0) continue;
    EXPECT_EQ(passes[0]->blendMode, c.firstMode) << c.mode << "," << c.a << "," << c.b;
    EXPECT_EQ(passes[0]->alphaFactor, c.firstAlpha) << c.mode << "," << c.a << "," << c.b;
    EXPECT_EQ(passes[0]->partIndex, -1);
  }
  // The two-sub-pass image kind doubles the passes, except on the immediate screen.
  auto image = PixelImage::CreateRenderTarget(4, 4);
  image->SetOpacityClass(3);
  auto ig = rt::New<DrawContext>(image, nullptr);
  ig->Reset();
  ig->SetBlend(1, 100, 100);
  // Two passes for the blend times two parts makes four. All passes of part 1 come before those of
  // part 2, so entries 0 and 2 have the same blend setting.
  auto doubled = ig->GetRenderPasses(image, RenderScope::WhiteList());
  ASSERT_EQ(doubled.Length(), 4);
  EXPECT_EQ(doubled[0]->partIndex, 1);
  EXPECT_EQ(doubled[2]->partIndex, 2);
  EXPECT_EQ(doubled[2]->blendB, doubled[0]->blendB);
  // Back to the plain blend on the screen, where the same image needs a single pass.
  g->ResetBlend();
  EXPECT_EQ(g->GetRenderPasses(image, RenderScope::WhiteList()).Length(), 1);
}

TEST_F(Context, PassColoursAndTheSuspendedOverlay) {
  auto g = Screen();
  RenderScope pass;
  rt::Array<engine::Color> empty(0);
  // An empty colour list stands for one white entry that carries only the given alpha.
  pass.InitBlend(g.Get(), -1, 255, 255, 255, 128, empty);
  auto white = pass.BeginShape();
  pass.End();
  ASSERT_EQ(white.Length(), 1);
  EXPECT_FLOAT_EQ(white[0].r, 1);
  EXPECT_NEAR(white[0].a, 128 / 255.0f, 1e-6);

  // Mode 1 lays the filter colour over the drawing colour by its alpha. 0x80 is 128 / 255 = 0.502,
  // so blue ends up with 0.502 red and 0.498 blue.
  g->SetColorFilter(1, static_cast<int32_t>(0x80FF0000u));
  pass.InitBlendColor(g.Get(), -1, 255, 255, 255, 255, 0, 0, 1, 1);
  auto overlaid = pass.BeginShape();
  pass.End();
  EXPECT_NEAR(overlaid[0].r, 0.502f, 1e-3);
  EXPECT_NEAR(overlaid[0].b, 0.498f, 1e-3);

  // Mode 2 multiplies. The 0.5 passes through 8 bits as 127 / 255 = 0.498, hence the wider
  // tolerance.
  g->SetColorFilter(2, DrawContext::ColorToArgb(engine::Color(0.5f, 1, 1, 1)));
  pass.InitBlendColor(g.Get(), -1, 255, 255, 255, 255, 1, 1, 1, 1);
  auto multiplied = pass.BeginImage();
  pass.End();
  EXPECT_NEAR(multiplied[0].r, 0.5f, 3e-3);
  EXPECT_FLOAT_EQ(multiplied[0].g, 1);

  // A pass adding nothing of the source suspends the overlay; End brings it back.
  g->SetColorFilter(1, static_cast<int32_t>(0x80FF0000u));
  // The source factor is 0 here: the pass only darkens the target, and a tint would add colour
  // that the blend does not ask for.
  pass.InitBlendColor(g.Get(), 1, 0, 200, 255, 55, 0, 0, 1, 1);
  auto plain = pass.BeginShape();
  EXPECT_EQ(g->TintMode, 0);
  EXPECT_FLOAT_EQ(plain[0].r, 0);
  pass.End();
  EXPECT_EQ(g->TintMode, 1);
  EXPECT_EQ(g->BlendDepth, 0);

  // Also when drawing throws: a mesh index beyond its vertices fails inside the pass.
  g->SetBlend(1, 0, 200);
  rt::Array<float> pos(9);
  rt::Array<int32_t> bad(3);
  // Nine floats are three vertices, so the valid indexes are 0 to 2.
  bad[2] = 7;
  EXPECT_THROW(g->DrawMesh(nullptr, pos, rt::Array<float>(), rt::Array<int32_t>(), bad, rt::Array<float>()),
               rt::IndexOutOfRangeException);
  // The tint and the blend stack must come back on the way out of the exception, or every later
  // draw would run with the pass's settings.
  EXPECT_EQ(g->TintMode, 1);
  EXPECT_EQ(g->BlendDepth, 0);
  EXPECT_EQ(g->BlendB, 200);

  // Result arrays are shared by length.
  rt::Array<engine::Color> three(3);
  RenderScope p1, p2;
  p1.InitBlend(g.Get(), -1, 255, 255, 255, 255, three);
  p2.InitBlend(g.Get(), -1, 255, 255, 255, 255, three);
  // Both passes hand out the same storage for three colours, so a result is good only until the
  // next pass of that length begins.
  EXPECT_EQ(p1.BeginShape().Data(), p2.BeginShape().Data());
  p1.End();
  p2.End();
}

TEST_F(Context, StencilIsWrittenLazily) {
  engine::DrawLog::enabled = true;
  auto g = Screen();
  // Empties the log after Screen() so that only the draws below are counted.
  engine::DrawLog::Clear();
  g->SetClip(2, 2, 20, 20);
  EXPECT_EQ(DrawContext::StencilWrites, 0);  // not at SetClip
  g->FillRect(0, 0, 10, 10);
  g->FillRect(5, 5, 10, 10);
  // The first fill writes the clip into the stencil, and the second finds it already there.
  EXPECT_EQ(DrawContext::StencilWrites, 1);
  EXPECT_EQ(LoggedDraws("-Mask"), 1);
  // Setting an equal clip does not count as a change, so the next fill writes nothing.
  g->SetClip(2, 2, 20, 20);
  g->FillRect(0, 0, 10, 10);
  EXPECT_EQ(DrawContext::StencilWrites, 1);

  // Under a mask, clip changes wait for ClearMask.
  g->BeginMask(true);
  g->FillRect(0, 0, 4, 4);
  g->EndMask();
  g->SetClip(0, 0, 30, 30);
  g->FillRect(0, 0, 4, 4);
  // The new clip is only remembered while the mask exists, since writing it now would overwrite
  // the mask in the stencil.
  EXPECT_EQ(DrawContext::StencilWrites, 1);
  g->ClearMask();
  EXPECT_EQ(DrawContext::StencilWrites, 1);
  // ClearMask wrote nothing itself; this fill is the first draw that needs the remembered clip.
  g->FillRect(0, 0, 4, 4);
  EXPECT_EQ(DrawContext::StencilWrites, 2);
}

TEST_F(Context, ClearTargetInOpaqueBlack) {
  engine::DrawLog::enabled = true;
  auto g = Screen();
  engine::DrawLog::Clear();
  // The second argument decides whether colour is cleared. With 0 the draw is logged in black but
  // the pixel keeps its old value.
  g->ClearTarget(1, 0, 1, -1);
  ASSERT_EQ(engine::DrawLog::Entries().size(), 1u);
  EXPECT_EQ(engine::DrawLog::Entries()[0].firstColor, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(Pixel(3, 3), 0xFF202020u);  // stencil and depth only
  // A colour of -1 selects opaque black, although read as an ARGB value it would be white.
  g->ClearTarget(1, 1, 1, -1);
  EXPECT_EQ(Pixel(3, 3), 0xFF000000u);
  g->ClearTarget(1, 1, 1, static_cast<int32_t>(0xFF00FF00u));
  EXPECT_EQ(Pixel(3, 3), 0xFF00FF00u);
}

TEST_F(Context, AnchorsAndColourConversions) {
  // For a 5 x 5 item at (10, 20), centring takes off 5 / 2 = 2 and gives (8, 18), while right and
  // bottom take off 5 and give (5, 15). With 6 both the centre and the right bit are set, and
  // centre wins: left is 8.
  struct Anchor {
    int32_t anchor, left, top;
  } anchors[] = {{0x22, 8, 18}, {0x44, 5, 15}, {0, 10, 20}, {17, 10, 20}, {6, 8, 20}};
  for (const auto& c : anchors) {
    // The result is a reference to one shared array, so it has to be read before the next call
    // overwrites it.
    const auto& r = DrawContext::ApplyAnchor(10, 20, 5, 5, c.anchor);
    EXPECT_EQ(r[0], c.left) << c.anchor;
    EXPECT_EQ(r[1], c.top) << c.anchor;
  }
  EXPECT_EQ(&DrawContext::ApplyAnchor(0, 0, 1, 1, 0), &DrawContext::ApplyAnchor(1, 1, 1, 1, 0));
  // Integer division cuts toward zero: -5 / 2 is -2, and subtracting it gives 2.
  EXPECT_EQ(DrawContext::ApplyAnchor(0, 0, -5, 0, 2)[0], 2);
  // The float form takes the anchor first and also drops fractions from the halves: 10 - 3 = 7 and
  // 20 - 1 = 19, not 6.5 and 18.5.
  const auto& f = DrawContext::ApplyAnchorF(0x22, 10, 20, 7, 3);
  EXPECT_FLOAT_EQ(f[0], 7);
  EXPECT_FLOAT_EQ(f[1], 19);

  // Channels are cut and not rounded: 0.5 x 255 = 127.5 becomes 0x7F. A red of 1.2 gives 306,
  // which the ARGB form limits to 255. The RGB form shifts it as it is, so its ninth bit falls
  // into the alpha byte, where all bits are set already. NaN counts as 0.
  struct Colour {
    engine::Color in;
    uint32_t argb, rgb;
  } colours[] = {
      {engine::Color(1, 0.5f, 0, 1), 0xFFFF7F00u, 0xFFFF7F00u},
      {engine::Color(1.2f, 0, 0, -1), 0x00FF0000u, 0xFF000000u | (306u << 16)},  // rgb is not clamped
      {engine::Color(1, 1, 1, 0.5f), 0x7FFFFFFFu, 0xFFFFFFFFu},
      {engine::Color(std::nanf(""), 0, 0, 1), 0xFF000000u, 0xFF000000u},
  };
  for (const auto& c : colours) {
    EXPECT_EQ(static_cast<uint32_t>(DrawContext::ColorToArgb(c.in)), c.argb) << c.in.r;
    EXPECT_EQ(static_cast<uint32_t>(DrawContext::ColorToRgb(c.in)), c.rgb) << c.in.r;
  }
  // The arguments are red, green, blue, alpha, each limited to a byte: 300 becomes 255 and -5
  // becomes 0.
  EXPECT_EQ(static_cast<uint32_t>(DrawContext::PackArgb(300, -5, 128, 255)), 0xFFFF0080u);
  EXPECT_EQ(static_cast<uint32_t>(DrawContext::PackRgb(1, 2, 3)), 0xFF010203u);
  EXPECT_FLOAT_EQ(DrawContext::ArgbToColor(static_cast<int32_t>(0x80FF0000u)).a, 128 / 255.0f);
  // The alpha byte 0x80 is ignored here, and the colour comes out fully opaque.
  EXPECT_EQ(DrawContext::RgbToColor(static_cast<int32_t>(0x80FF0000u)), engine::Color(1, 0, 0, 1));
  auto ch = DrawContext::SplitArgb(static_cast<int32_t>(0x80FF1020u));
  EXPECT_EQ(ch.get_A(), 128);
  EXPECT_EQ(ch.get_G(), 16);
  auto g = Screen();
  g->SetColorArgb(300, -5, 128, 255);
  EXPECT_EQ(static_cast<uint32_t>(g->GetColor()), 0xFFFF0080u);
  // Text is drawn with the style's own colour, so setting the context's colour has to update the
  // style too.
  EXPECT_EQ(g->EngineStyle->normal.textColor, DrawContext::ArgbToColor(g->GetColor()));
  EXPECT_THROW(g->SetColorFilter(4, 0), rt::ArgumentOutOfRangeException);
}

TEST(EdgeRects, EdgesStayAsGiven) {
  // The arguments are edges, not a size. A right edge left of the left one is neither swapped nor
  // cut, so the width is 5 - 10 = -5.
  EdgeRect r(10, 20, 5, 30);
  EXPECT_EQ(r.GetWidth(), -5);
  EXPECT_EQ(r.GetHeight(), 10);
  auto a = rt::New<EdgeRect>(1, 2, 3, 4), b = rt::New<EdgeRect>(1, 2, 3, 4);
  auto f = rt::New<EdgeRectF>(a);
  EXPECT_TRUE(a->Equals(b));
  // Equality goes by value but also by type: the float copy with the same numbers is unequal from
  // both sides.
  EXPECT_FALSE(a->Equals(f));
  EXPECT_FALSE(f->Equals(a));
  EXPECT_TRUE(f->Equals(rt::New<EdgeRectF>(1.0f, 2.0f, 3.0f, 4.0f)));
  EXPECT_FLOAT_EQ(f->bottom, 4);
  // The conversion turns edges into a size: 3 - 1 = 2.
  EXPECT_FLOAT_EQ(a->ToRect().width, 2);
}

}  // namespace
}  // namespace vmf::testing
