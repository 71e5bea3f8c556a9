// The boot scene's loader worker: the data-version floor, the countdown to the server's version
// check and the fetch, then the resource packs into the application object and their images into
// the game state. Any failure ends it in state 4 with its step's text.
#include <string>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/named_failure.h"

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "framework/media/pixel_image.h"
#include "framework/media/resource_archive.h"
#include "framework/media/resource_loader.h"
#include "framework/platform/sound_clip.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/xor_scrambler.h"
#include "game/app/app_manager.h"
#include "game/app/boot_scene.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace game {

namespace {

using G = GameMain;
using Image = rt::Ref<vmf::PixelImage>;

void LogFailure(std::exception_ptr error) {
  if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(rt::DescribeException(error)));
}

// Whether a failed write failed for want of room (the file layer's text carries the system's).
bool NoRoom(std::exception_ptr error) {
  // Rethrowing is the way to reach the type and message behind an exception_ptr. The test looks
  // for the system's own wording of the no-space error inside the message, so a file layer that
  // drops that wording turns the answer to false.
  try {
    std::rethrow_exception(error);
  } catch (const rt::Exception& e) {
    return e.Message().ToUtf8().find(std::make_error_code(std::errc::no_space_on_device).message()) !=
           std::string::npos;
  } catch (...) {
  }
  return false;
}

// Image k of the pack; a pack without it is not the one the game was built with.
Image Item(const rt::Ref<vmf::SpritePack>& pack, int32_t index, const char* archive) {
  // Checking range and null here turns a mismatched pack into a named failure during loading,
  // instead of a missing image later when the game draws.
  const rt::Array<Image> images = pack->get_Images();
  if (index < 0 || index >= images.Length() || !images[index])
    throw rt::FormatException(rt::String(("the pack " + std::string(archive) + " has no image " +
                                          std::to_string(index)).c_str()));
  return images[index];
}

}  // namespace

// Only filled entries are counted, because the arrays can have gaps: a sound table of length 8 may
// hold fewer clips.
std::string BootScene::Describe(const char* archive, const rt::Ref<vmf::SpritePack>& pack) {
  int32_t images = 0, sets = 0, sounds = 0;
  for (const auto& image : pack->get_Images())
    if (image) ++images;
  for (const auto& set : pack->GetSprites())
    if (set) ++sets;
  for (const auto& clip : pack->GetResources())
    if (clip) ++sounds;
  std::string line = std::string("game pack ") + archive + ": " + std::to_string(images) + " images, " +
                     std::to_string(sets) + " sprite sets";
  if (sounds > 0) line += ", " + std::to_string(sounds) + " sounds";
  return line + ", loaded on a worker";
}

// Hands out the bytes in the form the loader expects at this moment. XOR with the same key undoes
// itself, so Scramble is also what descrambles here; doing it while the loader descrambles as well
// would scramble the data again.
rt::ByteArray BootScene::ShippedBytes(const char* archive) {
  rt::ByteArray bytes = vmf::FileStorage::ReadFile(3, false, rt::String(archive));
  if (bytes.IsNull()) throw rt::FileNotFoundException(rt::String("no shipped archive ") + archive);
  // Shipped archives are scrambled with the save key; the loader descrambles only when the
  // application has switched that on.
  if (!vmf::ResourceLoader::get_Descramble()) bytes = vmf::XorScrambler::Scramble(bytes);
  return bytes;
}

rt::Ref<vmf::SpritePack> BootScene::LoadShippedPack(const char* archive) {
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(ShippedBytes(archive));
  return pack;
}

