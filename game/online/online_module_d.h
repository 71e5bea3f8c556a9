// Module D follows a transfer of save data by code: it keeps the code, the server's status of the
// transfer and the direct-check flag in a record the hub saves, and while a transfer is open its
// host scene's hooks add a soft key and a status box and ask the server for the status every ten
// seconds. Its button opens the transfer scene. Main thread, except Save and Load, which the hub
// calls while it writes and reads its state.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "framework/storage/record_table.h"
#include "game/online/online_texts.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {
class AppCore;
class DrawContext;
class Scene;
}  // namespace vmf

namespace game {

class AppManager;
class PopupWindow;
class ScreenManager;

class TransferWatch : public rt::Object {
  RT_CLASS("game.TransferWatch")

 public:
  static constexpr int32_t kVersionIndex = 0, kStatusIndex = 1, kDirectIndex = 2, kCodeIndex = 0;
  static constexpr int32_t kDefaultVersion = 100, kSavedVersion = 216;
  static constexpr int32_t kQuestionTag = 900;
  static constexpr int32_t kPollMillis = 10000;
  static constexpr int32_t kButtonType = 3, kButtonId = 20180622;
  static constexpr int32_t kButtonSet = 11;
  static constexpr online_texts::Key kQuestionKey = online_texts::TransferCheckQuestion;
  static constexpr online_texts::Key kOptionsKey = online_texts::TransferCheckOptions;
  static constexpr online_texts::Key kStatusOpenKey = online_texts::TransferStatusOpen;
  static constexpr online_texts::Key kStatusOtherKey = online_texts::TransferStatusOther;

  TransferWatch();

  // The slot's object, a plain watch when the slot is empty.
  static rt::Ref<TransferWatch> InstanceBase();
  static bool IsActive();
  static bool IsDataReplaced();
  static void DrawButton(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y);
  // False when the event was the button's (consumed).
  static bool OnTouch(const rt::Ref<rt::Object>& touchEvent);
  static rt::Ref<vmf::RecordTable> NewRecord();

  virtual void Init();
  virtual rt::ByteArray Save();
  virtual void Load(const rt::ByteArray& bytes);

  // True when no transfer is open.
  bool Update(const rt::Ref<vmf::Scene>& scene);
  bool Draw(const rt::Ref<vmf::DrawContext>& g);

  // The record's values (the transfer scene and the hooks).
  int32_t Status();
  void SetStatus(int32_t status);
  int32_t DirectCheck();
  void SetDirectCheck(int32_t value);
  rt::String Code();
  void SetCode(const rt::String& code);
  rt::Ref<vmf::RecordTable> RecordCopy();

  // ---- fields, in order
  rt::Ref<PopupWindow> OpenWindow;
  int64_t LastPollStamp = 0;
  int32_t SoftKeyLabel = 3;

  static inline rt::Ref<TransferWatch> Slot;
  static inline rt::Ref<vmf::AppCore> Core;
  static inline ScreenManager* Stack = nullptr;
  static inline rt::Ref<AppManager> App;
  static void ResetForTests();

 protected:
  // Opens the transfer scene for a job with the code.
  void OpenScene(int32_t mode);

  std::mutex recordLock_;  // the hub saves from its own thread
  rt::Ref<vmf::RecordTable> record_;
};

class OnlineModuleD : public TransferWatch {
  RT_CLASS("game.OnlineModuleD")

 public:
  static constexpr int32_t kSoftKeyLabel = 12;
  // Made on first use; another type in the slot is the invalid-cast failure.
  static rt::Ref<OnlineModuleD> Instance();
  void Init() override;
};

}  // namespace game
