/*
 * Turns the current draw state into flag bits, and those bits into a key name, a shader text and a
 * cached material. The cache has one shared factory classify the state, tries a small array of
 * recent results, then the table belonging to the image, and builds shader and material when both
 * miss. Shaders live by name in a registry of their own, so clearing the materials leaves them in
 * place. Idle entries go through a sweep that counts its own calls, not time. Adding an entry by
 * another route, sweeping or clearing raises a stamp that makes the recent results stale at once.
 */
#include "framework/draw/material_cache.h"

#include <cmath>
#include <cstdio>

#include "engine/gfx/texture.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/media/pixel_image.h"
#include "framework/storage/file_storage.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Key name parts: every feature bit leaves its own mark.
constexpr const char* kKeyBase = "VMF/Draw";
constexpr const char* kSpecialMarker = "-Special";
constexpr const char* kSuffixSpecialB = "+Colour";
constexpr const char* kSuffixSpecialA = "+Depth";
constexpr const char* kSuffixSpecialC = "+Stencil";
constexpr const char* kSuffixDirect = "-Direct";
constexpr const char* kSuffixMask = "-Mask";
constexpr const char* kSuffixMaskVariant = "-MaskErase";
constexpr const char* kSuffixSolid = "-Solid";
constexpr const char* kSuffixClip = "-Clip";
constexpr const char* kSuffixTextured = "-Tex";
constexpr const char* kSuffixUntextured = "-Flat";
constexpr const char* kSuffixTint = "-Tint";
constexpr const char* kSuffixWeighted1 = "-W1";
constexpr const char* kSuffixWeighted2 = "-W2";
constexpr const char* kSuffixMix = "-Mix";
constexpr const char* kSuffixAdd = "-Add";
constexpr const char* kSuffixDest = "-Dest";
constexpr const char* kSuffixOpaque = "-Opaque";
constexpr const char* kSuffixBlended = "-Blend";
constexpr const char* kSuffixCutout = "-Cut";
constexpr const char* kSuffixRequest1 = "-Req1";
constexpr const char* kSuffixRequest2 = "-Req2";

// Templates: eleven placeholders {0}..{10}. Option C precedes option B so that the queue of B
// (with its destination-pass offset) is the one that holds.
constexpr const char* kNormalTemplate =
    "shader \"{0}\"\n{1}\n{2}\n{4}\n{3}\n{5}\n{6}\n{7}\n{8}\n{9}\n{10}\n@TAIL@\n";
constexpr const char* kMaskTemplate =
    "shader \"{0}\"\nqueue transparent\n{10}\ncolormask 0\nzwrite off\nztest always\n@MASK@\n";
constexpr const char* kSpecialTemplate =
    "shader \"{0}\"\nqueue overlay\nztest always\nzwrite off\n{5}\n{9}\n@X@\n@Y@\n";
constexpr const char* kTailMarker = "@TAIL@";
constexpr const char* kTailText = "ztest lequal";
constexpr const char* kMaskMarker = "@MASK@";
// Writes 1 into the stencil where the mask is drawn; the clip fragment below passes where it finds
// that 1. The two reference values must stay equal, and the erase form puts back 0.
constexpr const char* kMaskWrite = "stencil ref 1 comp always pass replace";
constexpr const char* kMaskErase = "stencil ref 0 comp always pass replace";
constexpr const char* kMarkerX = "@X@";
constexpr const char* kMarkerY = "@Y@";
constexpr const char* kFragmentX = "colormask 0";
constexpr const char* kFragmentY = "stencil ref 0 comp always pass replace";

constexpr const char* kTintTextureA = "property _TintColor color 1 1 1 1\nproperty _TintAmount float 0\n";
constexpr const char* kOptionB0 = "queue geometry";
constexpr const char* kOptionC0 = "zwrite on";
// Fills both slot 3 and slot 4. It carries a queue line, so in the template the copy from slot 3
// comes last and decides the queue.
constexpr const char* kBlendedFragment = "zwrite on\nqueue transparent";
constexpr const char* kCutoutB = "queue alphatest";
constexpr const char* kCutoutC = "zwrite on";
constexpr const char* kBlendD0 = "blend srcalpha oneminussrcalpha";
constexpr const char* kBlendD1 = "blend off\nzwrite on";
constexpr const char* kBlendOpNormal = "blendop add";
constexpr const char* kTest1 = "alphatest greater 0.5";
constexpr const char* kTest2 = "alphatest greater 0.01";
constexpr const char* kCutoutTest = "alphatest greater 0.5";
constexpr const char* kFactor1a = "blend srcalpha oneminussrcalpha";
constexpr const char* kFactor1b = "blend srcalpha one";
constexpr const char* kFactor2a = "blend dstcolor oneminussrcalpha";
constexpr const char* kFactor2b = "blend dstcolor one";
constexpr const char* kFactor3 = "blend zero oneminussrcalpha";
constexpr const char* kOpaqueFactor = "blend off";
// A write mask of 0 and keep in all outcomes leave the mask as it was, so many draws can be
// clipped by it.
constexpr const char* kClipFragment = "stencil ref 1 readmask 255 writemask 0 comp equal pass keep fail keep zfail keep";
constexpr const char* kSpecialColour = "color vertex";
constexpr const char* kDefaultColour = "color vertex";
// Replace takes the texture colour as it is, without the vertex colour. That is why Setup accepts
// the opaque form just for full white colours.
constexpr const char* kOpaqueTexture = "property _MainTex texture\ntexture _MainTex replace";
constexpr const char* kPlainTexture = "property _MainTex texture\ntexture _MainTex modulate";
constexpr const char* kTintTextureB = "property _MainTex texture\ntexture _MainTex modulate\ntint _TintColor _TintAmount";

