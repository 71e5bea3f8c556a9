// Sprite-pack loading and unloading.
#include "framework/media/sprite_pack.h"

#include "framework/media/atlas_manager.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/media/atlas_manager.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/serializer.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {

// Runs a read over an archive and closes it whether the read fails or not.
template <typename Read>
void UseThenClose(const rt::Ref<ResourceArchive>& archive, Read read) {
  try {
    read();
  } catch (...) {
    archive->Close();
    throw;
  }
  archive->Close();
}

// References in this list keep a pack alive after its caller lets go, until Unload takes it out.
struct LivePacks {
  std::mutex lock;
  std::vector<rt::Ref<SpritePack>> list;
};
LivePacks& Live() {
  static LivePacks live;
  return live;
}

// Runs the body on the main thread and waits; at once on the main thread or without a core.
void OnMain(const std::function<void()>& body) {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core) {
    body();
    return;
  }
  // Callers pass lambdas that capture their locals by reference, so this must not return before
  // the body has run.
  core->RunOnMainThread(body, true);
}

int64_t Now() { return SystemCalls::NowMillis(); }

// A whole decimal int32; anything else fails the load.
int32_t ParseNumber(const std::string& text) {
  if (text.empty()) rt::ThrowFormat("Sprite pack: a number is missing");
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) rt::ThrowFormat(("Sprite pack: not a number: " + text).c_str());
  // Held in 64 bits so that the range test comes before any overflow: the largest value that gets
  // another digit is 2147483648.
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') rt::ThrowFormat(("Sprite pack: not a number: " + text).c_str());
    value = value * 10 + (text[i] - '0');
    // One more than INT32_MAX passes here because the sign is not applied yet: "-2147483648" is
    // valid, while the same digits without the minus fail the test after the loop.
    if (value > int64_t{INT32_MAX} + 1) rt::ThrowFormat(("Sprite pack: number out of range: " + text).c_str());
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) rt::ThrowFormat(("Sprite pack: number out of range: " + text).c_str());
  return static_cast<int32_t>(value);
}

// Slot indices beyond this would only allocate empty slots.
constexpr int32_t kMaxSlotIndex = 1 << 20;

bool IsDeferred(const rt::String& name) {
  for (const char* prefix : SpritePack::kDeferredPrefixes)
    if (name.StartsWith(prefix)) return true;
  return false;
}

// Makes a fresh array, so later edits of names_ do not reach the caller's. A null array becomes
// empty and null lines become empty strings.
rt::Array<rt::String> Trimmed(const rt::Array<rt::String>& lines) {
  rt::Array<rt::String> out(lines.IsNull() ? 0 : lines.Length());
  for (int32_t i = 0; i < out.Length(); ++i) out[i] = lines[i].IsNull() ? rt::String::Empty() : lines[i].Trim();
  return out;
}

void ReportFailure(const char* literal, const rt::String& name, std::exception_ptr error) {
  Log::PrintAndNotify(rt::String(literal) + name + rt::String(" ") + rt::DescribeException(error));
}

rt::ByteArray RequireBytes(const rt::Ref<ResourceArchive>& archive, const rt::String& name) {
  rt::ByteArray bytes = archive->ReadAllBytes(name);
  if (bytes.IsNull()) throw rt::FileNotFoundException(rt::String("Sprite pack: no entry ") + name);
  return bytes;
}

}  // namespace

// State that outlives one main-thread step: CreationStep returns when its time is up and resumes
// from here on the next call.
struct SpritePack::LoadJob {
  std::array<int32_t, 3> cursors{0, 0, 0};
  rt::Ref<ResourceArchive> archive;
  // Data entry of each sprite-set line handled in this load, by line position; lines passed over
  // stay null.
  std::vector<rt::String> dataNames;
  bool fromWorker = false;  // steps are then logged: frames are drawn between them
  int32_t imageSlots = 0;   // the image slots the pack fills: its lines or its highest slot index
};

