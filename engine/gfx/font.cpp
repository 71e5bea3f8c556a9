/*
 * Finds font files through fontconfig, opens them with FreeType and turns characters into cached
 * alpha masks. A lookup by name tries the named fonts already found, then the font table, then a
 * resource's raw bytes. A Font owns one FreeType face, or none if it is the fixed-advance kind.
 * GetGlyph first asks FontFor which font has the character; that font sets its pixel size, renders
 * the outline and keeps the mask in its own map. Fallback fonts and the choice per character are
 * process-wide statics without locks, and the chosen raw pointers stay valid because other statics
 * hold the fonts.
 */
#include "engine/gfx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/resources.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

FT_Library Library() {
  // Created on first use and never released, so faces held by other statics can still be closed at
  // process exit. If FreeType fails to start, the exception leaves the static unset and the next
  // call tries again.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) throw rt::InvalidOperationException("FreeType cannot start");
    return l;
  }();
  return lib;
}

// Kana and a common kanji: a font that has these is taken to serve Japanese text.
constexpr FcChar32 kJapaneseProbe[] = {0x3042, 0x30A2, 0x6F22, 0x5B57};

bool CoversJapanese(FcPattern* p) {
  FcCharSet* cs = nullptr;
  if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
  for (FcChar32 c : kJapaneseProbe)
    if (!FcCharSetHasChar(cs, c)) return false;
  return true;
}

std::string FilePath(FcPattern* p) {
  FcChar8* file = nullptr;
  // The string belongs to the pattern, so it is copied out before FirstFile destroys the font set.
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return {};
  return reinterpret_cast<const char*>(file);
}

// The file of the first installed outline face, in fontconfig's order for the pattern `fill`
// completes, that `accept` takes; empty when none is.
template <class Fill, class Accept>
std::string FirstFile(Fill fill, Accept accept) {
  // A fresh configuration is loaded for each search, which is slow but sees fonts installed since
  // the last one. That is why callers keep the results.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pat = FcPatternCreate();
  // The caller's wishes go in before the substitutions, which expand them with configured aliases
  // and defaults. The result is a ranking, not a filter: faces that lack what was asked for can
  // still be in the list, so `accept` has to check them.
  fill(pat);
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  // FcFalse turns trimming off. With trimming, faces that add no new characters to those ranked
  // before them would be dropped, though `accept` might want one of them.
  FcFontSet* set = FcFontSort(config, pat, FcFalse, nullptr, &result);
  std::string found;
  if (set) {
    for (int i = 0; i < set->nfont && found.empty(); ++i)
      if (accept(set->fonts[i])) found = FilePath(set->fonts[i]);
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pat);
  FcConfigDestroy(config);
  return found;
}

// First font file for the pattern (that covers Japanese unless japanese is false), or empty.
std::string FindFile(const char* family, bool japanese = true) {
  return FirstFile(
      [&](FcPattern* pat) {
        if (japanese) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        if (family) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
      },
      [&](FcPattern* f) {
        // Fontconfig offers substitutes when a family is not installed, so only an exact,
        // case-sensitive match with the face's first family name counts. Without this a request
        // for a missing family would return some other font.
        if (family) {
          FcChar8* fam = nullptr;
          if (FcPatternGetString(f, FC_FAMILY, 0, &fam) != FcResultMatch ||
              std::strcmp(reinterpret_cast<char*>(fam), family) != 0)
            return false;
        }
        return !japanese || CoversJapanese(f);
      });
}

