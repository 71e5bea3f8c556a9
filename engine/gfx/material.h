// Materials: a shader with property values. SetPass makes the material the pass that immediate
// mode and mesh drawing use, with its properties as they are at that moment.
#pragma once

#include <map>
#include <string>

#include "engine/gfx/matrix4x4.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"

namespace engine {

class Material : public Object {
  RT_CLASS("Material")

 public:
  // Compiles the source (the error shader when it does not compile, see Shader::Compile).
  explicit Material(const rt::String& source);
  explicit Material(const rt::Ref<Shader>& shader);
  explicit Material(const rt::Ref<Material>& other);  // copy of shader and properties

  rt::Ref<Shader> shader() const { return shader_; }
  void set_shader(const rt::Ref<Shader>& s);
  int32_t passCount() const { return 1; }
  // -1 (the default) follows the shader's queue.
  int32_t renderQueue() const { return queue_ >= 0 ? queue_ : shader_->renderQueue(); }
  void set_renderQueue(int32_t q) { queue_ = q; }

  void SetInt(const rt::String& name, int32_t v);
  void SetFloat(const rt::String& name, float v);
  void SetColor(const rt::String& name, const Color& c);
  void SetVector(const rt::String& name, const Vector4& v);
  void SetMatrix(const rt::String& name, const Matrix4x4& m);
  void SetTexture(const rt::String& name, const rt::Ref<Texture>& t);
  rt::Ref<Texture> mainTexture() const { return GetTexture(MainTexName()); }
  void set_mainTexture(const rt::Ref<Texture>& t) { SetTexture(MainTexName(), t); }

  bool HasProperty(const rt::String& name) const;
  int32_t GetInt(const rt::String& name) const { return static_cast<int32_t>(GetFloat(name)); }
  float GetFloat(const rt::String& name) const;
  Color GetColor(const rt::String& name) const;
  Vector4 GetVector(const rt::String& name) const;
  Matrix4x4 GetMatrix(const rt::String& name) const;
  rt::Ref<Texture> GetTexture(const rt::String& name) const;

  // Makes pass 0 current; false (and nothing changes) for another pass or a destroyed material.
  bool SetPass(int32_t pass);
  // The resolved state SetPass leaves (for the drawing calls and for tests).
  ResolvedPass Resolve() const;

 private:
  struct Value {
    PropertyType type = PropertyType::Float;
    Vector4 v;
    Matrix4x4 m;
    rt::Ref<Texture> texture;
  };
  const Value* Find(const rt::String& name) const;
  Value& Slot(const rt::String& name);
  float Number(const NumberRef& r) const;
  static const rt::String& MainTexName();

  rt::Ref<Shader> shader_;
  std::map<std::u16string, Value, std::less<>> values_;  // looked up by view, without a copy
  int32_t queue_ = -1;
};

// The pass the drawing calls use; the built-in vertex-colour pass until a material sets one.
class RenderState {
 public:
  static const ResolvedPass& CurrentPass();
  static void SetCurrentPass(ResolvedPass pass);
  static void ResetForTests();
};

}  // namespace engine
