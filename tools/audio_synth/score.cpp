/*
 * Parses a line-based text score into a Score and converts note names to frequencies. ParseScore
 * splits the text into words and passes them to Parser::Statement, which sets a score value, adds
 * a voice, stores a pattern or appends notes to a voice. It is a single pass, so voices and
 * patterns must be defined above the lines that use them. Parser::line is shared state that gives
 * failures their position. Checks that concern the score as a whole run after the last line.
 */
#include "tools/audio_synth/score.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "runtime/throw.h"

namespace vmf_tools {

namespace {

// 2^(k/12): written out so that every build computes the same pitches without pow().
constexpr double kSemitone[12] = {1.0,
                                  1.0594630943592953,
                                  1.1224620483093730,
                                  1.1892071150027210,
                                  1.2599210498948732,
                                  1.3348398541700344,
                                  1.4142135623730951,
                                  1.4983070768766815,
                                  1.5874010519681994,
                                  1.6817928305074290,
                                  1.7817974362806785,
                                  1.8877486253633868};

struct Parser {
  explicit Parser(const std::string& f) : file(f) {}
  // A reference, so the name given to the constructor must outlive the parser.
  const std::string& file;
  int line = 0;
  Score score;
  std::map<std::string, std::vector<std::pair<std::string, int>>> patterns;  // tokens with their lines

  [[noreturn]] void Fail(const std::string& what) const {
    rt::ThrowFormat((file + ":" + std::to_string(line) + ": " + what).c_str());
  }

  // The whole text must be a number: strtod stops at the first character it cannot use, so "1.5x"
  // leaves end short of the end and fails.
  double Number(const std::string& text, double low, double high, const std::string& what) const {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) Fail(what + " \"" + text + "\" is not a number");
    // Written as a negated "inside" test because strtod accepts "nan", for which both comparisons
    // are false; testing for "outside" would let it pass.
    if (!(v >= low && v <= high))
      Fail(what + " " + text + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    return v;
  }

  // The pointer goes into score.voices and is invalid once Voice appends another one, so it must
  // not be kept between statements.
  ScoreVoice* FindVoice(const std::string& name) {
    for (auto& v : score.voices)
      if (v.name == name) return &v;
    return nullptr;
  }

  void Voice(const std::vector<std::string>& w) {
    if (w.size() < 3) Fail("a voice needs a name and a wave");
    if (FindVoice(w[1])) Fail("voice \"" + w[1] + "\" is defined twice");
    ScoreVoice v;
    v.name = w[1];
    if (w[2] == "square") v.wave = Wave::kSquare;
    else if (w[2] == "triangle") v.wave = Wave::kTriangle;
    else if (w[2] == "noise") v.wave = Wave::kNoise;
    else Fail("unknown wave \"" + w[2] + "\" (square, triangle or noise)");
    // Settings begin at word 3. "voice lead square duty 0.25" has 5 words, leaving 2, one pair.
    if ((w.size() - 3) % 2 != 0) Fail("voice settings come in pairs: key value");
    for (size_t i = 3; i + 1 < w.size(); i += 2) {
      const std::string& k = w[i];
      const std::string& val = w[i + 1];
      if (k == "volume") v.volume = Number(val, 0, 1, k);
      else if (k == "attack") v.attack = Number(val, 0, 10, k);
      else if (k == "decay") v.decay = Number(val, 0, 10, k);
      else if (k == "sustain") v.sustain = Number(val, 0, 1, k);
      else if (k == "release") v.release = Number(val, 0, 10, k);
      else if (k == "gate") v.gate = Number(val, 0, 1, k);
      else if (k == "duty") {
        v.duty = Number(val, 0, 1, k);
        // Exact comparison is sound here, as these four fractions have exact binary values.
        if (v.duty != 0.125 && v.duty != 0.25 && v.duty != 0.5 && v.duty != 0.75)
          Fail("duty " + val + " is not 0.125, 0.25, 0.5 or 0.75");
      } else {
        Fail("unknown voice setting \"" + k + "\"");
      }
    }
    score.voices.push_back(std::move(v));
  }

