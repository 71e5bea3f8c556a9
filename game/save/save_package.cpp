/*
 * Packs saves into a byte package for sending, and parses and checks such bytes on the receiving
 * side. BuildPackage writes a head and then length-prefixed blobs; UploadItems cuts the result
 * into chunks behind a header item. On the way back, IsRefusal and ParseSizeReply read the reply,
 * RangesFor splits the size into ranges, and CheckReceived walks the same layout with BlobReader.
 * The writer and the reader must change together, since the kind byte alone tells which blobs
 * follow. The check stores nothing, but IsGameRecord briefly replaces the running game's state and
 * puts it back.
 */
#include "game/save/save_package.h"

#include <algorithm>
#include <ctime>

#include "framework/app/app_core.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/server_clock.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/serializer.h"
#include "game/app/app_manager.h"
#include "game/save/transfer_protocol.h"
#include "game/state/game_main.h"

namespace game::transfer {

namespace {

rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

// A negative value is passed through without padding: 7 gains the leading text, while 12 and -3 do
// not.
rt::String TwoDigits(int32_t v) {
  const rt::String digits = Decimal(v);
  return v >= 0 && v < 10 ? rt::String(kZeroText) + digits : digits;
}

// Length -1 marks an absent blob, which BlobReader::Next turns back into null. An empty blob is
// written with length 0, so the two stay distinct at the receiver.
void WriteBlob(const rt::Ref<vmf::ByteArrayOutput>& out, const rt::ByteArray& blob) {
  if (blob.IsNull()) {
    vmf::Serializer::WriteInt32(out, -1);
    return;
  }
  vmf::Serializer::WriteInt32(out, blob.Length());
  vmf::Serializer::WriteBytesRaw(out, blob);
}

// The payload of a file of store 0; a store that raises gives none.
rt::ByteArray LoadOrNone(const rt::Ref<vmf::SaveSlotStore>& store, int32_t index) {
  try {
    return store->LoadIndex(index);
  } catch (...) {
    return nullptr;
  }
}

rt::ByteArray PlatformStore(int32_t k) {
  // The first call's result is the size handed to the second, so the order matters.
  const int32_t size = vmf::SaveSlotStore::Hook(k, 0);
  return vmf::SaveSlotStore::HookA(k, 0, size);
}

// Reads the blobs of a package past its head, each bounded by the bytes left.
class BlobReader {
 public:
  // Only a reference to the array is kept, so the array must outlive the reader. Reading starts
  // past the head, whose length the caller must have checked.
  explicit BlobReader(const rt::ByteArray& b) : bytes_(b), at_(kPackageHeadBytes) {}
  bool AtEnd() const { return at_ >= bytes_.Length(); }
  // False when the data ends inside a blob's length or its bytes.
  bool Next(rt::ByteArray* blob) {
    if (bytes_.Length() - at_ < 4) return false;
    uint32_t n = 0;
    // High byte first: bytes 0, 0, 1, 4 give 260. Four bytes of 0xFF become -1 after the signed
    // cast, the mark of an absent blob.
    for (int i = 0; i < 4; ++i) n = (n << 8) | bytes_[at_ + i];
    at_ += 4;
    const int32_t length = static_cast<int32_t>(n);
    if (length == -1) {
      *blob = nullptr;
      return true;
    }
    // The length is compared with what is left rather than added to the position, so a huge length
    // cannot overflow the sum.
    if (length < 0 || length > bytes_.Length() - at_) return false;
    rt::ByteArray out(length);
    std::copy(bytes_.begin() + at_, bytes_.begin() + at_ + length, out.begin());
    at_ += length;
    *blob = out;
    return true;
  }