// Builds a pack that holds only sounds. Each list line is a number, a tab and a file name, and the
// number becomes the clip's index, which is what PlaySound and PlayMusic are given. One bad line
// or absent sound throws and fails the whole pack.
rt::Ref<vmf::SpritePack> BootScene::LoadSoundPack() {
  const auto archive = rt::New<vmf::ResourceArchive>(ShippedBytes(kSoundArchive));
  const rt::Array<rt::String> lines = vmf::StringUtil::ReadLines(archive, kSoundList);
  // Closed before the null test, so the archive is also released when it has no list.
  archive->Close();
  if (lines.IsNull()) throw rt::FileNotFoundException(rt::String("no sound list in ") + kSoundArchive);
  constexpr int32_t kMostSounds = 256;
  rt::Array<rt::Ref<vmf::SoundClip>> clips(0);
  for (const rt::String& line : lines) {
    const rt::Array<rt::String> cells = vmf::StringUtil::SplitEx(line, "\t", true, false, false);
    if (cells.Length() != 2) throw rt::FormatException(rt::String("bad sound list line: ") + line);
    const int32_t number = rt::ParseInt32(cells[0]);
    // The number sets the length of the table, so this limit also keeps a wrong line from asking
    // for a huge array.
    if (number < 0 || number >= kMostSounds) throw rt::FormatException(rt::String("bad sound number: ") + line);
    const rt::ByteArray wav = vmf::ResourceLoader::LoadBytes(rt::String(kSoundFolder) + cells[1]);
    if (wav.IsNull()) throw rt::FileNotFoundException(rt::String("no sound ") + cells[1]);
    // Grows the table just far enough. With 3 clips, number 7 makes it 8 long and leaves 3 to 6
    // empty until a later line fills them. Lines may come in any order, and a repeated number
    // replaces the earlier clip.
    if (number >= clips.Length()) {
      rt::Array<rt::Ref<vmf::SoundClip>> grown(number + 1);
      for (int32_t i = 0; i < clips.Length(); ++i) grown[i] = clips[i];
      clips = grown;
    }
    clips[number] = vmf::ResourceSoundClip::FromWav(cells[1], wav);
  }
  auto pack = rt::New<vmf::SpritePack>();
  pack->set_Resources(clips);
  return pack;
}

// Runs the boot in steps driven by State: waiting leads to asking or straight to loading, asking
// leads to loading, and loading to done. The local step number only tells the catch block which
// part failed, so it must be raised before the work it names.
void BootScene::Run() {
  ProgressTotal.store(1, std::memory_order_relaxed);
  ProgressDone.store(0, std::memory_order_relaxed);
  int32_t step = 2;
  try {
    const rt::Ref<AppManager> app = AppManager::Instance();
    Gate();
    if (State.load(std::memory_order_acquire) == kStateWaiting) {
      rt::Array<int32_t>& ints = app->Settings->Ints;
      // The stamp is only ever raised, and saved at once; a record already at or above the floor
      // is not rewritten for it.
      if (ints[0] < kVersionFloor) {
        ints[0] = kVersionFloor;
        app->SaveSettings();
      }
      // The lowered countdown is saved before the check, so each start counts even if it fails
      // later. A fresh settings record holds 0, which becomes -1 and asks on the first start. With
      // the network off the start goes straight to loading and the count keeps falling.
      ints[4] = ints[4] - 1;
      app->SaveSettings();
      SetState(ints[4] < 1 && vmf::Config::NetworkEnabled ? kStateAsking : kStateLoading);
    }
    step = 3;
    if (State.load(std::memory_order_acquire) == kStateAsking) {
      Gate();
      VersionText = AppManager::HttpGet(rt::String(kVersionQuery[0]), rt::String(kVersionQuery[1]));
      // Reset only after the request has returned. If HttpGet throws, the saved count stays below
      // 1 and the next start with the network on asks again.
      app->Settings->Ints[settings_slot::kBootCountdown] = kCheckInterval;
      app->SaveSettings();
      SetState(kStateLoading);
    }
    step = 4;
    if (State.load(std::memory_order_acquire) == kStateLoading) LoadResources();
    Gate();
    SetState(kStateDone);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    LogFailure(error);
    // Error and ErrorText are filled in before the failed state is set at the end, so that a scene
    // reacting to the state finds the final text.
    Error = error;
    ErrorText = Text(texts::BootErrorText);
    if (step == 2) {
      // The settings' rewrite failed (the old file stays): no damaged data, but a data folder
      // that takes no writes. The player reads which folder, and the program ends as a failure.
      const std::string folder = engine::Application::PersistentDataPath().ToUtf8();
      // A full disk and an unwritable folder get different texts, since the player has to do
      // something different about each. The folder is added to the screen text and to the reported
      // failure alike.
      const bool full = NoRoom(error);
      ErrorText = Text(full ? texts::BootSettingsNoRoomText : texts::BootSettingsUnwritableText) +
                  rt::String::FromUtf8(folder);
      engine::ReportNamedFailure((full ? "no room to write the settings in the data folder "
                                       : "cannot write the settings in the data folder ") +
                                 folder + ": " + rt::DescribeException(error).ToUtf8());
    }
    if (step == 3) {
      // The request pool's own text; the fixed one when it has none.
      const rt::String pool = AppManager::LastErrorText();
      if (!rt::String::IsNullOrEmpty(pool)) ErrorText = pool;
    }
    if (step == 4) {
      // The next start then reads the shipped archives alone.
      try {
        // Clearing can fail too. Its exception is logged and dropped here, so the original error
        // stays the one shown and the failed state is still reached.
        AppManager::Instance()->ClearDownloadedData();
      } catch (...) {
        LogFailure(std::current_exception());
      }
    }
    SetState(kStateFailed);
  }
  done_.store(taken_.load(std::memory_order_relaxed), std::memory_order_release);
  // Written last and with release order: a thread that reads it as true with acquire order also
  // sees what this worker wrote before it.
  ended_.store(true, std::memory_order_release);
}

