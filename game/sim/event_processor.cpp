// The event processor: one queued event per call, the lowest occupied slot first, while no
// window is open.
#include "game/sim/event_processor.h"

#include "framework/app/message_dialog.h"
#include "game/sim/event_rules.h"
#include "game/sim/game_event_type.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace {

void Dispatch(GameMain& scene, int32_t type) {
  namespace r = event_rules;
  // Each rule is tried by its own comparison; no rule changes the type of the slot being served.
  if (type == KindAvailable) r::KindAvailable();
  if (type == WalkerWindow) r::WalkerWindow();
  if (type == StartNotice) r::StartNotice();
  if (type == YearlyReview) r::YearlyReview();
  if (type == FinalEvaluation) r::FinalEvaluation();
  if (type == DeadlineNotice) r::DeadlineNotice();
  if (type == NewRole) r::NewRole();
  if (type == TownNews) r::TownNews(scene);
  if (type == Report) r::Report(scene);
  if (type == StageAdvance) r::StageAdvance();
  if (type == FixedNotice) r::FixedNotice();
  if (type == KindLevelUp) r::KindLevelUp();
  if (type == Prize) r::Prize();
  if (type == BuildingRanking) r::BuildingRanking();
  if (type == ImprovementDrive) r::ImprovementDrive();
  if (type == StockDraw) r::StockDraw();
  if (type == BonusDraw) r::BonusDraw(scene);
  if (type == SelectedRowEnd) r::SelectedRowEnd();
  if (type == WalkerCall) r::WalkerCall();
  if (type == Match) r::Match();
  if (type == Gift) r::Gift();
  if (type == DeferredBooking) r::DeferredBooking();
}

// The dialog while the count allows it, the count, the profile value and the log line.
void ReportFailure(const rt::String& message, const rt::String& second) {
  using G = GameMain;
  const rt::String sepA = Text(texts::EventFailureSeparatorA);
  const rt::String sepB = Text(texts::EventFailureSeparatorB);
  if (G::EventErrorCount == 0 || G::EventErrorCount == 1) {
    auto dialog = rt::New<vmf::MessageDialog>(1, Text(texts::EventFailureTitle));
    // The failure's texts are not ours: shown as they are, never read as a key or a link.
    dialog->SetPlainText(message + sepA + GameScreenBase::FormatIntGrouped(G::SimTraceMarker, false) + sepB + second);
    dialog->Show();
  }
  G::EventErrorCount = rt::AddWrap(G::EventErrorCount, 1);
  G::ProfileValues5[1] = 0;
  G::DebugLog(message + sepB + second);
}

}  // namespace

void GameMain::ProcessEvents() {
  PendingSections::Note("ProcessEvents");
  for (int32_t i = 0; i < EventQueueType.Length(); ++i) {
    if (EventQueueType[i] < 1) continue;
    if (Menu() != MenuWindow::kNone) continue;
    const int32_t type = EventQueueType[i];
    CurrentEventParam = EventQueueParam[i];
    CurrentEventValue = EventQueueValue[i];
    if (EventProcessorRecord::OnServe) EventProcessorRecord::OnServe();
    try {
      Dispatch(*this, type);
    } catch (const rt::Exception& e) {
      ReportFailure(e.Message(), e.ClassName());
    } catch (const std::exception& e) {
      ReportFailure(rt::String::FromUtf8(e.what()), "std::exception");
    }
    // Freed after a failure too, so one bad event cannot hold the queue and the calendar for good;
    // what the rule changed before it failed stays.
    EventQueueType[i] = 0;
    int32_t occupied = 0;
    for (int32_t k = 0; k < EventQueueType.Length(); ++k) occupied += EventQueueType[k] >= 1 ? 1 : 0;
    EventState = occupied;
    UpdateSoftKeyLabels();
    ++EventProcessorRecord::Served[type];
    if (EventProcessorRecord::OnServed) EventProcessorRecord::OnServed(type, CurrentEventParam, CurrentEventValue);
    return;
  }
}

}  // namespace game
