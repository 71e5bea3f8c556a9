// The kind confirmation, arrival and item-result window (menu state 14), the message and question
// window (menu state 15) and the five-entry sub-menu (menu state 16).
#include <algorithm>

#include "framework/base/string_util.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

// Colour is state kept by the context, so this is called again wherever a branch may have drawn in
// another colour.
void Body(const rt::Ref<vmf::DrawContext>& g) { g->SetColorRgb(30, 30, 30); }

// Anchor 2 puts the middle of the text at x, so callers pass a column's centre and not its left
// edge.
void Centred(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y) {
  g->DrawStringAnchored(text, 2, F(x), F(y));
}

// A template's arguments are joined by the separator that fills {0}, {1}, ... in turn.
rt::String Join(const rt::String& a, const rt::String& b) {
  // Calls nest for more values: Join(Join(name, before), now) fills {0}, {1} and {2} in that
  // order.
  return a + rt::String(vmf::StringUtil::kArgumentSeparator) + b;
}

rt::String Money(int64_t v) { return GameScreenBase::FormatMoney(T(texts::PaintMoneyUnit), v); }

// Sub-mode 0: the kind with its level and price, and the two answers.
void DrawKindQuestion(const rt::Ref<vmf::DrawContext>& g, int32_t k) {
  Body(g);
  // Levels are stored from 0, so a stored 0 is shown as level 1.
  Centred(
      g,
      GameScreenBase::GetTextWith(Key(texts::PaintResultName), Join(GameScreenBase::GetText(G::BuildingKindTextKey[k]),
                                                                    Number(G::BuildingKindLevel[k] + 1))),
      120, 70);
  // One line under the name: at the panel's foot the price would run into the answers.
  Centred(g, GameScreenBase::GetTextWith(Key(texts::PaintResultPrice), Money(G::GetLevelledValue(k, 4))), 120, 86);
  // The answer is 0 for the left one and 1 for the right, so the highlight starts at x 59 or at 59
  // + 72 = 131. It is filled before the texts, which it would otherwise cover.
  const int32_t answer = G::MenuField21;
  g->SetColorRgb(175, 175, 255);
  g->FillRect(F(59 + 72 * answer), 185, 50, 16);
  // The pointer steps by 60 between the answers, the highlight by 72.
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(113 + 60 * answer - Mod(G::FrameCounter / 5, 3)), 188);
  // Each touch area starts 6 right of its highlight, at 65 and 137, and its code ends in the
  // answer's number. Moving an answer means moving area, highlight and text together.
  Layer::Add(g, 3, 65, 185, 38, 14, 0xd0000);
  Layer::Add(g, 3, 137, 185, 38, 14, 0xd0001);
  g->SetColorRgb(0, 0, 0);
  Centred(g, T(texts::PaintResultYes), 84, 186);
  Centred(g, T(texts::PaintResultNo), 156, 186);
}

// Nothing is chosen here, so the whole screen is one touch area instead of the two separate ones
// of DrawKindQuestion.
void DrawKindAnnouncement(const rt::Ref<vmf::DrawContext>& g, int32_t k) {
  Body(g);
  Centred(
      g,
      GameScreenBase::GetTextWith(Key(texts::PaintResultAnnounce), GameScreenBase::GetText(G::BuildingKindTextKey[k])),
      123, 70);
  g->SetColorRgb(60, 100, 200);
  Centred(g, T(texts::PaintResultContinue), 120, 190);
  Layer::AddFullScreen(2);
}

// FreeActorSlot must hold the arriving actor's slot, since the sprite and the character's name are
// looked up through it. The count tests each slot below ActorHighWater, as that range can hold
// inactive ones.
void DrawArrival(const rt::Ref<vmf::DrawContext>& g) {
  const int32_t fc = G::FrameCounter;
  int32_t n = 0;
  for (int32_t l = 0; l < G::ActorHighWater; ++l)
    if (G::ActorActive[l] == 1) ++n;
  G::DrawKindLabel(g, 78, 107, 38);
  const int32_t a = G::FreeActorSlot;
  G::DrawMapObjectDefault(g, 70, 134, G::GetActorValue(a), G::GetActorIcon(a),
                          G::ConstTablesField01[Mod(fc / 6, 4)] + 3);
  Body(g);
  Centred(g, GameScreenBase::GetTextWith(Key(texts::PaintResultArrival), G::CharacterTextKey[G::ActorCharacter[a]]),
          123, 74);
  Centred(g, GameScreenBase::GetTextNumber(Key(texts::PaintResultCount), n), 120, 191);
  // The region's height is 0 for four frames and 3 for the next four, which makes the mark blink
  // without a separate condition.
  g->DrawRegion(G::PanelSheet, 60, 0, 6, 3 * Mod(fc / 4, 2), 202, 207);
  G::DrawAnimatedSprite(g, 144, 131, 5, 1, fc);
  G::DrawAnimatedSprite(g, 164, 132, 3, 1, fc);
  G::DrawAnimatedSprite(g, 184, 133, 1, 1, fc);
  Layer::AddFullScreen(2);
}

