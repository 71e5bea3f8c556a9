// Archives, entries, sprite sets and packs, read back through the system's readers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "engine/core/files.h"
#include "framework/media/resource_archive.h"
#include "runtime/exceptions.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/data_dump/dump.h"

namespace data_dump {

namespace {

// Both readers here, ResourceArchive and SpriteSet, take an rt::ByteArray, while the file helpers
// work with std::vector, so bytes are converted at the call.
rt::ByteArray Bytes(const std::vector<uint8_t>& v) { return rt::ByteArray::FromVector(v); }

// A null string prints as <null>, which keeps it apart from an empty one and avoids converting a
// null.
std::string Utf8(const rt::String& s) { return s.IsNull() ? std::string("<null>") : s.ToUtf8(); }

// Prints the counts, then each frame's box and the layers that hold a key in it. A layer without a
// key is skipped but still counted, so keys in layers 0 and 2 print as layer 0 and layer 2.
void PrintSet(const rt::Ref<vmf::SpriteSet>& set) {
  std::printf("frames %d, layers %d%s\n", set->GetFrameCount(), set->GetLayerCount(),
              set->HasFrameRects() ? ", frame rectangles" : "");
  for (int32_t f = 0; f < set->GetFrameCount(); ++f) {
    const vmf::IntRect box = set->GetFrameBox(f);
    std::printf("frame %d: box %d %d %d %d%s\n", f, box.X, box.Y, box.Width, box.Height,
                set->IsBlankFrame(f) ? ", blank" : "");
    // Frame rectangles are optional in a set, so they are asked for only when the set says it has
    // them.
    if (set->HasFrameRects()) {
      const vmf::IntRect r = set->GetFrameRectangle(f);
      std::printf("  rectangle %d %d %d %d\n", r.X, r.Y, r.Width, r.Height);
    }
    for (int32_t layer = 0; layer < set->GetLayerCount(); ++layer) {
      const vmf::SpriteKeyRecord* k = set->GetLayerKey(f, layer);
      if (!k) continue;
      namespace kf = vmf::key_field;
      // The two flips print as one pair of digits: flip 10 is horizontal 1 and vertical 0. %08X
      // takes an unsigned value, hence the cast of the colour; -1 prints as FFFFFFFF.
      std::printf("  layer %d: kind %d at %d,%d source %d,%d size %d x %d flip %d%d blend %d colour %08X\n", layer,
                  (*k)[kf::kKind], (*k)[kf::kX], (*k)[kf::kY], (*k)[kf::kSx], (*k)[kf::kSy], (*k)[kf::kW],
                  (*k)[kf::kH], (*k)[kf::kHFlip], (*k)[kf::kVFlip], (*k)[kf::kBlend],
                  static_cast<uint32_t>((*k)[kf::kColour]));
    }
  }
}

}  // namespace

// Reads at most kMaxFileBytes. Both ways to fail, an rt::Exception and an empty result, become a
// std::runtime_error, which main prints; the hint is added only when there is no such file.
std::vector<uint8_t> ReadFileWhole(const std::string& path, const std::string& hint) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = engine::Files::ReadWhole(path, kMaxFileBytes);
  } catch (const rt::Exception& e) {
    throw std::runtime_error("cannot read: " + e.Message().ToUtf8());
  }
  if (!bytes) throw std::runtime_error("cannot read: no such file: " + path + hint);
  // The optional's content is an lvalue, so without the move the whole file would be copied.
  return std::move(*bytes);
}

// Finds the first `name` that has an argument after it, removes both and returns the value. From
// {"f", "--data", "d", "x"} it returns "d" and leaves {"f", "x"}. Without a match it returns an
// empty string, and an option standing last with no value stays in args.
std::string TakeOption(Args& args, const std::string& name) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) {
      // Copied before the erase, which shifts the later arguments into this place.
      const std::string v = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return v;
    }
  return {};
}

// Reads a built file and, when a key is named, descrambles it. It also removes the key options
// from args, so callers can count and index the positional arguments only after this call.
std::vector<uint8_t> ReadBuilt(const std::string& path, Args& args) {
  std::string keyFile = TakeOption(args, "--key-file");
  const std::string data = TakeOption(args, "--data");
  // Both options have been taken out by now, whichever is used; --key-file wins, and --data only
  // supplies the folder of the save key.
  if (keyFile.empty() && !data.empty()) keyFile = data + "/" + vmf::ScrambleKeyFile::kSaveKeyFile;
  std::vector<uint8_t> bytes = ReadFileWhole(path);
  // With no key named the file is taken as plain and returned as read.
  if (keyFile.empty()) return bytes;
  const rt::ByteArray key = vmf::ScrambleKeyFile::Read(keyFile);
  // A key that was asked for but is not there stops the command, since going on would hand
  // scrambled bytes to the reader.
  if (key.IsNull()) throw std::runtime_error("no key file " + keyFile);
  const rt::ByteArray plain = vmf::XorScrambler::XorWithKey(Bytes(bytes), key);
  return std::vector<uint8_t>(plain.Data(), plain.Data() + plain.Length());
}

