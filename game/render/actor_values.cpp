// The face and body a walker is drawn with, and a character's effective parameter.
#include "game/state/game_main.h"
#include "runtime/intmath.h"

namespace game {

namespace {

constexpr int32_t kHomeClass = 1;
constexpr int32_t kBodyClass2 = 26, kBodyClass3 = 44, kBodyBusy0 = 52, kBodyBusy1 = 53;
constexpr int32_t kKeepsOwnBody = 7;
constexpr int32_t kRaisingTableJId = 8;
constexpr int32_t kParamCap = 100;

}  // namespace

int32_t GameMain::GetActorValue(int32_t walker) {
  const int32_t c = ActorCharacter[walker];
  if (ValueOverrideActive >= 1) return ValueOverride;
  return CharacterValue[c];
}

int32_t GameMain::GetActorIcon(int32_t walker) {
  const int32_t c = ActorCharacter[walker];
  int32_t body = CharacterIcon[c];
  // A walker without a home (-1) keeps its own body: there is no home kind to test.
  const int32_t home = ActorsField13[walker];
  if (home >= 0 && BuildingKindClass[BuildingKind[home]] == kHomeClass) {
    const int32_t cls = CharacterType[c];
    if (cls == 2) {
      body = kBodyClass2;
    } else if (cls == 3) {
      body = kBodyClass3;
    } else if (ActorsField26[walker] == 1 || ActorsField26[walker] == 2) {
      if (CharacterBody[c] != kKeepsOwnBody) {
        if (cls == 0) body = kBodyBusy0;
        if (cls == 1) body = kBodyBusy1;
      }
    }
  }
  if (ValueOverrideActive >= 1) body = IconOverride;
  return body;
}

void GameMain::GetCharacterParams(int32_t row, int32_t first, int32_t second, int32_t& a, int32_t& b) {
  // The reads of the first parameter come first, so wherever asking for it alone would fail this
  // fails the same way; the second then reads only its own column anew.
  const rt::Array<int16_t>& base = CharacterBaseParams[row];
  int32_t va = rt::AddWrap(static_cast<int32_t>(base[first]), ParamGlobalBonus[first]);
  const rt::Array<int32_t>* bonus = nullptr;
  const int32_t actor = CharacterActor[row];
  if (actor >= 0) {
    const int32_t bonusRow = ActorBonusRow[actor];
    if (bonusRow >= 0) {
      bonus = &ParamBonusValues[bonusRow];
      va = rt::AddWrap(va, (*bonus)[first]);
    }
  }
  const bool raising = SelectedTableJRow >= 0 && TableJId[SelectedTableJRow] == kRaisingTableJId;
  int32_t vb = rt::AddWrap(static_cast<int32_t>(base[second]), ParamGlobalBonus[second]);
  if (bonus) vb = rt::AddWrap(vb, (*bonus)[second]);
  if (raising) {
    va = rt::MulWrap(va, 115) / 100;
    vb = rt::MulWrap(vb, 115) / 100;
  }
  a = va < kParamCap ? va : kParamCap;
  b = vb < kParamCap ? vb : kParamCap;
}

int32_t GameMain::GetCharacterParam(int32_t row, int32_t param) {
  int32_t v = 0, same = 0;
  GetCharacterParams(row, param, param, v, same);
  return v;
}

}  // namespace game