constexpr const char* kCreateLog = "Creating shader ";
constexpr const char* kDumpPrefix = "shaders/";
constexpr const char* kDumpSuffix = ".pipeline";
constexpr const char* kDumpWhitespace = "\t";
constexpr const char* kDumpIndent = "  ";
constexpr const char* kDumpLineSeparator = "\n";
// The two constant three-value sets of the variant tree: the weighted sub-modes and the specials.
constexpr int32_t kSubModes[3] = {0x2000, 0x4000, 0x8000};
constexpr int32_t kSpecials[3] = {0x20000, 0x40000, 0x80000};

// Strips line breaks at both ends, so that a fragment ending in one does not add an empty line to
// the template. Inner breaks stay.
std::string Trimmed(const char* s) {
  std::string t(s);
  while (!t.empty() && (t.front() == '\r' || t.front() == '\n')) t.erase(t.begin());
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
  return t;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, or the search would match at every position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
}

std::unordered_map<int32_t, rt::String>& KeyNames() {
  static std::unordered_map<int32_t, rt::String> names;
  return names;
}

std::unordered_map<rt::String, rt::Ref<engine::Shader>>& Shaders() {
  static std::unordered_map<rt::String, rt::Ref<engine::Shader>> shaders;
  return shaders;
}

// Starts at 17, then multiplies by 31 and adds the character, wrapping on overflow: "A" gives 17 *
// 31 + 65 = 592.
int32_t HashText(const rt::String& s) {
  // A fixed polynomial hash, so entry hashes are the same from run to run.
  int32_t h = 17;
  for (int32_t i = 0; i < s.Length(); ++i) h = rt::AddWrap(rt::MulWrap(h, 31), static_cast<int32_t>(s[i]));
  return h;
}

}  // namespace

// Reduces the draw state to the fields that GetFlags packs. Every field used there is set anew, as
// the cache uses one factory for call after call and old values would leak into the next key.
void MaterialFactory::Setup(DrawContext& g, const rt::Ref<PixelImage>& image, const rt::Array<engine::Color>& colors,
                            bool mask, int32_t alphaKind, int32_t specialA, int32_t specialB, float alpha,
                            int32_t specialC) {
  mask = mask || g.MaskWriting;
  HasImage = !image.IsNull();
  BlendMode = g.BlendMode;
  BlendA = g.BlendA;
  BlendB = g.BlendB;
  DirectMode = g.IsImmediate() ? 1 : 0;
  // Full source weight and no destination weight is plain drawing, so it shares the mode 0
  // material. This must come before the opaque test and the choice of kind, which both look at the
  // mode.
  if (BlendMode == 1 && BlendA >= 255 && BlendB == 0) BlendMode = 0;
  Tinted = !mask && g.TintMode == 1;
  MaskPass = mask;
  MaskedClip = g.StencilOn;
  MaskVariant = mask && g.MaskWriting ? g.MaskFlag : false;
  Opaque = HasImage && alpha >= 0.99f && !mask && BlendMode == 0 && BlendA > 254 && g.TintMode == 0;
  // One colour below full white in red, green or blue rules out the opaque form, whose texture
  // stage would ignore that colour.
  if (Opaque && !colors.IsNull())
    for (int32_t i = 0; i < colors.Length(); ++i)
      if (colors[i].r < 1 || colors[i].g < 1 || colors[i].b < 1) Opaque = false;
  SpecialA = static_cast<uint8_t>(specialA);
  SpecialB = static_cast<uint8_t>(specialB);
  SpecialC = static_cast<uint8_t>(specialC);
  // Kinds are 0 opaque, 1 cut out and 2 blended, with -1 when there is no image. A requested 1 or
  // 2 replaces the class of the image, and the steps below may still change it.
  int32_t kind = HasImage ? image->GetOpacityClass() : -1;
  RequestedAlphaKind = alphaKind;
  if (alphaKind == 1 || alphaKind == 2) kind = alphaKind;
  // A blend mode or a partial alpha forces blending: an opaque image at alpha 0.5 becomes kind 2.
  // At alpha 0 an opaque image becomes kind 1, so the alpha test can drop its pixels, while kinds
  // 1 and 2 stay.
  if (BlendMode != 0)
    kind = 2;
  else if (alpha < 0.01f)
    kind = kind == 0 ? 1 : kind;
  else if (alpha <= 0.99f)
    kind = 2;
  AlphaKind = kind;
}

