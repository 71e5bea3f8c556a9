// Every span path against the per-fragment path: the same draws on the same random target, pixel
// for pixel, over rectangles of every awkward size and place.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/gfx/raster_fixture.h"

namespace engine::testing {
namespace {

// 29 is three blocks of eight plus 5, or seven blocks of four plus 1. Some places below are plain
// numbers chosen against this size: x 22 with width 13 is cut by the right edge only while the
// size is under 35.
constexpr int32_t kSize = 29;  // odd, so blocks of four and eight leave tails

// A linear congruential generator whose whole state is one word, so a seed fixes the sequence. The
// test relies on this: both runs of a case start from equal seeds, and a number taken in one run
// alone would shift everything after it.
struct Rng {
  uint32_t s;
  // The product wraps modulo 2^32, which unsigned arithmetic defines. The lowest bits of such a
  // generator repeat soonest (bit 0 flips at every step), so eight are shifted out, leaving a
  // result of 24 bits.
  uint32_t Next() {
    s = s * 1103515245u + 12345u;
    return s >> 8;
  }
  // Takes one of 10000 even steps from lo, so lo can come up but hi is not reached: for -0.3 to
  // 0.6 the largest result is about 0.5999.
  float Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() % 10000) / 10000.0f; }
};

// Alpha 0, 255 and 128 (the cut-out's value below) as often as the others, so blocks of each
// kind occur.
uint32_t RandomPixel(Rng& r) {
  const uint32_t pick = r.Next() % 4;
  // Takes a further number only when pick is 3, so a pixel uses two or three numbers in all. The
  // draws stand in separate statements because the operands of one | could be evaluated in either
  // order.
  const uint32_t a = pick == 0 ? 0 : (pick == 1 ? 255 : (pick == 2 ? 128 : r.Next() % 256));
  // The shift binds tighter than the |, so alpha lands in the top byte: alpha 128 with colour
  // 0x102030 gives 0x80102030.
  return (r.Next() & 0xFFFFFFu) | a << 24;
}

// Rows are filled by position, so a field added in the middle would shift the values after it. The
// fields after tolerance have defaults: rows that omit them get an ARGB32 target, aligned draws
// starting on texel edges, and the 9-texel texture.
struct Case {
  const char* name;
  // Appended after "ztest always; zwrite off" in the shader's text, so a row that says nothing of
  // depth runs with those two settings.
  const char* state;  // pipeline lines after the shader's name
  FilterMode filter;
  TextureWrapMode wrap;
  // At 1 an aligned draw reads texels one to one; at 0.5 it reads each twice, and at 2 it skips
  // every other one.
  float scaleX, scaleY;  // texel steps per pixel; negative mirrors
  bool vertexColours;    // a different colour at each corner (drawn as triangles)
  int tolerance;         // per channel; every path here is exact
  RenderTextureFormat format = RenderTextureFormat::ARGB32;
  // Counted in texels and used by aligned draws only. A pixel's centre lies half a pixel in, so at
  // scale 1 and whole-pixel places an edge of 0.25 samples 0.75 into a texel, and 0.5f - 3e-7f
  // samples just short of the next texel edge.
  float edge = 0;  // texels from a texel edge the aligned draws start at
  // Must be 9 or 40: the test takes the 40-texel texture for any value but 9, while Draw divides
  // by this number, so another value would break the step of whole texels.
  int32_t texels = 9;  // the texture's width (it is 7 high)
};

// One colour from the vertices (a quarter of them opaque), no texture.
constexpr Case Flat(const char* name, const char* state, RenderTextureFormat format = RenderTextureFormat::ARGB32) {
  return {name, state, FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0, format};
}

