// vmf_sim refuses what it cannot run, before anything runs: exit status 2 and a message naming
// the option or the script line.
#include "apps/sim/sim_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "tests/support/temp_folder.h"

namespace {

// One command line that must be refused. The script is kept as text and gets its path only inside
// the loop, so args never hold --script themselves.
struct Refusal {
  const char* what;
  std::vector<std::string> args;
  const char* script;  // written to a file given with --script; null: none
  // Looked for as a part of stderr, not as the whole of it. Script cases begin at ":1:" or ":2:"
  // because the text before it would be the temp folder's path, which differs from run to run.
  const char* message;
};

TEST(SimRefusals, BadCommandLinesAndScriptsExitWithTwoAndNameTheirCause) {
  // A command line that is accepted by itself, as the run at the end shows, so a case built on it
  // can only be refused for its script.
  const std::vector<std::string> run = {"--seed", "1", "--weeks", "1", "--map", "5"};
  const auto with = [&run](std::initializer_list<std::string> more) {
    std::vector<std::string> out = run;
    out.insert(out.end(), more);
    return out;
  };
  // Numeric cases sit close to their limits: 48001 weeks against 48000, 1001 years against 1000,
  // category 7 against 6. Map 6 falls in the gap of the list 0 to 5 and 7, so a plain upper bound
  // would let it through. A comment line counts towards the line number, hence ":2:" for the
  // negative category.
  const Refusal cases[] = {
      {"a map past the shipped ones", {"--seed", "1", "--weeks", "1", "--map", "99"}, nullptr,
       "--map 99: no such map (the maps are 0 1 2 3 4 5 7)"},
      {"a negative map", {"--seed", "1", "--weeks", "1", "--map", "-3"}, nullptr, "--map -3: no such map"},
      {"a map to dump that is not there", {"--map", "6", "--dump"}, nullptr, "--map 6: no such map"},
      {"too many weeks", {"--seed", "1", "--weeks", "48001"}, nullptr, "--weeks is 0 to 48000"},
      {"too many years", {"--seed", "1", "--years", "1001"}, nullptr, "--years is 1 to 1000"},
      {"a money category past the ledger", run, "1 money 100 7\n", ":1: money categories are 0 to 6"},
      {"a negative money category", run, "# a comment\n1 money 100 -1\n", ":2: money categories are 0 to 6"},
      {"a placement onto water", run, "1 place 10 5 1\n", ":1: tile 5,1 is water"},
      {"a placement onto a road", run, "1 place 10 3 5\n", ":1: tile 3,5 is a road"},
      {"a placement onto a start building", run, "1 place 10 12 5\n", ":1: tile 12,5 is taken by a building"},
      {"two placements on one tile", run, "1 place 10 5 5\n2 place 10 5 5\n", ":2: tile 5,5 is taken by a building"},
      {"a placement onto a road the script lays", run, "1 road 5 5\n2 place 10 5 5\n", ":2: tile 5,5 is a road"},
      {"an event type no rule serves", run, "1 event 23 0 0\n", ":1: no rule serves event type 23"},
      {"a report no rule writes", run, "1 event 9 1 0\n", ":1: no report 1"},
      {"a walker past the pool", run, "1 event 2 80 0\n", ":1: the walker 80 is not 0 to 79"},
      {"a prize past the four", run, "1 event 13 5 0\n", ":1: prizes are 1 to 4, not 5"},
      {"a money category of a deferred booking", run, "1 event 22 100 9\n", ":1: the money category 9 is not 0 to 6"},
  };
  vmf_test::TempFolder folder;
  // The runs read the build's staged data (the save key among it), as vmf_sim beside it does.
  engine::Application::Facts().dataPath = rt::String::FromUtf8(VMF_BINARY_DIR "/share/vmf");
  for (const Refusal& c : cases) {
    std::vector<std::string> args = c.args;
    if (c.script) {
      const std::string path = (folder.path() / "script.txt").string();
      // The unnamed stream is closed at the end of this statement, so the text is on disk before
      // Main reads it. Opening it also empties the file, so no case sees the script of the one
      // before.
      std::ofstream(path) << c.script;
      args.push_back("--script");
      args.push_back(path);
    }
    // Both captures must be fetched before the next round, as gtest allows one per stream at a
    // time. The checks come after that, or their own failure output would be captured too.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = sim::Main(args);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 2) << c.what << "\n" << err;
    EXPECT_NE(err.find(std::string("vmf_sim: ")), std::string::npos) << c.what << "\n" << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << "\n" << err;
    EXPECT_EQ(out.find("week="), std::string::npos) << c.what << ": a week ran\n" << out;
  }
  // The same lines that fit run.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const std::string path = (folder.path() / "good.txt").string();
  // Category 6 and prize 4 are the highest values allowed. Tile 5,5 can be built on twice because
  // the remove between frees it, and the last line may start with a lower number than the line
  // above it.
  std::ofstream(path) << "1 money 100 6\n1 place 10 5 5\n2 remove 5 5\n3 place 10 5 5\n1 event 13 4 0\n";
  const int status = sim::Main(with({"--script", path}));
  const std::string err = testing::internal::GetCapturedStderr();
  // The text is not needed, but fetching it ends the capture and gives stdout back to gtest.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0) << err;
}

}  // namespace