// Packs the fields into the number that selects name, shader text and table entry. State that
// changes the shader text must have a bit here, otherwise two different shaders would share one
// name.
int32_t MaterialFactory::GetFlags() const {
  const int32_t s = (SpecialA << 18) | (SpecialB ? 0x20000 : 0) | (SpecialC ? 0x80000 : 0);
  // A special pass ignores image, mask, clip and blending, so those bits are left out and such
  // draws share one shader. A specialA of 1 gives 0x40000.
  if (s != 0) return s;
  int32_t m = DirectMode;
  if (HasImage) m |= 0x10;
  // Mask passes write no colour, so tint and blend bits would just multiply identical shaders.
  if (MaskPass) return m | 0x2 | (MaskVariant ? 0x8 : 0);
  if (MaskedClip) m |= 0x4;
  if (Tinted) m |= 0x20;
  if (Opaque) m |= 0x10000;
  const int32_t a = BlendA, b = BlendB;
  // The low part names the mode, 0x40 or 0x80, and the high part the sub-mode. In mode 1, weights
  // 128 and 127 add up to 255 and give 0x2040; 200 and 255 give 0x4040; 200 and 100 give 0x8040.
  if (BlendMode == 2)
    m |= a + b == 255 ? 0x2080 : a <= 0 ? 0x8080 : 0x4080;
  else if (BlendMode == 1)
    m |= a + b == 255 ? 0x2040 : b == 255 ? 0x4040 : 0x8040;
  else if (BlendMode == 0 && AlphaKind == 0)
    m |= 0x100;
  // Direct drawing has no alpha test or queue choice in its shader text, so the kind and request
  // bits stop here.
  if (DirectMode != 0) return m;
  if (AlphaKind == 2)
    m |= 0x200;
  else if (AlphaKind == 1)
    m |= 0x400;
  // The request is recorded beside the final kind, since the two can differ: a request of 1 drawn
  // at alpha 0.5 gives 0x200 and 0x800, a blended shader that still tests against 0.5.
  if (RequestedAlphaKind == 1) m |= 0x800;
  if (RequestedAlphaKind == 2) m |= 0x1000;
  return m;
}

// Builds the name once per flag value and keeps it. The name is also the shader's name, the
// registry key and the start of the table key, so different flag sets need different names. For
// example, 0x10110 gives "VMF/Draw-Solid-Tex-Opaque".
rt::String MaterialFactory::KeyNameFor(int32_t f) {
  auto& names = KeyNames();
  auto it = names.find(f);
  if (it != names.end()) return it->second;
  std::string n = kKeyBase;
  if (f & 0xE0000) {
    n += kSpecialMarker;
    if (f & 0x20000) n += kSuffixSpecialB;
    if (f & 0x40000) n += kSuffixSpecialA;
    if (f & 0x80000) n += kSuffixSpecialC;
  } else {
    if (f & 0x1) n += kSuffixDirect;
    if (f & 0x2) n += (f & 0x8) ? kSuffixMaskVariant : kSuffixMask;
    if (f & 0x10000) n += kSuffixSolid;
    if (f & 0x4) n += kSuffixClip;
    n += (f & 0x10) ? kSuffixTextured : kSuffixUntextured;
    if (f & 0x20) n += kSuffixTint;
    if (f & 0x40) n += kSuffixWeighted1;
    if (f & 0x80) n += kSuffixWeighted2;
    if (f & 0x2000) n += kSuffixMix;
    if (f & 0x4000) n += kSuffixAdd;
    if (f & 0x8000) n += kSuffixDest;
    if (f & 0x100) n += kSuffixOpaque;
    if (f & 0x200) n += kSuffixBlended;
    if (f & 0x400) n += kSuffixCutout;
    if (f & 0x800) n += kSuffixRequest1;
    if (f & 0x1000) n += kSuffixRequest2;
  }
  rt::String name = rt::String::FromUtf8(n);
  names.emplace(f, name);
  return name;
}

