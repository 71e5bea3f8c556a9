/*
 * Turns the rows of sounds.tsv into WAV files and one scrambled archive that lists them. Each row
 * is checked, its score parsed and rendered, and its WAV written before the next row is looked at,
 * so a fault midway leaves the earlier WAV files behind while the archive, written last, is not
 * reached. Faults travel as exceptions up to BuildSounds, which turns them into a message and a
 * false result.
 */
#include "tools/data_build/sound_build.h"

#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/audio_synth/synth.h"
#include "tools/tsv/tsv.h"

namespace fs = std::filesystem;

namespace vmf_tools {

namespace {

std::vector<uint8_t> Scrambled(const std::vector<uint8_t>& bytes, const fs::path& data) {
  const rt::ByteArray key = vmf::ScrambleKeyFile::Read((data / vmf::ScrambleKeyFile::kSaveKeyFile).string());
  // A null key ends the build here, before any archive bytes are written.
  if (key.IsNull()) throw std::runtime_error("the save scramble key is missing from data/settings");
  rt::ByteArray b(static_cast<int32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), b.Data());
  const rt::ByteArray x = vmf::XorScrambler::XorWithKey(b, key);
  return std::vector<uint8_t>(x.Data(), x.Data() + x.Length());
}

void Build(const fs::path& data, const fs::path& out) {
  const fs::path dir = data / "sounds";
  const fs::path listFile = dir / "sounds.tsv";
  std::string list;
  std::set<std::string> names, scores;
  int expected = 0;
  for (const TsvRow& row : ReadTsv(listFile.string(), TsvRows::kFull, {"number", "name", "kind"}).rows) {
    const std::string& number = row.Get("number");
    const std::string& name = row.Get("name");
    const std::string& kind = row.Get("kind");
    // Numbers must run 0, 1, 2 without gaps, and they are compared as text: where 1 is expected,
    // "01" and "2" both fail. This keeps a line's position in the list equal to its sound number.
    if (number != std::to_string(expected))
      row.Fail("sound " + number + " out of order, " + std::to_string(expected) + " expected");
    // The character search finds nothing to object to in an empty string, so emptiness needs its
    // own test.
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
      row.Fail("the name \"" + name + "\" is not lower-case letters, digits and '_'");
    if (!names.insert(name).second) row.Fail("the name \"" + name + "\" is used twice");
    if (kind != "music" && kind != "intro" && kind != "effect")
      row.Fail("kind \"" + kind + "\" is not music, intro or effect");
    const std::string scoreName = number + ".score";
    scores.insert(scoreName);
    const Score score = ParseScore((dir / scoreName).string(), ReadFile((dir / scoreName).string()));
    // One comparison covers both directions: music with looping off fails, and so does an intro or
    // effect with looping on.
    if (score.loop != (kind == "music"))
      row.Fail(kind == "music" ? "music loops: its score needs \"loop yes\"" : "only music loops: its score needs \"loop no\"");
    const std::vector<int16_t> samples = RenderScore(score);
    // The sample count divided by the rate gives the length: at a rate of 20000, 60000 samples
    // last 3.0 s, which an effect may still have, since only a longer one fails.
    const double seconds = static_cast<double>(samples.size()) / score.rate;
    if (kind == "effect" && seconds > kMaxEffectSeconds)
      row.Fail("the effect lasts " + std::to_string(seconds) + " s, at most " + std::to_string(kMaxEffectSeconds) + " s");
    const fs::path wav = out / kSoundFolder / (name + ".wav");
    if (!WriteFileBytes(wav.string(), EncodeWav(samples, score.rate)))
      throw std::runtime_error(wav.string() + ": cannot be written");
    // Lines are joined, not ended: a list's empty last line would name a sixteenth, empty slot.
    list += (list.empty() ? "" : "\n") + number + "\t" + name + ".wav";
    ++expected;
  }
  // Looks for the opposite mismatch, a score that no row names, such as 7.score when the rows end
  // at 6. Files with other extensions are ignored.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".score" && !scores.count(e.path().filename().string()))
      throw std::runtime_error(e.path().string() + ": no row of sounds.tsv names this score");
  ArchiveWriter archive;
  // Only the list goes into the archive; the WAV files stay beside it in the sound folder and are
  // found by the names in the list.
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
