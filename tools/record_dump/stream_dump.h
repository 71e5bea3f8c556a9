// The streams in byte block 0 of a record table: the saved game section by section and the system
// record item by item, each with its offset and byte count, read into the game's record with the
// master data of the game (or of the test fixture). Returns false, after one line on err naming
// the piece where it stopped, for a stream that does not read to its end.
#pragma once

#include <iosfwd>

#include "runtime/array.h"

namespace record_dump {

bool DumpGameStream(std::ostream& out, std::ostream& err, const rt::ByteArray& block, bool fixture);
bool DumpSystemRecord(std::ostream& out, std::ostream& err, const rt::ByteArray& block, bool fixture);

}  // namespace record_dump
