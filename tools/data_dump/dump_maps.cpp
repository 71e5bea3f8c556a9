/*
 * Reports on and checks the game data by running the game's own loader and then reading the static
 * state it leaves in GameMain. LoadFresh sets that state up and loads one map; the grid and
 * building output reads whatever was loaded last, so a load has to come first and each further
 * load replaces the one before. CheckMaps goes on to change that state by running construction
 * passes, so it reads the walks from a map whose start buildings have had time to finish.
 */
#include "tools/data_dump/dump_maps.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "framework/base/random_source.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "tools/data_dump/dump.h"
#include "framework/text/language.h"
#include "game/sim/event_rules.h"
#include "game/walkers/start_walks.h"
#include "tools/data_gen/texts_check.h"
#include "tools/data_gen/map_source.h"
#include "tools/tsv/tsv.h"

namespace data_dump {
namespace {

using game::GameMain;
namespace fs = std::filesystem;

// Loads a map on a fresh record as a new game does; the number of start buildings placed.
int LoadFresh(int32_t mapId) {
  // GameMain's state is static, and CheckMaps and GameDataInventory load six maps in a row, so
  // everything is set up again before each map.
  game::InstallStateData(game::GameStateData());
  GameMain::InitializeRecord();
  // A new source with a fixed seed restarts the random sequence, so what one load draws does not
  // depend on the maps loaded before it.
  GameMain::Rng = rt::New<vmf::RandomSource>(1);
  GameMain::InitMasterData();
  GameMain::GameRunning = 1;
  GameMain::LoadMap(mapId);
  int placed = 0;
  for (int32_t s = 0; s < GameMain::BuildingSlots; ++s) placed += GameMain::BuildingInUse[s] == 1;
  return placed;
}

// Indexed by tile value 0 to 3. Values 0 and 3 share the same character, so the printed grid does
// not tell them apart.
constexpr const char* kTileChars = ".#~.";
// Twenty characters for the values 0 to 19: 9 prints as 9, 10 as a and 19 as j.
constexpr const char* kRoadChars = "0123456789abcdefghij";

}  // namespace

std::string MapGrids() {
  std::string tiles = "tiles\n", levels = "levels\n", terrain = "terrain\n";
  for (int32_t r = 0; r < GameMain::MapRows; ++r) {
    for (int32_t c = 0; c < GameMain::MapCols; ++c) {
      const int32_t t = GameMain::TileGrid[r][c];
      const int32_t h = GameMain::HeightGrid[r][c];
      // A value outside the table prints as '?', which keeps every row at its full width.
      tiles += t >= 0 && t <= 3 ? kTileChars[t] : '?';
      // One height value carries two things: the level is the quotient by 20 and the terrain the
      // remainder. A height of 47 gives level 2 and terrain 7. A single digit covers levels 0 to
      // 9, that is heights up to 199.
      levels += static_cast<char>('0' + h / 20);
      terrain += datagen::TerrainChar(h % 20);
    }
    tiles += '\n';
    levels += '\n';
    terrain += '\n';
  }
  return tiles + levels + terrain;
}

int DumpMap(const Args& args) {
  if (args.size() != 1) throw UsageError("a map number is needed");
  const int32_t id = vmf_tools::ParseInt(args[0], "map id");
  // The maps of the data set, as vmf_sim takes them: the loader would read any other number as
  // the last map without its start.
  const std::vector<int32_t>& ids = game::InstalledMasterData().mapIds;
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    std::string list;
    for (int32_t m : ids) list += (list.empty() ? "" : " ") + std::to_string(m);
    throw std::runtime_error("map " + std::to_string(id) + ": there is no such map (the maps are " + list + ")");
  }
  const int placed = LoadFresh(id);
  std::printf("map %d: %d x %d, camera %d,%d, %d buildings\n", id, GameMain::MapRows, GameMain::MapCols,
              GameMain::CameraCentreX, GameMain::CameraCentreY, placed);
  std::printf("%s", MapGrids().c_str());
  std::string roads = "roads\n", buildings = "buildings\n";
  for (int32_t r = 0; r < GameMain::MapRows; ++r) {
    for (int32_t c = 0; c < GameMain::MapCols; ++c) {
      const int32_t v = GameMain::ObjectGrid[r][c];
      // ObjectGrid is taken as a road shape only where the tile value is 1: there 12 prints as c,
      // and a value outside 0 to 19 as '*'. Other tiles print as '.', whatever their object value
      // is.
      roads += GameMain::TileGrid[r][c] == 1 && v >= 0 && v < 20 ? kRoadChars[v]
               : GameMain::TileGrid[r][c] == 1                   ? '*'
                                                                 : '.';
    }
    roads += '\n';
  }
  // BuildingKind holds an index into the kind table, so the number printed is looked up through
  // BuildingKindId. Slots not in use are left out, which can leave gaps in the slot numbers.
  for (int32_t s = 0; s < GameMain::BuildingSlots; ++s)
    if (GameMain::BuildingInUse[s] == 1)
      buildings += "  " + std::to_string(s) + " kind " +
                   std::to_string(GameMain::BuildingKindId[GameMain::BuildingKind[s]]) + " at " +
                   std::to_string(GameMain::BuildingRow[s]) + "," + std::to_string(GameMain::BuildingCol[s]) + " " +
                   GameMain::BuildingName[s].ToUtf8() + "\n";
  std::printf("%s%s", roads.c_str(), buildings.c_str());
  return 0;
}

