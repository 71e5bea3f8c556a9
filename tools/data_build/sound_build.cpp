#include "tools/data_build/sound_build.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/audio_synth/synth.h"

namespace fs = std::filesystem;

namespace vmf_tools {

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error(p.string() + ": cannot be read");
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Scrambled(const std::vector<uint8_t>& bytes, const fs::path& data) {
  const rt::ByteArray key = vmf::ScrambleKeyFile::Read((data / vmf::ScrambleKeyFile::kSaveKeyFile).string());
  if (key.IsNull()) throw std::runtime_error("the save scramble key is missing from data/settings");
  rt::ByteArray b(static_cast<int32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), b.Data());
  const rt::ByteArray x = vmf::XorScrambler::XorWithKey(b, key);
  return std::vector<uint8_t>(x.Data(), x.Data() + x.Length());
}

void Build(const fs::path& data, const fs::path& out) {
  const fs::path dir = data / "sounds";
  const fs::path listFile = dir / "sounds.tsv";
  std::istringstream rows(ReadText(listFile));
  std::string line, list;
  std::set<std::string> names, scores;
  int expected = 0;
  for (int n = 1; std::getline(rows, line); ++n) {
    if (n == 1 || line.empty() || line[0] == '#') continue;
    const std::string at = listFile.string() + ":" + std::to_string(n) + ": ";
    std::vector<std::string> cells;
    std::istringstream split(line);
    for (std::string c; std::getline(split, c, '\t');) cells.push_back(c);
    if (cells.size() < 3) throw std::runtime_error(at + "a row needs number, name and kind");
    if (cells[0] != std::to_string(expected))
      throw std::runtime_error(at + "sound " + cells[0] + " out of order, " + std::to_string(expected) + " expected");
    const std::string& name = cells[1];
    const std::string& kind = cells[2];
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
      throw std::runtime_error(at + "the name \"" + name + "\" is not lower-case letters, digits and '_'");
    if (!names.insert(name).second) throw std::runtime_error(at + "the name \"" + name + "\" is used twice");
    if (kind != "music" && kind != "intro" && kind != "effect")
      throw std::runtime_error(at + "kind \"" + kind + "\" is not music, intro or effect");
    const std::string scoreName = cells[0] + ".score";
    scores.insert(scoreName);
    const Score score = ParseScore((dir / scoreName).string(), ReadText(dir / scoreName));
    if (score.loop != (kind == "music"))
      throw std::runtime_error(at + (kind == "music" ? "music loops: its score needs \"loop yes\""
                                                     : "only music loops: its score needs \"loop no\""));
    const std::vector<int16_t> samples = RenderScore(score);
    const double seconds = static_cast<double>(samples.size()) / score.rate;
    if (kind == "effect" && seconds > kMaxEffectSeconds)
      throw std::runtime_error(at + "the effect lasts " + std::to_string(seconds) + " s, at most " +
                               std::to_string(kMaxEffectSeconds) + " s");
    const fs::path wav = out / kSoundFolder / (name + ".wav");
    if (!WriteFileBytes(wav.string(), EncodeWav(samples, score.rate)))
      throw std::runtime_error(wav.string() + ": cannot be written");
    // Lines are joined, not ended: a list's empty last line would name a sixteenth, empty slot.
    list += (list.empty() ? "" : "\n") + cells[0] + "\t" + name + ".wav";
    ++expected;
  }
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".score" && !scores.count(e.path().filename().string()))
      throw std::runtime_error(e.path().string() + ": no row of sounds.tsv names this score");
  ArchiveWriter archive;
  archive.Add(kSoundList, list);
  const fs::path file = out / kSoundArchive;
  if (!WriteFileBytes(file.string(), Scrambled(archive.Build(), data)))
    throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace

bool BuildSounds(const fs::path& data, const fs::path& out) {
  try {
    Build(data, out);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return false;
  }
}

}  // namespace vmf_tools
