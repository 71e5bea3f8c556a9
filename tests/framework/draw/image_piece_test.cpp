/*
 * Checks that the constructor raises ticks below 1 to 1 (0 and -3 read back as 1) while the setter
 * keeps 0, and that GetMatrix gives access to the piece's own matrix, so a Translate through it
 * lasts.
 */
#include <gtest/gtest.h>

#include "framework/draw/image_piece.h"

namespace vmf {
namespace {

TEST(ImagePiece, TicksAreRaisedOnlyByTheConstructorAndTheMatrixIsShared) {
  for (int ticks : {0, -3, 1}) {
    ImagePiece piece("coin", nullptr, -1, ticks, 1, 2, 3, 100, false);
    EXPECT_EQ(piece.GetTicksPerFrame(), 1) << ticks;
  }
  ImagePiece piece("coin", nullptr, 2, 4, 1, 2, 3, 150, true);
  piece.SetTicksPerFrame(0);
  EXPECT_EQ(piece.GetTicksPerFrame(), 0);
  EXPECT_TRUE(piece.GetMatrix()->IsIdentity());
  piece.GetMatrix()->Translate(5, 0);
  EXPECT_FALSE(piece.GetMatrix()->IsIdentity());
  EXPECT_EQ(piece.GetKey(), rt::String("coin"));
  EXPECT_EQ(piece.GetScalePercent(), 150);
  EXPECT_TRUE(piece.GetTintWithTextColor());
}

}  // namespace
}  // namespace vmf
