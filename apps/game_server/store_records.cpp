// The record endpoint's tables: their schema step, from record_tables.sql.
#include "apps/game_server/store.h"

namespace game_server {

const char* const kRecordTablesStep =
#include "record_tables.inc"
    ;

}  // namespace game_server
