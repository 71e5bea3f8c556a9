// The screen's menu, keys, questions and worker. The drawing is data_transfer_draw.cpp, the
// install data_transfer_install.cpp.
#include "game/save/data_transfer_screen.h"

#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/base/string_util.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/save/transfer_protocol.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

namespace tp = transfer;

rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

rt::String With(texts::Key key, const rt::String& argument) {
  return GameScreenBase::FormatText(Text(key), argument);
}

// Ids 0 and 10 give the first number and ids 1 and 11 the second, so a slot and its autosave share
// one.
rt::String SlotNumber(int32_t id) { return Text(id % 10 == 0 ? texts::TransferSlotNumber1 : texts::TransferSlotNumber2); }

// A null text becomes an array of length 0, not a null array.
rt::ByteArray Utf8(const rt::String& text) {
  const std::string u = text.IsNull() ? std::string() : text.ToUtf8();
  return rt::ByteArray::FromVector(std::vector<uint8_t>(u.begin(), u.end()));
}

rt::ByteArray Send(const rt::String& url, const rt::ByteArray& body, bool checkOk) {
  if (DataTransferScreen::SendRequest) return DataTransferScreen::SendRequest(url, body, checkOk);
  return vmf::HttpRequestPool::RequestFirst(url, body, checkOk);
}

// An item's answer is "OK" and blobs by their lengths (none today): one that does not read so, a
// length past its end or below zero, fails the send as a download's bad answer fails it.
void SendItem(const rt::String& url, const rt::ByteArray& body) {
  if (DataTransferScreen::SendRequest) {
    DataTransferScreen::SendRequest(url, body, true);
    return;
  }
  vmf::HttpRequestPool::Request(url, body, true, true);
}