// Chooses one of three templates, fills its numbered slots from the flags, then replaces the
// markers. The tests run in the same order as in GetFlags: special first, then mask, then the
// normal family.
rt::String MaterialFactory::ShaderSourceFor(int32_t f) {
  // The preset slots are the defaults for geometry without a kind bit; a slot left empty turns
  // into a blank line.
  std::string slot[11] = {KeyNameFor(f).ToUtf8(), "", "", kOptionB0, kOptionC0, kBlendD0, "", "", "", "", ""};
  const char* tmpl = kNormalTemplate;
  const bool direct = (f & 0x1) != 0;
  if (f & 0xE0000) {
    tmpl = kSpecialTemplate;
    if (f & 0x40000) slot[5] = kBlendD1;
    slot[9] = kSpecialColour;
  } else if (f & 0x2) {
    tmpl = kMaskTemplate;
    if (f & 0x10) slot[10] = kOpaqueTexture;
  } else {
    if ((f & 0x10) && (f & 0x20)) slot[1] = kTintTextureA;
    if (!direct) {
      if (f & 0x200)
        slot[3] = kBlendedFragment;
      else if (f & 0x400)
        slot[3] = kCutoutB;
      // Puts destination-weighted draws one step earlier in their queue: "queue geometry" becomes
      // "queue geometry-1". It has to follow the choice of slot 3, which assigns the whole text.
      if (f & 0x8000) slot[3] += "-1";
      if (f & 0x200)
        slot[4] = kBlendedFragment;
      else if (f & 0x400)
        slot[4] = kCutoutC;
      slot[5] = (f & 0x200) ? kBlendD0 : kBlendOpNormal;
      // An explicit request goes before the cutout default. Request 2 keeps nearly everything with
      // a limit of 0.01, while request 1 cuts at 0.5.
      if (f & 0x800)
        slot[6] = kTest1;
      else if (f & 0x1000)
        slot[6] = kTest2;
      else if (f & 0x400)
        slot[6] = kCutoutTest;
    } else {
      slot[5] = kBlendOpNormal;
    }
    // Slot 7 stands behind slot 5 in the template, so these factors come after the general blend
    // line. Without a weighted mode it is no blending for the opaque flag and ordinary alpha
    // blending otherwise.
    if (f & 0x40)
      slot[7] = (f & 0x2000) ? kFactor1a : (f & 0x4000) ? kFactor1b : (f & 0x8000) ? kFactor3 : "";
    else if (f & 0x80)
      slot[7] = (f & 0x2000) ? kFactor2a : (f & 0x4000) ? kFactor2b : (f & 0x8000) ? kFactor3 : "";
    else
      slot[7] = (f & 0x100) ? kOpaqueFactor : kFactor1a;
    if (f & 0x4) slot[8] = kClipFragment;
    slot[9] = (f & 0x10000) ? "" : kDefaultColour;
    if ((f & 0x10) && (f & 0x20))
      slot[10] = kTintTextureB;
    else if (f & 0x10)
      slot[10] = (f & 0x10000) ? kOpaqueTexture : kPlainTexture;
  }
  std::string text = tmpl;
  // The closing brace is part of the pattern, so "{1}" does not match inside "{10}" and the
  // ascending order does no harm.
  for (int i = 0; i < 11; ++i) ReplaceAll(text, "{" + std::to_string(i) + "}", Trimmed(slot[i].c_str()));
  // Compares pointers, not text. This works because tmpl is assigned directly from these
  // constants.
  if (tmpl == kNormalTemplate) ReplaceAll(text, kTailMarker, kTailText);
  if (tmpl == kMaskTemplate) ReplaceAll(text, kMaskMarker, (f & 0x8) ? kMaskErase : kMaskWrite);
  if (tmpl == kSpecialTemplate) {
    // Without 0x20000 a special pass writes no colour, and with 0x80000 it also resets the stencil
    // to 0.
    ReplaceAll(text, kMarkerX, (f & 0x20000) ? "" : kFragmentX);
    ReplaceAll(text, kMarkerY, (f & 0x80000) ? kFragmentY : "");
  }
  return rt::String::FromUtf8(text);
}

// The engine compiles shader text through a material, so a temporary one is made. The shader must
// be taken from it before it is destroyed.
rt::Ref<engine::Shader> MaterialFactory::CreateShader() const {
  const rt::String name = GetKeyName();
  if (Config::LogEnabled) Log::Print(rt::String(kCreateLog) + name);
  auto temp = rt::New<engine::Material>(GetShaderSource());
  auto shader = temp->shader();
  engine::Object::DestroyImmediate(temp);
  return shader;
}