SpritePack::SpritePack(const rt::String& p0, const rt::String& p1, const rt::String& p2, const rt::String& p3,
                       const rt::String& p4, const rt::String& p5, const rt::String& p6) {
  const rt::String given[kParts] = {p0, p1, p2, p3, p4, p5, p6};
  // A part name without a dot gets the list extension: "images" becomes "images.lst", "ui.txt"
  // stays. An empty name stays empty, and ReadNames then skips that part.
  for (int32_t i = 0; i < kParts; ++i) {
    rt::String name = given[i].IsNull() ? rt::String(kDefaultPartNames[i]) : given[i];
    if (name.Length() > 0 && name.IndexOf(u'.') < 0) name = name + rt::String(kListExtension);
    partNames_[static_cast<size_t>(i)] = name;
  }
  Init(false);
}

SpritePack::~SpritePack() = default;

// Drops the references without releasing the items, so Unload runs its release passes first. Part
// list names, atlas stem, resource prefix and slot numbers survive.
void SpritePack::Init(bool keepNames) {
  images_ = rt::Array<rt::Ref<PixelImage>>(0);
  sets_ = rt::Array<rt::Ref<SpriteSet>>(0);
  resources_ = rt::Array<rt::Ref<SoundClip>>(0);
  if (!keepNames)
    for (auto& n : names_) n = rt::Array<rt::String>(0);
  loaded_ = false;
  nameTotal_ = 0;
  progress_ = 0;
  overrides_.clear();
}

void SpritePack::SetPartNames(int32_t part, const rt::Array<rt::String>& names) {
  rt::Array<rt::String>& slot = names_.at(static_cast<size_t>(part));
  // The old list's share leaves the total before the new one is added: a total of 10 with a list
  // of 4 replaced by one of 6 gives 12.
  nameTotal_ -= slot.Length();
  slot = Trimmed(names);
  nameTotal_ += slot.Length();
}

rt::Array<rt::String> SpritePack::GetPartNames(int32_t part) const { return names_.at(static_cast<size_t>(part)); }

int32_t SpritePack::GetProgressPercent() const {
  // Multiplied in 64 bits, as progress times 100 would overflow int32 above about 21 million
  // lines. With 45 of 60 lines done the result is 75.
  return nameTotal_ == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(progress_) * 100 / nameTotal_);
}

void SpritePack::SetAtlasStem(const rt::String& path) {
  if (path.IsNull()) {
    atlasStem_ = nullptr;
    return;
  }
  // Cuts at the last dot, or without a dot at the last slash: "ui/menu.bin" and "ui/menu/" both
  // give "ui/menu", and "menu" stays whole.
  int32_t cut = path.LastIndexOf(u'.');
  if (cut < 0) cut = path.LastIndexOf(u'/');
  atlasStem_ = cut < 0 ? path : path.Substring(0, cut);
}

rt::Ref<PixelImage> SpritePack::GetImage(int32_t index) const {
  auto it = overrides_.find(index);
  // An override counts while its image is unreleased; after that the pack's own image shows
  // through again, with no change to the map.
  if (it != overrides_.end() && it->second && !it->second->IsReleased()) return it->second;
  return images_[index];
}

std::vector<rt::Ref<SpritePack>> SpritePack::GetLivePacks() {
  std::lock_guard<std::mutex> hold(Live().lock);
  // A copy made under the lock, so callers can walk it, and even unload packs, without holding the
  // mutex that Unload takes.
  return Live().list;
}

rt::String SpritePack::NormaliseName(const rt::String& name) {
  if (name.IsNull()) rt::ThrowNullReference();
  rt::String n = name;
  if (IsDeferred(n)) {
    const int32_t back = n.LastIndexOf(u'\\');
    if (back >= 0) n = n.Substring(back + 1);
    const int32_t slash = n.LastIndexOf(u'/');
    if (slash >= 0) n = n.Substring(slash + 1);
  }
  return n.Trim();
}

bool SpritePack::IncludeEntry(const rt::String& name) const {
  if (name.IsNull() || name.Length() == 0) return false;
  // The first load makes the plain entries, a later one the deferred entries. So loaded_ must not
  // change while steps run, and ReadContents sets it at its very end.
  return IsDeferred(name) ? loaded_ : !loaded_;
}

void SpritePack::Unsupported() { throw rt::NotSupportedException(rt::String(kUnsupported)); }
void SpritePack::UnsupportedToo() { throw rt::NotSupportedException(rt::String(kUnsupported)); }

// ---- load operations

