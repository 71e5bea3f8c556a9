#include "framework/app/frame_profiler.h"

#include "framework/app/app_core.h"
#include "framework/draw/draw_context.h"
#include "framework/storage/number_text.h"
#include "runtime/number.h"

namespace vmf {

namespace {

// Sections begun on another thread would corrupt the open list.
bool OnMainThread() {
  auto core = AppCore::get_Instance();
  return !core || core->IsMainThread();
}

void FlushTree(const ProfilerSectionMap& map) {
  for (const auto& s : map.Items()) {
    if (s->Samples >= 0) s->TotalTicks += s->Watch.ElapsedTicks();
    s->Samples += 1;
    s->Watch.Reset();
    FlushTree(s->Children);
  }
}

void Flatten(const ProfilerSectionMap& map, std::vector<ProfilerSection*>& out) {
  for (const auto& s : map.Items()) {
    if (s->Calls < 1) continue;
    out.push_back(s.get());
    Flatten(s->Children, out);
  }
}

}  // namespace

std::shared_ptr<ProfilerSection> ProfilerSectionMap::Find(const rt::String& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : items_[it->second];
}

std::shared_ptr<ProfilerSection> ProfilerSectionMap::Add(const rt::String& name, int32_t depth) {
  auto s = std::make_shared<ProfilerSection>();
  s->Name = name;
  s->Depth = depth;
  index_.emplace(name, items_.size());
  items_.push_back(s);
  return s;
}

void ProfilerSectionMap::Clear() {
  index_.clear();
  items_.clear();
}

bool FrameProfiler::Begin(const rt::String& name) {
  if (!active_ || !OnMainThread()) return false;
  ProfilerSectionMap* map = &sections_;
  int32_t depth = 0;
  if (mode_ != 2 && !open_.empty()) {
    map = &open_.back()->Children;
    depth = open_.back()->Depth + 1;
  }
  std::shared_ptr<ProfilerSection> s = map->Find(name);
  if (!s) s = map->Add(name, depth);
  s->Watch.Start();
  s->Calls += 1;
  if ((mode_ == 1 || mode_ == 2) && !open_.empty()) open_.back()->Watch.Stop();
  open_.push_back(s);
  return true;
}

void FrameProfiler::End() {
  if (!active_ || open_.empty() || !OnMainThread()) return;
  open_.back()->Watch.Stop();
  open_.pop_back();
  if ((mode_ == 1 || mode_ == 2) && !open_.empty()) open_.back()->Watch.Start();
}

void FrameProfiler::EndIfOpen(bool& open) {
  if (!open) return;
  End();
  open = false;
}

void FrameProfiler::Flush() {
  if (!active_) return;
  FlushTree(sections_);
  open_.clear();
}

void FrameProfiler::Summarize() {
  if (!active_) return;
  std::vector<ProfilerSection*> flat;
  Flatten(sections_, flat);
  const double frequency = static_cast<double>(rt::Stopwatch::Frequency());
  std::vector<Row> rows;
  for (ProfilerSection* s : flat) {
    const int64_t t = s->TotalTicks + s->Watch.ElapsedTicks();
    if (s->Samples >= 1) {
      s->set_AverageMs(static_cast<double>(t / s->Samples) / frequency * 1000.0);
      s->set_CallsPerFrame(s->Calls / s->Samples);
    } else {
      s->set_AverageMs(0);
      s->set_CallsPerFrame(0);
    }
    s->TotalTicks = 0;
    s->Samples = 0;
    s->Calls = 0;
    rt::String indent = rt::String::Empty();
    for (int32_t i = 0; i < s->Depth; ++i) indent += kIndent;
    if (s->get_CallsPerFrame() <= 0 && s->get_AverageMs() < 1.0) continue;
    const rt::String average = NumberText::FormatDecimal(3, 2, s->get_AverageMs());
    rows.push_back(Row{indent, indent + s->Name + kCallsOpen + rt::ToText(s->get_CallsPerFrame()) + kCallsClose,
                       average + kUnit, s->Name, average});
  }
  rows_ = rt::Array<Row>::FromVector(rows);
}

double FrameProfiler::SumAverage(const rt::String& name) {
  double sum = 0;
  for (int32_t i = 0; i < rows_.Length(); ++i)
    if (rows_[i][3] == name) sum += rt::ParseDouble(rows_[i][4]);
  return sum;
}

void FrameProfiler::Cycle() {
  if (!enabled_) {
    set_Enabled(true);
    set_Active(true);
    set_Mode(0);
  } else if (active_) {
    set_Active(false);
  } else if (mode_ == 0) {
    set_Mode(1);
    set_Active(true);
  } else if (mode_ == 1) {
    set_Mode(2);
    set_Active(true);
  } else {
    set_Mode(0);
    set_Enabled(false);
  }
}

void FrameProfiler::set_Enabled(bool on) {
  enabled_ = on;
  if (on) Reset();
}

void FrameProfiler::set_Active(bool on) {
  active_ = on;
  if (on) Reset();
}

void FrameProfiler::set_Mode(int32_t mode) {
  mode_ = mode;
  Reset();
}

void FrameProfiler::Reset() {
  Flush();
  sections_.Clear();
  rows_ = rt::Array<Row>(0);
}

void FrameProfiler::DrawTable(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::shared_ptr<ProfilerSection> paused;
  if (!open_.empty() && open_.back()->Watch.IsRunning()) {
    paused = open_.back();
    paused->Watch.Stop();
  }
  const int32_t rowColour = active_ ? DrawContext::PackRgb(255, 255, 255) : DrawContext::PackRgb(230, 230, 230);
  const bool wasActive = active_;
  active_ = false;
  const int32_t count = rows_.Length();
  auto core = AppCore::get_Instance();
  const float scale = (core ? core->GetScalePercent(false) : 100.0f) / 100.0f;
  const float gap = std::min(static_cast<float>(h) / static_cast<float>(10 * count + 10), scale);
  const int32_t fontSize = rt::SatCast<int32_t>(gap * 9.0f);
  g->SetColor(DrawContext::PackArgb(0, 0, 0, 128));
  g->FillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  g->SetFontSize(fontSize);
  int32_t labelWidth = 0;
  for (int32_t i = 0; i < count; ++i) labelWidth = std::max(labelWidth, g->StringWidth(rows_[i][1]));
  labelWidth = std::min(labelWidth, w - g->StringWidth(kWidthText) - 30);
  const int32_t valueX = labelWidth + 30;
  g->SetColorRgb(255, 128, 255);
  g->DrawString(rt::ToText(mode_) + (wasActive ? kHeaderOn : kHeaderOff), 10, static_cast<float>(y + 1));
  const int32_t step = rt::SatCast<int32_t>(gap);
  int32_t ry = y + 1 + fontSize + step;
  for (int32_t i = 0; i < count; ++i) {
    const Row& row = rows_[i];
    if (i % 2 == 0) {
      g->SetColor(DrawContext::PackArgb(0, 0, 0, 64));
      g->FillRect(static_cast<float>(x), static_cast<float>(ry - step / 2), static_cast<float>(w),
                  static_cast<float>(2 * (step / 2) + fontSize));
    }
    int32_t colour = rowColour;
    const bool top = row[0].IsNull() || row[0].Length() == 0;
    if (top && mode_ == 0) colour = DrawContext::PackRgb(0, 255, 255);
    if (top && mode_ == 1) colour = DrawContext::PackRgb(255, 255, 0);
    g->SetColor(colour);
    g->DrawString(row[1], 10, static_cast<float>(ry));
    g->DrawString(row[2], static_cast<float>(valueX), static_cast<float>(ry));
    ry += fontSize + step;
  }
  g->PopStyle();
  active_ = wasActive;
  if (paused && !open_.empty()) paused->Watch.Start();
}

}  // namespace vmf
