// The menu of the online entries (scene 901): register a name, see the counted and waiting
// entries in slots of five per page, share the invitation, look up a code and add its entry,
// remove entries, and take the level and new-entry rewards. Each scene object shows one page
// mode for its life; a page that leads on pushes a new scene above itself, a page that is done
// finishes itself.
//
// Files: flow and input (online_menu_scene.cpp), the request workers (_workers.cpp), the painter
// frame and pages 0-3 (_pages.cpp), pages 4-15 (_dialogs.cpp).
//
// Threads: start, update and paint run on the main thread; every request runs on a worker of the
// page. `Worker` is the hand-over: set on the main thread before the worker starts, cleared by
// the worker last (release), read with acquire; while it is set the page reads no keys and the
// painter shows only the waiting notice. `SelectedEntry` and `ChildScene` are written by both
// sides and are kept under the scene's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/text/text_box.h"
#include "game/app/game_screen_base.h"
#include "game/online/entry_protocol.h"
#include "game/online/online_module_b.h"
#include "game/online_scenes/online_menu_kit.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {
class WorkerThread;
}

namespace game {

enum class OnlineMenuPage : int32_t {
  Register = 0,
  Rename = 1,
  EntryList = 2,
  CodeEntry = 3,
  ConfirmEntry = 4,
  EntryAdded = 5,
  WaitingEntry = 6,
  Notice = 7,
  EntryView = 8,
  ConfirmRemove = 9,
  Message = 10,
  Info = 11,
  LevelOffer = 12,
  LevelGrant = 13,
  NewEntriesOffer = 14,
  NewEntryGrant = 15,
};

class OnlineMenuScene : public GameScreenBase, public OnlineMenuKit {
  RT_CLASS("game.OnlineMenuScene")

 public:
  static constexpr int32_t SceneId = 901;
  static constexpr int32_t kPageCount = 16;
  static constexpr int32_t kSlotsPerPage = 5;
  static constexpr int32_t kButtonRow = 5;
  static constexpr int32_t kCursorGroup = 0x20000;
  static constexpr int32_t kColumnGroup = 0x3E80000;
  // The reveal lengths of the timed pages: choices from 24, grants from 50.
  static constexpr int32_t kOfferReveal = 24;
  static constexpr int32_t kGrantReveal = 50;
  // Bit of module B's first-visit word: the info page was shown once.
  static constexpr int32_t kInfoShownBit = 1;

  // Name and code entry.
  static constexpr int32_t kNameLength = 12, kNameMode = 2;
  static constexpr int32_t kCodeLength = 9, kCodeMode = 0;
  // Removed from an entered code before it is sent (the own code is shown in groups with it).
  static constexpr const char* kCodeSeparator = entry_protocol::kCodeSeparator;
  // In error texts: the entry limit's place, a marker dropped before showing, and the separator of
  // a text's two parts.
  static constexpr const char* kCountPlaceholder = entry_protocol::kCountPlaceholder;
  static constexpr const char* kErrorMarker = entry_protocol::kErrorMarker;
  static constexpr const char* kPartSeparator = entry_protocol::kErrorPartSeparator;
  static constexpr const char* kLabel = "OnlineMenuScene:";
  static constexpr const char* kDrawErrorHead = "OnlineMenuScene: paint failed on page ";
  // Text adjustments: A most pages, B and C the added page's two lines.
  static constexpr const char* kAdjustA = "";
  static constexpr const char* kAdjustB = "14";
  static constexpr const char* kAdjustC = "11";

  static constexpr int32_t kSoundChime = 7;

  // {left, right} soft-key labels per page mode; label 3 closes.
  static const int32_t SoftKeyTable[kPageCount][2];
  static const int32_t ColorWhite, ColorBlack, ColorRed, ColorGreen, ColorBlue, ColorSky;

  OnlineMenuScene();
  explicit OnlineMenuScene(int32_t mode);
  ~OnlineMenuScene() override;