void SpritePack::Load(const rt::ByteArray& bytes) {
  auto archive = rt::New<ResourceArchive>(bytes);
  try {
    // Returns at once on a loaded pack, so a second Load makes just the deferred entries, by the
    // names kept from the first.
    ReadNames(archive);
    ReadContents(archive);
  } catch (...) {
    archive->Close();
    throw;
  }
  archive->Close();
}

void SpritePack::LoadArchive(const rt::Ref<ResourceArchive>& archive) {
  ReadNames(archive);
  ReadContents(archive);
}

void SpritePack::LoadFrom(const rt::String& path) {
  if (path.IsNull()) rt::ThrowNullReference();
  const int32_t dot = path.LastIndexOf(u'.');
  auto archive = ResourceArchive::FromPath(dot < 0 ? path : path.Substring(0, dot));
  UseThenClose(archive, [&] { LoadArchive(archive); });
}

void SpritePack::LoadFromSlot(int32_t slotA, int32_t slotB) {
  auto archive = rt::New<ResourceArchive>(SaveSlotStore::Load(slotA, slotB));
  // Must be set before LoadArchive, since HandleImageLine takes a slotA_ other than -1 as the sign
  // to make images that refer to the slot.
  slotA_ = slotA;
  slotB_ = slotB;
  UseThenClose(archive, [&] { LoadArchive(archive); });
}

void SpritePack::LoadEmbedded(const rt::String& /*assembly*/, const rt::String& name) {
  auto archive = ResourceArchive::FromEmbedded(name);
  if (!archive) throw rt::FileNotFoundException(rt::String("Sprite pack: no embedded archive ") + name);
  UseThenClose(archive, [&] { LoadArchive(archive); });
}

void SpritePack::ReadNamesFrom(const rt::ByteArray& bytes) {
  auto archive = rt::New<ResourceArchive>(bytes);
  UseThenClose(archive, [&] { ReadNames(archive); });
}

void SpritePack::ReadContentsFrom(const rt::ByteArray& bytes) {
  auto archive = rt::New<ResourceArchive>(bytes);
  UseThenClose(archive, [&] { ReadContents(archive); });
}

void SpritePack::ReadNames(const rt::Ref<ResourceArchive>& archive) {
  // A loaded pack keeps its names: they are already stripped of indices and in slot order, and the
  // deferred load needs them in step with the items.
  if (loaded_) return;
  Unload(false);
  if (!archive) rt::ThrowNullReference();
  const rt::String base = archive->GetBasePath();
  if (!base.IsNull()) {
    resourcePrefix_ = rt::String(kResourcePrefixHead) + Config::DataFolderName + base;
    // A stem set beforehand wins, and one taken from an archive stays for later archives until
    // SetAtlasStem changes it.
    if (atlasStem_.IsNull()) SetAtlasStem(base);
  }
  nameTotal_ = 0;
  for (int32_t p = 0; p < kParts; ++p) {
    const rt::String& list = partNames_[static_cast<size_t>(p)];
    if (list.IsNull() || list.Length() == 0) continue;
    rt::Array<rt::String> lines = StringUtil::ReadLines(archive, list);
    rt::Array<rt::String>& names = names_[static_cast<size_t>(p)];
    if (!lines.IsNull() && lines.Length() > 0) names = Trimmed(lines);
    // With pack tables present, the list is read again with the thread's switch off, and lines for
    // slots the first list leaves unused are appended. If the first list has slots 0 and 1, a
    // second one with slots 1 and 5 adds the line for 5.
    if (!lines.IsNull() && lines.Length() > 0 && !Language::GetPackTables().IsNull()) {
      try {
        rt::Array<rt::String> own;
        Language::SetThreadSwitch(false);
        try {
          own = StringUtil::ReadLines(archive, list);
        } catch (...) {
          // The switch must go back on before the exception travels on, or later reads on this
          // thread would run with it off.
          Language::SetThreadSwitch(true);
          throw;
        }
        Language::SetThreadSwitch(true);
        if (!own.IsNull() && own.Length() > 0) {
          // The slot a line claims is the number before its tab, or else the running count: a line
          // with index 4 followed by one without an index claim 4 and 5.
          auto indexOf = [](const rt::String& line, int32_t running) {
            const int32_t tab = line.IndexOf(u'\t');
            return tab >= 0 ? ParseNumber(line.Substring(0, tab).Trim().ToUtf8()) : running;
          };
          std::set<int32_t> used;
          int32_t running = 0;
          for (const rt::String& n : names) {
            if (n.Length() == 0) continue;
            running = indexOf(n, running);
            used.insert(running++);
          }
          std::vector<rt::String> added(names.begin(), names.end());
          running = 0;
          for (const rt::String& raw : own) {
            const rt::String line = raw.IsNull() ? rt::String::Empty() : raw.Trim();
            if (line.Length() == 0) continue;
            running = indexOf(line, running);
            if (!used.count(running)) added.push_back(line);
            ++running;
          }
          // Assigned at the end in one go, so a failure during the merge, such as a malformed
          // index, leaves the first list in force and is just logged.
          names = rt::Array<rt::String>::FromVector(added);
        }
      } catch (...) {
        Log::Print(rt::DescribeException(std::current_exception()));
      }
    }
    nameTotal_ += names.Length();
  }
}

