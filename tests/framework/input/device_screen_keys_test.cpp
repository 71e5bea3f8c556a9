/*
 * Checks how key events, key masks and soft key labels become key bits, and how those bits are
 * read back through a DeviceScreen and its KeyState. Presses and keyboard events first change raw
 * or pending bits; FrameUpdate turns these into held bits and press edges for the readers, so a
 * test usually runs an update between the two. Soft key texts also take two steps, a request and a
 * commit, and the committed labels decide which bit a back key sets. The screen instance, the
 * off-device switch, the stored key layout and the clock are shared by all tests, so the fixture
 * resets them.
 */
#include <gtest/gtest.h>

#include "engine/core/player_prefs.h"
#include "engine/core/quality_settings.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "runtime/clock.h"

namespace vmf {
namespace {

// Logs each callback in call order, so comparing the whole log also shows that no other hook was
// called.
class CountingTouch : public TouchManager {
 public:
  void OnKeyPressed(int32_t v) override { log.push_back("+" + std::to_string(v)); }
  void OnKeyReleased(int32_t v) override { log.push_back("-" + std::to_string(v)); }
  void OnRawKey(int32_t code, const KeyEventRecord&) override { log.push_back("raw" + std::to_string(code)); }
  std::vector<std::string> log;
};

class DeviceScreenKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    offDevice_ = Config::OffDevice;
    // Dropping the instance first gives each test a screen without keys, blocks or labels from the
    // test before.
    DeviceScreen::ResetInstance();
    screen = DeviceScreen::get_Instance();
    screen->set_TouchManager(touch);
    // The clock reads the fixture's own field, so time moves only when a test changes it.
    rt::Clock::SetSource([this] { return now; });
  }
  void TearDown() override {
    // The source holds a pointer to this fixture and must be removed before the fixture is
    // destroyed.
    rt::Clock::SetSource(nullptr);
    DeviceScreen::ResetInstance();
    Config::OffDevice = offDevice_;
    engine::PlayerPrefs::DeleteKey(AppCore::kKeyLayoutKey);
  }
  KeyState& Keys() { return *screen->get_OwnKeyState(); }

  int64_t now = 1000000;
  rt::Ref<CountingTouch> touch = rt::New<CountingTouch>();
  rt::Ref<DeviceScreen> screen;
  bool offDevice_ = false;
};

