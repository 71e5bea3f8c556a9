/*
 * Runs small immediate-mode layouts against an off-screen target and checks where things land,
 * mostly by reading pixels back. Each test puts its calls in a lambda, because the same calls have
 * to be repeated in every pass: one pass records the entries of an area, and a later one places
 * them by what was recorded. Pass wraps the lambda in one event, and Paint repeats a repaint so
 * that the picture shows the settled layout. Layouts, focus and pressed controls live in static
 * Gui state, which the fixture resets before and after each test.
 */
#include "engine/gfx/gui_layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/key_code.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screenshot.h"
#include "runtime/exceptions.h"
#include "tests/engine/gfx/gui_test_events.h"
#include "tests/engine/gfx/text_golden.h"

namespace engine {
namespace {

constexpr int32_t kDown = 0, kUp = 1, kDrag = 3, kWheel = 6, kRepaint = 7;

// A single texel is enough, since a background is stretched over the whole box.
rt::Ref<Texture2D> Flat(const Color& c) {
  auto t = rt::New<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  t->SetPixel(0, 0, c);
  t->Apply();
  return t;
}

class GuiLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui::ResetForTests();
    // The 100 by 60 size is what the expected edges below are worked out from.
    target_ = rt::New<RenderTexture>(100, 60, 0);
    RenderTexture::set_active(target_);
    white_.normal.background = Flat(Color::White());
    grey_.normal.background = Flat(Color(0.5f, 0.5f, 0.5f, 1));
  }
  void TearDown() override {
    RenderTexture::set_active(nullptr);
    testing::EndEvent();
    Gui::ResetForTests();
  }
  // Takes y from the top, while surface rows count from the bottom: on a target 60 high, y 5 reads
  // row 54. The limit of 200 leaves out the half grey of grey_, about 127.
  bool Lit(int32_t x, int32_t y) const {
    const Surface& s = target_->Color();
    return Color32::FromPacked(s.At(x, s.height - 1 - y)).r > 200;  // white, not a scroll bar
  }
  // The first run of an area places its entries one after another; the picture is taken from the
  // run after it.
  template <class F>
  void Paint(F&& ui) {
    for (int i = 0; i < 2; ++i) {
      // Clearing before both runs keeps the unsettled first picture out of the one that is read.
      target_->Clear(false, true, Color::Black());
      Pass(kRepaint, 0, 0, ui);
    }
  }
  // The event must be in place before BeginPass and stay until EndPass, as the controls in between
  // respond to it. Nothing is cleared here, so a test that calls Pass directly draws over the
  // earlier picture.
  template <class F>
  void Pass(int32_t type, float x, float y, F&& ui, float wheel = 0) {
    testing::BeginEvent(type, x, y, 0, 0, wheel);
    Gui::BeginPass();
    ui();
    Gui::EndPass();
    testing::EndEvent();
  }
  // Left and right edge (exclusive) of the lit run crossing row y, from column x.
  std::pair<int32_t, int32_t> RunAt(int32_t x, int32_t y) const {
    // Starting on an unlit column with nothing lit to its left gives an empty run {x, x}, which is
    // how a box without width shows up.
    int32_t l = x, r = x;
    while (l > 0 && Lit(l - 1, y)) --l;
    while (r < target_->width() && Lit(r, y)) ++r;
    return {l, r};
  }
  rt::Ref<RenderTexture> target_;
  GuiStyle white_, grey_;
};

TEST_F(GuiLayoutTest, VerticalStackHonoursSpacesFixedSizesAndStretch) {
  white_.stretchWidth = true;
  // Left, right, top, bottom. In an area from 10 to 90 the sides leave 12 to 88.
  white_.margin = {2, 2, 1, 1};
  Paint([&] {
    GuiLayout::BeginArea(Rect(10, 5, 80, 50));
    GuiLayout::Box("", white_, {GuiLayout::Height(10)});
    GuiLayout::Space(5);
    GuiLayout::Box("", white_, {GuiLayout::Width(30), GuiLayout::Height(8)});
    GuiLayout::EndArea();
  });
  EXPECT_EQ(RunAt(50, 8), std::make_pair(12, 88));  // full width less the margins
  EXPECT_FALSE(Lit(50, 5));                         // the top margin
  EXPECT_TRUE(Lit(50, 6));
  EXPECT_FALSE(Lit(50, 16));
  // 1 + 10 + 1 (margins), then the space, then the top margin.
  EXPECT_FALSE(Lit(13, 22));
  EXPECT_TRUE(Lit(13, 23));
  // A fixed width wins over stretchWidth: 12 + 30 = 42.
  EXPECT_EQ(RunAt(13, 25), std::make_pair(12, 42));
}