void SpritePack::ReadContents(const rt::Ref<ResourceArchive>& archive) {
  if (!archive) rt::ThrowNullReference();
  LoadJob job;
  job.archive = archive;
  rt::Ref<AppCore> core = AppCore::get_Instance();
  job.fromWorker = core && !core->IsMainThread();
  {
    // Entered before the items are made, so the pack stays listed if a later stage throws, until
    // Unload takes it out.
    std::lock_guard<std::mutex> hold(Live().lock);
    Live().list.push_back(SelfRef());
  }
  std::array<std::vector<int32_t>, kParts> indices;
  // Only the first load splits off indices: index 12, a tab and "hero.png,point" give 12 and
  // "hero.png,point". A line without a tab gets -1, and PlaceBySlot finds it a slot.
  if (!loaded_) {
    progress_ = 0;
    for (int32_t p = 0; p < kParts; ++p) {
      rt::Array<rt::String>& names = names_[static_cast<size_t>(p)];
      for (int32_t i = 0; i < names.Length(); ++i) {
        int32_t index = -1;
        rt::Array<rt::String> pieces = StringUtil::Split(names[i], kIndexSeparator);
        if (pieces.Length() >= 2) {
          index = ParseNumber(pieces[0].ToUtf8());
          // An explicit -1 passes and means the same as no index.
          if (index < -1) rt::ThrowFormat(("Sprite pack: negative slot index in " + names[i].ToUtf8()).c_str());
          if (index > kMaxSlotIndex)
            rt::ThrowFormat(("Sprite pack: slot index too large in " + names[i].ToUtf8()).c_str());
          names[i] = pieces[1];
        }
        indices[static_cast<size_t>(p)].push_back(index);
      }
    }
    images_ = rt::Array<rt::Ref<PixelImage>>(names_[0].Length());
    sets_ = rt::Array<rt::Ref<SpriteSet>>(names_[1].Length());
    resources_ = rt::Array<rt::Ref<SoundClip>>(names_[2].Length());
  }
  job.dataNames.assign(static_cast<size_t>(names_[1].Length()), rt::String());
  // Upper bound for the atlas option: three lines, one of them with index 40, give 41 slots. On a
  // later load images_ already has its full length.
  job.imageSlots = std::max(names_[0].Length(), images_.Length());
  for (int32_t index : indices[0]) job.imageSlots = std::max(job.imageSlots, index + 1);
  // Each turn runs one time-limited step and waits for it; job carries the position from one step
  // to the next.
  for (bool done = false; !done;) OnMain([&] { CreationStep(job, done); });
  if (!loaded_) PlaceBySlot(indices);
  // Needs names and images in the same slot order, so it follows PlaceBySlot.
  LoadPartTables(archive);
  PackAtlasGroups();
  loaded_ = true;
}

