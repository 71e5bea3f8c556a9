// The small operations the whole game shares: random numbers, money, the message box, notices,
// sound requests, the music choice and the event queue.
#include "framework/app/log.h"
#include "framework/base/string_ops.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace game {

// For n above 0 the result lies in 0 to n - 1, and for 0 it is the raw draw. A hook that is not
// watch-only may answer instead, and then the generator does not advance. Seen is told the result
// either way.
int32_t GameMain::Rand(int32_t n) {
  if (!Rng) rt::ThrowNullReference();
  int32_t result = 0;
  if (!RandHook || RandHook->watchOnly || !RandHook->Answer(n, result)) {
    const int32_t v = Rng->Next();
    // No remainder by 0; the draw is never negative, the absolute value keeps that explicit.
    result = n == 0 ? v : rt::AbsWrap(v % n);
  }
  if (RandHook) RandHook->Seen(n, result);
  return result;
}

// Books an amount under a category and changes the money by it. The sign picks the side, with 0
// counted as income, and all three periods of that side are updated together.
void GameMain::AddMoney(int64_t amount, int32_t category) {
  // The category is looked up first, so a bad one leaves money and ledger alone.
  const rt::Array<rt::Array<int32_t>> rows = Ledger[category];
  const int32_t booked = static_cast<int32_t>(amount);
  if (amount >= 0) {
    const rt::Array<int32_t> income = rows[0];
    for (int32_t p = 0; p < 3; ++p) income[p] = rt::AddWrap(income[p], booked);
  } else {
    const rt::Array<int32_t> expense = rows[1];
    // Expenses are kept as positive totals: booking -300 subtracts -300, which raises each by 300.
    for (int32_t p = 0; p < 3; ++p) expense[p] = rt::SubWrap(expense[p], booked);
  }
  Money = rt::AddWrap(Money, booked);
}

void GameMain::OpenMessage(int32_t kind, int32_t value, const rt::String& text, int32_t /*extra*/) {
  MessageKind = kind;
  MessageValue = value;
  MessageText = text;
  // StepSimulation plays the message sound when it finds exactly 55 and then counts down, so both
  // places must use the same number.
  MessageTimer = 55;
}

// Breaks a text into NoticeLines by measured width, line breaks and page breaks. Mode 1 also opens
// the notice window; any other mode only prepares the text.
void GameMain::SetNoticeText(const rt::String& key, MenuWindow returnTo, int32_t mode, int32_t lineUnits,
                             int32_t pageLines, const rt::String& title, int32_t x, int32_t y) {
  rt::Ref<vmf::DrawContext> context = DefaultDrawContext;
  if (!context) {
    DebugLog("notice: no default drawing context, measuring with the device screen's");
    context = vmf::DeviceScreen::get_Instance()->GetDrawContext();
  }
  const rt::Ref<vmf::TextStyle> style = context->GetStyle(nullptr);
  const rt::String text = GetText(key);
  const rt::String separator = Text(texts::SeparatorText);
  const rt::String lineBreak = Text(texts::LineBreakText);
  const rt::String pageBreak = Text(texts::PageBreakText);

  NoticeLineCount = 0;
  NoticeStyle = -1;
  NoticeTitle = title;
  if (title.IsNull()) rt::ThrowNullReference();
  if (title == Text(texts::NoticeTitleMarker)) NoticeTitle = Text(texts::NoticeDefaultTitle);
  NoticeX = x;
  NoticeY = y;
  NoticeLines = rt::Array<rt::String>(80);

  // A text needing more lines than the array holds keeps what fits; the rest is dropped.
  bool full = false;
  auto append = [&](const rt::String& line) {
    if (full) return;
    if (NoticeLineCount >= NoticeLines.Length()) {
      full = true;
      DebugLog("notice: text needs more lines than the notice holds; the rest is dropped");
      return;
    }
    NoticeLines[NoticeLineCount] = line;
    NoticeLineCount = NoticeLineCount + 1;
  };

  // ShowNotice's 14 units give a width limit of 168.
  const int32_t limit = rt::MulWrap(lineUnits, 12);
  // Lines break at separators only outside the base language and if the text has any; otherwise
  // they may break between any two characters. m is the start of the current line and l the last
  // separator seen in it, with 0 for none.
  const bool wordMode = !IsBaseLanguage() && text.Contains(separator);
  int32_t m = 0;
  int32_t l = 0;
  for (int32_t i = 0; !full && i < vmf::StringOps::Length(text); ++i) {
    const rt::String c = vmf::StringOps::Slice(text, i, i + 1);
    if (wordMode && c == separator) l = i;
    if (c == lineBreak) {
      append(vmf::StringOps::Slice(text, m, i));
      m = i + 1;
      l = 0;
    } else if (c == pageBreak) {
      append(vmf::StringOps::Slice(text, m, i));
      if (pageLines > 0) {
        // Fills the page with empty lines so that the next text starts a new one: with 4 lines a
        // page and 6 used, 2 are added.
        const int32_t r = NoticeLineCount % pageLines;
        if (r != 0)
          for (int32_t k = 0; k < pageLines - r; ++k) append(rt::String::Empty());
      }
      m = i + 1;
      l = 0;
    } else {
      // The width is that of the text before character i, which is not part of it yet.
      const int32_t w = style->StringWidth(vmf::StringOps::Slice(text, m, i));
      if (w < limit) continue;
      if (wordMode && l > 0) {
        // The separator itself is dropped, as the next line starts after it.
        append(vmf::StringOps::Slice(text, m, l));
        m = l + 1;
      } else if (w > limit) {
        // The last character made the line too wide, so it moves to the next line. At exactly the
        // limit, the branch below keeps it.
        append(vmf::StringOps::Slice(text, m, i - 1));
        m = i - 1;
      } else {
        append(vmf::StringOps::Slice(text, m, i));
        m = i;
      }
      l = 0;
    }
  }
  append(vmf::StringOps::Slice(text, m, vmf::StringOps::Length(text)));
  // Blanks up to one page after the text without counting it, so reading past the last line finds
  // empty strings.
  if (pageLines > 0)
    for (int32_t k = 0; k < pageLines && NoticeLineCount + k < NoticeLines.Length(); ++k)
      NoticeLines[NoticeLineCount + k] = rt::String::Empty();

  NoticeScroll = 0;
  UiTextField11 = StateNumber(returnTo);
  if (mode == 1) SetMenu(MenuWindow::kNotice);
}

