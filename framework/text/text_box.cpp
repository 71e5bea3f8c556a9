// The text box's set-up and layout.
#include "framework/text/text_box.h"

#include <algorithm>

#include "framework/app/app_core.h"
#include "framework/app/frame_profiler.h"
#include "framework/base/boxed_int.h"
#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/text/language.h"
#include "runtime/number.h"
#include "runtime/scope_exit.h"
#include "runtime/text_hash.h"

namespace vmf {

namespace {

// Prefixes of the tags the word look-ahead skips when it measures a word.
constexpr const char* kLookAheadTags[7] = {"<cl=", "</cl>", "<sz=", "</sz>", "<c2=", "</c2>", "<ft="};

// Without an application core the scale is 100 percent, so a box can be built before the core
// exists.
float ScalePercentNow() {
  auto core = AppCore::get_Instance();
  return core ? core->GetScalePercent(false) : 100.0f;
}

// The parameter's value in one base, 0 when it is not a number in that base.
int32_t ParamValue(const rt::String& text, int32_t radix) {
  // A malformed tag parameter must not stop the layout, so a failed parse counts as 0. A radix
  // other than 10 is read as 16.
  try {
    return radix == 10 ? BoxedInt::Parse(text.Trim()) : BoxedInt::ParseRadix(text.Trim(), 16);
  } catch (const rt::Exception&) {
    return 0;
  }
}

}  // namespace

// The index of each entry is the case number in the switch of Layout, so the order must stay in
// step with it. Entries with "=" are matched by their start up to that sign, the others as a
// whole.
const char* const TextBox::kTags[13] = {"<cl=>", "</cl>", "<sz=>", "</sz>", "<ft=>", "</ft>", "<bk=>",
                                        "</bk>", "<al=>", "<im=>", "<c2=>", "</c2>", "<ky=>"};

// The style is copied because Layout keeps changing one working style as it meets tags; a shared
// one would restyle the earlier runs.
TextRun::TextRun(TextBox* owner, const rt::Ref<TextStyle>& style, int32_t colour, int32_t blinkPeriod)
    : Owner(owner), Style(rt::New<TextStyle>(style)), Colour(colour), BlinkPeriod(blinkPeriod) {}

// Text becomes null along with Style. GetTextHeight tests the text first, so it passes over a
// released run without touching its style.
void TextRun::Release() {
  if (Style) Style->ResetOnMainThread();
  Style = nullptr;
  Text = nullptr;
}

// The box shrinks its text to fit only when the current language is not the primary one.
rt::Ref<TextBox> TextBox::Create() { return rt::New<TextBox>(!Language::IsPrimary(), true); }

// ResetDefaults leaves both flags alone, so they are set here and survive a later reset.
TextBox::TextBox(bool fit, bool allowAdjustedSize) {
  ResetDefaults();
  fit_ = fit;
  allowAdjustedSize_ = allowAdjustedSize;
}

TextBox::~TextBox() = default;

// A box size of -1 means no limit, and anchor 17 is 16 + 1, top and left. Nothing is laid out
// here; that waits for the next SetText.
void TextBox::ResetDefaults() {
  style_ = rt::New<TextStyle>();
  colour_ = DrawContext::PackRgb(0, 0, 0);
  text_ = rt::String::Empty();
  textHash_ = rt::TextHash32(text_);
  revealStart_ = revealBonus_ = 0;
  boxWidth_ = boxHeight_ = -1;
  revealPos_ = 0;
  speed_ = 1000;
  lineSpacing_ = DrawContext::GetStaticInt();
  anchor_ = 17;
  width_ = 0;
  keepStopsOnRow_ = false;
  wrap_ = true;
  scale_ = ScalePercentNow();
}

// The hash is taken after the replacements, so the same source text hashes differently once a
// replacement changes it.
void TextBox::SetText(const rt::String& text) {
  const rt::String t = ApplyReplacements(text.IsNull() ? rt::String::Empty() : text, nullptr);
  SetTextCore(t, rt::TextHash32(t));
}

// Arguments are formatted in first, so keys inside them are replaced too. The replacements run one
// after another in map order, so a value that contains a later key is itself changed.
rt::String TextBox::ApplyReplacements(const rt::String& text, const rt::String& arguments) {
  rt::String result = StringUtil::Format(text, arguments);
  for (const auto& [key, value] : replacements_) result = StringUtil::ReplaceAll(result, key, value);
  return result;
}

// The map is shared by all boxes. Text already set keeps its old wording until SetText is called
// again.
void TextBox::SetReplacement(const rt::String& key, const rt::String& value) { replacements_.Set(key, value); }

void TextBox::SetFontSize(int32_t size) {
  sizeNormalised_ = false;
  style_->Set(size, true);
}

// The box takes its own copy, because fitting and size normalisation change the style in place.
void TextBox::SetStyle(const rt::Ref<TextStyle>& style) {
  sizeNormalised_ = false;
  style_ = rt::New<TextStyle>(style);
}

int32_t TextBox::GetFirstLineSize() const {
  return runs_.empty() ? style_->GetSize() : runs_.front()->Style->GetSize();
}

int32_t TextBox::GetFirstRunSize() const { return runs_.empty() ? -1 : runs_.front()->Style->GetSize(); }

// Adding 0.9 before truncating rounds up all but tiny fractions: 10.3 gives 11, 10.05 gives 10.
int32_t TextBox::GetWidthRounded() const { return static_cast<int32_t>(width_ + 0.9f); }

// Finds the lowest bottom edge among runs with text; image and key icon runs have none and do not
// count. The first bottom is taken as it is, since Y can be negative when the text is anchored
// without a box height.
int32_t TextBox::GetTextHeight() const {
  float h = 0;
  bool any = false;
  for (const auto& run : runs_) {
    if (run->Text.IsNull() || run->Text.IsEmpty()) continue;
    const float bottom = run->Y + static_cast<float>(run->Style->GetSize());
    h = any ? std::max(h, bottom) : bottom;
    any = true;
  }
  return static_cast<int32_t>(h + 0.9f);
}

// Stores the language's replacement for the text but keeps the hash of the text passed in. It then
// restarts the reveal, lays out, shrinks if asked and counts the reveal units.
void TextBox::SetTextCore(const rt::String& text, int32_t hash) {
  text_ = Language::LookupReplacement(text);
  textHash_ = hash;
  revealPos_ = 0;
  revealStart_ = 0;
  revealBonus_ = 0;
  // The converted size stays in style_, so a second pass would convert it again. The flag prevents
  // that until SetFontSize or SetStyle picks a new size.
  if (wrap_ && !sizeNormalised_) {
    const int32_t s = style_->GetSize();
    const int32_t p = TextStyle::DefaultPercent;
    if (p != 0) style_->Set((s * 100 / p) * 100 / p, false);
    sizeNormalised_ = true;
  }
  Layout();
  // The runs copy their styles, so shrinking can work on style_ itself. Putting this copy back at
  // the end lets the next text start from the full size.
  const rt::Ref<TextStyle> kept = rt::New<TextStyle>(style_);
  if (fit_ && boxHeight_ > 0) {
    if (wrap_) {
      // Shrinks one size at a time with a full layout per step, since a smaller size also moves
      // the row breaks. One pixel of excess is tolerated, and the loop ends after trying size 1.
      while (static_cast<float>(GetTextHeight()) > boxHeight_ + 1) {
        const int32_t from = style_->GetSize();
        style_->Set(from - 1, false);
        Layout();
        if (from <= 2) break;
      }
      // If the text is still too tall at the end, the box grows to hold it, and the new height
      // stays for later texts.
      if (boxHeight_ < static_cast<float>(GetTextHeight())) boxHeight_ = static_cast<float>(GetTextHeight());
    } else if (boxWidth_ > 0) {
      // Without wrapping only the width can overflow, so the size shrinks until the widest row
      // fits.
      while (boxWidth_ < width_) {
        const int32_t from = style_->GetSize();
        style_->Set(from - 1, false);
        Layout();
        if (from <= 2) break;
      }
    }
  }
  revealTotal_ = 0;
  // An image or key icon is revealed as one unit, text as one unit per character.
  for (const auto& run : runs_) revealTotal_ += run->IsImage || run->IsKeyIcon ? 1 : run->Text.Length();
  style_ = kept;
}

// Places the runs of a finished row, whose width is x. In a box 200 wide, a centred row of 120
// starts at 100 - 60 = 40; without a box it starts at -60, around the drawing point. A size 16 run
// in a row of 24 is lowered by 4.
void TextBox::PlaceRow(size_t firstRun, float x, float rowTop, int32_t rowMax, int32_t align) {
  float offset = 0;
  if (align == 4) offset = boxWidth_ != -1 ? boxWidth_ - x : -x;
  if (align == 2) offset = boxWidth_ != -1 ? boxWidth_ / 2 - x / 2 : -x / 2;
  for (size_t r = firstRun; r < runs_.size(); ++r) {
    TextRun& run = *runs_[r];
    run.X = offset;
    offset += run.Width;
    run.Y = rowTop + static_cast<float>((rowMax - run.Style->GetSize()) / 2);
  }
}

void TextBox::Layout() {
  needsClip_ = false;
  runs_.clear();
  if (text_.IsNull() || text_.IsEmpty()) return;

  // Breaking at spaces needs wrapping, a space in the text and a language outside the layout
  // pattern; otherwise a row may break at any character.
  const bool spaceBreak0 = wrap_ && text_.Contains(" ") && !Language::CodeMatchesLayoutPattern();
  bool section = FrameProfiler::Begin(kLayoutSection);
  DrawContext::PushTextMode(false);
  const rt::Ref<TextStyle> ownStyle = style_;
  int32_t pushes = 0;
  const bool savedNoTranslate = TextStyle::NoTranslate;
  bool shapingOff = false;
  // Whatever leaves the layout, what it pushed and switched is restored first.
  rt::OnExit restore([&] {
    if (shapingOff) Language::SetShapingEnabled(true);
    TextStyle::NoTranslate = savedNoTranslate;
    for (int32_t i = 0; i < pushes; ++i) TextStyle::PopShrink();
    style_ = ownStyle;
    DrawContext::PopTextMode();
    FrameProfiler::EndIfOpen(section);
  });
  // Each push is counted, so the restore step pops exactly as many, including when an exception
  // leaves the layout.
  if (!allowAdjustedSize_) {
    TextStyle::PushShrink(false);
    ++pushes;
  }
  if (style_->ShouldShrink()) {
    // The adjusted size goes into a copy, and style_ points to it only during this layout.
    auto adjusted = rt::New<TextStyle>(style_);
    adjusted->Set(style_->GetAdjustedSize(), true);
    style_ = adjusted;
    TextStyle::PushShrink(false);
    ++pushes;
  }
  TextStyle::NoTranslate = true;

  int32_t colour = colour_;
  // The low three bits hold left 1, centre 2 or right 4; the next three hold top 16, middle 32 or
  // bottom 64.
  int32_t hAlign = anchor_ & 7;
  int32_t vAlign = anchor_ & 0x70;
  auto work = rt::New<TextStyle>(style_);
  work->SetScale(scale_);
  int32_t rowMax = style_->GetSize();
  width_ = 0;
  float x = 0, rowTop = 0;
  int32_t blink = 0, colour2 = -1;
  bool colour2On = false, needRun = true, atWordStart = true, spaceBreak = spaceBreak0;

  // The prepared text: translated, converted, with the line-break marker replaced.
  rt::String t = Language::Translate(text_, true);
  t = Language::ConvertScript(t);
  Language::SetShapingEnabled(false);
  // Set only after shaping was switched off, so an exception in the translation above does not
  // switch it on.
  shapingOff = true;
  t = StringUtil::ReplaceAll(t, kMarker, kMarkerReplacement);
  const bool layoutPattern = Language::CodeMatchesLayoutPattern();

  // Must stay parallel to runs_: each newRun call is followed by a push here, and measured.back()
  // belongs to the open run.
  std::vector<float> measured;  // the measured width of each run's text, by run
  size_t rowStart = 0;
  rt::Ref<TextRun> run;
  auto measure = [&](const rt::String& s) { return work->MeasureText(s); };
  auto newRun = [&](bool image) {
    run = rt::New<TextRun>(this, work, colour, blink);
    if (!image) {
      run->Colour2 = colour2;
      run->Colour2On = colour2On;
    }
    runs_.push_back(run);
  };
  // The finished row is placed before its totals are reset. With line spacing 4 and a tallest size
  // of 20, the next row starts 24 lower. An empty row has no runs to place but still takes this
  // height.
  auto endRow = [&] {
    PlaceRow(rowStart, x, rowTop, rowMax, hAlign);
    rowTop += static_cast<float>(lineSpacing_ + rowMax);
    x = 0;
    needRun = true;
    rowMax = work->GetSize();
    rowStart = runs_.size();
  };

  const int32_t n = t.Length();
  for (int32_t i = 0; i < n;) {
    const char16_t ch = t[i];
    bool isImage = false, isKey = false;
    int32_t next = i + 1;
    rt::String param;
    // a. Tags.
    if (ch == u'<') {
      const int32_t j = t.IndexOf(u'>', i);
      // A tag may span at most 33 characters, brackets included. An unclosed, longer or unknown
      // one is treated as ordinary text.
      if (j >= 0 && j - i <= 32) {
        const rt::String cand = t.Substring(i, j - i + 1);
        int32_t tag = -1;
        for (int32_t k = 0; k < 13 && tag < 0; ++k) {
          const rt::String tagText(kTags[k]);
          const int32_t eq = tagText.IndexOf(u'=');
          if (eq >= 0 ? cand.IndexOf(u'=') >= 0 && cand.StartsWith(tagText.Substring(0, eq + 1)) : cand == tagText)
            tag = k;
        }
        if (tag >= 0) {
          const int32_t eq = cand.IndexOf(u'=');
          // For "<sz=24>" the sign is at 3 and the length 7, so two characters from 4 are taken:
          // "24".
          if (eq >= 0) param = cand.Substring(eq + 1, cand.Length() - eq - 2);
          const int32_t dec = param.IsNull() ? 0 : ParamValue(param, 10);
          int32_t hex = param.IsNull() ? 0 : ParamValue(param, 16);
          // A list such as "255,128,0" is no hex number and reads as 0, which leads here. Its
          // parts are shifted by 16, 8 and 0 bits, giving 0xFF8000.
          if ((tag == 0 || tag == 10) && hex == 0 && !param.IsNull() && param.Contains(",")) {
            const auto parts = param.Split(kParamSeparator);
            int32_t rgb = 0;
            for (int32_t k = 0; k < 3 && k < parts.Length(); ++k) rgb |= (ParamValue(parts[k], 10) & 0xFF) << (16 - 8 * k);
            hex = rgb;
          }
          next = j + 1;
          needRun = true;
          switch (tag) {
            case 0: colour = static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(hex)); break;
            case 1: colour = colour_; break;
            case 2:
              work->Set(dec, true);
              rowMax = std::max(rowMax, work->GetSize());
              break;
            case 3:
              // Returns to the size requested for the box; nested size tags are not stacked.
              work->Set(style_->GetRequestedSize(), true);
              rowMax = std::max(rowMax, work->GetSize());
              break;
            case 4:
              if (dec >= 0 && dec < static_cast<int32_t>(TextStyle::FontStyles.size())) work->SetStyleIndex(dec);
              break;
            case 5: work->SetStyleIndex(style_->GetStyleIndex()); break;
            case 6: blink = dec; break;
            case 7: blink = 0; break;
            // Letters combine, so "cb" means centre and bottom. The horizontal value is used when
            // a row ends and so covers the whole row the tag stands in; the last vertical value
            // covers the whole text.
            case 8: {
              const rt::String p = param.IsNull() ? rt::String::Empty() : param;
              for (auto [letter, value] : {std::pair{u'l', 1}, {u'c', 2}, {u'r', 4}})
                if (p.IndexOf(letter) >= 0) hAlign = value;
              for (auto [letter, value] : {std::pair{u't', 16}, {u'm', 32}, {u'b', 64}})
                if (p.IndexOf(letter) >= 0) vAlign = value;
              rowTop = 0;
              break;
            }
            case 9: isImage = true; break;
            case 10:
              colour2 = static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(hex));
              colour2On = true;
              break;
            case 11: colour2On = false; break;
            case 12: isKey = true; break;
          }
          if (!isImage && !isKey) {
            i = next;
            continue;
          }
        }
      }
    }
    // b. The character's width.
    float w = 0;
    bool zeroWidth = false, takeNext = false;
    // Detects combining characters: if the pair measures the same as the previous character alone,
    // this one adds no width. A following character that adds none either is taken along, so both
    // stay on the row of their base character.
    if (!isImage && !isKey && i >= 1 && t[i - 1] >= 0x0100 && ch >= 0x0100) {
      const float one = measure(t.Substring(i - 1, 1));
      if (measure(t.Substring(i - 1, 2)) == one) {
        zeroWidth = true;
        if (i + 1 < n && t[i + 1] >= 0x0100 && measure(t.Substring(i - 1, 3)) == one) takeNext = true;
      }
    }
    const bool runOpen = run && !needRun;
    float grown = 0;
    if (zeroWidth || ch == u'\n' || ch == u'\r') {
      w = 0;
    } else if (isImage) {
      w = static_cast<float>(ImageWidth(param.IsNull() ? rt::Array<rt::String>(0) : param.Split(kParamSeparator),
                                        work->GetSize()));
    } else if (isKey) {
      w = static_cast<float>(work->GetSize() + 2);
    } else if (runOpen) {
      // The width is what the character adds to its run, not its width alone. If "A" measures 10
      // and "AV" 18, the V counts as 8.
      grown = measure(run->Text + rt::String::FromChar(ch));
      w = grown - measured.back();
    } else {
      grown = w = measure(rt::String::FromChar(ch));
    }
    const TextRun* measuredRun = runOpen ? run.Get() : nullptr;
    // c. A new row?
    bool newRow = ch == u'\n';
    // Zero-width characters never start a row. With keepStopsOnRow_ the ideographic comma and full
    // stop may pass the edge rather than begin the next row.
    if (!newRow && boxWidth_ != -1 && x + w > boxWidth_ && !zeroWidth && wrap_)
      newRow = !(keepStopsOnRow_ && (ch == u'\u3001' || ch == u'\u3002'));
    // d. Word look-ahead.
    if (spaceBreak && atWordStart && ch != u' ') {
      // Adds up the characters up to the next space or line break to see whether the whole word
      // fits, passing over the listed tags because they draw nothing.
      float word = 0;
      for (int32_t k = i; k < n && t[k] != u' ' && t[k] != u'\n';) {
        if (t[k] == u'<') {
          const rt::String rest = t.Substring(k);
          bool skipped = false;
          for (const char* prefix : kLookAheadTags)
            if (rest.StartsWith(prefix) && rest.IndexOf(u'>') >= 0) {
              k += rest.IndexOf(u'>') + 1;
              skipped = true;
              break;
            }
          if (skipped) continue;
        }
        word += measure(t.Substring(k, 1));
        ++k;
      }
      // If the very first word is too wide for an empty row, breaking at spaces is given up for
      // the whole text and rows break between characters.
      if (boxWidth_ != -1 && x + word > boxWidth_) {
        if (i == 0)
          spaceBreak = false;
        else
          newRow = true;
      }
      atWordStart = false;
    }
    // e. Spaces.
    if (!layoutPattern && ch == u' ') {
      atWordStart = true;
      // A space that would open a new row is dropped, so the row starts flush with its first word.
      if (newRow) w = 0;
    }
    // f. Row end.
    if (newRow) {
      endRow();
    }
    // g. A new run.
    if (needRun && (zeroWidth || isImage || isKey || w > 0)) {
      newRun(isImage);
      measured.push_back(0);
      needRun = false;
    }
    // h. Append.
    if (isImage || isKey) {
      run->IsImage = isImage;
      run->IsKeyIcon = isKey;
      run->Params = param.IsNull() ? rt::Array<rt::String>(0) : param.Split(kParamSeparator);
      run->Width = w;
      x += w;
      // Text after an icon needs a run of its own. It may stay empty, and then its Start remains
      // -1.
      newRun(false);
      measured.push_back(0);
      width_ = std::max(width_, x);
      i = next;
      continue;
    }
    if (w > 0 || zeroWidth) {
      if (run->Start == -1) run->Start = i;
      // The length spans the prepared text from Start, so it includes zero-width characters that
      // were not added to the run's working text.
      run->Length = i - run->Start + 1 + (takeNext ? 1 : 0);
      if (!zeroWidth) {
        // Measured again against the run it joins (a new row may have begun one).
        run->Text = run->Text + rt::String::FromChar(ch);
        // The earlier measurement holds only if the character joined the run it was measured with.
        // After a row break it is measured again as the start of the new run.
        const bool same = measuredRun ? run.Get() == measuredRun : run->Text.Length() == 1;
        if (!same) grown = measure(run->Text);
        w = grown - measured.back();
        measured.back() = grown;
      }
      run->Width += w;
      x += w;
      width_ = std::max(width_, x);
    }
    i = takeNext ? i + 2 : i + 1;
  }
  // 8. The last row.
  if (rowStart < runs_.size()) {
    PlaceRow(rowStart, x, rowTop, rowMax, hAlign);
    // No line spacing follows the last row, so the height used for vertical placement ends at the
    // text.
    rowTop += static_cast<float>(rowMax);
  }
  const float h = rowTop;
  // 9. Vertical placement.
  float dy = 0;
  if (vAlign == 32) dy = boxHeight_ != -1 ? (boxHeight_ - h) / 2 : -h / 2;
  if (vAlign == 64) dy = boxHeight_ != -1 ? boxHeight_ - h : -h;
  // Text taller than its box starts at the top edge: a height of 140 in a box of 100 would give
  // -40 at the bottom anchor and becomes 0.
  if (boxHeight_ != -1 && dy < 0) dy = 0;
  for (auto& r : runs_) r->Y += dy;
  // 10. Run texts from the prepared text.
  for (auto& r : runs_)
    if (r->Start != -1) r->Text = t.Substring(r->Start, std::min(r->Length, n - r->Start));
  // 11. Clipping.
  if (boxWidth_ != -1)
    for (auto& r : runs_)
      if (r->X + r->Width > boxWidth_ || (boxHeight_ != -1 && r->Y + static_cast<float>(r->Style->GetSize()) > boxHeight_))
        needsClip_ = true;
}

}  // namespace vmf
