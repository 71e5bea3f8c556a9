/*
 * Lays out the language-pack panels as plain data and moves from one to the next. Show builds the
 * first panel, Press marks the open one closed with a result, and the ButtonPressed poll frees the
 * closed panel and either opens its successor or reports the end. Result, address and pack
 * language are copied from panel to controller inside that poll, so a caller polls before reading
 * them.
 */
#include "native/desktop/language_panel.h"

#include "engine/core/screen.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/panel_overlay.h"

namespace native::desktop {

namespace {

// In points. The button rows are cut to fill it: three of 106 or two of 159 make 318.
constexpr float kPanelWidth = 318;

constexpr const char* kServiceText =
    "Install language files created by users. Orvanta provides no customer support for language packs.\n\n"
    "\u25c6Installing Packs\nTap Install and enter the URL of the language pack CSV file to use.\n"
    "Only text and not graphics can be translated.\n\n\u25c6Creating Packs\nTap Create to make your own "
    "language pack.\n\n\u25c6Note\nUpdates may delete language pack data.";

void Centre(LanguagePanelView& v, float cx, float cy) {
  v.x = cx - v.width * 0.5f;
  v.y = cy - v.height * 0.5f;
}

LanguagePanelView Base(LanguagePanelKind kind, int32_t tag, const char* title, float height) {
  LanguagePanelView v;
  v.kind = kind;
  v.tag = tag;
  v.title = title;
  v.width = kPanelWidth;
  v.height = height;
  return v;
}

}  // namespace

LanguagePanelView MakeLanguageList(const std::vector<std::string>& names, int32_t selected, int32_t mode,
                                   float screenWidth, float screenHeight) {
  // On a screen lower than 388 points the sheet takes the full height and the picker shrinks with
  // it, keeping 100 points for title and buttons: a height of 360 gives a window of 360 and a
  // picker of 260.
  int32_t picker = 288, window = 388;
  const int32_t h = static_cast<int32_t>(screenHeight);
  if (h < 388) {
    window = h;
    picker = h - 100;
  }
  LanguagePanelView v = Base(LanguagePanelKind::kList, 100, "Select Language", static_cast<float>(window));
  v.names = names;
  v.selected = selected;
  v.pickerHeight = picker;
  // Mode 2 offers the choice alone, so the chain cannot go on from here to the service message.
  if (mode == 2) {
    v.buttons = {{"Close", 0, static_cast<int32_t>(v.width), kLanguageCloseTag}};
  } else {
    v.buttons = {{"Read First", 0, 106, kLanguageReadFirstTag},
                 {"Add", 106, 106, kLanguageAddTag},
                 {"Close", 212, 106, kLanguageCloseTag}};
  }
  Centre(v, screenWidth * 0.5f, screenHeight * 0.5f);
  return v;
}

LanguagePanelView MakeLanguageMessage(float screenWidth, float screenHeight) {
  LanguagePanelView v = Base(LanguagePanelKind::kMessage, 102, "Language Pack Service", 394);
  v.label = kServiceText;
  v.buttons = {{"Cancel", 0, 106, kLanguageCancelTag},
               {"Create", 106, 106, kLanguageCreateTag},
               {"Install", 212, 106, kLanguageInstallTag}};
  Centre(v, screenWidth * 0.5f, screenHeight * 0.5f);
  return v;
}

LanguagePanelView MakeLanguageAddress(const std::string& address, float screenWidth, float screenHeight, bool tablet) {
  LanguagePanelView v = Base(LanguagePanelKind::kAddress, 103, "Language Pack", 232);
  v.label = "Enter language pack URL.";
  v.address = address;
  v.buttons = {{"Cancel", 0, 159, kLanguageCancelTag}, {"Download", 159, 159, kLanguageDownloadTag}};
  // Raised above the on-screen keyboard's allowance.
  Centre(v, screenWidth * 0.5f, (screenHeight - (tablet ? 264.0f : 216.0f)) * 0.5f);
  return v;
}

LanguagePanelView MakeLanguageCreate(float screenWidth, float screenHeight) {
  LanguagePanelView v = Base(LanguagePanelKind::kCreate, 104, "言語パックサービス(Debug)", 166);
  v.label = "どの言語パックを作成しますか？";
  v.buttons = {{"英語", 0, 106, kLanguageEnglishTag},
               {"キャンセル", 106, 106, kLanguageCancelTag},
               {"日本語", 212, 106, kLanguageJapaneseTag}};
  Centre(v, screenWidth * 0.5f, screenHeight * 0.5f);
  return v;
}

std::string LanguagePanel::kPlaceholderUrl() { return "http://～～～.csv"; }

LanguagePanel& LanguagePanel::Instance() {
  static LanguagePanel p;
  return p;
}

void LanguagePanel::Show(const std::string& names, int32_t selected, int32_t mode, bool debug) {
  result_ = -1;
  buttonPressed_ = false;
  debugMode_ = debug;
  // The game's screen in the overlay's points, unless a screen was given.
  const int32_t sw = engine::Screen::Width(), sh = engine::Screen::Height();
  // While the engine has no screen size the old values stay, 320 by 480 at first. A 1280 by 720
  // screen has scale 2 and so counts as 640 by 360 points.
  if (!screenGiven_ && sw > 0 && sh > 0) {
    const float scale = OverlayScale(sw, sh);
    screenW_ = static_cast<float>(sw) / scale;
    screenH_ = static_cast<float>(sh) / scale;
  }
  std::vector<std::string> split;
  size_t from = 0;
  // Empty parts are kept, so row numbers equal positions in the text: "a,,b" gives three rows, and
  // an empty text gives one empty row.
  for (;;) {
    const size_t comma = names.find(',', from);
    split.push_back(names.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (mode == 1) {
    address_ = std::make_unique<LanguagePanelView>(MakeLanguageAddress(url_, screenW_, screenH_, tablet_));
  } else {
    list_ = std::make_unique<LanguagePanelView>(MakeLanguageList(split, selected, mode, screenW_, screenH_));
  }
}

// The blocks run in chain order. A panel opened by one block is not closed yet when the next block
// looks at it, so it waits for a later poll. With no panel left, the last answer is repeated until
// Show resets it.
bool LanguagePanel::ButtonPressed() {
  if (list_) {
    buttonPressed_ = list_->closed;
    if (list_->closed) {
      result_ = list_->result;
      list_.reset();
      if (result_ == kLanguageAddTag) {
        message_ = std::make_unique<LanguagePanelView>(MakeLanguageMessage(screenW_, screenH_));
        buttonPressed_ = false;
      }
    }
  }
  if (message_) {
    buttonPressed_ = message_->closed;
    if (message_->closed) {
      result_ = message_->result;
      message_.reset();
      if (result_ == kLanguageCreateTag) {
        if (debugMode_) {
          create_ = std::make_unique<LanguagePanelView>(MakeLanguageCreate(screenW_, screenH_));
          buttonPressed_ = false;
        } else {
          // Without debugging there is no question: Create ends the chain at once, with the values
          // the create panel's English button would give.
          result_ = -3;
          work_ = "en";
        }
      } else if (result_ == kLanguageInstallTag) {
        address_ = std::make_unique<LanguagePanelView>(MakeLanguageAddress(url_, screenW_, screenH_, tablet_));
        buttonPressed_ = false;
      }
    }
  }
  if (address_) {
    buttonPressed_ = address_->closed;
    if (address_->closed) {
      result_ = address_->result;
      // Has to come before the reset, which destroys the view. After Cancel the edited text is
      // dropped and the earlier address stays.
      if (result_ == -2) url_ = address_->address;
      address_.reset();
    }
  }
  if (create_) {
    buttonPressed_ = create_->closed;
    if (create_->closed) {
      result_ = create_->result;
      if (result_ == -3) work_ = create_->work;
      create_.reset();
    }
  }
  return buttonPressed_;
}

LanguagePanelView* LanguagePanel::Open() {
  // Later steps are looked at first. A panel that is closed but not yet polled is passed over, so
  // it cannot be pressed a second time.
  for (auto* p : {&create_, &address_, &message_, &list_})
    if (*p && !(*p)->closed) return p->get();
  return nullptr;
}

bool LanguagePanel::Press(int32_t tag) {
  LanguagePanelView* v = Open();
  if (!v) return false;
  bool found = false;
  for (const LanguagePanelButton& b : v->buttons) found = found || b.tag == tag;
  if (!found) return false;
  switch (tag) {
    // Close answers with the row index, while the other endings are negative: with row 3 selected,
    // Close gives 3 and Cancel gives -1.
    case kLanguageCloseTag: v->result = v->selected; break;
    case kLanguageReadFirstTag: v->result = -4; break;
    case kLanguageCancelTag: v->result = -1; break;
    case kLanguageDownloadTag: v->result = -2; break;
    case kLanguageEnglishTag: v->result = -3, v->work = "en"; break;
    case kLanguageJapaneseTag: v->result = -3, v->work = "ja"; break;
    default: v->result = tag; break;  // Add, Create and Install lead to the next panel
  }
  // The view is only marked here and freed by the poll, so code that is drawing from it can go on
  // using it after the press.
  v->closed = true;
  return true;
}

void LanguagePanel::SetScreen(float widthPt, float heightPt, bool tablet) {
  screenW_ = widthPt;
  screenH_ = heightPt;
  tablet_ = tablet;
  screenGiven_ = true;
}

void LanguagePanel::ResetForTests() {
  list_.reset();
  message_.reset();
  address_.reset();
  create_.reset();
  result_ = -1;
  buttonPressed_ = false;
  debugMode_ = false;
  url_ = kPlaceholderUrl();
  work_ = "en";
  screenGiven_ = false;
}

}  // namespace native::desktop

extern "C" {

void NativeLanguagePanelShow(const char* names, int32_t selected, const char*, int32_t mode, bool debug) {
  // Drawn over the game frame.
  native::desktop::InstallPanelOverlay();
  native::desktop::LanguagePanel::Instance().Show(names ? names : "", selected, mode, debug);
}
bool NativeLanguagePanelButtonPressed() { return native::desktop::LanguagePanel::Instance().ButtonPressed(); }
// Changes in Show and in the poll only, so after a press it is still the old value until the next
// poll.
int32_t NativeLanguagePanelGetResult() { return native::desktop::LanguagePanel::Instance().Result(); }
char* NativeLanguagePanelGetUrl() { return native::desktop::HeapText(native::desktop::LanguagePanel::Instance().Url()); }
char* NativeLanguagePanelGetWork() {
  return native::desktop::HeapText(native::desktop::LanguagePanel::Instance().Work());
}

}  // extern "C"
