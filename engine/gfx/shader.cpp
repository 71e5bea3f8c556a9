/*
 * Keeps a table of shaders by name, filled from the built-in sources at first use and added to by
 * each successful compile. Lookups read the same table, and so does the fallback for a failed
 * compile.
 */
#include "engine/gfx/shader.h"

#include <map>

#include "runtime/error_log.h"

namespace engine {

namespace {

const char* kBuiltins[] = {
    "shader \"Hidden/BlitCopy\"\n"
    "property _MainTex texture\n"
    "texture _MainTex replace\n"
    "ztest always; zwrite off\n",

    // Averages the taps of a multi-tap blit: the blur passes.
    "shader \"Hidden/BlurConeTap\"\n"
    "property _MainTex texture\n"
    "texture _MainTex replace\n"
    "multitap average\n"
    "ztest always; zwrite off\n",

    // What immediate mode draws with before any material sets its pass.
    "shader \"Hidden/Internal-Colored\"\n"
    "color vertex\n"
    "ztest always; zwrite off\n",

    "shader \"Hidden/InternalErrorShader\"\n"
    "property _ErrorColor color 1 0 1 1\n"
    "color _ErrorColor\n",
};

// The initialiser parses the built-ins itself instead of calling Compile, which would come back
// into this function while its static is still being built.
std::map<std::u16string, rt::Ref<Shader>>& Table() {
  static std::map<std::u16string, rt::Ref<Shader>> table = [] {
    std::map<std::u16string, rt::Ref<Shader>> t;
    for (const char* src : kBuiltins) {
      PipelineDesc d = ParsePipeline(src);
      const bool supported = d.name != kErrorShaderName;
      auto s = rt::New<Shader>(std::move(d), supported);
      t[std::u16string(s->name().View())] = s;
    }
    return t;
  }();
  return table;
}

}  // namespace

rt::Ref<Shader> Shader::Compile(const rt::String& source) {
  try {
    auto s = rt::New<Shader>(ParsePipeline(source));
    // A shader compiled under a known name replaces the table entry; references already held keep
    // the old one.
    Table()[std::u16string(s->name().View())] = s;
    return s;
  } catch (const PipelineSyntaxException& e) {
    // Only syntax errors end here; other exceptions pass to the caller.
    rt::ErrorLog("shader compile error: " + e.Message());
    return ErrorShader();
  }
}

rt::Ref<Shader> Shader::Find(const rt::String& name) {
  auto& t = Table();
  auto it = t.find(std::u16string(name.View()));
  return it == t.end() ? nullptr : it->second;
}

rt::Ref<Shader> Shader::ErrorShader() { return Find(kErrorShaderName); }

}  // namespace engine