int CheckMaps(const Args& args) {
  // A second argument other than --walks leaves this false, and the test below then rejects it as
  // a usage error.
  const bool verbose = args.size() == 2 && args[1] == "--walks";
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !verbose))
    throw UsageError("a data folder is needed, optionally with --walks");
  // Problems are gathered, not thrown, so one run covers all the maps; they are printed together
  // at the end and decide the exit value.
  std::vector<std::string> problems;
  std::vector<std::string> textFiles;
  for (const auto& e : fs::directory_iterator(fs::path(args[0]) / "texts"))
    if (e.path().extension() == ".tsv") textFiles.push_back(e.path().string());
  std::sort(textFiles.begin(), textFiles.end());
  std::vector<std::string> ignored;  // the text build reports the rows' own faults
  const datagen::TextSet texts = datagen::LoadTexts(textFiles, ignored);
  for (int32_t id = 0; id <= 5; ++id) {
    LoadFresh(id);
    // The texts that take the map's name read it from the map's TableM row: in both languages it
    // must be the name the map's source gives.
    const std::string where = "map " + std::to_string(id);
    const datagen::MapSource source =
        datagen::ReadMapSource((fs::path(args[0]) / "maps" / ("map" + std::to_string(id) + ".txt")).string());
    // The count is tested first, so the key is not read past the rows in use. Without a key there
    // is no name to compare, and the language checks are skipped.
    if (id >= GameMain::TableMCount || GameMain::TableMTextKey[id].IsNull()) {
      problems.push_back(where + ": no TableM row names it");
    } else {
      for (int32_t language : {0, 1}) {
        vmf::Language::ForcedIndex = language;
        // Names looked up under the previous language may still be cached, so the cache is cleared
        // after each switch and before MapName is called.
        vmf::Language::ClearCache();
        const std::string name = game::event_rules::MapName().ToUtf8();
        const datagen::TextRow* row = texts.Find(source.nameId);
        // Language 0 is compared with the Japanese text and 1 with the English one. If the text id
        // is unknown, the wanted value becomes a "<no text ...>" marker, so the mismatch is
        // reported with the id in it.
        const std::string want = row == nullptr ? "<no text " + source.nameId + ">" : language == 0 ? row->ja : row->en;
        // A '{' means a placeholder was left unfilled, which is a problem even if the source text
        // reads the same.
        if (name.empty() || name.find('{') != std::string::npos || name != want)
          problems.push_back(where + ", language " + std::to_string(language) + ": the map's name in texts is '" +
                             name + "', not '" + want + "' (" + source.nameId + ")");
      }
      // Takes back the language forced by the loop and drops the texts cached under it before the
      // rest of the checks and the next map.
      vmf::Language::ForcedIndex = -1;
      vmf::Language::ClearCache();
    }
    // The start buildings finish in the first construction passes; only then do they let walkers through.
    const auto unfinished = [] {
      // A building in use counts as finished once its state is 0.
      for (int32_t b = 0; b < GameMain::BuildingSlots; ++b)
        if (GameMain::BuildingInUse[b] == 1 && GameMain::BuildingState[b] != 0) return true;
      return false;
    };
    // Stops as soon as all buildings are finished. The limit of 10000 passes ends the loop if one
    // never finishes, and the walks are then checked with the buildings as they stand.
    for (int32_t pass = 0; pass < 10000 && unfinished(); ++pass) GameMain::RunConstructionPass();
    const std::vector<game::StartWalk> walks = game::StartWalks();
    if (verbose)
      for (const game::StartWalk& w : walks)
        std::printf("map %d home %d kind %d at %d,%d work %d shop %d\n", id, w.slot, w.kind, w.row, w.col, w.work,
                    w.shop);
    // Works on the map as it now stands, so it has to follow the construction passes and come
    // before the next load.
    for (const std::string& p : game::CheckStartWalks(id)) problems.push_back(p);
    std::printf("map %d: %zu start homes, walking range %d\n", id, walks.size(), game::StartWalkRange());
  }
  for (const std::string& p : problems) std::fprintf(stderr, "vmf_data_dump maps: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}

int DumpTables(const Args& args) {
  if (!args.empty()) throw UsageError("no arguments are taken");
  // Needed for its master data step, which fills the counts printed below; no grid is read here,
  // so no particular map is asked for.
  LoadFresh(-1);
  std::printf(
      "labels %d\nbuilding kinds %d\nTableC %d\nroles %d\ncharacters %d\nTableG %d\nparam bonus %d\n"
      "TableI %d\nTableJ %d\nTableM %d\nsprite frames up to %d\n",
      GameMain::LabelCount, GameMain::BuildingKindCount, GameMain::TableCCount, GameMain::RoleCount,
      GameMain::CharacterCount, GameMain::TableGCount, GameMain::ParamBonusCount, GameMain::TableICount,
      GameMain::TableJCount, GameMain::TableMCount, GameMain::SpriteFrameCount);
  int registrations = 0, kinds = 0;
  for (int32_t k = 0; k < GameMain::BuildingKindCount; ++k) {
    // Adds up all the rows but counts a kind only if it has at least one: row counts of 3, 0 and 2
    // give 5 registrations for 2 kinds.
    registrations += GameMain::TableERowsOfKind[k];
    kinds += GameMain::TableERowsOfKind[k] > 0;
  }
  std::printf("kind level registrations %d for %d kinds\n", registrations, kinds);
  // Prints a line for each table, its name followed by its values. They come from a new call to
  // GameStateData, not from what GameMain holds after the load.
  for (const auto& [name, values] : game::GameStateData()) {
    std::printf("%s", name.c_str());
    for (int32_t v : values) std::printf(" %d", v);
    std::printf("\n");
  }
  return 0;
}

std::vector<std::string> GameDataInventory(const std::string& dataDir) {
  std::vector<std::string> out;
  std::vector<fs::path> files;
  std::error_code ec;  // a data folder without texts or master tables counts none
  // If the folder cannot be opened, this form of the iterator sets ec and equals the end iterator,
  // so the loop simply does not run.
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "texts", ec))
    if (e.path().extension() == ".tsv") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const vmf_tools::Tsv t = vmf_tools::ReadTsv(f.string(), vmf_tools::TsvRows::kMayEndEarly);
    int ja = 0, en = 0;
    for (const vmf_tools::TsvRow& row : t.rows) {
      // Cells are taken by position, 1 for Japanese and 2 for English, and a row may end early, so
      // its length is tested first. A row of two cells can count only for Japanese.
      ja += row.cells.size() > 1 && !row.cells[1].empty();
      en += row.cells.size() > 2 && !row.cells[2].empty();
    }
    out.push_back("texts " + f.stem().string() + ": " + std::to_string(t.rows.size()) + " ids, ja " +
                  std::to_string(ja) + ", en " + std::to_string(en));
  }
  // The list is used again for the master tables; without clearing it, the text files would be
  // counted among them.
  files.clear();
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "master", ec))
    if (e.path().extension() == ".tsv") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files)
    out.push_back("master table " + f.stem().string() + ": " +
                  std::to_string(vmf_tools::ReadTsv(f.string()).rows.size()) + " rows");
  for (int32_t id = 0; id <= 5; ++id) {
    // Replaces whatever map GameMain held, so a caller must not rely on an earlier load after this
    // function returns. The line sets the buildings placed against those the map's start asks for,
    // so a start building that was not placed shows as a difference.
    const int placed = LoadFresh(id);
    out.push_back("map " + std::to_string(id) + ": " + std::to_string(GameMain::MapRows) + " x " +
                  std::to_string(GameMain::MapCols) + ", " + std::to_string(placed) + " of " +
                  std::to_string(game::StartBuildings(id).size()) + " start buildings placed");
  }
  return out;
}

}  // namespace data_dump
