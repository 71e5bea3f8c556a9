// The sound manager and its clips on the null device: the pool of four sources, replays, the mute
// and volume rules, the music interlude, loading by name, disposal and stopping everything.
#include "framework/platform/sound_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/audio_mixer.h"
#include "engine/core/run_log.h"
#include "framework/media/sprite_pack.h"
#include "native/native_entries.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/support/wav_bytes.h"

namespace vmf::testing {
namespace {

// Frames per second of the test clips, so a length in seconds times this gives the frame count:
// 0.1 s is 800 frames.
constexpr int32_t kRate = 8000;

// Returns the file image as a string because Ship writes strings to the resource folder, while
// Sound passes the same string through ToBytes.
std::string Wav(int32_t frames) {
  const std::vector<uint8_t> v = vmf_test::WavFile(kRate, 1, 8, frames);
  return std::string(v.begin(), v.end());
}

// Two clocks run here and neither moves by itself during a test. Later advances the mixer, which
// decides when a clip has ended, and clock.now drives the wait after an interlude. A test that
// needs both has to move both.
class SoundTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    // The device is chosen before the manager is created below, so that its sources are made on
    // the null device.
    engine::AudioMixer::SetDevice("null", true);
    engine::RunLog::Clear();
    // The manager is a singleton and may be left from an earlier test with other volumes, mutes or
    // pool size. Disposing of it makes the Instance call below start from the defaults that the
    // first test checks.
    if (SoundManager::Exists()) SoundManager::Instance()->Dispose();
    // Off the device volumes are cut to a tenth, which would upset the plain volume checks in the
    // tests.
    Config::OffDevice = false;
    manager = SoundManager::Instance();
    rt::SetErrorLogSink([this](const rt::String& line) { errors.push_back(line.ToUtf8()); });
  }
  void TearDown() override {
    // The sink's lambda holds this fixture's address, so it has to go before the fixture is
    // destroyed.
    rt::SetErrorLogSink(nullptr);
    if (SoundManager::Exists()) SoundManager::Instance()->Dispose();
    // Takes out the table that the test with another application's audio installs, so that later
    // tests do not see its entries.
    native::Install(nullptr);
    ResourceTest::TearDown();
  }
  // A clip of that many seconds on the channel; music loops.
  static rt::Ref<SoundClip> Sound(const std::string& name, double seconds, int32_t channel) {
    const std::string wav = Wav(static_cast<int32_t>(seconds * kRate));
    rt::Ref<SoundClip> s = ResourceSoundClip::FromWav(rt::String::FromUtf8(name), ToBytes(wav));
    s->SetChannel(channel);
    // A loop count of -1 repeats without end. It is also what gets a sound into the manager's
    // registered list, where one-shot effects do not appear.
    if (channel == 0) s->SetLoopCount(-1);
    return s;
  }
  // The mixer counts in microseconds: 0.2 s becomes 200000.
  static void Later(double seconds) { engine::AudioMixer::Advance(static_cast<int64_t>(seconds * 1e6)); }
  // Gives the names of the clips started since the last call, in order, and empties the log. A
  // second call in a row therefore returns nothing, and each check sees just the starts since the
  // one before it.
  static std::vector<std::string> Starts() {
    std::vector<std::string> out;
    for (const std::string& line : engine::RunLog::Lines())
      if (line.rfind("audio start ", 0) == 0) out.push_back(line.substr(12));
    engine::RunLog::Clear();
    return out;
  }
  // Compares references, not names, and returns the first slot that holds the sound, or -1 if none
  // does.
  int32_t SlotOf(const rt::Ref<SoundClip>& s) const {
    const auto& pool = manager->GetPool();
    for (size_t i = 0; i < pool.size(); ++i)
      if (pool[i].sound == s) return static_cast<int32_t>(i);
    return -1;
  }
  // Counts every slot with the sound, since SlotOf stops at the first and would hide a sound that
  // took two.
  int32_t OwnedSlots(const rt::Ref<SoundClip>& s) const {
    int32_t n = 0;
    for (const SoundSlot& slot : manager->GetPool()) n += slot.sound == s ? 1 : 0;
    return n;
  }
  // A sound without a source gives -1, which cannot be mistaken for a source that plays silently
  // at 0.
  static float Volume(const rt::Ref<SoundClip>& s) { return s->GetSource() ? s->GetSource()->volume() : -1.0f; }

