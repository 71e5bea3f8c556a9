// A walker's character discovers a role near its building, or moves up one of the basic roles.
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/string_util.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

// The condition of each discoverable role id. Terms separated by ';' must all hold; '|' joins the
// alternatives of a term and '&' the atoms of one alternative. Atoms: Kn (a building of kind id n
// covers at least one counted cell), Kn>=m, Cn (a counted cell belongs to combination id n),
// On (the walker's own building has kind id n) and Pn (the progress value is below n).
struct RoleRule {
  int32_t id;
  const char* condition;
};

const RoleRule kRoleRules[] = {
    {5, "K32|K31|K41|K42"},
    {6, "K45|K26|K41"},
    {7, "K26|K41|K36"},
    {8, "K47|K43|K34|K42"},
    {9, "K45|K29;C4"},
    {10, "K34;K29;C10"},
    {11, "K4|K16|K18|K21|K11|K17|K114"},
    {12, "K21|K48"},
    {13, "K16|K21|K27|K19|K112"},
    {14, "C5|C7"},
    {15, "K11|C5"},
    {16, "K30|K43|K44|K31|K103|C11"},
    {17, "K31|K29|K32|K42"},
    {18, "K34|K8|K29|K50;C4|C10"},
    {19, "K4|K19|K29|K28"},
    {20, "K34|K41|K27|K37;C4|C6|C10"},
    {21, "C4|C5|C10"},
    {22, "K37;C10;C1"},
    {23, "K4|K8|K32|K42|K43"},
    {24, "K30|K45|K32|C0"},
    {25, "K32|C2|C7"},
    {26, "K32"},
    {27, "K32|K35|K6|C7"},
    {28, "K32|K45|K42|C0"},
    {29, "K30|K13|K35|K40|C1"},
    {30, "K6|K44|K31|K40|K36|K46"},
    {31, "K34|K47|K44|K36;K46"},
    {32, "K44|K17;K8|K40"},
    {33, "K30|K44|K19;K40"},
    {34, "O67;K30;K8"},
    {35, "C0"},
    {36, "C13|C3"},
    {37, "C8|C9"},
    {38, "C0|C8|C13;P41"},
    {39, "O67;C9|C0&C7;P16"},
    {40, "O67;K36|K41|K48;C8;P7"},
    {41, "K29|K50"},
    {42, "K42|K32"},
    {43, "K74"},
    {44, "K49;K40"},
    {45, "K63;K40"},
    {46, "K43|K44;C16"},
    {47, "K45;K32"},
    {48, "K41|K20"},
    {49, "K40|K46"},
    {50, "K46;K50;C15"},
    {51, "K62|K78;C18"},
    {52, "O67;K41;K36;K72;C15"},
    {53, "O67;K71;K34;K32;C19;P2"},
    {54, "K19|K8>=2"},
    {55, "K32|K83"},
    {56, "O85"},
    {57, "K45|K42"},
    {58, "K86;K46;P3"},
    {59, "K45|K76>=2"},
    {60, "K103|K41"},
    {61, "K111|K115"},
    {62, "K102|K115"},
    {63, "K108>=3;K70>=3"},
    {64, "K42;K111"},
    {65, "K107|K104"},
    {66, "O85;K29|K47;P51"},
    {67, "O85;K108;P6"},
    {68, "O85;K104;K107;P2"},
};

struct Counts {
  rt::Array<int32_t> kinds, combos;
  int32_t ownKind;
};

int32_t Number(std::string_view text) {
  int32_t n = 0;
  for (char ch : text) n = n * 10 + (ch - '0');
  return n;
}

bool Atom(std::string_view a, const Counts& n) {
  const std::string_view body = a.substr(1);
  const size_t ge = body.find(">=");
  const int32_t id = Number(body.substr(0, ge));
  const int32_t least = ge == std::string_view::npos ? 1 : Number(body.substr(ge + 2));
  switch (a[0]) {
    case 'K':
      return n.kinds[id] >= least;
    case 'C':
      return n.combos[id] >= least;
    case 'O':
      return n.ownKind == id;
    default:
      return GameMain::Progress2288 < id;
  }
}

// Splits at sep and is true when all (all = true) or any of the parts pass.
template <typename Part>
bool Each(std::string_view text, char sep, bool all, Part part) {
  for (size_t start = 0;;) {
    const size_t end = text.find(sep, start);
    const bool ok = part(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (ok != all) return ok;
    if (end == std::string_view::npos) return all;
    start = end + 1;
  }
}

bool Holds(const char* condition, const Counts& n) {
  return Each(condition, ';', true, [&](std::string_view term) {
    return Each(term, '|', false, [&](std::string_view alt) {
      return Each(alt, '&', true, [&](std::string_view atom) { return Atom(atom, n); });
    });
  });
}

const char* RuleOf(int32_t id) {
  for (const RoleRule& r : kRoleRules)
    if (r.id == id) return r.condition;
  return nullptr;
}

}  // namespace