// The line of a result with an effect, by the item's id.
void DrawValueLine(const rt::Ref<vmf::DrawContext>& g, int32_t mode, int32_t id, int32_t v, int32_t k, int32_t a) {
  // Mode 3 is the use on actor a. The value v dates from before the use while the other figure is
  // read at paint time, so the effect has to be applied by now for the two to differ. Ids that
  // match no case leave the line empty.
  if (mode == 3) {
    // Ids 1 to 4 stand for parameters 0 to 3: id 3 shows parameter 2 as name, value before and
    // value now.
    if (id >= 1 && id <= 4) {
      const rt::String name = GameScreenBase::GetText(G::MenuItemsField04[id - 1]);
      const int32_t now = G::GetCharacterParam(G::ActorCharacter[a], id - 1);
      Centred(g, GameScreenBase::GetTextWith(Key(texts::PaintResultParam), Join(Join(name, Number(v)), Number(now))),
              120, 191);
    } else if (id == 6) {
      const rt::String line = GameScreenBase::GetTextWith(Key(texts::PaintResultComposite),
                                                          Join(Number(v), Number(G::GetCompositeValue(a, 0))));
      g->DrawStringCore(Adjust(texts::PaintResultCompositeSpec), line, 2, 120, 191);
    }
    return;
  }
  if (id >= 1 && id <= 4) {
    const rt::String entry = G::MenuItemsField04[id - 1];
    const rt::String named =
        GameScreenBase::GetTextWith(Key(texts::PaintResultKindParam), GameScreenBase::GetText(entry));
    // Both values pass through the same StepBonus, since DrawMark is given its result and not the
    // raw parameter.
    const int32_t before = G::StepBonus(v), after = G::StepBonus(G::GetKindParam(k, id - 1));
    if (AppManager::IsLanguageMatch()) {
      g->DrawString(entry, 32, 191);
      g->DrawString(named, 96, 191);
      g->DrawString(T(texts::PaintResultKindFrom), 160, 191);
      G::DrawMark(g, 60, 193, before);
      G::DrawMark(g, 124, 193, after);
    } else {
      g->DrawString(named, 21, 191);
      g->DrawString(T(texts::PaintResultKindFrom), 165, 191);
      g->DrawString(T(texts::PaintResultKindTo), 216, 191);
      G::DrawMark(g, 138, 193, before);
      G::DrawMark(g, 186, 193, after);
    }
    return;
  }
  // Ids 5 and 7 compare v with a present figure of the building in FreeBuildingSlot. Id 5 takes
  // the building info of its tile and words it by the kind's class; id 7 takes the rank and keeps
  // the default key.
  if (id != 5 && id != 7) return;
  const int32_t b = G::FreeBuildingSlot;
  rt::String pair;
  texts::Key key = texts::PaintResultMoneyRank;
  if (id == 5) {
    pair = Join(Money(v), Money(G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b])));
    key = G::BuildingKindClass[k] == 1 ? texts::PaintResultMoneyHome : texts::PaintResultMoneyShop;
  } else {
    pair = Join(Money(v), Money(G::ComputeRank(b)));
  }
  const rt::String line = GameScreenBase::GetTextWith(Key(key), pair);
  if (GameScreenBase::IsBaseLanguage()) {
    Centred(g, line, 120, 191);
    return;
  }
  // Longer languages wrap the line into the notice lines, on every paint.
  G::ShowNoticeBox(line, MenuWindow::kNone, 0, 16, 3);
  Centred(g, G::NoticeLines[3 * G::NoticeScroll], 120, 187);
  Centred(g, G::NoticeLines[3 * G::NoticeScroll + 1], 120, 202);
}

