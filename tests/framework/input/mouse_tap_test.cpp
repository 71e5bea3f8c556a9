// Where a tap lands on a layer with the finger offset a phone screen has: the mouse (its button or
// its wheel's pinch) at the point it names, a finger above where it touches.
#include <gtest/gtest.h>

#include "tests/framework/input/touch_run_fixture.h"

namespace vmf::testing_input {
namespace {

// A phone-like screen: the two soft keys along the bottom and five list rows, 30 high.
constexpr int32_t kLeftSoft = 21, kRightSoft = 22;
void Buttons(LogLayer& l) {
  l.AddRegion(1, 0, 250, 80, 50, kLeftSoft, nullptr);
  l.AddRegion(1, 320, 250, 80, 50, kRightSoft, nullptr);
  for (int32_t r = 0; r < 5; ++r) l.AddRegion(2, 40, 60 + 30 * r, 320, 30, r, nullptr);
}

class MouseTapTest : public TouchRunTest {
 protected:
  // The region ("type:id") that took the press of a tap at (x, y), or "" for none.
  std::string Pressed(bool byMouse, int32_t x, int32_t y) {
    Restart();
    mouse = byMouse;
    auto layer = AddLayer("", Buttons);
    layer->FingerOffsetBase = -18;  // -60 pixels at 96 dpi
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return First(" Press ", Run("1 down 0" + at + "2 up 0" + at, 2));
  }
  // The region a wheel step at (x, y) enters: the pinch it makes is the mouse's, so it is the one
  // under the pointer.
  std::string Wheeled(int32_t x, int32_t y) {
    Restart();
    auto layer = AddLayer("", Buttons);
    layer->FingerOffsetBase = -18;
    return First(" Enter ", Run("1 wheel 1 " + std::to_string(x) + " " + std::to_string(y) + "\n", 3));
  }
  // The region of the first logged event of the kind (" Press "), or "" for none.
  static std::string First(const std::string& kind, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      if (const auto at = line.find(kind); at != std::string::npos)
        return line.substr(at + kind.size(), line.find(" @") - at - kind.size());
    return "";
  }
};

TEST_F(MouseTapTest, TheMouseHitsWhatIsUnderItAFingerWhatIsAboveIt) {
  ASSERT_EQ(engine::Screen::Dpi(), 96.0f);
  struct Case {
    const char* what;
    int32_t x, y;
    const char* mouse;
    const char* finger;
  } cases[] = {
      {"left soft key", 40, 275, "1:21", ""},
      {"right soft key", 360, 275, "1:22", ""},
      {"first row", 200, 75, "2:0", ""},
      {"third row", 200, 135, "2:2", "2:0"},
      {"last row", 200, 195, "2:4", "2:2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Pressed(true, c.x, c.y), c.mouse);
    EXPECT_EQ(Pressed(false, c.x, c.y), c.finger);
    EXPECT_EQ(Wheeled(c.x, c.y), c.mouse);
  }
}

}  // namespace
}  // namespace vmf::testing_input
