// The save package of the data transfer and the pieces around it: what a menu entry packs, the
// header text, the upload items and download ranges, the download replies, and the check of
// received bytes before anything of them is stored (a game record must load as a game record
// whose block 0 the game reads; a full restore's file 0 must load as a settings record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/storage/record_table.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace game::transfer {

struct TransferItem {
  rt::ByteArray bytes;  // null once sent
  rt::String label;
  rt::String index;
};

struct DownloadRange {
  int32_t offset = 0;
  int32_t length = 0;
};

// The store 0 file of a save entry id (0, 1, 10, 11): id % 10 + 1, two more for autosaves.
int32_t FileOfEntry(int32_t id);
// The header item's text for an entry id.
rt::String HeaderText(int32_t id, const rt::String& systemText, int32_t dataVersion, const rt::String& crashNote);
// year.MM.DD_hh.mm.ss
rt::String StampText(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
rt::String StampNow();

// The package of an entry id as the sender's store 0 holds it. A store that raises while a file is
// read gives that file's blob as absent.
rt::ByteArray BuildPackage(int32_t id, int32_t platformCode);
// The header item, then the package in chunks of at most kChunkBytes.
std::vector<TransferItem> UploadItems(const rt::ByteArray& header, const rt::ByteArray& package);
std::vector<DownloadRange> RangesFor(int32_t size);

// At least two bytes and the first two "NG".
bool IsRefusal(const rt::ByteArray& reply);
// The size reply: a decimal int32 from 0 to kMaxDownloadBytes, a leading byte-order mark
// skipped; false for anything else.
bool ParseSizeReply(const rt::ByteArray& reply, int32_t* size);

// Received bytes, parsed and every blob checked; nothing is stored here.
struct ReceivedData {
  enum Shape { kEmpty, kSingleSave, kBareRecord, kFullRestore, kPlatformStores, kInvalid };
  Shape shape = kInvalid;
  int32_t kind = 0;
  // Single save and bare record: the game record. Full restore: one per file of the receiving
  // store (null for an absent blob). Platform stores: the blobs for hooks 0 and 1.
  std::vector<rt::ByteArray> blobs;
  std::string failure;  // why the data was refused
};
ReceivedData CheckReceived(const rt::ByteArray& buffer, int32_t storeFiles, int32_t platformCode);

// A record table of the game record's shape whose block 0 the game reads; the running game's
// state is put back afterwards either way (main thread).
bool IsGameRecord(const rt::ByteArray& bytes);
// A record table of the settings record's shape whose block 0 holds a system record.
bool IsSettingsRecord(const rt::ByteArray& bytes);

// The save summary of game file 1 to 4 in the settings record: date code, money and name from
// the game record (which must load); an empty record marks the position empty.
void WriteSaveSummary(vmf::RecordTable& settings, const rt::ByteArray& record, int32_t file);

}  // namespace game::transfer
