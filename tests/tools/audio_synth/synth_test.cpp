// Scores, their faults, the renders and the WAV form the engine reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/audio.h"
#include "runtime/exceptions.h"
#include "tools/audio_synth/synth.h"

namespace vmf_tools {
namespace {

// A score that parses gives "<accepted>", which begins with none of the expected messages, so a
// fault that the parser lets through fails its case.
std::string FaultOf(const std::string& text) {
  try {
    ParseScore("t.score", text);
  } catch (const rt::Exception& e) {
    return e.Message().ToUtf8();
  }
  return "<accepted>";
}

TEST(ScoreTest, FaultsNameTheLine) {
  const std::string v = "tempo 120\nvoice a square\n";
  struct Case {
    std::string text, message;
  } cases[] = {
      {"voice a square\nnotes a C4:1\n", "t.score:0: no tempo"},
      {"tempo 120\n", "t.score:0: no voice"},
      {"tempo 10\n", "t.score:1: tempo 10 is outside"},
      {"tempo fast\n", "t.score:1: tempo \"fast\" is not a number"},
      {"tempo 120\nrate 22050.5\n", "t.score:2: rate 22050.5 is not a whole number"},
      {"tempo 120\nvoice a saw\n", "t.score:2: unknown wave \"saw\""},
      {"tempo 120\nvoice a square duty 0.3\n", "t.score:2: duty 0.3 is not"},
      {"tempo 120\nvoice a square volume\n", "t.score:2: voice settings come in pairs"},
      {"tempo 120\nvoice a square\nvoice a noise\n", "t.score:3: voice \"a\" is defined twice"},
      {v + "notes a C4\n", "t.score:3: note \"C4\" has no length"},
      {v + "notes a H4:1\n", "t.score:3: \"H4\" is not a note"},
      {v + "notes a C4:0\n", "t.score:3: length 0 is outside"},
      {v + "notes b C4:1\n", "t.score:3: unknown voice \"b\""},
      {v + "notes a @x\n", "t.score:3: unknown pattern \"x\""},
      {v + "pattern p C4:1\n\nnotes a @p*0\n", "t.score:5: bad repeat count"},
      {v + "pattern p C4:1 H4:1\nnotes a @p\n", "t.score:3: \"H4\" is not a note"},  // the pattern's own line
      {v + "loop yes\nnotes a C4:1\n", "t.score:0: a loop needs its length in beats"},
      {v + "loop yes\nbeats 4\nnotes a C4:3\n", "t.score:0: voice \"a\" lasts 3.000000 beats, the loop 4"},
      {v + "beats 2\nnotes a C4:3\n", "t.score:0: voice \"a\" runs past the score's 2"},
      {v, "t.score:0: voice \"a\" has no notes"},
      {v + "loop maybe\n", "t.score:3: loop is yes or no"},
      {v + "swing 3\n", "t.score:3: unknown statement \"swing\""},
  };
  for (const auto& c : cases) {
    const std::string got = FaultOf(c.text);
    // A match at position 0 is a prefix test: the expected text may stop short of the full message
    // but must hold the right line number.
    EXPECT_EQ(got.rfind(c.message, 0), 0u) << c.text << "\ngave: " << got;
  }
}

TEST(ScoreTest, PatternsRepeatAndNotesFollowEachOther) {
  const Score s = ParseScore("t", "tempo 120\nvoice a triangle gate 0.5\npattern p C4:0.5 r:0.5\n"
                                  "pattern q @p*2 E4>G4:1  # a comment\nnotes a @q G4:2\nnotes a A4:1\n");
  ASSERT_EQ(s.voices.size(), 1u);
  const auto& n = s.voices[0].notes;
  // @p*2 gives four notes over beats 0 to 2, then E4>G4 starts at beat 2 and G4 at beat 3. The
  // second notes line goes on where the first ended, which puts A4 at beat 5.
  ASSERT_EQ(n.size(), 7u);
  EXPECT_EQ(n[1].fromHz, 0.0);  // a rest
  EXPECT_DOUBLE_EQ(n[4].startBeat, 2.0);
  EXPECT_DOUBLE_EQ(n[4].fromHz, NoteFrequency("E4"));
  EXPECT_DOUBLE_EQ(n[4].toHz, NoteFrequency("G4"));
  EXPECT_DOUBLE_EQ(n[6].startBeat, 5.0);
  EXPECT_DOUBLE_EQ(s.voices[0].gate, 0.5);
}

TEST(ScoreTest, NoteFrequencies) {
  struct Case {
    const char* note;
    double hz;
  } cases[] = {{"A4", 440.0},       {"A5", 880.0},        {"A0", 27.5},         {"A3", 220.0},
               {"C4", 261.6255653}, {"C#4", 277.1826310}, {"Db4", 277.1826310}, {"B3", 246.9416506},
               {"Bb3", 233.0818808}, {"G8", 6271.926975}, {"H4", 0},            {"C9", 0},
               {"C", 0},            {"C44", 0},           {"", 0}};
  // Equal temperament around A4: C4 lies nine semitones lower, 440 * 2^(-9/12) = 261.6256. Text
  // that is not accepted as a note gives 0, not an exception.
  for (const auto& c : cases) EXPECT_NEAR(NoteFrequency(c.note), c.hz, 1e-6) << c.note;
}

// Both voices fill the 4 beats exactly, as a loop requires: 1 + 1 + 2 and 0.5 + 1.5 + 2. A beat is
// 4000 frames, so voice a holds its last note to frame 16000 and its release of 1600 frames falls
// into the next pass.
Score Loop() {
  // The last note holds over the end and its tail wraps round.
  return ParseScore("loop", "tempo 120\nrate 8000\nloop yes\nbeats 4\nseed 9\n"
                            "voice a square volume 0.3 release 0.2 gate 1\n"
                            "voice n noise volume 0.2 release 0.1 gate 0.5\n"
                            "notes a C5:1 r:1 E5>G5:2\nnotes n C8:0.5 r:1.5 C7:2\n");
}

TEST(SynthTest, ALoopIsEndlessPlayCutToOnePass) {
  const Score s = Loop();
  const int64_t frames = ScoreFrames(s);
  EXPECT_EQ(frames, 16000);  // 4 beats at 120 per minute, 8000 frames a second
  const std::vector<int16_t> clip = RenderScore(s);
  ASSERT_EQ(static_cast<int64_t>(clip.size()), frames);
  const std::vector<int16_t> endless = RenderPasses(s, 3);
  // The second pass opens with the tail of the one before it, as later repeats do. The single clip
  // must equal it sample for sample, or the loop would jump at the seam.
  const std::vector<int16_t> middle(endless.begin() + frames, endless.begin() + 2 * frames);
  EXPECT_EQ(clip, middle);
  // The wrapped tail is really there: the first pass alone starts without it.
  EXPECT_NE(std::vector<int16_t>(endless.begin(), endless.begin() + frames), clip);
}

TEST(SynthTest, AOneShotLastsUntilItsTailEndsAndTheSeedMovesOnlyTheNoise) {
  const std::string text = "tempo 240\nrate 10000\nvoice a triangle release 0.1 gate 0.5\nnotes a C5:1 r:1\n";
  const Score s = ParseScore("e", text);
  // A beat is 2500 frames, so the sound takes 1250 + 1000 = 2250. The closing rest adds nothing.
  EXPECT_EQ(ScoreFrames(s), 2500 / 2 + 1000);  // the held half of one beat, then the release
  // The beats statement lengthens the score and not the voice: the voice keeps its 2 beats while
  // the frames grow to 4 * 2500.
  EXPECT_EQ(ParseScore("e", text + "beats 4\n").voices[0].Beats(), 2.0);
  EXPECT_EQ(ScoreFrames(ParseScore("e", text + "beats 4\n")), 10000);
  Score other = s;
  other.seed = 2;
  EXPECT_EQ(RenderScore(s), RenderScore(other));
  const Score noise = ParseScore("n", "tempo 240\nvoice n noise\nnotes n C8:1\n");
  Score noise2 = noise;
  noise2.seed = 2;
  EXPECT_NE(RenderScore(noise), RenderScore(noise2));
  // Equal renders show that the noise starts afresh from the seed on each call.
  EXPECT_EQ(RenderScore(noise), RenderScore(noise));
}

TEST(SynthTest, AMixLouderThanFullScaleIsRefused) {
  // Either voice fits alone, but together they reach 1.2 of full scale. Parsing lies outside the
  // try, so the expected fault has to come from the render.
  const Score s = ParseScore("loud.score", "tempo 120\nvoice a square volume 0.6\nvoice b square volume 0.6\n"
                                           "notes a C4:1\nnotes b C4:1\n");
  try {
    RenderScore(s);
    FAIL() << "clipped";
  } catch (const rt::Exception& e) {
    EXPECT_EQ(e.Message().ToUtf8().rfind("loud.score: the mix clips at 0", 0), 0u) << e.Message().ToUtf8();
  }
}

TEST(SynthTest, TheWavReadsBackThroughTheEngine) {
  const std::vector<int16_t> samples = {0, 32767, -32768, 1234, -1};
  const std::vector<uint8_t> wav = EncodeWav(samples, 22050);
  EXPECT_EQ(wav.size(), 44u + 10u);
  const auto clip = engine::AudioClip::FromWav("t", rt::Array<uint8_t>::FromVector(wav));
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  ASSERT_EQ(clip->samples(), 5);
  const auto& data = clip->Samples()->data;
  // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1. A 16-bit value over a
  // power of two has an exact float, so plain equality holds.
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(data[i], samples[i] / 32768.0f) << i;
}

}  // namespace
}  // namespace vmf_tools