// Lists the flag sets to dump: 2 mask, 2 direct and 3 special forms, then 108 normal bases with 7
// blend forms each, 763 in all. A new flag bit in GetFlags does not appear here by itself.
std::vector<int32_t> MaterialFactory::VariantFlags() {
  std::vector<int32_t> out;
  for (int32_t v : {0, 8}) out.push_back(2 | v);
  for (int32_t v : {0, 16}) out.push_back(1 | v);
  for (int32_t s : kSpecials) out.push_back(s);
  // The normal family: clip, texture, tint/solid, transparency, request, weighted mode with its
  // sub-mode, or the opaque mode-0 form.
  for (int32_t clip : {0, 4})
    for (int32_t tex : {0, 16})
      for (int32_t tint : {0, 32, 0x10000})
        for (int32_t kind : {0, 512, 1024})
          for (int32_t req : {0, 2048, 4096}) {
            const int32_t base = clip | tex | tint | kind | req;
            for (int32_t mode : {64, 128})
              for (int32_t sub : kSubModes) out.push_back(base | mode | sub);
            out.push_back(base | 256);
          }
  return out;
}

// Cleans the filled template for reading: tabs become spaces, lines are trimmed, the blank lines
// of empty slots go, and the indent follows the braces.
rt::String MaterialFactory::Reindent(const rt::String& source) {
  std::string s = source.ToUtf8();
  ReplaceAll(s, kDumpWhitespace, " ");
  std::vector<std::string> lines;
  size_t start = 0;
  // The comparison includes the end of the text, so a last line without a line break is handled
  // too; start then moves past the size and ends the loop.
  while (start <= s.size()) {
    size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    std::string line = s.substr(start, end - start);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.erase(line.begin());
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  std::string out;
  int depth = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int d = depth;
    // A closing brace stands one level further out than the lines it closes, yet depth itself
    // changes after the line is written.
    if (line.front() == '}') --d;
    for (int k = 0; k < d; ++k) out += kDumpIndent;
    out += line;
    if (i + 1 < lines.size()) out += kDumpLineSeparator;
    for (char c : line) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
  }
  return rt::String::FromUtf8(out);
}