// The store's answers, a raise taken as the failure answer.
int32_t SizeOf(const rt::Ref<vmf::SaveSlotStore>& store, int32_t index) {
  try {
    return store->GetSize(index);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Builds the text of the error-report entry. A failed address ending in "/files/get.php?id=7" with
// status 500 gives "get,500:" and then the failure text; with no failed address the head stays
// empty.
rt::Ref<DataTransferScreen> DataTransferScreen::ctorWithReport(const rt::String& failure) {
  auto screen = rt::New<DataTransferScreen>();
  rt::String head = rt::String::Empty();
  const rt::String url = vmf::HttpRequestPool::GetLastFailedUrl();
  if (!rt::String::IsNullOrEmpty(url)) {
    rt::String name = url;
    // The query is cut first, so a slash or dot inside it cannot be taken for the end of the path
    // or the start of the extension.
    const int32_t query = name.IndexOf(u'?');
    if (query >= 0) name = name.Substring(0, query);
    const int32_t slash = name.LastIndexOf(u'/');
    if (slash >= 0) name = name.Substring(slash + 1);
    const int32_t dot = name.LastIndexOf(u'.');
    if (dot >= 0) name = name.Substring(0, dot);
    head = name + "," + Decimal(vmf::HttpRequestPool::GetLastStatus()) + ":";
  }
  screen->ErrorText = head + (failure.IsNull() ? rt::String::Empty() : failure);
  return screen;
}

// The order matters: Update takes result 0, the first label, as going ahead, and ShowAlert knows a
// two-way question by the TAB.
rt::String DataTransferScreen::TwoOptions() {
  return Text(texts::TransferOptionFirst) + "\t" + Text(texts::TransferOptionSecond);
}

rt::String DataTransferScreen::UrlPrefix() {
  const rt::String base = vmf::Config::OnlineBaseUrl.IsNull() ? rt::String::Empty() : vmf::Config::OnlineBaseUrl;
  return base + vmf::net_protocol::kVersionBefore + Decimal(vmf::Config::VersionCode);
}

// Builds the menu afresh, so a second start doubles no entry. Each autosave stands directly before
// the slot with the same number, and platforms 0 and 1 list no autosaves.
bool DataTransferScreen::Start() {
  GameScreenBase::Start();
  SetState(0);
  MenuEntries.clear();
  const int32_t platform = vmf::Config::PlatformCode;
  const bool autosaves = platform != 0 && platform != 1;
  if (autosaves) AddMenuItem(10, With(texts::TransferAutosaveLabel, SlotNumber(10)));
  AddMenuItem(0, With(texts::TransferSlotLabel, SlotNumber(0)));
  if (autosaves) AddMenuItem(11, With(texts::TransferAutosaveLabel, SlotNumber(11)));
  AddMenuItem(1, With(texts::TransferSlotLabel, SlotNumber(1)));
  AddMenuItem(-1, Text(texts::TransferAllDataLabel));
  if (platform == 0) AddMenuItem(-2, Text(texts::TransferPlatformLabel));
  if (!ErrorText.IsNull()) AddMenuItem(-3, Text(texts::TransferErrorLabel));
  if (vmf::Config::DebugMode && !vmf::Config::TransferOption) AddMenuItem(-4, Text(texts::TransferReceiveLabel));
  // The stamp is made once here and not per run, so the items of one transfer carry the same stamp
  // even when a retry sends the rest.
  UploadStamp = tp::StampNow();
  HiddenKeyPresses = 0;
  HiddenKeyIdleFrames = 0;
  return true;
}

// An entry is a row of texts: id and label, then the size, then for a stored save a text, its date
// and another text. The number of fields has a meaning: Update refuses to select an entry with
// fewer than three.
void DataTransferScreen::AddMenuItem(int32_t id, const rt::String& label) {
  const rt::Ref<vmf::RecordTable> settings = App ? App->Settings : nullptr;
  if (id >= 0) {
    // The unit digit picks the slot and the tens the autosave. Id 11 gives w = 1 and a = 1, so its
    // date is Ints[9], its file is 4 and its texts are Strings[7] and Strings[9]; id 0 gives
    // Ints[6], file 1, Strings[2] and Strings[4].
    const int32_t w = id % 10, a = id >= 10 && id <= 19 ? 1 : 0;
    const int32_t date = settings ? settings->Ints[w + 2 * a + 6] : -1;
    // A date of -1 marks a slot without a save, and missing settings count the same. The entry
    // keeps two fields, so it is shown but cannot be sent; past this point settings is not null.
    if (date == -1) {
      MenuEntries.push_back({Decimal(id), label});
      return;
    }
    int32_t size = 0;
    try {
      size = SizeOf(vmf::SaveSlotStore::Open(0), w + 2 * a + 1);
    } catch (...) {
      size = 0;
    }
    MenuEntries.push_back({Decimal(id), label, Decimal(size), settings->Strings[w + 4 * a + 2], Decimal(date),
                           settings->Strings[w + 4 * a + 4]});
    return;
  }
  // The size stays -1 for the entries that stand for no stored data, -3 and -4.
  int32_t size = -1;
  if (id == -1) {
    size = 0;
    // On platforms other than 0 the size is the sum over the files of store 0. A store that cannot
    // be opened leaves the sum at 0, and the entry is still added.
    if (vmf::Config::PlatformCode != 0) {
      try {
        const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
        const int32_t n = store->NextGeneration();
        for (int32_t i = 0; i < n; ++i) {
          try {
            size += store->GetSize(i);
          } catch (...) {
            break;  // the sum so far
          }
        }
      } catch (...) {
      }
    } else {
      size = vmf::SaveSlotStore::Hook(0, 0);
    }
  } else if (id == -2) {
    size = vmf::SaveSlotStore::Hook(0, 0) + vmf::SaveSlotStore::Hook(1, 0);
  }
  MenuEntries.push_back({Decimal(id), label, Decimal(size)});
}

// An index outside the menu gives 0, which is also the id of the first slot, so a caller that must
// tell the two apart checks the range itself, as the select key in Update does.
int32_t DataTransferScreen::EntryId(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(MenuEntries.size())) return 0;
  return std::stoi(MenuEntries[static_cast<size_t>(index)][0].ToUtf8());
}

// The range check guards the three rows of SoftKeyTable. Before the texts are loaded the labels
// are left alone.
void DataTransferScreen::UpdateSoftKeys() {
  if (State < 0 || State > 2) return;
  if (AppManager::Texts.IsNull()) return;
  SetSoftKeyLabels(SoftKeyTable[State][0], SoftKeyTable[State][1]);
}

// State changes go through here so that the soft key labels follow. The worker reads State without
// a lock, so it must not change while a worker runs.
void DataTransferScreen::SetState(int32_t state) {
  State = state;
  UpdateSoftKeys();
}

// Asks through the game's own choice window when a glyph pack is loaded, otherwise through the
// native dialog. Either way a two-way answer reaches Update through ChildWindow, so the callers
// need not know which one was used.
void DataTransferScreen::ShowAlert(const rt::String& text, const rt::String& options) {
  const bool twoWay = options.IndexOf(u'\t') >= 0;
  if (App && App->GlyphPack) {
    ShowChoice(text, vmf::StringUtil::Split(options, "\t"));
    return;
  }
  auto dialog = rt::New<vmf::MessageDialog>(twoWay ? 3 : 0, Text(texts::TransferDialogTitle));
  dialog->SetPlainText(text);
  const int32_t answer = dialog->Show();
  if (!twoWay) return;
  // The native dialog has already been answered here. Its answer is put in a popup that is never
  // started, 0 for yes and 1 for anything else, and the next Update reads it like the answer of a
  // drawn window.
  ChildWindow = rt::New<PopupWindow>(1);
  ChildWindow->Result = answer == vmf::MessageDialog::kYes ? 0 : 1;
}

void DataTransferScreen::Message(const rt::String& title, const rt::String& text) {
  auto dialog = rt::New<vmf::MessageDialog>(0, title);
  dialog->SetPlainText(text);
  dialog->Show();
}

// The run before is joined first, so two workers never share the pending lists and the receive
// buffer. The captured reference keeps the screen alive until Run returns.
void DataTransferScreen::StartWorker() {
  if (workerHold_) workerHold_->Join();
  const rt::Ref<DataTransferScreen> self = Self().As<DataTransferScreen>();
  workerHold_ = rt::New<vmf::WorkerThread>([self] { self->Run(); });
  // Worker is set before the thread starts. The other way round, a quick run could store null
  // first and this line would then put the pointer back, leaving Update waiting for a worker that
  // has ended.
  Worker.store(workerHold_.Get(), std::memory_order_release);
  workerHold_->Start();
}

// State stays 1 or 2 while the question is open, so Update takes the answer as retry or give up
// and not as a menu choice.
void DataTransferScreen::ShowFailure() {
  ShowAlert(Text(texts::TransferFailedText) + "\n" + Text(texts::TransferRetryText), TwoOptions());
}

// Handles one thing a frame, in this order: the answer of a child window, then a running or
// finished transfer, then the menu keys. The keys are read only in state 0.
bool DataTransferScreen::Update() {
  UpdateTick();
  if (ChildWindow) {
    const int32_t answer = ChildWindow->Result;
    // The tag is tested before the state. This question is also asked in state 0, where an answer
    // of 0 would otherwise start a transfer of the entry under the cursor.
    if (ChildWindow->Tag == kHiddenQuestionTag) {
      ChildWindow = nullptr;
      if (answer == 0) {
        App->ImportLegacySave(true);
        if (Stack) Stack->FinishAll();
      }
      return true;
    }
    if (State == 0 && answer == 0) {
      // The entry is fixed here, so what is sent does not depend on later changes of Cursor.
      // Clearing HasPending makes the run build a new list instead of resuming an old one.
      TransferEntry = Cursor;
      HasPending = false;
      PendingUploads.clear();
      PendingRanges.clear();
      TotalItems.store(0);
      RemainingItems.store(0);
      // The state is set before the worker starts, as Run chooses between sending and receiving by
      // it.
      SetState(EntryId(Cursor) == -4 ? 2 : 1);
      ChildWindow = nullptr;
      StartWorker();
      return true;
    }
    if (State == 1 || State == 2) {
      ChildWindow = nullptr;
      // A retry keeps HasPending, the lists and the buffer, so Run goes on with the item or range
      // that failed. Giving up drops them all and returns to the menu.
      if (answer == 0) {
        StartWorker();
      } else {
        HasPending = false;
        PendingUploads.clear();
        PendingRanges.clear();
        ReceiveBuffer = nullptr;
        RemainingItems.store(0);
        SetState(0);
      }
      return true;
    }
    ChildWindow = nullptr;
  }
  // The counter runs from 0 to 0x7FFFFFFE and then starts at 0 again, so the addition never
  // overflows.
  FrameCounter = (FrameCounter + 1) % 0x7FFFFFFF;

  if (State == 2 || State == 1) {
    // Until the worker has cleared this pointer, its lists and its result belong to it and the
    // main thread leaves them alone.
    if (Worker.load(std::memory_order_acquire) != nullptr) return true;
    if (workerHold_) {
      workerHold_->Join();
      workerHold_ = nullptr;
    }
    if (!TransferDone.load()) {
      ShowFailure();
      return true;
    }
    if (State == 2) {
      InstallReceived();
      return true;
    }
    // A send changes no game file; only the crash note goes.
    try {
      // PackSaveData has sent this note in the header, so it is emptied only after the whole send
      // went through. A failure to save the settings does not turn the finished send into a failed
      // one.
      App->Settings->Strings[settings_slot::kCrashNotes] = rt::String::Empty();
      App->SaveSettings();
    } catch (...) {
    }
    Message(Text(texts::TransferDoneTitle), Text(texts::TransferSendDoneText));
    Finish();
    return true;
  }
  if (State != 0) return true;

  const int32_t count = static_cast<int32_t>(MenuEntries.size());
  if (Screen->IsKeyRepeat(KeyUp)) {
    // Adding count before the step keeps the left side of the remainder from going negative: with
    // 7 entries, up from 0 gives (0 + 7 - 1) % 7 = 6. The test of count avoids a division by zero
    // on an empty menu.
    Cursor = count > 0 ? (Cursor + count - 1) % count : Cursor - 1;
    HiddenKeyPresses = 0;
  } else if (Screen->IsKeyRepeat(KeyDown)) {
    Cursor = count > 0 ? (Cursor + 1) % count : Cursor + 1;
    HiddenKeyPresses = 0;
  } else if (Screen->IsKeyPressed(KeySelect)) {
    HiddenKeyPresses = 0;
    // SetSetting stores a cursor without checking it, so the range is tested before the entry is
    // read.
    if (Cursor < 0 || Cursor >= count) return true;
    const auto& entry = MenuEntries[static_cast<size_t>(Cursor)];
    if (entry.size() < 3) return true;
    const int32_t id = EntryId(Cursor);
    // The error entry only posts its text. No question is asked, so no transfer can start from it.
    if (id == -3) {
      Screen->PostText(ErrorText, Decimal(0), Decimal(1));
      return true;
    }
    rt::String question;
    if (id == -4) {
      question = Text(texts::TransferReceiveQuestion);
    } else if (id == -2) {
      question = Text(texts::TransferPlatformQuestion);
    } else if (id == -1) {
      question = Text(texts::TransferAllQuestion);
    } else if (id >= 10 && id <= 19) {
      question = With(texts::TransferAutosaveQuestion, Decimal(id % 10 + 1));
    } else {
      question = With(texts::TransferSlotQuestion, Decimal(id % 10 + 1));
    }
    ShowAlert(question, TwoOptions());
  } else if (App->IsSoftKeyPressed(3)) {
    HiddenKeyPresses = 0;
    Finish();
  } else if (App->IsSoftKeyPressed(9)) {
    // The hidden question needs 30 presses of this soft key. Each press sets the idle count back
    // to 0, and up, down, select or the other soft key starts the count of presses over.
    ++HiddenKeyPresses;
    HiddenKeyIdleFrames = 0;
    if (HiddenKeyPresses >= kHiddenPresses) {
      HiddenKeyPresses = 0;
      HiddenKeyIdleFrames = 0;
      const rt::Ref<PopupWindow> popup =
          PopupWindow::Create(Text(texts::TransferHiddenQuestion), vmf::StringUtil::Split(TwoOptions(), "\t"));
      popup->Tag = kHiddenQuestionTag;
      ChildWindow = popup;
      StartScene(popup);
    }
  } else if (HiddenKeyPresses >= 1) {
    // Counts the frames without one of these keys since the last press. The 61st such frame drops
    // the presses collected so far.
    if (++HiddenKeyIdleFrames > kHiddenIdleLimit) {
      HiddenKeyPresses = 0;
      HiddenKeyIdleFrames = 0;
    }
  }
  return true;
}

// The upper 16 bits of an id name its group, so 0x20005 reads the cursor just as 0x20000 does. For
// other groups the lower bits are cleared before the base class sees the id.
int32_t DataTransferScreen::GetSetting(int32_t id, int32_t extra) {
  if ((static_cast<uint32_t>(id) & 0xFFFF0000u) == kCursorGroup) return Cursor;
  return GameScreenBase::GetSetting(static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u), extra);
}

