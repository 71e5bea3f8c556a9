/*
 * Checks how a context splits a node's visit count over consecutive phases: each call takes its
 * steps off the remaining count.
 */
#include "framework/containers/task_visit_context.h"

#include <gtest/gtest.h>

#include "framework/media/task_tree.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

TEST(TaskVisitContextTest, ConsecutivePhasesAnswerForTheStepRangeHoldingTheVisitCount) {
  TaskNode node;
  for (int32_t k = 0; k < 7; ++k) {
    node.visitA = k;
    TaskVisitContext& c = node.context;
    c.Begin(&node);
    const bool a = c.Phase(2);  // steps 0-1
    const bool b = c.Phase(3);  // steps 2-4
    const bool z = c.Phase(0);  // empty, but true when it starts exactly at the count
    const bool d = c.Phase(1);  // step 5
    EXPECT_EQ(k < 2, a) << k;
    EXPECT_EQ(k >= 2 && k < 5, b) << k;
    EXPECT_EQ(k == 5, z) << k;
    EXPECT_EQ(k == 5, d) << k;
    EXPECT_EQ(6, c.GetConsumed());
    // This is what was left before the last phase: 2 + 3 + 0 steps are gone, so a count of 3 gives
    // -2.
    EXPECT_EQ(k - 5, TaskVisitContext::GetPrevious(&c));
    EXPECT_EQ(k >= 6, c.IsPast()) << k;
  }
  // Until includes its end, unlike Phase: Until(3) holds at 3, where Phase(3) would not.
  node.visitA = 3;
  node.context.Begin(&node);
  EXPECT_TRUE(node.context.Until(3));   // step 3
  EXPECT_TRUE(node.context.Until(0));   // step 0
  EXPECT_TRUE(node.context.Until(1));   // step 0
  EXPECT_FALSE(node.context.Until(1));  // step -1
  EXPECT_THROW(TaskVisitContext::GetPrevious(nullptr), rt::NullReferenceException);
}

}  // namespace
}  // namespace vmf