  double Pitch(const std::string& note) const {
    const double hz = NoteFrequency(note);
    // NoteFrequency returns 0 for text it cannot read, a value no real note has.
    if (hz == 0) Fail("\"" + note + "\" is not a note");
    return hz;
  }

  // Expands patterns into plain tokens, each with the line it was written on. Patterns are kept
  // expanded, so one that uses another holds plain tokens too.
  void Expand(const std::string& token, int at, std::vector<std::pair<std::string, int>>& out) {
    if (token.empty() || token[0] != '@') {
      out.emplace_back(token, at);
      return;
    }
    // "@riff*4" becomes name "riff" and times 4; without a star the pattern is used once.
    std::string name = token.substr(1);
    long times = 1;
    if (const size_t star = name.find('*'); star != std::string::npos) {
      char* end = nullptr;
      const std::string count = name.substr(star + 1);
      times = std::strtol(count.c_str(), &end, 10);
      // A count too large for long is clamped by strtol to its limit and so also fails the 256
      // test.
      if (count.empty() || *end != '\0' || times < 1 || times > 256) Fail("bad repeat count in \"" + token + "\"");
      name = name.substr(0, star);
    }
    // Patterns are stored after their own tokens are expanded, so one that names itself or a later
    // pattern is unknown here and recursion cannot occur.
    auto it = patterns.find(name);
    if (it == patterns.end()) Fail("unknown pattern \"" + name + "\"");
    for (long k = 0; k < times; ++k)
      for (const auto& [t, l] : it->second) out.emplace_back(t, l);
  }

  void Notes(ScoreVoice& v, const std::vector<std::pair<std::string, int>>& tokens) {
    // The loop moves line to where each token was written, so a bad note inside a pattern is
    // reported at the pattern's definition. The statement's own line is put back at the end.
    const int here = line;
    for (const auto& [token, at] : tokens) {
      line = at;
      const size_t colon = token.rfind(':');
      if (colon == std::string::npos) Fail("note \"" + token + "\" has no length (PITCH:BEATS)");
      ScoreNote n;
      // Taken before the note is added, so it starts where the voice ends so far; several "notes"
      // statements for one voice follow on from each other.
      n.startBeat = v.Beats();
      n.beats = Number(token.substr(colon + 1), 1.0 / 64, 64, "length");
      const std::string pitch = token.substr(0, colon);
      // A rest, "r", keeps the note's default frequencies but still takes up its beats.
      if (pitch != "r") {
        // "C4>G4:2" goes from about 261.6 Hz to 392 Hz over 2 beats. Without an arrow both ends
        // are the same pitch.
        const size_t arrow = pitch.find('>');
        n.fromHz = Pitch(pitch.substr(0, arrow));
        n.toHz = arrow == std::string::npos ? n.fromHz : Pitch(pitch.substr(arrow + 1));
      }
      v.notes.push_back(n);
    }
    line = here;
  }

