/*
 * Builds and hands out one device screen, turns key events into bits on key states, and lends out
 * the drawing context that a frame draws with. A key code becomes a key index and then a bit. Key
 * events write that bit to a key state, and the queries read it back from the active one after
 * passing the block window and, for some, the mask test. Soft-key labels are requested first and
 * shown at a commit, and the shown labels decide what the back and menu keys press. A context
 * taken through HandOut stays with the screen until one of the flush methods ends its frame.
 */
#include "framework/input/device_screen.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/quality_settings.h"
#include "engine/core/screen.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/environment.h"
#include "runtime/number.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/system_calls.h"
#include "engine/core/input.h"
#include "framework/app/scene_stack.h"
#include "framework/base/quick_mutex.h"
#include "framework/base/seen_answer.h"
#include "framework/app/ui_node.h"
#include "framework/draw/sprite_batch.h"
#include "framework/draw/text_style.h"

namespace vmf {

namespace {
// Guards g_screen and the changes of its generation. It is not held while a screen is being
// constructed, because set-up can come back to GetInstance.
QuickMutex g_screenMu;
rt::Ref<DeviceScreen> g_screen;
// Moves on (under g_screenMu) at every change of g_screen.
std::atomic<uint64_t> g_screenGen{1};
// A thread's last answer; a null screen is asked again (a caller may be the one to make it).
thread_local SeenAnswer<DeviceScreen> t_screen;

// Under g_screenMu: the instance, remembered for this thread.
rt::Ref<DeviceScreen> RememberScreen() {
  // The lock already orders this read against the writers, so relaxed is enough, and the
  // generation is sure to belong to the g_screen stored beside it.
  t_screen.Remember(nullptr, g_screenGen.load(std::memory_order_relaxed), g_screen, false);
  return g_screen;
}

// An empty function is dropped. Without an application core there is no main-thread queue to use,
// so the function runs at once on the calling thread.
void OnMainThread(const std::function<void()>& f) {
  if (!f) return;
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread(f, true);
  else
    f();
}
}  // namespace

// Tries the thread's remembered answer without a lock, then g_screen under the lock, and builds a
// screen last. With create false the result can be null, so such callers must test it.
rt::Ref<DeviceScreen> DeviceScreen::GetInstance(bool create) {
  // Asked many times a pass: a thread answers from the screen it saw last while the generation
  // shows no change since (and the screen is still alive).
  if (rt::Ref<DeviceScreen> seen; t_screen.Recall(nullptr, g_screenGen.load(std::memory_order_acquire), seen))
    return seen;
  {
    std::lock_guard<QuickMutex> l(g_screenMu);
    if (g_screen || !create) return RememberScreen();
  }
  // Built outside the lock: the set-up reaches code that asks for the instance again.
  auto made = rt::New<DeviceScreen>();
  // Two threads may both have built a screen by now. The first to get here installs its own; the
  // other drops what it made and returns the installed one, so callers share a single screen.
  std::lock_guard<QuickMutex> l(g_screenMu);
  if (!g_screen) {
    g_screen = made;
    // Pairs with the acquire load at the top: a thread that sees the new number stops trusting the
    // screen it remembered.
    g_screenGen.fetch_add(1, std::memory_order_release);
  }
  return RememberScreen();
}

void DeviceScreen::ResetInstance() {
  // Declared outside the locked block so that the last reference, if this is it, goes after the
  // mutex is released. A destructor that asked for the instance under the lock would block on it.
  rt::Ref<DeviceScreen> old;
  {
    std::lock_guard<QuickMutex> l(g_screenMu);
    old = g_screen;
    g_screen = nullptr;
    g_screenGen.fetch_add(1, std::memory_order_release);
  }
  // The screen and the drawing context it handed out hold each other; the pair is let go here.
  if (old) old->context_ = nullptr;
  set_SharedContext(nullptr);
}

void DeviceScreen::SetSoftKeys(const rt::String& left, const rt::String& right, const rt::Ref<rt::Object>& leftObject,
                               const rt::Ref<rt::Object>& rightObject) {
  auto text = [](const rt::Ref<rt::Object>& o) { return o ? o->ToString() : rt::String(); };
  SetSoftKeyTexts(left, right, text(leftObject), text(rightObject));
}

void DeviceScreen::SetSoftKeyTexts(const rt::String& left, const rt::String& right, const rt::String& third,
                                   const rt::String& fourth) {
  // Only the request changes here. The shown labels, which the back and menu lookups read, stay as
  // they were until CommitSoftKeys. The counter moves even when the labels are the same as before.
  requestedKeys_ = {left, right, third, fourth};
  ++softKeyRequests_;
}

// The commit covers all four entries, so labels still waiting from an earlier SetSoftKeyTexts
// become visible together with this one.
void DeviceScreen::SetSoftKey(int32_t index, const rt::String& entry) {
  if (index < 0 || index > 3) rt::ThrowIndexOutOfRange();
  requestedKeys_[static_cast<size_t>(index)] = entry;
  CommitSoftKeys();
}

void DeviceScreen::CommitSoftKeys() {
  for (size_t i = 0; i < 4; ++i)
    if (shownKeys_[i] != requestedKeys_[i]) shownKeys_[i] = requestedKeys_[i];
}

const rt::String& DeviceScreen::GetSoftKey(int32_t index) const {
  if (index < 0 || index > 3) rt::ThrowIndexOutOfRange();
  return shownKeys_[static_cast<size_t>(index)];
}

const rt::String& DeviceScreen::GetRequestedSoftKey(int32_t index) const {
  if (index < 0 || index > 3) rt::ThrowIndexOutOfRange();
  return requestedKeys_[static_cast<size_t>(index)];
}

bool DeviceScreen::IsAntiAliased() { return engine::QualitySettings::AntiAliasing() != 0; }

namespace {
// Soft-key labels that mean going back, and those that open a menu; lower case.
const char* const kBackWords[] = {"back", "cancel", "return", "exit"};
const char* const kMenuWords[] = {"menu", "options", "more"};

// Key-code style pairs (bits, key index), tested in this order.
constexpr int32_t kKeyCodePairs[][2] = {
    {0x1001, 0},   {0x1002, 1},   {0x1004, 2},   {0x1008, 3},   {0x1010, 6},   {0x1020, 7},
    {0x1040, 8},   {0x1080, 9},   {0x1100, 10},  {0x1200, 11},  {0x10000, 12}, {0x20000, 13},
    {0x40000, 14}, {0x80000, 15}, {0x2001, 16},  {0x2004, 17},  {0x2002, 18},  {0x2008, 19},
    {0x2010, 20},  {0x2040, 21},  {0x2020, 22},  {0x2080, 23}};

constexpr int64_t kLongestBlockMs = 10000;

// Turns a null label into the empty string, so that unset soft keys can be compared with the word
// lists like the others.
rt::String Lower(const rt::String& s) { return s.IsNull() ? rt::String::Empty() : s.ToLowerInvariant(); }
}  // namespace

DeviceScreen::DeviceScreen() { SetUpScreen(); }

void DeviceScreen::SetUpScreen() {
  BuildKeyboardPollTable();
  const auto& table = get_KeyboardPollTable();
  // One held flag per poll-table entry, matched by position, so the table has to be built before
  // this.
  pollHeld_.assign(table.size(), false);
  get_TextStyle();
  // Stores words in lower case and once each. The lookups lower only the label, so a word kept
  // with capitals would not match.
  auto addOnce = [](std::vector<rt::String>& list, const char* word) {
    const rt::String w = rt::String::FromUtf8(word).ToLowerInvariant();
    for (const auto& x : list)
      if (x == w) return;
    list.push_back(w);
  };
  for (const char* w : kBackWords) addOnce(backWords_, w);
  for (const char* w : kMenuWords) addOnce(menuWords_, w);
  banner_ = nullptr;
  ResetPointer();
  ResetPointerPoints();
  keyIconStyle_ = 1;
  // The halves are whole-number divisions made before the conversion: a width of 1281 gives a
  // centre of 640, not 640.5.
  SetPointerCentre(static_cast<float>(engine::Screen::Width() / 2), static_cast<float>(engine::Screen::Height() / 2));
  if (Config::TouchMarkers >= 1) touchMarkers_.emplace();
  if (Config::OffDevice) {
    const std::string folder = rt::Environment::ApplicationDataFolder().ToUtf8();
    if (!folder.empty())
      LoadButtonSettings(rt::String::FromUtf8((std::filesystem::path(folder) / kButtonSettingsFile).string()));
  }
  UpdateBanner();
  // The check belongs to the application's start; a screen made without a core has none.
  if (auto core = AppCore::get_Instance()) core->RunWhenStarted(&DeviceScreen::RunDepthCheck);
}

// A stamp of 0 means no block. BlockInput(500) at time 1000 sets the stamp to 1500: queries from
// 1000 to 1499 fail, and the one at 1500 passes and clears it. A stamp more than 10000 ms ahead is
// dropped as well: 15000 ms asked for at 1000 gives 16000, and since 6000 is later than 1000 a
// query at that moment ends the block.
bool DeviceScreen::PassesBlock() {
  if (blockStamp_ == 0) return true;
  const int64_t now = SystemCalls::NowMillis();
  if (blockStamp_ - kLongestBlockMs <= now && now < blockStamp_) return false;
  blockStamp_ = 0;
  return true;
}

bool DeviceScreen::IsInputBlocked() { return !PassesBlock(); }

// Replaces any block in force instead of adding to it, so a shorter call cuts a longer block
// short. Zero or a negative time leaves nothing blocked.
void DeviceScreen::BlockInput(int64_t ms) { blockStamp_ = SystemCalls::NowMillis() + ms; }

// Rewrites the caller's mask, so the key state must be asked with the mask as it is after this
// call. Off device 0x1080 becomes 0x1000000, which has no key-code bits and passes; on device
// 0x1080 maps to index 9 and is refused.
bool DeviceScreen::PassesMask(int32_t& mask) {
  if (Config::OffDevice) {
    // The keypad's 8 and 9 codes stand for the third and fourth soft keys off device.
    if (mask == 0x1080)
      mask = 0x1000000;
    else if (mask == 0x1040)
      mask = 0x800000;
  }
  return MaskToKeyIndex(mask) == -1;
}

// A pair matches when all its bits are in the mask, and the first match wins: 0x1003 holds both
// 0x1001 and 0x1002 and gives 0. The plain mask 0x10000 lacks 0x1000 and 0x2000 and gives -1,
// although 0x11000 gives 12.
int32_t DeviceScreen::MaskToKeyIndex(int32_t mask) {
  const uint32_t m = static_cast<uint32_t>(mask);
  if ((m & 0x3000u) == 0) return -1;
  for (const auto& pair : kKeyCodePairs) {
    const uint32_t bits = static_cast<uint32_t>(pair[0]);
    if ((m & bits) == bits) return pair[1];
  }
  return -1;
}

// The index is the bit number in a key mask: code 276 gives 16, and 1 << 16 is kKeyLeft; code 13
// gives 20, which is kKeySelect. Codes this switch gains must also be in the poll table if the
// keyboard poll is to report them.
int32_t DeviceScreen::KeyCodeToIndex(int32_t code) {
  const bool a = AppCore::IsKeyLayoutA(), b = AppCore::IsKeyLayoutB();
  if (code >= 256 && code <= 265) return code - 256;
  switch (code) {
    case 8: return 31;
    case 13: case 32: case 271: return 20;
    case 35: case 267: return 11;
    case 42: case 268: return 10;
    case 273: return 17;
    case 274: return 19;
    case 275: return 18;
    case 276: return 16;
    case 292: return 23;
    case 293: return 24;
    // Layout B moves the soft keys: 122 and 120 are left and right soft without it, while with it
    // 122 selects and 304 and 303 take over. Codes 306 and 305 join them when both layouts hold.
    case 120: return b ? -1 : 22;
    case 122: return b ? 20 : 21;
    case 303: return b ? 22 : -1;
    case 304: return b ? 21 : -1;
    case 305: return a && b ? 22 : -1;
    case 306: return a && b ? 21 : -1;
    default: return -1;
  }
}

// The mask is a by-value copy, so the off-device remap in PassesMask reaches the key state without
// touching the caller's variable.
bool DeviceScreen::IsKeyHeld(int32_t mask) {
  if (!PassesBlock() || !PassesMask(mask)) return false;
  return get_ActiveKeyState()->IsHeld(mask);
}

bool DeviceScreen::IsKeyPressed(int32_t mask) {
  if (!PassesBlock() || !PassesMask(mask)) return false;
  return get_ActiveKeyState()->TakePressed(mask);
}

bool DeviceScreen::PeekKeyPressed(int32_t mask) {
  if (!PassesBlock()) return false;
  return get_ActiveKeyState()->PeekPressed(mask);
}

bool DeviceScreen::IsKeyRepeat(int32_t mask, int32_t frames) {
  if (!PassesBlock() || !PassesMask(mask)) return false;
  return get_ActiveKeyState()->IsRepeat(mask, frames);
}

bool DeviceScreen::IsKeyDoublePressed(int32_t mask, int32_t frames) {
  if (!PassesBlock()) return false;
  return get_ActiveKeyState()->IsDoublePress(mask, frames);
}

void DeviceScreen::PressKey(int32_t mask, bool newEdge) {
  // GetBackSoftKey answers -1 when it finds no key. As a mask that is every bit set, so without
  // this test it would press all keys at once.
  if (mask == -1) return;
  auto k = GetKeyTarget();
  k->Pending |= mask;
  k->Raw |= mask;
  // A new edge clears the key's bit from Suppressed, any other press sets it; the other keys' bits
  // are kept.
  k->Suppressed = newEdge ? (k->Suppressed & ~mask) : (k->Suppressed | mask);
  k->PendingSource = keyboardEvent_;
  if (touch_) touch_->OnKeyPressed(mask);
}

// Pending keeps the bit, so a press already recorded is not withdrawn by its release.
void DeviceScreen::ReleaseKey(int32_t mask) {
  if (mask == -1) return;
  auto k = GetKeyTarget();
  k->Raw &= ~mask;
  k->PendingSource = keyboardEvent_;
  if (touch_) touch_->OnKeyReleased(mask);
}

// Records a press without setting Raw, so no ReleaseKey has to follow. The touch manager gets both
// halves at once.
void DeviceScreen::TapKey(int32_t mask) {
  if (mask == -1) return;
  auto k = GetKeyTarget();
  k->Pending |= mask;
  k->PendingSource = keyboardEvent_;
  if (touch_) {
    touch_->OnKeyPressed(mask);
    touch_->OnKeyReleased(mask);
  }
}

// Writes Pressed and Source directly instead of their pending counterparts, which is the
// difference from TapKey.
void DeviceScreen::TapKeyNow(int32_t mask) {
  if (mask == -1) return;
  auto k = GetKeyTarget();
  k->Pressed |= mask;
  k->Source = keyboardEvent_;
  if (touch_) {
    touch_->OnKeyPressed(mask);
    touch_->OnKeyReleased(mask);
  }
}

// Works in two steps: the mapped key sets its bit in the targets, then codes 8, 27 and 109 also
// look for a soft key whose label means back or menu. If none is found, the scene stack is offered
// the key.
bool DeviceScreen::OnKeyboardKeyDown(int32_t code, const KeyEventRecord& keyEvent,
                                     const std::vector<rt::Ref<KeyState>>* targets) {
  if (touch_) touch_->OnRawKey(code, keyEvent);
  // The touch manager has had the raw key by now even if the event is consumed; nothing below sees
  // such an event.
  if (keyEvent.IsConsumed()) return true;
  const int32_t index = KeyCodeToIndex(code);
  if (index != -1) {
    // The index can be 31, for code 8, so the shift is done unsigned and converted afterwards.
    const int32_t bit = static_cast<int32_t>(1u << index);
    // Ignoring a bit stops the key press but not the label lookup below: an ignored code 8 can
    // still press a back soft key.
    if ((ignoredKeyBits_ & bit) == 0) {
      auto apply = [&](const rt::Ref<KeyState>& k) {
        k->Raw |= bit;
        k->PendingSource = keyboardEvent_;
      };
      if (targets) {
        for (const auto& k : *targets)
          if (k) apply(k);
      } else {
        apply(own_);
      }
      // The touch manager gets the key index here, not the mask.
      if (touch_) touch_->OnKeyPressed(index);
    }
  }
  if (code != 8 && code != 109 && code != 27) return true;
  auto core = AppCore::get_Instance();
  if (core && core->get_IsShutDown()) return true;
  // Keys typed into an open text entry or dialog belong to it, not to the scenes' back handling.
  if ((core && core->IsTextEntryOpen()) || PlatformBridge::IsNativeAlertOpen()) return true;
  const rt::String labels[] = {Lower(shownKeys_[0]), Lower(shownKeys_[1]), Lower(shownKeys_[2]), Lower(shownKeys_[3])};
  constexpr int32_t kSoftMasks[] = {kKeyLeftSoft, kKeyRightSoft, 0x800000, 0x1000000};
  int32_t result = -1;
  // Word order outranks key order: with left "Exit" and right "Back", the earlier word "back" is
  // found first and the right soft key is pressed. Where two keys carry the same word, the lower
  // entry wins.
  for (const auto& w : code == 109 ? menuWords_ : backWords_) {
    for (int i = 0; i < 4 && result == -1; ++i)
      if (labels[i] == w) result = kSoftMasks[i];
    if (result != -1) break;
  }
  // Set whether or not a label matched, and on the key target, not on the states listed in
  // targets.
  GetKeyTarget()->PendingTap = true;
  if (result != -1) {
    PressKey(result, true);
  } else if (core) {
    if (SceneStack* stack = core->GetSceneStack()) stack->OfferBackKey(code == 27);  // only escape may ask to exit
  }
  return true;
}

// Needs the same targets as the matching key-down call. A state that got the press but is left out
// here keeps its Raw bit.
bool DeviceScreen::OnKeyboardKeyUp(int32_t code, const KeyEventRecord& keyEvent,
                                   const std::vector<rt::Ref<KeyState>>* targets) {
  if (keyEvent.IsConsumed()) return true;
  const int32_t index = KeyCodeToIndex(code);
  if (index == -1) return true;
  const int32_t bit = static_cast<int32_t>(1u << index);
  if (ignoredKeyBits_ & bit) return true;
  if (targets) {
    for (const auto& k : *targets)
      if (k) k->Raw &= ~bit;
  } else {
    own_->Raw &= ~bit;
  }
  if (touch_) touch_->OnKeyReleased(index);
  return true;
}

// Added words go to the end, so built-in words are matched before them. Null, empty and repeated
// words are ignored.
void DeviceScreen::AddBackWord(const rt::String& word) {
  if (rt::String::IsNullOrEmpty(word)) return;
  const rt::String w = word.ToLowerInvariant();
  for (const auto& x : backWords_)
    if (x == w) return;
  backWords_.push_back(w);
}

// A null or empty label answers false, since no empty word can enter the list.
bool DeviceScreen::IsBackWord(const rt::String& text) const {
  const auto t = Lower(text);
  for (const auto& w : backWords_)
    if (w == t) return true;
  return false;
}

bool DeviceScreen::IsMenuWord(const rt::String& text) const {
  const auto t = Lower(text);
  for (const auto& w : menuWords_)
    if (w == t) return true;
  return false;
}

// Looks at the left and right labels only, in word order first: left "Exit" with right "Back"
// gives 0x400000. If both show the same word, left wins.
int32_t DeviceScreen::GetBackSoftKey() const {
  const auto left = Lower(shownKeys_[0]), right = Lower(shownKeys_[1]);
  for (const auto& w : backWords_) {
    if (w == left) return kKeyLeftSoft;
    if (w == right) return kKeyRightSoft;
  }
  return -1;
}

void DeviceScreen::PostFrameSync() {
  // Counted before the hand-over, so the callback already sees the new number.
  ++FrameSyncCount;
  // The function holds a bare pointer to this screen, so waiting for it to finish matters: a
  // queued copy could otherwise outlive the screen.
  OnMainThread([this] {
    PollInput();
    if (FrameSyncCallback) FrameSyncCallback();
  });
}

namespace {
std::vector<std::vector<int32_t>>& PollTableStore() {
  static std::vector<std::vector<int32_t>> table;
  return table;
}
}  // namespace

// The reference is to one table shared by all screens. A rebuild replaces its contents, so do not
// keep references to entries across a screen set-up.
const std::vector<std::vector<int32_t>>& DeviceScreen::get_KeyboardPollTable() {
  if (PollTableStore().empty()) BuildKeyboardPollTable();
  return PollTableStore();
}

void DeviceScreen::BuildKeyboardPollTable() {
  // With the layouts of this moment; the first code of an entry is the one reported.
  std::vector<std::vector<int32_t>> t;
  // Digit 3 makes the entry {259, 51}. Either code reports 259, which KeyCodeToIndex maps to 3; 51
  // alone has no mapping, so the mapped code must stand first.
  for (int32_t i = 0; i < 10; ++i) t.push_back({256 + i, 48 + i});
  for (int32_t c : {42, 35, 268, 267}) t.push_back({c});
  t.push_back({273, 119});
  t.push_back({275, 100});
  t.push_back({274, 115});
  t.push_back({276, 97});
  for (int32_t c : {27, 278, 8, 109, 292, 293}) t.push_back({c});
  const bool a = AppCore::IsKeyLayoutA(), b = AppCore::IsKeyLayoutB();
  // The choices follow KeyCodeToIndex: where 122 selects, it shares the select entry, otherwise it
  // has its own. Each branch adds three entries, so the table keeps its length under any layout
  // and held flags sized earlier still fit.
  if (Config::OffDevice && a && b) {
    t.push_back({306});
    t.push_back({305});
    t.push_back({271, 32, 122, 13});
  } else if (b) {
    t.push_back({304});
    t.push_back({303});
    t.push_back({271, 32, 122, 13});
  } else {
    t.push_back({122});
    t.push_back({120});
    t.push_back({271, 32, 13});
  }
  PollTableStore() = std::move(t);
}

void DeviceScreen::PostResetSync() {
  ++ResetCount;
  OnMainThread([this] {
    ResetInput();
    if (ResetCallback) ResetCallback();
  });
}

rt::Ref<KeyState> DeviceScreen::GetKeyTarget() {
  auto core = AppCore::get_Instance();
  return GetKeyTarget(core ? core->GetSceneStack() : nullptr);
}

// Falls back to the screen's own state, so the key methods can use the result without a null test.
rt::Ref<KeyState> DeviceScreen::GetKeyTarget(SceneStack* stack) {
  auto k = FindKeyTarget(stack);
  return k ? k : own_;
}

bool DeviceScreen::IsFullScreen() const { return PlatformBridge::IsFullScreen(); }

void DeviceScreen::SetFullScreen(bool on) {
  if (auto* stack = SceneStack::get_Current(); stack && stack->get_IsBusy()) return;
  PlatformBridge::SetFullScreen(on);
}

int32_t DeviceScreen::GetViewHeight() const {
  if (std::isnan(aspectPercent_)) return engine::Screen::Height();
  // SetAspect(16, 9) stores 56.25, and a width of 1280 then gives 720. The added 0.01 keeps a
  // product that rounds to just under a whole number from losing a pixel in the conversion.
  return static_cast<int32_t>(aspectPercent_ * static_cast<float>(engine::Screen::Width()) / 100.0f + 0.01f);
}

// The width must not be zero, as it is the divisor. GetViewHeight uses the percent from here on,
// until ClearAspect puts back NaN and with it the real screen height.
void DeviceScreen::SetAspect(int32_t w, int32_t h) {
  AspectW = w;
  AspectH = h;
  aspectPercent_ = static_cast<float>(h) * 100.0f / static_cast<float>(w);
}

void DeviceScreen::ClearAspect() {
  AspectW = AspectH = 0;
  aspectPercent_ = std::numeric_limits<float>::quiet_NaN();
}

void DeviceScreen::Vibrate(int32_t ms) { PlatformBridge::PostSlot28({0, ms}); }

void DeviceScreen::ShowAlert(const rt::String& a, const rt::String& b, const rt::String& c) {
  PlatformBridge::PostAlertClosure(a, b, c);
}

// Position fixes the setting number: entry i is setting i + 2, so "up" is 2, "digit_0" is 10 and
// "spare" is 20. Reordering the names would change what each number returns.
const std::array<const char*, 19>& DeviceScreen::ButtonSettingNames() {
  static const std::array<const char*, 19> names = {
      "up",      "right",   "down",    "left",    "select",  "clear",   "soft_left", "soft_right", "digit_0", "digit_1",
      "digit_2", "digit_3", "digit_4", "digit_5", "digit_6", "digit_7", "digit_8",   "digit_9",    "spare"};
  return names;
}

rt::String DeviceScreen::GetButtonSetting(int32_t n) const {
  // A number out of range answers null here, the same as an unset one, where the soft-key getters
  // throw.
  if (n < 2 || n > 20) return nullptr;
  return buttonSettings_[static_cast<size_t>(n - 2)];
}

// Old settings are cleared first, so a missing file leaves all of them null. The line "digit_5 =
// 4" is stored as "3" in slot 13 and read back with GetButtonSetting(15).
void DeviceScreen::LoadButtonSettings(const rt::String& path) {
  buttonSettings_ = {};
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    // Only the first two parts count, so "up=a=b" sets "a". Lines without an equals sign are
    // skipped.
    const auto parts = rt::String::FromUtf8(line).Split(u'=');
    if (parts.Length() < 2) continue;
    const rt::String name = parts[0].Trim();
    rt::String value = parts[1].Trim();
    if (rt::String::IsNullOrEmpty(value)) continue;
    int32_t n = 0;
    // Widened before the subtraction, because the smallest 32-bit value minus 1 would overflow.
    if (rt::TryParseInt32(value, n)) value = rt::String::FromUtf8(std::to_string(static_cast<int64_t>(n) - 1));
    // Unknown names are ignored, and when a name comes twice the later line wins.
    const auto& names = ButtonSettingNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (name == rt::String::FromUtf8(names[i])) buttonSettings_[i] = value;
  }
}

