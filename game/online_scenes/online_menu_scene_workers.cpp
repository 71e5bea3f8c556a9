// The online menu's request workers: each body runs on its own thread inside one frame that
// reports errors of the general kind with the error scene and always clears Worker last.
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/record_table.h"
#include "game/app/screen_manager.h"
#include "game/online_scenes/online_menu_scene.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"
#include "runtime/throw.h"

namespace game {

namespace {

void SaveSettings() { vmf::OnlineServiceBase::Instance()->SaveSettings(); }

// Workers that send an entry's id need one; without it they report the default error.
class NoEntry : public rt::Exception {
 public:
  NoEntry() : rt::Exception(rt::String("no entry selected")) {}
};

// Turns a missing selection into NoEntry, so a body can use entry->Id straight away and
// RunWorkerFrame can tell this case from a failed request.
rt::Ref<ApiEntry> NeedEntry(const rt::Ref<ApiEntry>& entry) {
  if (!entry) throw NoEntry();
  return entry;
}

}  // namespace

// Runs one body and turns its failure into an error scene. With textFromPool the message is the
// request pool's last error text, otherwise it is empty; entryArg adds the selected entry's text;
// closeOnError also ends this scene, while without it the page stays open for another try.
void OnlineMenuScene::RunWorkerFrame(WorkerBody body, bool textFromPool, bool entryArg,
                                     bool closeOnError) {
  // Declared before the try block, so it runs after the handlers too, once the error scene has
  // been started. The release order lets a thread that reads null with acquire see what the body
  // wrote.
  rt::OnExit clear([this] { Worker.store(nullptr, std::memory_order_release); });
  try {
    body(*this);
  } catch (const NoEntry&) {
    // NoEntry is itself an rt::Exception, so its handler has to stand before the general one. It
    // neither logs nor closes the scene.
    StartScene(ShowDefaultError());
  } catch (const rt::Exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String(e.what()));
    // The exception's own text goes only to the log; the error scene gets the pool's text or none.
    const rt::String text = textFromPool ? vmf::HttpRequestPool::TakeLastErrorText() : rt::String();
    rt::String arg;
    if (entryArg) {
      // The selection may be null, and then the argument stays unset.
      const rt::Ref<ApiEntry> entry = GetSelectedEntry();
      if (entry) arg = entry->Text;
    }
    StartScene(ShowError(text, arg));
    if (closeOnError) Finish();
  }
}

void OnlineMenuScene::StartSyncWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        SaveSettings();
        const int32_t minutes = s.Module->GetMinutes();
        // Minutes are sent only when they differ from the last ones sent. LastSentMinutes is set
        // after Request returns, so a request that throws is repeated by the next sync.
        if (minutes != s.Module->LastSentMinutes) {
          s.Module->Request(rt::String(), minutes);
          s.Module->LastSentMinutes = minutes;
        }
        s.Module->FetchAndMerge();
      },
      false, false, true);
}

void OnlineMenuScene::RegisterWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        // The request comes first: if it throws, the name is neither recorded nor saved.
        s.Module->Request(s.InputText, s.Module->GetMinutes());
        s.Module->SetRecordText(s.InputText);
        SaveSettings();
        ScreenManager* stack = ScreenManager::Instance();
        // A scene with id 0 anywhere in the stack means the list page is not opened here; this
        // page then just closes.
        bool boot = false;
        for (int32_t i = 0; i < stack->get_Count(); ++i) {
          const rt::Ref<vmf::Scene> scene = stack->GetScene(i);
          if (scene && scene->get_Id() == 0) boot = true;
        }
        if (!boot) s.StartScene(rt::New<OnlineMenuScene>(static_cast<int32_t>(OnlineMenuPage::EntryList)));
        s.Finish();
      },
      false, false, false);
}

void OnlineMenuScene::RenameWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        // Sends -1 where registering sends the minutes. As there, the name is recorded only after
        // the request has succeeded.
        s.Module->Request(s.InputText, -1);
        s.Module->SetRecordText(s.InputText);
        SaveSettings();
        s.Finish();
      },
      false, false, false);
}

void OnlineMenuScene::CodeWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        const rt::Ref<ApiEntry> entry = s.Module->RequestText(s.CodeText);
        // There is no Finish here, so the code page stays open under the confirmation.
        s.PushPage(static_cast<int32_t>(OnlineMenuPage::ConfirmEntry), entry);
      },
      true, false, false);
}

void OnlineMenuScene::AddWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        const rt::Ref<ApiEntry> entry = NeedEntry(s.GetSelectedEntry());
        s.Module->RequestWithIntA(entry->Id);
        // The entry is handed to the next page before this one closes, so that page does not
        // depend on this scene's selection.
        s.PushPage(static_cast<int32_t>(OnlineMenuPage::EntryAdded), entry);
        s.Finish();
      },
      true, true, false);
}

void OnlineMenuScene::WaitingEntryWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        const rt::Ref<ApiEntry> entry = NeedEntry(s.GetSelectedEntry());
        s.Module->RequestWithIntB(entry->Id);
        rt::Ref<OnlineMenuScene> notice = rt::New<OnlineMenuScene>(static_cast<int32_t>(OnlineMenuPage::Notice));
        // The entry is set before the notice starts, so its first paint already finds a selection.
        notice->SetSelectedEntry(entry);
        s.SetChildScene(notice);
        s.StartScene(notice);
      },
      true, true, false);
}

void OnlineMenuScene::RefreshWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        // Fetches again and moves this same scene on to the first entry still waiting, or closes
        // it when none is left.
        s.Module->FetchAndMerge();
        const std::vector<rt::Ref<ApiEntry>> waiting = s.Module->GetWaitingEntries();
        if (!waiting.empty()) {
          s.SetSelectedEntry(waiting[0]);
        } else {
          s.Finish();
        }
      },
      true, false, false);
}

void OnlineMenuScene::RemoveWorker() {
  RunWorkerFrame(
      [](OnlineMenuScene& s) {
        const rt::Ref<ApiEntry> entry = NeedEntry(s.GetSelectedEntry());
        s.Module->RequestWithKey(entry->Id);
        // Fetching after the removal brings the module's entries up to date before the scene
        // closes.
        s.Module->FetchAndMerge();
        s.Finish();
      },
      true, true, false);
}

}  // namespace game
