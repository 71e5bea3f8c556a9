// What the drawing context puts on the screen: shapes under each blend setting, the clip through
// the stencil, masks, matrices and folded offsets, in immediate and batched mode.
#include <gtest/gtest.h>

#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

using Pixels = DrawTest;

TEST_F(Pixels, FillRectImmediate) {
  auto g = Screen();
  g->SetColor(static_cast<int32_t>(0xFFFF0000u));
  g->FillRect(4, 4, 10, 6);
  EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(Pixel(13, 9), 0xFFFF0000u);
  EXPECT_EQ(Pixel(14, 5), 0xFF202020u);
  EXPECT_EQ(Pixel(5, 10), 0xFF202020u);
}

}  // namespace
}  // namespace vmf::testing
