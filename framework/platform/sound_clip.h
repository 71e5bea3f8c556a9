// Stand-in of the platform's sound clip until the engine plays sound for the framework: a clip
// keeps the bytes of its resource and records the calls made on it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class SoundClip : public rt::Object {
  RT_CLASS("vmf.SoundClip")

 public:
  // The clip of a shipped resource, or null when there is none. The name is a pack's resource
  // prefix and part 2 name, or a bare resource name.
  static rt::Ref<SoundClip> LoadByName(const rt::String& name);
  // The resource path LoadByName reads.
  static rt::String ResourcePath(const rt::String& name);
  void SetSource(const rt::String& name);
  void Release();

  rt::String get_Name() const { return name_; }
  rt::String get_Source() const { return source_; }
  const rt::ByteArray& get_Bytes() const { return bytes_; }
  bool IsReleased() const { return released_; }

  // "load NAME", "source NAME", "release NAME", in call order.
  static std::vector<std::string> Calls();
  static void ClearCalls();

 private:
  static void Note(const std::string& line);
  rt::String name_, source_;
  rt::ByteArray bytes_;
  bool released_ = false;
};

}  // namespace vmf
