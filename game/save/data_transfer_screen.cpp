#include "game/save/data_transfer_screen.h"

#include "framework/app/log.h"

namespace game {

rt::Ref<DataTransferScreen> DataTransferScreen::ctorWithReport(const rt::String& failure) {
  auto screen = rt::New<DataTransferScreen>();
  screen->Report = failure.IsNull() ? rt::String::Empty() : failure;
  return screen;
}

bool DataTransferScreen::Start() {
  GameScreenBase::Start();
  vmf::Log::Print(Report.IsNull() ? rt::String("data transfer: opened")
                                  : rt::String("data transfer: opened to report ") + Report);
  return true;
}

bool DataTransferScreen::Update() {
  UpdateTick();
  Finish();
  return true;
}

}  // namespace game