void SpritePack::LoadPartTables(const rt::Ref<ResourceArchive>& archive) {
  const rt::Array<rt::String>& names = names_[0];
  for (int32_t k = 0; k < images_.Length(); ++k) {
    const rt::Ref<PixelImage> image = images_[k];
    // Slots without a line have null names, and set_Images may have put in an array longer than
    // the name list.
    if (!image || k >= names.Length() || names[k].IsNull()) continue;
    const rt::String name = NormaliseName(names[k]);
    // A name without an extension has no part table name, so it can have no table.
    const int32_t comma = name.IndexOf(u',');
    if ((comma < 0 ? name : name.Substring(0, comma)).LastIndexOf(u'.') < 0) continue;
    const rt::String key = PixelImage::PartTableName(name);
    if (archive->Exists(key)) image->ReadPartTable(archive->ReadAllBytes(key), images_);
  }
}

void SpritePack::PackAtlasGroups() {
  std::vector<std::vector<rt::Ref<PixelImage>>> groups;
  std::vector<bool> made;
  for (int32_t k = 0; k < images_.Length(); ++k) {
    const rt::Ref<PixelImage> image = images_[k];
    if (!image || image->GetAtlasSlot() == -1 || image->GetAtlasRegion()) continue;
    const size_t slot = static_cast<size_t>(image->GetAtlasSlot());
    // A first image with slot 3 grows both vectors to 4; made stays false for 0 to 2, so no empty
    // group goes to the manager.
    if (groups.size() <= slot) groups.resize(slot + 1), made.resize(slot + 1, false);
    made[slot] = true;
    groups[slot].push_back(image);
  }
  if (groups.empty()) return;
  OnMain([&] {
    const rt::Ref<AtlasManager> manager = AtlasManager::GetInstance();
    for (size_t i = 0; i < groups.size(); ++i)
      if (made[i])
        manager->PackImages(static_cast<int32_t>(i), 1, -1,
                            rt::Array<rt::Ref<PixelImage>>::FromVector(groups[i]), rt::String());
  });
}

void SpritePack::CreationStep(LoadJob& job, bool& done) {
  const int64_t start = Now();
  const int32_t before = progress_;
  // Runs on either way out of the step, so one cut short by the budget is logged too, with its own
  // line count.
  rt::OnExit report([&] {
    if (job.fromWorker && Config::LogEnabled)
      Log::Print(rt::String(kStepLog) + rt::String::FromUtf8(std::to_string(progress_ - before)) +
                 rt::String(kStepLogMiddle) + rt::String::FromUtf8(std::to_string(Now() - start)) +
                 rt::String(kStepLogTail));
  });
  for (int32_t p = 0; p < 3; ++p) {
    int32_t& cursor = job.cursors[static_cast<size_t>(p)];
    const rt::Array<rt::String>& names = names_[static_cast<size_t>(p)];
    while (cursor < names.Length()) {
      const int32_t k = cursor;
      const rt::String name = names[k];
      bool made = false;
      if (IncludeEntry(name)) {
        if (p == 0)
          made = HandleImageLine(job, k, name);
        else if (p == 1)
          made = HandleSetLine(job, k, name);
        else
          made = HandleResourceLine(job, k, name);
      }
      // Lines passed over or failed advance as well, so the next step resumes after the last line
      // handled.
      ++cursor;
      ++progress_;
      // Checked after an item is made, so a step makes at least one if any is left, even with a
      // budget of 0, and a slow item can overrun it. If the last item uses up the time, one more
      // step finds no lines and sets done.
      if (made && Now() - start >= stepBudget_) return;
    }
  }
  done = true;
}

