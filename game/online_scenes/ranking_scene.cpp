/*
 * Runs the ranking's jobs on a worker thread and turns the server's records into the entries the
 * painting shows. StartWorker sets the state to Running and starts Submit, which logs in if
 * needed, sends a waiting picture, runs the job and then stores Finished or Failed. UpdateCore
 * reads that state on the main thread, acts on it and sets it back to Idle before it takes keys.
 * The result arrays pass between the threads under resultsLock_, while ErrorText relies on being
 * written before the state word. A refresh needs two requests: a query to draw from and one for
 * the drawn towns' fields.
 */
#include "game/online_scenes/ranking_scene.h"

#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/result_conversion.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/screen_manager.h"
#include "game/online/online_text.h"
#include "game/online/ranking_protocol.h"
#include "game/save/save_package.h"
#include "game/save/transfer_backup.h"
#include "game/state/game_main.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace game {

namespace {

namespace rp = ranking_protocol;

rt::String Dec(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }
rt::String U(const char* s) { return rt::String::FromUtf8(s); }

// A long field as an int; an absent field, or one the reply holds no value for, gives 0.
int32_t IntField(const rt::Ref<vmf::RequestParams>& r, const char* name) {
  if (r->GetBytes(U(name)).IsNull()) return 0;
  return static_cast<int32_t>(r->GetLong(U(name)));
}

}  // namespace

RankingScene::RankingScene(int32_t mode) : GameScreenBase(SceneId), Mode(mode) {
  // Empty arrays, not null ones, because the painting asks for their length before any job has
  // run.
  picks_ = Entries(0);
  topLists_[0] = Entries(0);
  topLists_[1] = Entries(0);
  AwaitingUpdate = true;
}

rt::String RankingScene::GetName() const { return U(kName) + Dec(Mode); }

rt::String RankingScene::TownTable() { return U(rp::kTablePrefix) + Dec(vmf::Config::VersionCode) + rp::kTownSuffix; }
rt::String RankingScene::TopTable() { return U(rp::kTablePrefix) + Dec(vmf::Config::VersionCode) + rp::kTopSuffix; }

RankingScene::Entries RankingScene::GetPicks() {
  std::lock_guard<std::mutex> hold(resultsLock_);
  return picks_;
}

RankingScene::Entries RankingScene::GetTopList(int32_t i) {
  std::lock_guard<std::mutex> hold(resultsLock_);
  return topLists_[i & 1];
}

bool RankingScene::Start() {
  GameScreenBase::Start();
  // Mode 0 opens with empty rows until the player asks for a refresh. The job starts before the
  // labels are set, so mode 1 begins with blank soft keys.
  if (Mode == 1) StartWorker(JobTopLists);
  SetSoftKeysForState();
  return true;
}

int32_t RankingScene::GetSetting(int32_t id, int32_t extra) {
  // The high half of the id names the group and the low half, the row, is dropped: 0x20002 is
  // masked to 0x20000 and gives Cursor.
  switch (id & 0xFFFF0000) {
    case GroupCursor:
      return Cursor;
    case GroupButton:
      return ButtonChoice;
    default:
      return GameScreenBase::GetSetting(id & 0xFFFF0000, extra);
  }
}

void RankingScene::SetSetting(int32_t id, int32_t value) {
  switch (id & 0xFFFF0000) {
    case GroupCursor:
      Cursor = value;
      return;
    case GroupButton:
      ButtonChoice = value;
      return;
    default:
      GameScreenBase::SetSetting(id & 0xFFFF0000, value);
  }
}

void RankingScene::SetSoftKeysForState() {
  if (WorkerState.load(std::memory_order_acquire) == Idle) {
    SetSoftKeyLabels(ModeTable[Mode & 1][0], ModeTable[Mode & 1][1]);
  } else {
    SetSoftKeyLabels(0, 0);
  }
}

bool RankingScene::Update() {
  UpdateTick();
  UpdateCore();
  SetSoftKeysForState();
  return true;
}