// Sub-modes 3 and 4: the item's use, drawn for the current tick of its timeline.
void DrawItemTimeline(const rt::Ref<vmf::DrawContext>& g, int32_t mode, int32_t k) {
  // The picture follows from TickCount: the icon falls and has blinked out by tick 34, the effect
  // plays from 36, the tag rises from 46 and the result line appears from 70. Some spans overlap,
  // so the order of drawing decides what lies on top.
  const int32_t t = G::TickCount, row = G::ItemRow, id = G::TableIId[row];
  const int32_t v = G::ItemEffectBefore, a = G::FreeActorSlot;
  // The icon falls 2 per tick to y 122 at tick 15, then 1 per tick, and rests at 126 from tick 19:
  // tick 18 gives y0 = 113 and so 125, tick 19 gives 114 and the fixed 126.
  const int32_t y0 = t < 16 ? 80 + 2 * t : t < 26 ? t + 95 : (t - 25) / 2 + 120;
  const int32_t iconY = y0 < 114 ? y0 + 12 : 126;
  if (mode == 3) G::DrawMapObjectDefault(g, 112, 140, G::GetActorValue(a), G::GetActorIcon(a), 3);
  g->ClipRect(28, 87, 181, 92);
  // From tick 25 the icon is drawn while t / 2 is even: seen at 25, 28, 29, 32 and 33, hidden at
  // 26, 27, 30, 31 and 34.
  if (t < 25 || (t <= 34 && (t / 2) % 2 == 0)) {
    g->DrawRegion(G::ImagesField16, 13 * G::TableIIcon[row], 0, 13, 13, 113, F(iconY));
    if (AppManager::IsWideTextLanguage()) G::DrawStatusLabel(g, 113, iconY, G::TableIIcon[G::ProgressField29]);
  }
  // The equality test starts the sound on a paint at tick 36, so playing it once relies on one
  // paint for that tick.
  if (t == 36) G::PlaySound(1, 0);
  if (mode == 4 && t >= 36 && t <= 63) G::DrawPhaseIcon(g, 120, 132, t - 36, 2);
  // Four cells, 30 wide, last 4 ticks each, so ticks 36 to 67 run through them twice. Tick 45
  // gives 9 / 4 = 2 and x 60.
  if (mode == 3 && t >= 36 && t <= 67)
    g->DrawRegion(G::PhaseIconSheet[2], 30 * (((t - 36) / 4) % 4), 0, 30, 37, 103, 132);
  // A before value of 0 gets no tag. s is the elapsed ticks rounded down to even, so each burst
  // picture lasts two ticks (48-49, 50-51, 52-53), while d lifts the tag from y 116 to 110 over
  // six ticks and then holds it.
  if (v != 0 && t >= 46 && t <= 77) {
    const int32_t s = (t - 46) & ~1, d = std::min(t - 46, 6);
    if (s == 2) g->DrawRegion(G::TabSheet, 81, 114, 21, 21, 110, 113);
    if (s == 4) g->DrawRegion(G::TabSheet, 103, 107, 35, 35, 103, 106);
    if (s == 6) g->DrawRegion(G::TabSheet, 139, 107, 39, 36, 102, 105);
    g->DrawRegion(G::TabSheet, 28, 124, 36, 17, 101, F(116 - d));
    g->DrawRegion(G::TabSheet, 79, 124, 2, 17, 137, F(116 - d));
    // The tag is narrower than a tab plate: only the parameter's label goes on it.
    if (id >= 1 && id <= 4) G::DrawTab(g, 105, 119 - d, id - 1, 0, 0);
    if (id == 5) G::DrawTypeBadge(g, 6, 105, 119 - d);
    if (id == 6) G::DrawTypeBadge(g, 8, 105, 119 - d);
    if (id == 7) G::DrawTypeBadge(g, 9, 105, 119 - d);
    g->DrawRegion(G::TabSheet, 18, 124, 9, 12, 127, F(117 - d));
  }
  // The result lines start at y 187, below the clip's bottom edge at 179, so they would not show
  // with the clip still set.
  g->ResetClip();
  if (t >= 70) {
    // These ids are tested before v == 0, so they show the stored notice text even when v is 0. It
    // is drawn in a light colour one lower and then in a dark one over that.
    if (id == 8 || id == 12 || id == 15) {
      const rt::String line = G::NoticeLines[3 * G::NoticeScroll];
      g->SetColorRgb(220, 240, 255);
      Centred(g, line, 120, 192);
      g->SetColorRgb(30, 70, 170);
      Centred(g, line, 120, 191);
      if (t == 70) {
        // EventsField13 gets 4 here, 2 without an effect and 1 with a value line. The 4 and the 1
        // are written on tick 70 alone, with a new start for FrameCounter, which the blinking mark
        // after tick 85 reads.
        G::FrameCounter = 0;
        G::EventsField13 = 4;
      }
    } else if (v == 0) {
      G::EventsField13 = 2;
      Body(g);
      Centred(g, T(texts::PaintResultNoEffect), 120, 191);
    } else {
      Body(g);
      DrawValueLine(g, mode, id, v, k, a);
      if (t == 70) {
        G::FrameCounter = 2;
        G::EventsField13 = 1;
      }
    }
    if (t > 85 && G::ItemEffectKind >= 0) G::DrawKindLabel(g, 120, mode == 4 ? 93 : 117, G::ItemEffectKind);
  }
  // Painting itself sets MenuField15 from tick 86 on, so the value depends on this window being
  // drawn.
  if (t > 85) {
    G::MenuField15 = 1;
    if ((G::FrameCounter / 10) % 2 == 0) g->DrawRegion(G::PanelSheet, 60, 0, 6, 3, 202, 211);
  }
  // The branches above may have left another colour, so it is set again for the item's name.
  Body(g);
  Centred(g, GameScreenBase::GetTextWith(Key(texts::PaintResultItem), GameScreenBase::GetText(G::TableITextKey[row])),
          123, 74);
  Layer::AddFullScreen(2);
}

}  // namespace

