/*
 * Checks that Log joins a message to an object's short type name, writes only while
 * Config::LogEnabled is on, and passes text from the notifying calls to a listener either way. The
 * fixture is itself that listener and collects native lines, engine console lines and heard texts
 * separately, so a test can tell which output a call reached. Further tests run the draw and
 * position traces between their Begin and End calls, then check the hex digest and the texts of
 * StorageException.
 */
#include "framework/app/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "framework/app/config.h"
#include "framework/app/storage_exception.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/native_log_capture.h"

namespace vmf {
namespace {

class ShopSceneComponent : public rt::Object {
  RT_CLASS("game.ui.ShopSceneComponent")
};
class MapComponentScene : public rt::Object {
  // Shows the suffix order: ShopSceneComponent loses Component, then Scene, leaving "Shop", while
  // this name does not end in Component and so loses only Scene, leaving "MapComponent".
  RT_CLASS("game.MapComponentScene")
};
// Its ToString text differs from its type name, which lets the tests see whether a call used
// "Plain" or "plain object".
class Plain : public rt::Object {
  RT_CLASS("Plain")
 public:
  rt::String ToString() const override { return "plain object"; }
};

// TraceImageName takes its key from GetTag; a tag left null is counted under "(untagged)".
struct FakeImage : rt::Object {
  rt::Ref<rt::Object> tag;
  rt::Ref<rt::Object> GetTag() const { return tag; }
};

// Captures both outputs and restores the switch, the sinks and the listener.
class LogTest : public ::testing::Test, public LogListener {
 protected:
  void SetUp() override {
    saved_ = Config::LogEnabled;
    engine::Debug::SetSink([this](const rt::String& s) { console.push_back(s.ToUtf8()); });
  }
  void TearDown() override {
    Config::LogEnabled = saved_;
    // The sink lambda captures this, so it has to go before the fixture is destroyed; the same
    // holds for the listener, which is the fixture itself.
    engine::Debug::SetSink(nullptr);
    Log::SetListener(nullptr);
  }
  void OnLog(const rt::String& text) override { heard.push_back(text.ToUtf8()); }