void RankingScene::UpdateCore() {
  AwaitingUpdate = false;
  switch (WorkerState.load(std::memory_order_acquire)) {
    case Running:
      return;
    case Failed:
      WorkerState.store(Idle, std::memory_order_relaxed);
      if (vmf::Config::LogEnabled) vmf::Log::Print(ErrorText.IsNull() ? rt::String::Empty() : ErrorText);
      StartScene(PopupWindow::Show(ErrorText.IsNull() ? rt::String::Empty() : ErrorText));
      // Mode 1 has nothing to show without its lists and closes; mode 0 keeps its old towns and
      // goes on.
      if (Mode == 1) {
        Finish();
        return;
      }
      break;
    case Finished:
      WorkerState.store(Idle, std::memory_order_relaxed);
      if (Job == JobDownload) {
        // LoadGame has replaced the game by now, so the map is started again before this scene
        // closes.
        if (App && App->MapScreen) App->MapScreen->Start();
        Finish();
        return;
      }
      break;
    default:
      break;
  }
  // Starts over at 0 after 0x7FFFFFFE, short of the signed overflow.
  FrameCounter = FrameCounter >= 0x7FFFFFFF - 1 ? 0 : FrameCounter + 1;
  if (App && App->GlyphPack) {
    App->GlyphPack->GetSet(1)->AdvanceFrame();
    App->GlyphPack->GetSet(2)->AdvanceFrame();
  }
  if (Mode == 0 && Screen) {
    // Three rows and the button row make n = 4. Up adds 3, so 0 goes to 3; down adds 5, so 3 goes
    // to 8 % 4 = 0. Neither sum turns negative.
    const int32_t n = PickCount + 1;
    if (Screen->IsKeyRepeat(KeyUp)) {
      Cursor = (Cursor + PickCount) % n;
    } else if (Screen->IsKeyRepeat(KeyDown)) {
      Cursor = (Cursor + PickCount + 2) % n;
    }
    if (Screen->IsKeyPressed(KeySelect)) {
      if (Cursor == PickCount) {
        if (ButtonChoice == 1) {
          StartScene(rt::New<RankingScene>(1));
        } else {
          StartWorker(JobRefresh);
        }
      } else {
        const Entries picks = GetPicks();
        // SetSetting takes any value and a refresh may bring fewer than three towns, so an empty
        // row starts nothing.
        if (Cursor >= 0 && Cursor < picks.Length()) {
          Selected = picks[Cursor];
          StartWorker(JobDownload);
        }
      }
      return;
    }
  }
  if (App && App->IsSoftKeyPressed(3) && IsLive()) Finish();
}

void RankingScene::StartWorker(int32_t job) {
  // Submit clears Worker after it has stored the state, so the old thread can still be running
  // here. Without the join it could clear the pointer to the new worker.
  if (workerHold_) workerHold_->Join();
  Job = job;
  ErrorText = nullptr;
  // Must come before Start: a quick worker could otherwise store its outcome first and have
  // Running written over it.
  WorkerState.store(Running, std::memory_order_release);
  // The thread's function holds a reference, so the scene stays alive while Submit runs.
  const rt::Ref<RankingScene> self = Self().As<RankingScene>();
  workerHold_ = rt::New<vmf::WorkerThread>([self] { self->Submit(); });
  Worker.store(workerHold_.Get(), std::memory_order_release);
  workerHold_->Start();
}

void RankingScene::Submit() {
  int32_t outcome = Finished;
  try {
    const rt::Ref<vmf::OnlineServiceBase> hub = vmf::OnlineServiceBase::Instance();
    if (!hub->IsLoggedIn()) hub->Login(true, false);
    // A waiting picture goes out before the job itself; if that upload fails, the job fails with
    // it and the picture stays for the next one.
    if (!PendingPicture.IsNull()) UploadOwnRecord();
    switch (Job) {
      case JobRefresh:
        RunRefresh();
        break;
      case JobTopLists:
        RunTopLists();
        break;
      default:
        RunDownload();
        break;
    }
  } catch (...) {
    if (vmf::Config::LogEnabled)
      vmf::Log::Print(U(kName) + Dec(Mode) + ": " + rt::DescribeException(std::current_exception()));
    // The player gets the request pool's text, while the exception itself goes to the log.
    // ErrorText must be written before the state below is stored.
    ErrorText = vmf::HttpRequestPool::TakeLastErrorText();
    outcome = Failed;
  }
  WorkerState.store(outcome, std::memory_order_release);
  Worker.store(nullptr, std::memory_order_release);
}

void RankingScene::UploadOwnRecord() {
  const rt::Ref<AppManager> app = AppManager::Instance();
  const rt::Ref<vmf::RecordTable> game = app->Game;
  const auto r = vmf::RequestParams::ForCurrentUser(0, true);
  r->SetLong(U(rp::kYearField), game->Ints[7]);
  r->SetString(U(rp::kNameField), game->Strings[0]);
  const rt::String sep = U(rp::kListSeparator);
  // The same order TownEntry reads back: three date parts, then the money.
  r->SetString(U(rp::kDateMoneyField),
               Dec(game->Ints[7]) + sep + Dec(game->Ints[8]) + sep + Dec(game->Ints[9]) + sep + Dec(game->Longs[0]));
  r->SetBytes(U(rp::kPictureField), PendingPicture);
  // With slot 0 this sends file 1, while RunDownload writes a fetched town to file 3.
  r->SetBytes(U(rp::kSaveField), vmf::SaveSlotStore::Load(0, AppManager::CurrentSlot + 1));
  r->SetLong(U(rp::kFlagField), 1);
  vmf::OnlineServiceBase::Instance()->SendRecord(TownTable(), r);
  PendingPicture = nullptr;
}

