#include "engine/gfx/gui.h"

#include <gtest/gtest.h>

#include "engine/core/key_code.h"
#include "engine/gfx/gui_canvas.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screenshot.h"
#include "runtime/exceptions.h"
#include "tests/engine/gfx/text_golden.h"

// Only the event header's own types are needed here; its Vector2 and Rect clash with the graphics
// layer's, so the event is built through a helper translation unit.
#include "tests/engine/gfx/gui_test_events.h"

namespace engine {
namespace {

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui::ResetForTests();
    target_ = rt::New<RenderTexture>(64, 48, 0);
    target_->Clear(false, true, Color::Black());
    RenderTexture::set_active(target_);
  }
  void TearDown() override {
    RenderTexture::set_active(nullptr);
    testing::EndEvent();
    Gui::ResetForTests();
  }
  // Colour at GUI pixel (x, y) from the top left.
  Color32 At(int32_t x, int32_t y) const {
    const Surface& s = target_->Color();
    return Color32::FromPacked(s.At(x, s.height - 1 - y));
  }
  // Runs one pass of `ui` with an event of the given type at (x, y).
  template <class F>
  void Pass(int32_t type, float x, float y, F&& ui, int32_t keyCode = 0, char16_t ch = 0) {
    testing::BeginEvent(type, x, y, keyCode, ch);
    Gui::BeginPass();
    ui();
    Gui::EndPass();
    testing::EndEvent();
  }
  rt::Ref<RenderTexture> target_;
};

constexpr int32_t kDown = 0, kUp = 1, kDrag = 3, kKey = 4, kRepaint = 7;