const rt::Ref<TextStyle>& DeviceScreen::get_TextStyle() {
  if (!style_) style_ = rt::New<TextStyle>();
  return style_;
}

namespace {
// Protects the shared pointer alone; the drawing done on the context is not covered by it.
QuickMutex g_sharedMu;  // taken at every hand-out of the screen context
rt::Ref<DrawContext> g_shared;

// The targets of a buffered screen context are left alone between its buffered frames.
bool TargetsOpen(const DrawContext& g) { return !g.Batched || g.BatchedFrames > 0; }

// A negative target visits all sets. Empty slots are passed over, and a target beyond the last
// slot visits nothing.
template <class F>
void ForTargets(const rt::Ref<DrawContext>& g, int32_t target, F f) {
  for (size_t i = 0; i < g->BatchSets.size(); ++i)
    if (g->BatchSets[i] && (target < 0 || static_cast<size_t>(target) == i)) f(*g->BatchSets[i]);
}

// Has to run after the build step: the incremental rebuild goes by these marks, and clearing them
// first would leave it nothing to rebuild.
void ClearPageUse(const rt::Ref<DrawContext>& g) {
  for (const auto& set : g->BatchSets) {
    if (!set) continue;
    for (const auto& [material, batch] : set->ordered)
      for (const auto& list : batch->pageLists)
        for (const auto& page : list->pages) page->changed = false;
  }
}
}  // namespace

