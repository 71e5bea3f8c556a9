#include "native/desktop/text_panel.h"

#include <cmath>
#include <cstdio>

#include "engine/gfx/text_image_renderer.h"
#include "runtime/string.h"

namespace native::desktop {

namespace {

std::u16string U16(const std::string& utf8) { return std::u16string(rt::String::FromUtf8(utf8).View()); }

std::u16string Format(const char* pattern, int32_t a, int32_t b) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return U16(buffer);
}

bool High(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at i and its length in units; a lone surrogate is a code point of its own.
char32_t At(const std::u16string& s, size_t i, size_t& units) {
  if (High(s[i]) && i + 1 < s.size() && Low(s[i + 1])) {
    units = 2;
    return 0x10000 + ((static_cast<char32_t>(s[i]) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  units = 1;
  return s[i];
}

// Marks that attach to the code point before them within one composed sequence.
bool Extends(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
         (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0x3099 && c <= 0x309A) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool RegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// The end of the composed sequence that starts at i.
size_t SequenceEnd(const std::u16string& s, size_t i) {
  size_t units = 0;
  const char32_t first = At(s, i, units);
  size_t end = i + units;
  bool pairedFlag = false;
  while (end < s.size()) {
    const char32_t next = At(s, end, units);
    if (Extends(next)) {
      end += units;
    } else if (next == 0x200D) {
      end += units;
      if (end < s.size()) {
        At(s, end, units);
        end += units;
      }
    } else if (RegionalIndicator(first) && RegionalIndicator(next) && !pairedFlag) {
      pairedFlag = true;
      end += units;
    } else {
      break;
    }
  }
  return end;
}

bool Dropped(const std::u16string& s, size_t i) {
  const char16_t u = s[i];
  if (High(u)) {
    if (i + 1 >= s.size()) return false;
    const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
    return Low(s[i + 1]) && cp >= 0x1D000 && cp <= 0x1F77F;
  }
  return u >= 0x2100 && u <= 0x27BF;
}

constexpr const char* kJapaneseLimitWide = "全角%d(半角%d)文字以内で\n入力してください";
constexpr const char* kJapaneseLimitCount = "%d文字以内で\n入力してください";

}  // namespace

TextPanel& TextPanel::Instance() {
  static TextPanel panel;
  return panel;
}

const std::vector<std::u16string>& TextPanel::Prohibited() {
  static const std::vector<std::u16string> list{u"/", u"|", u"<", u">", u"\u00A5", u","};
  return list;
}

void TextPanel::ResetForTests() { *this = TextPanel(); }

void TextPanel::Show(const std::u16string& title, const std::u16string& defaultText, int32_t mode,
                     int32_t maxLength, bool japanese) {
  buttonPressed_ = false;
  hasResult_ = false;
  result_.clear();
  alertUp_ = false;
  originalText_ = defaultText;
  Open(title, defaultText, mode, maxLength, japanese);
}

void TextPanel::Open(const std::u16string& title, const std::u16string& defaultText, int32_t mode,
                     int32_t maxLength, bool japanese) {
  title_ = title;
  mode_ = mode;
  maxLength_ = maxLength;
  japanese_ = japanese;
  // In single precision, as the limit always was: 7 gives 60, not 60.2 rounded up.
  maxWidth_ = static_cast<int32_t>(static_cast<float>(maxLength) * 17.2f * 0.5f);
  if (!japanese)
    message_ = u" ";
  else if (mode != 0)
    message_ = Format(kJapaneseLimitWide, maxLength / 2, maxLength);
  else
    message_ = Format(kJapaneseLimitCount, maxLength, 0);
  fieldText_.clear();
  for (char16_t c : defaultText)
    if (c != kEndMark) fieldText_.push_back(c);
  defaultText_ = fieldText_;
  visible_ = true;
  ++generation_;
}

void TextPanel::Back() {
  hasResult_ = false;
  result_.clear();
  buttonPressed_ = true;
  visible_ = false;
  alertUp_ = false;
}

int32_t TextPanel::Confirm(const std::u16string& fieldText) {
  std::u16string t = fieldText;
  for (char16_t& c : t)
    if (c == u'\n') c = u' ';
  t = RemoveEmoji(t);
  const bool tooLong = japanese_ ? StringLength(t) > maxLength_ : StringWidth(t) > maxWidth_;
  int32_t code = kAccepted;
  for (const auto& p : Prohibited())
    if (t.find(p) != std::u16string::npos) code = kForbidden;
  if (code == kAccepted && tooLong) code = kTooLong;
  if (t.empty()) code = kEmpty;
  if (code == kAccepted) {
    result_ = t == defaultText_ ? originalText_ : t;
    if (result_.empty() || result_.back() != kEndMark) result_.push_back(kEndMark);
    hasResult_ = true;
    buttonPressed_ = true;
    visible_ = false;
    return code;
  }
  const std::u16string kept = defaultText_;
  Open(title_, t, mode_, maxLength_, japanese_);
  defaultText_ = kept;
  originalText_ = kept;
  Alert(code);
  return code;
}

void TextPanel::Alert(int32_t code) {
  alertTitle_ = japanese_ ? U16("ﾒｯｾｰｼﾞ") : u"Message";
  if (code == kTooLong) {
    alertMessage_ = japanese_ ? message_ : u"Please shorten the content";
  } else if (code == kForbidden) {
    std::u16string list;
    for (const auto& p : Prohibited()) list += (list.empty() ? u"" : u" ") + p;
    alertMessage_ = japanese_ ? U16("システムの都合上 ") + list + U16(" は使えません") : u"Do not use: " + list;
  } else {
    alertMessage_ = japanese_ ? U16("名前を入力してください") : u"Please enter a name.";
  }
  alertUp_ = true;
}

std::u16string TextPanel::BackLabel() const { return japanese_ ? U16("戻る") : u"Back"; }
std::u16string TextPanel::OkLabel() const { return japanese_ ? U16("決定") : u"OK"; }

int32_t TextPanel::StringLength(const std::u16string& text) {
  int32_t n = 0;
  for (char16_t c : text) n += (c >= 0x00C0 && c <= 0xFEFF) ? 2 : 1;
  return n;
}

int32_t TextPanel::StringWidth(const std::u16string& text) const {
  if (measure_) return measure_(text);
  if (text.empty()) return 0;
  return static_cast<int32_t>(engine::TextImageRenderer::Measure(rt::String(text), 12).first);
}

std::u16string TextPanel::RemoveEmoji(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const size_t end = SequenceEnd(text, i);
    if (!Dropped(text, i)) out.append(text, i, end - i);
    i = end;
  }
  return out;
}

}  // namespace native::desktop
