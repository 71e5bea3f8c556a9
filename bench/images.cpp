// Images made from encoded 512 x 512 PNG, JPEG and GIF bytes (header, decode, texture, opacity
// class) beside the plain decoders on the same bytes (libpng, libjpeg-turbo, giflib, and
// stb_image when installed); 2,000 batched atlas-region draws beside pixman compositing the same
// regions; the row-parallel resize at 1024 x 1024 beside the sampled resize and pixman's bilinear
// scaling. The closing lines give the ratios.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <pixman.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/screen.h"
#include "engine/core/system_info.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/media/texture_atlas.h"

#if __has_include(<stb/stb_image.h>)
// STB_IMAGE_IMPLEMENTATION makes the header emit its function bodies here, so only one translation
// unit of a program may define it. The STBI_ONLY_ macros limit those bodies to the three formats
// measured. VMF_BENCH_STB later decides whether the stb benchmarks are registered.
#define VMF_BENCH_STB 1
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#include <stb/stb_image.h>
#endif

namespace {

// The side of the encoded pictures and also the size of the libpng, libjpeg and giflib output
// buffers, so both must change together. Picture relies on it too: x / 2 reaches exactly 255 at x
// = 511, and a larger side would wrap the gradient.
constexpr int32_t kSide = 512;

// A picture with smooth gradients, hard edges and a transparent corner.
engine::RgbaImage Picture(bool alpha) {
  engine::RgbaImage img(kSide, kSide);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(x / 2);
      p[1] = static_cast<uint8_t>(y / 2);
      // A checkerboard of 32-pixel cells: at (40, 10) the cell sum is 1 + 0, which is odd, so blue
      // is 200.
      p[2] = static_cast<uint8_t>(((x / 32 + y / 32) & 1) ? 200 : 40);
      p[3] = alpha && x < 64 && y < 64 ? 0 : 255;
    }
  return img;
}