rt::Ref<DrawContext> DeviceScreen::get_SharedContext() {
  std::lock_guard<QuickMutex> l(g_sharedMu);
  return g_shared;
}

void DeviceScreen::set_SharedContext(const rt::Ref<DrawContext>& g) {
  std::lock_guard<QuickMutex> l(g_sharedMu);
  g_shared = g;
}

// Shared by the two public hand-outs, which differ only in flush. A null context asks for the
// shared one, which is prepared once and then held in context_ until a flush method lets it go.
rt::Ref<DrawContext> DeviceScreen::HandOut(const rt::Ref<DrawContext>& context, int32_t target, bool flush) {
  // GetDrawContext passes context_ itself by reference, and context_ is assigned below, so the
  // rest works on this copy. While a frame is open the copy is not null, and GetDrawContext gets
  // the same context again.
  rt::Ref<DrawContext> g = context;
  if (!g) {
    // A frame already holds the shared context, and preparing it again would disturb that frame.
    // The caller must be ready for null.
    if (context_) return nullptr;
    g = get_SharedContext();
    if (!g) {
      g = rt::New<DrawContext>();
      set_SharedContext(g);
    }
    context_ = g;
    // The style is reset and the screen's set just below.
    g->Prepare(nullptr, nullptr, false);
  }
  // Done before the style and target are set, so what the sets still hold goes out before new
  // drawing starts.
  if (flush && TargetsOpen(*g)) ForTargets(g, target, [](SpriteBatchSet& s) { s.FlushAll(); });
  g->ApplyStyle();
  // Must follow ApplyStyle, whose reset would otherwise undo the screen's own style.
  g->SetStyle(get_TextStyle());
  if (target != -1 && TargetsOpen(*g)) g->BindTarget(target);
  // The latest context handed out becomes the default, even one the caller supplied.
  DrawContext::SetDefault(g);
  return g;
}

