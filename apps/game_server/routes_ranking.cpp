// The ranking of towns: its records are the record endpoint's and the table queries' (the town and
// top-list tables of schema step 10); the seeded towns' pictures come from the fixture folder.
#include <fstream>
#include <sstream>
#include <string>

#include "apps/game_server/routes.h"
#include "game/online/ranking_protocol.h"

namespace game_server {

namespace rp = game::ranking_protocol;
namespace np = vmf::net_protocol;

// town_N.png of the fixture folder for record number 1 of user 900 + N, stored as the client
// stores a binary field (a flag byte 0, then the bytes).
void SeedRankingPictures(Store& store) {
  const std::string table = std::string(np::kRecordTablePrefix) + rp::kTablePrefix + "216" + rp::kTownSuffix;
  for (int n = 1; n <= 9; ++n) {
    std::ifstream in(std::string(VMF_RANKING_PICTURES) + "/town_" + std::to_string(n) + ".png", std::ios::binary);
    if (!in) continue;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string png = bytes.str();
    Blob stored(1, 0);
    stored.insert(stored.end(), png.begin(), png.end());
    store.Exec("UPDATE \"" + table + "\" SET " + rp::kPictureField + " = ? WHERE user_number = ? AND record_no = 1",
               {stored, static_cast<int64_t>(900 + n)});
  }
}

}  // namespace game_server