  rt::Ref<SoundManager> manager;
  std::vector<std::string> errors;
};

TEST_F(SoundTest, FourSourcesPlayAtOnceAndAFifthWaitsForOneToEnd) {
  EXPECT_EQ(manager->GetPoolSize(), 4);
  EXPECT_EQ(manager->GetVolume(0), 127);
  EXPECT_EQ(manager->GetVolume(1), 127);
  // At 0.1 s this clip is over when the mixer has advanced by 0.2 s, while the 2 s clips still
  // hold their sources. It is played first, so it takes slot 0.
  const rt::Ref<SoundClip> shortOne = Sound("short", 0.1, 1);
  std::vector<rt::Ref<SoundClip>> longOnes;
  for (int i = 0; i < 3; ++i) longOnes.push_back(Sound("long " + std::to_string(i), 2.0, 1));
  manager->Play(shortOne);
  for (const auto& s : longOnes) manager->Play(s);
  EXPECT_EQ(Starts(), (std::vector<std::string>{"short", "long 0", "long 1", "long 2"}));
  const rt::Ref<SoundClip> fifth = Sound("fifth", 1.0, 1);
  // With the four sources busy the play is dropped without an exception: no start is logged, the
  // sound stays stopped and it gets no slot. The test calls Play again once a source is free.
  manager->Play(fifth);
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(fifth->GetState(), SoundClip::kStopped);
  EXPECT_EQ(SlotOf(fifth), -1);

  Later(0.2);  // the short one has ended
  EXPECT_EQ(shortOne->GetState(), SoundClip::kStopped);
  manager->Play(fifth);
  EXPECT_EQ(Starts(), (std::vector<std::string>{"fifth"}));
  EXPECT_EQ(SlotOf(fifth), 0);  // its source again
  // The slot changed owner, so the ended sound no longer counts as holding it.
  EXPECT_EQ(SlotOf(shortOne), -1);
  EXPECT_EQ(fifth->GetState(), SoundClip::kPlaying);
  EXPECT_TRUE(manager->GetRegistered().empty());  // effects are not registered
}

TEST_F(SoundTest, PlayingASoundThatPlaysRestartsItInItsOwnSlotWithTheNewVolume) {
  const rt::Ref<SoundClip> s = Sound("beep", 2.0, 1);
  manager->Play(s);
  // Held so that the replay can be shown to use the same source and not a second one.
  const rt::Ref<engine::AudioSource> source = s->GetSource();
  Later(0.5);
  EXPECT_NEAR(source->time(), 0.5f, 0.01f);
  manager->SetVolume(1, 255);
  EXPECT_NEAR(Volume(s), 127.0f / 255.0f, 1e-6f);  // a one-shot effect keeps its volume
  // The replay reads the channel volume afresh, so the effect goes from 127 / 255, about 0.5, to
  // 1.0.
  manager->Play(s);
  EXPECT_EQ(s->GetSource(), source);
  EXPECT_EQ(OwnedSlots(s), 1);
  EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Volume(s), 1.0f);
  EXPECT_EQ(Starts(), (std::vector<std::string>{"beep"}));  // one start: the replay only rewinds
}

// The cut to a tenth is done in whole numbers before the division by 255: 255 * 10 / 100 gives 25,
// and 127 * 10 / 100 gives 12. Dividing first would give 0.1 and not 25 / 255, so the order of the
// two steps shows in the result.
TEST_F(SoundTest, VolumesAreDividedBy255AndOffTheDeviceCutToATenthFirst) {
  const struct {
    bool offDevice;
    int32_t volume;
    float expected;
  } cases[] = {
      {false, 255, 1.0f},          {false, 127, 127.0f / 255.0f}, {false, 51, 51.0f / 255.0f},
      {true, 255, 25.0f / 255.0f}, {true, 127, 12.0f / 255.0f},   {true, 9, 0.0f},  // 90 / 100 is 0
  };
  for (const auto& c : cases) {
    Config::OffDevice = c.offDevice;
    const rt::Ref<SoundClip> s = Sound("v", 1.0, 1);
    manager->SetVolume(1, c.volume);
    manager->Play(s);
    EXPECT_FLOAT_EQ(Volume(s), c.expected) << c.offDevice << " " << c.volume;
    // Six cases share four sources and no time passes between them. Without this stop the fifth
    // case would find no free source and Volume would return -1.
    s->Stop();
  }
}