bool SpritePack::HandleImageLine(LoadJob& job, int32_t k, const rt::String& line) {
  // For example, "hero.png,bilinear,v3,a1,64x32" gives entry "hero.png", filter 1, value 3, atlas
  // slot 1 and logical size 64 by 32, while format stays -1.
  rt::Array<rt::String> tokens = StringUtil::Split(NormaliseName(line), kOptionSeparator);
  const rt::String d = tokens[0];
  int32_t format = -1, filter = -1, value = 0, atlas = -1, lw = 0, lh = 0;
  bool data = false, file = false, unknown = false;
  rt::String palette;
  for (int32_t i = 1; i < tokens.Length(); ++i) {
    const std::string t = tokens[i].ToLowerInvariant().ToUtf8();
    auto in = [&](const char* const* list, int32_t n) {
      for (int32_t j = 0; j < n; ++j)
        if (t == list[j]) return j;
      return -1;
    };
    // The order of these tests matters. Keywords and the palette suffix come before the one-letter
    // prefixes, or "argb32" would be read as an atlas slot and "vines.pal" as a value. The size
    // test comes last because it accepts an x anywhere, as in "box.pal".
    if (t == kDataKeyword) {
      data = true;
    } else if (t == kFileKeyword) {
      file = true;
    } else if (int32_t f = in(kFilterKeywords, 3); f >= 0) {
      filter = f;
    } else if (int32_t m = in(kFormatKeywords, 4); m >= 0) {
      format = kFormatValues[m];
    } else if (t.size() >= 4 && t.compare(t.size() - 4, 4, kPaletteSuffix) == 0) {
      palette = tokens[i];
    } else if (!t.empty() && (t[0] == kValuePrefixes[0] || t[0] == kValuePrefixes[1])) {
      // A plus sign after the prefix is skipped: "v+5" and "#5" both give 5, and "v-3" gives -3. A
      // bare "v" throws.
      value = ParseNumber(t.size() > 1 && t[1] == '+' ? t.substr(2) : t.substr(1));
    } else if (!t.empty() && t[0] == kAtlasPrefix) {
      atlas = t.size() == 1 ? 0 : ParseNumber(t.substr(1));
      // The slot sizes the atlas groups: a pack cannot fill more groups than it has image slots.
      if (atlas < 0 || atlas >= job.imageSlots)
        rt::ThrowFormat(("Sprite pack: atlas slot out of range in " + line.ToUtf8()).c_str());
    } else if (t.find('x') != std::string::npos) {
      // The e size has to follow the plain one: with the secondary language active "64x32,e80x40"
      // gives 80 by 40, but in reverse order the plain size would overwrite it.
      const bool secondary = t[0] == 'e';
      const std::string size = secondary ? t.substr(1) : t;
      const size_t x = size.find('x');
      const int32_t w = ParseNumber(size.substr(0, x)), h = ParseNumber(size.substr(x + 1));
      if (!secondary || Language::IsSecondary()) lw = w, lh = h;
    } else {
      unknown = true;
    }
  }
  if (unknown && Config::LogEnabled) Log::Print(rt::String(kUnknownOptionLog) + line);
  // Errors from here on cost this one image. A malformed number in the options above is thrown
  // outside this try and ends the whole load.
  try {
    const rt::Ref<ResourceArchive>& archive = job.archive;
    rt::Ref<PixelImage> image;
    auto paletteBytes = [&] { return palette.IsNull() ? rt::ByteArray() : RequireBytes(archive, palette); };
    if (slotA_ != -1) {
      // Images of a save-slot pack read their data later, through the frame's slot archive.
      image = rt::New<PixelImage>(slotA_, slotB_, d, palette, format, filter);
    } else if (data) {
      // On a later load an entry the archive lacks leaves image null, and the image already in the
      // slot is used. On a first load it throws in RequireBytes.
      if (!(loaded_ && !archive->Exists(d)))
        image = rt::New<PixelImage>(PixelImage::ApplyPalette(RequireBytes(archive, d), paletteBytes()), format, filter);
    } else if (file) {
      if (!engine::Resources::IsSafePath(d.ToUtf8()))
        rt::ThrowArgument(("Sprite pack: file name refused: \"" + d.ToUtf8() + "\"").c_str());
      image = rt::New<PixelImage>(archive->GetBasePath() + d, palette, format, filter);
    } else if (!(loaded_ && !archive->Exists(d))) {
      const rt::ByteArray bytes = RequireBytes(archive, d);
      const rt::Ref<AtlasManager> manager = AtlasManager::GetInstance();
      if (manager->GetHasLoadedAtlas()) {
        // The key with the stem, such as "ui/menu#hero.png", is tried before the bare entry name.
        // Palette, format and filter are not applied to an image found in a loaded atlas.
        if (!rt::String::IsNullOrEmpty(atlasStem_)) image = manager->FindInLoaded(atlasStem_ + kAtlasKeySeparator + d, bytes);
        if (!image) image = manager->FindInLoaded(d, bytes);
      }
      if (!image) image = CreateImage(PixelImage::ApplyPalette(bytes, paletteBytes()), format, filter);
    }
    if (image) images_[k] = image;
    rt::Ref<PixelImage> held = images_[k];
    if (!held) rt::ThrowInvalidOperation(kDeferredSlotEmpty);
    held->SetOwner(SelfRef());
    held->SetLogicalSize(lw, lh);
    if (data) held->SetReloadable(true);
    // The slot alone: the images of an atlas are packed together once the load has made them all.
    // An image served from a loaded atlas keeps the atlas it lies in.
    if (!held->GetAtlasRegion()) held->SetAtlasIndex(atlas);
    held->SetIntValue(value);
    if (nameFlags_ & 1) held->SetTag(d);
    return true;
  } catch (...) {
    ReportFailure(kImageFailed, d, std::current_exception());
    return false;
  }
}

