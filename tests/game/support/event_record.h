// A registered fixture record with a map scene and a drawing context to lay notices out with,
// for the event rules: Serve queues one event and runs the processor once; Close confirms the
// windows it opened.
#pragma once

#include "framework/draw/draw_context.h"
#include "game/sim/event_processor.h"
#include "game/windows/popup_window.h"
#include "game/state/state_text.h"
#include "tests/game/support/master_record.h"

namespace game_test {

class EventRecord : public MasteredRecord {
 protected:
  using G = game::GameMain;
  void SetUp() override {
    MasteredRecord::SetUp();
    auto g = rt::New<vmf::DrawContext>(240, 240);
    g->get_CurrentStyle()->Set(1, true);
    G::DefaultDrawContext = g;
    scene = rt::New<game::GameMain>();
  }
  void Serve(int32_t type, int32_t param = 0, int32_t value = 0) {
    ASSERT_TRUE(G::QueueEvent(type, param, value));
    scene->ProcessEvents();
  }
  static void Close() { CloseWindows(); }
  // The notice lines laid out, joined.
  static rt::String Shown() {
    rt::String all = rt::String::Empty();
    for (int32_t i = 0; i < G::NoticeLineCount; ++i) all += G::NoticeLines[i];
    return all;
  }
  // A walker in slot a of character row c, active with the given value.
  static void Walker(int32_t a, int32_t c, int32_t active = 1, int32_t home = -1) {
    G::ActorActive[a] = active;
    G::ActorCharacter[a] = static_cast<int16_t>(c);
    G::ActorsField13[a] = static_cast<int16_t>(home);
    if (G::ActorHighWater <= a) G::ActorHighWater = a + 1;
  }
  // A kind row added after the fixture's, with an id the fixture lacks.
  static int32_t AddKind(int32_t id, int32_t kindClass, int32_t status) {
    const int32_t row = G::BuildingKindCount;
    G::BuildingKindId[row] = id;
    G::BuildingKindRowOfId[id] = static_cast<int16_t>(row);
    G::BuildingKindClass[row] = kindClass;
    G::BuildingKindUnlockStage[row] = static_cast<int8_t>(status);
    G::BuildingKindTextKey[row] = rt::String::FromUtf8("Kind" + std::to_string(id));
    G::BuildingKindCount = row + 1;
    return row;
  }
  rt::Ref<game::GameMain> scene;
};

}  // namespace game_test
