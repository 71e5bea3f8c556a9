// Holds a data-format version pushed on an input stream; disposing pops it once.
#pragma once

#include "framework/base/input_stream_base.h"

namespace vmf {

class VersionScope : public rt::Object {
  RT_CLASS("vmf.VersionScope")
 public:
  VersionScope() = default;  // holds no stream: disposal does nothing
  explicit VersionScope(rt::Ref<InputStreamBase> stream) : stream_(std::move(stream)) {}

  void Dispose() {
    if (!stream_) return;
    stream_->PopVersion();
    stream_ = nullptr;
  }

 private:
  rt::Ref<InputStreamBase> stream_;
};

}  // namespace vmf
