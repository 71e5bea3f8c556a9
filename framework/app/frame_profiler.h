// Named-section stopwatches. Measured code brackets a section with Begin and End; sections begun
// inside another become its children, and in modes 1 and 2 the enclosing section pauses while a
// child runs. Every frame the time is folded into totals; about once a second the totals become a
// table of rows (average milliseconds and calls per frame). Main thread only: on other threads
// Begin and End do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/array.h"
#include "runtime/clock.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class ProfilerSection;

// Sections by name in the order they were first begun.
class ProfilerSectionMap {
 public:
  std::shared_ptr<ProfilerSection> Find(const rt::String& name) const;
  std::shared_ptr<ProfilerSection> Add(const rt::String& name, int32_t depth);
  void Clear();
  const std::vector<std::shared_ptr<ProfilerSection>>& Items() const { return items_; }

 private:
  std::vector<std::shared_ptr<ProfilerSection>> items_;
  std::unordered_map<rt::String, size_t> index_;
};

class ProfilerSection {
 public:
  rt::String Name;
  rt::Stopwatch Watch;
  int32_t Calls = 0;
  ProfilerSectionMap Children;
  int32_t Depth = 0;
  int64_t TotalTicks = 0;
  int32_t Samples = 0;

  double get_AverageMs() const { return averageMs_; }
  void set_AverageMs(double v) { averageMs_ = v; }
  int32_t get_CallsPerFrame() const { return callsPerFrame_; }
  void set_CallsPerFrame(int32_t v) { callsPerFrame_ = v; }

 private:
  double averageMs_ = 0;
  int32_t callsPerFrame_ = 0;
};

class FrameProfiler {
 public:
  // Row columns: indent, label ("name (calls)"), average with unit, name, average.
  using Row = rt::Array<rt::String>;
  static constexpr const char* kIndent = "  ";
  static constexpr const char* kCallsOpen = " (";
  static constexpr const char* kCallsClose = ")";
  static constexpr const char* kUnit = " ms";

  // False, doing nothing, while measuring is off or off the main thread.
  static bool Begin(const rt::String& name);
  static void End();
  static void EndIfOpen(bool& open);
  // The per-frame fold (application core's update).
  static void Flush();
  // Makes the rows (the scene stack's pacing step, about once a second).
  static void Summarize();
  static void Cycle();
  // Sum of the averages (column 4) of the rows named so.
  static double SumAverage(const rt::String& name);

  static bool get_Enabled() { return enabled_; }
  static void set_Enabled(bool on);
  static bool get_Active() { return active_; }
  static void set_Active(bool on);
  static int32_t get_Mode() { return mode_; }
  static void set_Mode(int32_t mode);
  // The table is shown while profiling is enabled.
  static bool get_ShowTable() { return enabled_; }
  // Draws Rows into the rectangle through the drawing context (not measured itself).
  static void DrawTable(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h);
  static constexpr const char* kWidthText = "0000.00 ms";
  static constexpr const char* kHeaderOn = " measuring";
  static constexpr const char* kHeaderOff = " paused";
  static rt::Array<Row> get_Rows() { return rows_; }
  static void set_Rows(const rt::Array<Row>& rows) { rows_ = rows; }
  static void Reset();

  // Inspection (tests, the table's drawing).
  static const ProfilerSectionMap& Sections() { return sections_; }
  static int32_t OpenCount() { return static_cast<int32_t>(open_.size()); }

 private:
  static inline ProfilerSectionMap sections_;
  // Shared, so an open section outlives a reset that drops the tree.
  static inline std::vector<std::shared_ptr<ProfilerSection>> open_;
  static inline rt::Array<Row> rows_ = rt::Array<Row>(0);
  static inline bool enabled_ = false;
  static inline bool active_ = false;
  static inline int32_t mode_ = 0;
};

}  // namespace vmf