rt::Ref<DrawContext> DeviceScreen::BeginTargetDraw(const rt::Ref<DrawContext>& context, int32_t target) {
  return HandOut(context, target, false);
}

rt::Ref<DrawContext> DeviceScreen::GetDrawContextFor(const rt::Ref<DrawContext>& context, int32_t target) {
  return HandOut(context, target, true);
}

// The frame is ended even when the targets are closed between buffered frames; only the building
// is skipped then. A null context does nothing.
void DeviceScreen::FlushRenderTargets(const rt::Ref<DrawContext>& g, int32_t target) {
  if (!g) return;
  if (TargetsOpen(*g)) {
    ForTargets(g, target, [](SpriteBatchSet& s) { s.Build(); });
    ClearPageUse(g);
  }
  g->EndFrame(true);
  // Kept last because g may be a reference to context_, as in FlushAllRenderTargets, and is null
  // after this. A context that is not the screen's leaves context_ alone.
  if (context_ == g) context_ = nullptr;
}

// Goes with BeginTargetDraw, which leaves the sets' contents in place: RebuildChanged can then
// redo the marked pages, where FlushRenderTargets builds whole sets.
void DeviceScreen::FlushRenderTargetsFor(const rt::Ref<DrawContext>& g, int32_t target) {
  if (!g) return;
  if (TargetsOpen(*g)) {
    ForTargets(g, target, [](SpriteBatchSet& s) { s.RebuildChanged(); });
    ClearPageUse(g);
  }
  g->EndFrame(true);
  if (context_ == g) context_ = nullptr;
}

}  // namespace vmf

