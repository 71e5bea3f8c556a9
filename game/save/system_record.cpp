// The system record: what outlives one game (per-kind levels and ranks, per-map flags, character
// flags, eight text entries and the profile). The Table C and building-kind counts are stored,
// and the reader bounds its loops by the counts it read, since it runs before the master tables
// are registered. A damaged record is read as far as it goes: the rest keeps its values.
#include <functional>

#include "framework/app/log.h"
#include "game/save/save_texts.h"
#include "game/save/stream_mover.h"
#include "game/save/stream_sections.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using G = GameMain;

template <class S>
void Entries(S& s) {
  for (int32_t i = 0; i < G::SystemTexts.Length(); ++i) {
    s.Text(G::SystemTexts[i]);
    s.I64(G::SystemArray800[i]);
    s.I8(G::SystemBytes[i]);
  }
}

template <class S>
void Kinds(S& s) {
  for (int32_t i = 0; i < G::BuildingKindCount; ++i) {
    s.I32(G::BuildingKindTableField04[i]);
    s.I8(G::BuildingKindLevel[i]);
    s.I8(G::BuildingKindTableField01[i]);
    const rt::Array<int8_t>& params = G::BuildingKindParams[i];
    const rt::Array<int8_t>& extras = G::BuildingKindExtras[i];
    // The fifth value of each row stays out of the record.
    for (int32_t j = 0; j < 4; ++j) {
      s.I8(params[j]);
      s.I8(extras[j]);
    }
    s.I8(G::BuildingKindRank[i]);
  }
}

// Item k of the record (1 to 25), as the layout numbers them.
template <class S>
void SystemItem(S& s, int32_t k) {
  switch (k) {
    case 1: return s.I32(G::DataVersion);
    case 2: return s.I32(G::SystemRecordValueA);
    case 3: return s.I32(G::ProfileField13);
    case 4: return s.I32(G::ProfileField14);
    case 5: return s.I32(G::SystemInts[0]);
    case 6: return s.I32(G::SystemInts[1]);
    case 7: return Entries(s);
    case 8:
      for (int32_t i = 0; i < G::ProfileField16.Length(); ++i) s.I8(G::ProfileField16[i]);
      return;
    case 9: return s.I32(G::TableCCount);
    case 10:
      for (int32_t i = 0; i < G::TableCCount; ++i) s.I8(G::MapFlagsA[i]);
      return;
    case 11: return s.I32(G::BuildingKindCount);
    case 12: return Kinds(s);
    case 13: return s.Text(G::SelectionText);
    case 14: return s.I32(G::ProfileField01);
    case 15: return s.I32(G::ProfileField02);
    case 16: return s.I32(G::ProfileField03);
    case 17: return s.I32(G::ProfileField04);
    case 18: return s.I32(G::ProfileField05);
    case 19: return s.I32(G::ProfileField06);
    case 20:
      for (int32_t i = 0; i < G::ProfileField07.Length(); ++i) s.I32(G::ProfileField07[i]);
      return;
    case 21:
      for (int32_t j = 0; j < 4; ++j) {
        s.I32(G::ProfileField08[j]);
        s.I32(G::ProfileField09[j]);
      }
      return;
    case 22: return s.I32(G::ProfileField10);
    case 23: return s.I32(G::ProfileValues5[2]);
    case 24:
      for (int32_t i = 0; i < G::TableCCount; ++i) s.I8(G::MapFlagsB[i]);
      return;
    case 25: return s.I32(G::SystemRecordValueB);
  }
}

template <class S>
void SystemItems(S& s) {
  for (int32_t k = 1; k <= save::kSystemItems; ++k) SystemItem(s, k);
}

}  // namespace

void GameMain::WriteSystemData(const rt::Ref<vmf::StreamOutput>& out) {
  save::OnMainThread([&out] { save::WriteWalk(out, [](save::StreamWriter& w) { SystemItems(w); }); });
}

void GameMain::ReadSystemData(const rt::Ref<vmf::InputStreamBase>& in) {
  save::OnMainThread([&in] {
    try {
      save::StreamReader r(in);
      SystemItems(r);
    } catch (const std::exception&) {
      vmf::Log::Print(rt::String(save_texts::kSystemRecordCut) + rt::DescribeException(std::current_exception()));
    }
  });
}

void save::ReadSystemItems(const rt::Ref<vmf::InputStreamBase>& in, const std::function<void(int32_t)>& done) {
  save::OnMainThread([&in, &done] {
    StreamReader r(in);
    for (int32_t k = 1; k <= kSystemItems; ++k) {
      SystemItem(r, k);
      done(k);
    }
  });
}

}  // namespace game
