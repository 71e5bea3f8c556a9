// The plugin's language-pack panel chain: the language list, the service message, the address
// entry and (debugging) the pack-creation choice. The controller lives for the run and keeps the
// last address and pack language; the chain advances only when the framework polls. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace native::desktop {

enum class LanguagePanelKind { kList, kMessage, kAddress, kCreate };

struct LanguagePanelButton {
  std::string title;
  int32_t x = 0, width = 0, tag = 0;
};

// One open panel: its frame in points (centred in the screen), title, buttons and its own result.
struct LanguagePanelView {
  LanguagePanelKind kind = LanguagePanelKind::kList;
  int32_t tag = 0;
  std::string title;
  std::string label;  // the message, address and create panels' text
  float x = 0, y = 0, width = 318, height = 0;
  std::vector<LanguagePanelButton> buttons;  // tops at the panel height minus 50, 50 high
  // The list's rows, its selected row and the picker's height; the address field's text.
  std::vector<std::string> names;
  int32_t selected = 0;
  int32_t pickerHeight = 0;
  std::string address;
  int32_t result = -1;
  bool closed = false;
  std::string work;
};

// Builds a panel for a screen in points.
LanguagePanelView MakeLanguageList(const std::vector<std::string>& names, int32_t selected, int32_t mode,
                                   float screenWidth, float screenHeight);
LanguagePanelView MakeLanguageMessage(float screenWidth, float screenHeight);
LanguagePanelView MakeLanguageAddress(const std::string& address, float screenWidth, float screenHeight, bool tablet);
LanguagePanelView MakeLanguageCreate(float screenWidth, float screenHeight);

class LanguagePanel {
 public:
  static LanguagePanel& Instance();

  void Show(const std::string& names, int32_t selected, int32_t mode, bool debug);
  // The poll: forgets closed panels, opens the next one of the chain, answers whether finished.
  bool ButtonPressed();
  int32_t Result() const { return result_; }
  const std::string& Url() const { return url_; }
  const std::string& Work() const { return work_; }

  // The panel open now (the last one of the chain), or null.
  LanguagePanelView* Open();
  // A button of the open panel pressed by its tag (false when it has none such); the return key of
  // the address field is its Download.
  bool Press(int32_t tag);
  // Fixes the screen the panels are laid out on; without it they follow the engine's screen.
  void SetScreen(float widthPt, float heightPt, bool tablet);
  void ResetForTests();

 private:
  std::unique_ptr<LanguagePanelView> list_, message_, address_, create_;
  int32_t result_ = -1;
  bool buttonPressed_ = false;
  bool debugMode_ = false;
  std::string url_ = kPlaceholderUrl();
  std::string work_ = "en";
  float screenW_ = 320, screenH_ = 480;
  bool tablet_ = false;
  bool screenGiven_ = false;
  static std::string kPlaceholderUrl();
};

inline constexpr int32_t kLanguageCloseTag = 201, kLanguageReadFirstTag = 203, kLanguageAddTag = 202;
inline constexpr int32_t kLanguageCancelTag = 200, kLanguageCreateTag = 205, kLanguageInstallTag = 204;
inline constexpr int32_t kLanguageDownloadTag = 206, kLanguageEnglishTag = 207, kLanguageJapaneseTag = 208;

}  // namespace native::desktop
