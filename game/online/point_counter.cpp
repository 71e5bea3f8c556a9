/*
 * Keeps a points balance in memory and writes it through to the preferences on every change. One
 * counter is registered at a time; creating another replaces it, and the new one starts unloaded
 * with 0 points. Load has to come before the first Add or Subtract, because those store the
 * balance in memory over the saved one.
 */
#include "game/online/point_counter.h"

#include "framework/app/log.h"
#include "framework/base/string_factory.h"
#include "framework/storage/prefs_store.h"
#include "runtime/intmath.h"

namespace game {

namespace {

rt::String OrNull(const rt::String& text) { return text.IsNull() ? rt::String(PointCounter::kNullLabel) : text; }

}  // namespace

rt::Ref<PointCounter> PointCounter::Instance() {
  // A replacement made here has not read the saved balance, so its caller still has to call
  // Load().
  if (!engine::Object::Alive(instance_)) Create();
  return instance_;
}

rt::Ref<PointCounter> PointCounter::Create() { return Create(rt::BoxValue(rt::String::Empty()), kDefaultLabel, true); }

rt::Ref<PointCounter> PointCounter::Create(const rt::Ref<rt::Object>& payload, const rt::String& labelA,
                                           bool logEnabled) {
  // Without a second label the counter can never be the second-label-only kind.
  return Create(payload, labelA, nullptr, 0, logEnabled);
}

rt::Ref<PointCounter> PointCounter::Create(const rt::Ref<rt::Object>& payload, const rt::String& labelA,
                                           const rt::String& labelB, int64_t amount, bool logEnabled) {
  auto counter = rt::New<PointCounter>();
  counter->payload_ = payload;
  counter->labelA_ = labelA;
  counter->labelB_ = labelB;
  counter->amount_ = amount;
  counter->logEnabled_ = logEnabled;
  // True only for a null first label with a second one present; an empty first label is not null
  // and gives false.
  counter->onlyLabelB_ = labelA.IsNull() && !labelB.IsNull();
  instance_ = counter;
  counter->Trace(rt::String(kCreatedHead) + OrNull(counter->labelA_) + kCreatedSeparator + OrNull(counter->labelB_) +
                 kCreatedOnly + (counter->onlyLabelB_ ? "true" : "false"));
  return counter;
}

void PointCounter::Load() {
  // Keeps the balance in memory from being read again once it is in use. A missing entry reads as
  // 0.
  if (loaded_) return;
  Trace(kLoading);
  loaded_ = true;
  points_ = vmf::PrefsStore::GetInt(kPointsKey, 0);
  Trace(rt::String(kLoadedHead) + vmf::StringFactory::FromInt(points_));
}

void PointCounter::Add(int32_t n) {
  // There is no floor here: a balance of 3 with -5 added is stored as -2.
  points_ = rt::AddWrap(points_, n);
  Trace(rt::String(kAddedHead) + vmf::StringFactory::FromInt(points_));
  Store();
}

void PointCounter::Subtract(int32_t n) {
  points_ = rt::SubWrap(points_, n);
  // The floor is applied after the wrapping subtraction: 3 less 5 gives -2 and is stored as 0. A
  // result that wraps into the negative also ends as 0.
  if (points_ < 0) points_ = 0;
  Trace(rt::String(kSubtractedHead) + vmf::StringFactory::FromInt(points_));
  Store();
}

void PointCounter::Store() {
  vmf::PrefsStore::SetInt(kPointsKey, points_);
  // Saved with each change, so a balance does not wait for some later save of the preferences.
  vmf::PrefsStore::Save();
}

int32_t PointCounter::QueryStatus() {
  state_ = 2;
  return 0;
}
int32_t PointCounter::QueryBalanceStatus() {
  state_ = 2;
  return 0;
}
int32_t PointCounter::QueryStoreStatus() {
  state_ = 2;
  return 0;
}

void PointCounter::TraceReady() {
  // Silent until Load() has run.
  if (loaded_) Trace(kReadyTrace);
}

void PointCounter::TraceStatus() { Trace(kStatusTrace); }

void PointCounter::Trace(const rt::String& text) const {
  if (logEnabled_) vmf::Log::PrintAndNotify(text);
}

}  // namespace game
