// The map scene's setting group, the outline settings, the shared text object and the badges.
#include <gtest/gtest.h>

#include "framework/app/config.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// Builds the expected trace line for one region draw: source corner, size, then destination. Tests
// compare it as a whole string, so field order and single spaces matter.
std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class SceneSettings : public DrawKitRecord {
 protected:
  // True as soon as one line contains the part; an empty list gives false.
  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SceneSettings, GroupTwoIsTheScenesOneValue) {
  game::GameMain scene;
  for (int32_t id : {0x20000, 0x20001, 0x2FFFF}) EXPECT_EQ(scene.GetSetting(id), -1) << id;
  scene.SetSetting(0x20005, 42);
  // The write went to 0x20005, yet other ids of the group read it back: the low 16 bits do not
  // select a value.
  for (int32_t id : {0x20000, 0x2ABCD, 0x2FFFF}) EXPECT_EQ(scene.GetSetting(id), 42) << id;
  EXPECT_EQ(scene.SettingValue, 42);
  // Its neighbours go to the base, which has no group 3 (silent while logging is off) and
  // reads group 1 as 0.
  const bool logging = vmf::Config::LogEnabled;
  // The flag is static and outlives this test, so the saved value is put back below.
  vmf::Config::LogEnabled = false;
  scene.SetSetting(0x30000, 8);
  EXPECT_EQ(scene.GetSetting(0x30000), 0);
  EXPECT_EQ(scene.GetSetting(0x10000), 0);
  vmf::Config::LogEnabled = logging;
  // The write of 8 to group 3 must not have reached this value.
  EXPECT_EQ(scene.GetSetting(0x2FFFF), 42);
  // A call through the base type must still reach the scene's own value.
  game::GameScreenBase& base = scene;
  EXPECT_EQ(base.GetSetting(0x20000), 42);
}

TEST_F(SceneSettings, OutlineSettingsAndTheSharedTextObject) {
  G::SetColorAlpha(1, 0.8f);
  EXPECT_EQ(vmf::DrawContext::GetStaticMode(), 1);
  EXPECT_EQ(vmf::DrawContext::GetGlobalAlpha(), 0.8f);
  // Also returns the shared draw state to mode 0 and full alpha.
  G::SetColorAlpha(0, 1);
  EXPECT_EQ(vmf::DrawContext::GetStaticMode(), 0);
  const rt::Ref<vmf::DrawState> object = G::GetTextObject();
  ASSERT_TRUE(object);
  EXPECT_EQ(G::GetTextObject().Get(), object.Get());
  EXPECT_EQ(object->GetFontSize(), 10);
  EXPECT_FALSE(object->GetFrameSet());
  EXPECT_TRUE(object->GetText().IsEmpty());
}

TEST_F(SceneSettings, BlinkBadgePhaseAndStatusLabel) {
  Language(0);
  const std::pair<int, int> ticks[] = {{14, 0}, {15, 23}, {29, 23}, {30, 0}};
  // The picture changes every 15 ticks: 14 / 15 = 0 and 30 / 15 = 2 give source x 0, while 15 and
  // 29 give 1 and source x 23, one badge width further.
  for (const auto& [tick, sx] : ticks) {
    G::FrameCounter = tick;
    G::DrawBlinkBadge(g, 10, 20);
    EXPECT_EQ(Take(), std::vector<std::string>{R("panel", sx, 49, 23, 12, 10, 20)}) << tick;
  }
  for (int v : {0, 3, 4, -1}) {
    G::DrawStatusLabel(g, 10, 20, v);
    EXPECT_TRUE(Take().empty()) << v;
  }
  Language(1);
  G::FrameCounter = 14;
  G::DrawBlinkBadge(g, 10, 20);
  // Take empties the trace, so the lines are kept for both checks.
  std::vector<std::string> lines = Take();
  EXPECT_TRUE(Has(lines, "New"));
  EXPECT_TRUE(Has(lines, "FFFFAD33"));
  G::FrameCounter = 15;
  G::DrawBlinkBadge(g, 10, 20);
  EXPECT_TRUE(Has(Take(), "FFFFED5E"));
  for (int v : {0, 3}) {
    G::DrawStatusLabel(g, 10, 20, v);
    EXPECT_TRUE(Has(Take(), "Set")) << v;
  }
  for (int v : {4, -1}) {
    G::DrawStatusLabel(g, 10, 20, v);
    EXPECT_TRUE(Take().empty()) << v;
  }
}

TEST_F(SceneSettings, CountRoleFlags) {
  G::RoleCount = 4;
  G::RoleTableField06[0] = 1;
  G::RoleTableField06[2] = 1;
  G::RoleTableField06[3] = 2;
  G::RoleTableField06[4] = 1;  // beyond the count
  // Rows 0 and 2 count. Row 3 holds 2, which is not a match; adding the values up would give 4.
  EXPECT_EQ(G::CountRoleFlags(), 2);
}

}  // namespace
}  // namespace game_test
