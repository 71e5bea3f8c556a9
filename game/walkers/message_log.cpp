/*
 * Keeps a message log, newest entry at index 0, in four parallel arrays, and opens the notice box
 * and the resources menu. PrepareMessage looks both texts up by key and logs them as kind 0;
 * BuildMessageText takes finished text.
 */
#include "game/state/game_main.h"
#include "game/walkers/weighted_distance.h"
#include "runtime/intmath.h"

namespace game {

void GameMain::PrepareMessage(GameMain& /*scene*/, const rt::String& titleKey, const rt::String& bodyKey) {
  BuildMessageText(GetText(titleKey), GetText(bodyKey), 0);
}

void GameMain::BuildMessageText(const rt::String& title, const rt::String& body, int32_t kind) {
  const int32_t length = MessageLogTextA.Length();
  const int32_t n = MessageLogCount;
  // Entries move one place towards the end, the last counted one first.
  for (int32_t i = 0; i < length - 1 && i < n; ++i) {
    // Starting at the oldest entry copies each one before its place is overwritten: with 3
    // entries, 2 goes to 3, 1 to 2, then 0 to 1.
    const int32_t j = n - 1 - i;
    MessageLogValue[j + 1] = MessageLogValue[j];
    MessageLogTextA[j + 1] = MessageLogTextA[j];
    MessageLogTextB[j + 1] = MessageLogTextB[j];
    MessageLogKind[j + 1] = MessageLogKind[j];
  }
  MessageLogValue[0] = Week;
  MessageLogTextA[0] = title;
  MessageLogTextB[0] = body;
  MessageLogKind[0] = static_cast<int8_t>(kind);
  // Stopping at length - 1 keeps the shift's highest write, index n, inside the arrays; at length
  // 10 a full log counts 9, and the next message pushes the oldest out of the count.
  MessageLogCount = n + 1 > length - 1 ? length - 1 : n + 1;
}

void GameMain::ShowNoticeBox(const rt::String& text, MenuWindow returnTo, int32_t openAsNotice, int32_t lineWidth,
                             int32_t linesPerPage) {
  SetNoticeText(text, returnTo, openAsNotice, lineWidth, linesPerPage, rt::String::Empty(), -1, -1);
}

void GameMain::ShowNoticeBoxWithText(const rt::String& text, MenuWindow returnTo, int32_t openAsNotice,
                                     int32_t lineWidth, int32_t linesPerPage, const rt::String& defaultText) {
  SetNoticeText(text, returnTo, openAsNotice, lineWidth, linesPerPage, defaultText, -1, -1);
}

void GameMain::OpenObjectMenu(int32_t walker, int32_t d0, int32_t d1, int32_t d2, int32_t d3) {
  PlaySound(1, 0);
  if (walker < 0) {
    FreeActorSlot = -1;
    RoleSelection = -1;
  } else {
    FreeActorSlot = walker;
    RoleSelection = CharacterFlag[ActorCharacter[walker]];
  }
  const int32_t offered[4] = {d0, d1, d2, d3};
  for (int32_t i = 0; i < 4; ++i) {
    int32_t d = offered[i];
    // Cuts the amount so the sum stops at 999: 990 plus an offered 20 stores 9. Only the amount is
    // stored; the total is not raised here.
    if (rt::AddWrap(ProgressField42[i], d) >= 1000) d = 999 - ProgressField42[i];
    ProgressField43[i] = d;
  }
  TickCount = 0;
  SetMenu(MenuWindow::kResourcesReceived);
}

int32_t GameMain::WeightedDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return WeightedDistanceOf(x1, y1, x2, y2);
}

}  // namespace game
