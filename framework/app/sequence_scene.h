// Two further framework scenes: the social test menu (scene 206), which exercises leaderboards and
// achievements, and the start-up sequence (scene 204), a run of numbered steps over a full-screen
// background that ends by switching to its target scene or by finishing.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "framework/app/entry_list_service.h"
#include "framework/app/framework_scene.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class DialogScene;
class WorkerThread;

// A reference that a worker thread and the main thread both read and write.
template <class T>
class SharedField {
 public:
  // Returns its own reference, taken under the lock, so the object stays alive for the caller even
  // if the other thread clears the field right afterwards.
  rt::Ref<T> Get() const {
    std::lock_guard<std::mutex> l(mu_);
    return value_;
  }
  // The previous reference is dropped while the lock is held, so a destructor of T must not use
  // the same field.
  void Set(const rt::Ref<T>& v) {
    std::lock_guard<std::mutex> l(mu_);
    value_ = v;
  }

 private:
  // Mutable so that the const Get can lock it.
  mutable std::mutex mu_;
  rt::Ref<T> value_;
};

// Mode 0 is the menu, modes 1 and 2 draw an empty list panel that Close leaves, and mode 3 waits
// for the score request. The selected row is kept in the inherited value.
class TextListScene : public FrameworkScene {
  RT_CLASS("vmf.TextListScene")

 public:
  static constexpr int32_t kId = 206;
  static constexpr int32_t kRows = 7;
  // The position is the row number that IsRowEnabled, RowDetail and the switch in Update test by
  // literal, so reordering means changing all three. A different row count also affects the
  // literal 7 in Update and Draw.
  static constexpr const char* kRowLabels[kRows] = {"Show leaderboards", "Fetch scores",      "Report a score",
                                                    "Load achievements", "Show achievements", "Complete achievement",
                                                    "Reset achievements"};
  static constexpr const char* kStopLabel = "Stop";
  static constexpr const char* kNoticeTitle = "Notice";
  static constexpr const char* kNotSignedInMessage = "You are not signed in to the game service.";
  static constexpr const char* kTitleKey = "Social test";
  static constexpr const char* kSignedInKey = "signed in";
  static constexpr const char* kSignedOutKey = "signed out";
  static constexpr const char* kOpen = " (";
  static constexpr const char* kClose = ")";
  static constexpr const char* kDetailOpen = " [";
  static constexpr const char* kDetailClose = "]";
  static constexpr const char* kFetchKey = "Score request ended";
  static constexpr const char* kFetchStateText = " (state ";
  static constexpr const char* kFetchFailedKeys[3] = {"The score request failed.", "The score request timed out.",
                                                      "The score request was refused."};  // -5, -4, -3
  static constexpr const char* kTextPrefix = "TextListScene mode ";

  TextListScene();

  void SetMode(int32_t m);
  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<DrawContext>& g) override;
  bool OnFinish() override;
  rt::String ToString() const override;

  bool IsRowEnabled(int32_t row) const;
  // Null when the row has nothing to add, never an empty string.
  rt::String RowDetail(int32_t row) const;
  static bool IsSignedIn();
  static rt::Ref<DialogScene> CreateNotSignedInDialog();
  static void DrawImageCentred(const rt::Ref<DrawContext>& g, const rt::Ref<rt::Object>& image, int32_t x, int32_t y,
                               int32_t width, int32_t height, bool highlight);

  // -1 until Start sets it to 0.
  int32_t mode = -1;
  // Filled by the fetch worker and emptied by Update, which takes it as the end of mode 3.
  SharedField<DialogScene> dialog;
  rt::Array<rt::String> labels;
  // Holds the fetch thread from just before its start until its body ends.
  SharedField<WorkerThread> worker;
  // Taken from SocialServices in the constructor. Null disables rows 1 and 2; an empty array does
  // not.
  rt::Array<rt::String> leaderboards;
  rt::Array<rt::String> achievements;
  // Wraps within the number of boards, and is used both for the row texts and for the score
  // report.
  int32_t boardIndex = 0;
  int32_t achievementIndex = 0;

 private:
  void FetchBody();
};

// Steps lead to one another by number. The start-up path is 11, 12, 13, 9, entered at 11, 12 or 9
// depending on the configuration, while 14 is a separate run that asks about the native flag.
class SequenceScene : public FrameworkScene, public EntryListListener {
  RT_CLASS("vmf.SequenceScene")

 public:
  static constexpr int32_t kId = 204;
  static constexpr const char* kStopLabel = "Stop";
  static constexpr const char* kNoticeTitle = "Notice";
  static constexpr const char* kFirstQuestion = "Download the additional data now?";
  static constexpr const char* kSecondMessage = "The data can be downloaded later from the menu.";
  static constexpr const char* kNativeQuestion = "Saved data from another device was found. Use it?";
  static constexpr const char* kNativeYes = "Use it";
  static constexpr const char* kNativeNo = "Keep mine";
  static constexpr const char* kCornerText = "Loading";
  static constexpr const char* kWaitText = "Please wait...";
  // Step 12 registers these in order, and step 13 waits until none is pending before it flushes
  // them.
  static constexpr const char* kReceiverNames[3] = {"save", "options", "records"};
  static constexpr const char* kTextPrefix = "SequenceScene step ";

  SequenceScene();

  void SetStep(int32_t s);
  void GoTo(int32_t s) { SetStep(s); }
  void SetTarget(const rt::Ref<Scene>& scene) { target = scene; }
  void SetBackground(int32_t argb) { background = argb; }
  int32_t get_Step() const { return step; }

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<DrawContext>& g) override;
  bool OnFinish() override;
  rt::String ToString() const override;

  void OnEntryCount(int32_t count) override;

  // -1 lets Start choose; any other value set beforehand is used as it is.
  int32_t step = -1;
  int32_t background;
  int32_t textColour;
  int32_t shadeColour;
  rt::Ref<Scene> target;
  // A plain reference is enough, because the worker body touches only nativeFlag and worker.
  rt::Ref<DialogScene> dialog;
  // While true, step 3 skips starting the list service and still moves on to step 2.
  bool listFailed = false;
  // Atomic because the worker writes it and the update reads it; meaningful once worker is empty.
  std::atomic<bool> nativeFlag{false};
  SharedField<WorkerThread> worker;

 private:
  void ShowDialog(int32_t type, const rt::String& message, const rt::String& buttons, bool vertical, bool dimmed);
  // Call only while dialog is set; it is null afterwards.
  int32_t TakeResult();
  void WorkerBody();
  void RunStep(int32_t f);
};

}  // namespace vmf
