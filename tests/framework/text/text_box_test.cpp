/*
 * Checks how TextBox turns tagged text into positioned runs, shrinks it to a box, reveals it over
 * time and draws it. SetText does the layout, so the cases set size, anchor and wrapping before it
 * and then compare the runs written out as one string. Drawing cases record the calls made on a
 * DrawContext and move a fake clock and frame count by hand. Boxes share static state, such as
 * replacements, images, the cache and the language, which the fixture resets around each case.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "framework/media/sprite_set.h"
#include "tests/framework/draw/draw_fixture.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf {
namespace {

// The cast matters because opaque colours are negative as int32_t, while the format expects an
// unsigned value.
std::string Hex(int32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", static_cast<uint32_t>(v));
  return b;
}

// The %g format drops trailing zeros, so 10.0 reads "10" in the expected strings and fractions
// still show.
std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

// "text@x,y/size #colour" per run, kind marks for icons and images.
std::string Runs(const TextBox& box) {
  std::string out;
  for (const auto& r : box.GetRuns()) {
    if (!out.empty()) out += " | ";
    if (r->IsImage) out += "[image]";
    if (r->IsKeyIcon) out += "[key]";
    out += r->Text.ToUtf8() + "@" + Num(r->X) + "," + Num(r->Y) + "/" + std::to_string(r->Style->GetSize());
    // Opaque black is the default and goes unprinted, which keeps the expected strings short.
    if (r->Colour != static_cast<int32_t>(0xFF000000u)) out += " #" + Hex(r->Colour);
    if (r->BlinkPeriod) out += " blink " + std::to_string(r->BlinkPeriod);
    if (r->Colour2On) out += " second #" + Hex(r->Colour2);
  }
  return out;
}

class TextBoxTest : public testing::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Language::ResetForTests();
    TextBox::ResetForTests();
    // Index 0 is the base language, so the text table does not change the text of a case unless
    // the case picks another index.
    Language::ForcedIndex = 0;
  }
  void TearDown() override {
    TextBox::ResetForTests();
    Language::ResetForTests();
    // The drawing fixture's clock source captures the fixture itself, so it must be gone before
    // that object is destroyed.
    rt::Clock::SetSource(nullptr);
    DrawTest::TearDown();
  }
  // A box of size-10 text, two pixels between rows, no fitting.
  static rt::Ref<TextBox> Box(float w, float h, int32_t anchor = 17) {
    // The anchor is one horizontal bit, 1 left, 2 centre or 4 right, plus one vertical bit, 16
    // top, 32 middle or 64 bottom. The default 17 is 1 + 16, left and top.
    auto box = rt::New<TextBox>(false, true);
    box->SetFontSize(10);
    box->GetStyle()->Set(10, false);
    box->SetLineSpacing(2);
    box->SetBoxSize(w, h);
    box->SetAnchor(anchor);
    return box;
  }
};

struct LayoutCase {
  const char* name;
  const char* text;
  // A side of -1 has no limit: text does not wrap at a width, and anchors work from the origin.
  float w, h;
  int32_t anchor;
  // The expected layout in the notation of Runs.
  const char* runs;
};

// In the fixture's font a character is as wide as its size, so at size 10 the characters stand 10
// pixels apart and rows start 12 apart, 10 plus the spacing of 2. A width of 30 therefore holds
// three characters and 50 holds five.
TEST_F(TextBoxTest, LayoutRuns) {
  // Positions follow from the box: centred, "ab" starts at (100 - 20) / 2 = 40, and in the middle
  // of 40 pixels a row starts at (40 - 10) / 2 = 15. A small run is centred in a taller row, hence
  // y 5 beside size 20. Four rows in a box 20 high would start above it when anchored to the
  // bottom, so they are held at 0. An <al=b> tag moves the rows before it too and starts again at
  // the top row, so both rows land on 30.
  const LayoutCase cases[] = {
      {"plain", "abc", -1, -1, 17, "abc@0,0/10"},
      {"line break", "ab\ncd", -1, -1, 17, "ab@0,0/10 | cd@0,12/10"},
      {"empty middle row", "a\n\nb", -1, -1, 17, "a@0,0/10 | b@0,24/10"},
      {"marker", "a\\nb", -1, -1, 17, "a@0,0/10 | b@0,12/10"},
      {"wrap between characters", "abcdef", 30, -1, 17, "abc@0,0/10 | def@0,12/10"},
      {"space at the break dropped", "ab cd ef", 50, -1, 17, "ab cd@0,0/10 | ef@0,12/10"},
      {"space before a wrapped word stays", "ab cdef", 50, -1, 17, "ab @0,0/10 | cdef@0,12/10"},
      {"long first word", "abcdefgh ij", 50, -1, 17, "abcde@0,0/10 | fgh i@0,12/10 | j@0,24/10"},
      {"colour and reset", "a<cl=FF0000>b</cl>c", -1, -1, 17, "a@0,0/10 | b@10,0/10 #FFFF0000 | c@20,0/10"},
      {"colour parts", "<cl=0,255,0>g", -1, -1, 17, "g@0,0/10 #FF00FF00"},
      {"size and row height", "a<sz=20>b", -1, -1, 17, "a@0,5/10 | b@10,0/20"},
      {"size reset", "<sz=20>a</sz>b", -1, -1, 17, "a@0,0/20 | b@20,5/10"},
      {"blink", "<bk=10>a</bk>b", -1, -1, 17, "a@0,0/10 blink 10 | b@10,0/10"},
      {"second colour", "<c2=FFFFFF>a</c2>b", -1, -1, 17, "a@0,0/10 second #FFFFFFFF | b@10,0/10"},
      {"centre tag", "<al=c>ab", 100, -1, 17, "ab@40,0/10"},
      {"right anchor", "ab", 100, -1, 4 | 16, "ab@80,0/10"},
      {"centre without a box", "ab", -1, -1, 2 | 16, "ab@-10,0/10"},
      {"middle", "ab", 100, 40, 1 | 32, "ab@0,15/10"},
      {"bottom without a box", "ab", -1, -1, 1 | 64, "ab@0,-10/10"},
      {"bottom clamped", "a\nb\nc\nd", 100, 20, 1 | 64, "a@0,0/10 | b@0,12/10 | c@0,24/10 | d@0,36/10"},
      {"alignment tag back to the top", "a\n<al=b>b", 100, 40, 17, "a@0,30/10 | b@0,30/10"},
      {"far closer is text", "<xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx>", -1, -1, 17, "<xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx>@0,0/10"},
      {"unknown tag is text", "<zz>", -1, -1, 17, "<zz>@0,0/10"},
      {"key icon", "a<ky=13>b", -1, -1, 17, "a@0,0/10 | [key]@10,0/10 | b@22,0/10"},
      {"unregistered image", "a<im=none>b", -1, -1, 17, "a@0,0/10 | [image]@10,0/10 | b@10,0/10"},
      {"stops wrap without the switch", "ab\u3002", 20, -1, 17, "ab@0,0/10 | \u3002@0,12/10"},
      {"zero-width cluster", "a\U0001F600b", -1, -1, 17, "a\U0001F600b@0,0/10"},
  };
  for (const auto& c : cases) {
    auto box = Box(c.w, c.h, c.anchor);
    box->SetText(c.text);
    EXPECT_EQ(Runs(*box), c.runs) << c.name;
  }
  // The text is 30 wide in a box of 20. With the switch the full stop may overhang, where the
  // table's case wraps it.
  auto box = Box(20, -1);
  box->SetKeepStopsOnRow(true);
  box->SetText("ab\u3002");
  EXPECT_EQ(Runs(*box), "ab\u3002@0,0/10");
  box = Box(-1, -1);
  // Empty text still goes through layout and must leave no runs and no size behind.
  box->SetText("");
  EXPECT_TRUE(box->GetRuns().empty());
  EXPECT_EQ(box->GetTextHeight(), 0);
  EXPECT_EQ(box->GetWidth(), 0);
}

TEST_F(TextBoxTest, WidthHeightClipAndRevealUnits) {
  auto box = Box(25, 10);
  // Two characters fit in 25, so c wraps. Two rows of 10 and the spacing of 2 make 22, more than
  // the box's 10, which is why it needs a clip. An icon counts as one reveal unit: 3 + 1 = 4.
  box->SetText("abc<ky=1>");
  EXPECT_EQ(box->GetWidth(), 22);  // "c" and the icon (size + 2) on the second row
  EXPECT_TRUE(box->GetNeedsClip());
  EXPECT_EQ(box->GetTextHeight(), 22);
  EXPECT_EQ(box->GetRevealTotal(), 4);
}

TEST_F(TextBoxTest, ShrinkToFitAndItsStop) {
  auto box = rt::New<TextBox>(true, true);
  box->GetStyle()->Set(10, false);
  box->SetLineSpacing(0);
  box->SetBoxSize(20, 10);
  box->SetText("abcd");
  // At size 6 a row holds three characters, so two rows need 12 of the 10 pixels. At 5 all four
  // fit in one row of 20.
  EXPECT_EQ(box->GetFirstRunSize(), 5);
  EXPECT_EQ(box->GetStyle()->GetSize(), 10);  // the box keeps its own size
  EXPECT_EQ(box->GetBoxHeight(), 10);
  auto tiny = rt::New<TextBox>(true, true);
  tiny->GetStyle()->Set(3, false);
  tiny->SetLineSpacing(0);
  tiny->SetBoxSize(4, 1);
  tiny->SetText("abcdefghij");
  EXPECT_EQ(tiny->GetFirstRunSize(), 1);  // the pass from size 2 was the last
  // At size 1 four characters fit in a row, so ten take three rows of one pixel.
  EXPECT_EQ(tiny->GetBoxHeight(), 3);     // and the box grew to the text
  auto wide = rt::New<TextBox>(true, true);
  wide->GetStyle()->Set(10, false);
  wide->SetWrap(false);
  wide->SetBoxSize(30, 10);
  wide->SetText("abcdef");
  // Six characters at size 5 are exactly 30 wide, while size 6 would need 36.
  EXPECT_EQ(wide->GetFirstRunSize(), 5);  // without wrapping the width decides
}

TEST_F(TextBoxTest, SizeNormalisedOnceForWrappingBoxes) {
  TextStyle::DefaultPercent = 50;
  auto box = rt::New<TextBox>(false, true);
  box->GetStyle()->Set(20, false);  // 10 pixels at 50 percent
  box->SetText("a");
  EXPECT_EQ(box->GetFirstRunSize(), 20);  // (10 x 100 / 50) x 100 / 50 = 40, at 50 percent
  box->SetText("b");
  EXPECT_EQ(box->GetFirstRunSize(), 20);  // once only
  // A box that does not wrap skips the normalising step, so 20 at 50 percent stays 10.
  auto plain = rt::New<TextBox>(false, true);
  plain->SetWrap(false);
  plain->GetStyle()->Set(20, false);
  plain->SetText("a");
  EXPECT_EQ(plain->GetFirstRunSize(), 10);
  // The percentage is static and would scale the sizes of later cases.
  TextStyle::DefaultPercent = 100;
}

TEST_F(TextBoxTest, AFailedLayoutRestoresTheModesItPushed) {
  auto g = Screen();
  auto box = Box(-1, -1);
  box->SetAllowAdjustedSize(false);
  const bool textMode = g->GetTextMode();
  TextStyle::FontLoader = [](const rt::String&) -> rt::Ref<engine::Font> {
    throw rt::InvalidOperationException("no fonts today");
  };
  // With no font cached, the layout has to call the loader and so throws midway, after it has
  // changed the modes checked below.
  TextStyle::SharedFont = nullptr;
  TextStyle::FontLanguage = nullptr;
  EXPECT_THROW(box->SetText("abc"), rt::InvalidOperationException);
  EXPECT_EQ(TextStyle::ShrinkDepth, 0);
  EXPECT_FALSE(TextStyle::NoTranslate);
  EXPECT_TRUE(Language::IsShapingEnabled());
  EXPECT_EQ(g->GetTextMode(), textMode);
  // Replaces the throwing loader, which is static as well.
  testing::UseFixedAdvanceFont();
}

TEST_F(TextBoxTest, TranslatedAndReplacedBeforeLayout) {
  Language::ForcedIndex = 1;  // the text table translates out of the base language
  Language::SetTextTable(TextRows({TextRow({"りんご", "apple"})}));
  // The replacement yields a word that is itself a table key, so the result shows the order:
  // replace first, then translate. GetText returns the text between the two steps.
  TextBox::SetReplacement("{name}", "りんご");
  auto box = Box(-1, -1);
  box->SetText("{name}");
  EXPECT_EQ(Runs(*box), "apple@0,0/10");
  EXPECT_EQ(box->GetText(), rt::String("りんご"));
}

// A core with one scene, so its updates count frames.
class StackCore : public AppCore {
  RT_CLASS("vmf.TextBoxTestCore")

 public:
  StackCore() {
    // Boxes read the frame count through the static instance, so it must be set before a case
    // draws. The stack is ready by then, as members are initialised before this body runs.
    SetInstance(this);
    stack->Push(rt::New<Scene>(0));
  }
  SceneStack* GetSceneStack() override { return stack.Get(); }
  rt::Ref<SceneStack> stack = rt::New<SceneStack>();
};

// Adds what drawing needs: a recording context, a clock that moves just when a case changes now,
// and a core whose Update starts a new frame.
class TextBoxDrawTest : public TextBoxTest {
 protected:
  void SetUp() override {
    TextBoxTest::SetUp();
    g = Screen();
    g->Recording = true;
    rt::Clock::SetSource([this] { return now; });
    core = rt::New<StackCore>();
    core->Awake();
  }
  void TearDown() override {
    // The constructor of StackCore made itself the instance. Clearing it keeps later cases from
    // finding this core.
    AppCore::SetInstance(nullptr);
    TextBoxTest::TearDown();
  }
  rt::Ref<StackCore> core;
  std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const auto& c : g->Calls)
      if (c.rfind("DrawText ", 0) == 0 || c.rfind("IntersectClip", 0) == 0 || c.rfind("PushClip", 0) == 0)
        out.push_back(c);
    // Emptying the list makes each check see just the calls since the one before.
    g->Calls.clear();
    return out;
  }
  rt::Ref<DrawContext> g;
  int64_t now = 10'000'000;
};

TEST_F(TextBoxDrawTest, RevealBlinkAndScroll) {
  auto box = Box(-1, -1);
  box->SetText("ab<bk=2>c");
  box->Draw(g, 0.0f, 0.0f);
  EXPECT_TRUE(Drawn().empty());  // never revealed: nothing
  core->Update();
  box->UpdateReveal();  // 50 ms at 1000: one character
  box->Draw(g, 5.0f, 7.0f);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"DrawText a 5 7 FF000000"}));
  now += 50;
  box->UpdateReveal();  // a second update in one frame adds 50 ms: 150 ms, all three
  // The position counts 1000 for a character, and at speed 1000 a character takes 50 ms: 150 ms
  // give 3000.
  EXPECT_EQ(box->GetRevealPos(), 3000);
  box->Draw(g, 0.0f, 0.0f);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"DrawText ab 0 0 FF000000"}));  // blink counter 2 of 4: hidden
  // Four reveal updates in all take the blink counter through its cycle of 4, twice the period of
  // 2.
  core->Update();
  box->UpdateReveal();
  box->UpdateReveal();  // counter back to 0: shown
  box->Draw(g, 0.0f, 0.0f);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"DrawText ab 0 0 FF000000", "DrawText c 20 0 FF000000"}));
  box->ResetReveal();
  // StartScroll shows the whole text at once, which is why later cases call it before Draw with no
  // reveal update.
  box->StartScroll();
  EXPECT_TRUE(box->IsScrollDone());
  // The offset of 4 moves the text up, so a run at y 0 is drawn at -4.
  box->DrawScrolled(g, 4, 0, 0);
  EXPECT_EQ(Drawn().front(), "DrawText ab 0 -4 FF000000");
}

TEST_F(TextBoxDrawTest, KeyIconsDrawScaledAtTheirRun) {
  auto box = Box(-1, -1);
  box->SetText("a<ky=13,2>");
  box->StartScroll();
  box->Draw(g, 0.0f, 0.0f);
  std::vector<std::string> icon;
  for (const auto& c : g->Calls)
    if (c.rfind("PushMatrix", 0) == 0 || c.rfind("sprite 13", 0) == 0) icon.push_back(c);
  // This has to stop the case on a mismatch, because icon[3] is read next.
  ASSERT_EQ(icon.size(), 4u);  // translation, quarter scale, size scale (10 is not 12), the icon
  EXPECT_EQ(icon[3], "sprite 13 frame 13 part 2 at 10,0");  // key-icon set 13, frame 13, layer 2
  EXPECT_EQ(box->GetRevealedWidth(), 22);  // "a" and the icon's 12
}

TEST_F(TextBoxDrawTest, StartScrollAndRevealedHeightIn64Bits) {
  auto box = Box(-1, -1);
  box->SetText("ab\ncd");
  box->SetScrollSpeed(0);
  box->StartScroll();
  EXPECT_TRUE(box->IsScrollDone());  // speed 0: no division
  box->SetScrollSpeed(1000);
  box->ResetReveal();
  box->UpdateReveal();
  // An hour later the 32-bit product of speed and milliseconds would have wrapped.
  now += 3'600'000;
  // Speed 1000 times 3,600,000 ms is 3.6 billion, above the 32-bit limit of 2,147,483,647. The
  // position stops at the end of the text, so the height is that of both rows: 10 + 2 + 10.
  EXPECT_EQ(box->GetRevealedHeight(), 22);
  Language::ForcedIndex = 1;
  box->SetScrollSpeed(1000);
  // Under language index 1 a speed reads back as half as much again.
  EXPECT_EQ(box->GetScrollSpeed(), 1500);
}

TEST_F(TextBoxDrawTest, ClipSecondColourAndBandCulling) {
  auto box = Box(20, 12);
  box->SetText("<c2=FFFFFF>abc\nd\ne");
  box->StartScroll();
  box->Draw(g, 0.0f, 0.0f);
  bool second = false, drewE = false;
  for (const auto& c : g->Calls) {
    // The second colour is drawn by an anchored call of its own, so the check looks for that call
    // with the colour and not for a changed main one.
    second = second || c.rfind("DrawTextAnchored ab FFFFFFFF", 0) == 0;
    // The spaces limit the match to the drawn text e and skip the letter inside other words. Its
    // row starts at 36, outside a box 12 high.
    drewE = drewE || c.find(" e ") != std::string::npos;
  }
  EXPECT_TRUE(box->GetNeedsClip());
  EXPECT_TRUE(second);
  EXPECT_FALSE(drewE);  // the third row lies below the box
}

TEST_F(TextBoxDrawTest, CacheKeepsBoxesRecyclesAndEmptiesOnTextMode) {
  for (int frame = 0; frame < 3; ++frame) {
    TextBox::DrawText(g, "moving", static_cast<int32_t>(0xFF000000u), 0, 17, static_cast<float>(frame), 0, -1, -1);
    core->Update();
  }
  // The same text at three positions shares one box, so moving text does not fill the cache.
  EXPECT_EQ(TextBox::GetCachedBoxCount(), 1);
  for (int i = 0; i < 21; ++i)
    TextBox::DrawText(g, rt::String("t") + rt::String(std::to_string(i).c_str()), 0, 0, 17, 0, 0, -1, -1);
  // One box from before plus 21 texts drawn within a single frame.
  EXPECT_EQ(TextBox::GetCacheSize(), 22);  // grown: nothing used this frame or the last is recycled
  // Two frames without a draw make the boxes old enough to be reused.
  core->Update();
  core->Update();
  TextBox::DrawText(g, "fresh", 0, 0, 17, 0, 0, -1, -1);
  EXPECT_EQ(TextBox::GetCacheSize(), 22);  // the oldest slot was taken
  Language::SetTextMode(false);
  EXPECT_EQ(TextBox::GetCachedBoxCount(), 0);
  // Text mode is static, so it is switched back on for later cases.
  Language::SetTextMode(true);
}

TEST_F(TextBoxTest, InlineImageWidthPercentAndSwitch) {
  TextBox::RegisterImage("star", nullptr, 0, 0, 3, 0, 9, 100, false);
  // Registered with 0 ticks, which is raised to 1.
  EXPECT_EQ(TextBox::FindImage("star")->GetTicksPerFrame(), 1);
  auto box = Box(-1, -1);
  box->SetText("a<im=star>b");
  EXPECT_EQ(Runs(*box), "a@0,0/10 | [image]@10,0/10 | b@20,0/10");
  TextBox::RegisterImage("star", nullptr, 0, 3, 3, 0, 9, 50, false);  // updated in place
  // With no sprite set the width follows the text size: 10 x 50 / 100 = 5.
  EXPECT_EQ(TextBox::ImageWidth(rt::Array<rt::String>({"star"}), 10), 5);
  EXPECT_EQ(TextBox::ImageWidth(rt::Array<rt::String>({"star", "", "", "15"}), 12), 12);
  TextBox::SetImageParts(false);
  box->SetText("a<im=star>b");
  EXPECT_EQ(Runs(*box), "a@0,0/10 | [image]@10,0/10 | b@15,0/10");  // the width is still reserved
  TextBox::SetImageParts(true);
  EXPECT_TRUE(TextBox::RemoveImage("star"));
  EXPECT_FALSE(TextBox::RemoveImage("star"));
}

// A two-frame set: frame 0 one 4 x 4 part at (1, 2), frame 1 one 6 x 4 part at the origin.
rt::Ref<SpriteSet> TwoFrameSet() {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = 2;
  vmf_tools::SpriteKey a, b;
  a.frame = 0, a.kind = 0, a.w = 4, a.h = 4, a.x = 1, a.y = 2;
  // The source x of 4 sets this part apart from the first, so a recorded draw call tells which
  // frame was shown.
  b.frame = 1, b.kind = 0, b.sx = 4, b.w = 6, b.h = 4;
  w.AddLayer().keys = {a, b};
  return rt::New<SpriteSet>(rt::ByteArray::FromVector(w.Build()));
}

TEST_F(TextBoxDrawTest, InlineImagesReserveTheirFrameAndDrawItsParts) {
  TextBox::RegisterImage("gem", TwoFrameSet(), 0, 3, 0, 0, 0, 100, false);
  const auto parts = [this] {
    std::vector<std::string> out;
    for (const auto& c : g->Calls)
      if (c.rfind("DrawRegionScaled", 0) == 0) out.push_back(c);
    // Cleared as in Drawn, so a call returns the parts drawn since the last one.
    g->Calls.clear();
    return out;
  };
  auto box = Box(-1, -1);
  // Frame 0 reaches x 5: 10 / 12 of it, truncated, at size 10; frame 1 reaches x 6.
  box->SetText("a<im=gem>b<im=gem,1>c");
  EXPECT_EQ(Runs(*box), "a@0,0/10 | [image]@10,0/10 | b@14,0/10 | [image]@24,0/10 | c@29,0/10");
  box->StartScroll();
  box->Draw(g, 0.0f, 0.0f);
  // Offsets and sizes scale by 10 / 12: the first part starts at 10 + 1 x 10 / 12 = 10.8333, and
  // its side of 4 becomes 3.33, cut to 3.
  EXPECT_EQ(parts(), (std::vector<std::string>{"DrawRegionScaled null 0 0 4 4 10.8333 1.66667 3 3",
                                               "DrawRegionScaled null 4 0 6 4 24 0 5 3"}));
  // Animated at three draws a frame, wrapping at the loop length; the box has drawn once already.
  box->SetText("<im=gem,*>");
  box->StartScroll();
  std::string frames;
  // With three draws a frame the loop is 6 draws long. The earlier draw leaves the count at 1, so
  // the seven draws have counts 1 to 7: 1 and 2 show frame 0, 3 to 5 frame 1, and 6 and 7 wrap to
  // frame 0.
  for (int i = 0; i < 7; ++i) {
    box->Draw(g, 0.0f, 0.0f);
    for (const auto& c : parts()) frames += c.find(" 4 0 6 4 ") != std::string::npos ? '1' : '0';
  }
  EXPECT_EQ(frames, "0011100");
  TextBox::SetImageParts(false);
  box->Draw(g, 0.0f, 0.0f);
  EXPECT_TRUE(parts().empty());
  TextBox::SetImageParts(true);
}

// The patterns differ in reach: A takes the colour tags and leaves the image, B takes image and
// key tags with their parameters, and C takes unknown tags such as <b> as well.
TEST_F(TextBoxTest, StripPatterns) {
  EXPECT_EQ(TextBox::StripPatternA("<cl=FF0000>a</cl><im=x>"), rt::String("a<im=x>"));
  EXPECT_EQ(TextBox::StripPatternB("a<im=x,1><ky=2>"), rt::String("a"));
  EXPECT_EQ(TextBox::StripPatternC("<sz=3>a<b>"), rt::String("a"));
}

}  // namespace
}  // namespace vmf
