// Writes a seeded random-input script for a headless run of the game: taps, drags, pinches, soft
// keys, arrows, SELECT and the number keys, typed text, pauses and focus changes, over the
// 240 x 280 logical screen the scripted runs use. Taps lean toward where the game's windows put
// their buttons (soft-key labels, list rows, answer buttons, page arrows, tabs), so a run gets
// through the title and into the menus instead of tapping empty map. The same seed always writes
// the same script, so a failing run replays from its file.
//   vmf_random_script --seed N --frames N [--out FILE]
// Exit status: 0 written, 1 the file could not be written, 2 bad arguments.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/files.h"
#include "runtime/exceptions.h"
#include "tools/command_line.h"

namespace {

constexpr const char* kUsage = "usage: vmf_random_script --seed N --frames N [--out FILE]\n";
constexpr int kWidth = 240, kHeight = 280;

struct Spot {
  int x, y, w, h;  // logical pixels, where the taps land
};

// Where the windows' buttons mostly are: soft keys, list rows, the answer row of the message box,
// the page arrows and tabs at the top of a window, the side bar, the middle of the map.
constexpr Spot kSpots[] = {
    {0, 250, 60, 30},    {180, 250, 60, 30},  // soft-key labels
    {24, 118, 189, 100},                      // list rows
    {60, 178, 120, 20},                       // answer buttons
    {20, 74, 30, 30},    {190, 74, 30, 30},   // page arrows
    {10, 45, 220, 30},                        // tabs and window titles
    {170, 60, 70, 190},                       // the side bar
    {40, 80, 160, 150},                       // the map's middle
};

class Writer {
 public:
  explicit Writer(uint64_t seed) : rng_(seed) {}

  std::string Write(int32_t frames) {
    out_ << "# Random input, seed " << seed_line_ << "\nscreen 480 560\nlogical 240 280\n";
    int32_t t = 2;
    while (t < frames) t = Event(t, frames);
    out_ << frames << " quit\n";
    return out_.str();
  }
  void SetSeedLine(const std::string& s) { seed_line_ = s; }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Point(int& x, int& y) {
    if (Uniform(0, 3) == 0) {
      x = Uniform(0, kWidth - 1);
      y = Uniform(0, kHeight - 1);
      return;
    }
    const Spot& s = kSpots[Uniform(0, static_cast<int>(std::size(kSpots)) - 1)];
    x = s.x + Uniform(0, s.w - 1);
    y = s.y + Uniform(0, s.h - 1);
  }

  void Key(int32_t t, int code) { out_ << t << " key press " << code << "\n"; }

  // One event at tick t; returns the tick of the next.
  int32_t Event(int32_t t, int32_t frames) {
    const int kind = Uniform(0, 99);
    int x = 0, y = 0;
    if (kind < 30) {  // a tap
      Point(x, y);
      out_ << t << " down 0 " << x << " " << y << "\n" << t + 1 << " up 0 " << x << " " << y << "\n";
      return t + Uniform(2, 10);
    }
    if (kind < 38) {  // a drag
      Point(x, y);
      out_ << t << " down 0 " << x << " " << y << "\n";
      const int steps = Uniform(2, 8);
      int32_t at = t;
      for (int i = 0; i < steps && at + 1 < frames; ++i) {
        x = std::clamp(x + Uniform(-30, 30), 0, kWidth - 1);
        y = std::clamp(y + Uniform(-30, 30), 0, kHeight - 1);
        out_ << ++at << " move 0 " << x << " " << y << "\n";
      }
      out_ << at + 1 << " up 0 " << x << " " << y << "\n";
      return at + Uniform(2, 8);
    }
    if (kind < 42) {  // a pinch: the wheel's steps, far enough apart to be separate gestures
      Point(x, y);
      out_ << t << " wheel " << (Uniform(0, 1) ? "" : "-") << Uniform(1, 3) << " " << x << " " << y << "\n";
      return t + Uniform(12, 20);
    }
    if (kind < 56) {  // SELECT
      Key(t, 13);
      return t + Uniform(2, 8);
    }
    if (kind < 74) {  // arrows
      Key(t, 273 + Uniform(0, 3));
      return t + Uniform(1, 6);
    }
    if (kind < 84) {  // the soft keys
      Key(t, Uniform(0, 1) ? 303 : 304);
      return t + Uniform(3, 10);
    }
    if (kind < 89) {  // number keys, '*' and '#'
      const int pick = Uniform(0, 11);
      Key(t, pick < 10 ? 48 + pick : (pick == 10 ? 42 : 35));
      return t + Uniform(2, 8);
    }
    if (kind < 91) {  // typed text, for a name entry that happens to be open
      static const char* kWords[] = {"Ana", "Town", "Mori", "x7", "Q"};
      out_ << t << " char " << kWords[Uniform(0, 4)] << "\n";
      return t + Uniform(2, 6);
    }
    if (kind < 92) {  // the back key
      Key(t, 27);
      return t + Uniform(3, 10);
    }
    if (kind < 93) {  // the application sent away and back
      const bool pause = Uniform(0, 1) == 0;
      out_ << t << (pause ? " pause\n" : " focus lost\n");
      const int32_t back = t + Uniform(1, 5);
      out_ << back << (pause ? " resume\n" : " focus gained\n");
      return back + Uniform(1, 4);
    }
    return t + Uniform(5, 40);  // let the game run
  }

  std::mt19937_64 rng_;
  std::ostringstream out_;
  std::string seed_line_;
};

bool Number(const char* text, int64_t lo, int64_t hi, int64_t& out) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (text[used] != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// A value the option cannot take: its line, then the usage.
int BadValue(const char* option, const char* value, const char* wanted) {
  std::cerr << "vmf_random_script: " << option << " takes " << wanted << ", not \"" << value << "\"\n";
  return vmf_cli::UsageError(kUsage);
}

int main(int argc, char** argv) {
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  int64_t seed = -1, frames = -1;
  std::string outPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return vmf_cli::UsageError(kUsage);
    if (arg == "--seed") {
      if (!Number(argv[++i], 0, INT64_MAX, seed)) return BadValue("--seed", argv[i], "a whole number from 0");
    } else if (arg == "--frames") {
      if (!Number(argv[++i], 10, 10000000, frames)) return BadValue("--frames", argv[i], "10 to 10000000");
    } else if (arg == "--out") {
      outPath = argv[++i];
    } else {
      return vmf_cli::UsageError(kUsage);
    }
  }
  if (seed < 0 || frames < 0) return vmf_cli::UsageError(kUsage);
  Writer w(static_cast<uint64_t>(seed));
  w.SetSeedLine(std::to_string(seed) + ", " + std::to_string(frames) + " frames");
  const std::string text = w.Write(static_cast<int32_t>(frames));
  if (outPath.empty()) {
    std::cout << text;
    return 0;
  }
  try {
    engine::Files::WriteAllBytes(outPath, rt::ByteArray::FromRange(text.begin(), text.end()));
  } catch (const rt::Exception& e) {
    std::cerr << "vmf_random_script: cannot write " << outPath << ": " << e.Message().ToUtf8() << "\n";
    return vmf_cli::kFailed;
  }
  return 0;
}