void DataTransferScreen::SetSetting(int32_t id, int32_t value) {
  if ((static_cast<uint32_t>(id) & 0xFFFF0000u) == kCursorGroup) {
    Cursor = value;
    return;
  }
  GameScreenBase::SetSetting(static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u), value);
}

rt::String DataTransferScreen::ToString() const { return rt::String(kDescription) + Decimal(State); }

// ---- the protocol

void DataTransferScreen::PackSaveData() {
  const int32_t id = EntryId(TransferEntry);
  const rt::String note =
      App && App->Settings && App->Settings->Strings.Length() > 10 ? App->Settings->Strings[settings_slot::kCrashNotes] : rt::String();
  const rt::String header = tp::HeaderText(id, App ? App->DeviceProperty : rt::String(), vmf::Config::VersionCode, note);
  const rt::ByteArray package = tp::BuildPackage(id, vmf::Config::PlatformCode);
  PendingUploads = tp::UploadItems(Utf8(header), package);
  PendingRanges.clear();
  HasPending = true;
  // The total stays as it is through the retries while Run counts the remaining items down; the
  // progress shown depends on the pair.
  TotalItems.store(static_cast<int32_t>(PendingUploads.size()));
  RemainingItems.store(static_cast<int32_t>(PendingUploads.size()));
}

