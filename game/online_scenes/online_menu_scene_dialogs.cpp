// The online menu's dialog pages about one entry, the message and info pages, the timed notice
// and grant pages and the animated offer banners.
#include <algorithm>
#include <string>

#include "framework/containers/math_util.h"
#include "framework/input/touch_region.h"
#include "framework/media/sprite_set.h"
#include "framework/storage/record_table.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_text.h"
#include "game/online_scenes/online_menu_scene.h"
#include "game/state/game_main.h"
#include "runtime/scope_exit.h"

namespace game {

namespace ot = online_texts;
using Spec = vmf::TouchRegionSpec;

namespace {

int32_t Rgb(int32_t r, int32_t g, int32_t b) { return vmf::DrawContext::PackRgb(r, g, b); }
float F(int32_t v) { return static_cast<float>(v); }
rt::String Dec(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

// The text keys of a dialog's two buttons; Left belongs to cursor value 0 and Right to cursor
// value 1.
struct DialogLabels {
  ot::Key Left, Right;
};

}  // namespace

// Darkens the whole screen behind a window, so it must run before the window is painted. It puts
// back the translation and the blend setting it changes, because the caller goes on drawing in
// page coordinates.
void OnlineMenuScene::PaintDim(const G& g) {
  if (!DimFlag()) return;
  g->SetBlend(1, 48, 207);
  g->SetColor(ColorBlack);
  const float tx = g->GetTranslateXF(), ty = g->GetTranslateYF();
  // Translate sets the origin rather than adding to it: zero reaches the screen corner from inside
  // the page area, and the saved pair brings the page origin back.
  g->Translate(0, 0);
  g->FillRect(0, 0, F(GameMain::ScreenWidth), F(GameMain::ScreenHeight));
  g->Translate(tx, ty);
  g->SetBlend(0, 255, 0);
}

void OnlineMenuScene::PaintSides(const G& g, const rt::Array<int32_t>& l) {
  DrawSet(g, 3, 0, l[LayoutInnerLeft] + 13, l[LayoutInnerTop] + 13);
  DrawSet(g, 3, 0, l[LayoutInnerRight] - 34, l[LayoutInnerTop] + 13);
}

// Runs on Timer 30 to 45 inclusive, four ticks to a frame: 30 gives frame 0, 34 gives frame 1, and
// 45 gives 15 / 4 = frame 3. The sound belongs to tick 30, so the later ticks of the animation do
// not start it again.
void OnlineMenuScene::PaintChime(const G& g, int32_t x, int32_t y) {
  if (Timer < 30 || Timer > 45) return;
  DrawSet(g, 4, (Timer - 30) / 4, x, y);
  if (Timer == 30) App->PlaySound(kSoundChime);
}

// Opens a clip downward by one pixel per tick from innerTop + 41, the row where the callers' text
// box starts. That box is 30 high, so it is fully open at Timer 30, the tick PaintChime begins.
// The cap keeps the lower edge at 240: with innerTop 60 the height stops at 139, and 101 + 139 =
// 240. The clip stays set on return, and the caller has to reset it.
void OnlineMenuScene::PaintRevealClip(const G& g, int32_t innerTop) {
  g->ClipRect(0, F(innerTop + 41), 240, F(std::min(Timer, 199 - innerTop)));
}

// ---------------------------------------------------------------- two-choice pages

void OnlineMenuScene::PaintEntryDialog(const G& g) {
  const auto page = static_cast<OnlineMenuPage>(PageMode);
  // One reference serves the whole paint. A worker can replace the selected entry meanwhile, and
  // reading it again further down could mix the name of one entry with the time or label of
  // another.
  const rt::Ref<ApiEntry> entry = GetSelectedEntry();
  const bool added = page == OnlineMenuPage::EntryAdded;
  const rt::Array<int32_t> l =
      added ? PaintWindow(g, 232, 118, OnlineText::Get(ot::OnlineMessageTitle), 4, 6, 7, 0, -1)
            : PaintWindow(g, 212, 118, OnlineText::Get(ot::OnlineEntryTitle), 5, 6, 7, 0, -1);
  if (!added) PaintSides(g, l);
  const int32_t it = l[LayoutInnerTop];
  // Page 4 after a look-up that found nothing has no entry: its lines stay empty.
  const rt::String text = entry ? entry->Text : rt::String::Empty();
  g->SetColor(ColorBlack);
  // The removal text may wrap, so its box covers it + 11 to it + 39 and takes the room of both
  // lines the other pages draw at it + 11 and it + 27. That is why this page gets no second line
  // below.
  if (page == OnlineMenuPage::ConfirmRemove) {
    vmf::TextBox::DrawText(g, GetTextWith(OnlineText::KeyText(ot::OnlineRemoveConfirm), text), Rgb(55, 55, 55), 4,
                           0x22, 30.0f, F(it + 11), 180.0f, 28.0f);
  } else {
    g->DrawStringCore(ParseDrawAdjust(added ? kAdjustB : kAdjustA), OnlineText::Format(ot::OnlineEntryNameLine, text),
                      2, 120.0f, F(it + 11));
  }
  if (added) {
    g->DrawStringCore(ParseDrawAdjust(kAdjustC), OnlineText::Get(ot::OnlineAddedLine), 2, 120.0f, F(it + 27));
  } else if (page != OnlineMenuPage::ConfirmRemove) {
    // Value is in minutes: 125 is shown as 2, the separator and 5. Without an entry the line is
    // formatted from 0 minutes.
    g->DrawStringCore(ParseDrawAdjust(kAdjustA),
                      OnlineText::Format(ot::OnlineEntryTimeLine, MinutesText(entry ? entry->Value : 0)), 2, 120.0f,
                      F(it + 27));
  }
  g->SetColor(Rgb(181, 181, 186));
  // EntryView and ConfirmRemove keep this question; the other three pages replace it in the
  // switch.
  ot::Key question = ot::OnlineRemoveQuestion;
  DialogLabels labels{ot::OnlineDeclineLabel, ot::OnlineKeepLabel};
  switch (page) {
    case OnlineMenuPage::ConfirmEntry:
      question = ot::OnlineAddQuestion;
      labels = {ot::OnlineAddLabel, ot::OnlineCancelLabel};
      break;
    case OnlineMenuPage::EntryAdded:
      question = ot::OnlineAddedQuestion;
      labels = {ot::OnlineAddedShare, ot::OnlineAddedDone};
      break;
    case OnlineMenuPage::WaitingEntry:
      question = ot::OnlineEntryQuestion;
      labels = {ot::OnlineAcceptLabel, ot::OnlineDeclineLabel};
      break;
    case OnlineMenuPage::EntryView:
      // Kind 3 is offered for removal. Other kinds, and a missing entry, get the decline label on
      // the left button.
      labels = {entry && entry->Kind == 3 ? ot::OnlineRemoveLabel : ot::OnlineDeclineLabel, ot::OnlineKeepLabel};
      break;
    default: labels = {ot::OnlineRemoveLabel, ot::OnlineKeepLabel}; break;
  }
  g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Get(question), 2, 120.0f, F(it + 46));
  g->SetColor(ColorBlack);
  // Two buttons of 84 with a gap of 12 around the middle at 120: the left one spans 30 to 114, the
  // right one 126 to 210. The low bit of their ids equals the Cursor value that highlights them.
  const int32_t by = it + 62, bw = 84;
  PaintTextButton(g, OnlineText::Get(labels.Left), 120 - 6 - bw, by, bw, 22, kCursorGroup,
                  Spec::Acquire()->SetRect(20, 20, 10, 10), Cursor == 0);
  PaintTextButton(g, OnlineText::Get(labels.Right), 126, by, bw, 22, kCursorGroup | 1,
                  Spec::Acquire()->SetRect(20, 20, 10, 10), Cursor == 1);
}

// ---------------------------------------------------------------- pages 10 and 11

void OnlineMenuScene::PaintMessagePage(const G& g) {
  const rt::Array<int32_t> l = PaintWindow(g, 212, 118, OnlineText::Get(ot::OnlineMessageTitle), 5, 6, 7, 0, -1);
  PaintSides(g, l);
  g->SetColor(ColorBlack);
  if (MessageBox) MessageBox->Draw(g, F(l[LayoutInnerLeft] + 34), F(l[LayoutInnerTop] + 8));
  g->SetColor(Rgb(181, 181, 186));
  // On a message page InputText carries the second part of the text, not something typed. The test
  // is for null, so an empty string still reaches the draw call.
  if (!InputText.IsNull())
    g->DrawStringCore(ParseDrawAdjust(kAdjustA), InputText, 2, 120.0f, F(l[LayoutInnerTop] + 61));
  TouchButtonLayer::AddFullScreen(2);
}

void OnlineMenuScene::PaintInfoPage(const G& g) {
  const rt::Array<int32_t> l = PaintWindow(g, 224, 173, OnlineText::Get(ot::OnlineInfoTitle), 10, 5, 25, 0, -1);
  if (MessageBox) MessageBox->Draw(g, F(l[LayoutInnerLeft]), F(l[LayoutInnerTop]));
  // The two sprite sets wrap by their own loop lengths, so they need not stay in step. A loop
  // length must not be 0, as it is the divisor here.
  DrawSet(g, 11, FrameCounter % LoopLength(11), l[LayoutInnerLeft] + 17, l[LayoutInnerBottom] - 5);
  DrawSet(g, 8, FrameCounter % LoopLength(8), l[LayoutInnerRight] - 17, l[LayoutInnerBottom] - 5);
  TouchButtonLayer::AddFullScreenLabeled(2, Spec::Create(2));
}

// ---------------------------------------------------------------- pages 7, 13 and 15

void OnlineMenuScene::PaintNoticePage(const G& g) {
  const rt::Array<int32_t> l = PaintWindow(g, 212, 132, OnlineText::Get(ot::OnlineNoticeTitle), 5, 6, 21, 0, -1);
  const int32_t il = l[LayoutInnerLeft], it = l[LayoutInnerTop];
  DrawSet(g, 5, 0, il + 4, it + 6);
  // Set 7 rests on frame 0 until Timer 30, then takes its frame from Timer itself. With a loop of
  // 8 the first moving frame would be 30 % 8 = 6.
  DrawSet(g, 7, (Timer >= 30 ? Timer : 0) % LoopLength(7), il + 46, it + 70);
  PaintChime(g, il + 46, it + 23);
  DrawSet(g, 3, 0, il + 94, it + 13);
  g->SetColor(Rgb(0, 128, 255));
  g->DrawStringAnchored(OnlineText::Get(ot::OnlineNoticeHeading), 1, F(il + 124), F(it + 19));
  const rt::Ref<ApiEntry> entry = GetSelectedEntry();
  {
    PaintRevealClip(g, it);
    // The clip has to end with this block, also when drawing throws. The line after it starts at
    // the same it + 41 and would otherwise be revealed along with the text.
    rt::OnExit unclip([&] { g->ResetClip(); });
    vmf::TextBox::DrawText(g, OnlineText::Format(ot::OnlineNoticeText, entry ? entry->Text : rt::String::Empty()),
                           ColorBlack, 4, IsBaseLanguage() ? 1 : 2, F(il + 102), F(it + 41), 100.0f, 30.0f);
  }
  g->DrawStringAnchored(OnlineText::Get(ot::OnlineNoticeSub), 2, 120.0f, F(it + 41));
  TouchButtonLayer::AddFullScreen(2);
}

void OnlineMenuScene::PaintGrantPage(const G& g) {
  const bool level = PageMode == static_cast<int32_t>(OnlineMenuPage::LevelGrant);
  PaintDim(g);
  const rt::Array<int32_t> l = PaintWindow(g, 214, 118, OnlineText::Get(ot::OnlineMessageTitle), 6, 4, 7, 0, -1);
  const int32_t il = l[LayoutInnerLeft], it = l[LayoutInnerTop];
  DrawSet(g, 5, 0, il + 4, it + 6);
  DrawSet(g, 7, (Timer >= 30 ? Timer : 0) % LoopLength(7), il + 46, it + 70);
  Sprites->DrawSprite(g, 16, F(il + 14), F(it + 15));
  // The level page shows the whole reward. The new-entry page shows the amount for the one entry
  // it names, whereas PaintOfferPage shows that amount times the number of new entries: 3 entries
  // at 2 give 6 there and 2 here.
  DrawSpriteNumber(g, 17, level ? RewardAmount : Module->NewEntriesGate.load(), il + 42, it + 18, 0, 2);
  DrawSet(g, 18, 0, il + 53, it + 18);
  PaintChime(g, il + 22, it + 23);
  DrawSet(g, 3, 0, il + 94, it + 13);
  g->SetColor(ColorSky);
  g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Get(ot::OnlineGrantHeading), 1, F(il + 120), F(it + 19));
  const rt::Ref<ApiEntry> entry = GetSelectedEntry();
  {
    PaintRevealClip(g, it);
    rt::OnExit unclip([&] { g->ResetClip(); });
    if (level) {
      vmf::TextBox::DrawText(g, OnlineText::Format(ot::OnlineLevelGrant, Dec(RewardAmount)), ColorBlack, 4, 2,
                             F(il + 88), F(it + 41), 120.0f, 30.0f);
    } else {
      vmf::TextBox::DrawText(g, OnlineText::Format(ot::OnlineEntriesGrant, entry ? entry->Text : rt::String::Empty()),
                             ColorBlack, 4, IsBaseLanguage() ? 1 : 2, F(il + 88), F(it + 41), 120.0f, 30.0f);
    }
  }
  TouchButtonLayer::AddFullScreen(2);
}

