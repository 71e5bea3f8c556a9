/*
 * Reads a saved game stream or a system record with the game's own readers and reports how many
 * bytes each piece took. Both entry points first set up the game's record through PrepareRecord,
 * then give a reader to Walk, which prints a line whenever the reader reports a finished piece.
 * The record is shared static state, so it has to be prepared before the reading starts.
 */
#include "tools/record_dump/stream_dump.h"

#include <functional>
#include <ostream>
#include <string>

#include "framework/app/config.h"
#include "framework/base/byte_array_input.h"
#include "game/save/stream_sections.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "runtime/exceptions.h"

namespace record_dump {
namespace {

using game::GameMain;

// A fresh record, its master tables registered: the game's when they are built in.
const char* PrepareRecord(bool fixture) {
  vmf::Config::LogEnabled = false;  // the registrars' notices are not part of the dump
  const game::MasterDataSet* builtIn = fixture ? nullptr : game::BuiltInMasterData();
  // builtIn is null when the fixture is asked for and also when no game data is built in, so a run
  // without --fixture can still return "fixture".
  game::InstallStateData(builtIn ? game::GameStateData() : game::BuiltInStateData());
  game::InstallMasterData(builtIn ? builtIn : &game::FixtureMasterData());
  GameMain::InitializeRecord();
  GameMain::InitMasterData();
  return builtIn ? "game" : "fixture";
}

// Reads the pieces, one line each; on a failure one line on err naming the piece it hit.
bool Walk(std::ostream& out, std::ostream& err, const rt::ByteArray& block, const std::string& kind,
          const std::function<std::string(int32_t)>& name, int32_t first,
          const std::function<void(const rt::Ref<vmf::InputStreamBase>&, const std::function<void(int32_t)>&)>& read) {
  const auto in = rt::New<vmf::ByteArrayInput>(block);
  // at is the end of the last finished piece, next the number of the piece being read; the error
  // line needs both.
  int32_t at = 0, next = first;
  try {
    read(in, [&](int32_t k) {
      // With 100 bytes, 60 still available and at = 30, now is 40 and the piece is shown as offset
      // 30, 10 bytes.
      const int32_t now = block.Length() - in->Available();
      out << name(k) << ": offset " << at << ", " << (now - at) << " bytes\n";
      at = now;
      next = k + 1;
    });
  } catch (const std::exception&) {
    err << kind << " stops in " << name(next) << " at offset " << at << ": "
        << rt::DescribeException(std::current_exception()).ToUtf8() << "\n";
    return false;
  }
  out << "end: " << at << " bytes read, " << in->Available() << " left\n";
  return true;
}

}  // namespace

bool DumpGameStream(std::ostream& out, std::ostream& err, const rt::ByteArray& block, bool fixture) {
  const char* set = PrepareRecord(fixture);
  out << "game stream, " << block.Length() << " bytes, master data of the " << set << "\n";
  return Walk(out, err, block, "game stream",
              [](int32_t k) { return "section " + std::to_string(k + 1) + " " + game::save::GameSectionName(k); }, 0,
              game::save::ReadGameSections);
}

bool DumpSystemRecord(std::ostream& out, std::ostream& err, const rt::ByteArray& block, bool fixture) {
  PrepareRecord(fixture);
  out << "system record, " << block.Length() << " bytes\n";
  // Items count from 1 and game sections from 0; the number passed as first names the piece if
  // reading fails before any report.
  const bool whole = Walk(out, err, block, "system record", [](int32_t k) { return "item " + std::to_string(k); }, 1,
                          game::save::ReadSystemItems);
  // Printed after a whole read only, since a stopped one may leave these values unread.
  if (whole)
    out << "data version " << GameMain::DataVersion << ", Table C rows " << GameMain::TableCCount << ", building kinds "
        << GameMain::BuildingKindCount << "\n";
  return whole;
}

}  // namespace record_dump
