/*
 * Checks WAV decoding, clip loading by name, and playback through a mixer whose clock the tests
 * move by hand. Clips are built from generated WAV bytes and given to sources, then
 * AudioMixer::Advance or Mix takes the place of a sound device, so times and sample values come
 * out exact. The mixer, run log, resource folder and error sink are shared by the whole process,
 * so tests reset or restore what they touch.
 */
#include "engine/core/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/audio_mixer.h"
#include "engine/core/resources.h"
#include "engine/core/run_log.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_bytes.h"

using namespace engine;
using vmf_test::ToBytes;
using vmf_test::WavFile;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  // The run log is compared as a whole list in one test, so lines left by an earlier test would
  // break it.
  void SetUp() override {
    AudioMixer::ResetForTests();
    RunLog::Clear();
  }
  void TearDown() override { AudioMixer::ResetForTests(); }
  rt::Ref<AudioSource> NewSource(const rt::Ref<AudioClip>& clip) {
    auto src = GameObject::Create("Sound")->AddComponent<AudioSource>();
    src->set_clip(clip);
    return src;
  }
};

}  // namespace

TEST_F(AudioTest, DecodesEveryCommonPcmLayout) {
  struct Case {
    int32_t rate, channels, bits;
  };
  for (const Case c : {Case{8000, 1, 8}, Case{11025, 2, 8}, Case{22050, 1, 16}, Case{44100, 2, 16}, Case{48000, 1, 16}}) {
    SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.channels) + "/" + std::to_string(c.bits));
    // Half the rate in frames gives half a second. At 11025 Hz the division drops a half frame
    // (5512 frames, 0.49995 s), which is why the length is compared with a tolerance.
    auto clip = AudioClip::FromWav("beep", ToBytes(WavFile(c.rate, c.channels, c.bits, c.rate / 2)));
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.rate / 2);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);
    // The square wave's first half-period is the high level in every layout.
    EXPECT_NEAR(clip->Samples()->data[0], 0.5f, 0.01f);
    // Samples are interleaved, so this is the first channel of frame 8: index 8 in mono, 16 in
    // stereo. The wave has gone low by then. The 0.01 margin leaves room for 8-bit steps of 1/128.
    EXPECT_NEAR(clip->Samples()->data[static_cast<size_t>(8 * c.channels)], -0.5f, 0.01f);
  }
}

