// The import of the previous generation's saves from the user defaults: its system data
// (little-endian, two variants told apart by length) and its saved games (big-endian, read field
// by field straight into the game state). AppManager::ImportLegacySave runs the procedure.
#pragma once

#include <cstdint>

#include "framework/base/input_stream_base.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {
class RecordTable;
}

namespace game {
namespace legacy {

// The user-defaults keys; a slot's keys are followed by its number 0 to 3 in decimal.
constexpr const char* kSystemKey = "vmf.legacy.system";
constexpr const char* kSlotHeaderKey = "vmf.legacy.header.";
constexpr const char* kSlotDataKey = "vmf.legacy.data.";
// The file of save slot store 0 each legacy slot is written to (autosave and manual of the two
// positions, as the summaries name them).
constexpr int32_t kFileIndex[4] = {3, 1, 4, 2};
// An entry this long or longer is the later variant of the system data.
constexpr int32_t kLaterVariantLength = 3958;

// Reads the system data into the game state and writes the legacy slots' summaries into the
// settings record after the fixed fields at the head. Number reads past the end raise the
// stream's end-of-data failure.
void ReadSystemData(const rt::ByteArray& data, bool later, const rt::Ref<vmf::RecordTable>& settings);
// A saved game of the previous generation into the game state (every row in order).
void ReadSavedGame(const rt::Ref<vmf::InputStreamBase>& in);
// A text of the saved game: a big-endian count, that many bytes (fewer at the end of the data,
// the rest taken as zeros), UTF-8, trailing NULs removed; a negative count fails.
rt::String ReadText(const rt::Ref<vmf::InputStreamBase>& in);
// UTF-8 over all the bytes with the trailing NUL characters removed.
rt::String DecodeTrimmed(const rt::ByteArray& bytes, int32_t count);

}  // namespace legacy
}  // namespace game
