// The game's sounds in the resource tree: every score of data/sounds rendered to
// sound/<name>.wav, and the sound archive sound.vpk whose part 2 list names them by sound number.
#pragma once

#include <filesystem>

namespace vmf_tools {

inline constexpr const char* kSoundArchive = "sound.vpk";
inline constexpr const char* kSoundFolder = "sound/";
inline constexpr const char* kSoundList = "sounds.lst";

// data/sounds/sounds.tsv (number, name, kind, note) names each clip; <number>.score is its score.
// A kind is music (a loop), intro (played once) or effect (once, at most kMaxEffectSeconds). The
// archive is scrambled with the save key of data/settings, as every shipped top-level archive.
// Prints the first fault (file and line) and returns false.
bool BuildSounds(const std::filesystem::path& data, const std::filesystem::path& out);

inline constexpr double kMaxEffectSeconds = 3.0;

}  // namespace vmf_tools