// ---------------------------------------------------------------- pages 12 and 14

void OnlineMenuScene::PaintOfferPage(const G& g) {
  const bool level = PageMode == static_cast<int32_t>(OnlineMenuPage::LevelOffer);
  const int32_t sw = GameMain::ScreenWidth, t = Timer;
  PaintDim(g);
  const float tx = g->GetTranslateXF(), tyf = g->GetTranslateYF();
  const int32_t ty = g->GetTranslateY();
  // The horizontal offset is dropped so that the banner can span the full screen width, while the
  // vertical one stays. The guard below restores both on the early returns too.
  g->Translate(0, tyf);
  rt::OnExit back([&] { g->Translate(tx, tyf); });
  // Half of what remains of 240 rows below the offset, counted from the translated origin: an
  // offset of 40 gives 100, which is screen row 140.
  const int32_t cy = (240 - ty) / 2;
  // The band grows from the left edge. At a screen width of 240 it gains 45 per tick, so it is 225
  // wide at tick 5 and stops at 240 from tick 6. The product is 64-bit because Timer runs on to
  // 0x7FFFFFFE and would overflow 32 bits before the cap applies.
  const int32_t bw = std::min<int64_t>(sw, static_cast<int64_t>((sw - 60) / 4) * t);
  const int32_t bh = std::min<int64_t>(static_cast<int64_t>(13) * t, 66);
  g->SetBlend(1, 192, 63);
  DrawPillar(g, 0, cy - bh / 2, bw, bh, Rgb(241, 178, 50), Rgb(234, 215, 12), Rgb(246, 222, 12));
  g->SetBlend(0, 255, 0);
  // The banner builds up by Timer: the band alone, the caption box from 8, the main box from 16,
  // the buttons from kOfferReveal. Whatever lies after a return is neither drawn nor registered
  // for touch yet.
  if (t < 8) return;

  // The box starts its own width outside the left edge and heads for the centred position, 43 on a
  // 240 wide screen. Passing t - 8 makes the easing start at 0 on the tick the box first appears.
  const int32_t x1 = vmf::MathUtil::EaseInt(-153, (sw - 153) / 2, 8, t - 8, 80);
  DrawFramedBox3(g, x1, cy - 39, 153, 19, Rgb(255, 210, 25), Rgb(255, 224, 72), Rgb(255, 250, 226));
  g->SetColor(ColorBlack);
  if (level) {
    g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Format(ot::OnlineLevelCaption, Dec(Module->PointsPerLevel)),
                      2, F(x1 + 76), F(cy - 36));
  } else {
    g->DrawStringAnchored(OnlineText::Get(ot::OnlineEntriesCaption), 2, F(x1 + 76), F(cy - 36));
  }
  if (t < 16) return;

  const int32_t x2 = vmf::MathUtil::EaseInt(-204, (sw - 204) / 2, 8, t - 16, 80);
  DrawFramedBox(g, x2, cy - 16, 204, 54, Rgb(7, 56, 158), Rgb(206, 217, 152));
  OnlineMenuKit::DrawGradient(g, x2 + 2, cy - 14, 0, 200, 50, 114, 142, 176, 80, 86, 155);
  {
    // The clip matches the gradient area, which ends at cy + 36. The sprites are placed at cy +
    // 41, so without it they could spill over the frame.
    g->ClipRect(F(x2 + 2), F(cy - 14), 200, 50);
    rt::OnExit unclip([&] { g->ResetClip(); });
    if (t < 24) {
      const int32_t f = t % LoopLength(9);
      DrawSet(g, 11, f, x2 + 16, cy + 41);
      DrawSet(g, 8, f, x2 + 190, cy + 41);
    } else {
      // Counting from 24 starts the second pair of sprites on frame 0, at the tick the buttons
      // appear. Both sprites of a pair share one frame number and move in step.
      const int32_t f = (t - 24) % LoopLength(13);
      DrawSet(g, 15, f, x2 + 16, cy + 41);
      DrawSet(g, 12, f, x2 + 190, cy + 41);
    }
  }
  // Taken once as a local copy, so the entry count in the text and the amount computed from it
  // agree within this paint.
  const std::vector<rt::Ref<ApiEntry>> fresh = Module->GetNewEntries();
  const int32_t count = static_cast<int32_t>(fresh.size());
  if (level) {
    vmf::TextBox::DrawTextFormatted(ParseDrawAdjust(kAdjustA), g,
                                    OnlineText::Format(ot::OnlinePointsText, MinutesText(Module->GetPoints())),
                                    ColorWhite, 2, F(x2 + 102), F(cy - 11));
  } else {
    vmf::TextBox::DrawTextDefault(g, OnlineText::Format(ot::OnlineEntriesCount, Dec(count)), ColorWhite, 2,
                                  F(x2 + 102), F(cy - 11));
  }
  Sprites->DrawSprite(g, 16, F(x2 + 59), F(cy + 2));
  // The level is read once, so the number drawn and the cap test below use the same value.
  const int32_t amount = level ? Module->GetLevel() : 0;
  if (level) {
    App->DrawSpriteNumber(g, 17, rt::String::Empty(), amount, rt::String::Empty(), x2 + 87, cy + 5, 0, 2);
  } else {
    DrawSpriteNumber(g, 17, count * Module->NewEntriesGate, x2 + 87, cy + 5, 0, 2);
  }
  DrawSet(g, 18, 0, x2 + 98, cy + 4);
  if (level) {
    g->SetColor(ColorWhite);
    if (amount >= Module->LevelCap)
      g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Get(ot::OnlineCapText), 1, F(x2 + 133), F(cy + 5));
  }
  if (t < kOfferReveal) return;
  g->SetColor(ColorWhite);
  // The buttons sit 4 below the main box, which ends at cy + 38, with a gap of 12 around the
  // screen's middle.
  const int32_t by = cy + 42;
  PaintTextButton(g, OnlineText::Get(ot::OnlineOfferFirst), sw / 2 - 86, by, 80, 22, kCursorGroup,
                  Spec::Acquire()->SetRect(20, 10, 15, 15), Cursor == 0);
  PaintTextButton(g, OnlineText::Get(ot::OnlineOfferSecond), sw / 2 + 6, by, 80, 22, kCursorGroup | 1,
                  Spec::Acquire()->SetRect(10, 20, 15, 15), Cursor == 1);
}

}  // namespace game