void GameMain::RunActorEvents(int32_t actor) {
  const int32_t ch = ActorCharacter[actor];
  const int32_t b = ActorsField14[actor];
  const int32_t k = BuildingKind[b];
  const int32_t R = BuildingRow[b], Co = BuildingCol[b];
  const int32_t shape = BuildingKindFootprint[k];
  // The footprint region widened by one tile on every side, two more around kind 85.
  const int32_t wide = BuildingKindId[k] == 85 ? 2 : 0;
  const int32_t r0 = R - ((shape == 1 || shape == 3) ? 3 : 2) - wide, r1 = R + 2 + wide;
  const int32_t c0 = Co - ((shape == 2 || shape == 3) ? 3 : 2) - wide, c1 = Co + 2 + wide;

  Counts n{rt::Array<int32_t>(BuildingKindCapacity), rt::Array<int32_t>(TableCCapacity), BuildingKindId[k]};
  for (int32_t r = r0; r <= r1; ++r)
    for (int32_t c = c0; c <= c1; ++c) {
      if (r <= 1 || c <= 1 || r >= MapRows - 2 || c >= MapCols - 2 || TileGrid[r][c] != 3) continue;
      const int32_t s = ObjectGrid[r][c];
      if (BuildingState[s] != 0) continue;
      n.kinds[BuildingKindId[BuildingKind[s]]] += 1;
      for (int32_t i = 0; i < TableCCount; ++i)
        if (BuildingsField16[s][i] > 0) n.combos[TableCId[i]] += 1;
    }

  const int32_t current = CharacterFlag[ch];
  std::vector<int32_t> candidates;
  for (int32_t r = 0; r < RoleCount; ++r) {
    int32_t q = 0;
    for (int32_t i = 0; i < 4; ++i)
      if (RoleRequirements[r][i] * 80 / 100 <= GetCharacterParam(ch, i)) ++q;
    if (RoleGrade[current] * 90 / 100 < RoleGrade[r] && r != current) ++q;
    if (q < 5 && Rand(40) != 0) continue;
    if (Money < 3 * RoleGrade[r] || r == current || RoleTableField06[r] != 0) continue;
    // Only a row that truly holds its id has a rule: unknown ids point at row 0.
    const int32_t id = RoleId[r];
    if (id < 5 || id > 68 || RoleRowOfId[id] != r) continue;
    if (const char* rule = RuleOf(id); rule && Holds(rule, n)) candidates.push_back(r);
  }

  if (!candidates.empty()) {
    const int32_t d = candidates.at(static_cast<size_t>(Rand(static_cast<int32_t>(candidates.size()))));
    if (RoleTableField06[d] == 0) {
      RoleTableField06[d] = 1;
      if (RoleTableField09[d] < 2) RoleTableField09[d] = 1;
      RoleTableField08[d] = static_cast<int16_t>(b);
    }
    RaiseOnceAt(EventShorts30, 1, 7, actor, d);
    ActorsField17[actor] = 50;
    const rt::String argument = CharacterName[ch] + vmf::StringUtil::kArgumentSeparator + GetText(RoleTextKey[d]);
    OpenMessage(0, -1, GetTextWith(Text(texts::RoleDiscovered), argument), 0);
    EventInts200[28] = 0;
    return;
  }

  for (int32_t r = 0; r < 5 && r < RoleCount; ++r) {
    if (!(RoleGrade[CharacterFlag[ch]] < RoleGrade[r] && RoleRequirements[r][0] <= GetCharacterParam(ch, 0))) continue;
    if (CharacterFlag[ch] < 4) {
      CharacterFlag[ch] = static_cast<int8_t>(r);
      DebugLog(CharacterName[ch] + " takes the role " + RoleTextKey[r] + ".");
    }
    ActorsField17[actor] = 39;
    if (RoleTableField06[r] == 0) {
      OpenMessage(0, -1, GetTextWith(Text(texts::RoleReached), GetText(RoleTextKey[r])), 0);
      EventInts200[28] = 0;
    }
    if (RoleId[r] == 3) RaiseOnce(EventShorts200, 9, 41, actor);
    RoleTableField06[r] = 1;
    if (RoleTableField09[r] < 2) RoleTableField09[r] = 1;
    RoleTableField08[r] = static_cast<int16_t>(b);
    return;
  }
}

}  // namespace game
