// The system record: what outlives one game (per-kind levels and ranks, per-map flags, character
// flags, eight text entries and the profile). The Table C and building-kind counts are stored,
// and the reader bounds its loops by the counts it read, since it runs before the master tables
// are registered. A damaged record is read as far as it goes: the rest keeps its values.
#include <functional>

#include "framework/app/app_core.h"
#include "framework/app/log.h"
#include "game/save/save_texts.h"
#include "game/save/stream_mover.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using G = GameMain;

template <class S>
void SystemItems(S& s) {
  for (int32_t* v : {&G::DataVersion, &G::SystemRecordValueA, &G::ProfileField13, &G::ProfileField14})
    s.I32(*v);
  s.I32(G::SystemInts[0]);
  s.I32(G::SystemInts[1]);
  for (int32_t i = 0; i < G::SystemTexts.Length(); ++i) {
    s.Text(G::SystemTexts[i]);
    s.I64(G::SystemArray800[i]);
    s.I8(G::SystemBytes[i]);
  }
  for (int32_t i = 0; i < G::ProfileField16.Length(); ++i) s.I8(G::ProfileField16[i]);
  s.I32(G::TableCCount);
  for (int32_t i = 0; i < G::TableCCount; ++i) s.I8(G::MapFlagsA[i]);
  s.I32(G::BuildingKindCount);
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
  s.Text(G::SelectionText);
  for (int32_t* v : {&G::ProfileField01, &G::ProfileField02, &G::ProfileField03, &G::ProfileField04,
                     &G::ProfileField05, &G::ProfileField06})
    s.I32(*v);
  for (int32_t i = 0; i < G::ProfileField07.Length(); ++i) s.I32(G::ProfileField07[i]);
  for (int32_t j = 0; j < 4; ++j) {
    s.I32(G::ProfileField08[j]);
    s.I32(G::ProfileField09[j]);
  }
  s.I32(G::ProfileField10);
  s.I32(G::ProfileValues5[2]);
  for (int32_t i = 0; i < G::TableCCount; ++i) s.I8(G::MapFlagsB[i]);
  s.I32(G::SystemRecordValueB);
}

void OnMainThread(const std::function<void()>& work) {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (core)
    core->RunOnMainThread(work, true);
  else
    work();
}

}  // namespace

void GameMain::WriteSystemData(const rt::Ref<vmf::StreamOutput>& out) {
  OnMainThread([&out] {
    save::StreamWriter w(out);
    SystemItems(w);
  });
}

void GameMain::ReadSystemData(const rt::Ref<vmf::InputStreamBase>& in) {
  OnMainThread([&in] {
    try {
      save::StreamReader r(in);
      SystemItems(r);
    } catch (const std::exception&) {
      vmf::Log::Print(rt::String(save_texts::kSystemRecordCut) + rt::DescribeException(std::current_exception()));
    }
  });
}

}  // namespace game
