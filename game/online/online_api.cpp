/*
 * Talks to a server about a list of entries and turns the growth of those entries into points.
 * Requests are a path plus query parameters; replies are decoded as UTF-8 and parsed into ApiEntry
 * objects. FetchAndMerge compares a fresh list with the entries seen before, adds the rise to the
 * record's point counters and saves the settings. Tick, meant to run each frame, counts minutes
 * and opens a menu page when new entries or enough points wait. The record, the seen and new
 * entries and the open page share lock_, which is not held while a request runs.
 */
#include "game/online/online_api.h"

#include <exception>
#include <utility>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/scene.h"
#include "framework/base/boxed_int.h"
#include "framework/base/percent_encoding.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/net/online_service_base.h"
#include "game/app/screen_manager.h"
#include "game/app/share_helper.h"
#include "game/online/entry_protocol.h"
#include "game/online/online_text.h"
#include "game/online/point_counter.h"
#include "game/online_scenes/online_menu_kit.h"
#include "runtime/encoding.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/throw.h"

namespace game {

namespace ep = entry_protocol;

namespace {

std::mutex g_slotLock;
rt::Ref<OnlineApi> g_slot;
// Guards both replaceable functions. Users copy the function under the lock and call it after
// release, so a factory or pusher may call the setters itself without deadlock.
std::mutex g_seamLock;
OnlineApi::MenuSceneFactory g_factory;
OnlineApi::ScenePusher g_pusher;

// Null bytes give empty text. A leading byte order mark is dropped, since it would otherwise
// become part of the first entry's Id: EF BB BF 41 decodes to "A".
rt::String DecodeUtf8(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) return rt::String::Empty();
  const uint8_t* data = bytes.Data();
  int32_t n = bytes.Length();
  if (n >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    data += 3;
    n -= 3;
  }
  return rt::Encoding::Utf8().Decode(data, n);
}

void LogFailure(std::exception_ptr error) {
  if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(rt::DescribeException(error)));
}

void SaveServiceSettings() { vmf::OnlineServiceBase::Instance()->SaveSettings(); }

void Push(const rt::Ref<vmf::Scene>& scene) {
  // NewMenuScene gives null while no factory is set, so opening a page then does nothing.
  if (scene.IsNull()) return;
  OnlineApi::ScenePusher pusher;
  {
    std::lock_guard<std::mutex> hold(g_seamLock);
    pusher = g_pusher;
  }
  if (pusher)
    pusher(scene);
  else
    ScreenManager::Instance()->Push(scene);
}

}  // namespace

// ---- ApiEntry

ApiEntry::ApiEntry(const rt::String& id, const rt::String& text, int32_t kind, int32_t value, int32_t extra)
    : Id(id), Text(WithSuffix(text)), Kind(kind), Value(value), Extra(extra) {}

// Adding the suffix twice has no effect: text that already ends with it comes back as it is, so an
// entry written by ToString and read by FromText does not grow. Null stays null.
rt::String ApiEntry::WithSuffix(const rt::String& text) {
  if (text.IsNull()) return text;
  const rt::String suffix(ep::kEntrySuffix);
  return text.EndsWith(suffix) ? text : text + suffix;
}

// The lenient parser: a line with fewer than five parts leaves the remaining fields at their
// defaults, and extra parts are ignored. The text is percent-decoded only after the split, so an
// encoded separator inside it does not start a new part.
rt::Ref<ApiEntry> ApiEntry::FromText(const rt::String& line) {
  if (line.IsNull()) rt::ThrowNullReference();
  const auto parts = vmf::StringUtil::Split(line, ep::kEntrySeparator);
  auto e = rt::New<ApiEntry>();
  const int32_t n = parts.Length();
  if (n > 0) e->Id = parts[0];
  if (n > 1) e->Text = vmf::PercentEncoding::Decode(parts[1]);
  if (n > 2) e->Kind = vmf::BoxedInt::FromText(parts[2])->Value();
  if (n > 3) e->Value = vmf::BoxedInt::FromText(parts[3])->Value();
  if (n > 4) e->Extra = vmf::BoxedInt::FromText(parts[4])->Value();
  e->Text = WithSuffix(e->Text);
  return e;
}