// Mute works differently on the two channels. A muted effect is skipped altogether, as it would be
// over before it could be heard, but looping music has to be running already when the mute is
// lifted.
TEST_F(SoundTest, AMutedEffectIsNotStartedAndMutedMusicStartsSilentThenFollowsTheChannel) {
  manager->SetMute(1, true);
  const rt::Ref<SoundClip> effect = Sound("effect", 1.0, 1);
  manager->Play(effect);
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(effect->GetState(), SoundClip::kStopped);

  // The volume is set before the mute and comes back after it, 204 / 255 or 0.8, so muting does
  // not overwrite the stored channel volume.
  manager->SetVolume(0, 204);
  manager->SetMute(0, true);
  const rt::Ref<SoundClip> music = Sound("music", 1.0, 0);
  manager->Play(music);
  EXPECT_EQ(Starts(), (std::vector<std::string>{"music"}));
  EXPECT_FLOAT_EQ(Volume(music), 0.0f);
  ASSERT_EQ(manager->GetRegistered().size(), 1u);
  manager->SetMute(0, false);
  EXPECT_FLOAT_EQ(Volume(music), 204.0f / 255.0f);
  manager->SetVolume(0, 51);
  EXPECT_FLOAT_EQ(Volume(music), 51.0f / 255.0f);
  // Three times the clip's length, so a clip that did not loop would have stopped by now.
  Later(3.0);
  EXPECT_EQ(music->GetState(), SoundClip::kPlaying);  // it loops
  // A loop does not end by itself, so its slot and its place in the registered list are given up
  // by an explicit stop.
  manager->Stop(music);
  EXPECT_TRUE(manager->GetRegistered().empty());
  EXPECT_EQ(SlotOf(music), -1);
}

// The valid channels are 0 and 1, and the calls try the first value beyond each end, 2 and -1.
TEST_F(SoundTest, AChannelOutsideTheTwoRaisesBeforeAnySoundIsTouched) {
  EXPECT_THROW(manager->SetVolume(2, 10), rt::IndexOutOfRangeException);
  EXPECT_THROW(manager->SetMute(-1, true), rt::IndexOutOfRangeException);
  EXPECT_THROW(manager->GetVolume(2), rt::IndexOutOfRangeException);
  // Setting channel 5 on the clip itself is accepted; the range is checked when the manager plays
  // it, before any source starts.
  const rt::Ref<SoundClip> s = Sound("odd", 1.0, 5);
  EXPECT_THROW(manager->Play(s), rt::IndexOutOfRangeException);
  EXPECT_TRUE(Starts().empty());
  // A refused size leaves the pool as it was, still with four slots.
  EXPECT_THROW(manager->SetPoolSize(-1), rt::ArgumentOutOfRangeException);
  EXPECT_EQ(manager->GetPoolSize(), 4);
}

// The interlude state is 0 when idle, 1 while the sound plays and 2 during the wait after it. It
// moves on from 1 and 2 in UpdateInterlude, so that call has to be repeated for the music to
// return.
TEST_F(SoundTest, TheInterludeBringsTheMusicBackASecondAfterItsSoundEnded) {
  manager->SetVolume(0, 200);
  const rt::Ref<SoundClip> music = Sound("music", 1.0, 0);
  manager->Play(music);
  const rt::Ref<SoundClip> jingle = Sound("jingle", 0.5, 1);
  // Sets the music channel itself to 0 and remembers the 200 to put back. The music keeps running
  // silently.
  manager->PlayInterlude(jingle);
  EXPECT_EQ(manager->GetVolume(0), 0);
  EXPECT_FLOAT_EQ(Volume(music), 0.0f);
  EXPECT_EQ(manager->GetInterludeState(), 1);
  manager->UpdateInterlude();
  EXPECT_EQ(manager->GetInterludeState(), 1);  // still playing
  // Past the jingle's 0.5 s. The next update notices the end and starts the wait from the current
  // clock.
  Later(0.6);
  manager->UpdateInterlude();
  EXPECT_EQ(manager->GetInterludeState(), 2);
  // The wait is 1000 ms: after 999 the music is still silent, and one more millisecond ends it.
  clock.now += 999;
  manager->UpdateInterlude();
  EXPECT_EQ(manager->GetVolume(0), 0);
  clock.now += 1;
  manager->UpdateInterlude();
  EXPECT_EQ(manager->GetInterludeState(), 0);
  EXPECT_EQ(manager->GetVolume(0), 200);
  EXPECT_FLOAT_EQ(Volume(music), 200.0f / 255.0f);
}

