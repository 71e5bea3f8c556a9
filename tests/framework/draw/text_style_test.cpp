// Text styles: size classes and percent, the shrink rule, measuring in logical units, the shared
// font per language, and engine work kept on the main thread.
#include "framework/draw/text_style.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

// Many of the values these tests change are static and outlive a test, so the fixture saves the
// two Config switches and clears the TextStyle state both before and after each test.
class Styles : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    TextStyle::ResetForTests();
    UseFixedAdvanceFont();
    savedShrink_ = Config::ShrinkText;
    savedLanguageShrink_ = Config::LanguageShrink;
  }
  void TearDown() override {
    // An index of -1 and a null code force no language. Left set, they would decide the font and
    // the shrink rule in whatever test runs next.
    Language::ForcedIndex = -1;
    Language::ForcedCode = nullptr;
    Config::ShrinkText = savedShrink_;
    Config::LanguageShrink = savedLanguageShrink_;
    TextStyle::ResetForTests();
    DrawTest::TearDown();
  }
  bool savedShrink_ = false, savedLanguageShrink_ = false;
};

TEST_F(Styles, SizeClassesAndPercent) {
  // With the class flag set, a small number picks an entry of SizeTable, while 20 is taken as
  // pixels even so. The percent is applied with integer division: 15 at 150 percent is 22.5 and
  // becomes 22.
  const auto& t = TextStyle::SizeTable;
  struct Case {
    int32_t percent, size;
    bool isClass;
    int32_t pixels;
  } cases[] = {{100, 1, true, t[1]}, {100, 1, false, 1}, {100, 20, true, 20}, {150, 15, false, 22}, {50, 2, true, t[2] / 2}};
  for (const auto& c : cases) {
    TextStyle::DefaultPercent = c.percent;
    auto s = rt::New<TextStyle>();
    s->Set(c.size, c.isClass);
    EXPECT_EQ(s->GetSize(), c.pixels) << c.percent << " " << c.size;
    EXPECT_EQ(s->Style->fontSize, c.pixels);
    // The requested size is the number passed to Set, before table and percent: 15 at 150 percent
    // still reports 15 while GetSize gives 22.
    EXPECT_EQ(s->GetRequestedSize(), c.size);
  }
  TextStyle::DefaultPercent = 100;
  auto fresh = rt::New<TextStyle>();
  EXPECT_EQ(fresh->Variant, 2);
  EXPECT_EQ(fresh->GetRequestedSize(), 0);
  EXPECT_EQ(fresh->GetFontStyle(), engine::FontStyle::kNormal);
  EXPECT_FLOAT_EQ(fresh->Scale, 1.0f);
  EXPECT_THROW(fresh->SetStyleIndex(3), rt::IndexOutOfRangeException);

  // SetScale(0) gives font size 0 (not 0 / 0); other percents keep the pixel size.
  fresh->Set(20, false);
  fresh->SetScale(0);
  EXPECT_EQ(fresh->Style->fontSize, 0);
  fresh->SetScale(250);
  EXPECT_EQ(fresh->Style->fontSize, 20);

  // Copies: the full copy takes everything, Assign leaves scale and percent.
  fresh->Scale = 3;
  // Copying through the constructor behaves like Assign: the size 20 comes across, but Scale
  // starts at 1 although the source has 3.
  auto copy = rt::New<TextStyle>(fresh);
  EXPECT_EQ(copy->GetSize(), 20);
  EXPECT_FLOAT_EQ(copy->Scale, 1);
  auto full = rt::New<TextStyle>();
  full->CopyFrom(fresh);
  EXPECT_FLOAT_EQ(full->Scale, 3);
  EXPECT_TRUE(full->Equals(fresh));
}

