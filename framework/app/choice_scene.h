// Two ready-made framework scenes: the notice panel (scene 202), which stays until someone
// finishes it, and the modal selection list (scene 201) whose outcome a poller reads.
#pragma once

#include <cstdint>

#include "framework/app/framework_scene.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class NoticeScene : public FrameworkScene {
  RT_CLASS("vmf.NoticeScene")

 public:
  static constexpr int32_t kId = 202;
  static constexpr const char* kTitleKey = "Notice";
  static constexpr const char* kMessageKey = "The game is being updated. Please wait a moment.";

  NoticeScene() : FrameworkScene(kId) {}
  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<DrawContext>& g) override;
};

class ChoiceScene : public FrameworkScene {
  RT_CLASS("vmf.ChoiceScene")

 public:
  static constexpr int32_t kId = 201;
  static constexpr const char* kDeveloperLabel = "Export";
  static constexpr const char* kTitleBefore = "Select (";
  static constexpr const char* kTitleAfter = ")";
  static constexpr const char* kLogBefore = "choice: ";
  static constexpr const char* kLogMiddle = " items, two columns ";
  static constexpr const char* kLogAfter = "";
  // Items drawn as pictures from system image 16.
  static constexpr const char* kPictureItemA = "[ON]";
  static constexpr const char* kPictureItemB = "[OFF]";
  // Developer export: the compared items and their replacement texts, the placeholder in the
  // pack's name, the output folder and suffixes, and the text replaced in the pack texts.
  static constexpr const char* kExportItems[4] = {"Japanese", "English", "Chinese", "Korean"};
  static constexpr const char* kExportReplacements[4] = {nullptr, "en", "zh", "ko"};
  // The template job's primary-variant placeholder (pack_template::kPrimaryPlaceholder).
  static constexpr const char* kExportPlaceholder = "LANG";
  static constexpr const char* kExportFolder = "language_packs";
  static constexpr const char* kExportFirstSuffix = "_a.txt";
  static constexpr const char* kExportSecondSuffix = "_b.txt";
  static constexpr const char* kExportFrom = "\r\n";
  static constexpr const char* kExportTo = "\n";

  ChoiceScene(const rt::Array<rt::String>& items, int32_t initialIndex, const rt::Ref<rt::Object>& tag);

  // The same array until the scene replaces it on cancel.
  const rt::Array<rt::String>& get_Result() const { return result; }

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<DrawContext>& g) override;
  bool OnTouch(const rt::Ref<TouchRegionEvent>& touch) override;

  static void DrawItem(const rt::Ref<DrawContext>& g, const rt::String& text, int32_t width, int32_t height,
                       int32_t colour, int32_t x, int32_t y);
  // Writes the language pack of the initial item; a failure is logged and changes no file.
  void RunDeveloperExport();

  rt::Array<rt::String> items;
  int32_t initialIndex;
  rt::Ref<rt::Object> tag;
  bool twoColumns;
  rt::Array<rt::String> result;
};

}  // namespace vmf