TEST_F(SoundTest, AMusicVolumeSetDuringTheInterludeCancelsItsRestore) {
  manager->SetVolume(0, 200);
  manager->PlayInterlude(Sound("jingle", 0.5, 1));
  // The interlude still runs through its states to 0, but it must not write the remembered 200
  // over a volume chosen in the meantime.
  manager->SetVolume(0, 60);  // from outside, as the settings do
  Later(0.6);
  manager->UpdateInterlude();
  clock.now += 1000;
  manager->UpdateInterlude();
  EXPECT_EQ(manager->GetInterludeState(), 0);
  EXPECT_EQ(manager->GetVolume(0), 60);
}

TEST_F(SoundTest, AClockThatWentBackEndsTheInterludeWaitAtOnce) {
  manager->SetVolume(0, 200);
  manager->PlayInterlude(Sound("jingle", 0.1, 1));
  Later(0.2);
  manager->UpdateInterlude();
  ASSERT_EQ(manager->GetInterludeState(), 2);
  // The elapsed time is now negative. A bare test for 1000 ms passed would keep the music silent
  // until the clock had made up the 5 s and the wait itself.
  clock.now -= 5000;
  manager->UpdateInterlude();
  EXPECT_EQ(manager->GetInterludeState(), 0);
  EXPECT_EQ(manager->GetVolume(0), 200);
}

TEST_F(SoundTest, AnotherApplicationsAudioSilencesTheMusicUntilTheFirstActivePassAfterIt) {
  // Static, because a lambda without captures can read it only then. The table is static too,
  // since Install is given its address.
  static bool otherPlaying = true;
  static NativeEntries table = native::DesktopEntries();
  table.IsOtherAudioPlaying = [] { return otherPlaying; };
  native::Install(&table);
  // The manager from SetUp was made with the old entries. It is replaced here so that the new one
  // starts while the other application is playing.
  manager->Dispose();
  manager = SoundManager::Instance();
  manager->SetVolume(0, 255);
  manager->SetVolume(1, 255);
  const rt::Ref<SoundClip> music = Sound("music", 1.0, 0);
  const rt::Ref<SoundClip> effect = Sound("effect", 1.0, 1);
  manager->Play(music);
  manager->Play(effect);
  // Only the music gives way: its channel volume stays 255 while its source is at 0, and the
  // effect sounds at full volume.
  EXPECT_FLOAT_EQ(Volume(music), 0.0f);
  EXPECT_FLOAT_EQ(Volume(effect), 1.0f);
  otherPlaying = false;
  // The other audio has stopped, but that alone does not bring the music back; a reinitialisation
  // has to be requested first.
  manager->ReinitIfRequested();  // nothing asked for
  EXPECT_FLOAT_EQ(Volume(music), 0.0f);
  manager->RequestReinit();
  manager->ReinitIfRequested();
  EXPECT_FLOAT_EQ(Volume(music), 1.0f);
  EXPECT_EQ(manager->GetVolume(0), 255);
}

