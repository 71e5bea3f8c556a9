// The safety net of a received install: before the first file of store 0 is replaced, every file
// about to be replaced is copied as it is stored (scrambled, with its checksum) into the folder
// transfer_backup/ beside store 0's files, with index.txt naming each file and whether it existed.
// One set only: the latest transfer's, which replaces the previous one. The files are then replaced
// one by one through the store's replacing writes; when one fails, every file already replaced
// (and the failed one) is put back from the backup and the failure goes on to the caller.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/array.h"

namespace game {

class TransferBackup {
 public:
  static constexpr const char* kFolder = "transfer_backup/";
  static constexpr const char* kIndexName = "transfer_backup/index.txt";

  // (file index, payload) pairs, written in the order given.
  static void ReplaceFiles(const std::vector<std::pair<int32_t, rt::ByteArray>>& files);
};

}  // namespace game