// The first installed outline face that has `c`, or empty.
std::string FindFileFor(char32_t c) {
  FcCharSet* want = FcCharSetCreate();
  FcCharSetAddChar(want, c);
  const std::string found = FirstFile([&](FcPattern* pat) { FcPatternAddCharSet(pat, FC_CHARSET, want); },
                                      [&](FcPattern* f) {
                                        FcCharSet* cs = nullptr;
                                        FcBool outline = FcFalse;
                                        return FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                                               FcCharSetHasChar(cs, c) &&
                                               FcPatternGetBool(f, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
                                      });
  // Released only after the search, since the fill lambda reads it while FirstFile runs.
  FcCharSetDestroy(want);
  return found;
}

// Fallback faces by file, loaded once; a file FreeType refuses stays null.
Font* FallbackFile(const std::string& path) {
  static std::map<std::string, rt::Ref<Font>> loaded;
  auto it = loaded.find(path);
  if (it == loaded.end()) {
    rt::Ref<Font> f;
    try {
      f = Font::LoadFile(path);
    } catch (const rt::Exception&) {
    }
    // A failed load is stored as null too, so a bad file is opened once and not again for each
    // character that leads to it.
    it = loaded.emplace(path, f).first;
  }
  return it->second.Get();
}

}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  std::vector<uint8_t> bytes;  // a face made from memory reads them for its whole life
  // The body runs before the members are destroyed, so FreeType lets go of the face while `bytes`
  // still exists. `face` is null when opening failed and the half-made Face is being unwound by an
  // exception.
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

// `face` must be non-null and already open. The body reads path_, not the parameter, which has
// been moved from. A face without a family name takes the file's stem: "/fonts/abc.ttf" gives
// "abc".
Font::Font(std::unique_ptr<Face> face, std::string path) : face_(std::move(face)), path_(std::move(path)) {
  const char* family = face_->face->family_name;
  family_ = rt::String::FromUtf8(family ? family : std::filesystem::path(path_).stem().string());
  SetName(family_);
}

// Defined here because destroying face_ needs the complete Face type, which the header only
// declares.
Font::~Font() = default;

rt::Ref<Font> Font::LoadFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports trouble as false instead of throwing, so an unreadable path
  // also ends in FileNotFoundException.
  if (!std::filesystem::is_regular_file(path, ec))
    throw rt::FileNotFoundException(rt::String::FromUtf8("no font file " + path));
  auto face = std::make_unique<Face>();
  if (FT_New_Face(Library(), path.c_str(), 0, &face->face) != 0)
    throw rt::FormatException(rt::String::FromUtf8("not a readable font: " + path));
  if (!FT_IS_SCALABLE(face->face)) throw rt::FormatException(rt::String::FromUtf8("not an outline font: " + path));
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  return rt::New<Font>(std::move(face), path);
}

rt::Ref<Font> Font::FromBytes(const rt::String& name, const rt::Array<uint8_t>& bytes) {
  const std::string n = name.IsNull() ? std::string("(unnamed)") : name.ToUtf8();
  auto face = std::make_unique<Face>();
  // The bytes are copied because FreeType does not copy them. They sit in the heap-allocated Face,
  // so passing the unique_ptr on does not move the buffer FreeType points into.
  if (!bytes.IsNull()) face->bytes.assign(bytes.Data(), bytes.Data() + bytes.Length());
  if (face->bytes.empty() || FT_New_Memory_Face(Library(), face->bytes.data(), static_cast<FT_Long>(face->bytes.size()),
                                                0, &face->face) != 0)
    throw rt::FormatException(rt::String::FromUtf8("font " + n + ": not a readable font"));
  if (!FT_IS_SCALABLE(face->face)) throw rt::FormatException(rt::String::FromUtf8("font " + n + ": not an outline font"));
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  auto font = rt::New<Font>(std::move(face), std::string());
  // Replaces the family name the constructor set; Family() still returns the face's own.
  font->SetName(name);
  return font;
}

rt::Ref<Font> Font::FindJapanese() {
  std::string path = FindFile("IPAGothic");
  if (path.empty()) path = FindFile(nullptr);
  if (path.empty())
    throw rt::FileNotFoundException(
        "no installed font has Japanese glyphs; install one, for example the Debian package fonts-ipafont-gothic");
  return LoadFile(path);
}

rt::Ref<Font> Font::Japanese() {
  static rt::Ref<Font> font;
  // When the search throws, `font` stays null, so a later call searches again.
  if (!font) font = FindJapanese();
  return font;
}

