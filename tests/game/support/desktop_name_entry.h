// The desktop text panel as the platform's name entry, over an awake application core, for tests
// that answer a name dialog; the settings it changes come back when it goes, also after a failed
// assertion.
#pragma once

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/entry_form.h"
#include "native/desktop/text_panel.h"

namespace game_test {

class DesktopNameEntry {
 public:
  DesktopNameEntry() : inApp_(vmf::Config::InAppTextEntry), offDevice_(vmf::Config::OffDevice) {
    auto core = rt::New<vmf::AppCore>();
    vmf::AppCore::SetInstance(core);
    core->Awake();
    vmf::Config::OffDevice = false;
    vmf::Config::InAppTextEntry = false;
    Panel().ResetForTests();
  }
  ~DesktopNameEntry() {
    Panel().ResetForTests();
    vmf::EntryForm::SetCurrent(nullptr);
    vmf::Config::InAppTextEntry = inApp_;
    vmf::Config::OffDevice = offDevice_;
    vmf::AppCore::SetInstance(nullptr);
  }
  DesktopNameEntry(const DesktopNameEntry&) = delete;
  DesktopNameEntry& operator=(const DesktopNameEntry&) = delete;

  static native::desktop::TextPanel& Panel() { return native::desktop::TextPanel::Instance(); }

 private:
  bool inApp_, offDevice_;
};

}  // namespace game_test