  // A page-10 scene: the first part in its message box, the second under it. Not pushed.
  static rt::Ref<OnlineMenuScene> CreateMessage(const rt::String& text, const rt::String& second);
  // The scene reporting an error on this page (the caller pushes it): a message window, or a
  // page-10 scene when the text has two parts. Null or empty text: the default error.
  rt::Ref<vmf::Scene> ShowError(const rt::String& text, const rt::String& arg);
  rt::Ref<vmf::Scene> ShowDefaultError() { return ShowError(rt::String(), rt::String()); }

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool OnFinish() override;
  int32_t GetSetting(int32_t id, int32_t extra) override;
  void SetSetting(int32_t id, int32_t value) override;
  using GameScreenBase::GetSetting;
  void SetSoftKeysByIndex(int32_t left, int32_t right) { SetSoftKeyLabels(left, right); }
  rt::String ToString() const override;

  // The text-entry dialog's answer: a null or empty text keeps the previous one.
  void OnTextEntered(const rt::String& text);

  // The page of `--open online-menu:MODE`: module B's state, and for the pages about one entry
  // its first counted entry, else a preview entry. Null for a mode that is no page.
  static rt::Ref<vmf::Scene> CreateForOpen(int32_t mode);
  // Developer runs against the test server (`vmf_game --online-login ID`): before the hub signs
  // in, the first CreateForOpen registers a service signed in as this id. Empty: none.
  static inline std::string DeveloperLogin;
  // Makes module B's menu scenes (CreateMenuScene, the tick's pages) this scene.
  static void RegisterWithModule();
  // The same, and the hub's session opens this scene on page 0 when the player has no name yet.
  static void AttachToHub();

  // The painter (main thread, translated to the 240 x 240 page area).
  void Paint(const rt::Ref<vmf::DrawContext>& g);

  // ---- rules shared by the input and the painter
  // The counter wrap of the timed pages: back to 0 after 0x7FFFFFFE.
  static int32_t NextTick(int32_t value);
  // What list slot i shows and opens: the page it pushes (-1 none) and the entry it carries.
  enum class SlotKind : int32_t { None = 0, Counted = 1, Waiting = 2, Empty = 3 };
  struct Slot {
    SlotKind Kind = SlotKind::None;
    int32_t Index = -1;  // into the counted entries (Counted), 0 for the waiting slot
    int32_t Page() const;
  };
  static Slot MapSlot(int32_t slot, int32_t limit, int32_t countedCount, int32_t waitingCount);
  // The list page's cursor after one update's keys.
  struct ListCursor {
    int32_t Cursor = 0, ListPage = 0, Column = 0;
  };
  static ListCursor MoveListCursor(ListCursor s, int32_t limit, bool up, bool down, bool left, bool right);
  // Minutes as hours, the time separator and minutes (no leading zero).
  static rt::String MinutesText(int32_t minutes);
  // A code in groups of three characters counted from the right, joined with the separator.
  static rt::String GroupCode(const rt::String& code, const rt::String& separator);
  // The error text's parts: the default text for none, the limit and the argument put in, the
  // marker gone, split at the part separator and trimmed.
  static rt::Array<rt::String> ErrorParts(const rt::String& text, int32_t limit, const rt::String& arg);

  // ---- fields, in order
  int32_t PageMode = 0;
  int32_t Timer = 0;
  int32_t Cursor = 0;
  int32_t Column = 0;
  int32_t ListPage = 0;
  int32_t RewardAmount = 0;
  int32_t FrameCounter = 0;
  rt::String InputText;
  rt::String CodeText;
  rt::Ref<vmf::TextBox> MessageBox;
  rt::Ref<OnlineApi> Module;