TEST_F(Styles, ShrinkDecisionAndSizes) {
  auto s = rt::New<TextStyle>();
  Language::ForcedIndex = 1;  // a secondary language
  Config::ShrinkText = true;
  // GetAdjustedSize does not ask ShouldShrink: 5 pixels gives 4 even though the rule says no, so a
  // caller has to check the rule first. The sizes 5, 6 and 8 lose one pixel, 10 and 12 lose two.
  struct Case {
    int32_t pixels;
    bool shrinks;
    int32_t adjusted;
  } cases[] = {{5, false, 4}, {6, true, 5}, {8, true, 7}, {10, true, 8}, {12, true, 10}};
  for (const auto& c : cases) {
    s->Set(c.pixels, false);
    EXPECT_EQ(s->ShouldShrink(), c.shrinks) << c.pixels;
    EXPECT_EQ(s->GetAdjustedSize(), c.adjusted) << c.pixels;
  }
  s->Set(12, false);
  // Suspending has to be paired with a resume, or every later check would be false for the wrong
  // reason.
  TextStyle::SuspendShrink();
  EXPECT_FALSE(s->ShouldShrink());
  TextStyle::ResumeShrink();
  TextStyle::PushShrink(false);  // overrides the switch
  EXPECT_FALSE(s->ShouldShrink());
  TextStyle::PopShrink();
  Config::ShrinkText = false;
  EXPECT_FALSE(s->ShouldShrink());
  TextStyle::PushShrink(true);  // enables the rule while the switch is clear
  EXPECT_TRUE(s->ShouldShrink());
  Language::ForcedIndex = 0;
  EXPECT_FALSE(s->ShouldShrink());  // never for the primary language
  // Drops the value pushed above, which was not popped, so that the language rule below is tested
  // on an empty stack.
  TextStyle::ResetShrinkStack();
  Config::LanguageShrink = true;
  Language::ForcedCode = "ZH-tw";
  s->Set(100, false);
  EXPECT_EQ(s->GetAdjustedSize(), 98);

  // Measuring applies the shrink and restores the size afterwards.
  Language::ForcedIndex = 1;
  Config::ShrinkText = true;
  Language::ForcedCode = "de";
  s->Set(12, false);
  // Two characters at the shrunk size of 10 make 20; without the shrink the width would be 24.
  EXPECT_EQ(s->StringWidth("ab"), 20);
  EXPECT_EQ(s->GetSize(), 12);
}

TEST_F(Styles, MeasuringSpacesAndTheScalePercent) {
  auto s = rt::New<TextStyle>();
  s->Set(10, false);
  // Each character of the fixed-advance font is as wide as the font size, so two characters at
  // size 10 measure 20.
  EXPECT_EQ(s->StringWidth("ab"), 20);
  EXPECT_EQ(s->StringWidth("   "), 30);  // spaces count as full stops
  EXPECT_EQ(s->StringWidth(nullptr), 0);
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  core->Awake();
  core->set_BaseScale(200);
  EXPECT_FLOAT_EQ(core->GetScalePercent(false), 200);
  EXPECT_FLOAT_EQ(s->MeasureText("abc"), 30);  // twice the font size over twice the divisor
  // Measuring enlarges the font size only for the duration of the call; a style left at 20 would
  // draw too large.
  EXPECT_EQ(s->Style->fontSize, 10);
  AppCore::SetInstance(nullptr);
  // After this reset the style measures every character as nothing, rather than failing.
  s->ResetOnMainThread();
  EXPECT_EQ(s->StringWidth("ab"), 0);
}