bool SpritePack::HandleSetLine(LoadJob& job, int32_t k, const rt::String& line) {
  rt::Array<rt::String> tokens = StringUtil::Split(NormaliseName(line), kOptionSeparator);
  const rt::String d = tokens[0];
  bool mirror = false, flip = false;
  int32_t depth = 0;
  for (int32_t i = 1; i < tokens.Length(); ++i) {
    const std::string t = tokens[i].ToUtf8();
    if (t.empty()) continue;
    // Unlike image options, these are matched in exact case and by their first letter, and unknown
    // ones are passed over silently. "walk.bin,u,c4" gives a mirrored set with a cache of depth 4.
    if (t[0] == 'u')
      mirror = true;
    else if (t[0] == 'v')
      flip = true;
    else if (t[0] == 'c')
      depth = ParseNumber(t.substr(1));
  }
  job.dataNames[static_cast<size_t>(k)] = d;
  try {
    rt::Ref<SpriteSet> set;
    // Lines that share a data entry copy the set of the first such line, so "walk.bin" and
    // "walk.bin,u" get separate flags from one read. If that line has no set, the search ends and
    // the data is read again.
    for (int32_t m = 0; m < k; ++m) {
      if (job.dataNames[static_cast<size_t>(m)].IsNull() || !(job.dataNames[static_cast<size_t>(m)] == d)) continue;
      if (sets_[m]) set = rt::New<SpriteSet>(*sets_[m]);
      break;
    }
    if (!set) set = CreateSpriteSet(RequireBytes(job.archive, d));
    sets_[k] = set;
    if (nameFlags_ & 2) set->set_Name(d);
    set->set_ImageSet(SelfRef());
    set->SetFlags(mirror, flip);
    if (depth > 0) set->CreateCache(depth);
    return true;
  } catch (...) {
    ReportFailure(kSetFailed, d, std::current_exception());
    return false;
  }
}

bool SpritePack::HandleResourceLine(LoadJob& /*job*/, int32_t k, const rt::String& line) {
  // Lowercased before the suffix test, so that "Hit.WAV" counts as a sound.
  const rt::String r = Config::LocalizePlatformText(line.ToLowerInvariant());
  int32_t kind = -1;
  for (int32_t i = 0; i < kParts && kind < 0; ++i)
    if (r.EndsWith(kKindSuffixes[i])) kind = i;
  if (kind < 0) return false;
  try {
    rt::Ref<SoundClip> clip =
        CreateResource((resourcePrefix_.IsNull() ? rt::String::Empty() : resourcePrefix_) + r, kind);
    resources_[k] = clip;
    // With this flag set, a kind that makes no object is logged as a failure; with it clear, the
    // slot quietly stays null.
    if (nameFlags_ & 4) {
      if (!clip) rt::ThrowInvalidOperation(kNoResourceObject);
      clip->SetName(r);
    }
    return true;
  } catch (...) {
    ReportFailure(kResourceFailed, r, std::current_exception());
    return false;
  }
}