// Encodes the colour channels as a quality 90 JPEG in memory. The default error manager ends the
// process on a fatal error, so no failure path returns from here.
std::vector<uint8_t> Jpeg(const engine::RgbaImage& img) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(img.width);
  c.image_height = static_cast<JDIMENSION>(img.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults are chosen from in_color_space, so that must be set first. They also set a
  // quality of their own, so jpeg_set_quality has to follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what moves this loop on. Each RGBA row
  // is packed to three bytes per pixel first, dropping alpha.
  while (c.next_scanline < c.image_height) {
    const uint8_t* src = img.At(0, static_cast<int32_t>(c.next_scanline));
    for (int32_t x = 0; x < img.width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], src + x * 4, 3);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // out and size are final only after jpeg_finish_compress, since the library may replace the
  // buffer as it grows. The buffer comes from malloc and belongs to the caller, hence the copy
  // followed by free.
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// Output callback for giflib: UserData is the vector given to EGifOpen. Returning n reports a
// complete write; giflib takes another count as a failure.
int GifWrite(GifFileType* f, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(f->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

std::vector<uint8_t> Gif(const engine::RgbaImage& img) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* f = EGifOpen(&out, GifWrite, &err);
  GifColorType colours[256];
  // A fixed palette whose index is the colour itself in 3-3-2 bits: red in the top three, green in
  // the next three, blue in the last two. The factors spread the levels over the byte range: 7 *
  // 36 = 252 and 3 * 85 = 255.
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<GifByteType>((i >> 5) * 36), static_cast<GifByteType>(((i >> 2) & 7) * 36),
                  static_cast<GifByteType>((i & 3) * 85)};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifPutScreenDesc(f, img.width, img.height, 8, 0, map);
  // No local colour map is written, so readers must use the screen's map, as BM_GifLib does.
  EGifPutImageDesc(f, 0, 0, img.width, img.height, false, nullptr);
  std::vector<GifPixelType> line(static_cast<size_t>(img.width));
  for (int32_t y = 0; y < img.height; ++y) {
    for (int32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = img.At(x, y);
      // Must pack the bits just as the palette above unpacks them. Pixel (200, 100, 40) gives 6 <<
      // 5 | 3 << 2 | 0 = 204, and entry 204 is (216, 108, 0).
      line[static_cast<size_t>(x)] = static_cast<GifPixelType>((p[0] >> 5) << 5 | (p[1] >> 5) << 2 | (p[2] >> 6));
    }
    EGifPutLine(f, line.data(), img.width);
  }
  // Closing writes the GIF trailer through GifWrite, so out is complete only after this call.
  EGifCloseFile(f, &err);
  GifFreeMapObject(map);
  return out;
}

// The member initialisers do the encoding when the object is built. Only the PNG has the
// transparent corner; the other two are made from the opaque picture.
struct Encoded {
  rt::Array<uint8_t> png = rt::Array<uint8_t>::FromVector(engine::EncodePng(Picture(true)));
  rt::Array<uint8_t> jpeg = rt::Array<uint8_t>::FromVector(Jpeg(Picture(false)));
  rt::Array<uint8_t> gif = rt::Array<uint8_t>::FromVector(Gif(Picture(false)));
};

// Built on first use and then shared, so every decoder of a format reads identical bytes. The
// benchmarks call it before their timed loops, which keeps the encoding out of the figures.
Encoded& Bytes() {
  static Encoded e;
  return e;
}

void MakeImage(benchmark::State& state, const rt::Array<uint8_t>& bytes) {
  vmf::Config::LogEnabled = false;
  for (auto _ : state) {
    // Load, the opacity query and Release all lie inside the timed loop, so the figure covers an
    // image's whole life and not just its decoding.
    auto image = vmf::PixelImage::Load(bytes, -1, -1);
    benchmark::DoNotOptimize(image->GetOpacityClass());
    image->Release();
  }
}
void BM_ImagePng(benchmark::State& s) { MakeImage(s, Bytes().png); }
void BM_ImageJpeg(benchmark::State& s) { MakeImage(s, Bytes().jpeg); }
void BM_ImageGif(benchmark::State& s) { MakeImage(s, Bytes().gif); }
BENCHMARK(BM_ImagePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageGif)->Unit(benchmark::kMillisecond);

void BM_LibPng(benchmark::State& state) {
  const rt::Array<uint8_t>& b = Bytes().png;
  std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
  for (auto _ : state) {
    // A fresh control structure per pass, because one begin/finish pair uses it up. The version
    // must be set before the read begins.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, b.Data(), static_cast<size_t>(b.Length()));
    // Beginning the read fills in the file's own format; overriding it here, before the finish,
    // requests RGBA. A row stride of 0 means tightly packed rows, which fits the kSide * kSide * 4
    // bytes of out.
    img.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LibPng)->Unit(benchmark::kMillisecond);

void BM_LibJpeg(benchmark::State& state) {
  const rt::Array<uint8_t>& b = Bytes().jpeg;
  std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
  for (auto _ : state) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, b.Data(), static_cast<unsigned long>(b.Length()));
    jpeg_read_header(&d, TRUE);
    // A libjpeg-turbo extension that writes four bytes per pixel with opaque alpha. It has to come
    // after jpeg_read_header, which sets a default output space, and before jpeg_start_decompress,
    // which fixes it.
    d.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      // Rows are decoded straight into their place in out; jpeg_read_scanlines advances
      // output_scanline and so ends the loop.
      JSAMPROW r = out.data() + static_cast<size_t>(d.output_scanline) * d.output_width * 4;
      jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LibJpeg)->Unit(benchmark::kMillisecond);

// A read cursor over borrowed bytes. GifRead keeps at from passing size, so the subtraction there
// cannot wrap.
struct GifSource {
  const uint8_t* data;
  size_t size, at;
};
int GifRead(GifFileType* f, GifByteType* buf, int n) {
  auto* s = static_cast<GifSource*>(f->UserData);
  // Near the end the read is cut short: with size 1000, at 990 and n 255, it copies 10 bytes and
  // returns 10, which tells giflib how much it got.
  const size_t k = std::min(static_cast<size_t>(n), s->size - s->at);
  std::memcpy(buf, s->data + s->at, k);
  s->at += k;
  return static_cast<int>(k);
}

void BM_GifLib(benchmark::State& state) {
  const rt::Array<uint8_t>& b = Bytes().gif;
  std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
  for (auto _ : state) {
    GifSource src{b.Data(), static_cast<size_t>(b.Length()), 0};
    int err = 0;
    GifFileType* f = DGifOpen(&src, GifRead, &err);
    DGifSlurp(f);
    const SavedImage& im = f->SavedImages[0];
    // An image's own map takes precedence over the screen's. DGifSlurp yields only palette
    // indices, so the loop below expands them to RGBA to match the other decoders' output. It must
    // finish before DGifCloseFile, which frees both the raster and the maps.
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : f->SColorMap;
    for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i) {
      const GifColorType& c = map->Colors[im.RasterBits[i]];
      out[i * 4] = c.Red, out[i * 4 + 1] = c.Green, out[i * 4 + 2] = c.Blue, out[i * 4 + 3] = 255;
    }
    DGifCloseFile(f, &err);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_GifLib)->Unit(benchmark::kMillisecond);

#ifdef VMF_BENCH_STB
void Stb(benchmark::State& state, const rt::Array<uint8_t>& b) {
  for (auto _ : state) {
    int w, h, n;
    // The final 4 forces RGBA output whatever the file holds; n receives the file's own channel
    // count. The buffer is allocated on each pass, so allocation and release are part of the time.
    unsigned char* p = stbi_load_from_memory(b.Data(), b.Length(), &w, &h, &n, 4);
    benchmark::DoNotOptimize(p);
    stbi_image_free(p);
  }
}
void BM_StbPng(benchmark::State& s) { Stb(s, Bytes().png); }
void BM_StbJpeg(benchmark::State& s) { Stb(s, Bytes().jpeg); }
void BM_StbGif(benchmark::State& s) { Stb(s, Bytes().gif); }
BENCHMARK(BM_StbPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbGif)->Unit(benchmark::kMillisecond);
#endif

// ---- 2,000 atlas-region draws

constexpr int32_t kScreenW = 720, kScreenH = 840, kDraws = 2000, kSprites = 40;

// The scene shared by the atlas and pixman benchmarks: the same sprites at the same positions in
// the same order. Draw::sprite is an index into sprites.
struct AtlasScene {
  rt::Ref<vmf::TextureAtlas> atlas;
  std::vector<rt::Ref<vmf::PixelImage>> sprites;
  struct Draw {
    int32_t sprite, x, y;
  };
  std::vector<Draw> draws;
  rt::Ref<vmf::DrawContext> g;
  AtlasScene() {
    vmf::Config::LogEnabled = false;
    engine::Screen::HostSetSize(kScreenW, kScreenH);
    engine::ScreenTarget::Resize(kScreenW, kScreenH);
    vmf::ScreenDensity::set_Width(kScreenW);
    vmf::ScreenDensity::set_Height(kScreenH);
    g = rt::New<vmf::DrawContext>();
    atlas = vmf::TextureAtlas::Create(0, 512, 512, -1, -1);
    for (int32_t i = 0; i < kSprites; ++i) {
      // Both sides fall in 16 to 47, below the 48 subtracted from the screen size when positions
      // are picked. The largest x is 671, and 671 + 47 = 718 stays within 720, so no draw is
      // clipped.
      const int32_t w = 16 + (i * 7) % 32, h = 16 + (i * 11) % 32;
      auto img = vmf::PixelImage::CreateEmpty(w, h, 5, -1);
      // Every third sprite is half transparent, so the list mixes blended and opaque draws. The
      // multiplication wraps and is masked to 24 bits, leaving the alpha byte alone: sprite 0 is
      // 0x80305070 and sprite 1 is 0xFF60A0E0.
      img->Fill(static_cast<int32_t>((i % 3 == 0 ? 0x80000000u : 0xFF000000u) | (0x10305070u * static_cast<uint32_t>(i + 1) & 0xFFFFFFu)));
      img->SetAtlasIndex(0);
      atlas->GetOrAdd(img);
      sprites.push_back(img);
    }
    // A linear congruential generator with a fixed seed, so each run draws the same list. The low
    // 8 bits are shifted out because they repeat with short periods when the modulus is a power of
    // two.
    uint32_t s = 4242;
    for (int32_t i = 0; i < kDraws; ++i) {
      s = s * 1103515245u + 12345u;
      const int32_t k = static_cast<int32_t>((s >> 8) % kSprites);
      s = s * 1103515245u + 12345u;
      const int32_t x = static_cast<int32_t>((s >> 8) % (kScreenW - 48));
      s = s * 1103515245u + 12345u;
      draws.push_back({k, x, static_cast<int32_t>((s >> 8) % (kScreenH - 48))});
    }
  }
};

AtlasScene& Atlas() {
  static AtlasScene a;
  return a;
}

void BM_AtlasDraws(benchmark::State& state) {
  AtlasScene& a = Atlas();
  engine::RenderTexture::set_active(nullptr);
  for (auto _ : state) {
    // Clearing on each pass gives the half-transparent sprites the same background every time, so
    // they do not build up over earlier frames.
    engine::GL::Clear(true, true, engine::Color(0.1f, 0.1f, 0.15f, 1));
    a.g->Reset();
    a.g->Flush(true);
    for (const auto& d : a.draws) a.g->DrawImage(a.sprites[static_cast<size_t>(d.sprite)], float(d.x), float(d.y));
    a.g->EndFrame(false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AtlasDraws)->Unit(benchmark::kMillisecond);

void BM_PixmanRegions(benchmark::State& state) {
  AtlasScene& a = Atlas();
  // The atlas's pixels, premultiplied, as pixman's source.
  const auto px = a.atlas->GetImage()->Pixels();
  std::vector<uint32_t> src(static_cast<size_t>(px.width) * px.height);
  for (int32_t y = 0; y < px.height; ++y)
    for (int32_t x = 0; x < px.width; ++x) {
      const uint8_t* p = px.At(x, y);
      const uint32_t al = p[3];
      // PIXMAN_OP_OVER expects premultiplied colour: a channel of 48 at alpha 128 becomes 48 * 128
      // / 255 = 24.
      src[static_cast<size_t>(y) * px.width + x] = al << 24 | (p[0] * al / 255) << 16 | (p[1] * al / 255) << 8 | p[2] * al / 255;
    }
  // pixman borrows the pixels without owning them, so src must outlive si, as dst must outlive di.
  // Strides are in bytes, hence the factor of 4.
  pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, px.width, px.height, src.data(), px.width * 4);
  // The same opaque background as the GL clear in BM_AtlasDraws: 0.1 is about 0x1A of 255 and 0.15
  // about 0x26.
  std::vector<uint32_t> dst(static_cast<size_t>(kScreenW) * kScreenH, 0xFF1A1A26u);
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, dst.data(), kScreenW * 4);
  for (auto _ : state) {
    for (const auto& d : a.draws) {
      // The region lookup is timed along with the composite. It gives the sprite's rectangle
      // inside the atlas, used as the source offset and the size.
      const auto r = a.atlas->GetRegion(a.sprites[static_cast<size_t>(d.sprite)]);
      pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, r->x, r->y, 0, 0, d.x, d.y, r->width, r->height);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(si);
  pixman_image_unref(di);
}
BENCHMARK(BM_PixmanRegions)->Unit(benchmark::kMillisecond);

// ---- resizing 1024 x 1024 to 768 x 768

constexpr int32_t kBig = 1024, kTo = 768;

// Red grows with the column and green with the row: i = 1536 is column 512 of row 1, giving red
// 0.5 and green 1/1024.
rt::Ref<engine::Texture2D> BigTexture() {
  auto t = rt::New<engine::Texture2D>(kBig, kBig, engine::TextureFormat::ARGB32, false);
  rt::Array<engine::Color> c(kBig * kBig);
  for (int32_t i = 0; i < kBig * kBig; ++i)
    c[i] = engine::Color(static_cast<float>(i % kBig) / kBig, static_cast<float>(i / kBig) / kBig, 0.5f, 1);
  t->SetPixels(c);
  return t;
}

void BM_ResizeParallel(benchmark::State& state) {
  for (auto _ : state) {
    // Each pass needs a new texture at the full 1024 x 1024, and filling over a million colours
    // would swamp the resize, so it is built with the clock stopped.
    state.PauseTiming();
    auto t = BigTexture();
    state.ResumeTiming();
    vmf::PixelImage::ResizeParallel(t, kTo, kTo, true);
  }
}
BENCHMARK(BM_ResizeParallel)->Unit(benchmark::kMillisecond);

void BM_ResizeSampled(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Wrapping the texture in an image also happens while the clock is stopped, leaving only
    // ResizeSampled to be timed.
    auto image = rt::New<vmf::PixelImage>(rt::Ref<engine::Texture>(BigTexture()));
    state.ResumeTiming();
    image->ResizeSampled(kTo, kTo);
  }
}
BENCHMARK(BM_ResizeSampled)->Unit(benchmark::kMillisecond);

void BM_PixmanBilinear(benchmark::State& state) {
  std::vector<uint32_t> src(static_cast<size_t>(kBig) * kBig), dst(static_cast<size_t>(kTo) * kTo);
  // The largest i is 0xFFFFF, so it never reaches the alpha byte: every source pixel is opaque and
  // has its own colour.
  for (int32_t i = 0; i < kBig * kBig; ++i) src[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i);
  pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, kBig, kBig, src.data(), kBig * 4);
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTo, kTo, dst.data(), kTo * 4);
  pixman_transform_t tr;
  // pixman's transform maps destination to source, so shrinking needs the factor 1024 / 768 =
  // 1.333 and not 0.75: destination column 300 samples near source column 400.
  pixman_transform_init_scale(&tr, pixman_double_to_fixed(double(kBig) / kTo), pixman_double_to_fixed(double(kBig) / kTo));
  pixman_image_set_transform(si, &tr);
  pixman_image_set_filter(si, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    // SRC replaces the target without blending, so earlier passes leave no trace in the result.
    // The transform and filter were set once on si and apply to each composite.
    pixman_image_composite32(PIXMAN_OP_SRC, si, nullptr, di, 0, 0, 0, 0, 0, 0, kTo, kTo);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(si);
  pixman_image_unref(di);
}
BENCHMARK(BM_PixmanBilinear)->Unit(benchmark::kMillisecond);

}  // namespace