int32_t MaterialFactory::DumpVariants() {
  int32_t n = 0;
  for (int32_t f : VariantFlags()) {
    const std::string text = Reindent(ShaderSourceFor(f)).ToUtf8();
    rt::ByteArray bytes(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) bytes[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
    // The slash in the key name would read as a folder, so flag value 2 is written as
    // "shaders/VMF_Draw-Mask-Flat.pipeline".
    FileStorage::WriteFile(1, false, rt::String(kDumpPrefix) + KeyNameFor(f).Replace("/", "_") + kDumpSuffix, bytes);
    ++n;
  }
  return n;
}

// Equal to a boxed string, shader or material that carries the same name, but to another factory
// just by identity, even if its fields match.
bool MaterialFactory::Equals(const rt::Ref<rt::Object>& other) const {
  if (!other) return false;
  if (auto* s = dynamic_cast<const rt::Box<rt::String>*>(other.Get())) return s->value == GetKeyName();
  if (auto* sh = dynamic_cast<const engine::Shader*>(other.Get())) return sh->name() == GetKeyName();
  if (auto* m = dynamic_cast<const engine::Material*>(other.Get())) return m->Name() == GetKeyName();
  return other.Get() == this;
}

// Hashes the same name that Equals compares, so the hash belongs to the present state and not to
// the object.
int32_t MaterialFactory::GetHashCode() const { return HashText(GetKeyName()); }

rt::Ref<engine::Shader> ShaderRegistry::Find(const rt::String& name) {
  auto& t = Shaders();
  auto it = t.find(name);
  if (it != t.end()) return it->second;
  auto s = engine::Shader::Find(name);
  // A miss is not stored, so a shader that is registered or loaded later can still be found under
  // this name.
  if (s) t[name] = s;
  return s;
}

void ShaderRegistry::Register(const rt::Ref<engine::Shader>& shader) { Shaders()[shader->name()] = shader; }

void ShaderRegistry::ResetForTests() { Shaders().clear(); }

MaterialEntry::MaterialEntry(const rt::Ref<engine::Shader>& s, const rt::Ref<PixelImage>& img) : shader(s), image(img) {
  Init();
}

MaterialEntry::MaterialEntry(const rt::Ref<engine::Material>& m, const rt::Ref<PixelImage>& img)
    : shader(m->shader()), image(img) {
  // Builds its own material from the given one, which keeps parameter values already set on it and
  // lets either entry release its material independently.
  material = rt::New<engine::Material>(m);
  if (image) material->set_mainTexture(image->GetTexture());
  Init();
}

// The key is a first value: the cache overwrites it with the full table key after construction.
// The hash stays that of shader name and image text.
void MaterialEntry::Init() {
  key = shader->name();
  rt::String h = shader->name();
  if (image) h = h + image->ToString();
  hash = HashText(h);
  SetQueueOffset(0);
}

// Creates the material on first use or after a release. The texture is assigned on each call, so a
// texture exchanged inside the image takes effect at the next draw.
rt::Ref<engine::Material> MaterialEntry::GetMaterial() {
  if (!material) material = rt::New<engine::Material>(shader);
  if (image) material->set_mainTexture(image->GetTexture());
  released = false;
  return material;
}

void MaterialEntry::SetPass() { GetMaterial()->SetPass(0); }

void MaterialEntry::Release() {
  if (material) engine::Object::DestroyImmediate(material);
  material = nullptr;
  released = true;
}

// Keeps the offset and the resulting absolute queue, so Rebind can pass the offset on to an entry
// with another base: a base of 3000 and an offset of 5 give 3005.
void MaterialEntry::SetQueueOffset(int32_t offset) {
  queueOffset = offset;
  renderQueue = rt::AddWrap(shader->renderQueue(), offset);
}

rt::Ref<MaterialEntry> MaterialCache::Table::Get(const rt::String& key) const {
  auto it = index.find(key);
  return it == index.end() ? nullptr : entries[it->second];
}

// Replacing keeps the position, and a new entry goes to the end. The index is stored before the
// push, when the size is still the position the entry will get.
void MaterialCache::Table::Put(const rt::String& key, const rt::Ref<MaterialEntry>& e) {
  auto it = index.find(key);
  if (it != index.end()) {
    entries[it->second] = e;
    return;
  }
  index.emplace(key, entries.size());
  entries.push_back(e);
}

void MaterialCache::Table::RemoveAt(size_t i) {
  // The entry's key must equal the one it was stored under, and it has to be read before the entry
  // is erased from the list.
  index.erase(entries[i]->key);
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  // Later entries have moved down one place: after removing position 1 of four, positions 2 and 3
  // become 1 and 2.
  for (auto& [k, v] : index)
    if (v > i) --v;
}

namespace {
rt::Ref<MaterialCache>& InstanceSlot() {
  static rt::Ref<MaterialCache> instance;
  return instance;
}
}  // namespace

rt::Ref<MaterialCache> MaterialCache::Instance() {
  auto& i = InstanceSlot();
  if (!i) i = rt::New<MaterialCache>();
  return i;
}

// Clears before dropping the reference, so the materials are released even if someone still holds
// the instance. The shader registry has its own reset.
void MaterialCache::ResetForTests() {
  if (InstanceSlot()) InstanceSlot()->Clear();
  InstanceSlot() = nullptr;
  KeyNames().clear();
}

// An empty image that stands in as table key for draws without one. The entries themselves keep
// the null image, so no texture is set on their material.
rt::Ref<PixelImage> MaterialCache::DefaultImage() {
  static rt::Ref<PixelImage> image = rt::New<PixelImage>(0, 0);
  return image;
}

// One factory is reused to avoid an allocation per draw. Its content is valid until the next
// Setup, so nothing may refill it between Setup and CreateShader.
MaterialFactory& MaterialCache::Key() {
  static rt::Ref<MaterialFactory> key = rt::New<MaterialFactory>();
  return *key;
}

// Finds or creates the table of an image. The table list holds a reference to the image, which
// keeps the raw pointer in the index valid. Do not hold the result across another call that may
// add or remove a table.
MaterialCache::Table& MaterialCache::TableOf(const rt::Ref<PixelImage>& image) {
  auto it = tableIndex_.find(image.Get());
  if (it != tableIndex_.end()) return tables_[it->second].second;
  tableIndex_.emplace(image.Get(), tables_.size());
  tables_.emplace_back(image, Table());
  return tables_.back().second;
}

const MaterialCache::Table* MaterialCache::TableFor(const rt::Ref<PixelImage>& image) const {
  auto it = tableIndex_.find(image ? image.Get() : DefaultImage().Get());
  return it == tableIndex_.end() ? nullptr : &tables_[it->second].second;
}

// The path is recent slot, then text key in the table of the image, then shader by name, then a
// new entry. Every successful path sets idle to 0, which keeps the entry from being swept.
rt::Ref<MaterialEntry> MaterialCache::GetMaterial(DrawContext& g, const rt::Ref<PixelImage>& image,
                                                  const rt::Array<engine::Color>& colors, bool mask, int32_t alphaKind,
                                                  int32_t specialA, int32_t specialB, float alpha, int32_t specialC) {
  const rt::Ref<PixelImage> tableKey = image ? image : DefaultImage();
  mask = mask || g.MaskWriting;
  MaterialFactory& key = Key();
  key.Setup(g, image, colors, mask, alphaKind, specialA, specialB, alpha, specialC);
  const int32_t flags = key.GetFlags();
  const bool tinted = !key.MaskPass && g.TintMode == 1;
  const int32_t q = g.QueueOffset;
  // Without tint the values are zeroed, so a leftover tint colour in the context does not cause a
  // miss.
  const std::array<float, 4> tint = tinted ? g.TintRgba : std::array<float, 4>{};
  // The mask by size - 1 needs a power of two as the array size. The address is shifted by 4
  // because alignment leaves little variety in its lowest bits.
  Recent& slot = recent_[(static_cast<uint32_t>(flags) ^ static_cast<uint32_t>(q) ^
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tableKey.Get()) >> 4)) &
                         (recent_.size() - 1)];
  // Different states can land in one slot, so all parts are compared, and the stamp rejects
  // results from before the last sweep or clear.
  if (slot.stamp == stamp_ && slot.flags == flags && slot.image == tableKey.Get() && slot.queue == q &&
      slot.tinted == tinted && slot.tint == tint) {
    slot.entry->idle = 0;
    return slot.entry;
  }
  const rt::String k = MaterialFactory::KeyNameFor(flags);
  Table& table = TableOf(tableKey);
  rt::String e = k;
  char buf[96];
  if (tinted) {
    // Three decimals go into the key, so tints 0.5001 and 0.5004 share an entry, with the values
    // of whichever came first.
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(g.TintRgba[0]),
                  static_cast<double>(g.TintRgba[1]), static_cast<double>(g.TintRgba[2]),
                  static_cast<double>(g.TintRgba[3]));
    e = e + kTintSeparator + buf;
  }
  // An offset of 0 adds nothing to the key. Negative numbers bring their own minus, so a sign is
  // added just for positive ones.
  if (q != 0) e = e + kQueueSeparator + (q > 0 ? kQueueSign : "") + rt::String::FromUtf8(std::to_string(q));
  rt::Ref<MaterialEntry> entry = table.Get(e);
  if (!entry) {
    rt::Ref<engine::Shader> shader = ShaderRegistry::Find(k);
    if (!shader) {
      shader = key.CreateShader();
      ShaderRegistry::Register(shader);
    }
    entry = rt::New<MaterialEntry>(shader, image);
    table.Put(e, entry);
    // Needed for removal, which looks the entry up by this key; the constructor had put the plain
    // shader name there.
    entry->key = e;
    entry->longLived = key.Opaque;
    entry->SetQueueOffset(q);
    // Tint values are set once, when the entry is built, as they are part of its key. The fourth
    // component becomes the amount, and the colour itself gets alpha 1.
    if (tinted) {
      auto m = entry->GetMaterial();
      m->SetFloat(MaterialFactory::kTintAmountProperty, g.TintRgba[3]);
      m->SetColor(MaterialFactory::kTintColorProperty, engine::Color(g.TintRgba[0], g.TintRgba[1], g.TintRgba[2], 1));
    }
  }
  entry->idle = 0;
  slot = Recent{flags, tableKey.Get(), q, tinted, tint, stamp_, entry};
  return entry;
}