rt::Ref<ApiEntry> ApiEntry::FromBytes(const rt::ByteArray& bytes) { return FromText(DecodeUtf8(bytes)); }

// The strict form for list replies: exactly five parts and an id, or a FormatException. The id is
// required because FetchAndMerge matches entries by it.
rt::Ref<ApiEntry> ApiEntry::FromListLine(const rt::String& line) {
  if (vmf::StringUtil::Split(line, ep::kEntrySeparator).Length() != 5)
    throw rt::FormatException(rt::String("An entry line needs five parts: ") + line);
  rt::Ref<ApiEntry> e = FromText(line);
  if (rt::String::IsNullOrEmpty(e->Id)) throw rt::FormatException(rt::String("An entry line without an id"));
  return e;
}

// Writes the five parts in the order FromText reads them. Only Text is percent-encoded, so an Id
// must not contain the separator.
rt::String ApiEntry::ToString() const {
  const rt::String sep(ep::kEntrySeparator);
  return (Id.IsNull() ? rt::String::Empty() : Id) + sep +
         vmf::PercentEncoding::Encode(Text.IsNull() ? rt::String::Empty() : Text) + sep +
         vmf::StringFactory::FromInt(Kind) + sep + vmf::StringFactory::FromInt(Value) + sep +
         vmf::StringFactory::FromInt(Extra);
}

// ---- construction and the slot

OnlineApi::OnlineApi() : record_(NewRecord()) {
  SetLabels(OnlineText::Get(online_texts::OnlineLabelA), OnlineText::Get(online_texts::OnlineLabelB),
            OnlineText::Get(online_texts::OnlineVersionHead));
  lists_.Set(EntryLists());
}

void OnlineApi::SetLabels(const rt::String& a, const rt::String& b, const rt::String& versionHead) {
  LabelA = a;
  LabelB = b;
  LabelC = a;
  VersionLabel = versionHead + kVersionBefore + vmf::StringFactory::FromInt(vmf::Config::VersionCode) + kVersionAfter;
}

// Sets the record's fixed layout. GetRecordInt and SetRecordInt index without a check of their
// own, so the counts must cover each index constant. The entry key starts empty, which makes
// HasEntryKey false until SetRecordText stores one.
rt::Ref<vmf::RecordTable> OnlineApi::NewRecord() {
  auto r = rt::New<vmf::RecordTable>();
  r->Records = rt::Array<rt::Ref<vmf::RecordTable>>(0);
  r->Ints = rt::Array<int32_t>(kIntCount);
  r->Longs = rt::Array<int64_t>(0);
  r->Strings = rt::Array<rt::String>(kStringCount);
  r->Strings[kEntryKeyString] = rt::String::Empty();
  r->Blobs = rt::Array<rt::ByteArray>(kBlobCount);
  for (int32_t i = 0; i < kBlobCount; ++i) r->Blobs[i] = rt::ByteArray(0);
  return r;
}

rt::Ref<OnlineApi> OnlineApi::PeekInstance() {
  std::lock_guard<std::mutex> hold(g_slotLock);
  return g_slot;
}

void OnlineApi::SetInstance(const rt::Ref<OnlineApi>& module) {
  // Declared before the lock guard, so it is destroyed after the guard: if this was the last
  // reference, the old module's destructor runs with g_slotLock already free and may use the slot.
  rt::Ref<OnlineApi> old;
  std::lock_guard<std::mutex> hold(g_slotLock);
  old = g_slot;
  g_slot = module;
}

// ---- the menu seam

void OnlineApi::SetMenuSceneFactory(MenuSceneFactory factory) {
  std::lock_guard<std::mutex> hold(g_seamLock);
  g_factory = std::move(factory);
}

void OnlineApi::SetScenePusher(ScenePusher pusher) {
  std::lock_guard<std::mutex> hold(g_seamLock);
  g_pusher = std::move(pusher);
}