// Leaves face_ null, which is what marks a fixed-advance font in HasGlyph, Metrics and GetGlyph.
Font::Font(const rt::String& fixedName, int32_t) : family_(fixedName) { SetName(fixedName); }

rt::Ref<Font> Font::CreateFixedAdvance(const rt::String& name) { return rt::New<Font>(name, 0); }

namespace {
std::map<std::u16string, rt::Ref<Font>>& NamedFonts() {
  static std::map<std::u16string, rt::Ref<Font>> fonts;
  return fonts;
}

// The source the font table (resource "fonts.table") gives `name`, or none when it lists no such name.
std::optional<std::string> TableSource(const std::string& name) {
  // Each entry is a name, a tab and a source, and the first line with the name wins. For "Title",
  // the line "Title<tab>family:Abc" yields "family:Abc". Lines that are empty, start with '#' or
  // have no tab are passed over.
  const rt::String table = Resources::LoadText("fonts.table");
  if (table.IsNull()) return std::nullopt;
  const std::string text = table.ToUtf8();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; `start` then lands past the end
    // and stops the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos || line.substr(0, tab) != name) continue;
    return line.substr(tab + 1);
  }
  return std::nullopt;
}
}  // namespace

void Font::ClearNamedForTests() { NamedFonts().clear(); }

// A fixed-advance font claims every character, so it never falls back and its layout stays
// independent of installed fonts.
bool Font::HasGlyph(char32_t c) const { return !face_ || FT_Get_Char_Index(face_->face, c) != 0; }

Font* Font::FontFor(char32_t c) {
  if (c < 0x20 || HasGlyph(c)) return this;  // control characters are the layout's, not a face's
  static std::map<char32_t, Font*> chosen;  // per code point, the answer of the first search
  auto it = chosen.find(c);
  if (it != chosen.end()) return it->second;
  Font* found = nullptr;
  Font* japanese = nullptr;
  try {
    japanese = Japanese().Get();
  } catch (const rt::FileNotFoundException&) {
  }
  if (japanese && japanese->HasGlyph(c)) {
    found = japanese;
  } else if (const std::string path = FindFileFor(c); !path.empty()) {
    Font* f = FallbackFile(path);
    // Checked again on the opened font, because LoadFile opens the file's first face, which in a
    // collection need not be the one fontconfig matched.
    if (f && f->HasGlyph(c)) found = f;
  }
  // Null is remembered as well, so a character no font has costs one search per process.
  chosen.emplace(c, found);
  return found;
}

const Glyph& Font::ReplacementBox(int32_t size) {
  // Keyed apart from every real glyph: style -1 is never a font style.
  auto key = std::make_tuple(size, -1, char32_t{0});
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  const FontMetrics m = Metrics(size);
  Glyph g;
  // At size 16 the box is 8 wide, and its advance of 10 leaves one blank pixel on either side.
  g.width = std::max(3, size / 2);
  g.height = std::max(3, m.ascent);
  g.left = 1;
  g.top = g.height;
  g.advance = g.width + 2;
  g.alpha.assign(static_cast<size_t>(g.width) * g.height, 0);
  for (int32_t y = 0; y < g.height; ++y)
    for (int32_t x = 0; x < g.width; ++x)
      if (x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1) g.alpha[static_cast<size_t>(y) * g.width + x] = 255;
  return glyphs_.emplace(key, std::move(g)).first->second;
}

void Font::UseSize(int32_t size) {
  // A FreeType face has one active size, shared by metrics and glyph loading, so this must run
  // before either. Callers must have ruled out a null face_.
  if (size == currentSize_) return;
  if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(size)) != 0)
    throw rt::ArgumentOutOfRangeException("size");
  currentSize_ = size;
}

