/*
 * Composes log lines, passes them to the native log, the engine console and a listener, and
 * collects two drawing traces. Print builds the text even while logging is off, because its
 * callers and the listener still receive it. The traces live in file-level tables that a Begin
 * call empties and an End call returns by reference; the flags are tested by the callers, not by
 * the functions that add entries.
 */
#include "framework/app/log.h"

#include "engine/core/debug.h"
#include "framework/app/config.h"
#include "native/native_entries.h"
#include "runtime/md5.h"

namespace vmf {

namespace {

std::atomic<LogListener*> g_listener{nullptr};
DrawTraceTable g_drawTrace;
std::vector<TraceEntry> g_positionTrace;

}  // namespace

void DrawTraceTable::Add(const rt::String& name, int32_t n) {
  auto it = index_.find(name);
  if (it == index_.end()) {
    // The size before the append is the new item's position. The index stores positions rather
    // than pointers, so growth of the vector does not invalidate it.
    index_.emplace(name, items_.size());
    items_.emplace_back(name, n);
  } else {
    items_[it->second].second += n;
  }
}

void DrawTraceTable::Clear() {
  items_.clear();
  index_.clear();
}

int32_t DrawTraceTable::Get(const rt::String& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? 0 : items_[it->second].second;
}

// The suffixes are removed one after the other, so "vmf.MainSceneComponent" becomes "MainScene"
// and then "Main". A name that consists of just a suffix becomes empty.
rt::String Log::ShortTypeName(const rt::Ref<rt::Object>& object) {
  if (!object) return rt::String::Empty();
  rt::String name = object->GetClassName();
  if (name.IsNull()) return rt::String::Empty();
  const int32_t dot = name.LastIndexOf(u'.');
  if (dot >= 0) name = name.Substring(dot + 1);
  const rt::String a(kTypeSuffixA), b(kTypeSuffixB);
  if (name.EndsWith(a)) name = name.Substring(0, name.Length() - a.Length());
  if (name.EndsWith(b)) name = name.Substring(0, name.Length() - b.Length());
  return name;
}

// Without an object the message passes through unchanged, even null; with an object but a null
// message the name stands alone, without separator.
rt::String Log::Compose(const rt::String& message, const rt::Ref<rt::Object>& object) {
  if (!object) return message;
  rt::String name = ShortTypeName(object);
  if (message.IsNull()) return name;
  return name + kSeparator + message;
}

rt::String Log::Print(const rt::String& message, const rt::Ref<rt::Object>& object) {
  rt::String text = Compose(message, object);
  if (Config::LogEnabled) {
    if (!text.IsNull()) WriteNative(text);
    if (object) engine::Debug::Log(object);
  }
  return text.IsNull() ? rt::String::Empty() : text;
}

rt::String Log::PrintAndNotify(const rt::String& message, const rt::Ref<rt::Object>& object) {
  rt::String text = Print(message, object);
  // The pointer is loaded once, so the test and the call use the same listener even if SetListener
  // runs in between. A listener must therefore outlive calls already under way.
  if (LogListener* listener = g_listener.load()) listener->OnLog(text);
  return text;
}

rt::String Log::PrintObject(const rt::Ref<rt::Object>& object) {
  if (object && Config::LogEnabled) engine::Debug::Log(object);
  return rt::String::Empty();
}

rt::String Log::PrintObjectAndNotify(const rt::Ref<rt::Object>& object) {
  if (object && Config::LogEnabled) engine::Debug::Log(object);
  // The listener gets the object's own text here, not the composed line, and gets it whatever the
  // log switch says.
  if (LogListener* listener = g_listener.load(); listener && object) listener->OnLog(object->ToString());
  return rt::String::Empty();
}

void Log::PrintNative(const rt::String& text) {
  if (Config::LogEnabled) WriteNative(text);
}

void Log::PrintNativeAlt(const rt::String& text) { PrintNative(text); }

void Log::WriteNative(const rt::String& text) {
  if (text.IsNull()) return;
  // The UTF-8 buffer is a temporary that dies at the end of this statement, so the pointer is
  // valid only during the call.
  native::Entries().Log(text.ToUtf8().c_str());
}

void Log::SetListener(LogListener* listener) { g_listener.store(listener); }

void Log::BeginDrawTrace() {
  g_drawTrace.Clear();
  drawTraceOn_ = true;
}

void Log::TraceDrawItem(const rt::String& name, int32_t n) {
  if (name.IsNull()) return;
  g_drawTrace.Add(name, n);
}

rt::String Log::ImageKey(const rt::Ref<rt::Object>& tag, bool haveImage) {
  rt::String key = haveImage ? (tag ? tag->ToString() : rt::String()) : rt::String(kNoImage);
  return rt::String::IsNullOrEmpty(key) ? rt::String(kUntagged) : key;
}

rt::String Log::ImageKey(const rt::String& tag, bool haveImage) {
  const rt::String key = haveImage ? tag : rt::String(kNoImage);
  return rt::String::IsNullOrEmpty(key) ? rt::String(kUntagged) : key;
}

// Number 3 with material "Glow" and image tag "hero" counts under "3:Glow/hero"; an empty tag
// gives "3:Glow/(untagged)", and an entry without image just "3:Glow".
void Log::TraceImage(const MaterialTraceInfo* entry, int32_t n) {
  if (!entry) {
    TraceDrawItem(kNoMaterial, n);
    return;
  }
  rt::String key = rt::String::FromUtf8(std::to_string(entry->Number)) + kMaterialSeparator + entry->MaterialName;
  if (entry->HasImage) key = key + kImageSeparator + ImageKey(entry->ImageTag, true);
  TraceDrawItem(key, n);
}

const DrawTraceTable& Log::EndDrawTrace() {
  drawTraceOn_ = false;
  return g_drawTrace;
}

void Log::BeginPositionTrace() {
  g_positionTrace.clear();
  positionTraceOn_ = true;
}

void Log::AddPosition(const rt::String& name, float x, float y, float z) {
  g_positionTrace.push_back(TraceEntry{name, x, y, z});
}

// Returns the live vector, not a copy: the next BeginPositionTrace empties what the caller holds,
// so copy entries that must last longer.
const std::vector<TraceEntry>& Log::EndPositionTrace() {
  positionTraceOn_ = false;
  return g_positionTrace;
}

rt::String Log::ToHex(const rt::Array<uint8_t>& bytes) {
  rt::Array<uint8_t> digest = rt::Md5(bytes);
  static const char kDigits[] = "0123456789abcdef";
  std::u16string out;
  out.reserve(32);
  for (int32_t i = 0; i < digest.Length(); ++i) {
    // High half of the byte first, so 0x3f becomes "3f"; the 16 digest bytes fill the 32 reserved
    // characters.
    out.push_back(static_cast<char16_t>(kDigits[digest[i] >> 4]));
    out.push_back(static_cast<char16_t>(kDigits[digest[i] & 15]));
  }
  return rt::String(std::move(out));
}

}  // namespace vmf