TEST_F(Styles, FontSwappedAfterALanguageChange) {
  std::vector<std::string> asked;
  auto fontA = engine::Font::CreateFixedAdvance("A"), fontB = engine::Font::CreateFixedAdvance("B");
  // Records each requested name and answers null for unknown ones, which makes the style go on to
  // its next candidate.
  TextStyle::FontLoader = [&](const rt::String& name) -> rt::Ref<engine::Font> {
    asked.push_back(name.ToUtf8());
    if (name == rt::String("fonts/ui-ja")) return fontB;
    if (name == rt::String("fonts/ui-primary")) return fontA;
    return nullptr;
  };
  // With both cleared, the next style made has to load the font again, so the list of names starts
  // with its requests.
  TextStyle::SharedFont = nullptr;
  TextStyle::FontLanguage = nullptr;
  Language::ForcedCode = "en";  // a code without a font of its own, in the primary language
  auto old = rt::New<TextStyle>();
  EXPECT_EQ(old->Style->font.Get(), fontA.Get());
  EXPECT_EQ(asked, (std::vector<std::string>{"fonts/ui-en", "fonts/ui-primary"}));
  auto own = rt::New<TextStyle>();
  auto custom = engine::Font::CreateFixedAdvance("custom");
  own->Style->font = custom;
  // The counter is static and only grows, so the check below compares with its value from before
  // the change.
  const int32_t purges = TextBox::PurgeCount;
  asked.clear();
  // The code is trimmed and put in lower case; the full code is tried first, then the part before
  // the hyphen.
  Language::ForcedCode = " JA-jp ";
  Language::ForcedIndex = 1;
  // Measuring is what notices the language change: it loads the new font and replaces the old one
  // in this style.
  old->StringWidth("x");
  EXPECT_EQ(asked, (std::vector<std::string>{"fonts/ui-ja-jp", "fonts/ui-ja"}));
  EXPECT_EQ(old->Style->font.Get(), fontB.Get());  // the retired font is swapped
  own->StringWidth("x");
  EXPECT_EQ(own->Style->font.Get(), custom.Get());  // a font that was never shared stays
  // Two styles were measured after the change, but the text boxes are purged just once, when the
  // shared font is replaced.
  EXPECT_EQ(TextBox::PurgeCount, purges + 1);
  // Without a loader: a name neither the font table nor the resources have is null.
  TextStyle::FontLoader = nullptr;
  engine::Font::ClearNamedForTests();
  EXPECT_EQ(engine::Resources::LoadFont("fonts/none"), nullptr);
}

TEST_F(Styles, WithoutAPackTheLanguageAloneSwapsTheSharedFont) {
  auto primary = engine::Font::CreateFixedAdvance("P"), secondary = engine::Font::CreateFixedAdvance("S");
  TextStyle::FontLoader = [&](const rt::String& name) -> rt::Ref<engine::Font> {
    if (name == rt::String("fonts/ui-ja")) return primary;
    if (name == rt::String("fonts/ui-en")) return secondary;
    return nullptr;
  };
  Language::ForcedCode = nullptr;
  struct Case {
    int32_t index;
    engine::Font* font;
  };
  // The repeated index 1 checks that the font stays when nothing changes, and the last row that
  // going back to index 0 swaps it again.
  for (const Case& c : {Case{0, primary.Get()}, Case{1, secondary.Get()}, Case{1, secondary.Get()},
                        Case{0, primary.Get()}}) {
    Language::ForcedIndex = c.index;
    EXPECT_EQ(TextStyle::LoadSharedFont().Get(), c.font) << "language " << c.index;
  }
  TextStyle::FontLoader = nullptr;
}

TEST_F(Styles, AWorkersCallRunsOnTheMainThread) {
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  core->Awake();
  core->set_BaseScale(100);
  const auto mainId = std::this_thread::get_id();
  std::thread::id loaderThread;
  auto font = engine::Font::CreateFixedAdvance("F");
  TextStyle::FontLoader = [&](const rt::String&) {
    loaderThread = std::this_thread::get_id();
    return font;
  };
  // Cleared so that the style made by the worker causes the load; otherwise the loader might not
  // run and its thread id would prove nothing.
  TextStyle::SharedFont = nullptr;
  TextStyle::FontLanguage = nullptr;
  std::atomic<bool> done{false};
  // Stays at -1 if the worker never gets as far as measuring, a value no measurement here should
  // give.
  int32_t width = -1;
  std::thread worker([&] {
    auto s = rt::New<TextStyle>();
    s->Set(7, false);
    width = s->StringWidth("abc");
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int32_t ran = 0;
  while (!done && std::chrono::steady_clock::now() < deadline) ran += core->DrainTasks();
  // Joining before the checks also makes the plain variable width readable here without a lock.
  worker.join();
  AppCore::SetInstance(nullptr);
  EXPECT_TRUE(done);
  EXPECT_EQ(width, 21);
  EXPECT_EQ(loaderThread, mainId);
  // The worker makes, sizes and measures a style, three calls that each need at least one task on
  // the main thread.
  EXPECT_GE(ran, 3);
}

}  // namespace
}  // namespace vmf::testing