TEST_F(DeviceScreenKeysTest, KeyCodeStyleMasksAndTheOffDeviceRemap) {
  // The same mask and held bits can give different answers on and off the device, as in the first
  // two rows. Mask 0x2004 contains a key-code pair, so even holding exactly those bits does not
  // count on the device.
  struct Case {
    bool off;
    int32_t mask, held;
    bool answer;
  } cases[] = {
      {false, 0x1040, 0x800000, false},  // a key-code pair on the device
      {true, 0x1040, 0x800000, true},    // the third soft key off device
      {true, 0x1080, 0x1000000, true},   // the fourth
      {false, 0x1000, 0x1000, true},     // matches no pair: bit 12
      {false, 0x2004, 0x2004, false},
      {false, 0x10000, 0x10000, true},   // plain LEFT
      {true, 0x3000, 0x3000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    Config::OffDevice = c.off;
    // Both fields are written directly, without an update, so each row tests just the way the mask
    // is read.
    Keys().Held = c.held;
    Keys().Pressed = c.held;
    EXPECT_EQ(screen->IsKeyHeld(c.mask), c.answer);
    EXPECT_EQ(screen->IsKeyPressed(c.mask), c.answer);
  }
  // Returns -1 when the mask contains no pair, which marks it as a plain bit mask.
  EXPECT_EQ(DeviceScreen::MaskToKeyIndex(0x10000), -1);
  EXPECT_EQ(DeviceScreen::MaskToKeyIndex(0x1010), 6);
  EXPECT_EQ(DeviceScreen::MaskToKeyIndex(0x3FFF), 0);  // the first contained pair
}

TEST_F(DeviceScreenKeysTest, BlockWindow) {
  Keys().Held = 0x10;
  // The end of the window is exclusive: a block of 5000 still holds after 4999 and is over at
  // 5000. A remaining time that is too long counts as no block: 20000 at once, or 5000 with the
  // clock moved back by 10001, which leaves 15001.
  struct Case {
    int64_t block, after;
    bool held;
  } cases[] = {{5000, 0, false}, {5000, 4999, false}, {5000, 5000, true}, {20000, 0, true}, {5000, -10001, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block + c.after);
    screen->BlockInput(c.block);
    now += c.after;
    EXPECT_EQ(screen->IsKeyHeld(0x10), c.held);
    EXPECT_EQ(screen->IsInputBlocked(), !c.held);
    // Puts the clock back and ends the block, so that the next row starts from the same time.
    now -= c.after;
    screen->BlockInput(0);
    screen->IsKeyHeld(0x10);
  }
  EXPECT_EQ(screen->GetHeldKeys(), 0x10);  // the raw readers ignore the block
}

TEST_F(DeviceScreenKeysTest, EventEdgesAndTheTouchManagerHooks) {
  screen->PressKey(0x10000, true);
  Keys().FrameUpdate();
  // Peeking leaves the press edge in place, so it can be asked twice; IsKeyPressed below uses the
  // edge up and answers true only once.
  EXPECT_TRUE(screen->PeekKeyPressed(0x10000));
  EXPECT_TRUE(screen->PeekKeyPressed(0x10000));
  EXPECT_TRUE(screen->IsKeyPressed(0x10000));
  EXPECT_FALSE(screen->IsKeyPressed(0x10000));
  screen->ReleaseKey(0x10000);
  Keys().FrameUpdate();
  EXPECT_FALSE(screen->IsKeyHeld(0x10000));

  screen->PressKey(0x20, false);  // held without an edge
  Keys().FrameUpdate();
  EXPECT_TRUE(screen->IsKeyHeld(0x20));
  EXPECT_FALSE(screen->PeekKeyPressed(0x20));
  screen->ReleaseKey(0x20);

  screen->TapKey(0x40);  // down for exactly one update
  Keys().FrameUpdate();
  EXPECT_TRUE(screen->IsKeyHeld(0x40));
  EXPECT_TRUE(screen->PeekKeyPressed(0x40));
  // The second update releases the tapped key without any call to ReleaseKey.
  Keys().FrameUpdate();
  EXPECT_FALSE(screen->IsKeyHeld(0x40));

  screen->TapKeyNow(0x80);  // pressed at once, before any update
  EXPECT_TRUE(screen->IsKeyPressed(0x80));

  touch->log.clear();
  // A mask of -1 has every bit set; all four calls must ignore it, or they would press all keys at
  // once.
  for (int32_t n = 0; n < 4; ++n) {
    screen->PressKey(-1, true);
    screen->ReleaseKey(-1);
    screen->TapKey(-1);
    screen->TapKeyNow(-1);
  }
  EXPECT_TRUE(touch->log.empty());
  // Bit 0x80 is left out because the tap above may still have it set.
  EXPECT_EQ(Keys().Raw & ~0x80, 0);
  screen->TapKey(0x4);
  // Both hooks run within the call, before any update, and they receive the mask 4, not the bit
  // index 2.
  EXPECT_EQ(touch->log, (std::vector<std::string>{"+4", "-4"}));
}

TEST_F(DeviceScreenKeysTest, RepeatAndDoublePressOverAHistory) {
  // One row per frame: the held bits written by that frame's update.
  const int32_t L = 0x10000;
  std::vector<int32_t> frames = {0, L, 0, L};
  for (int32_t f : frames) {
    // Writing Pending directly replaces the whole set of keys, so each row of the history is
    // exactly one frame's held bits.
    Keys().Pending = f;
    Keys().FrameUpdate();
  }
  // The two presses lie two frames apart, with a release between them; a window of 0 frames is too
  // short to join them.
  EXPECT_TRUE(screen->IsKeyDoublePressed(L));
  EXPECT_FALSE(screen->IsKeyDoublePressed(L, 0));
  EXPECT_TRUE(screen->IsKeyRepeat(L));  // the press frame
  int32_t trues = 0;
  for (int32_t i = 0; i < 12; ++i) {
    Keys().Pending = L;
    Keys().FrameUpdate();
    trues += screen->IsKeyRepeat(L) ? 1 : 0;
  }
  // The press frame was the first held frame, so the loop covers frames 2 to 13, and frames 11, 12
  // and 13 give the three repeats.
  EXPECT_EQ(trues, 12 - 9);  // from the 11th held frame on
  // Holding the key makes no new press, so the earlier pair no longer counts.
  EXPECT_FALSE(screen->IsKeyDoublePressed(L));
  screen->set_RepeatFrames(1);
  EXPECT_TRUE(screen->IsKeyRepeat(L));
}

TEST_F(DeviceScreenKeysTest, KeyboardKeyDownPerLayout) {
  // The index is the bit number that a key code sets, or -1 when the code sets none under that
  // layout.
  struct Case {
    bool off;
    const char* layout;
    int32_t code, index;
  } cases[] = {
      {false, "", 122, 20}, {true, "", 122, 21}, {false, "", 120, -1}, {true, "", 120, 22},
      {false, "", 304, 21}, {true, "", 304, -1}, {true, "b", 303, 22}, {false, "", 306, -1},
      {true, "", 8, 31},    {true, "", 260, 4},  {true, "", 271, 20},  {true, "", 267, 11},
      {true, "", 276, 16},  {true, "", 293, 24}, {true, "", 48, -1},   {true, "", 109, -1},
      // Layouts A and B together reach the control keys; either alone does not.
      {true, "ab", 306, 21}, {true, "ba", 305, 22}, {true, "ab", 304, 21}, {true, "ab", 122, 20},
      {true, "ab", 120, -1}, {true, "a", 306, -1},  {true, "b", 305, -1},  {false, "a", 306, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Config::OffDevice = c.off;
    engine::PlayerPrefs::SetString(AppCore::kKeyLayoutKey, c.layout);
    EXPECT_EQ(DeviceScreen::KeyCodeToIndex(c.code), c.index);
    Keys().Raw = 0;
    // Without a list of targets the event goes to the screen's own key state.
    screen->OnKeyboardKeyDown(c.code, KeyEventRecord(0, c.code), nullptr);
    // Index 31 sets no bit of its own, since labels decide what that key does, so it expects 0
    // like -1 does. Any other index n expects bit n: 20 gives 0x100000.
    EXPECT_EQ(Keys().Raw & 0x7FFFFFFF, c.index < 0 || c.index == 31 ? 0 : 1 << c.index);
  }
  Keys().Raw = 0;
  // Bits in this mask are dropped from keyboard events, so the key goes down without changing the
  // raw bits.
  screen->set_IgnoredKeyBits(1 << 20);
  screen->OnKeyboardKeyDown(13, KeyEventRecord(0, 13), nullptr);
  EXPECT_EQ(Keys().Raw, 0);
  auto other = rt::New<KeyState>();
  std::vector<rt::Ref<KeyState>> targets{other};
  screen->BeginKeyboardEvent();
  // With a target list, only the listed states receive the key: bit 16 appears in the other state,
  // and the screen's own stays 0.
  screen->OnKeyboardKeyDown(276, KeyEventRecord(0, 276), &targets);
  screen->EndKeyboardEvent();
  EXPECT_EQ(other->Raw, 0x10000);
  EXPECT_EQ(other->PendingSource, 1);
  EXPECT_EQ(Keys().Raw, 0);
  touch->log.clear();
  screen->OnKeyboardKeyUp(276, KeyEventRecord(1, 276), &targets);
  EXPECT_EQ(other->Raw, 0);
  EXPECT_EQ(touch->log, (std::vector<std::string>{"-16"}));  // the index, not the mask
}

TEST_F(DeviceScreenKeysTest, FourSoftKeysGoThroughOneRequestAndCommit) {
  // Reads the committed texts, the ones on show, and not the requested ones.
  auto shown = [&] {
    std::vector<rt::String> out;
    for (int32_t i = 0; i < 4; ++i) out.push_back(screen->GetSoftKey(i));
    return out;
  };
  // Before any request the first two labels are empty strings and the last two are null, and these
  // are different values.
  EXPECT_EQ(shown(), (std::vector<rt::String>{rt::String::Empty(), rt::String::Empty(), nullptr, nullptr}));
  screen->SetSoftKeyTexts("Play", "Stop", "Back", "Menu");
  EXPECT_EQ(screen->GetRequestedSoftKey(2), rt::String("Back"));
  EXPECT_EQ(shown()[2], rt::String());  // nothing shows before the commit
  screen->CommitSoftKeys();
  EXPECT_EQ(shown(), (std::vector<rt::String>{"Play", "Stop", "Back", "Menu"}));
  // A scene's two objects are the third and fourth entries, as text.
  screen->SetSoftKeys("A", "B", rt::BoxValue(rt::String("Exit")), nullptr);
  // SetSoftKeys is only a request too, so the old label stays on show until a commit.
  EXPECT_EQ(shown()[0], rt::String("Play"));
  // One entry set on its own commits every pending request at once.
  screen->SetSoftKey(1, "Close");
  // The null passed for the fourth entry replaces the earlier "Menu" rather than leaving it.
  EXPECT_EQ(shown(), (std::vector<rt::String>{"A", "Close", "Exit", nullptr}));
  // The third entry, shown through the commit, answers the back key.
  Keys().Pending = 0;
  screen->OnKeyboardKeyDown(8, KeyEventRecord(0, 8), nullptr);
  EXPECT_EQ(Keys().Pending, 0x800000);
  // Valid entries are 0 to 3; reading or setting one outside that range throws.
  EXPECT_THROW(screen->GetSoftKey(4), rt::IndexOutOfRangeException);
  EXPECT_THROW(screen->SetSoftKey(-1, "X"), rt::IndexOutOfRangeException);
}

TEST(DeviceScreenQuality, AntiAliasingFollowsTheEngineSetting) {
  EXPECT_FALSE(DeviceScreen::IsAntiAliased());
  engine::QualitySettings::SetAntiAliasing(4);
  EXPECT_TRUE(DeviceScreen::IsAntiAliased());
  engine::QualitySettings::SetAntiAliasing(3);  // not a sample count: off
  EXPECT_FALSE(DeviceScreen::IsAntiAliased());
  // The setting belongs to the whole engine, so it goes back to off, the state the first check
  // expects.
  engine::QualitySettings::SetAntiAliasing(0);
}

TEST_F(DeviceScreenKeysTest, PollTableTakesTheLayoutsOfEachSetUp) {
  struct Case {
    bool off;
    const char* layout;
    std::vector<std::vector<int32_t>> last;  // entries 24, 25 and 26
  } cases[] = {
      {true, "ab", {{306}, {305}, {271, 32, 122, 13}}},
      {true, "b", {{304}, {303}, {271, 32, 122, 13}}},
      {true, "a", {{122}, {120}, {271, 32, 13}}},
      {true, "", {{122}, {120}, {271, 32, 13}}},
      {false, "", {{304}, {303}, {271, 32, 122, 13}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    Config::OffDevice = c.off;
    engine::PlayerPrefs::SetString(AppCore::kKeyLayoutKey, c.layout);
    // The new screen itself is not kept: constructing it rebuilds the static table from the
    // current switch and layout.
    rt::New<DeviceScreen>();
    const auto& table = DeviceScreen::get_KeyboardPollTable();
    ASSERT_EQ(table.size(), 27u);
    // Entries 24 to 26 are compared. Code 122 is either alone in entry 24 or part of entry 26, so
    // one key is not polled for two entries.
    EXPECT_EQ(std::vector<std::vector<int32_t>>(table.begin() + 24, table.end()), c.last);
  }
  Config::OffDevice = false;
  engine::PlayerPrefs::DeleteKey(AppCore::kKeyLayoutKey);
  // The table is static and would keep the last row's layout, so it is built again once the switch
  // and the stored layout are back.
  DeviceScreen::BuildKeyboardPollTable();
}

TEST_F(DeviceScreenKeysTest, BackFamilyAgainstSoftKeyLabels) {
  // Bit 0x200000 is the left soft key and 0x400000 the right one. "Cancel" on the left loses to
  // "Back" on the right because "back" comes earlier in the word list; code 109 looks for the menu
  // label instead.
  struct Case {
    const char *left, *right;
    int32_t code, pressed;
  } cases[] = {
      {"Options", "BACK", 8, 0x400000}, {"Cancel", "Back", 27, 0x400000},  // the word order decides
      {"Back", "Back", 8, 0x200000},    // then the left label
      {"Menu", "Back", 109, 0x200000},  {"Play", "Stop", 27, 0},
      {"Back", "", 13, 0},  // not a back-family key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    screen->SetSoftKeys(rt::String::FromUtf8(c.left), rt::String::FromUtf8(c.right), nullptr, nullptr);
    screen->CommitSoftKeys();
    Keys().Pending = 0;
    Keys().PendingTap = false;
    screen->OnKeyboardKeyDown(c.code, KeyEventRecord(0, c.code), nullptr);
    EXPECT_EQ(Keys().Pending, c.pressed);
    // The tap is noted for a back-family key even when no label matches, as with "Play" and
    // "Stop"; code 13 notes none.
    EXPECT_EQ(Keys().PendingTap, c.code != 13);
  }
  screen->OnKeyboardKeyDown(27, KeyEventRecord(0, 27), nullptr);
  Keys().FrameUpdate();
  EXPECT_TRUE(screen->PeekKeyPressed(KeyState::kTapMask));
  // Unlike an ordinary key, the tap is used up by peeking, so the second call answers false.
  EXPECT_FALSE(screen->PeekKeyPressed(KeyState::kTapMask));
  EXPECT_TRUE(screen->IsBackWord(rt::String::FromUtf8("Back")));
  EXPECT_FALSE(screen->IsBackWord(rt::String::FromUtf8("Menu")));
  EXPECT_TRUE(screen->IsMenuWord(rt::String::FromUtf8("MENU")));
  screen->SetSoftKeys(rt::String::FromUtf8("Exit"), rt::String::FromUtf8("Back"), nullptr, nullptr);
  screen->CommitSoftKeys();
  EXPECT_EQ(screen->GetBackSoftKey(), 0x400000);  // "back" comes before "exit" in the words
}

}  // namespace
}  // namespace vmf