rt::Ref<vmf::Scene> OnlineApi::NewMenuScene(int32_t pageMode, const rt::Ref<ApiEntry>& entry) {
  MenuSceneFactory factory;
  {
    std::lock_guard<std::mutex> hold(g_seamLock);
    factory = g_factory;
  }
  return factory ? factory(pageMode, entry) : rt::Ref<vmf::Scene>();
}

// ---- statics

rt::String OnlineApi::GetServerValue() {
  // With no service or no user id the result is empty text, not null.
  if (!vmf::OnlineServiceBase::Exists()) return rt::String::Empty();
  const rt::String id = vmf::OnlineServiceBase::Instance()->GetUserId();
  return id.IsNull() ? rt::String::Empty() : id;
}

// A maxLength of -1 means no limit; with 5, a text of length 5 passes and one of 6 fails. The
// length is that of the text before encoding. The text must also survive a trial encoding in the
// check charset, and an encoding failure counts as invalid instead of reaching the caller.
bool OnlineApi::IsValidTextMax(const rt::String& text, int32_t maxLength) {
  if (rt::String::IsNullOrEmpty(text) || text.Trim().IsEmpty()) return false;
  if (maxLength != -1 && text.Length() > maxLength) return false;
  try {
    const rt::String encoded = vmf::PercentEncoding::EncodeWithCharset(text, ep::kCheckCharset);
    return !rt::String::IsNullOrEmpty(encoded) && !encoded.Trim().IsEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

bool OnlineApi::RunOnMainThread(const rt::String& title, const rt::String& text) {
  return ShareHelper::RunOnMainThread(title, text);
}

void OnlineApi::DrawGradient(const G& g, int32_t x, int32_t y, int32_t phase, int32_t width, int32_t height, int32_t r0,
                             int32_t g0, int32_t b0, int32_t r1, int32_t g1, int32_t b1) {
  OnlineMenuKit::DrawGradient(g, x, y, phase, width, height, r0, g0, b0, r1, g1, b1);
}

// ---- the record

bool OnlineApi::HasEntryKey() const { return !GetEntryKey().IsEmpty(); }

// Copes with a record whose string array is missing or too short, and turns null into empty text,
// so HasEntryKey can call IsEmpty on the result directly.
rt::String OnlineApi::GetEntryKey() const {
  std::lock_guard<std::mutex> hold(lock_);
  const rt::String key = record_->Strings.IsNull() || record_->Strings.Length() <= kEntryKeyString
                             ? rt::String()
                             : record_->Strings[kEntryKeyString];
  return key.IsNull() ? rt::String::Empty() : key;
}

void OnlineApi::SetRecordText(const rt::String& text) {
  std::lock_guard<std::mutex> hold(lock_);
  record_->Strings[kEntryKeyString] = text.IsNull() ? rt::String::Empty() : text;
}

int32_t OnlineApi::GetRecordInt(int32_t index) const {
  std::lock_guard<std::mutex> hold(lock_);
  return record_->Ints[index];
}

void OnlineApi::SetRecordInt(int32_t index, int32_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  record_->Ints[index] = value;
}

// The copy is made under lock_, so it cannot catch FetchAndMerge between its two point counters.
rt::Ref<vmf::RecordTable> OnlineApi::CopyRecord() const {
  std::lock_guard<std::mutex> hold(lock_);
  return vmf::RecordTable::Copy(record_);
}

int32_t OnlineApi::GetLevel() const {
  // Each setting is read once, so a change by another thread cannot slip between the zero test and
  // the division. With 100 points per level and a cap of 5, 250 points give level 2 and 900 give
  // 5. A divisor of -1 is handled apart because negating the smallest int does not fit in 32 bits;
  // NegWrap wraps.
  const int32_t cap = LevelCap.load(), per = PointsPerLevel.load();
  if (cap == 0 || per == 0) return 0;
  const int32_t points = GetPoints();
  const int32_t level = per == -1 ? rt::NegWrap(points) : rt::Div(points, per);
  return level < cap ? level : cap;
}

// ---- the lists

OnlineApi::EntryList OnlineApi::GetNewEntries() const {
  // The caller gets its own list and can walk it without the lock, but the entries in it are the
  // same objects, which RemoveNewEntry needs.
  std::lock_guard<std::mutex> hold(lock_);
  return new_;
}

std::vector<SeenEntry> OnlineApi::GetSeenEntries() const {
  std::lock_guard<std::mutex> hold(lock_);
  return seen_;
}

// Both lists go out in one Set, so counted and waiting entries of different fetches are not mixed.
void OnlineApi::PublishEntries(EntryList counted, EntryList waiting) {
  lists_.Set(EntryLists{std::move(counted), std::move(waiting)});
}

void OnlineApi::SetNewEntries(EntryList entries) {
  std::lock_guard<std::mutex> hold(lock_);
  new_ = std::move(entries);
}

// Matches the object, not the Id: pass an entry taken from GetNewEntries. Another entry parsed
// with the same Id is not found and gives false.
bool OnlineApi::RemoveNewEntry(const rt::Ref<ApiEntry>& entry) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = new_.begin(); it != new_.end(); ++it) {
    if (it->Get() == entry.Get()) {
      new_.erase(it);
      return true;
    }
  }
  return false;
}

