// One balance of points in the preferences: added to, subtracted from with a floor at 0, each
// change stored at once. Main thread only (the preferences store is used only there).
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace game {

class PointCounter : public engine::Behaviour {
  RT_CLASS("game.PointCounter")

 public:
  static constexpr const char* kPointsKey = "game.online.points";
  static constexpr const char* kDefaultLabel = "points";
  static constexpr const char* kNullLabel = "(none)";
  static constexpr const char* kCreatedHead = "PointCounter: created ";
  static constexpr const char* kCreatedSeparator = " / ";
  static constexpr const char* kCreatedOnly = " only second label: ";
  static constexpr const char* kLoading = "PointCounter: loading";
  static constexpr const char* kLoadedHead = "PointCounter: loaded ";
  static constexpr const char* kAddedHead = "PointCounter: added, now ";
  static constexpr const char* kSubtractedHead = "PointCounter: subtracted, now ";
  static constexpr const char* kReadyTrace = "PointCounter: ready";
  static constexpr const char* kStatusTrace = "PointCounter: status";

  // The registered counter, a new one when there is none or it was destroyed.
  static rt::Ref<PointCounter> Instance();
  static rt::Ref<PointCounter> Current() { return instance_; }

  // Each makes a counter and registers it in place of the one before.
  static rt::Ref<PointCounter> Create();
  static rt::Ref<PointCounter> Create(const rt::Ref<rt::Object>& payload, const rt::String& labelA, bool logEnabled);
  static rt::Ref<PointCounter> Create(const rt::Ref<rt::Object>& payload, const rt::String& labelA,
                                      const rt::String& labelB, int64_t amount, bool logEnabled);

  // Reads the stored balance the first time; later calls read nothing.
  void Load();
  // 32-bit, wrapping.
  void Add(int32_t n);
  // Never below 0.
  void Subtract(int32_t n);
  int32_t GetPoints() const { return points_; }
  int32_t GetState() const { return state_; }
  bool IsLoaded() const { return loaded_; }

  // The status operations: each sets the state to 2 and answers 0.
  int32_t QueryStatus();
  int32_t QueryBalanceStatus();
  int32_t QueryStoreStatus();
  void TraceReady();
  void TraceStatus();
  void Refresh() {}
  void Release() {}

  void Trace(const rt::String& text) const;

 private:
  void Store();

  static inline rt::Ref<PointCounter> instance_;

  rt::Ref<rt::Object> payload_;
  rt::String labelA_, labelB_;
  int64_t amount_ = 0;
  bool loaded_ = false;
  int32_t points_ = 0;
  bool onlyLabelB_ = false;
  bool logEnabled_ = false;
  int32_t state_ = 0;
};

}  // namespace game