TEST_F(GuiLayoutTest, SpareRoomGoesToFlexibleSpacesThenToStretchingEntries) {
  GuiStyle stretchy = white_;
  stretchy.stretchWidth = true;
  struct Case {
    const char* name;
    std::function<void()> row;
    // The column where RunAt starts; it has to lie inside the expected run, or at the place of an
    // empty one.
    int32_t probe;
    std::pair<int32_t, int32_t> run;
  } cases[] = {
      {"centred between flexible spaces",
       [&] {
         // 100 - 20 leaves 80 spare, 40 for each space, so the box covers 40 to 60.
         GuiLayout::FlexibleSpace();
         GuiLayout::Box("", white_, {GuiLayout::Width(20), GuiLayout::Height(10)});
         GuiLayout::FlexibleSpace();
       },
       50,
       {40, 60}},
      {"pushed to the end",
       [&] {
         // The single space takes all 80, which puts the box at 80 to 100.
         GuiLayout::FlexibleSpace();
         GuiLayout::Box("", white_, {GuiLayout::Width(20), GuiLayout::Height(10)});
       },
       90,
       {80, 100}},
      {"a flexible space outweighs a stretching box",
       [&] {
         // The space takes all the spare room and the box has no text to give it a width, so
         // nothing is lit.
         GuiLayout::Box("", stretchy, {GuiLayout::Height(10)});
         GuiLayout::FlexibleSpace();
       },
       0,
       {0, 0}},
      {"a capped stretcher hands the rest on",
       [&] {
         // Beside the space of 10, equal shares would be 45 each. The cap stops the first box at
         // 30, and its other 15 go to the second, which covers 40 to 100.
         GuiLayout::Box("", stretchy, {GuiLayout::MaxWidth(30), GuiLayout::Height(10)});
         GuiLayout::Space(10);
         GuiLayout::Box("", stretchy, {GuiLayout::Height(10)});
       },
       5,
       {0, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paint([&] {
      GuiLayout::BeginArea(Rect(0, 0, 100, 60));
      GuiLayout::BeginHorizontal();
      c.row();
      GuiLayout::EndHorizontal();
      GuiLayout::EndArea();
    });
    EXPECT_EQ(RunAt(c.probe, 5), c.run);
  }
  // Reads the picture the loop left behind, so the capped case has to stay last in the table.
  EXPECT_EQ(RunAt(45, 5), std::make_pair(40, 100));  // the last case's second box
}

TEST_F(GuiLayoutTest, ClicksLandOnTheButtonAsShown) {
  bool clicked = false;
  auto ui = [&] {
    GuiLayout::BeginArea(Rect(0, 10, 100, 40));
    GuiLayout::BeginHorizontal();
    GuiLayout::FlexibleSpace();
    // Collected with |= because the lambda runs once for every event, and a later pass without a
    // click must not wipe out an earlier one.
    clicked |= GuiLayout::Button("OK", {GuiLayout::Width(20), GuiLayout::Height(12)});
    GuiLayout::FlexibleSpace();
    GuiLayout::EndHorizontal();
    GuiLayout::EndArea();
  };
  auto shown = [&] {
    const Surface& c = target_->Color();
    // Compares with the black background instead of using Lit, as the button has the skin's own
    // colours. Once centred it covers columns 40 to 60 and rows 10 to 22, so this point is on it.
    return Color32::FromPacked(c.At(50, c.height - 1 - 15)) != Color32(0, 0, 0, 255);
  };
  target_->Clear(false, true, Color::Black());
  Pass(kRepaint, 0, 0, ui);
  EXPECT_FALSE(shown());  // not laid out yet: out of sight
  Pass(kRepaint, 0, 0, ui);
  EXPECT_TRUE(shown());

  // Forgets the recorded layout, so the next press meets an area that has never been laid out.
  Gui::ResetForTests();
  Pass(kDown, 55, 15, ui);  // and out of reach
  Pass(kUp, 55, 15, ui);
  EXPECT_FALSE(clicked);
  // Column 8 would be on the button if it stood at the left edge, from 0 to 20.
  Pass(kDown, 8, 15, ui);  // where one after another would have put it
  Pass(kUp, 8, 15, ui);
  EXPECT_FALSE(clicked);
  // The layout has settled by now, so the same point that was refused above takes the click.
  Pass(kDown, 55, 15, ui);
  Pass(kUp, 55, 15, ui);
  EXPECT_TRUE(clicked);
}

TEST_F(GuiLayoutTest, WrappedLabelGrowsTallerInANarrowArea) {
  GuiStyle label;
  label.wordWrap = true;
  label.stretchWidth = true;
  label.fontSize = 8;
  const char* text = "one two three four";
  int32_t tops[2];
  float widths[2] = {100, 40};
  for (int i = 0; i < 2; ++i) {
    Paint([&] {
      GuiLayout::BeginArea(Rect(0, 0, widths[i], 60));
      GuiLayout::Label(text, label);
      GuiLayout::Box("", white_, {GuiLayout::Width(4), GuiLayout::Height(2)});
      GuiLayout::EndArea();
    });
    // The box sits right under the label at the left edge, so the first lit row in column 1 is the
    // label's height. The limit of 60 ends the search if nothing is lit.
    tops[i] = 0;
    while (tops[i] < 60 && !Lit(1, tops[i])) ++tops[i];
  }
  float line = label.CalcHeight(GuiContent("x"), 100);
  EXPECT_EQ(tops[0], static_cast<int32_t>(label.CalcHeight(GuiContent(text), 100)));
  EXPECT_GT(tops[1], tops[0]);
  // At a width of 40 the text must take at least two lines.
  EXPECT_GE(tops[1], static_cast<int32_t>(2 * line));
}

TEST_F(GuiLayoutTest, ScrollViewShowsABarForTallContentAndTakesTheWheel) {
  GuiStyle row = white_;
  row.stretchWidth = true;
  Vector2 scroll;
  auto ui = [&] {
    GuiLayout::BeginArea(Rect(0, 0, 100, 60));
    // The returned position is passed in again on the next pass; the view's movement is carried by
    // this variable.
    scroll = GuiLayout::BeginScrollView(scroll, {GuiLayout::MaxHeight(40)});
    GuiLayout::Box("", row, {GuiLayout::Height(30)});
    GuiLayout::Box("", grey_, {GuiLayout::Width(10), GuiLayout::Height(30)});
    GuiLayout::EndScrollView();
    GuiLayout::Box("", white_, {GuiLayout::Width(10), GuiLayout::Height(5)});
    GuiLayout::EndArea();
  };
  Paint(ui);
  // Taken from the skin, so the expected edge follows the bar's width.
  float bar = Gui::skin()->verticalScrollbar->fixedWidth;
  EXPECT_EQ(RunAt(10, 5).second, 100 - static_cast<int32_t>(bar));  // the content narrows for the bar
  EXPECT_TRUE(Lit(5, 41));                                          // the box after the view, at 40
  Pass(kWheel, 20, 20, ui, 1);                                      // one step: applied from the next pass
  EXPECT_EQ(scroll, Vector2(0, 0));
  Pass(kRepaint, 0, 0, ui);
  EXPECT_EQ(scroll, Vector2(0, Gui::kWheelStep));
  // The content is 30 + 30 = 60 tall and 40 of it shows, so the position stops at 20 however many
  // steps arrive.
  Pass(kWheel, 20, 20, ui, 5);  // kept inside the content: 60 tall through 40
  Pass(kRepaint, 0, 0, ui);
  EXPECT_EQ(scroll, Vector2(0, 20));
  // Turned upwards on purpose: at the end of the content a downward step would change nothing even
  // if the view took it.
  Pass(kWheel, 20, 50, ui, -1);  // below the view: not taken
  Pass(kRepaint, 0, 0, ui);
  EXPECT_EQ(scroll, Vector2(0, 20));
}

TEST_F(GuiLayoutTest, UnbalancedCallsAreRefused) {
  Gui::BeginPass();
  // Layout calls need an open area, and none has been begun in this pass.
  EXPECT_THROW(GuiLayout::Label("x"), rt::InvalidOperationException);
  EXPECT_THROW(GuiLayout::EndArea(), rt::InvalidOperationException);
  GuiLayout::BeginArea(Rect(0, 0, 50, 50));
  EXPECT_THROW(GuiLayout::EndHorizontal(), rt::InvalidOperationException);
  GuiLayout::BeginVertical();
  // An End call must match the innermost open group, now the vertical one. The refused calls leave
  // the groups as they were, which is why the matching EndVertical and EndArea below still
  // succeed.
  EXPECT_THROW(GuiLayout::EndHorizontal(), rt::InvalidOperationException);
  EXPECT_THROW(GuiLayout::EndScrollView(), rt::InvalidOperationException);
  EXPECT_THROW(GuiLayout::EndArea(), rt::InvalidOperationException);
  GuiLayout::EndVertical();
  GuiLayout::EndArea();
  EXPECT_EQ(Gui::GroupDepth(), 0);
  GuiLayout::BeginArea(Rect(0, 0, 50, 50));
  Gui::EndPass();
  Gui::BeginPass();  // a pass that left an area open starts clean
  EXPECT_THROW(GuiLayout::Label("x"), rt::InvalidOperationException);
  Gui::EndPass();
}

// A text entry and a choice panel as the application's dialogs lay them out.
TEST_F(GuiLayoutTest, DialogPanelsMatchTheirReference) {
  // Another font would change the glyph pixels, so the comparison would say nothing about the
  // layout.
  if (!testing::ReferenceFontPresent()) GTEST_SKIP() << "references were drawn with IPAGothic";
  target_ = rt::New<RenderTexture>(260, 300, 0);
  // The fixture's target was the active one; without this the passes would draw there and not into
  // the larger one.
  RenderTexture::set_active(target_);
  rt::Ref<GuiSkin> skin = Gui::skin();
  // Copies, so the size and alignment changes below leave the skin's own styles alone.
  GuiStyle title = *skin->label, field = *skin->textField, button = *skin->button, small = *skin->label;
  title.fontSize = field.fontSize = button.fontSize = 20;
  title.alignment = TextAnchor::kMiddleCenter;
  small.fontSize = 12;
  GuiStyle panel = grey_;
  panel.normal.background = Flat(Color(0.1f, 0.1f, 0.12f, 1));
  rt::String name = "港 harbour";
  Vector2 scroll;
  auto ui = [&] {
    Gui::Box(Rect(10, 10, 240, 110), "", panel);
    GuiLayout::BeginArea(Rect(10, 10, 240, 110));
    GuiLayout::Label("Name the ship", title, {GuiLayout::Height(28)});
    GuiLayout::Space(12);
    // The name goes to the next control drawn, so this must come directly before the text field.
    Gui::SetNextControlName("text");
    name = GuiLayout::TextField(name, field, {GuiLayout::Width(200)});
    GuiLayout::BeginHorizontal();
    GuiLayout::Button("Cancel", button);
    GuiLayout::Button("OK", button);
    GuiLayout::EndHorizontal();
    GuiLayout::EndArea();

    Gui::Box(Rect(8, 130, 244, 160), "", panel);
    GuiLayout::BeginArea(Rect(8, 130, 244, 160));
    GuiLayout::Label("Sail now?", title, {GuiLayout::Height(28)});
    GuiLayout::Space(1);
    // Always starts from the top instead of passing scroll back in, which keeps the picture the
    // same in every run.
    scroll = GuiLayout::BeginScrollView(Vector2(0, 0), {GuiLayout::MaxWidth(200), GuiLayout::MaxHeight(244)});
    GuiLayout::Label(
        "The tide turns within the hour. Ships that leave now reach the outer islands before the wind rises; "
        "those that wait stay in port until morning. 潮が変わります。 The harbour master keeps the log.",
        small);
    GuiLayout::EndScrollView();
    GuiLayout::Space(4);
    GuiLayout::BeginHorizontal();
    GuiLayout::Button("Yes", button, {GuiLayout::Width(80), GuiLayout::MaxWidth(120)});
    GuiLayout::Button("No", button, {GuiLayout::Width(80), GuiLayout::MaxWidth(120)});
    GuiLayout::EndHorizontal();
    GuiLayout::Space(4);
    GuiLayout::EndArea();
  };
  // Asked for before the field exists; it is taken when a control of that name is drawn, so the
  // picture shows the field focused.
  Gui::FocusControl("text");
  // Two passes for the same reason as in Paint, written out because the background colour and the
  // pointer position differ.
  for (int i = 0; i < 2; ++i) {
    target_->Clear(false, true, Color(0.2f, 0.3f, 0.35f, 1));
    Pass(kRepaint, 200, 272, ui);
  }
  EXPECT_TRUE(testing::MatchesGolden(Screenshot::Capture(*target_), "gui_layout_dialogs.png"));
}

TEST_F(GuiLayoutTest, NestedAreasKeepTheirOwnLayouts) {
  for (int round = 0; round < 2; ++round) {  // the inner area is first seen in the outer's second pass
    Paint([&] {
      GuiLayout::BeginArea(Rect(0, 0, 100, 60));
      GuiLayout::Box("", white_, {GuiLayout::Width(10), GuiLayout::Height(10)});
      if (round == 1) {
        // Opened between two entries of the outer area, but it takes no room there: the outer
        // boxes still stand at rows 0 to 10 and 10 to 20.
        GuiLayout::BeginArea(Rect(50, 0, 50, 20));
        GuiLayout::BeginHorizontal();
        GuiLayout::FlexibleSpace();
        GuiLayout::Box("", white_, {GuiLayout::Width(10), GuiLayout::Height(10)});
        GuiLayout::EndHorizontal();
        GuiLayout::EndArea();
      }
      GuiLayout::Box("", white_, {GuiLayout::Width(20), GuiLayout::Height(10)});
      GuiLayout::EndArea();
    });
  }
  EXPECT_EQ(RunAt(5, 5), std::make_pair(0, 10));
  // The inner area runs from 50 to 100, and its flexible space takes 40 of that, leaving the box
  // at 90 to 100.
  EXPECT_EQ(RunAt(95, 5), std::make_pair(90, 100));
  EXPECT_EQ(RunAt(5, 15), std::make_pair(0, 20));
}

TEST_F(GuiLayoutTest, ChangedEntriesSettleInTheNextPass) {
  bool spaced = false;
  auto ui = [&] {
    GuiLayout::BeginArea(Rect(0, 0, 100, 60));
    // Adds an entry ahead of the row, so what was recorded no longer matches from the first entry
    // on.
    if (spaced) GuiLayout::Space(20);
    GuiLayout::BeginHorizontal();
    GuiLayout::Box("", white_, {GuiLayout::Width(10), GuiLayout::Height(10)});
    GuiLayout::EndHorizontal();
    GuiLayout::EndArea();
  };
  Paint(ui);
  EXPECT_TRUE(Lit(5, 5));
  spaced = true;
  // Pass does not clear, so the box at its old place would still be in the picture.
  target_->Clear(false, true, Color::Black());
  Pass(kRepaint, 0, 0, ui);  // from the change on, one after another
  EXPECT_TRUE(Lit(5, 25));
  Paint(ui);
  // The row has moved down by the 20 of the space, to rows 20 to 30, and nothing is left at the
  // top.
  EXPECT_FALSE(Lit(5, 5));
  EXPECT_EQ(RunAt(5, 25), std::make_pair(0, 10));
}

}  // namespace
}  // namespace engine
