// Fonts: FreeType faces from files, by name through Resources::LoadFont, or found through
// fontconfig, with glyphs rendered once into alpha masks and kept per pixel size and style. A
// character the face lacks is drawn from the first fallback that has it: the installed Japanese
// face for kana and kanji, then whatever installed outline face fontconfig finds for it (symbols,
// emoji); when none has it, a visible hollow box. Main thread only, like all engine text work.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/object.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace engine {

class Texture2D;

// Numbered as the framework stores them.
enum class FontStyle : int32_t { kNormal = 0, kBold = 1, kItalic = 2, kBoldAndItalic = 3 };

// The size a style of size 0 (or less) draws with.
inline constexpr int32_t kDefaultFontSize = 16;

// One rendered glyph: an 8-bit coverage mask placed relative to the pen on the baseline.
struct Glyph {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;     // mask's left edge, right of the pen
  int32_t top = 0;      // mask's top row, above the baseline
  int32_t advance = 0;  // whole pixels
  std::vector<uint8_t> alpha;
  // The mask as a texture, made by the first draw and kept with the glyph.
  mutable rt::Ref<Texture2D> texture;
};

struct FontMetrics {
  int32_t ascent = 0;      // baseline below the line's top
  int32_t lineHeight = 0;  // distance between baselines
};

class Font : public Object {
  RT_CLASS("Font")

 public:
  ~Font() override;

  // Raises rt::FileNotFoundException for a missing file and rt::FormatException for a file
  // FreeType cannot read as a font.
  static rt::Ref<Font> LoadFile(const std::string& path);
  // A font file's bytes (TrueType or OpenType); rt::FormatException naming `name` when FreeType
  // cannot read them as an outline font. Resources::LoadFont loads by resource name.
  static rt::Ref<Font> FromBytes(const rt::String& name, const rt::Array<uint8_t>& bytes);
  // The installed font for Japanese text, looked up once per process. Prefers IPAGothic, then
  // whatever fontconfig ranks first among fonts that cover kana and kanji. Raises
  // rt::FileNotFoundException when no installed font has Japanese glyphs.
  static rt::Ref<Font> Japanese();
  // The same search without the cache, for a fontconfig set-up that may have changed.
  static rt::Ref<Font> FindJapanese();
  // The font text uses when a style names none: the Japanese font, since the game's texts are.
  static rt::Ref<Font> Default() { return Japanese(); }

  // A font whose every glyph advances by the size (a solid box, a space blank), so layout does
  // not depend on the fonts installed.
  static rt::Ref<Font> CreateFixedAdvance(const rt::String& name);
  // Forgets the fonts Resources::LoadFont found through the font table.
  static void ClearNamedForTests();

  const std::string& Path() const { return path_; }  // empty for a font made from bytes
  // The family name the face gives (the Name() of a font from resources is its resource name).
  const rt::String& Family() const { return family_; }
  bool HasGlyph(char32_t c) const;  // this face alone

  // Sizes of 0 or less mean kDefaultFontSize. A code point the face lacks comes from the fallback
  // chain above, or is the replacement box.
  const Glyph& GetGlyph(char32_t c, int32_t size, FontStyle style);
  // The font that draws `c`: this one, a fallback, or null for the replacement box.
  Font* FontFor(char32_t c);
  FontMetrics Metrics(int32_t size);

  // The layouts of this font's texts, kept by the text layout (engine/gfx/text_layout.h).
  struct LayoutCache;
  LayoutCache& Layouts();

  // Public for rt::New; use LoadFile.
  struct Face;
  explicit Font(std::unique_ptr<Face> face, std::string path);
  Font(const rt::String& fixedName, int32_t);

 private:
  void UseSize(int32_t size);
  const Glyph& ReplacementBox(int32_t size);

  std::unique_ptr<Face> face_;
  std::string path_;
  rt::String family_;
  int32_t currentSize_ = -1;
  std::map<std::tuple<int32_t, int32_t, char32_t>, Glyph> glyphs_;
  std::map<int32_t, FontMetrics> metrics_;
  std::shared_ptr<LayoutCache> layouts_;  // made by the first layout
};

inline int32_t EffectiveFontSize(int32_t size) { return size > 0 ? size : kDefaultFontSize; }

}  // namespace engine
