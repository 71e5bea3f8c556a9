// The install of a finished download (main thread). The received bytes are checked whole first;
// only then are the files replaced, all of them with backups, so a refused package or a failed
// write leaves every file of store 0 as it was.
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/screen_manager.h"
#include "game/save/data_transfer_screen.h"
#include "game/save/transfer_backup.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

namespace tp = transfer;

// The settings file as AppManager.SaveSettings writes it, from a copy of the settings record.
rt::ByteArray SettingsBytes(const rt::Ref<vmf::RecordTable>& settings) {
  // The record's blob 0 is replaced with the system data of the running game, while its other
  // fields go out as the caller left them. InstallReceived therefore calls this after
  // WriteSaveSummary; called earlier, the bytes would miss the new summaries.
  const auto out = rt::New<vmf::ByteArrayOutput>();
  GameMain::WriteSystemData(out);
  settings->Blobs[0] = out->ToArray();
  return settings->ToBytes();
}

// The raw answer goes back to InstallReceived: kCancel and kPending install nothing, kYes also
// takes the sender's settings, and any other answer keeps this device's settings.
int32_t AskNative() {
  auto dialog = rt::New<vmf::MessageDialog>(4, Text(texts::TransferFullRestoreTitle));
  dialog->SetPlainText(Text(texts::TransferFullRestoreText));
  return dialog->Show();
}

}  // namespace

void DataTransferScreen::FinishTransferred(bool restart) {
  rt::String text = Text(texts::TransferInstallDoneText);
  if (restart) text = text + "\n" + Text(texts::TransferRestartNote);
  Message(Text(texts::TransferDoneTitle), text);
  if (restart) {
    if (Stack) Stack->FinishAll();
  } else {
    Finish();
  }
}

// Update calls this in state 2 once the worker has ended well. A path that ends here has to leave
// state 2 or close the screen, or the next frame would install again.
void DataTransferScreen::InstallReceived() {
  int32_t storeFiles = 0;
  try {
    // A store that raises counts as 0 files, and CheckReceived still gets to judge the package.
    storeFiles = vmf::SaveSlotStore::Open(0)->NextGeneration();
  } catch (...) {
    storeFiles = 0;
  }
  const tp::ReceivedData data = tp::CheckReceived(ReceiveBuffer, storeFiles, vmf::Config::PlatformCode);
  vmf::Log::Print("transfer: received kind " + rt::String::FromUtf8(std::to_string(data.kind)));
  auto refuse = [this](const std::string& why) {
    vmf::Log::Print("transfer: nothing installed, " + rt::String::FromUtf8(why));
    Message(Text(texts::TransferDialogTitle), Text(texts::TransferFailedText));
    SetState(0);
  };
  switch (data.shape) {
    case tp::ReceivedData::kEmpty:
      Message(Text(texts::TransferNoDataTitle), Text(texts::TransferNoDataText));
      SetState(0);
      return;
    case tp::ReceivedData::kInvalid:
      refuse(data.failure);
      return;
    case tp::ReceivedData::kPlatformStores:
      for (size_t k = 0; k < data.blobs.size(); ++k)
        vmf::SaveSlotStore::HookB(static_cast<int32_t>(k), 0, data.blobs[k]);
      FinishTransferred(false);
      return;
    default:
      break;
  }

  // The summaries are written into a copy, so a raise further down leaves App->Settings untouched.
  // The copy takes its place only after ReplaceFiles has returned.
  const rt::Ref<vmf::RecordTable> settings = vmf::RecordTable::Copy(App->Settings);
  std::vector<std::pair<int32_t, rt::ByteArray>> files;
  bool restart = false;
  try {
    if (data.shape == tp::ReceivedData::kSingleSave || data.shape == tp::ReceivedData::kBareRecord) {
      // Whatever the sender's entry, the save lands in slot 1.
      tp::WriteSaveSummary(*settings, data.blobs[0], 1);
      files.push_back({1, data.blobs[0]});
      files.push_back({0, SettingsBytes(settings)});
    } else {
      const int32_t answer = AskFullRestore ? AskFullRestore() : AskNative();
      if (answer == vmf::MessageDialog::kCancel || answer == vmf::MessageDialog::kPending) {
        SetState(0);
        return;
      }
      vmf::Log::Print("transfer: full restore of " + rt::String::FromUtf8(std::to_string(data.blobs.size())) +
                      " files");
      // Blob 0 is the settings file and is handled after the loop, when the summaries are in the
      // copy. Files 1 to 4 are the saves AddMenuItem lists (ids 0, 1, 10, 11); later files have no
      // summary.
      for (size_t i = 1; i < data.blobs.size(); ++i) {
        const rt::ByteArray& blob = data.blobs[i];
        if (blob.IsNull()) continue;  // absent on the sender: this device's file stays
        files.push_back({static_cast<int32_t>(i), blob});
        if (i <= 4) tp::WriteSaveSummary(*settings, blob, static_cast<int32_t>(i));
      }
      const rt::ByteArray& received = data.blobs[0];
      // The sender's settings need both a yes and a blob with bytes in it. A yes with an empty
      // blob 0 still writes this device's settings, with the new summaries and no restart.
      restart = answer == vmf::MessageDialog::kYes && !received.IsNull() && received.Length() > 0;
      files.push_back({0, restart ? received : SettingsBytes(settings)});
    }
    TransferBackup::ReplaceFiles(files);
  } catch (...) {
    refuse("the files could not be written: " + rt::DescribeException(std::current_exception()).ToUtf8());
    return;
  }
  if (!restart) App->Settings = settings;
  FinishTransferred(restart);
}

}  // namespace game
