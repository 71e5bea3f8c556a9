// vmf_data_dump sound RESOURCES --data DIR: the sound archive (descrambled with DIR's save key)
// read as an archive, its part 2 list by slot, and every clip it names decoded by the engine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/core/audio.h"
#include "framework/base/string_util.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "tools/data_build/sound_build.h"
#include "tools/data_dump/dump.h"

namespace data_dump {

namespace {

rt::ByteArray ReadFile(const std::string& path) { return rt::ByteArray::FromVector(ReadFileWhole(path)); }

}  // namespace

// The arguments are fixed in place: --data has to be the second. The first clip that cannot be
// read ends the command, after the lines before it have been printed.
int DumpSound(const Args& args) {
  if (args.size() != 3 || args[1] != "--data") throw UsageError("RESOURCES --data DIR are needed");
  const std::string resources = args[0];
  const rt::ByteArray key = vmf::ScrambleKeyFile::Read(args[2] + "/" + vmf::ScrambleKeyFile::kSaveKeyFile);
  if (key.IsNull()) throw std::runtime_error(args[2] + ": no save scramble key");
  const rt::ByteArray bytes =
      vmf::XorScrambler::XorWithKey(ReadFile(resources + "/" + vmf_tools::kSoundArchive), key);
  auto archive = rt::New<vmf::ResourceArchive>(bytes);
  const rt::Array<rt::String> lines = vmf::StringUtil::ReadLines(archive, vmf_tools::kSoundList);
  // Null means that the list entry is absent, which is told apart from a list with no lines.
  if (lines.IsNull()) throw std::runtime_error(std::string("the archive has no ") + vmf_tools::kSoundList);
  std::printf("%s: %s, %d lines\n", vmf_tools::kSoundArchive, vmf_tools::kSoundList, lines.Length());
  for (int32_t i = 0; i < lines.Length(); ++i) {
    const std::string line = lines[i].ToUtf8();
    const size_t tab = line.find('\t');
    // A line is a slot, a tab and a file name: "3\tbell.wav" gives slot 3 and bell.wav. Without a
    // tab the whole line is the name and the slot prints as a dash.
    const std::string slot = tab == std::string::npos ? "-" : line.substr(0, tab);
    const std::string name = tab == std::string::npos ? line : line.substr(tab + 1);
    const std::string file = std::string(vmf_tools::kSoundFolder) + name;
    const auto clip = engine::AudioClip::FromWav(rt::String::FromUtf8(file), ReadFile(resources + "/" + file));
    // The largest distance from zero, whichever the sign: samples 0.2 and -0.7 give 0.70. A silent
    // clip shows 0.00, which makes it easy to spot.
    float peak = 0;
    for (float s : clip->Samples()->data) peak = std::max(peak, std::fabs(s));
    std::printf("  %3s  %-22s %d Hz, %d channel%s, %d frames, %.2f s, peak %.2f\n", slot.c_str(), name.c_str(),
                clip->frequency(), clip->channels(), clip->channels() == 1 ? "" : "s", clip->samples(),
                static_cast<double>(clip->length()), static_cast<double>(peak));
  }
  return 0;
}

}  // namespace data_dump