// Draws without putting back. Three records with the player's own in the middle weigh 100, 0, 100;
// a draw of 150 out of 200 passes the sums 100 and 100 and stops at 200, record 2. Its weight
// drops to 0, the next draw out of 100 gives record 0, and then the sum is 0 and two picks are
// returned although three were asked for.
std::vector<int32_t> RankingScene::DrawPicks(const Records& records, int32_t own, int32_t count,
                                             const std::function<int32_t(int32_t)>& rand) {
  std::vector<int32_t> weights;
  for (int32_t i = 0; i < records.Length(); ++i)
    weights.push_back(records[i]->GetUserNumber() != own ? kPickWeight : 0);
  std::vector<int32_t> picks;
  for (int32_t d = 0; d < count; ++d) {
    int64_t sum = 0;
    for (int32_t w : weights) sum += w;
    if (sum < 1) break;
    const int32_t t = rand(static_cast<int32_t>(sum));
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      running += weights[i];
      // Strictly less, so a record of weight 0 is passed over even when t is 0.
      if (t < running) {
        picks.push_back(static_cast<int32_t>(i));
        weights[i] = 0;
        break;
      }
    }
  }
  return picks;
}

rt::Ref<RankingEntry> RankingScene::TownEntry(const rt::Ref<vmf::RequestParams>& record) {
  if (!record) throw rt::NullReferenceException();
  const auto e = rt::New<RankingEntry>();
  e->OwnerNumber = record->GetUserNumber();
  e->RecordNumber = record->GetRecordNo();
  e->Value = IntField(record, rp::kCounterField);
  e->Name = record->GetString(U(rp::kNameField));
  e->InfoA = record->GetString(U(rp::kInfoAField));
  e->InfoB = record->GetString(U(rp::kInfoBField));
  const rt::ByteArray picture = record->GetBytes(U(rp::kPictureField));
  // A town without a picture keeps the empty frame; one that does not decode fails the job.
  if (!picture.IsNull() && picture.Length() > 0) e->Picture = vmf::PixelImage::Load(picture, -1, -1);
  const rt::String text = record->GetString(U(rp::kDateMoneyField));
  if (text.IsNull()) throw rt::FormatException("A town has no date and money.");
  const rt::Array<rt::String> parts = vmf::StringUtil::Split(text, U(rp::kListSeparator));
  if (parts.Length() < 4) throw rt::IndexOutOfRangeException();
  e->DateA = rt::ParseInt32(parts[0]);
  e->DateB = rt::ParseInt32(parts[1]);
  e->DateC = rt::ParseInt32(parts[2]);
  e->Money = rt::ParseInt64(parts[3]);
  return e;
}

rt::Ref<RankingEntry> RankingScene::TopEntry(const rt::Ref<vmf::RequestParams>& record) {
  const auto e = rt::New<RankingEntry>();
  e->OwnerNumber = record->GetUserNumber();
  e->RecordNumber = record->GetRecordNo();
  // Value holds the year field here, while TownEntry fills it from the counter field; the two
  // paintings add different units.
  e->Value = IntField(record, rp::kYearField);
  // A field the record holds no value for reads as absent.
  e->InfoB = record->GetString(U(rp::kInfoBField));
  if (e->InfoB.IsNull()) e->InfoB = OnlineText::Get(online_texts::RankingNoInfo);
  e->Name = record->GetString(U(rp::kNameField));
  e->Rank = IntField(record, rp::kRankField);
  return e;
}