TEST_F(AudioTest, CorruptClipsFailNamingTheClipAndTheFault) {
  auto good = WavFile(8000, 1, 16, 100);
  auto truncated = good;
  // The header still promises 200 data bytes, but 190 are left.
  truncated.resize(truncated.size() - 10);
  auto oddFrame = good;
  // The data size goes from 200 to 201, with no carry into the next byte. The file has to grow as
  // well, or the clip would fail as running past the end instead.
  oddFrame[40] += 1;  // one byte more data: half a 16-bit frame (and its pad byte)
  oddFrame.push_back(0);
  oddFrame.push_back(0);
  auto float32 = good;
  float32[20] = 3;  // format tag 3: float samples
  auto bits24 = good;
  bits24[34] = 24;
  auto six = good;
  six[22] = 6;
  struct Case {
    std::vector<uint8_t> bytes;
    const char* why;
  };
  for (const Case& c : {Case{{}, "not a RIFF WAVE"}, Case{{'R', 'I', 'F', 'F'}, "not a RIFF WAVE"},
                        Case{truncated, "past the end"}, Case{oddFrame, "inside a sample frame"},
                        Case{float32, "only PCM"}, Case{bits24, "24-bit"}, Case{six, "6 channels"}}) {
    SCOPED_TRACE(c.why);
    try {
      AudioClip::FromWav("sfx/door", ToBytes(c.bytes));
      ADD_FAILURE() << "accepted";
    } catch (const rt::FormatException& e) {
      const std::string msg = e.Message().ToUtf8();
      EXPECT_NE(msg.find("sfx/door"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
    }
  }
}

TEST_F(AudioTest, ResourcesLoadClipsByNameAndNameTheMissingOne) {
  vmf_test::TempFolder tmp("vmf_audio");
  std::filesystem::create_directories(tmp.path() / "sounds");
  auto wav = WavFile(8000, 1, 8, 800);
  std::ofstream(tmp.path() / "sounds" / "bell.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::ofstream(tmp.path() / "sounds" / "broken.wav") << "not a sound";
  const std::string before = Resources::Folder();
  Resources::SetFolder(tmp.path().string());
  std::vector<std::string> errors;
  // The sink holds a reference to the local list, so it is taken out again before the test
  // returns.
  rt::SetErrorLogSink([&errors](const rt::String& s) { errors.push_back(s.ToUtf8()); });

  auto bell = Resources::LoadAudioClip("sounds/bell");
  ASSERT_TRUE(bell);
  EXPECT_EQ(bell->samples(), 800);
  EXPECT_TRUE(Resources::LoadAudioClip("sounds/none").IsNull());
  EXPECT_EQ(errors, std::vector<std::string>{"audio clip not found: sounds/none"});
  // A missing clip gives null and one logged line, while a clip that exists but cannot be decoded
  // throws.
  EXPECT_THROW(Resources::LoadAudioClip("sounds/broken"), rt::FormatException);
  Resources::UnloadAsset(bell);
  EXPECT_FALSE(Object::Alive(bell));

  rt::SetErrorLogSink(nullptr);
  Resources::SetFolder(before);
}

TEST_F(AudioTest, SourcesPlayPauseStopAndEndByTheClock) {
  auto clip = AudioClip::FromWav("beep", ToBytes(WavFile(8000, 1, 16, 8000)));  // one second
  auto src = NewSource(clip);
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  // Advance counts in microseconds, so this is 0.25 s of the clip.
  AudioMixer::Advance(250000);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
  src->Pause();
  AudioMixer::Advance(500000);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
  src->UnPause();
  src->set_pitch(2.0f);  // twice as fast: the rest of the clip in 0.375 s
  // At double pitch 0.37 s plays 0.74 s of clip, reaching 0.99 s. The next 0.01 s would reach 1.01
  // s, past the end, so the source stops and its time returns to 0.
  AudioMixer::Advance(370000);
  EXPECT_TRUE(src->isPlaying());
  AudioMixer::Advance(10000);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);

  src->set_loop(true);
  src->set_pitch(1.0f);
  src->Play();
  // 2.5 s over a one-second loop wraps twice and stands at 0.5 s. The wraps add no lines to the
  // run log checked below, and neither do pausing and resuming.
  AudioMixer::Advance(2500000);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
  src->set_time(0.75f);
  EXPECT_FLOAT_EQ(src->time(), 0.75f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(RunLog::Lines(), (std::vector<std::string>{"audio start beep", "audio end beep", "audio start beep",
                                                       "audio stop beep"}));
}

TEST_F(AudioTest, MixesVolumeTimesListenerAndCoversMonoOnBothSides) {
  auto clip = AudioClip::FromWav("beep", ToBytes(WavFile(48000, 1, 16, 480)));
  auto a = NewSource(clip);
  auto b = NewSource(clip);
  a->set_volume(0.5f);
  b->set_volume(7.0f);  // clamped to 1
  EXPECT_FLOAT_EQ(b->volume(), 1.0f);
  AudioListener::set_volume(0.5f);
  a->Play();
  b->Play();
  std::vector<float> out(2 * 4, 0.0f);
  AudioMixer::Mix(out.data(), 4, 48000);
  // Wave level 0.5, times the summed source volumes 1.5, times the listener's 0.5, gives 0.375 on
  // both output channels. Clip and output share one rate, so no sample falls between two levels.
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.5f * (0.5f + 1.0f) * 0.5f);
  EXPECT_EQ(AudioMixer::PlayingCount(), 2);

  // A destroyed source is silent at once; a source without a clip plays nothing.
  Object::DestroyImmediate(b->gameObject());
  // Cleared so that the earlier 0.375 cannot be counted again. Both calls together need at most
  // frames 0 to 7, all within the wave's high half.
  std::fill(out.begin(), out.end(), 0.0f);
  AudioMixer::Mix(out.data(), 4, 48000);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.125f);
  auto empty = NewSource(nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
}
