/*
 * Reads line-based shader source into a PipelineDesc. ParsePipeline cuts the text into lines,
 * drops comments, splits at semicolons and passes the words of each non-empty statement to
 * Parser::Statement, which writes into desc. The first statement has to name the shader; after
 * that the order is free, a repeated setting overwrites the earlier one and properties are
 * appended. Syntax errors throw with the current line number, so a partial description is not
 * returned. Numbers that may also be property names are kept as NumberRef, for the material to
 * look up when it resolves.
 */
#include "engine/gfx/pipeline.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

namespace {

// State of one parse. ParsePipeline advances line before it handles a line's statements, because
// Fail puts that number in its message.
struct Parser {
  int line = 0;
  PipelineDesc desc;
  bool named = false;

  [[noreturn]] void Fail(const std::string& what) {
    throw PipelineSyntaxException(rt::String::FromUtf8("shader source line " + std::to_string(line) + ": " + what));
  }

  // Splits at blanks, tabs and carriage returns, so CRLF sources work. A word that starts with a
  // quote runs to the closing quote, blanks included, and keeps both quotes so that the shader
  // statement can check for them.
  static std::vector<std::string> Split(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
      if (i >= s.size()) break;
      if (s[i] == '"') {
        size_t j = s.find('"', i + 1);
        // Without a closing quote the rest of the statement becomes one word, which the
        // quoted-name check then refuses.
        if (j == std::string_view::npos) j = s.size() - 1;
        out.emplace_back(s.substr(i, j - i + 1));
        i = j + 1;
        continue;
      }
      size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
      out.emplace_back(s.substr(i, j - i));
      i = j;
    }
    return out;
  }

  static bool ParseFloat(const std::string& t, float& out) {
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtof(t.c_str(), &end);
    // The whole word has to be consumed, so "0.5x" is not a number.
    return end == t.c_str() + t.size();
  }

  float Number(const std::string& t) {
    float v;
    if (!ParseFloat(t, v)) Fail("a number was expected, found '" + t + "'");
    return v;
  }