  void Statement(const std::vector<std::string>& w) {
    const std::string& k = w[0];
    // Checks the word count at the point of use, since voice, pattern and notes take more than one
    // value.
    auto one = [&]() -> const std::string& {
      if (w.size() != 2) Fail("\"" + k + "\" takes one value");
      return w[1];
    };
    if (k == "tempo") {
      score.tempo = Number(one(), 30, 400, k);
    } else if (k == "rate") {
      const double rate = Number(one(), 8000, 48000, k);
      if (rate != std::floor(rate)) Fail("rate " + one() + " is not a whole number");
      score.rate = static_cast<int32_t>(rate);
    } else if (k == "beats") {
      score.beats = Number(one(), 1.0 / 64, 4096, k);
    } else if (k == "seed") {
      // The upper bound is the largest uint32_t, so the cast cannot overflow.
      score.seed = static_cast<uint32_t>(Number(one(), 0, 4294967295.0, k));
    } else if (k == "gain") {
      score.gain = Number(one(), 0, 1, k);
    } else if (k == "loop") {
      if (one() != "yes" && one() != "no") Fail("loop is yes or no");
      score.loop = one() == "yes";
    } else if (k == "voice") {
      Voice(w);
    } else if (k == "pattern" || k == "notes") {
      if (w.size() < 2) Fail("\"" + k + "\" needs a name");
      std::vector<std::pair<std::string, int>> tokens;
      for (size_t i = 2; i < w.size(); ++i) Expand(w[i], line, tokens);
      if (k == "pattern") {
        if (patterns.count(w[1])) Fail("pattern \"" + w[1] + "\" is defined twice");
        patterns[w[1]] = std::move(tokens);
      } else {
        ScoreVoice* v = FindVoice(w[1]);
        if (!v) Fail("unknown voice \"" + w[1] + "\"");
        Notes(*v, tokens);
      }
    } else {
      Fail("unknown statement \"" + k + "\"");
    }
  }
};

}  // namespace

// Accepts a letter A to G, an optional # or b, and one octave digit 0 to 8; anything else gives 0.
double NoteFrequency(const std::string& note) {
  static const int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return 0;
  int semitone = kLetter[note[0] - 'A'];
  size_t at = 1;
  // Stepping below C or above B needs no special case: "Cb4" gives -1, hence number 59, the same
  // as B3.
  if (note[at] == '#') ++semitone, ++at;
  else if (note[at] == 'b') --semitone, ++at;
  // The length is compared first, so "C#" returns here without its missing digit being read.
  if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') return 0;
  const int midi = (note[at] - '0' + 1) * 12 + semitone;  // C4 = 60, A4 = 69
  int offset = midi - 69;
  // Division rounded down, which keeps the table index within 0 to 11 for notes below A4. C4 has
  // offset -9: octave is -(20 / 12) = -1 and the index 3, so 440 * 1.1892 is halved to about
  // 261.63 Hz.
  int octave = offset >= 0 ? offset / 12 : -((-offset + 11) / 12);
  double hz = 440.0 * kSemitone[offset - octave * 12];
  for (; octave > 0; --octave) hz *= 2;
  for (; octave < 0; ++octave) hz /= 2;
  return hz;
}

Score ParseScore(const std::string& name, const std::string& text) {
  Parser p(name);
  p.score.name = name;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++p.line;
    std::istringstream words(raw);
    std::vector<std::string> w;
    // A # starts a comment at the beginning of a word only, so the sharp in "C#4:1" survives.
    for (std::string t; words >> t && t[0] != '#';) w.push_back(t);
    if (!w.empty()) p.Statement(w);
  }
  p.line = 0;
  // A tempo statement accepts 30 or more, so 0 can only mean that none was given.
  if (p.score.tempo == 0) p.Fail("no tempo");
  if (p.score.voices.empty()) p.Fail("no voice");
  if (p.score.loop && p.score.beats == 0) p.Fail("a loop needs its length in beats");
  for (const auto& v : p.score.voices) {
    if (v.notes.empty()) p.Fail("voice \"" + v.name + "\" has no notes");
    // A loop that a voice does not fill exactly would drift against the others at every pass.
    if (p.score.loop && std::abs(v.Beats() - p.score.beats) > 1e-6)
      p.Fail("voice \"" + v.name + "\" lasts " + std::to_string(v.Beats()) + " beats, the loop " +
             std::to_string(p.score.beats));
    // Without a loop, voices may end early but not late. The tolerance absorbs rounding from
    // adding up fractional lengths.
    if (!p.score.loop && p.score.beats != 0 && v.Beats() > p.score.beats + 1e-6)
      p.Fail("voice \"" + v.name + "\" runs past the score's " + std::to_string(p.score.beats) + " beats");
  }
  return p.score;
}

}  // namespace vmf_tools
