// The framework's log. Messages reach the native log (and, with an accompanying object, the engine
// console) only while logging is switched on; one listener may receive every notified message.
// Beside logging: two debugging traces fed by the drawing layer, and the MD5 text of bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class LogListener {
 public:
  virtual ~LogListener() = default;
  virtual void OnLog(const rt::String& text) = 0;
};

struct TraceEntry {
  rt::String Name;
  float X = 0, Y = 0, Z = 0;
};

// Draw-item counters by name, in the order the names first appeared.
class DrawTraceTable {
 public:
  void Add(const rt::String& name, int32_t n);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // 0 for a name never counted.
  int32_t Get(const rt::String& name) const;
  const std::vector<std::pair<rt::String, int32_t>>& Items() const { return items_; }

 private:
  std::vector<std::pair<rt::String, int32_t>> items_;
  std::unordered_map<rt::String, size_t> index_;
};

// What the trace key of a material entry is made of; the drawing layer fills it from the entry.
struct MaterialTraceInfo {
  int32_t Number = 0;
  rt::String MaterialName;  // the engine name of the entry's material
  bool HasImage = false;
  rt::Ref<rt::Object> ImageTag;
};

class Log {
 public:
  // Fixed texts of the composed lines and the trace keys.
  static constexpr const char* kSeparator = ": ";
  static constexpr const char* kTypeSuffixA = "Component";
  static constexpr const char* kTypeSuffixB = "Scene";
  static constexpr const char* kNoImage = "(no image)";
  static constexpr const char* kUntagged = "(untagged)";
  static constexpr const char* kNoMaterial = "(no material)";
  static constexpr const char* kMaterialSeparator = ":";
  static constexpr const char* kImageSeparator = "/";

  // Composes the message with the object's short type name. Returns the text (the empty text for
  // none) whether or not logging is on.
  static rt::String Print(const rt::String& message, const rt::Ref<rt::Object>& object = nullptr);
  // Print, then hands the text to the listener, also while logging is off.
  static rt::String PrintAndNotify(const rt::String& message, const rt::Ref<rt::Object>& object = nullptr);
  // The object to the engine console; always returns the empty text.
  static rt::String PrintObject(const rt::Ref<rt::Object>& object);
  static rt::String PrintObjectAndNotify(const rt::Ref<rt::Object>& object);
  static void PrintNative(const rt::String& text);
  static void PrintNativeAlt(const rt::String& text);
  // To the native log whatever the switch says.
  static void WriteNative(const rt::String& text);

  static rt::String Compose(const rt::String& message, const rt::Ref<rt::Object>& object);
  // The runtime class name without namespace and without the two type suffixes.
  static rt::String ShortTypeName(const rt::Ref<rt::Object>& object);
  // Not owned; null removes it.
  static void SetListener(LogListener* listener);

  // Traces: main thread only. Callers test DrawTraceOn / PositionTraceOn before feeding them.
  static bool DrawTraceOn() { return drawTraceOn_; }
  static bool PositionTraceOn() { return positionTraceOn_; }
  static void BeginDrawTrace();
  static void TraceDrawItem(const rt::String& name, int32_t n);
  // Images are anything with GetTag() (the pixel image); null counts under kNoImage.
  template <class Image>
  static void TraceImageName(const rt::Ref<Image>& image, int32_t n) {
    TraceDrawItem(ImageKey(image ? image->GetTag() : nullptr, !image.IsNull()), n);
  }
  // A null entry counts under kNoMaterial.
  static void TraceImage(const MaterialTraceInfo* entry, int32_t n);
  // The table stays filled until the next BeginDrawTrace.
  static const DrawTraceTable& EndDrawTrace();
  static void BeginPositionTrace();
  template <class Image>
  static void TracePosition(const rt::Ref<Image>& source, float x, float y, float z) {
    AddPosition(ImageKey(source ? source->GetTag() : nullptr, !source.IsNull()), x, y, z);
  }
  static const std::vector<TraceEntry>& EndPositionTrace();

  // Lower-case hexadecimal MD5 of the bytes, 32 characters; null raises the argument-null failure.
  static rt::String ToHex(const rt::Array<uint8_t>& bytes);

  // The key of an image from its tag: kNoImage without image, kUntagged for a null or empty tag.
  static rt::String ImageKey(const rt::Ref<rt::Object>& tag, bool haveImage);
  static rt::String ImageKey(const rt::String& tag, bool haveImage);

 private:
  static void AddPosition(const rt::String& name, float x, float y, float z);

  static inline bool drawTraceOn_ = false;
  static inline bool positionTraceOn_ = false;
};

}  // namespace vmf