void DataTransferScreen::Run() {
  try {
    vmf::WorkerThread::Sleep(100);
  } catch (...) {
  }
  bool done = false;
  try {
    const rt::String base = UrlPrefix() + tp::kTransferPath + Decimal(vmf::Config::VersionCode);
    if (State == 1) {
      vmf::Log::Print(base);
      if (!HasPending) PackSaveData();
      while (!PendingUploads.empty()) {
        tp::TransferItem& item = PendingUploads.front();
        const rt::String url = base + tp::kUploadPath + tp::kLabelKey + item.label + tp::kIndexKey + item.index +
                               tp::kStampKey + UploadStamp + tp::kUploadTail;
        SendItem(url, item.bytes);
        // The bytes are released and the item removed only after SendItem has returned. When it
        // raises, the item is still at the front with its bytes and the retry begins with it.
        item.bytes = nullptr;
        PendingUploads.erase(PendingUploads.begin());
        RemainingItems.store(static_cast<int32_t>(PendingUploads.size()));
      }
    } else if (State == 2) {
      const rt::String url = base + tp::kDownloadPath;
      if (!HasPending) {
        const rt::ByteArray reply = Send(url + tp::kSizeQuery, nullptr, false);
        // The refusal is tested before the reply is parsed, so a server without a package is
        // reported as that and not as a malformed size.
        if (tp::IsRefusal(reply)) throw rt::IOException("the server has no package");
        int32_t size = 0;
        if (!tp::ParseSizeReply(reply, &size)) throw rt::FormatException("the size reply is no size");
        PendingRanges = tp::RangesFor(size);
        PendingUploads.clear();
        // The buffer takes its full size once, and each range is copied to its own offset.
        // HasPending follows last: a failure before it makes the retry ask for the size again, one
        // after it keeps the ranges already received.
        ReceiveBuffer = rt::ByteArray(size);
        HasPending = true;
        TotalItems.store(static_cast<int32_t>(PendingRanges.size()));
        RemainingItems.store(static_cast<int32_t>(PendingRanges.size()));
      }
      while (!PendingRanges.empty()) {
        const tp::DownloadRange range = PendingRanges.front();
        const rt::ByteArray reply =
            Send(url + tp::kOffsetKey + Decimal(range.offset) + tp::kLengthKey + Decimal(range.length), nullptr, false);
        if (tp::IsRefusal(reply)) throw rt::IOException("the server refused a range");
        // A short reply would leave zeros in the save: the range stays to be asked again.
        if (reply.IsNull() || reply.Length() != range.length)
          throw rt::IOException("a range reply of " + Decimal(reply.IsNull() ? 0 : reply.Length()) +
                                " bytes for a range of " + Decimal(range.length));
        // The bytes are copied before the range is removed, so a range missing from the list is
        // one whose bytes are in the buffer.
        std::copy(reply.begin(), reply.end(), ReceiveBuffer.begin() + range.offset);
        PendingRanges.erase(PendingRanges.begin());
        RemainingItems.store(static_cast<int32_t>(PendingRanges.size()));
      }
    }
    done = true;
  } catch (...) {
    // Whatever was raised ends here as a text and done stays false, which Update shows as the
    // failure question.
    LastFailure = rt::DescribeException(std::current_exception());
    vmf::Log::Print("transfer failed: " + LastFailure);
  }
  // The result is stored before Worker is cleared. In the other order Update could see the worker
  // gone and read the result of the run before.
  TransferDone.store(done);
  Worker.store(nullptr, std::memory_order_release);
}

}  // namespace game
