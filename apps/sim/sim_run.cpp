#include "apps/sim/sim_run.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "framework/base/random_source.h"
#include "game/app/app_manager.h"
#include "game/app/screen_manager.h"
#include "game/build/map_input_script.h"
#include "game/sim/pending_sections.h"
#include "game/state/field_index.h"
#include "game/state/game_main.h"
#include "game/state/state_data.h"
#include "game/state/state_text.h"
#include "game/state/state_texts.h"

namespace sim {
namespace {

using game::GameMain;

struct UsageError {
  std::string message;
};

int32_t ParseInt(const std::string& text, const std::string& what) {
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || v < INT32_MIN || v > INT32_MAX)
    throw UsageError{what + " needs a 32-bit number, not '" + text + "'"};
  return static_cast<int32_t>(v);
}

struct Booking {
  int32_t update;
  int64_t amount;
  int32_t category;
};

std::vector<Booking> ReadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw UsageError{"cannot read the script " + path};
  std::vector<Booking> out;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream cells(line);
    std::string update, verb, amount, category, rest;
    if (!(cells >> update) || update[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(lineNo);
    if (!(cells >> verb >> amount >> category) || verb != "money" || (cells >> rest))
      throw UsageError{where + ": expected '<update> money <amount> <category>'"};
    const int32_t u = ParseInt(update, where + ": the update");
    if (u < 1) throw UsageError{where + ": updates count from 1"};
    out.push_back(Booking{u, ParseInt(amount, where + ": the amount"), ParseInt(category, where + ": the category")});
  }
  return out;
}

// The data these parts read: the constant tables and the one-character notice marks.
std::vector<std::string> MissingData() {
  std::vector<std::string> missing = game::CheckStateData();
  for (game::texts::Key key : {game::texts::SeparatorText, game::texts::LineBreakText, game::texts::PageBreakText})
    for (int32_t language : {0, 1})
      if (rt::String(game::texts::Lookup(key, language)).Length() != 1)
        missing.push_back(std::string("text ") + key.Id + " (one character)");
  return missing;
}

int32_t Column(int32_t row, int32_t period) {
  int32_t sum = 0;
  for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c) sum += GameMain::Ledger[c][row][period];
  return sum;
}

std::string EventCounts() {
  std::string out;
  for (const auto& [type, count] : game::PendingSections::FreedEvents)
    out += (out.empty() ? "" : ",") + std::to_string(type) + ":" + std::to_string(count);
  return out.empty() ? "-" : out;
}

int Run(int32_t seed, int32_t weeks, int32_t speed, const std::vector<Booking>& script) {
  GameMain::InitializeRecord();
  game::PendingSections::FreedEvents.clear();
  // What the boot scene and the menus do when a game starts.
  GameMain::Rng = rt::New<vmf::RandomSource>(seed);
  GameMain::GameRunning = 1;
  rt::Ref<game::AppManager> app = game::AppManager::Instance();
  app->Game[1] = speed;

  game::MapInputScript::Step = [&script](GameMain& scene) {
    for (const Booking& b : script)
      if (b.update == scene.UpdateFrame) GameMain::AddMoney(b.amount, b.category);
  };

  game::ScreenManager* stack = game::ScreenManager::Instance();
  rt::Ref<GameMain> scene = rt::New<GameMain>();
  stack->Push(scene);

  int32_t week = GameMain::Week;
  int32_t rolled = 0;
  // A week is 286 simulated ticks; a run that stops advancing ends with a message.
  const int64_t maxUpdates = (static_cast<int64_t>(weeks) + 1) * 286 * 4 + 1000;
  for (int64_t updates = 0; rolled < weeks; ++updates) {
    if (updates > maxUpdates) {
      std::cerr << "vmf_sim: the calendar stopped at week " << GameMain::Week << "\n";
      return 1;
    }
    // One loop pass: the update of the top scene, then the draw that readies its next update.
    stack->Tick();
    stack->Draw();
    if (GameMain::Week == week) continue;
    week = GameMain::Week;
    ++rolled;
    std::cout << "week=" << GameMain::Week << " step=" << GameMain::StepOfWeek << " money=" << GameMain::Money
              << " year_in=" << Column(0, 0) << " year_out=" << Column(1, 0) << " month_in=" << Column(0, 1)
              << " month_out=" << Column(1, 1) << " events=" << EventCounts()
              << " autosaves=" << app->CountCalls("SaveGame 1") << " guard=" << scene->DroppedStepFailures << "\n";
  }
  std::cout << "ticks=" << GameMain::TickCount << " guard=" << scene->DroppedStepFailures << "\n";
  return 0;
}

int Dispatch(const std::vector<std::string>& args) {
  bool dump = false, check = false, fixture = false;
  int32_t seed = 0, weeks = -1, speed = 0;
  bool haveSeed = false;
  std::string scriptPath;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--dump-state") {
      dump = true;
    } else if (a == "--check-data") {
      check = true;
    } else if (a == "--fixture") {
      fixture = true;
    } else if (a == "--seed") {
      seed = ParseInt(value(), "--seed");
      haveSeed = true;
    } else if (a == "--weeks") {
      weeks = ParseInt(value(), "--weeks");
      if (weeks < 0) throw UsageError{"--weeks cannot be negative"};
    } else if (a == "--speed") {
      speed = ParseInt(value(), "--speed");
      if (speed != 0 && speed != 1) throw UsageError{"--speed is 0 or 1"};
    } else if (a == "--script") {
      scriptPath = value();
    } else {
      throw UsageError{"unknown argument '" + a + "'"};
    }
  }
  if (fixture) game::InstallStateData(game::BuiltInStateData());
  if (dump) {
    GameMain::InitializeRecord();
    std::cout << game::DumpFieldIndex();
    return 0;
  }
  if (check) {
    const std::vector<std::string> missing = MissingData();
    for (const std::string& m : missing) std::cout << "missing: " << m << "\n";
    if (missing.empty()) std::cout << "data complete\n";
    return missing.empty() ? 0 : 1;
  }
  if (!haveSeed || weeks < 0) throw UsageError{"a run needs --seed S and --weeks N"};
  const std::vector<Booking> script = scriptPath.empty() ? std::vector<Booking>() : ReadScript(scriptPath);
  const std::vector<std::string> missing = MissingData();
  if (!missing.empty()) {
    for (const std::string& m : missing) std::cerr << "vmf_sim: missing data: " << m << "\n";
    return 1;
  }
  return Run(seed, weeks, speed, script);
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  try {
    return Dispatch(args);
  } catch (const UsageError& e) {
    std::cerr << "vmf_sim: " << e.message << "\n"
              << "usage: vmf_sim --dump-state | --check-data [--fixture] | --seed S --weeks N [--speed 0|1] "
                 "[--fixture] [--script FILE]\n";
    return 2;
  }
}

}  // namespace sim
