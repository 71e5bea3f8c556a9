// Shaders: compiled pipeline descriptions, known by name. Source that does not compile gives the
// error shader (which draws magenta and reports itself unsupported); the failure is logged.
#pragma once

#include <memory>

#include "engine/gfx/pipeline.h"
#include "runtime/object.h"

namespace engine {

class Shader : public rt::Object {
  RT_CLASS("Shader")

 public:
  // Compiles source text; a syntax error gives the error shader and is logged. The compiled shader
  // is then known to Find under its name.
  static rt::Ref<Shader> Compile(const rt::String& source);
  // A built-in shader or one compiled before; null when none has the name.
  static rt::Ref<Shader> Find(const rt::String& name);
  static rt::Ref<Shader> ErrorShader();

  const rt::String& name() const { return desc_.name; }
  int32_t renderQueue() const { return desc_.queue; }
  bool isSupported() const { return supported_; }
  const PipelineDesc& Desc() const { return desc_; }

  explicit Shader(PipelineDesc desc, bool supported = true) : desc_(std::move(desc)), supported_(supported) {}

 private:
  PipelineDesc desc_;
  bool supported_;
};

// Names of the built-in shaders.
inline constexpr const char* kBlitCopyShader = "Hidden/BlitCopy";
inline constexpr const char* kBlurShader = "Hidden/BlurConeTap";
inline constexpr const char* kErrorShaderName = "Hidden/InternalErrorShader";

}  // namespace engine
