// A score: the text form the game's music and effects are written in, and its parsed form.
//
// One statement a line; a word that starts with '#' begins a comment, blank lines are skipped:
//   tempo BPM                 beats per minute (required, 30 to 400)
//   rate HZ                   sample rate, 8000 to 48000 (default 22050)
//   loop yes|no               a loop (music) or a one-shot (effects); default no
//   beats N                   the length in beats; a loop needs it and every voice must fill it
//   seed N                    seeds the noise voices (default 1)
//   gain G                    overall level 0 to 1 (default 1)
//   voice NAME WAVE [KEY VALUE]...
//                             WAVE is square, triangle or noise; keys: volume (0 to 1), duty
//                             (square: 0.125, 0.25, 0.5 or 0.75), attack, decay, release (seconds),
//                             sustain (level 0 to 1), gate (share of the note held, 0 to 1)
//   pattern NAME TOKEN...     a named run of notes; later lines may use it
//   notes VOICE TOKEN...      appends notes to a voice
// Tokens: PITCH:BEATS, where PITCH is r (a rest), a note such as C4, F#5 or Bb3 (A4 = 440 Hz), or
// a slide NOTE>NOTE; BEATS is a decimal number above 0. @NAME plays a pattern, @NAME*K plays it
// K times. A noise voice's pitch sets how fast its noise changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vmf_tools {

enum class Wave { kSquare, kTriangle, kNoise };

struct ScoreNote {
  double startBeat = 0;
  double beats = 0;
  double fromHz = 0;  // 0 for a rest
  double toHz = 0;    // equal to fromHz unless the note slides
};

struct ScoreVoice {
  std::string name;
  Wave wave = Wave::kSquare;
  double volume = 0.3;
  double duty = 0.5;
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.05;
  double gate = 0.9;
  std::vector<ScoreNote> notes;
  double Beats() const { return notes.empty() ? 0 : notes.back().startBeat + notes.back().beats; }
};

struct Score {
  std::string name;  // the file's name, for messages
  double tempo = 0;
  int32_t rate = 22050;
  bool loop = false;
  double beats = 0;  // 0 when not given
  uint32_t seed = 1;
  double gain = 1;
  std::vector<ScoreVoice> voices;
};

// Raises the format failure "NAME:LINE: what is wrong" for the first fault.
Score ParseScore(const std::string& name, const std::string& text);

// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; 0 when it is not one.
double NoteFrequency(const std::string& note);

}  // namespace vmf_tools