FontMetrics Font::Metrics(int32_t size) {
  size = EffectiveFontSize(size);
  auto it = metrics_.find(size);
  if (it != metrics_.end()) return it->second;
  if (!face_) {
    FontMetrics fixed;
    fixed.ascent = size - size / 5;
    fixed.lineHeight = size;
    return metrics_.emplace(size, fixed).first->second;
  }
  UseSize(size);
  const FT_Size_Metrics& m = face_->face->size->metrics;
  FontMetrics r;
  // FreeType gives these in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel. An
  // ascender of 900 becomes 932 >> 6 = 14. The descender is negative below the baseline, so it is
  // negated first: -200 gives 3, and a line height of 17.
  r.ascent = static_cast<int32_t>((m.ascender + 32) >> 6);
  int32_t descent = static_cast<int32_t>((-m.descender + 32) >> 6);
  r.lineHeight = r.ascent + descent;
  metrics_.emplace(size, r);
  return r;
}

const Glyph& Font::GetGlyph(char32_t c, int32_t size, FontStyle style) {
  size = EffectiveFontSize(size);
  // The recursion goes one level deep, since the font returned has the glyph and answers for
  // itself. The replacement box is stored in this font.
  if (Font* other = FontFor(c); other != this) return other ? other->GetGlyph(c, size, style) : ReplacementBox(size);
  auto key = std::make_tuple(size, static_cast<int32_t>(style), c);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  if (!face_) {
    Glyph box;
    box.advance = size;
    if (c != U' ') {
      box.width = std::max(1, size - size / 4);
      box.height = size - size / 5;
      box.top = box.height;
      box.alpha.assign(static_cast<size_t>(box.width) * static_cast<size_t>(box.height), 255);
    }
    return glyphs_.emplace(key, std::move(box)).first->second;
  }
  UseSize(size);
  FT_Face f = face_->face;
  Glyph g;
  FT_UInt index = FT_Get_Char_Index(f, c);
  // Embedded bitmaps would make some sizes look unlike the rest; always draw the outlines.
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    int s = static_cast<int>(style);
    // Style is a bit set: 3 applies both. Both calls alter the loaded outline, so they come before
    // rendering.
    if (s & 1) FT_GlyphSlot_Embolden(f->glyph);
    if (s & 2) FT_GlyphSlot_Oblique(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = f->glyph->bitmap;
      g.width = static_cast<int32_t>(bm.width);
      g.height = static_cast<int32_t>(bm.rows);
      g.left = f->glyph->bitmap_left;
      g.top = f->glyph->bitmap_top;
      g.alpha.resize(static_cast<size_t>(g.width) * g.height);
      for (int32_t y = 0; y < g.height; ++y)
        std::memcpy(g.alpha.data() + static_cast<size_t>(y) * g.width, bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch,
                    static_cast<size_t>(g.width));
    }
    g.advance = static_cast<int32_t>((f->glyph->advance.x + 32) >> 6);
  }
  // A glyph that failed to load is cached empty with no advance. Map nodes do not move, so
  // returned references survive later insertions.
  return glyphs_.emplace(key, std::move(g)).first->second;
}

// Declared with the other resource loaders; here because FreeType is the renderer's.
rt::Ref<Font> Resources::LoadFont(const rt::String& name) {
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  auto& cache = NamedFonts();
  const std::u16string key(name.View());
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // A name the font table lists is settled by its source, even when that finds no font.
  if (const std::optional<std::string> source = TableSource(name.ToUtf8())) {
    rt::Ref<Font> font;
    if (*source == "fixed") {
      font = Font::CreateFixedAdvance(name);
    } else if (*source == "japanese") {
      font = Font::Japanese();
    } else if (source->rfind("family:", 0) == 0) {
      // Skips the seven characters of "family:". Japanese coverage is not required here, as the
      // table names the family outright.
      const std::string path = FindFile(source->substr(7).c_str(), false);
      if (!path.empty()) font = Font::LoadFile(path);
    }
    // A miss is not cached, so the next request reads the table again.
    if (font) cache.emplace(key, font);
    return font;
  }
  // Otherwise a font file resource; not cached, since unloading one destroys it.
  auto bytes = LoadBytes(name);
  if (bytes.IsNull()) return nullptr;  // callers walk a list of variants; the next one is tried
  return Font::FromBytes(name, bytes);
}

}  // namespace engine