void RankingScene::RunRefresh() {
  // Without a game loaded (the title) the player's town is a new one: year 1.
  const rt::Ref<vmf::RecordTable> game = AppManager::Instance()->Game;
  // The query reaches five years to each side, so year 1 asks for -4 to 6.
  const int32_t year = game && !game->Ints.IsNull() && game->Ints.Length() > 7 ? game->Ints[7] : 1;
  const rt::Ref<vmf::OnlineServiceBase> hub = vmf::OnlineServiceBase::Instance();
  // No conditions of its own: the table's name carries the version.
  const Records records =
      hub->QueryMany(TownTable(), U(rp::kTownFields), rt::String::Empty(), rt::String::Empty(), U(rp::kYearField), year,
                     year - kYearWindow, year + kYearWindow, U(rp::kTownOrdering), kTownQueryMode);
  const rt::String id = hub->GetUserId();
  int32_t own = -1;
  try {
    own = rt::ParseInt32(id);
  } catch (const rt::Exception&) {
    // No user id yet: every record is another player's.
  }
  const std::vector<int32_t> picks =
      DrawPicks(records, own, PickCount, Rand ? Rand : std::function<int32_t(int32_t)>(&AppManager::Rand));
  Records asks(static_cast<int32_t>(picks.size()));
  for (size_t i = 0; i < picks.size(); ++i) {
    // picks holds indexes into the queried records. The user and record numbers taken from there
    // address the second request, whose names ask for the fields a row shows.
    const rt::Ref<vmf::RequestParams>& pick = records[picks[i]];
    const auto ask = rt::New<vmf::RequestParams>(pick->GetUserNumber(), pick->GetRecordNo(), true);
    for (const char* f :
         {rp::kCounterField, rp::kNameField, rp::kDateMoneyField, rp::kPictureField, rp::kInfoAField, rp::kInfoBField})
      ask->AddName(U(f));
    asks[static_cast<int32_t>(i)] = ask;
  }
  std::vector<rt::Ref<RankingEntry>> entries;
  // With no town drawn the request is skipped and the picks become an empty array.
  if (asks.Length() > 0) {
    const Records answers = hub->SendTableRecords(TownTable(), asks);
    if (answers.IsNull()) throw rt::NullReferenceException();
    for (int32_t i = 0; i < answers.Length(); ++i) entries.push_back(TownEntry(answers[i]));
  }
  // The entries are complete before the lock is taken; a town that cannot be read throws earlier
  // and leaves the old picks in place.
  const Entries made = Entries::FromVector(entries);
  std::lock_guard<std::mutex> hold(resultsLock_);
  picks_ = made;
}

void RankingScene::RunTopLists() {
  const rt::Ref<vmf::OnlineServiceBase> hub = vmf::OnlineServiceBase::Instance();
  // The query itself refuses a reply of more than two lists.
  const rt::Array<Records> lists = hub->QueryManyShort(hub->GetUserId(), U(rp::kTopFields), rt::String::Empty(),
                                                       TopTable(), U(rp::kYearField), 1, Dec(TopRows));
  // Both start empty, so a reply with one list gives no own line instead of an old one.
  Entries made[2] = {Entries(0), Entries(0)};
  for (int32_t i = 0; i < lists.Length(); ++i) {
    std::vector<rt::Ref<RankingEntry>> entries;
    for (int32_t k = 0; k < lists[i].Length(); ++k) entries.push_back(TopEntry(lists[i][k]));
    made[i] = Entries::FromVector(entries);
  }
  std::lock_guard<std::mutex> hold(resultsLock_);
  topLists_[0] = made[0];
  topLists_[1] = made[1];
}

void RankingScene::RunDownload() {
  const rt::Ref<RankingEntry> selected = Selected;
  if (!selected) throw rt::NullReferenceException();
  const auto r = rt::New<vmf::RequestParams>(selected->OwnerNumber, selected->RecordNumber, true);
  r->SetString(U(rp::kCounterField), U(rp::kDownloadCounter));
  r->AddName(U(rp::kSaveField));
  r->AddName(U(rp::kCounterField));
  const rt::Ref<vmf::RequestParams> reply = vmf::OnlineServiceBase::Instance()->SendRecord(TownTable(), r);
  if (!reply || !reply->IsComplete()) throw rt::IOException(kNoSave);
  rt::ByteArray save;
  reply->TryGetBytes(U(rp::kSaveField), save, rt::ByteArray());
  if (save.IsNull() || save.Length() == 0) throw rt::IOException(kNoSave);
  // Checked, stored and loaded on the main thread, never under the running game: the replaced
  // autosave is kept in the backup and put back when the write fails.
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  // The work captures the save's bytes and nothing of the scene. The check comes before the write,
  // so a record that fails it leaves the autosave untouched, and LoadGame follows once the new
  // file is in place.
  const vmf::MainThreadFunc work([save]() -> rt::Ref<rt::Object> {
    if (!transfer::IsGameRecord(save)) throw rt::FormatException(kBadSave);
    const int32_t slot = AppManager::CurrentSlot;
    TransferBackup::ReplaceFiles({{slot + 3, save}});
    AppManager::Instance()->LoadGame(slot, true);
    return nullptr;
  });
  if (core) {
    core->InvokeOnMainThread(work, true);
  } else {
    work();
  }
}

}  // namespace game
