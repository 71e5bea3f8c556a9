// Packs from their sources. data/packs/<pack>.tsv (columns part, slot, name, options, source)
// holds one "archive" row (name: the archive's file name below the resource folder; options:
// "shipped" or "embedded", and "scrambled") and one row per part-list line: part 0 images from
// "art:<sheet>" (the sheets of data/art/<pack>/*.tsv), "png:<file>" (under data/art/png) or
// "built:<path>" (a picture another build step wrote below <build>/data), part 1 sprite sets from
// "sprites:<set>" (data/sprites/<pack>/<set>.tsv), parts 2 to 6 list lines only. Rows whose part is
// "entry" add an archive entry that no list names (a language or density variant of an item:
// "english/labels.png"), from the same sources as images.
//
// Sprite-set tables (columns layer, frame, kind, x, y, sx, sy, w, h, blend, colour, flags) are
// written in version 1; a row whose layer is "frames" gives the frame count in its frame column
// (otherwise the last key frame + 1), rows whose layer is "box" give frame rectangles in frame
// order. colour is AARRGGBB in hex; flags holds h (mirrored) and v (flipped).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/art/art.h"
#include "tools/tsv/tsv.h"

namespace vmf_tools::packs {

struct PackLine {
  static constexpr int kEntryOnly = -1;
  int part = 0;  // 0 to 6, or kEntryOnly
  int slot = -1;  // -1: no explicit slot
  std::string name, options, source;
  int line = 0;
};

struct PackSource {
  std::string pack;     // the file's stem: pack05
  std::string archive;  // pack05.vpk
  bool shipped = true;
  bool scrambled = false;
  std::vector<PackLine> lines;
  std::string file;
};

PackSource ParsePack(const Tsv& table, const std::string& pack);
PackSource ReadPack(const std::string& path);

std::vector<uint8_t> BuildSpriteSet(const Tsv& table);

// The archive's entries, in the order written: the part lists, then the items by name.
struct BuiltPack {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
  std::vector<uint8_t> bytes;  // the archive, not scrambled
};

// data: the data folder. Sheets come from data/art/<pack>/, sprite tables from data/sprites/<pack>/;
// built: the data build's output folder, for "built:" sources (empty: none allowed).
BuiltPack BuildPack(const PackSource& source, const std::string& data, const std::string& built = "");

// The archive as shipped: XOR-scrambled with the key when the source says so.
std::vector<uint8_t> ShippedBytes(const PackSource& source, const std::vector<uint8_t>& archive,
                                  const std::vector<uint8_t>& key);

// The save scramble key of data/settings.
std::vector<uint8_t> ReadScrambleKey(const std::string& data);

// ---- uses: data/uses.tsv (columns pack, item, index, frames, size, reader, note, and optionally
// language: the name of the language the reader runs in, "-" or empty for the base language)

struct Use {
  std::string pack, item;  // pack: the archive's stem; item: image, set or sound; pack "-" marks a note row
  int language = 0;        // the language index the pack is read in
  int first = 0, last = 0;
  int frames = 0;          // sets: at least this many frames, each with a key
  int width = 0, height = 0;  // images: at least this size
  std::string reader;
  std::string file;
  int line = 0;
};

std::vector<Use> ReadUses(const std::string& path);

// What a built pack holds, read back through the system's readers.
struct PackContents {
  struct Image {
    bool present = false;
    int width = 0, height = 0;
    bool empty = true;  // no covered pixel
  };
  struct Set {
    bool present = false;
    int frames = 0;
    std::vector<bool> blank;  // per frame
  };
  std::vector<Image> images;
  std::vector<Set> sets;
  std::vector<bool> sounds;
};

// Loads the archive's pack (not scrambled bytes) with the language of that index current, so an
// entry's language variant takes the place of its name. Sounds are looked up by their bare names.
PackContents ReadContents(const std::vector<uint8_t>& archive, int language = 0);
// Loads a shipped archive as the game does: by its name below the resource folder `resources`,
// descrambled with key (empty: stored plain), its part 2 clips found beside it in that folder.
PackContents ReadShippedContents(const std::string& resources, const std::string& archive,
                                 const std::vector<uint8_t>& key, int language = 0);

// A built pack read back: from its source in DATA/packs, or else the archive "<pack>.vpk" another
// build step wrote at the top of BUILT's resource folder (the sound archive), read as the game
// reads it. found is false when the pack is not built.
// The pack name uses give the framework's compiled-in system pack.
inline constexpr const char* kSystemPack = "system";
struct BuiltContents {
  bool found = false;
  std::string archive;  // the archive's name
  bool scrambled = false;
  PackContents contents;
};
BuiltContents ReadBuiltPack(const std::string& data, const std::string& built, const std::string& pack, int language = 0);

// The failures of one use against a pack's contents, each a full sentence; empty when met.
std::vector<std::string> CheckUse(const Use& use, const PackContents& contents);

}  // namespace vmf_tools::packs