// Explicit indices are reserved first, then lines without one take the lowest free slots in line
// order. Indices -1, 3, -1, 0 put the four lines into slots 1, 3, 2 and 0. Names and items move by
// the same table, so they keep matching.
void SpritePack::PlaceBySlot(const std::array<std::vector<int32_t>, kParts>& indices) {
  for (int32_t p = 0; p < kParts; ++p) {
    const std::vector<int32_t>& index = indices[static_cast<size_t>(p)];
    rt::Array<rt::String>& names = names_[static_cast<size_t>(p)];
    int32_t length = names.Length();
    std::set<int32_t> used;
    for (int32_t i : index)
      if (i >= 0) {
        used.insert(i);
        length = std::max(length, i + 1);
      }
    std::vector<int32_t> slots(index.size());
    int32_t next = 0;
    for (size_t i = 0; i < index.size(); ++i) {
      if (index[i] >= 0) {
        slots[i] = index[i];
        continue;
      }
      while (used.count(next)) ++next;
      slots[i] = next;
      used.insert(next);
    }
    // Slots that no line claims keep a null name, which IncludeEntry and LoadPartTables test for.
    rt::Array<rt::String> laid(length);
    // If two lines claim one slot, the later one wins, for names and items alike.
    for (size_t i = 0; i < slots.size(); ++i) laid[slots[i]] = names[static_cast<int32_t>(i)];
    auto relay = [&](auto& items) {
      using Items = std::decay_t<decltype(items)>;
      Items out(length);
      for (size_t i = 0; i < slots.size(); ++i) out[slots[i]] = items[static_cast<int32_t>(i)];
      items = out;
    };
    if (p == 0) relay(images_);
    if (p == 1) {
      relay(sets_);
      for (int32_t i = 0; i < sets_.Length(); ++i)
        if (sets_[i]) sets_[i]->LogIndex = i;
    }
    if (p == 2) relay(resources_);
    names = laid;
  }
}

void SpritePack::Unload(bool keepNames) {
  // Sounds go first, then sets, then images. The arrays stay in place until Init, so an index
  // remains valid from one batch to the next.
  RunBatched(kReleaseBudget, [this](int32_t i) {
    if (i >= resources_.Length()) return false;
    if (resources_[i]) resources_[i]->Dispose();
    return true;
  });
  RunBatched(kReleaseBudget, [this](int32_t i) {
    if (i >= sets_.Length()) return false;
    if (sets_[i]) sets_[i]->Reset();
    return true;
  });
  RunBatched(kReleaseBudget, [this](int32_t i) {
    if (i >= images_.Length()) return false;
    if (images_[i]) images_[i]->Release();
    return true;
  });
  {
    std::lock_guard<std::mutex> hold(Live().lock);
    auto& list = Live().list;
    // The caller needs a reference of its own: the erase gives up the list's, and Init still
    // writes to the members afterwards.
    auto it = std::find_if(list.begin(), list.end(), [this](const rt::Ref<SpritePack>& p) { return p.Get() == this; });
    if (it != list.end()) list.erase(it);
  }
  Init(keepNames);
}

void SpritePack::RunBatched(int32_t budgetMs, const ItemAction& action) {
  int32_t next = 0;
  // next lives outside the lambda, so each batch goes on where the last one stopped. With items of
  // 60 ms and a budget of 200, a batch ends after the fourth, at 240 ms, and ten items take three
  // batches.
  for (bool more = true; more;) {
    OnMain([&] {
      const int64_t start = Now();
      while (action(next)) {
        ++next;
        if (Now() - start >= budgetMs) {
          more = true;
          return;
        }
      }
      more = false;
    });
  }
}

rt::Ref<PixelImage> SpritePack::CreateImage(const rt::ByteArray& bytes, int32_t format, int32_t filter) {
  return PixelImage::Load(bytes, format, filter);
}

rt::Ref<PixelImage> SpritePack::CreateImage(const rt::Ref<InputStreamBase>& stream, int32_t format, int32_t filter) {
  return CreateImage(Serializer::ReadToEnd(stream), format, filter);
}

rt::Ref<SpriteSet> SpritePack::CreateSpriteSet(const rt::ByteArray& bytes) { return rt::New<SpriteSet>(bytes); }

rt::Ref<SpriteSet> SpritePack::CreateSpriteSet(const rt::Ref<InputStreamBase>& stream) {
  return rt::New<SpriteSet>(stream);
}

rt::Ref<SoundClip> SpritePack::CreateResource(const rt::String& path, int32_t kind) {
  if (kind != kSoundKind) return nullptr;
  return ResourceSoundClip::LoadByName(Config::LocalizePlatformText(path));
}

}  // namespace vmf