 private:
  const rt::ByteArray& bytes_;
  int32_t at_;
};

// Starts from a fresh result, so blobs gathered before the failure are not handed on.
ReceivedData Refused(const std::string& why) {
  ReceivedData r;
  r.shape = ReceivedData::kInvalid;
  r.failure = why;
  return r;
}

}  // namespace

// Ids 0, 1, 10 and 11 give files 1, 2, 3 and 4; file 0 is left out because it holds the settings
// record.
int32_t FileOfEntry(int32_t id) { return id % 10 + 1 + (id >= 10 && id <= 19 ? 2 : 0); }

rt::String HeaderText(int32_t id, const rt::String& systemText, int32_t dataVersion, const rt::String& crashNote) {
  rt::String text = rt::String(kHeaderTextA) + (systemText.IsNull() ? rt::String::Empty() : systemText) +
                    kHeaderTextB + Decimal(dataVersion) + kHeaderTextC +
                    (crashNote.IsNull() ? rt::String::Empty() : crashNote) + kHeaderTextD;
  if (id == -2) return text + kPlatformDataSuffix;
  if (id == -1) return text + kAllDataSuffix;
  // The number shown counts from 1 within its group, so id 11 shows 2 after the autosave suffix,
  // as id 1 does after the data label.
  if (id >= 10 && id <= 19) return text + kAutosaveSuffix + Decimal(id % 10 + 1);
  if (id >= 0 && id <= 9) return text + kDataItemLabel + Decimal(id % 10 + 1);
  return text;
}

rt::String StampText(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  return Decimal(year) + kDotText + TwoDigits(month) + kDotText + TwoDigits(day) + kDateTimeSeparator +
         TwoDigits(hour) + kDotText + TwoDigits(minute) + kDotText + TwoDigits(second);
}

rt::String StampNow() {
  using C = vmf::CalendarFields;
  if (!vmf::AppCore::get_Instance()) {
    // The device's zone is asked through the application core; without one (tests) the stamp is UTC.
    const time_t seconds = static_cast<time_t>(vmf::ServerClock::NowMillis() / 1000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    return StampText(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  }
  const rt::Ref<C> now = C::Now();
  return StampText(now->Get(C::kYear), now->Get(C::kMonth) + 1, now->Get(C::kDayOfMonth), now->Get(C::kHourOfDay),
                   now->Get(C::kMinute), now->Get(C::kSecond));
}

rt::ByteArray BuildPackage(int32_t id, int32_t platformCode) {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  for (char c : kPackageMark) vmf::Serializer::WriteUInt8(out, static_cast<uint8_t>(c));
  vmf::Serializer::WriteUInt8(out, kFormatByte);
  vmf::Serializer::WriteUInt8(out, platformCode & 0xFF);
  // The id goes out as a signed byte so that -1 and -2 survive; CheckReceived casts it back to
  // int8_t.
  vmf::Serializer::WriteInt8(out, id);
  if (id >= 0) {
    WriteBlob(out, LoadOrNone(vmf::SaveSlotStore::Open(0), FileOfEntry(id)));
  } else if (id == -2) {
    WriteBlob(out, PlatformStore(0));
    WriteBlob(out, PlatformStore(1));
  } else if (id == -1) {
    // With platform code 0 the whole data is one platform blob; otherwise it is one blob per file
    // of store 0, in index order. CheckReceived makes the same choice from the code it is given.
    if (platformCode != 0) {
      const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
      const int32_t n = store->NextGeneration();
      // A missing file reads as an empty payload; a damaged one goes as absent, so a receiver keeps
      // its own copy of that file instead of an empty one.
      for (int32_t i = 0; i < n; ++i) WriteBlob(out, LoadOrNone(store, i));
      store->Close();
    } else {
      WriteBlob(out, PlatformStore(0));
    }
  }
  return out->ToArray();
}

std::vector<TransferItem> UploadItems(const rt::ByteArray& header, const rt::ByteArray& package) {
  std::vector<TransferItem> items;
  items.push_back({header, kHeaderItemLabel, kZeroText});
  const int32_t n = package.Length();
  // The c == 0 test makes an empty package still yield one empty data item. A package one byte
  // longer than kChunkBytes yields two, the second holding a single byte.
  for (int32_t c = 0, at = 0; at < n || c == 0; ++c, at += kChunkBytes) {
    const int32_t length = std::min(kChunkBytes, n - at);
    rt::ByteArray chunk(std::max(length, 0));
    if (length > 0) std::copy(package.begin() + at, package.begin() + at + length, chunk.begin());
    items.push_back({chunk, kDataItemLabel, Decimal(c)});
  }
  return items;
}

std::vector<DownloadRange> RangesFor(int32_t size) {
  std::vector<DownloadRange> ranges;
  // The last range is shortened to what remains; a size of 0 gives no ranges.
  for (int32_t offset = 0; offset < size; offset += kChunkBytes)
    ranges.push_back({offset, std::min(kChunkBytes, size - offset)});
  return ranges;
}

// ParseSizeReply returns false for such a reply too, so this test is what tells a refusal from a
// malformed size.
bool IsRefusal(const rt::ByteArray& reply) {
  return !reply.IsNull() && reply.Length() >= 2 && reply[0] == 'N' && reply[1] == 'G';
}

bool ParseSizeReply(const rt::ByteArray& reply, int32_t* size) {
  if (reply.IsNull()) return false;
  int32_t at = 0;
  if (reply.Length() >= 3 && reply[0] == 0xEF && reply[1] == 0xBB && reply[2] == 0xBF) at = 3;
  // A reply with nothing after the byte-order mark fails. Ten digits at most keep the sum far
  // inside int64_t, so the limit can be checked before narrowing to int32_t.
  if (at >= reply.Length() || reply.Length() - at > 10) return false;
  int64_t value = 0;
  for (int32_t i = at; i < reply.Length(); ++i) {
    if (reply[i] < '0' || reply[i] > '9') return false;
    value = value * 10 + (reply[i] - '0');
  }
  if (value > kMaxDownloadBytes) return false;
  *size = static_cast<int32_t>(value);
  return true;
}

bool IsGameRecord(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() == 0) return false;
  const rt::Ref<vmf::RecordTable> record = AppManager::NewGameFromTemplate();
  try {
    record->Load(bytes);
  } catch (...) {
    return false;
  }
  if (record->Blobs.IsNull() || record->Blobs.Length() < 1 || record->Blobs[0].IsNull()) return false;
  // The running game's state, put back once the received one has been read (a failed read puts
  // it back by itself).
  const auto snapshot = rt::New<vmf::ByteArrayOutput>();
  // Must be taken before the trial read, which loads the received block into the live game state.
  GameMain::WriteGameData(snapshot);
  const rt::ByteArray before = snapshot->ToArray();
  try {
    GameMain::TryReadGameData(rt::New<vmf::ByteArrayInput>(record->Blobs[0]));
  } catch (...) {
    return false;
  }
  GameMain::ReadGameData(rt::New<vmf::ByteArrayInput>(before));
  return true;
}

bool IsSettingsRecord(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() == 0) return false;
  try {
    const rt::Ref<vmf::RecordTable> record = AppManager::NewSettingsFromTemplate();
    record->Load(bytes);
    // WriteSaveSummary indexes Strings and Ints up to 9, which these minimum lengths cover. Block
    // 0 is only tested for presence here, not read.
    return !record->Blobs.IsNull() && record->Blobs.Length() >= 1 && !record->Blobs[0].IsNull() &&
           !record->Strings.IsNull() && record->Strings.Length() >= 11 && !record->Ints.IsNull() &&
           record->Ints.Length() >= 16;
  } catch (...) {
    return false;
  }
}

ReceivedData CheckReceived(const rt::ByteArray& b, int32_t storeFiles, int32_t platformCode) {
  if (b.IsNull() || b.Length() == 0) {
    ReceivedData r;
    r.shape = ReceivedData::kEmpty;
    return r;
  }
  const bool marked = b.Length() >= kPackageHeadBytes && b[0] == kPackageMark[0] && b[1] == kPackageMark[1] &&
                      b[2] == kPackageMark[2] && b[3] == kPackageMark[3];
  if (!marked) {
    // An older sender's bare game record.
    if (!IsGameRecord(b)) return Refused("neither a package nor a game record");
    ReceivedData r;
    r.shape = ReceivedData::kBareRecord;
    r.blobs.push_back(b);
    return r;
  }
  ReceivedData r;
  // The signed cast matters: byte 0xFE becomes -2, the platform stores' kind.
  r.kind = static_cast<int8_t>(b[6]);
  BlobReader reader(b);
  rt::ByteArray blob;
  if (r.kind == 0 || r.kind == 1 || r.kind == 10 || r.kind == 11) {
    if (!reader.Next(&blob)) return Refused("the save's blob runs past the end");
    // An absent or empty blob fails here as well, so a single save the sender could not load is
    // refused; a full restore accepts such blobs.
    if (!IsGameRecord(blob)) return Refused("the save is not a game record the game reads");
    r.shape = ReceivedData::kSingleSave;
    r.blobs.push_back(blob);
    return r;
  }
  if (r.kind == -2 || (r.kind == -1 && platformCode == 0)) {
    const int32_t count = r.kind == -2 ? 2 : 1;
    for (int32_t i = 0; i < count; ++i) {
      if (!reader.Next(&blob)) return Refused("a platform blob runs past the end");
      r.blobs.push_back(blob);
    }
    r.shape = ReceivedData::kPlatformStores;
    return r;
  }
  if (r.kind == -1) {
    if (storeFiles < 1) return Refused("this device's store holds no files to restore");
    for (int32_t i = 0; i < storeFiles; ++i) {
      if (reader.AtEnd()) return Refused("the package holds fewer files than this device's store");
      if (!reader.Next(&blob)) return Refused("a file's blob runs past the end");
      // Empty blobs are files the sender did not have.
      if (!blob.IsNull() && blob.Length() > 0) {
        if (i == 0 && !IsSettingsRecord(blob)) return Refused("file 0 is not a settings record");
        if (i > 0 && !IsGameRecord(blob)) return Refused("a game file is not a game record the game reads");
      }
      // Absent and empty blobs are kept too, so that a blob's position stays equal to its file
      // index.
      r.blobs.push_back(blob);
    }
    r.shape = ReceivedData::kFullRestore;
    return r;
  }
  return Refused("unknown package kind " + std::to_string(r.kind));
}

void WriteSaveSummary(vmf::RecordTable& settings, const rt::ByteArray& bytes, int32_t file) {
  const bool autosave = file == 3 || file == 4;
  // Files 1 and 3 use the first position of their group, 2 and 4 the second. File 4 thus fills
  // Ints[9], Strings[9] and Strings[7]; file 1 fills Ints[6], Strings[4] and Strings[2].
  const int32_t s = (file == 1 || file == 3) ? 0 : 1;
  if (bytes.IsNull() || bytes.Length() == 0) {
    // The texts of an empty position come from a new settings record, and -1 stands in place of a
    // date code.
    const rt::Ref<vmf::RecordTable> empty = AppManager::NewSettingsFromTemplate();
    settings.Ints[(autosave ? 8 : 6) + s] = -1;
    settings.Strings[(autosave ? 8 : 4) + s] = empty->Strings[(autosave ? 8 : 4) + s];
    settings.Strings[(autosave ? 6 : 2) + s] = empty->Strings[(autosave ? 6 : 2) + s];
    return;
  }
  const rt::Ref<vmf::RecordTable> record = AppManager::NewGameFromTemplate();
  // Loaded before anything is written, so a load that raises leaves the settings as they were.
  record->Load(bytes);
  // Packs three numbers into decimal places: 2001, 4 and 9 give 20010409.
  settings.Ints[(autosave ? 8 : 6) + s] = record->Ints[7] * 10000 + record->Ints[8] * 100 + record->Ints[9];
  settings.Strings[(autosave ? 8 : 4) + s] = Decimal(record->Longs[0]);
  settings.Strings[(autosave ? 6 : 2) + s] = record->Strings[0].IsNull() ? rt::String::Empty() : record->Strings[0];
}

}  // namespace game::transfer