// ---- requests

void OnlineApi::RequireEntryKey() const {
  if (!HasEntryKey()) throw rt::Exception();
}

rt::ByteArray OnlineApi::SendRequest(const rt::String& path) { return vmf::OnlineServiceBase::RequestNoBody(path); }

rt::ByteArray OnlineApi::Request(const rt::String& key, int32_t number) {
  using S = vmf::OnlineServiceBase;
  // A number of -1 sends the minutes parameter with an empty value.
  const rt::String minutes = number == -1 ? rt::String::Empty() : vmf::StringFactory::FromInt(number);
  return SendRequest(rt::String(ep::kNamePath) + S::BuildUrl(ep::kNameParam, key) +
                     S::BuildUrl(ep::kMinutesParam, minutes));
}

rt::Ref<ApiEntry> OnlineApi::RequestText(const rt::String& text) {
  RequireEntryKey();
  const rt::String code = text.IsNull() ? text : text.Trim();
  const rt::ByteArray reply =
      SendRequest(rt::String(ep::kFindPath) + vmf::OnlineServiceBase::BuildUrl(ep::kCodeParam, code));
  // An empty reply means no entry and gives null; a missing entry key throws earlier, before
  // anything is sent.
  if (reply.IsNull() || reply.Length() == 0) return nullptr;
  return ApiEntry::FromBytes(reply);
}

rt::ByteArray OnlineApi::RequestWithIntA(const rt::String& text) {
  using S = vmf::OnlineServiceBase;
  RequireEntryKey();
  return SendRequest(rt::String(ep::kAddPath) + S::BuildUrl(ep::kCodeParam, text) +
                     S::BuildUrl(ep::kLimitParam, vmf::StringFactory::FromInt(EntryLimit.load())));
}

rt::ByteArray OnlineApi::RequestWithIntB(const rt::String& text) {
  using S = vmf::OnlineServiceBase;
  RequireEntryKey();
  return SendRequest(rt::String(ep::kAcceptPath) + S::BuildUrl(ep::kIdParam, text) +
                     S::BuildUrl(ep::kLimitParam, vmf::StringFactory::FromInt(EntryLimit.load())));
}

rt::ByteArray OnlineApi::RequestWithKey(const rt::String& text) {
  RequireEntryKey();
  return SendRequest(rt::String(ep::kRemovePath) + vmf::OnlineServiceBase::BuildUrl(ep::kIdParam, text));
}

OnlineApi::EntryList OnlineApi::FetchEntries() {
  EntryList waiting;
  return FetchLists(&waiting);
}