// Draws from back to front: frame, panel, the kind's picture or the event stage, then the
// sub-mode's texts, icons and touch areas. A mode outside 0 to 4 gets the bare panel.
void InGameMenuPainter::DrawItemResult(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t mode = G::MenuField13, k = G::ViewField18;
  if (mode >= 0 && mode <= 4) {
    const texts::Key title = mode <= 1   ? texts::PaintResultTitle0
                             : mode == 2 ? texts::PaintResultTitle1
                                         : texts::PaintResultTitle2;
    G::DrawWindowFrame(g, 214, 176, 11, T(title));
  }
  G::DrawPanel(g, 20, 66, 220, 182);
  if (mode == 0 || mode == 1) {
    // A picture 30 wide and 40 high goes to (105, 132).
    const int32_t wk = G::BuildingKindWidth[k], hk = G::BuildingKindHeight[k];
    // The kind stands on y 172, centred on x 120.
    g->DrawRegion(G::KindImages[G::BuildingKindSpriteId[k]], 0, 0, wk, hk, F(120 - wk / 2), F(172 - hk));
  } else if (mode >= 2 && mode <= 4) {
    DrawEventStage(w, g, 29, 92);
  }
  switch (mode) {
    case 0:
      DrawKindQuestion(g, k);
      break;
    case 1:
      DrawKindAnnouncement(g, k);
      break;
    case 2:
      DrawArrival(g);
      break;
    case 3:
    case 4:
      DrawItemTimeline(g, mode, k);
      break;
    default:
      break;
  }
}

namespace {

// Two lines of message m, or none.
bool TwoLines(int32_t m, texts::Key& first, texts::Key& second) {
  // Sets both keys and returns true, or leaves both alone and returns false, after which the
  // caller tries OneLine.
  switch (m) {
    case 1:
      first = texts::PaintMessage1a, second = texts::PaintMessage1b;
      return true;
    case 2:
      first = texts::PaintMessage2a, second = texts::PaintMessage2b;
      return true;
    case 3:
      first = texts::PaintMessage3a, second = texts::PaintMessage3b;
      return true;
    case 4:
      first = texts::PaintMessage4a, second = texts::PaintMessage4b;
      return true;
    case 5:
      first = texts::PaintMessage5a, second = texts::PaintMessage5b;
      return true;
    case 6:
      first = texts::PaintMessage6a, second = texts::PaintMessage5b;
      return true;
    case 7:
      first = texts::PaintMessage7a, second = texts::PaintMessage7b;
      return true;
    case 151:
      first = texts::PaintMessage151a, second = texts::PaintMessage151b;
      return true;
    default:
      return false;
  }
}

// The one line of message m, or none.
bool OneLine(int32_t m, texts::Key& line) {
  switch (m) {
    case 50:
      line = texts::PaintMessage50;
      return true;
    case 51:
      line = G::Profile936 == 1 ? texts::PaintMessage51a : texts::PaintMessage51b;
      return true;
    case 52:
      line = texts::PaintMessage52;
      return true;
    case 56:
      line = texts::PaintMessage56;
      return true;
    case 57:
      line = texts::PaintMessage57;
      return true;
    case 58:
      line = texts::PaintMessage58;
      return true;
    case 59:
      line = texts::PaintMessage59;
      return true;
    case 150:
      line = texts::PaintMessage150;
      return true;
    case 154:
      line = texts::PaintMessage154;
      return true;
    default:
      return false;
  }
}

// A week count as year, month and week, joined for the template.
rt::String SlotDate(int32_t w) {
  // A year has 48 weeks and a month 4, each part counted from 1: week 100 gives year 3, month 25 -
  // 24 + 1 = 2 and week 1.
  return Join(Join(Number(w / 48 + 1), Number((w / 4) - (w / 48) * 12 + 1)), Number(w % 4 + 1));
}

}  // namespace