// Condenses the vertex colours to one alpha: the first partly transparent one wins, then a
// near-zero one, else 1. Alphas 1, 0.5, 0 give 0.5 and so blending; 1, 0 give 0, which makes an
// opaque image cut out.
rt::Ref<MaterialEntry> MaterialCache::GetMaterialForColors(DrawContext& g, const rt::Ref<PixelImage>& image,
                                                           const rt::Array<engine::Color>& colors, bool mask) {
  float alpha = 1.0f;
  bool decided = false;
  if (!colors.IsNull()) {
    for (int32_t i = 0; i < colors.Length() && !decided; ++i)
      if (colors[i].a >= 0.01f && colors[i].a < 0.99f) {
        alpha = colors[i].a;
        decided = true;
      }
    if (!decided)
      for (int32_t i = 0; i < colors.Length(); ++i)
        if (colors[i].a < 0.01f) alpha = colors[i].a;
  }
  return GetMaterial(g, image, colors, mask, -1, 0, 0, alpha, 0);
}

rt::Ref<MaterialEntry> MaterialCache::Rebind(const rt::Ref<MaterialEntry>& entry, const rt::Ref<PixelImage>& image) {
  Table& table = TableOf(image ? image : DefaultImage());
  if (table.Get(entry->key)) {
    entry->idle = 0;
    return entry;
  }
  ++stamp_;
  // Copies the material, so parameters set on the old entry carry over while the texture comes
  // from the new image.
  auto e = rt::New<MaterialEntry>(entry->GetMaterial(), image);
  e->key = entry->key;
  table.Put(e->key, e);
  // The constructor has set the offset to 0, so it is passed on afterwards.
  e->SetQueueOffset(entry->GetQueueOffset());
  return e;
}