void GameMain::ShowNotice(const rt::String& key, MenuWindow returnTo) {
  SetNoticeText(key, returnTo, 1, 14, 4, Text(texts::NoticeTitleMarker), -2, -2);
}

void GameMain::PlaySound(int32_t mode, int32_t id) { PlaySoundById(mode, id); }

int32_t GameMain::ChooseBgm() {
  switch (GameStage) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    default:
      return 0;
  }
}

// Type 0 marks a free entry, so an event needs another type. A full queue returns false and
// changes nothing.
bool GameMain::QueueEvent(int32_t type, int32_t param, int32_t value) {
  for (int32_t i = 0; i < EventQueueType.Length(); ++i) {
    if (EventQueueType[i] != 0) continue;
    EventQueueType[i] = type;
    EventQueueParam[i] = param;
    EventQueueValue[i] = value;
    return true;
  }
  return false;
}

namespace {
// The flag is set only after the event is queued, so with a full queue a later call can try again.
template <class T>
bool RaiseOnceIn(const rt::Array<T>& flags, int32_t flag, int32_t type, int32_t param, int32_t value) {
  if (flags[flag] != 0) return false;
  if (!GameMain::QueueEvent(type, param, value)) return false;
  flags[flag] = 1;
  return true;
}
}  // namespace

// param serves as the flag's index too; RaiseOnceAt takes the two separately.
bool GameMain::RaiseOnce(const rt::Array<int16_t>& flags, int32_t type, int32_t param, int32_t value) {
  return RaiseOnceIn(flags, param, type, param, value);
}

bool GameMain::RaiseOnce(const rt::Array<int32_t>& flags, int32_t type, int32_t param, int32_t value) {
  return RaiseOnceIn(flags, param, type, param, value);
}

bool GameMain::RaiseOnceAt(const rt::Array<int16_t>& flags, int32_t flag, int32_t type, int32_t param, int32_t value) {
  return RaiseOnceIn(flags, flag, type, param, value);
}

bool GameMain::RaiseOnceAt(const rt::Array<int32_t>& flags, int32_t flag, int32_t type, int32_t param, int32_t value) {
  return RaiseOnceIn(flags, flag, type, param, value);
}

void GameMain::DebugLog(const rt::String& text) { vmf::Log::Print(text); }

}  // namespace game