// Each row runs four times: at whole and half pixel places, with wide blends on and off. The name
// goes into the shader's name and the failure message, so a distinct one is needed to tell which
// row failed.
const Case kCases[] = {
    {"opaque", "texture _MainTex", FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"copy_scaled", "texture _MainTex replace", FilterMode::Point, TextureWrapMode::Repeat, 1.5f, -1.25f, false, 0},
    {"copy_bilinear", "texture _MainTex replace", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.8f, 1.1f, false, 0},
    {"weighted_first_pass", "texture _MainTex\nblend srcalpha zero", FilterMode::Point, TextureWrapMode::Clamp, 1, 1,
     false, 0},
    {"straight_over", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Point, TextureWrapMode::Clamp,
     1.5f, 1.5f, false, 0},
    {"premultiplied_over", "texture _MainTex\nblend one oneminussrcalpha", FilterMode::Point, TextureWrapMode::Repeat,
     0.75f, 1.25f, false, 0},
    {"additive", "texture _MainTex\nblend one one", FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"additive_srcalpha", "texture _MainTex\nblend srcalpha one", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.6f,
     0.6f, false, 0},
    {"multiply", "texture _MainTex\nblend dstcolor zero", FilterMode::Point, TextureWrapMode::Clamp, 2, 2, false, 0},
    // The framework's other blends: the first pass of an over in two, and the multiplied overs.
    {"erase", "texture _MainTex\nblend zero oneminussrcalpha", FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    // The weighted pair's passes under a colour, their texels gathered, and under vertex colours.
    {"weighted_first_pass_scaled", "texture _MainTex\nblend srcalpha zero", FilterMode::Point,
     TextureWrapMode::Repeat, 1.5f, -1.25f, false, 0},
    {"additive_srcalpha_scaled", "texture _MainTex\nblend srcalpha one", FilterMode::Point, TextureWrapMode::Clamp,
     -0.75f, 1.5f, false, 0},
    {"additive_srcalpha_vertex_colour", "texture _MainTex\nblend srcalpha one", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, true, 0},
    {"erase_vertex_colour", "texture _MainTex\nblend zero oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, true, 0},
    {"multiply_over", "texture _MainTex\nblend dstcolor oneminussrcalpha", FilterMode::Bilinear,
     TextureWrapMode::Clamp, 0.6f, 1.3f, false, 0},
    {"multiply_over_vertex_colour", "texture _MainTex\nblend dstcolor oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Repeat, 1, 1, true, 0},
    {"multiply_over_depth_tested", "texture _MainTex\nblend dstcolor oneminussrcalpha\nztest lequal\nzwrite on",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"multiply_add", "texture _MainTex\nblend dstcolor one", FilterMode::Point, TextureWrapMode::Repeat, 2, -1, false, 0},
    {"erase_replaced", "texture _MainTex replace\nblend zero oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"additive_srcalpha_replaced", "texture _MainTex replace\nblend srcalpha one", FilterMode::Point,
     TextureWrapMode::Repeat, 1, 1, false, 0},
    {"multiply_over_replaced", "texture _MainTex replace\nblend dstcolor oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"multiply_add_vertex_colour", "texture _MainTex\nblend dstcolor one", FilterMode::Bilinear,
     TextureWrapMode::Clamp, 1, 1, true, 0},
    {"general_blend", "texture _MainTex\nblend srccolor dstalpha\nblendop revsub", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"constant_tint", "color _Color\ntexture _MainTex\ntint _Tint 0.4\nblend srcalpha oneminussrcalpha",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"vertex_colour", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Point, TextureWrapMode::Clamp, 1,
     1, true, 0},
    {"vertex_colour_untextured", "blend srcalpha oneminussrcalpha", FilterMode::Point, TextureWrapMode::Clamp, 1, 1,
     true, 0},
    {"mirrored_x", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Point, TextureWrapMode::Clamp, -1,
     1, false, 0},
    {"mirrored_y", "texture _MainTex\nblend one oneminussrcalpha", FilterMode::Point, TextureWrapMode::Clamp, 1, -1,
     false, 0},
    // About one texel a pixel: columns and rows a texel apart unless a sample lies near a texel edge.
    {"near_unit_mirrored", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, -0.991f, 1.004f, false, 0},
    {"near_unit_repeated_depth", "texture _MainTex\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on",
     FilterMode::Point, TextureWrapMode::Repeat, 1.009f, -0.996f, false, 0},
    {"mirrored_y_scaled", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Repeat, 1.5f, -0.5f, false, 0},
    // The screen's copy of a zoomed picture: texels gathered straight into the over.
    {"over_magnified", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 0.667f, 0.667f, false, 0},
    {"premultiplied_over_minified", "texture _MainTex\nblend one oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Repeat, 1.333f, 1.25f, false, 0},
    {"bilinear_half_pixel", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Bilinear,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"bilinear_magnified_clamped", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Bilinear,
     TextureWrapMode::Clamp, 0.2f, -0.3f, false, 0},
    {"bilinear_scaled_mirrored", "texture _MainTex\nblend one oneminussrcalpha", FilterMode::Bilinear,
     TextureWrapMode::Repeat, -0.7f, 1.3f, false, 0},
    // Bilinear texels that are the fragments, put over: scaled, and moved by parts of a texel over
    // a texture wider than the draws (whole blocks of neighbouring texels with one weight, and the
    // clamped or wrapped edges beside them).
    {"bilinear_replaced_over_scaled", "texture _MainTex replace\nblend srcalpha oneminussrcalpha",
     FilterMode::Bilinear, TextureWrapMode::Clamp, 0.8f, 1.1f, false, 0},
    {"bilinear_moved_wide", "texture _MainTex replace\nblend srcalpha oneminussrcalpha", FilterMode::Bilinear,
     TextureWrapMode::Clamp, 1, 1, false, 0, RenderTextureFormat::ARGB32, 0.25f, 40},
    {"bilinear_moved_wide_premultiplied", "texture _MainTex replace\nblend one oneminussrcalpha",
     FilterMode::Bilinear, TextureWrapMode::Repeat, 1, -1, false, 0, RenderTextureFormat::ARGB32, 0.625f, 40},
    // Texels as they are, one to one: whole jobs copied or put over in one pass.
    {"one_to_one_replaced_copy", "texture _MainTex replace", FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false,
     0},
    {"one_to_one_replaced_over", "texture _MainTex replace\nblend srcalpha oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"one_to_one_replaced_copy_depth_tested", "texture _MainTex replace\nztest lequal\nzwrite on", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    // Pixel centres a hair inside and outside the one-to-one margins of texel edges.
    {"one_to_one_inside_edge_margin", "texture _MainTex\nblend srcalpha oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0, RenderTextureFormat::ARGB32, 0.5f - 3e-7f},
    {"one_to_one_outside_edge_margin_depth",
     "texture _MainTex\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on", FilterMode::Point,
     TextureWrapMode::Clamp, 1, -1, false, 0, RenderTextureFormat::ARGB32, 0.5f - 4e-5f},
    {"one_to_one_mirrored_x_near_edge_copy", "texture _MainTex replace", FilterMode::Point, TextureWrapMode::Clamp, -1,
     1, false, 0, RenderTextureFormat::ARGB32, -0.5f + 4e-5f},
    {"one_to_one_replaced_premultiplied_mirrored_y", "texture _MainTex replace\nblend one oneminussrcalpha",
     FilterMode::Point, TextureWrapMode::Clamp, 1, -1, false, 0},
    {"alpha_texture", "color _Color\ntexture _MainTex alpha\nblend srcalpha oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"replace_tinted", "texture _MainTex replace\ntint _Tint 0.4\nblend one oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"alpha_texture_vertex_tinted", "texture _MainTex alpha\ntint _Tint 0.4\nblend srcalpha oneminussrcalpha",
     FilterMode::Point, TextureWrapMode::Repeat, 1.25f, 1, true, 0},
    {"alpha_cutout", "texture _MainTex\nalphatest greater 0.5", FilterMode::Point, TextureWrapMode::Clamp, 1.5f, 1.5f,
     false, 0},
    {"cutout_outside_stencil",
     "texture _MainTex\nalphatest notequal _Cut\nblend srcalpha oneminussrcalpha\n"
     "stencil ref 4 readmask 6 comp greater pass keep",
     FilterMode::Point, TextureWrapMode::Clamp, 1.25f, 0.75f, false, 0},
    {"stencil_tested",
     "texture _MainTex\nblend srcalpha oneminussrcalpha\nstencil ref 3 readmask 7 comp equal pass keep",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    // Stencil tests without writes and cut-outs read one to one take whole rows.
    {"stencil_premultiplied_alpha_texture",
     "color _Color\ntexture _MainTex alpha\nblend one oneminussrcalpha\nstencil ref 2 readmask 3 comp notequal pass "
     "keep",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"stencil_mirrored_y_lequal",
     "texture _MainTex\nblend srcalpha oneminussrcalpha\nstencil ref 5 comp lequal pass keep", FilterMode::Point,
     TextureWrapMode::Clamp, 1, -1, false, 0},
    {"stencil_greater_write_masked_off",
     "color _Color\ntexture _MainTex\nblend srcalpha oneminussrcalpha\n"
     "stencil ref 9 writemask 0 comp greater pass replace fail invert",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"alpha_cutout_one_to_one", "texture _MainTex\nalphatest greater 0.5", FilterMode::Point, TextureWrapMode::Clamp, 1,
     1, false, 0},
    {"cutout_stencil_greater",
     "texture _MainTex replace\nalphatest less 0.5\nstencil ref 1 readmask 1 comp greater pass keep", FilterMode::Point,
     TextureWrapMode::Clamp, -1, 1, false, 0},
    {"cutout_modulated_stencil_gequal",
     "color _Color\ntexture _MainTex\nalphatest notequal _Cut\nstencil ref 4 readmask 6 comp gequal pass keep",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"stencil_write", "texture _MainTex\nalphatest gequal 0.25\ncolormask 0\nstencil ref 5 comp always pass replace",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"stencil_ops",
     "texture _MainTex\nztest less\nzwrite on\n"
     "stencil ref 2 readmask 3 writemask 6 comp lequal pass incrsat fail invert zfail decrwrap",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"colour_mask", "texture _MainTex\nblend srcalpha oneminussrcalpha\ncolormask rb", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"solid_fill", "color _Color", FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"solid_tint_over", "color _Color\ntint _Tint 0.4\nblend srcalpha oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"solid_fill_over", "color _Color\nblend srcalpha oneminussrcalpha", FilterMode::Point, TextureWrapMode::Clamp, 1,
     1, false, 0},
    {"premultiplied_one_to_one", "color _Color\ntexture _MainTex\nblend one oneminussrcalpha", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"premultiplied_alpha_texture", "color _Color\ntexture _MainTex alpha\nblend one oneminussrcalpha",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    // Depth at one value over the draw, with and without stencil tests and writes.
    {"depth_tested_over", "texture _MainTex\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"clipped_depth_fill",
     "color _Color\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on\n"
     "stencil ref 1 readmask 1 writemask 0 comp equal pass keep fail keep zfail keep",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"mask_write_fill", "color _Color\ncolormask 0\nstencil ref 1 comp always pass replace", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    // Clears drawn as rectangles: tests that always pass, writes of one value.
    {"depth_stencil_clear", "color _Color\ncolormask 0\nzwrite on\nstencil ref 6 writemask 5 comp always pass replace",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"fill_over_depth_clear",
     "color _Color\nblend srcalpha oneminussrcalpha\nzwrite on\nstencil ref 3 comp always pass zero", FilterMode::Point,
     TextureWrapMode::Clamp, 1, 1, false, 0},
    {"cutout_depth_stencil_ops",
     "texture _MainTex\nalphatest greater 0.5\nztest greater\nzwrite on\n"
     "stencil ref 6 writemask 5 comp notequal pass decrsat fail incrwrap zfail replace",
     FilterMode::Bilinear, TextureWrapMode::Clamp, 0.75f, 1.5f, false, 0},
    // Cut-outs put over with the depth test and its write, read one to one (a whole job), scaled
    // (a row at a time), under a stencil clip, and with the other depth comparisons.
    {"cutout_over_depth_one_to_one",
     "texture _MainTex\nalphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"cutout_over_depth_mirrored_y",
     "texture _MainTex\nalphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on",
     FilterMode::Point, TextureWrapMode::Clamp, 1, -1, false, 0},
    {"cutout_over_depth_scaled",
     "texture _MainTex\nalphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest less\nzwrite on",
     FilterMode::Point, TextureWrapMode::Repeat, 1.5f, -0.75f, false, 0},
    {"cutout_over_depth_clipped",
     "texture _MainTex\nalphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on\n"
     "stencil ref 1 readmask 1 writemask 0 comp equal pass keep fail keep zfail keep",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"cutout_outside_premultiplied_depth_not_equal",
     "color _Color\ntexture _MainTex\nalphatest notequal _Cut\nblend one oneminussrcalpha\nztest notequal\n"
     "zwrite on",
     FilterMode::Point, TextureWrapMode::Clamp, 1, 1, false, 0},
    {"cutout_over_depth_test_only",
     "texture _MainTex\nalphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest notequal\nzwrite off",
     FilterMode::Bilinear, TextureWrapMode::Clamp, 0.75f, 1.25f, false, 0},
    {"premultiplied_depth_clipped",
     "texture _MainTex\nblend one oneminussrcalpha\nztest less\nzwrite on\n"
     "stencil ref 1 readmask 1 comp equal pass keep",
     FilterMode::Bilinear, TextureWrapMode::Clamp, 1.25f, -0.75f, false, 0},
    {"tinted_over_depth_write",
     "color _Color\ntexture _MainTex\ntint _Tint 0.4\nblend srcalpha oneminussrcalpha\nztest gequal\nzwrite on",
     FilterMode::Point, TextureWrapMode::Repeat, -1.5f, 1, false, 0},
    {"depth_never_scaled",
     "texture _MainTex\nblend one one\nztest never\nzwrite on\nstencil ref 2 comp less pass zero zfail invert",
     FilterMode::Point, TextureWrapMode::Repeat, -1.5f, 1, false, 0},
    // Flat colours down columns and along single rows under every blend, colour mask and format.
    Flat("flat_copy", "blend off"),
    Flat("flat_over", "blend srcalpha oneminussrcalpha"),
    Flat("flat_over_nothing", "color _Clear\nblend srcalpha oneminussrcalpha"),
    Flat("flat_premultiplied", "blend one oneminussrcalpha"),
    Flat("flat_additive", "blend one one"),
    Flat("flat_multiply", "blend dstcolor zero"),
    Flat("flat_erase", "blend zero oneminussrcalpha"),
    Flat("flat_multiply_over", "blend dstcolor oneminussrcalpha"),
    Flat("flat_multiply_add", "blend dstcolor one"),
    Flat("flat_general_blend", "blend srccolor dstalpha\nblendop revsub"),
    Flat("flat_copy_colour_mask", "colormask ga"),
    Flat("flat_over_colour_mask", "blend srcalpha oneminussrcalpha\ncolormask rgb"),
    Flat("flat_no_colour", "blend srcalpha oneminussrcalpha\ncolormask 0"),
    Flat("flat_alpha_tested_over", "blend srcalpha oneminussrcalpha\nalphatest greater 0.5"),
    Flat("flat_alpha_outside", "alphatest notequal _Cut"),
    Flat("flat_depth_tested_over", "blend srcalpha oneminussrcalpha\nztest lequal\nzwrite on"),
    Flat("flat_copy_depth_tested", "blend off\nztest lequal\nzwrite on"),
    Flat("flat_over_rgb565", "blend srcalpha oneminussrcalpha", RenderTextureFormat::RGB565),
    Flat("flat_copy_masked_argb4444", "colormask rgb", RenderTextureFormat::ARGB4444),
};

// x and y are the corner with the smallest coordinates, in target pixels; Draw adds w and h to
// reach the opposite one. Empty places are drawn too, not skipped, since both paths have to agree
// on them as well.
struct Place {
  float x, y, w, h;
};

// Sizes 0 and 1, odd widths, on the target's edges, cut by them and wholly outside, then random.
std::vector<Place> Places(Rng& r, bool halfPixel) {
  // The first four are an empty one, a single pixel, one the size of the small texture and the
  // whole target. Before any half-pixel shift, {5, -3, 17, 4} keeps only row 0 inside, and {-8,
  // -8, 5, 5} ends at -3, so none of it shows.
  std::vector<Place> out = {{3, 4, 0, 5},   {3, 4, 1, 1},      {2, 2, 9, 7},   {0, 0, kSize, kSize},
                            {-4, 6, 11, 5}, {22, 25, 13, 9},   {-8, -8, 5, 5}, {kSize + 2, 3, 6, 6},
                            {5, -3, 17, 4}, {1, 20, kSize, 9}, {13, 13, 3, 15}};
  // Columns one pixel wide (whole, cut by the edges, outside), and every width up to nine.
  for (const Place& p : {Place{6, 2, 1, 23}, Place{kSize - 1, -5, 1, 14}, Place{0, 17, 1, kSize}, Place{-1, 3, 1, 9}})
    out.push_back(p);
  // Position and height change with the width: 3 gives x 8, y 0 and height 7, while 9 runs from 20
  // to 29, flush with the right edge. The casts are required, since braces refuse to narrow an int
  // variable to float.
  for (int w = 0; w <= 9; ++w) out.push_back({float(2 + 2 * w), float(w % 3), float(w), float(4 + w)});
  // Single rows: every width up to nine, longer ones, cut by both edges.
  for (int w = 0; w <= 9; ++w) out.push_back({float(1 + 2 * w), float(18 + w % 4), float(w), 1});
  // The middle row runs from -3 to 32, so both of its ends are cut; the last runs from 25 to 34
  // and keeps four pixels.
  for (const Place& p : {Place{5, 26, 17, 1}, Place{-3, 11, kSize + 6, 1}, Place{kSize - 4, 0, 9, 1}}) out.push_back(p);
  for (int k = 0; k < 6; ++k) {
    const float w = float(r.Next() % 19), h = float(r.Next() % 19);
    // The cast to int32_t comes before the subtraction so that the result can go below zero;
    // unsigned, 3 - 8 would wrap to a huge value. Positions lie in -8 to 31 and sizes in 0 to 18,
    // so a place may be cut, outside or empty.
    out.push_back({float(int32_t(r.Next() % 40) - 8), float(int32_t(r.Next() % 40) - 8), w, h});
  }
  if (halfPixel)
    for (Place& p : out) {
      // The shift puts the edges on pixel centres, so ties decide which pixels belong to the
      // rectangle. A one-pixel column at 6.5 has the centres 6.5 and 7.5 on its two edges, and
      // both paths have to choose the same one.
      p.x += 0.5f;
      p.y += 0.5f;
    }
  return out;
}

class Spans : public RasterTest {
 protected:
  // The clear comes before the fills because it would wipe the random contents. One generator
  // feeds colour, stencil and depth in turn, so equal seeds give equal targets, and changing how
  // many numbers one buffer takes changes the buffers after it.
  rt::Ref<RenderTexture> Fresh(uint32_t seed, RenderTextureFormat format) {
    auto t = rt::New<RenderTexture>(kSize, kSize, 24, format);
    RenderTexture::set_active(t);
    GL::Clear(true, true, Color(0.125f, 0.125f, 0.125f, 1));
    // Makes one vertex unit one target pixel, which the coordinates from Places rely on.
    GL::LoadPixelMatrix();
    Rng r{seed};
    for (uint32_t& p : t->Color().pixels) p = RandomPixel(r);
    uint8_t* st = t->StencilBuffer();
    for (int32_t k = 0; k < kSize * kSize; ++k) st[k] = uint8_t(r.Next());
    float* depth = t->DepthBuffer();
    // Two depths mixed pixel by pixel, so a depth test can change its answer within a span instead
    // of holding for the whole of it.
    for (int32_t k = 0; k < kSize * kSize; ++k) depth[k] = (r.Next() % 2) ? 0.25f : 0.75f;
    return t;
  }

  // Takes its choices from r in a fixed order, so two runs with equal seeds, the same case and the
  // same places issue identical vertices.
  static void Draw(const Case& c, const Place& p, Rng& r) {
    // Half the draws start on texel edges, so unit scales read texels one to one.
    const bool aligned = r.Next() % 2 == 0;
    const int32_t du0 = int32_t(r.Next() % 4), dv0 = int32_t(r.Next() % 4);
    const float w = float(c.texels);
    // A mirrored draw starts at the far side and walks down: with 9 texels, du0 2 and scale -1 it
    // starts at 7, and the first pixel centre samples 6.5, inside texel 6. Unaligned starts may be
    // negative, which brings in clamping and wrapping, and leave du0 and dv0 unused.
    const float u0 = aligned ? (float(c.scaleX < 0 ? c.texels - du0 : du0) + c.edge) / w : r.Uniform(-0.3f, 0.6f);
    const float v0 = aligned ? (float(c.scaleY < 0 ? 7 - dv0 : dv0) + c.edge) / 7.0f : r.Uniform(-0.3f, 0.6f);
    // The change over the whole rectangle, so that one pixel advances by the same number of texels
    // at any size: 1.5 over 6 pixels is 9 texels, a du of 1 on the small texture.
    const float du = c.scaleX * p.w / w, dv = c.scaleY * p.h / 7.0f;
    // The corners go round the rectangle, and us and vs follow the same order. The four arrays
    // have to be changed together, or the texture would be twisted across the quad.
    const float xs[4] = {p.x, p.x + p.w, p.x + p.w, p.x}, ys[4] = {p.y, p.y, p.y + p.h, p.y + p.h};
    const float us[4] = {u0, u0 + du, u0 + du, u0}, vs[4] = {v0, v0, v0 + dv, v0 + dv};
    Color cols[4];
    // Sets bit 6 of alpha, so vertex alpha is at least 64: 0 becomes 64, 128 becomes 192 and 255
    // stays. A flat source of alpha 0 therefore needs _Clear.
    for (Color& col : cols) col = Color32::FromPacked(RandomPixel(r) | 0x40000000u);
    // The four colours are drawn from r even when only one is used, so cases with and without
    // vertex colours take the same numbers for later places.
    if (!c.vertexColours) cols[1] = cols[2] = cols[3] = cols[0];
    GL::Begin(GL::QUADS);
    for (int k = 0; k < 4; ++k) {
      // Colour and texture coordinate are current state that Vertex3 picks up, so both are set
      // ahead of it.
      GL::Color(cols[k]);
      GL::TexCoord2(us[k], vs[k]);
      GL::Vertex3(xs[k], ys[k], 0.5f);
    }
    GL::End();
  }
};

// Draws one list of places twice for each setting, from equal targets and equal seeds, so that the
// two runs differ only in whether span paths are allowed. The checks are EXPECTs, so one failing
// case does not hide the rest.
TEST_F(Spans, EveryPathGivesThePixelsOfThePerFragmentPath) {
  rt::Ref<Texture2D> textures[2];
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t width = k == 0 ? 9 : 40;
    textures[k] = rt::New<Texture2D>(width, 7, TextureFormat::ARGB32, false);
    Rng r{99};
    std::vector<uint32_t> px(size_t(width) * 7);
    for (uint32_t& p : px) p = RandomPixel(r);
    textures[k]->SetPixelData(width, 7, px);
    textures[k]->Apply();
  }
  for (const Case& c : kCases)
    for (bool halfPixel : {false, true})
      for (bool wide : {true, false}) {
        const rt::Ref<Texture2D>& tex = textures[c.texels == 9 ? 0 : 1];
        // The textures are shared by the cases, so filter and wrap are set every time; otherwise a
        // case would run with the settings of the one before it.
        tex->set_filterMode(c.filter);
        tex->set_wrapMode(c.wrap);
        auto m = Mat((std::string("shader \"Test/") + c.name + "\"\nztest always; zwrite off\n" + c.state).c_str());
        m->set_mainTexture(tex);
        m->SetColor("_Color", Color(0.9f, 0.5f, 0.3f, 0.6f));
        m->SetColor("_Tint", Color(0.2f, 0.8f, 0.4f, 1));
        m->SetColor("_Clear", Color(0.4f, 0.7f, 0.2f, 0));
        // The fraction for alpha byte 128, which RandomPixel gives to at least a quarter of texels
        // on average, so a notequal test has something to cut.
        m->SetFloat("_Cut", 128 / 255.0f);
        Rng places{uint32_t(7 + halfPixel)};
        const std::vector<Place> all = Places(places, halfPixel);
        rt::Ref<RenderTexture> out[2];
        for (int k = 0; k < 2; ++k) {
          // out[0] comes from the span paths and out[1] is the reference. These are static
          // switches that stay set, and wide is the same in both runs, so it cannot cause a
          // difference between them by itself.
          Rasterizer::UseSpanPathsForTests(k == 0);
          Rasterizer::UseWideBlendsForTests(wide);
          // The order matters: Fresh makes its new target the active one and sets the matrix, then
          // the pass is set, and only then do the draws go in.
          out[k] = Fresh(1234, c.format);
          m->SetPass(0);
          // Restarted inside the loop, since carrying on from the first run's state would give the
          // second run other draws. The places overlap on one target, so later draws also blend
          // over what earlier ones left.
          Rng r{55};
          for (const Place& p : all) Draw(c, p, r);
        }
        // Both switches go back on before the checks, so tests that run later in the process do
        // not inherit the last setting of the loop.
        Rasterizer::UseSpanPathsForTests(true);
        Rasterizer::UseWideBlendsForTests(true);
        const std::string where =
            std::string(c.name) + (halfPixel ? " at half pixels" : "") + (wide ? "" : " without AVX2");
        int worst = 0, at = -1;
        for (size_t k = 0; k < out[0]->Color().pixels.size(); ++k)
          for (int ch = 0; ch < 4; ++ch) {
            // The shift comes before the mask, so ch 0 is the low byte and ch 3 is alpha:
            // 0x80FF0010 gives 0x10, 0x00, 0xFF and 0x80. The values are int because their
            // difference can be negative.
            const int a = int(out[0]->Color().pixels[k] >> (8 * ch) & 255);
            const int b = int(out[1]->Color().pixels[k] >> (8 * ch) & 255);
            // Strictly greater keeps the first pixel that shows the largest difference, and at
            // stays -1 when there is none.
            if (std::abs(a - b) > worst) {
              worst = std::abs(a - b);
              at = int(k);
            }
          }
        EXPECT_LE(worst, c.tolerance) << where << ": pixel " << at << " off by " << worst;
        EXPECT_EQ(0, std::memcmp(out[0]->StencilBuffer(), out[1]->StencilBuffer(), kSize * kSize)) << where;
        // Tolerance does not apply to stencil or depth. The bytes are compared, 841 floats or 3364
        // bytes here, so depths that differ only in their last bit fail.
        EXPECT_EQ(0, std::memcmp(out[0]->DepthBuffer(), out[1]->DepthBuffer(), kSize * kSize * sizeof(float))) << where;
      }
}

}  // namespace
}  // namespace engine::testing
