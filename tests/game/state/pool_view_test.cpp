// Pool views: reads and writes land in the pool's store, and every access fails as the pool's own
// access fails.
#include <gtest/gtest.h>

#include "game/state/pool_view.h"
#include "runtime/exceptions.h"

namespace game_test {
namespace {

using game::PoolView;

TEST(PoolView, ReadsAndWritesThePoolsOwnStore) {
  const rt::Array<int16_t> pool = {4, 5, 6};
  const PoolView<int16_t> view(pool);
  view[1] = 50;
  EXPECT_EQ(pool[1], 50);
  pool[2] = 60;
  EXPECT_EQ(view[2], 60);
  EXPECT_EQ(view[0], 4);
}

TEST(PoolView, FailsWhereThePoolsAccessFails) {
  const rt::Array<int8_t> pool(3), missing;
  const PoolView<int8_t> view(pool), none(missing), unset;
  for (const int32_t index : {-1, 3, 1 << 30}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(pool[index], rt::IndexOutOfRangeException);
    EXPECT_THROW(view[index], rt::IndexOutOfRangeException);
  }
  for (const int32_t index : {-1, 0, 2}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(missing[index], rt::NullReferenceException);
    EXPECT_THROW(none[index], rt::NullReferenceException);
    EXPECT_THROW(unset[index], rt::NullReferenceException);
  }
}

}  // namespace
}  // namespace game_test