TEST_F(SoundTest, LoadingByNameDropsTheExtensionAndAMissingOrCorruptClipGivesASoundWithoutOne) {
  Ship("beep.wav", Wav(800));
  std::filesystem::create_directories(folder_.path() / "sfx");
  Ship("sfx/tone.wav", Wav(800));
  Ship("broken.wav", "RIFF and then nothing");
  // The name is cut at the first dot, so "beep.old.wav" finds the clip "beep". The "file:" head is
  // dropped but the folder after it is kept.
  const struct {
    const char* name;
    const char* clip;  // null: none
  } cases[] = {
      {"beep.wav", "beep"},       {"beep", "beep"},        {"beep.old.wav", "beep"},
      {"file:sfx/tone.wav", "sfx/tone"}, {"missing.wav", nullptr}, {"broken.wav", nullptr},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that a failed load can be held to exactly one logged line.
    errors.clear();
    // A failed load still returns a sound with the default channel and loop count, so callers get
    // a usable object and tell the failure by its state.
    const rt::Ref<ResourceSoundClip> s = ResourceSoundClip::LoadByName(c.name);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->GetChannel(), 1) << c.name;
    EXPECT_EQ(s->GetLoopCount(), 0) << c.name;
    if (c.clip) {
      ASSERT_TRUE(s->GetClip()) << c.name;
      EXPECT_EQ(s->GetClip()->Name().ToUtf8(), c.clip);
      EXPECT_EQ(s->GetState(), SoundClip::kStopped);
      EXPECT_TRUE(errors.empty()) << c.name;
    } else {
      EXPECT_FALSE(s->GetClip()) << c.name;
      EXPECT_EQ(s->GetState(), SoundClip::kNoClip);
      EXPECT_EQ(errors.size(), 1u) << c.name;
      manager->Play(s);  // plays nothing, and stays without a clip
      EXPECT_EQ(s->GetState(), SoundClip::kNoClip);
    }
  }
}

TEST_F(SoundTest, DisposeUnloadsTheClipStopsTheSoundAndLeavesTheLiveSounds) {
  // The count covers the whole process, so the test compares with a starting value and not with
  // zero.
  const int32_t before = SoundClip::LiveCount();
  const rt::Ref<SoundClip> empty = ResourceSoundClip::FromWav("none", rt::ByteArray());
  errors.clear();
  empty->SetChannel(1);
  EXPECT_EQ(SoundClip::LiveCount(), before + 1);
  // The live count falls on Dispose, although this reference still keeps the object in memory.
  empty->Dispose();
  EXPECT_EQ(SoundClip::LiveCount(), before);
  EXPECT_EQ(empty->GetChannel(), 0);

  const rt::Ref<SoundClip> music = Sound("music", 1.0, 0);
  manager->Play(music);
  // After Dispose the sound no longer gives out its clip, so a reference is taken now to see that
  // the clip itself was destroyed.
  const rt::Ref<engine::AudioClip> clip = music->GetClip();
  music->Dispose();
  EXPECT_TRUE(clip->IsDestroyed());
  EXPECT_FALSE(music->GetClip());
  EXPECT_EQ(music->GetState(), SoundClip::kNoClip);
  EXPECT_TRUE(manager->GetRegistered().empty());
  EXPECT_EQ(SlotOf(music), -1);
  EXPECT_EQ(SoundClip::LiveCount(), before);
  EXPECT_EQ(music->ToString().ToUtf8(), "Sound music of vmf.ResourceSoundClip");
}

TEST_F(SoundTest, StopAllEndsEvenWithALoopWhoseCountWentToZeroWhilePlaying) {
  const rt::Ref<SoundClip> a = Sound("a", 1.0, 0);
  const rt::Ref<SoundClip> b = Sound("b", 1.0, 0);
  manager->Play(a);
  manager->Play(b);
  ASSERT_EQ(manager->GetRegistered().size(), 2u);
  // The source stops looping at once, but the sound remains registered. A StopAll that kept
  // stopping the first registered sound until the list was empty would never finish here, so it
  // has to clear the list by itself.
  a->SetLoopCount(0);  // its stop no longer unregisters it
  EXPECT_FALSE(a->GetSource()->loop());
  manager->StopAll();
  EXPECT_TRUE(manager->GetRegistered().empty());
  EXPECT_EQ(a->GetState(), SoundClip::kStopped);
  EXPECT_EQ(b->GetState(), SoundClip::kStopped);
  EXPECT_EQ(SlotOf(a), -1);
  EXPECT_EQ(SlotOf(b), -1);
}