OnlineApi::EntryList OnlineApi::FetchLists(EntryList* waitingOut) {
  // Readers see empty lists while the request runs and after a failure, not those of the previous
  // fetch. New lists are published only once every line has parsed, so one malformed line discards
  // the whole reply. A blank reply is a valid empty list.
  PublishEntries({}, {});
  try {
    const rt::String text = DecodeUtf8(SendRequest(ep::kListPath));
    EntryList counted, waiting;
    if (!text.Trim().IsEmpty()) {
      const auto lines = vmf::StringUtil::SplitSkip(text, ep::kListSeparator, true);
      for (int32_t i = 0; i < lines.Length(); ++i) {
        rt::Ref<ApiEntry> e = ApiEntry::FromListLine(lines[i]);
        // A kind this client does not know is dropped; the rest of the list counts.
        if (e->Kind == ep::kCountedKind) counted.push_back(e);
        else if (e->Kind == ep::kWaitingKind) waiting.push_back(e);
      }
    }
    PublishEntries(counted, waiting);
    *waitingOut = std::move(waiting);
    return counted;
  } catch (...) {
    PublishEntries({}, {});
    throw;
  }
}

rt::Ref<ApiEntry> OnlineApi::FetchEntry() {
  // Without a key this returns null and sends nothing, where RequestText would throw.
  if (!HasEntryKey()) return nullptr;
  const rt::ByteArray reply = SendRequest(ep::kPickPath);
  if (reply.IsNull() || reply.Length() == 0) return nullptr;
  return ApiEntry::FromBytes(reply);
}

bool OnlineApi::TryFetchEntry() {
  rt::Ref<ApiEntry> entry;
  try {
    entry = FetchEntry();
  } catch (...) {
    LogFailure(std::current_exception());
    // A failure stores null below, so an entry from an earlier fetch is not taken for the new
    // answer.
    entry = nullptr;
  }
  fetchedEntry_.Set(entry);
  return !entry.IsNull();
}

// Returns false only when there is no entry key; a failed fetch is logged and rethrown. True does
// not mean something was new: Changed tells that. The request is made before lock_ is taken, so
// Tick does not wait on the network.
bool OnlineApi::FetchAndMerge() {
  if (!HasEntryKey()) return false;
  try {
    Changed.store(false);
    // The lists of this fetch, whatever another thread publishes meanwhile.
    EntryList waiting;
    const EntryList counted = FetchLists(&waiting);
    {
      std::lock_guard<std::mutex> hold(lock_);
      int32_t total = 0;
      bool changed = false;
      auto visit = [&](const rt::Ref<ApiEntry>& e) {
        for (SeenEntry& s : seen_) {
          if (s.Id == e->Id) {
            if (e->Kind == ep::kCountedKind) {
              // Only growth earns points. A seen Value of 10 that now reads 14 adds 4; a drop to 8
              // adds nothing but becomes the new base, so a later 9 adds 1.
              const int32_t rise = rt::SubWrap(e->Value, s.Value);
              if (rise > 0) total = rt::AddWrap(total, rise);
              s.Value = e->Value;
            }
            s.Kind = e->Kind;
            // Leaves visit before changed is set, so a known id does not count as a change even
            // when its Value rose.
            return;
          }
        }
        // A counted entry met for the first time adds its whole Value and joins new_, which Tick
        // watches. A waiting one is not remembered, so when it is later counted it is treated as
        // new.
        if (e->Kind == ep::kCountedKind) {
          seen_.push_back({e->Id, e->Value, e->Kind});
          new_.push_back(e);
          total = rt::AddWrap(total, e->Value);
        }
        changed = true;
      };
      for (const auto& e : counted) visit(e);
      for (const auto& e : waiting) visit(e);
      record_->Ints[kPointsInt] = rt::AddWrap(record_->Ints[kPointsInt], total);
      record_->Ints[kTotalPointsInt] = rt::AddWrap(record_->Ints[kTotalPointsInt], total);
      for (SeenEntry& s : seen_) {
        if (s.Kind != ep::kCountedKind) continue;
        bool reported = false;
        for (const auto& e : counted) reported = reported || e->Id == s.Id;
        // The entry is marked, not removed. Its Value stays as the base, so if it returns to the
        // list only the rise is added and not the full Value a second time.
        if (!reported) s.Kind = -1;
      }
      Changed.store(changed);
    }
    // Must come after lock_ is released: the mutex is not recursive, so saving code that reads the
    // record through CopyRecord would deadlock inside the block.
    SaveServiceSettings();
    return true;
  } catch (...) {
    LogFailure(std::current_exception());
    Changed.store(false);
    throw;
  }
}