int DumpArchive(const Args& in) {
  Args args = in;
  if (args.empty()) throw UsageError("an archive file is needed");
  // Copied first because ReadBuilt changes args; this also means the file has to come before the
  // options.
  const std::string path = args[0];
  auto archive = rt::New<vmf::ResourceArchive>(Bytes(ReadBuilt(path, args)));
  const rt::Array<rt::String> names = archive->GetNames();
  std::printf("%s: %d entries\n", path.c_str(), names.Length());
  for (const rt::String& n : names) {
    const rt::Ref<vmf::ResourceArchive::Entry> e = archive->FindEntry(n);
    std::printf("%s\t%d bytes\tflag %d\n", Utf8(e->name).c_str(), e->size, e->flag);
  }
  return 0;
}

int DumpEntry(const Args& in) {
  Args args = in;
  // Empty arguments skip the read, so that args[0] is not touched and the count check below
  // reports the usage.
  const std::vector<uint8_t> bytes = args.empty() ? std::vector<uint8_t>() : ReadBuilt(args[0], args);
  // Counted after ReadBuilt has removed the options: FILE NAME OUT --data DIR starts as five
  // arguments and is three here.
  if (args.size() != 3) throw UsageError("FILE NAME OUT are needed");
  auto archive = rt::New<vmf::ResourceArchive>(Bytes(bytes));
  const rt::ByteArray entry = archive->ReadAllBytes(rt::String::FromUtf8(args[1]));
  if (entry.IsNull()) throw std::runtime_error("no entry " + args[1]);
  if (!vmf_tools::WriteFileBytes(args[2], std::vector<uint8_t>(entry.Data(), entry.Data() + entry.Length())))
    throw std::runtime_error("cannot write " + args[2]);
  return 0;
}

// Takes a sprite set from a file of its own or, when a second argument is left after the options,
// from that entry of an archive.
int DumpSet(const Args& in) {
  Args args = in;
  if (args.empty()) throw UsageError("a file is needed");
  std::vector<uint8_t> bytes = ReadBuilt(args[0], args);
  if (args.size() == 2) {
    auto archive = rt::New<vmf::ResourceArchive>(Bytes(bytes));
    const rt::ByteArray entry = archive->ReadAllBytes(rt::String::FromUtf8(args[1]));
    if (entry.IsNull()) throw std::runtime_error("no entry " + args[1]);
    // From here on the entry's bytes stand in for the file's, so both forms share the code below.
    bytes.assign(entry.Data(), entry.Data() + entry.Length());
  }
  // Bytes of anything else fail deep in the reader (an overflow, an index): named as what they are.
  try {
    // The printing is inside the try as well, so an rt::Exception from one of the set's getters
    // gets the same message; some lines may be out by then.
    PrintSet(rt::New<vmf::SpriteSet>(Bytes(bytes)));
  } catch (const rt::Exception& e) {
    throw std::runtime_error(args[0] + (args.size() == 2 ? " " + args[1] : "") +
                             " is not a sprite set (" + e.Message().ToUtf8() + ")");
  }
  return 0;
}

// Loads the pack as the framework does and lists each part's names beside the items loaded for
// them, so a name whose image or set did not load shows up as FAILED.
int DumpPack(const Args& in) {
  Args args = in;
  if (args.empty()) throw UsageError("a pack archive is needed");
  const std::string path = args[0];
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(Bytes(ReadBuilt(path, args)));
  std::printf("%s: %d names\n", path.c_str(), pack->GetNameTotal());
  const auto images = pack->get_Images();
  const auto sets = pack->GetSprites();
  const auto sounds = pack->GetResources();
  for (int32_t part = 0; part < vmf::SpritePack::kParts; ++part) {
    const rt::Array<rt::String> names = pack->GetPartNames(part);
    if (names.Length() == 0) continue;
    std::printf("part %d (%s): %d slots\n", part, Utf8(pack->GetPartListName(part)).c_str(), names.Length());
    for (int32_t i = 0; i < names.Length(); ++i) {
      // Unnamed slots are left out, but i still counts them, so the number printed is the real
      // slot.
      if (names[i].IsNull()) continue;
      std::printf("  %d\t%s", i, Utf8(names[i]).c_str());
      // The item lists are separate arrays from the names and may be shorter or hold nulls, so
      // both are checked before an item is used.
      if (part == 0 && i < images.Length() && images[i])
        std::printf("\t%d x %d", images[i]->GetWidth(), images[i]->GetHeight());
      if (part == 1 && i < sets.Length() && sets[i])
        std::printf("\t%d frames, %d layers, flags %d", sets[i]->GetFrameCount(), sets[i]->GetLayerCount(),
                    sets[i]->GetFlags());
      if (part == 2 && i < sounds.Length()) std::printf("\t%s", sounds[i] ? "sound" : "none");
      // Only images and sets are marked this way; a sound that is missing has already been printed
      // as "none".
      if ((part == 0 && (i >= images.Length() || !images[i])) || (part == 1 && (i >= sets.Length() || !sets[i])))
        std::printf("\tFAILED");
      std::printf("\n");
    }
  }
  pack->Unload();
  return 0;
}

}  // namespace data_dump