void InGameMenuPainter::DrawMessageQuestion(PopupWindow&, const Ctx& g, const PaintArgs&) {
  G::DrawWindowFrame(g, 200, 110, 0, T(texts::PaintMessageTitle));
  G::DrawPanel(g, 26, 90, 213, 148);
  Body(g);
  const int32_t m = G::MenuField20;
  texts::Key first{}, second{};
  // The fixed texts are tried first, then the two messages that look up values. A number known to
  // none of them leaves the text area empty but still gets its buttons.
  if (TwoLines(m, first, second)) {
    Centred(g, T(first), 120, 105);
    Centred(g, T(second), 120, 123);
  } else if (OneLine(m, first)) {
    Centred(g, T(first), 120, 114);
  } else if (m == 100) {
    const int32_t role = G::CharacterFlag[G::ActorCharacter[G::FreeActorSlot]];
    Centred(g, GameScreenBase::GetTextWith(Key(texts::PaintMessageRole), GameScreenBase::GetText(G::RoleTextKey[role])),
            120, 114);
  } else if (m == 153) {
    const int32_t c = G::ListCursor;
    // SlotDate brings its own separators, so the name is simply put in front; one more separator
    // here would push month and week to later placeholders.
    const rt::String slot = G::ProfileField11[c] + T(texts::PaintMessageSlotYear) + SlotDate(G::ProfileField12[c]);
    Centred(g, GameScreenBase::GetTextWith(Key(texts::PaintMessageSlot), slot), 120, 105);
    Centred(g, T(texts::PaintMessage153b), 120, 123);
  }
  // Numbers from 150 up are questions with two answers. The return keeps the single button and the
  // full-screen touch area off them.
  if (m > 149) {
    g->SetColorRgb(175, 175, 255);
    g->FillRect(F(59 + 72 * G::MenuField21), 154, 50, 16);
    Layer::Add(g, 3, 65, 155, 38, 14, 0xd0000);
    Layer::Add(g, 3, 137, 155, 38, 14, 0xd0001);
    g->SetColorRgb(0, 0, 0);
    // In the base language one text holds both answers, centred on 120, midway between 84 and 156.
    if (GameScreenBase::IsBaseLanguage()) {
      Centred(g, T(texts::PaintMessageAnswers), 120, 156);
    } else {
      Centred(g, T(texts::PaintResultYes), 84, 156);
      Centred(g, T(texts::PaintResultNo), 156, 156);
    }
    return;
  }
  g->SetColorRgb(255, 177, 159);
  g->FillRect(101, 155, 38, 14);
  g->SetColorRgb(0, 0, 0);
  Centred(g, T(texts::PaintMessageOk), 120, 156);
  Layer::AddFullScreen(2);
}

void InGameMenuPainter::DrawFiveEntryMenu(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const rt::Array<rt::String> labels({Key(texts::PaintSubMenu0), Key(texts::PaintSubMenu1), Key(texts::PaintSubMenu2),
                                      Key(texts::PaintSubMenu3), Key(texts::PaintSubMenu4)});
  const int32_t x = w.AnchorX;
  int32_t y = w.AnchorY;
  const int32_t H = HostHeight(w);
  // Five rows of 27 and a border of 3 need 138. With a host height of 240 and y 120 the box would
  // end at 258, so it moves up to 102; storing that in AnchorY keeps later paints there.
  if (H < y + 5 * 27 + 3) {
    y = H - 138;
    w.AnchorY = y;
  }
  DrawChoiceBox(w, g, labels, x, y, G::ListCursor, 1);
  bool roleMark = false, tableCMark = false;
  // State 1 or 2 in any row is enough for a badge, so both loops stop at the first hit.
  for (int32_t r = 0; r < G::RoleCount && !roleMark; ++r)
    roleMark = G::RoleTableField09[r] == 1 || G::RoleTableField09[r] == 2;
  for (int32_t r = 0; r < G::TableCCount && !tableCMark; ++r) tableCMark = G::MapFlagsB[r] == 1 || G::MapFlagsB[r] == 2;
  // The badges sit beside the box, which is placed in host coordinates.
  const int32_t tx = g->GetTranslateX(), ty = g->GetTranslateY();
  g->Translate(0, 0);
  if (roleMark) G::DrawBlinkBadge(g, x - 2, y + 79);
  if (tableCMark) G::DrawBlinkBadge(g, x - 2, y + 106);
  g->Translate(F(tx), F(ty));
}

}  // namespace game