// ---- reward and tick

void OnlineApi::GrantReward(int32_t amount) {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  // The add is handed to the main thread when called from another one. Without an app core it runs
  // on the calling thread.
  if (core && !core->IsMainThread()) {
    core->RunOnMainThread([amount] { PointCounter::Instance()->Add(amount); }, true);
    return;
  }
  PointCounter::Instance()->Add(amount);
}

void OnlineApi::Tick() {
  const int64_t now = vmf::SystemCalls::NowMillis();
  // A stamp of -1 means the clock has not started; the first tick only sets the starting point.
  if (lastSecondStamp_.load() == -1) {
    lastSecondStamp_.store(now);
    secondCount_.store(0);
  }
  if (now - lastSecondStamp_.load() > kSecondMillis) {
    // The stamp jumps to now instead of moving on by one second, so a long gap between ticks
    // counts as a single second and time spent suspended hardly adds to the minutes.
    lastSecondStamp_.store(now);
    secondCount_.fetch_add(1);
  }
  if (secondCount_.load() == kSecondsPerMinute) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      record_->Ints[kMinutesInt] = rt::AddWrap(record_->Ints[kMinutesInt], 1);
    }
    // Without this reset, the next tick would count the same minute again.
    secondCount_.store(0);
  }
  // One page at a time: while the page this tick opened is still on the stack its answer is
  // pending, and a tick that pushed another each frame would bury it.
  if (OfferPageOpen()) return;
  if (!SuppressNewEntriesPage.load()) {
    bool any;
    {
      // The lock covers only this look at new_, because OpenOfferPage takes lock_ itself.
      std::lock_guard<std::mutex> hold(lock_);
      any = !new_.empty();
    }
    if (any && NewEntriesGate.load() > 0) {
      OpenOfferPage(kNewEntriesPage);
      // New entries go first; returning here keeps the level page from being pushed on top in the
      // same tick.
      return;
    }
  }
  if (!SuppressLevelPage.load()) {
    const int32_t per = PointsPerLevel.load();
    // Reaching the threshold exactly is enough: with 100 per level, 100 points open the page. Zero
    // and -1, which GetLevel treats specially, open nothing here.
    if (per > 0 && GetPoints() >= per) OpenOfferPage(kLevelPage);
  }
}

bool OnlineApi::OfferPageOpen() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (!offerPage_) return false;
  // Pushed and not yet taken by the stack, or on it and not finishing.
  const int32_t state = offerPage_->get_State();
  return state != vmf::Scene::kFinishing && (state == vmf::Scene::kNew || offerPage_->get_Stack() != nullptr);
}

void OnlineApi::OpenOfferPage(int32_t pageMode) {
  // The factory runs outside lock_, so it may call back into this object. The page is stored
  // before the push, so OfferPageOpen already sees it. A null page leaves offerPage_ empty, and
  // the next tick tries again.
  const rt::Ref<vmf::Scene> page = NewMenuScene(pageMode, nullptr);
  {
    std::lock_guard<std::mutex> hold(lock_);
    offerPage_ = page;
  }
  Push(page);
}

rt::Ref<vmf::Scene> OnlineApi::CreateMenuScene(const rt::Ref<ApiEntry>& entry) {
  // Without an entry key the register page comes first, even when an entry was passed; the entry
  // travels along to it. With a key, no entry leads to the list and an entry to its confirmation.
  // The scene is only returned: the caller pushes it, and Tick does not track it as its own page.
  if (!HasEntryKey()) return NewMenuScene(kRegisterPage, entry);
  return NewMenuScene(entry.IsNull() ? kListPage : kConfirmPage, entry);
}

}  // namespace game