// Parameters alternate between name and value. Their text forms make up the key, so the same
// shader with other values gets its own entry, and a hit returns without setting them again.
rt::Ref<MaterialEntry> MaterialCache::GetCustomMaterial(const rt::Ref<engine::Shader>& shader,
                                                        const rt::Ref<PixelImage>& image,
                                                        const rt::Array<rt::Ref<rt::Object>>& parameters) {
  rt::String key = shader->name();
  if (!parameters.IsNull())
    for (int32_t i = 0; i < parameters.Length(); ++i) key = key + kParameterSeparator + rt::ToStringOf(parameters[i]);
  Table& table = TableOf(image ? image : DefaultImage());
  if (auto found = table.Get(key)) {
    found->idle = 0;
    return found;
  }
  if (!ShaderRegistry::Find(shader->name())) ShaderRegistry::Register(shader);
  ++stamp_;
  auto e = rt::New<MaterialEntry>(shader, image);
  e->key = key;
  table.Put(key, e);
  auto m = e->GetMaterial();
  // The bound i + 1 leaves out a last name without a value. A name that is not a boxed string
  // throws, and a null value leaves the shader's default.
  if (!parameters.IsNull())
    for (int32_t i = 0; i + 1 < parameters.Length(); i += 2) {
      const auto& nameObj = parameters[i];
      const auto& value = parameters[i + 1];
      auto* boxedName = dynamic_cast<const rt::Box<rt::String>*>(nameObj.Get());
      if (!boxedName) rt::ThrowInvalidCast(nameObj ? "Object" : "null", "String");
      if (!value) continue;
      const rt::String& name = boxedName->value;
      // Values come boxed (integers, floats) or as engine objects; other types are ignored.
      if (auto* iv = dynamic_cast<const rt::Box<int32_t>*>(value.Get()))
        m->SetInt(name, iv->value);
      else if (auto* fv = dynamic_cast<const rt::Box<float>*>(value.Get()))
        m->SetFloat(name, fv->value);
      else if (auto tex = value.As<engine::Texture>())
        m->SetTexture(name, tex);
      else if (auto img = value.As<PixelImage>())
        m->SetTexture(name, img->GetTexture());
    }
  return e;
}

// Ages all entries by one and drops those not fetched for a while, along with the whole table of
// an image that has moved into an atlas.
void MaterialCache::Sweep() {
  // Recent slots may point at entries released below, so they must be stale before the next
  // lookup.
  ++stamp_;
  std::vector<const PixelImage*> marked;
  const PixelImage* def = DefaultImage().Get();
  for (auto& [image, table] : tables_) {
    if (image.Get() != def && image->GetInAtlas()) {
      for (auto& e : table.entries) e->Release();
      marked.push_back(image.Get());
      continue;
    }
    bool removed = false;
    for (size_t i = 0; i < table.entries.size(); ++i) {
      auto e = table.entries[i];
      ++e->idle;
      // An ordinary entry goes on the 51st sweep without use, a long-lived one on the 500th. One
      // removal per table and sweep spreads the cost.
      if (!removed && e->idle > 50 && !(e->longLived && e->idle < 500)) {
        e->Release();
        // Steps back because the next entry has moved into this place. At 0 the unsigned index
        // wraps round, and the loop's increment brings it back to 0.
        table.RemoveAt(i--);
        removed = true;
      }
    }
  }
  // Tables are erased after the loop above, since erasing inside it would upset the iteration. The
  // pointers serve as lookup keys here and are not followed.
  for (const PixelImage* p : marked) {
    auto it = tableIndex_.find(p);
    const size_t at = it->second;
    tables_.erase(tables_.begin() + static_cast<std::ptrdiff_t>(at));
    // Positions behind the erased table have shifted, so the index is rebuilt before the next
    // marked image is looked up.
    tableIndex_.clear();
    for (size_t i = 0; i < tables_.size(); ++i) tableIndex_[tables_[i].first.Get()] = i;
  }
}

// Releases the materials explicitly, because entries may still be referenced by recent slots or
// callers and would otherwise keep them alive.
void MaterialCache::Clear() {
  ++stamp_;
  for (auto& [image, table] : tables_)
    for (auto& e : table.entries) e->Release();
  tables_.clear();
  tableIndex_.clear();
}

}  // namespace vmf