  testing::NativeLogCapture capture;
  // Bound to the capture's own list, so capture must stay declared above it: members are
  // initialised in declaration order.
  std::vector<std::string>& native = capture.Lines();
  std::vector<std::string> console, heard;
  bool saved_ = false;
};

TEST_F(LogTest, ComposesWithTheShortTypeName) {
  auto shop = rt::New<ShopSceneComponent>();
  struct Case {
    rt::String message;
    rt::Ref<rt::Object> object;
    const char* want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {nullptr, nullptr, ""},
           {"hello", nullptr, "hello"},
           {nullptr, shop, "Shop"},
           {"opened", shop, "Shop: opened"},
           {"x", rt::New<MapComponentScene>(), "MapComponent: x"},  // the second suffix only after the first
           {"y", rt::New<Plain>(), "Plain: y"},
       }) {
    EXPECT_EQ(Log::Print(c.message, c.object).ToUtf8(), c.want);
  }
  // With neither message nor object, Compose gives a null string, not an empty one.
  EXPECT_TRUE(Log::Compose(nullptr, nullptr).IsNull());
}

TEST_F(LogTest, WritesOnlyWhileOnButListenerAlwaysHears) {
  Log::SetListener(this);
  Config::LogEnabled = false;
  EXPECT_EQ(Log::Print("quiet", rt::New<Plain>()).ToUtf8(), "Plain: quiet");
  EXPECT_EQ(Log::PrintAndNotify("told", nullptr).ToUtf8(), "told");
  EXPECT_EQ(Log::PrintObjectAndNotify(rt::New<Plain>()).ToUtf8(), "");
  Log::PrintNative("n");
  EXPECT_TRUE(native.empty());
  EXPECT_TRUE(console.empty());
  // "quiet" is missing because plain Print does not notify. The object's text was heard although
  // PrintObjectAndNotify returned an empty string with the switch off.
  EXPECT_EQ(heard, (std::vector<std::string>{"told", "plain object"}));

  Config::LogEnabled = true;
  Log::Print("on", rt::New<Plain>());
  Log::Print(nullptr, nullptr);  // nothing to write
  Log::PrintObject(rt::New<Plain>());
  Log::PrintNativeAlt("alt");
  EXPECT_EQ(native, (std::vector<std::string>{"Plain: on", "alt"}));
  // The composed "Plain: on" goes to the native log, while the console gets the object's own
  // ToString text.
  EXPECT_EQ(console, (std::vector<std::string>{"plain object", "plain object"}));
}

TEST_F(LogTest, DrawTraceCountsByNameAndKeysImages) {
  Log::BeginDrawTrace();
  EXPECT_TRUE(Log::DrawTraceOn());
  Log::TraceDrawItem("rect", 1);
  Log::TraceDrawItem("rect", 2);
  // A null name is dropped: the table below has no entry with the count 5.
  Log::TraceDrawItem(nullptr, 5);
  auto tagged = rt::New<FakeImage>();
  tagged->tag = rt::BoxValue("tiles");
  Log::TraceImageName(tagged, 4);
  Log::TraceImageName(rt::New<FakeImage>(), 1);
  Log::TraceImageName(rt::Ref<FakeImage>(), 1);
  // The key is built from 7, "sprite" and the tag text. The null last member reads "(untagged)"
  // here, whereas a null reference given to TraceImageName reads "(no image)".
  MaterialTraceInfo entry{7, "sprite", true, nullptr};
  Log::TraceImage(&entry, 2);
  Log::TraceImage(nullptr, 1);
  const DrawTraceTable& t = Log::EndDrawTrace();
  EXPECT_FALSE(Log::DrawTraceOn());
  std::vector<std::pair<std::string, int>> got;
  for (const auto& [k, v] : t.Items()) got.emplace_back(k.ToUtf8(), v);
  // Entries are expected in order of first use, and repeated names add up: "rect" is 1 + 2 = 3.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"rect", 3},
                                                           {"tiles", 4},
                                                           {"(untagged)", 1},
                                                           {"(no image)", 1},
                                                           {"7:sprite/(untagged)", 2},
                                                           {"(no material)", 1}}));
  // A new trace starts empty, so the counts above do not carry over.
  Log::BeginDrawTrace();
  EXPECT_EQ(Log::EndDrawTrace().Count(), 0);

  Log::BeginPositionTrace();
  Log::TracePosition(tagged, 1, 2, 3);
  const auto& p = Log::EndPositionTrace();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].Name.ToUtf8(), "tiles");
  EXPECT_EQ(p[0].Z, 3.0f);
  EXPECT_FALSE(Log::PositionTraceOn());
}

TEST(LogHex, IsTheLowerCaseMd5) {
  EXPECT_EQ(Log::ToHex(rt::Array<uint8_t>(0)).ToUtf8(), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Log::ToHex(rt::Array<uint8_t>{'a', 'b', 'c'}).ToUtf8(), "900150983cd24fb0d6963f7d28e17f72");
  // A default-constructed array is null, unlike the array of length 0 above, which has a valid
  // digest.
  EXPECT_THROW(Log::ToHex(rt::Array<uint8_t>()), rt::ArgumentNullException);
}

TEST(StorageExceptionTest, TranslatedTextAndCause) {
  auto refused = StorageException::Translated(3, "disk full");
  EXPECT_EQ(refused.get_Code(), 3);
  EXPECT_EQ(refused.Message().ToUtf8(), "disk full");
  // Message stays the bare text; Extra puts a key before it, kRefusedKey for code 3 and kFailedKey
  // for code 0.
  EXPECT_EQ(refused.Extra.ToUtf8(), std::string(StorageException::kRefusedKey) + "<br>disk full");
  EXPECT_EQ(StorageException::Translated(0, "x").Extra.ToUtf8(), std::string(StorageException::kFailedKey) + "<br>x");
  EXPECT_EQ(refused.ToString().ToUtf8(), "vmf.StorageException: disk full");

  auto wrapped =
      StorageException::Translated(0, "read", std::make_exception_ptr(rt::IOException(rt::String("end of data"))));
  // With a cause attached, ToString describes the cause and its type, and the exception's own
  // "read" does not appear.
  EXPECT_EQ(wrapped.ToString().ToUtf8(), "System.IO.IOException: end of data");
}

}  // namespace
}  // namespace vmf
