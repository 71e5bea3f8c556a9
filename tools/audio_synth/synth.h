// Renders a score into 16-bit mono samples and writes them as a PCM WAV file.
//
// Every note starts its oscillator afresh (phase 0, noise register seeded from the score's seed,
// the voice and the note's place), so a render depends on the score alone and one pass of a loop
// sounds the same wherever it is played. A loop is exactly its beats long; the release tails of
// its last notes wrap round onto its start, so playing it end to start is seamless. A one-shot
// lasts until its last tail has faded.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/audio_synth/score.h"

namespace vmf_tools {

// The frames one pass of the score lasts: its beats for a loop, else until the last tail ends.
int64_t ScoreFrames(const Score& score);

// The clip: one pass, tails wrapped when the score loops. Raises the format failure naming the
// score when the mix would clip (louder than full scale).
std::vector<int16_t> RenderScore(const Score& score);

// `passes` passes laid end to end without wrapping (the tail of the last one cut off): what
// endless play sounds like, for comparing with the clip.
std::vector<int16_t> RenderPasses(const Score& score, int32_t passes);

// RIFF WAVE, PCM, one channel, 16 bits.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int32_t rate);

}  // namespace vmf_tools