// The names in the ratio rows are the registered benchmark names, so renaming a benchmark means
// changing its rows too. Those of the stb rows exist only when VMF_BENCH_STB is defined. The
// processor count is printed first because the parallel resize depends on it.
int main(int argc, char** argv) {
  std::printf("processors: %d\n", engine::SystemInfo::ProcessorCount());
  return bench::RunWithRatios(argc, argv,
                               {{"ImagePng / LibPng", "BM_ImagePng", "BM_LibPng"},
                                {"ImageJpeg / LibJpeg", "BM_ImageJpeg", "BM_LibJpeg"},
                                {"ImageGif / GifLib", "BM_ImageGif", "BM_GifLib"},
                                {"ImagePng / StbPng", "BM_ImagePng", "BM_StbPng"},
                                {"ImageJpeg / StbJpeg", "BM_ImageJpeg", "BM_StbJpeg"},
                                {"ImageGif / StbGif", "BM_ImageGif", "BM_StbGif"},
                                {"AtlasDraws / PixmanRegions", "BM_AtlasDraws", "BM_PixmanRegions"},
                                {"ResizeSampled / ResizeParallel", "BM_ResizeSampled", "BM_ResizeParallel"},
                                {"ResizeParallel / PixmanBilinear", "BM_ResizeParallel", "BM_PixmanBilinear"}});
}