  // Tries a number first and takes the word as a property name otherwise. A name must start with a
  // letter or underscore, so a mistyped number such as "0.5x" is reported here instead of becoming
  // a property that nothing sets.
  NumberRef Ref(const std::string& t) {
    NumberRef r;
    if (!ParseFloat(t, r.value)) {
      if (t.empty() || !(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_'))
        Fail("a number or property name was expected, found '" + t + "'");
      r.property = rt::String::FromUtf8(t);
    }
    return r;
  }

  uint8_t Byte(const std::string& t) {
    float v = Number(t);
    // The range is checked before the cast to int. The last test refuses fractions: 12.5 becomes
    // 12, which differs from 12.5.
    if (v < 0 || v > 255 || v != static_cast<float>(static_cast<int>(v))) Fail("a value 0..255 was expected");
    return static_cast<uint8_t>(v);
  }

  CompareFunc Compare(const std::string& t) {
    // The position in the list is cast to the enum, so the words must stay in the order of
    // CompareFunc. The other word lists below depend on their enums in the same way.
    static const char* names[] = {"never", "less", "equal", "lequal", "greater", "notequal", "gequal", "always"};
    for (int i = 0; i < 8; ++i)
      if (t == names[i]) return static_cast<CompareFunc>(i);
    Fail("unknown comparison '" + t + "'");
  }

  StencilOp Op(const std::string& t) {
    static const char* names[] = {"keep", "zero", "replace", "incrsat", "decrsat", "invert", "incrwrap", "decrwrap"};
    for (int i = 0; i < 8; ++i)
      if (t == names[i]) return static_cast<StencilOp>(i);
    Fail("unknown stencil operation '" + t + "'");
  }

  BlendFactor Factor(const std::string& t) {
    static const char* names[] = {"zero",     "one",
                                  "srccolor", "oneminussrccolor",
                                  "srcalpha", "oneminussrcalpha",
                                  "dstcolor", "oneminusdstcolor",
                                  "dstalpha", "oneminusdstalpha"};
    for (int i = 0; i < 10; ++i)
      if (t == names[i]) return static_cast<BlendFactor>(i);
    Fail("unknown blend factor '" + t + "'");
  }

  static rt::String Name(const std::string& t) { return rt::String::FromUtf8(t); }

  // The count n includes the keyword itself, so Need(w, 3) asks for two values.
  void Need(const std::vector<std::string>& w, size_t n) {
    if (w.size() != n) Fail("'" + w[0] + "' takes " + std::to_string(n - 1) + " value(s)");
  }

  void Statement(const std::vector<std::string>& w) {
    const std::string& k = w[0];
    // Checked ahead of all keywords, so even an unknown first statement gets this message.
    if (!named && k != "shader") Fail("the source must start with 'shader \"Name\"'");
    if (k == "shader") {
      Need(w, 2);
      if (named) Fail("the shader is named twice");
      // At least three characters means both quotes and a name that is not empty.
      const std::string& n = w[1];
      if (n.size() < 3 || n.front() != '"' || n.back() != '"') Fail("the shader name must be quoted");
      desc.name = Name(n.substr(1, n.size() - 2));
      named = true;
    } else if (k == "queue") {
      if (w.size() < 2 || w.size() > 3) Fail("'queue' takes a value and an optional offset");
      std::string base = w[1], offset = w.size() == 3 ? w[2] : "";
      // Splits the joined form: "transparent+100" becomes base "transparent" and offset "+100",
      // giving 3100. The search starts at 1 so that a leading sign stays with the number.
      size_t sign = base.find_first_of("+-", 1);
      if (sign != std::string::npos && offset.empty()) {
        offset = base.substr(sign);
        base = base.substr(0, sign);
      }
      static const std::pair<const char*, int> named_queues[] = {
          {"background", 1000}, {"geometry", 2000}, {"alphatest", 2450}, {"transparent", 3000}, {"overlay", 4000}};
      int q = -1;
      for (auto& [n, v] : named_queues)
        if (base == n) q = v;
      // No queue name matched, so the base has to be a number; its fraction is dropped.
      if (q < 0) q = static_cast<int>(Number(base));
      if (!offset.empty()) q += static_cast<int>(Number(offset[0] == '+' ? offset.substr(1) : offset));
      desc.queue = q;
    } else if (k == "property") {
      if (w.size() < 3) Fail("'property' takes a name and a type");
      PropertyDecl p;
      p.name = Name(w[1]);
      static const char* types[] = {"float", "int", "color", "vector", "texture", "matrix"};
      int t = -1;
      for (int i = 0; i < 6; ++i)
        if (w[2] == types[i]) t = i;
      if (t < 0) Fail("unknown property type '" + w[2] + "'");
      p.type = static_cast<PropertyType>(t);
      // Set before the defaults are read, so that components left out keep 1: "property _C color 1
      // 0 0" gives opaque red.
      if (p.type == PropertyType::Color) p.value = Vector4(1, 1, 1, 1);
      float* slots[] = {&p.value.x, &p.value.y, &p.value.z, &p.value.w};
      // The slots array has four entries, so this check must precede the loop that writes through
      // it.
      if (w.size() - 3 > 4) Fail("too many default values");
      for (size_t i = 3; i < w.size(); ++i) *slots[i - 3] = Number(w[i]);
      desc.properties.push_back(p);
    } else if (k == "color") {
      if (w.size() == 2 && w[1] == "vertex") {
        desc.colorSource = ColorSource::Vertex;
      } else if (w.size() == 2) {
        desc.colorSource = ColorSource::Property;
        desc.colorProperty = Name(w[1]);
      } else if (w.size() == 4 && w[1] == "vertex" && w[2] == "*") {
        desc.colorSource = ColorSource::VertexTimesProperty;
        desc.colorProperty = Name(w[3]);
      } else {
        Fail("'color' takes vertex, a property, or vertex * a property");
      }
    } else if (k == "texture") {
      if (w.size() < 2 || w.size() > 3) Fail("'texture' takes a property and an optional mode");
      desc.textureProperty = Name(w[1]);
      // Modulate applies when no mode is given, also if an earlier texture statement chose
      // another.
      desc.texture = TextureMode::Modulate;
      if (w.size() == 3) {
        if (w[2] == "modulate")
          desc.texture = TextureMode::Modulate;
        else if (w[2] == "alpha")
          desc.texture = TextureMode::Alpha;
        else if (w[2] == "replace")
          desc.texture = TextureMode::Replace;
        else
          Fail("unknown texture mode '" + w[2] + "'");
      }
    } else if (k == "tint") {
      Need(w, 3);
      desc.tint = true;
      desc.tintColor = Name(w[1]);
      desc.tintAmount = Ref(w[2]);
    } else if (k == "alphatest") {
      if (w.size() == 2 && w[1] == "off") {
        // Always is how the description says "no test"; Material::Resolve then passes all alpha
        // values without reading the reference.
        desc.alphaTest = CompareFunc::Always;
        return;
      }
      Need(w, 3);
      desc.alphaTest = Compare(w[1]);
      desc.alphaRef = Ref(w[2]);
    } else if (k == "blend") {
      if (w.size() == 2 && w[1] == "off") {
        // The factors stay as they were, since a later blend statement with factors sets all four
        // again.
        desc.blend = false;
        return;
      }
      if (w.size() != 3 && w.size() != 5) Fail("'blend' takes off, two factors or four factors");
      desc.blend = true;
      desc.src = Factor(w[1]);
      desc.dst = Factor(w[2]);
      // With two factors, alpha blends with the same pair as colour; with four, the last two are
      // for alpha.
      desc.srcAlpha = w.size() == 5 ? Factor(w[3]) : desc.src;
      desc.dstAlpha = w.size() == 5 ? Factor(w[4]) : desc.dst;
    } else if (k == "blendop") {
      Need(w, 2);
      static const char* names[] = {"add", "sub", "revsub", "min", "max"};
      int o = -1;
      for (int i = 0; i < 5; ++i)
        if (w[1] == names[i]) o = i;
      if (o < 0) Fail("unknown blend operation '" + w[1] + "'");
      desc.op = static_cast<BlendOp>(o);
    } else if (k == "colormask") {
      Need(w, 2);
      uint8_t m = 0;
      if (w[1] != "0") {
        for (char c : w[1]) {
          const char* letters = "rgba";
          const char* p = std::char_traits<char>::find(letters, 4, c);
          if (!p) Fail("unknown colour mask '" + w[1] + "'");
          // One bit per letter, r = 1, g = 2, b = 4 and a = 8, so "rgb" gives 7. Letter order and
          // repeats do not matter, and "0" masks out all channels.
          m |= static_cast<uint8_t>(1 << (p - letters));
        }
      }
      desc.colorMask = m;
    } else if (k == "ztest") {
      Need(w, 2);
      desc.ztest = Compare(w[1]);
    } else if (k == "zwrite") {
      Need(w, 2);
      if (w[1] != "on" && w[1] != "off") Fail("'zwrite' takes on or off");
      desc.zwrite = w[1] == "on";
    } else if (k == "stencil") {
      // Keyword plus pairs makes an odd word count, so an even one means a key lacks its value.
      // Keys that are not listed keep the value they had.
      if (w.size() < 3 || w.size() % 2 == 0) Fail("'stencil' takes key and value pairs");
      desc.stencil = true;
      for (size_t i = 1; i + 1 < w.size(); i += 2) {
        const std::string& key = w[i];
        const std::string& v = w[i + 1];
        if (key == "ref")
          desc.stencilRef = Ref(v);
        else if (key == "readmask")
          desc.readMask = Byte(v);
        else if (key == "writemask")
          desc.writeMask = Byte(v);
        else if (key == "comp")
          desc.stencilComp = Compare(v);
        else if (key == "pass")
          desc.stencilPass = Op(v);
        else if (key == "fail")
          desc.stencilFail = Op(v);
        else if (key == "zfail")
          desc.stencilZFail = Op(v);
        else
          Fail("unknown stencil key '" + key + "'");
      }
    } else if (k == "multitap") {
      Need(w, 2);
      if (w[1] != "average") Fail("'multitap' takes average");
      desc.multitap = true;
    } else {
      Fail("unknown statement '" + k + "'");
    }
  }
};

}  // namespace

// A linear search in which the first of two declarations with the same name wins.
const PropertyDecl* PipelineDesc::FindProperty(const rt::String& n) const {
  for (const PropertyDecl& p : properties)
    if (p.name == n) return &p;
  return nullptr;
}

PipelineDesc ParsePipeline(const rt::String& source) {
  if (source.IsNull()) rt::ThrowArgumentNull("source");
  Parser p;
  const std::string text = source.ToUtf8();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++p.line;
    std::string_view line(text.data() + start, end - start);
    // npos is the largest size_t, so min gives the earlier marker, or the one that is present.
    // Comments are cut before quotes are looked at.
    size_t cut = std::min(line.find('#'), line.find("//"));
    if (cut != std::string_view::npos) line = line.substr(0, cut);
    size_t s0 = 0;
    while (s0 <= line.size()) {
      size_t s1 = line.find(';', s0);
      // The last statement on a line needs no semicolon; empty ones, as after a trailing
      // semicolon, yield no words and are skipped.
      if (s1 == std::string_view::npos) s1 = line.size();
      auto words = Parser::Split(line.substr(s0, s1 - s0));
      if (!words.empty()) p.Statement(words);
      s0 = s1 + 1;
    }
    start = end + 1;
  }
  // Reached without a name just when the source holds nothing but blanks and comments, as any
  // other first statement has already failed.
  if (!p.named) p.Fail("the source has no 'shader' statement");
  return p.desc;
}

}  // namespace engine