TEST_F(GuiTest, ButtonClicksOnlyWhenPressAndReleaseAreBothOnIt) {
  Rect r(10, 10, 20, 10);
  struct Case {
    const char* name;
    float downX, upX;
    bool clicked;
  } cases[] = {{"inside", 15, 20, true}, {"released outside", 15, 50, false}, {"pressed outside", 50, 15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool clicked = false;
    Pass(kDown, c.downX, 12, [&] { clicked |= Gui::Button(r, "OK"); });
    Pass(kDrag, 40, 12, [&] { clicked |= Gui::Button(r, "OK"); });
    Pass(kUp, c.upX, 12, [&] { clicked |= Gui::Button(r, "OK"); });
    EXPECT_EQ(clicked, c.clicked);
    EXPECT_EQ(Gui::hotControl(), 0);
  }
  // The press is consumed, so a second button under the same point does not also take it.
  testing::BeginEvent(kDown, 15, 12);
  Gui::BeginPass();
  Gui::Button(r, "A");
  EXPECT_EQ(testing::CurrentEventType(), 12);
  Gui::EndPass();
}

TEST_F(GuiTest, GroupsTranslateAndClipAndMustBalance) {
  auto red = rt::New<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  red->SetPixel(0, 0, Color(1, 0, 0, 1));
  red->Apply();
  Pass(kRepaint, 0, 0, [&] {
    Gui::BeginGroup(Rect(20, 10, 10, 10));
    Gui::BeginGroup(Rect(5, 5, 100, 100));  // cut to the outer group
    Gui::DrawTextureWithTexCoords(Rect(-50, -50, 200, 200), *red, Rect(0, 0, 1, 1));
    Gui::EndGroup();
    Gui::EndGroup();
  });
  EXPECT_EQ(At(25, 15), Color32(255, 0, 0, 255));
  EXPECT_EQ(At(29, 19), Color32(255, 0, 0, 255));
  EXPECT_EQ(At(24, 15), Color32(0, 0, 0, 255));
  EXPECT_EQ(At(30, 19), Color32(0, 0, 0, 255));
  EXPECT_EQ(At(25, 20), Color32(0, 0, 0, 255));
  // A destroyed texture is a null reference to draw, as to read.
  Object::DestroyImmediate(red);
  Pass(kRepaint, 0, 0, [&] {
    EXPECT_THROW(Gui::DrawTextureWithTexCoords(Rect(0, 0, 8, 8), *red, Rect(0, 0, 1, 1)), rt::NullReferenceException);
  });

  EXPECT_THROW(Gui::EndGroup(), rt::InvalidOperationException);
  Gui::BeginPass();
  Gui::BeginGroup(Rect(0, 0, 5, 5));
  Gui::EndPass();  // a pass that forgets to close its groups leaves none open
  EXPECT_EQ(Gui::GroupDepth(), 0);
}

TEST_F(GuiTest, TextureBlockIsMappedWithVUpwardsAndBlendsByChoice) {
  auto tex = rt::New<Texture2D>(2, 2, TextureFormat::RGBA32, false);
  tex->filterMode();
  tex->set_filterMode(FilterMode::Point);
  tex->SetPixel(0, 0, Color(1, 0, 0, 1));     // bottom left
  tex->SetPixel(1, 0, Color(0, 1, 0, 1));     // bottom right
  tex->SetPixel(0, 1, Color(0, 0, 1, 1));     // top left
  tex->SetPixel(1, 1, Color(1, 1, 1, 0.5f));  // top right, half transparent
  tex->Apply();
  Pass(kRepaint, 0, 0, [&] {
    Gui::DrawTextureWithTexCoords(Rect(0, 0, 4, 4), *tex, Rect(0, 0, 1, 1));
    Gui::DrawTextureWithTexCoords(Rect(10, 0, 4, 4), *tex, Rect(0.5f, 0, 0.5f, 0.5f));  // bottom-right texel only
    Gui::DrawTextureWithTexCoords(Rect(20, 0, 4, 4), *tex, Rect(0, 0, 1, 1), false);
  });
  EXPECT_EQ(At(0, 0), Color32(0, 0, 255, 255));  // the top of the rectangle shows the top of the texture
  EXPECT_EQ(At(0, 3), Color32(255, 0, 0, 255));
  EXPECT_EQ(At(3, 3), Color32(0, 255, 0, 255));
  EXPECT_EQ(At(3, 0), Color32(128, 128, 128, 191));  // half white over black
  EXPECT_EQ(At(11, 1), Color32(0, 255, 0, 255));
  EXPECT_EQ(At(23, 0), Color32(255, 255, 255, 128));  // copied as it is
}

TEST_F(GuiTest, TextFieldEditsAtTheCursorAndTakesFocusByClickOrName) {
  rt::String text = "ab";
  Rect r(0, 0, 60, 16);
  auto ui = [&] {
    Gui::SetNextControlName("name");
    text = Gui::TextField(r, text);
    Gui::SetNextControlName("ok");
    Gui::Button(Rect(0, 20, 30, 16), "OK");
  };
  Pass(kKey, 0, 0, ui, 0, u'x');
  EXPECT_EQ(text, "ab");   // no focus yet
  Pass(kDown, 58, 5, ui);  // right of the text: the cursor goes to its end
  EXPECT_EQ(Gui::GetNameOfFocusedControl(), "name");
  struct Key {
    int32_t code;
    char16_t ch;
  } keys[] = {{0, u'c'},          {KeyCode::LeftArrow, 0}, {KeyCode::LeftArrow, 0},
              {0, u'語'},         {KeyCode::End, 0},       {KeyCode::Backspace, 0},
              {KeyCode::Home, 0}, {KeyCode::Delete, 0},    {0, u'\n'}};
  for (const Key& k : keys) Pass(kKey, 0, 0, ui, k.code, k.ch);
  EXPECT_EQ(text, u"語b");

  Pass(kDown, 50, 40, ui);  // a press on nothing drops the focus
  EXPECT_EQ(Gui::keyboardControl(), 0);
  EXPECT_EQ(Gui::GetNameOfFocusedControl(), "");

  Gui::FocusControl("ok");  // not drawn yet in the coming pass: taken when it appears
  Pass(kRepaint, 0, 0, ui);
  EXPECT_EQ(Gui::GetNameOfFocusedControl(), "ok");
  Pass(kRepaint, 0, 0, [&] {
    ui();
    Gui::FocusControl("name");  // already drawn in this pass: at once
    EXPECT_EQ(Gui::GetNameOfFocusedControl(), "name");
  });
  Pass(kKey, 0, 0, ui, 0, u'!');
  EXPECT_EQ(text, u"語b!");  // a field focused by name types at its end
}

TEST_F(GuiTest, ScrollViewKeepsItsPositionInsideTheViewAndShiftsContent) {
  auto white = rt::New<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  white->SetPixel(0, 0, Color::White());
  white->Apply();
  Vector2 at;
  Pass(kRepaint, 0, 0, [&] {
    at = Gui::BeginScrollView(Rect(10, 10, 20, 20), Vector2(5, 100), Rect(0, 0, 40, 30));
    Gui::DrawTextureWithTexCoords(Rect(5, 20, 1, 1), *white, Rect(0, 0, 1, 1));
    Gui::EndScrollView();
  });
  // Both bars show, leaving 10 x 10 of the view visible.
  EXPECT_EQ(at, Vector2(5, 20));
  EXPECT_EQ(At(10, 10), Color32(255, 255, 255, 255));
  EXPECT_THROW(Gui::EndScrollView(), rt::InvalidOperationException);
}

TEST_F(GuiTest, CalcSizeAddsPaddingAndFollowsTheSkinFont) {
  GuiStyle style;
  style.fontSize = 20;
  style.padding = {1, 2, 3, 4};
  TextLayout m = MeasureText(*Font::Default(), 20, FontStyle::kNormal, u"Size");
  Vector2 size = style.CalcSize(GuiContent("Size"));
  EXPECT_EQ(size, Vector2(m.width + 3, m.height + 7));
  EXPECT_EQ(style.ResolvedFont().Get(), Font::Default().Get());
  auto other = Font::LoadFile(Font::Default()->Path());
  Gui::skin()->font = other;
  EXPECT_EQ(style.ResolvedFont().Get(), other.Get());
}

TEST_F(GuiTest, BackgroundColourTintsBoxes) {
  GuiStyle dim;
  auto white = rt::New<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  white->SetPixel(0, 0, Color::White());
  white->Apply();
  dim.normal.background = white;
  target_->Clear(false, true, Color(1, 1, 1, 1));
  Pass(kRepaint, 0, 0, [&] {
    Gui::set_backgroundColor(Color(0, 0, 0, 0.5f));
    Gui::Box(Rect(0, 0, 64, 48), "", dim);
    Gui::set_backgroundColor(Color::White());
  });
  EXPECT_EQ(At(30, 30), Color32(127, 127, 127, 191));
}

// A texture of one texel (the skin's flat backgrounds) draws the pixels a larger texture of that
// one colour draws: blended or copied, tinted, at fractional places and clipped.
TEST_F(GuiTest, OneTexelTexturesDrawAsAnyTextureOfThatColour) {
  const Color texel = Color32(200, 100, 50, 140);
  auto one = rt::New<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  one->SetPixel(0, 0, texel);
  one->Apply();
  auto four = rt::New<Texture2D>(2, 2, TextureFormat::RGBA32, false);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) four->SetPixel(x, y, texel);
  four->Apply();
  struct Case {
    const char* name;
    bool blend;
    Color tint;
    float x, y, w, h;
    PixelBox clip;
  } cases[] = {
      {"over", true, Color::White(), 3, 2, 20, 11, {0, 0, 64, 48}},
      {"over tinted at fractions", true, Color(0.5f, 0.8f, 1, 0.6f), 3.5f, 2.25f, 20.5f, 11.75f, {0, 0, 64, 48}},
      {"copy tinted and clipped", false, Color(0.3f, 1, 0.7f, 0.9f), -4.5f, 30.5f, 40, 30, {2, 5, 50, 40}},
      {"over past every edge", true, Color(1, 1, 1, 0.5f), -10, -10, 90, 70, {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface out[2];
    for (int k = 0; k < 2; ++k) {
      uint32_t s = 77;
      for (uint32_t& p : target_->Color().pixels) p = (s = s * 1103515245u + 12345u) >> 4;
      GuiCanvas(*target_).DrawTexture(c.clip, c.x, c.y, c.w, c.h, k == 0 ? *one : *four, 0, 0, 1, 1, c.blend, c.tint);
      out[k] = target_->Color();
    }
    EXPECT_EQ(out[0].pixels, out[1].pixels);
  }
}

TEST_F(GuiTest, PanelMatchesItsReference) {
  if (!testing::ReferenceFontPresent()) GTEST_SKIP() << "references were drawn with IPAGothic";
  target_ = rt::New<RenderTexture>(220, 130, 0);
  target_->Clear(false, true, Color(0.2f, 0.3f, 0.35f, 1));
  RenderTexture::set_active(target_);
  GuiStyle big;
  big.fontSize = 28;
  big.normal.textColor = Color(1, 0.9f, 0.4f, 1);
  GuiStyle small;
  small.fontSize = 12;
  small.normal.textColor = Color::White();
  GuiStyle jp;
  jp.fontSize = 18;
  jp.fontStyle = FontStyle::kBold;
  jp.normal.textColor = Color(0.7f, 1, 0.8f, 1);
  auto ui = [&] {
    Gui::Box(Rect(4, 4, 212, 122), "Harbour office");
    Gui::Label(Rect(10, 22, 200, 30), "Large 28", big);
    Gui::Label(Rect(150, 30, 60, 14), "small 12", small);
    Gui::Label(Rect(10, 54, 200, 22), "港の事務所へようこそ", jp);
    Gui::BeginGroup(Rect(10, 78, 90, 20));
    Gui::Label(Rect(0, 2, 200, 20), "clipped by its group", small);
    Gui::EndGroup();
    Gui::SetNextControlName("field");
    Gui::TextField(Rect(10, 100, 120, 20), "名前 name");
    Gui::Button(Rect(140, 100, 70, 20), "OK");
  };
  Gui::FocusControl("field");
  Pass(kRepaint, 170, 110, ui);
  EXPECT_TRUE(testing::MatchesGolden(Screenshot::Capture(*target_), "gui_panel.png"));
}

// A pass may draw other controls before the field (a game's repaint draws more than its key
// passes): a named field keeps the focus there, its cursor stays where the keys put it, and the
// repaint shows the caret.
TEST_F(GuiTest, ANamedFieldKeepsFocusAndCursorWhenOtherPassesDrawMoreControls) {
  rt::String text = "abc";
  const Rect r(0, 0, 60, 16);
  auto field = [&] {
    Gui::SetNextControlName("field");
    text = Gui::TextField(r, text);
  };
  auto repaint = [&] {
    for (int32_t i = 0; i < 5; ++i) Gui::Button(Rect(0, 30, 10, 10), "");
    field();
  };
  Gui::FocusControl("field");
  Pass(kKey, 0, 0, field, KeyCode::LeftArrow);
  Pass(kRepaint, 0, 0, repaint);
  EXPECT_EQ(Gui::GetNameOfFocusedControl(), "field");
  Pass(kKey, 0, 0, field, 0, u'X');
  EXPECT_EQ(text, "abXc");
  // The caret: a column of the text colour right of "abX" in the repaint.
  target_->Clear(false, true, Color::Black());
  Pass(kRepaint, 0, 0, repaint);
  const GuiStyle& style = *Gui::skin()->textField;
  const float abx = MeasureText(*style.ResolvedFont(), style.fontSize, style.fontStyle, u"abX").width;
  const int32_t x = style.padding.left + static_cast<int32_t>(abx);
  int32_t lit = 0;
  for (int32_t y = 0; y < 16; ++y) lit += At(x, y) == style.focused.textColor.ToColor32() ? 1 : 0;
  EXPECT_GE(lit, 8) << "no caret at x " << x;
}

TEST_F(GuiTest, PressPlacesTheCursorAndEditsKeepSurrogatePairsWhole) {
  rt::String text = "abcd";
  Rect r(0, 0, 60, 16);
  auto ui = [&] { text = Gui::TextField(r, text); };
  const GuiStyle& style = *Gui::skin()->textField;
  float ab = MeasureText(*style.ResolvedFont(), style.fontSize, style.fontStyle, u"ab").width;
  Pass(kDown, static_cast<float>(style.padding.left) + ab + 1, 8, ui);
  Pass(kKey, 0, 0, ui, 0, u'X');
  EXPECT_EQ(text, "abXcd");

  text = u"a\U0001F600b";
  Pass(kDown, 59, 8, ui);  // the end
  struct Step {
    int32_t key;
    const char16_t* after;
  } steps[] = {{KeyCode::Backspace, u"a\U0001F600"}, {KeyCode::Backspace, u"a"}};
  for (const Step& st : steps) {
    Pass(kKey, 0, 0, ui, st.key);
    EXPECT_EQ(text, st.after);
  }
  text = u"\U0001F600z";
  Pass(kDown, 59, 8, ui);
  for (int32_t key : {KeyCode::LeftArrow, KeyCode::LeftArrow}) Pass(kKey, 0, 0, ui, key);
  Pass(kKey, 0, 0, ui, KeyCode::Delete);  // from the start: the whole pair goes
  EXPECT_EQ(text, "z");
}

TEST_F(GuiTest, FocusedButtonIsPressedByReturnEnterOrSpace) {
  auto press = [&](int32_t key, char16_t ch, bool focused) {
    bool clicked = false;
    auto ui = [&] {
      Gui::SetNextControlName("ok");
      clicked |= Gui::Button(Rect(0, 0, 30, 16), "OK");
    };
    if (focused) Gui::FocusControl("ok");
    Pass(kRepaint, 0, 0, ui);
    Pass(kKey, 0, 0, ui, key, ch);
    Gui::ResetForTests();
    return clicked;
  };
  EXPECT_TRUE(press(KeyCode::Return, 0, true));
  EXPECT_TRUE(press(KeyCode::KeypadEnter, 0, true));
  EXPECT_TRUE(press(KeyCode::Space, 0, true));
  EXPECT_FALSE(press(KeyCode::Return, 0, false));
  EXPECT_FALSE(press(0, u' ', true));  // the typed space that follows the key press
  EXPECT_FALSE(press(KeyCode::A, u'a', true));
}

TEST_F(GuiTest, ScrollBarThumbDragsAndTrackPages) {
  Vector2 scroll;
  auto ui = [&] {
    scroll = Gui::BeginScrollView(Rect(0, 0, 40, 40), scroll, Rect(0, 0, 30, 140));
    Gui::EndScrollView();
  };
  // A vertical bar only (the content is as wide as what is left); 40 of 140 shows.
  float thumb = 40.0f * 40.0f / 140.0f, travel = 40.0f - thumb;
  Pass(kDown, 35, 30, ui);  // below the thumb: a page down
  Pass(kUp, 35, 30, ui);
  EXPECT_EQ(scroll, Vector2(0, 40));
  float top = travel * 40 / 100;
  Pass(kDown, 35, top + 2, ui);
  EXPECT_EQ(Gui::hotControl(), 2);  // the bar's own control, after the view's
  Pass(kDrag, 35, top + 2 + travel / 4, ui);
  EXPECT_NEAR(scroll.y, 65, 0.01);
  Pass(kDrag, 20, 500, ui);  // far past the end, and off the bar: still dragging
  EXPECT_EQ(scroll, Vector2(0, 100));
  Pass(kUp, 20, 500, ui);
  EXPECT_EQ(Gui::hotControl(), 0);
  Pass(kDown, 35, 2, ui);  // above the thumb: a page up
  EXPECT_EQ(scroll, Vector2(0, 60));
  Pass(kDown, 15, 20, ui);  // on the content: not the bar's
  EXPECT_EQ(scroll, Vector2(0, 60));
}

}  // namespace
}  // namespace engine