// Fills the application's packs one after another and copies their images into GameMain. The adds
// are meant to come to kResourceTotal, so a change to the number of images or to a table's length
// needs that constant adjusted with it.
void BootScene::LoadResources() {
  ProgressTotal.store(kResourceTotal, std::memory_order_relaxed);
  ProgressDone.store(0, std::memory_order_relaxed);
  const rt::Ref<AppManager> app = AppManager::Instance();
  const auto add = [this](int32_t n) { ProgressDone.fetch_add(n, std::memory_order_relaxed); };
  const auto load = [&](rt::Ref<vmf::SpritePack>& field, const char* archive) -> rt::Ref<vmf::SpritePack> {
    Gate();
    // The old pack is unloaded before the new one is read, so a repeated load does not hold both
    // at once.
    if (field) field->Unload();
    // Stored once loaded: a pack that failed stays unset, so nothing draws from it.
    field = nullptr;
    const auto pack = rt::New<vmf::SpritePack>();
    pack->Load(ShippedBytes(archive));
    field = pack;
    Say(Describe(archive, field));
    return field;
  };
  {
    const auto p = load(app->GlyphPack, kGlyphArchive);
    G::PanelSheet = Item(p, 88, kGlyphArchive);
    G::ImagesField04 = Item(p, 89, kGlyphArchive);
    add(1);
  }
  {
    const auto p = load(app->ResourcePack3, "pack03.vpk");
    G::OverlayImage = Item(p, 61, "pack03.vpk");
    // Two units for a single image: the amounts added are progress weights, not a strict count of
    // images.
    add(2);
  }
  // Every element of the state's table, from pack image first + k.
  const auto table = [&](const rt::Ref<vmf::SpritePack>& p, const char* archive, rt::Array<Image>& into,
                         int32_t first) {
    // The length of the destination decides how many images are taken, so enlarging a table in the
    // state makes its pack supply more, and Item throws if it cannot.
    for (int32_t k = 0; k < into.Length(); ++k) {
      into[k] = Item(p, first + k, archive);
      add(1);
    }
  };
  {
    const auto p = load(app->ResourcePack4, "pack04.vpk");
    table(p, "pack04.vpk", G::ImagesField06, 0);
    // Starts at image 4 of the same pack; the table filled just before begins at 0, so the two
    // ranges depend on the pack's layout.
    table(p, "pack04.vpk", G::ImagesField07, 4);
  }
  table(load(app->ResourcePack5, "pack05.vpk"), "pack05.vpk", G::KindImages, 0);
  table(load(app->ResourcePack6, "pack06.vpk"), "pack06.vpk", G::MapObjectImages, 0);
  table(load(app->ResourcePack7, "pack07.vpk"), "pack07.vpk", G::ImagesField18, 0);
  {
    const auto p = load(app->ResourcePack8, "pack08.vpk");
    G::ImagesField13[0] = Item(p, 0, "pack08.vpk");
    add(1);
  }
  {
    const auto p = load(app->ResourcePack9, "pack09.vpk");
    for (int32_t k = 0; k < 2; ++k) {
      G::ImagesField17[k] = Item(p, k, "pack09.vpk");
      add(1);
    }
  }
  {
    const char* a = "pack10.vpk";
    const auto p = load(app->ResourcePack10, a);
    // Item runs before the add, so progress counts an image only after it was found and stored.
    G::ImageWorldA = Item(p, 0, a), add(1);
    G::ImagesField01 = Item(p, 3, a), add(1);
    G::ImagesField03 = Item(p, 5, a), add(1);
    // Fills the upper half, elements 3 to 5, from images 9 to 11. Elements 0 to 2 come from
    // pack13.vpk further down, so the array is complete only after both packs.
    for (int32_t k = 0; k < 3; ++k) G::SeasonalImages[3 + k] = Item(p, 9 + k, a), add(1);
  }
  {
    const char* a = "pack11.vpk";
    const auto p = load(app->ResourcePack11, a);
    G::ImagesField08 = Item(p, 0, a), add(1);
    G::TabSheet = Item(p, 1, a), add(1);
    G::ImagesField09 = Item(p, 2, a), add(1);
    table(p, a, G::PhaseIconSheet, 3);
    G::ImagesField10 = Item(p, 6, a), add(1);
    G::ImagesField02 = Item(p, 7, a), add(1);
    G::BadgeSheet = Item(p, 20, a);  // counts nothing
    for (int32_t k = 0; k < 7; ++k) G::FrameImages[k] = Item(p, 8 + k, a), add(1);
    G::ImagesField16 = Item(p, 15, a), add(1);
    G::ImagesField12 = Item(p, 16, a), add(1);
    G::ImagesField11 = Item(p, 17, a), add(1);
    G::DigitSheet = Item(p, 18, a), add(1);
    G::ImagesField05 = Item(p, 19, a), add(1);
  }
  {
    const char* a = "pack12.vpk";
    const auto p = load(app->ResourcePack12, a);
    G::ImagesField15 = Item(p, 0, a), add(1);
    G::ImagesField14 = Item(p, 2, a), add(1);
  }
  {
    const char* a = "pack13.vpk";
    const auto p = load(app->ResourcePack13, a);
    for (int32_t k = 0; k < 3; ++k) G::SeasonalImages[k] = Item(p, k, a), add(1);
  }
  Gate();
  if (app->SoundPack) app->SoundPack->Unload();
  // Cleared before the load, as with the image packs: if LoadSoundPack throws, the field stays
  // null and does not point to an unloaded pack.
  app->SoundPack = nullptr;
  app->SoundPack = LoadSoundPack();
  Say(Describe(kSoundArchive, app->SoundPack));
  const rt::Array<rt::Ref<vmf::SoundClip>> clips = app->SoundPack->GetResources();
  // The lists name spare numbers the sound table may not fill yet; those are passed over.
  const auto clip = [&](int32_t n) { return n >= 0 && n < clips.Length() ? clips[n] : rt::Ref<vmf::SoundClip>(); };
  for (int32_t n : AppManager::MusicClips()) {
    if (const auto c = clip(n)) {
      c->SetLoopCount(-1);
      // Channel 0 is the one SetPendingMusic mutes for a jingle. The clips of EffectClips go to
      // channel 1 below and so stay audible meanwhile.
      c->SetChannel(0);
    }
    // Counted even when the number has no clip, so the progress total does not depend on gaps in
    // the sound table.
    add(1);
  }
  for (int32_t n : AppManager::EffectClips()) {
    if (const auto c = clip(n)) c->SetChannel(1);
    add(1);
  }
  if (vmf::Config::LogEnabled)
    Say("boot: resources loaded, " + std::to_string(ProgressDone.load(std::memory_order_relaxed)) + " of " +
        std::to_string(ProgressTotal.load(std::memory_order_relaxed)));
}

}  // namespace game
