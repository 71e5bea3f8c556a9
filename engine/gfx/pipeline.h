// The pipeline description a shader is made of. Shader source text is a small declarative
// language, one statement per line (or separated by ';'), '#' or '//' to the end of a line:
//
//   shader "Name"                      the shader's name (required, first)
//   queue <n> | background | geometry | alphatest | transparent | overlay [+n|-n]
//   property <name> float|int|color|vector|texture|matrix [default values]
//   color vertex | <colourProperty> | vertex * <colourProperty>       base colour (default vertex)
//   texture <textureProperty> [modulate | alpha | replace]           sample; modulate is the default
//   tint <colourProperty> <amount>     rgb moved towards the tint colour by the amount
//   alphatest <compare> <value>        fragments failing the test are discarded
//   blend off | <src> <dst> [<srcAlpha> <dstAlpha>]
//   blendop add | sub | revsub | min | max
//   colormask 0 | any of the letters r g b a
//   ztest <compare>                    zwrite on | off
//   stencil ref <v> readmask <n> writemask <n> comp <compare> pass <op> fail <op> zfail <op>
//   multitap average                   blits with several taps average them
//
// <value> and <amount> are numbers or property names (float or int properties; a value in 0..1
// for alpha and amount). Compare: never less equal lequal greater notequal gequal always.
// Stencil ops: keep zero replace incrsat decrsat invert incrwrap decrwrap. Blend factors: zero one
// srccolor oneminussrccolor srcalpha oneminussrcalpha dstcolor oneminusdstcolor dstalpha
// oneminusdstalpha. Defaults: queue geometry, blend off, colormask rgba, ztest lequal, zwrite on,
// no stencil, no alpha test.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/vector.h"
#include "runtime/exceptions.h"
#include "runtime/string.h"
#include "runtime/throw.h"

namespace engine {

enum class BlendFactor : uint8_t {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstColor,
  OneMinusDstColor,
  DstAlpha,
  OneMinusDstAlpha,
};
enum class BlendOp : uint8_t { Add, Sub, RevSub, Min, Max };
enum class CompareFunc : uint8_t { Never, Less, Equal, LEqual, Greater, NotEqual, GEqual, Always };
enum class StencilOp : uint8_t { Keep, Zero, Replace, IncrSat, DecrSat, Invert, IncrWrap, DecrWrap };
enum class TextureMode : uint8_t { None, Modulate, Alpha, Replace };
enum class ColorSource : uint8_t { Vertex, Property, VertexTimesProperty };
enum class PropertyType : uint8_t { Float, Int, Color, Vector, Texture, Matrix };

// A number given literally or by a property name.
struct NumberRef {
  float value = 0;
  rt::String property;  // null for a literal
};

struct PropertyDecl {
  rt::String name;
  PropertyType type = PropertyType::Float;
  Vector4 value;  // default (colours as r g b a)
};

struct PipelineDesc {
  rt::String name;
  int32_t queue = 2000;
  std::vector<PropertyDecl> properties;

  ColorSource colorSource = ColorSource::Vertex;
  rt::String colorProperty;
  TextureMode texture = TextureMode::None;
  rt::String textureProperty;
  bool tint = false;
  rt::String tintColor;
  NumberRef tintAmount;
  CompareFunc alphaTest = CompareFunc::Always;
  NumberRef alphaRef;

  bool blend = false;
  BlendFactor src = BlendFactor::One, dst = BlendFactor::Zero;
  BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::Zero;
  BlendOp op = BlendOp::Add;
  uint8_t colorMask = 0xF;  // 1 r, 2 g, 4 b, 8 a

  CompareFunc ztest = CompareFunc::LEqual;
  bool zwrite = true;

  bool stencil = false;
  NumberRef stencilRef;
  uint8_t readMask = 255, writeMask = 255;
  CompareFunc stencilComp = CompareFunc::Always;
  StencilOp stencilPass = StencilOp::Keep, stencilFail = StencilOp::Keep, stencilZFail = StencilOp::Keep;

  bool multitap = false;

  const PropertyDecl* FindProperty(const rt::String& n) const;
};

// Raised for source text that is not a valid pipeline description; the message names the line.
class PipelineSyntaxException : public rt::FormatException {
 public:
  using rt::FormatException::FormatException;
  rt::String ClassName() const override { return "Engine.PipelineSyntaxException"; }
};

PipelineDesc ParsePipeline(const rt::String& source);

}  // namespace engine