TEST_F(SoundTest, ShrinkingThePoolDropsSlotsAndALoopThereStaysRegisteredButStopped) {
  std::vector<rt::Ref<SoundClip>> sounds;
  // The three effects fill slots 0 to 2, which puts the music in slot 3, inside the part that is
  // cut off below.
  for (int i = 0; i < 3; ++i) sounds.push_back(Sound("e" + std::to_string(i), 2.0, 1));
  const rt::Ref<SoundClip> music = Sound("music", 1.0, 0);
  for (const auto& s : sounds) manager->Play(s);
  manager->Play(music);
  ASSERT_EQ(SlotOf(music), 3);
  const rt::Ref<engine::AudioSource> dropped = music->GetSource();
  // Slots 2 and 3 go, along with their sources. The effect in slot 1 plays on, and the music is
  // stopped but not unregistered.
  manager->SetPoolSize(2);
  EXPECT_EQ(manager->GetPoolSize(), 2);
  EXPECT_TRUE(dropped->IsDestroyed());
  EXPECT_EQ(music->GetState(), SoundClip::kStopped);
  EXPECT_EQ(manager->GetRegistered().size(), 1u);
  EXPECT_EQ(sounds[1]->GetState(), SoundClip::kPlaying);
  // Growing adds empty slots behind the two that stayed, so the replayed music takes the first
  // free one, slot 2, with a new source.
  manager->SetPoolSize(5);
  EXPECT_EQ(manager->GetPoolSize(), 5);
  manager->Play(music);
  EXPECT_EQ(SlotOf(music), 2);
}

// Packs hand their sound parts to LoadByName: beside the archive when the pack is read from its
// folder, at the top of the resource folder when it is read from bytes.
class SoundPackTest : public SoundTest {
 protected:
  // Each list line is an index, a tab and a name. The three entries stand for a clip that can be
  // shipped, one that is missing and a name with no sound extension.
  static vmf_tools::ArchiveWriter SoundArchive() {
    vmf_tools::ArchiveWriter w;
    w.Add("sounds.lst", "0\tbeep.wav\n1\tgone.wav\n2\tnot_a_clip.txt");
    return w;
  }
  // Tells three outcomes apart: no sound object at all, a sound whose clip failed to load, and a
  // loaded clip's resource name.
  static std::string ClipName(const rt::Ref<SoundClip>& s) {
    return !s ? "<none>" : s->GetClip() ? s->GetClip()->Name().ToUtf8() : "<no clip>";
  }
};

TEST_F(SoundPackTest, APackReadFromItsFolderFindsTheClipsBesideIt) {
  Ship("sfx.vpk", SoundArchive());
  std::filesystem::create_directories(folder_.path() / "sfx");
  Ship("sfx/beep.wav", Wav(100));
  // A clip of the same name at the top. If the pack's folder were ignored, the first name would
  // come out as "beep".
  Ship("beep.wav", Wav(100));
  auto pack = rt::New<SpritePack>();
  pack->LoadFrom("sfx.vpk");
  const auto clips = pack->GetResources();
  ASSERT_EQ(clips.Length(), 3);
  EXPECT_EQ(ClipName(clips[0]), "sfx/beep");
  EXPECT_EQ(ClipName(clips[1]), "<no clip>");  // not shipped
  EXPECT_EQ(ClipName(clips[2]), "<none>");     // no sound kind
  // Taken before Unload, which disposes of the pack's sounds and leaves them without a clip to ask
  // for.
  const rt::Ref<engine::AudioClip> clip = clips[0]->GetClip();
  pack->Unload();
  EXPECT_TRUE(clip->IsDestroyed());
  EXPECT_EQ(clips[0]->GetState(), SoundClip::kNoClip);
}

TEST_F(SoundPackTest, APackReadFromBytesFindsClipsByTheirBareNames) {
  Ship("beep.wav", Wav(100));
  auto pack = rt::New<SpritePack>();
  // Bytes carry no archive name, so there is no folder to put before the clip's name.
  pack->Load(ToBytes(SoundArchive().Build()));
  const auto clips = pack->GetResources();
  ASSERT_EQ(clips.Length(), 3);
  EXPECT_EQ(ClipName(clips[0]), "beep");
  EXPECT_EQ(ClipName(clips[1]), "<no clip>");
}

}  // namespace
}  // namespace vmf::testing
