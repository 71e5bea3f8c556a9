/*
 * Keeps property values by name on top of a shader's declared defaults and turns both into a
 * ResolvedPass, the flat record that drawing gets through RenderState. Setters that change a value
 * write into values_ and clear resolvedValid_. SetPass calls Resolve when that flag is clear and
 * hands RenderState a copy, so a later property change takes effect at the next SetPass.
 */
#include "engine/gfx/material.h"

#include <algorithm>

namespace engine {

namespace {

Color ToColor(const Vector4& v) { return Color(v.x, v.y, v.z, v.w); }

ResolvedPass DefaultPass() {
  // The material is made once, at the first call, while the pass is resolved anew for each caller.
  static rt::Ref<Material> m = rt::New<Material>(Shader::Find("Hidden/Internal-Colored"));
  return m->Resolve();
}

// A function-local static, so the built-in shader is looked up at first use and not during static
// initialisation.
ResolvedPass& Current() {
  static ResolvedPass current = DefaultPass();
  return current;
}

}  // namespace

Material::Material(const rt::String& source) : shader_(Shader::Compile(source)) {}

Material::Material(const rt::Ref<Shader>& shader) : shader_(shader) {
  if (!shader_) rt::ThrowArgumentNull("shader");
}

// The shader is shared but the values are copied, so setting a property on one material leaves the
// other alone. The resolved pass is not taken over; the copy resolves its own.
Material::Material(const rt::Ref<Material>& other)
    : shader_(other->shader_), values_(other->values_), queue_(other->queue_) {}

void Material::set_shader(const rt::Ref<Shader>& s) {
  if (!s) rt::ThrowArgumentNull("shader");
  shader_ = s;
  resolvedValid_ = false;
}

void Material::SetInt(const rt::String& name, int32_t v) { SetFloat(name, static_cast<float>(v)); }

void Material::SetFloat(const rt::String& name, float v) {
  Value& x = Slot(name);
  x.type = PropertyType::Float;
  // All four components get the number, so GetVector on a float property returns it in each of
  // them, and GetFloat reads it back from x.
  x.v = Vector4(v, v, v, v);
  resolvedValid_ = false;
}

void Material::SetColor(const rt::String& name, const Color& c) {
  Value& x = Slot(name);
  x.type = PropertyType::Color;
  x.v = Vector4(c.r, c.g, c.b, c.a);
  resolvedValid_ = false;
}

void Material::SetVector(const rt::String& name, const Vector4& v) {
  Value& x = Slot(name);
  x.type = PropertyType::Vector;
  x.v = v;
  resolvedValid_ = false;
}

void Material::SetMatrix(const rt::String& name, const Matrix4x4& m) {
  Value& x = Slot(name);
  x.type = PropertyType::Matrix;
  x.m = m;
  resolvedValid_ = false;
}

void Material::SetTexture(const rt::String& name, const rt::Ref<Texture>& t) {
  Value& x = Slot(name);
  // Setting the texture it has leaves the resolved pass as it is (done before every pass).
  if (x.type == PropertyType::Texture && x.texture.Get() == t.Get()) return;
  x.type = PropertyType::Texture;
  x.texture = t;
  resolvedValid_ = false;
}

const Material::Value* Material::Find(const rt::String& name) const {
  auto it = values_.find(name.View());
  return it == values_.end() ? nullptr : &it->second;
}

// Adds an empty value of type Float for a new name. The name is copied into a key just in that
// case; a repeated set finds it by view.
Material::Value& Material::Slot(const rt::String& name) {
  auto it = values_.find(name.View());
  if (it != values_.end()) return it->second;
  return values_.emplace(std::u16string(name.View()), Value()).first->second;
}

const rt::String& Material::MainTexName() {
  static const rt::String name = "_MainTex";
  return name;
}

bool Material::HasProperty(const rt::String& name) const { return Find(name) || shader_->Desc().FindProperty(name); }

// A value set on the material wins over the shader's declared default, and a name known to neither
// gives 0.
float Material::GetFloat(const rt::String& name) const {
  if (const Value* v = Find(name)) return v->v.x;
  if (const PropertyDecl* p = shader_->Desc().FindProperty(name)) return p->value.x;
  return 0;
}

Vector4 Material::GetVector(const rt::String& name) const {
  if (const Value* v = Find(name)) return v->v;
  if (const PropertyDecl* p = shader_->Desc().FindProperty(name)) return p->value;
  return Vector4();
}

Color Material::GetColor(const rt::String& name) const {
  if (Find(name) || shader_->Desc().FindProperty(name)) return ToColor(GetVector(name));
  // White, not zero, for a name that is neither set nor declared: multiplying a vertex colour by
  // it changes nothing.
  return Color::White();
}

Matrix4x4 Material::GetMatrix(const rt::String& name) const {
  if (const Value* v = Find(name)) return v->m;
  return Matrix4x4::identity();
}

rt::Ref<Texture> Material::GetTexture(const rt::String& name) const {
  const Value* v = Find(name);
  return v ? v->texture : nullptr;
}

float Material::Number(const NumberRef& r) const { return r.property.IsNull() ? r.value : GetFloat(r.property); }

ResolvedPass Material::Resolve() const {
  const PipelineDesc& d = shader_->Desc();
  ResolvedPass p;
  p.shader = shader_;
  // This points into the shader's own description, so the pass carries the shader reference next
  // to it.
  p.desc = &d;
  if (d.texture != TextureMode::None) p.texture = GetTexture(d.textureProperty);
  if (d.colorSource != ColorSource::Vertex) p.color = GetColor(d.colorProperty).ToColor32();
  if (d.tint) {
    p.tint = GetColor(d.tintColor).ToColor32();
    p.tintAmount = ChannelToByte(Number(d.tintAmount));
  }
  if (d.stencil) {
    const float ref = Number(d.stencilRef);
    // Clamped before the cast, which then drops the fraction: 300 gives 255, -4 gives 0 and 2.7
    // gives 2.
    p.stencilRef = ref <= 0 ? 0 : (ref >= 255 ? 255 : static_cast<uint8_t>(ref));
  }
  p.alphaAll = d.alphaTest == CompareFunc::Always;
  if (p.alphaAll) {
    p.alphaPass.fill(true);
  } else {
    // The test is worked out once for each of the 256 alpha bytes, so drawing can look the answer
    // up. With greater and a reference of 0.5, byte 127 (0.498) fails and byte 128 (0.502) passes.
    const float alphaRef = Number(d.alphaRef);
    for (int a = 0; a < 256; ++a) {
      const float x = a / 255.0f;
      bool ok = true;
      switch (d.alphaTest) {
        case CompareFunc::Never:
          ok = false;
          break;
        case CompareFunc::Less:
          ok = x < alphaRef;
          break;
        case CompareFunc::Equal:
          ok = x == alphaRef;
          break;
        case CompareFunc::LEqual:
          ok = x <= alphaRef;
          break;
        case CompareFunc::Greater:
          ok = x > alphaRef;
          break;
        case CompareFunc::NotEqual:
          ok = x != alphaRef;
          break;
        case CompareFunc::GEqual:
          ok = x >= alphaRef;
          break;
        case CompareFunc::Always:
          break;
      }
      p.alphaPass[a] = ok;
    }
    // A comparison other than always can still pass every byte, such as gequal with reference 0,
    // and then counts as no test at all.
    p.alphaAll = std::all_of(p.alphaPass.begin(), p.alphaPass.end(), [](bool ok) { return ok; });
  }
  FindAlphaInterval(p);
  return p;
}

bool Material::SetPass(int32_t pass) {
  if (pass != 0 || IsDestroyed()) return false;
  // Resolving fills a 256-entry table and looks properties up by name, so the result is kept until
  // a setter clears the flag. Any new setter that affects Resolve must clear it too.
  if (!resolvedValid_) {
    resolved_ = Resolve();
    resolvedValid_ = true;
  }
  RenderState::SetCurrentPass(resolved_);
  return true;
}

const ResolvedPass& RenderState::CurrentPass() { return Current(); }
void RenderState::SetCurrentPass(ResolvedPass pass) { Current() = std::move(pass); }
void RenderState::ResetForTests() { Current() = DefaultPass(); }

}  // namespace engine