  rt::Ref<ApiEntry> GetSelectedEntry() const;
  void SetSelectedEntry(const rt::Ref<ApiEntry>& entry);
  rt::Ref<OnlineMenuScene> GetChildScene() const;
  void SetChildScene(const rt::Ref<OnlineMenuScene>& child);
  bool HasWorker() const { return Worker.load(std::memory_order_acquire) != nullptr; }

  // The running worker's thread; null when idle. Cleared by the worker itself, last.
  std::atomic<vmf::WorkerThread*> Worker{nullptr};

  // Test seams: the text-entry dialog opened by a page (instead of the platform's), and how a
  // worker runs (instead of its own thread).
  static inline std::function<void(OnlineMenuScene&, const rt::String& title, const rt::String& text, int32_t maxLength,
                                   int32_t mode, const rt::String& prompt)>
      OpenEntryHook;
  static inline std::function<void(std::function<void()>)> RunWorkerHook;

  // ---- the request workers (_workers.cpp)
  void StartSyncWorker();
  void RegisterWorker();
  void RenameWorker();
  void CodeWorker();
  void AddWorker();
  void WaitingEntryWorker();
  void RefreshWorker();
  void RemoveWorker();

 private:
  friend class OnlineMenuSceneTest;
  using G = rt::Ref<vmf::DrawContext>;

  bool UpdateCore();
  void UpdatePage();
  void RestoreSoftKeys();
  void StartWorker(void (OnlineMenuScene::*body)());
  // Runs one worker body in the common frame: errors pushed as the error scene, Worker cleared.
  using WorkerBody = void (*)(OnlineMenuScene&);
  void RunWorkerFrame(WorkerBody body, bool textFromPool, bool entryArg, bool closeOnError);
  void OpenTextEntry(const rt::String& title, int32_t maxLength, int32_t mode, const rt::String& prompt,
                     bool promptInCtor);
  bool PassesSubmitChecks();
  void ShareInvitation();
  void OpenSlot(int32_t slot);
  void PushPage(int32_t mode, const rt::Ref<ApiEntry>& entry);
  void UpdateOfferPage(bool level);
  void UpdateGrantPage(bool level);
  rt::Ref<OnlineMenuScene> SelfScene();

  // ---- painter parts
  void PaintNamePage(const G& g);
  void PaintCodePage(const G& g);
  void PaintListPage(const G& g);
  void PaintEntryDialog(const G& g);
  void PaintMessagePage(const G& g);
  void PaintInfoPage(const G& g);
  void PaintNoticePage(const G& g);
  void PaintGrantPage(const G& g);
  void PaintOfferPage(const G& g);
  // The window routine's layout, with the window's face and title drawn under it.
  rt::Array<int32_t> PaintWindow(const G& g, int32_t w, int32_t h, const rt::String& title, int32_t side, int32_t top,
                                 int32_t bottom, int32_t page, int32_t pageCount);
  void PaintNameField(const G& g, int32_t y, const rt::String& placeholder, int32_t id,
                      const rt::Ref<vmf::TouchRegionSpec>& region);
  void PaintCursorMark(const G& g, int32_t x, int32_t y);
  void PaintSides(const G& g, const rt::Array<int32_t>& l);
  void PaintChime(const G& g, int32_t x, int32_t y);
  void PaintRevealClip(const G& g, int32_t innerTop);
  void PaintDim(const G& g);
  bool DimFlag() const;
  // A text button: its face and label in the current colour, registered as type 3.
  void PaintTextButton(const G& g, const rt::String& label, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                       const rt::Ref<vmf::TouchRegionSpec>& region, bool selected);
  void DrawSet(const G& g, int32_t set, int32_t frame, int32_t x, int32_t y);
  int32_t LoopLength(int32_t set) const;

  mutable std::mutex lock_;
  rt::Ref<ApiEntry> selectedEntry_;
  rt::Ref<OnlineMenuScene> childScene_;
  rt::Ref<vmf::WorkerThread> workerRef_;  // main thread: keeps the running thread's wrapper
};

}  // namespace game
