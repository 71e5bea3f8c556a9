// A composed frame of the map screen's world surface at the desktop device size (720 x 840): map 5
// after a game month with every building and its walkers, rendered into the world layer at the
// zoom levels the game offers at that width (75 % to 200 %: the view the layer draws), the ground
// unchanged. Beside it pixman fills the sky and composites the same list of ground pieces and sprite
// rectangles (OVER, each from the same sheet as the layer reads it) into a target of the layer's
// size in the same run; the closing lines give the ratios. Goal: under 4 ms and within 1.5 x pixman.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/street_map.h"
#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/touch_layer.h"
#include "framework/media/pixel_image.h"
#include "game/windows/popup_window.h"
#include "game/windows/confirming_player.h"

namespace {

using G = game::GameMain;
constexpr int32_t kWidth = 720, kHeight = 840, kSheet = 256;

uint32_t SheetPixel(uint32_t seed, int x, int y) {
  return ((x / 6 + y / 5 + seed) % 4 == 0 ? 0x00000000u : 0xFF000000u) | uint32_t((x * 3 + seed) & 255) << 16 |
         uint32_t(y & 255) << 8 | 0x30u;
}

// A sheet tagged with its seed, so that the recorded draws say which sheet each reads. Its clear
// pixels keep their alpha, so it is a cut-out, drawn as the game draws its packs' pictures (the
// alpha test, the depth test and write, an over).
rt::Ref<vmf::PixelImage> MakeSheet(uint32_t seed) {
  rt::Array<int32_t> argb(kSheet * kSheet);
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) argb[y * kSheet + x] = static_cast<int32_t>(SheetPixel(seed, x, y));
  auto image = rt::New<vmf::PixelImage>(argb, kSheet, kSheet, 5, 0);
  image->SetPixelsArgb(0, 0, kSheet, kSheet, argb, 0);
  image->SetTag(rt::String::FromUtf8(std::to_string(seed)));
  return image;
}

void FillSheets(rt::Array<rt::Ref<vmf::PixelImage>>& images, uint32_t seed) {
  for (int32_t i = 0; i < images.Length(); ++i) images[i] = MakeSheet(seed + static_cast<uint32_t>(i));
}

struct Rect {
  uint32_t sheet;  // its seed
  int32_t sx, sy, w, h, x, y;
};

struct Frame {
  rt::Ref<G> scene;
  rt::Ref<vmf::OffscreenLayer> layer;
  // The sprite rectangles one render draws at each zoom, for pixman.
  std::vector<std::vector<Rect>> lists;
  int32_t sprites = 0, walkers = 0;

  Frame() {
    vmf::Config::LogEnabled = false;
    // The application reads the save key of the source tree when it starts.
    engine::Application::Facts().dataPath = rt::String(VMF_SOURCE_DIR "/data");
    engine::Screen::HostSetSize(kWidth, kHeight);
    engine::ScreenTarget::Resize(kWidth, kHeight);
    vmf::ScreenDensity::set_Width(kWidth);
    vmf::ScreenDensity::set_Height(kHeight);
    bench::BuildMapFiveTown();
    scene = rt::New<G>();
    scene->ButtonLayer = rt::New<vmf::TouchLayer>(kWidth, kHeight);
    for (int32_t tick = 0; tick < 4 * 286; ++tick) {
      // The events that swap the packs' pictures find no packs here; the walkers go on.
      try {
        if (G::MenuState != 0) game::ConfirmingPlayer::CloseCurrentWindow();
        G::StepSimulation(*scene, 0);
      } catch (const std::exception&) {
        G::MenuState = 0;
      }
    }
    G::MenuState = 0;
    G::InputBlocked = 0;
    G::GameFlag772 = 1;
    // Every picture the world render reads, as cut-out sheets.
    uint32_t seed = 1;
    for (auto* one : {&G::PanelSheet, &G::ImagesField01, &G::ImageWorldA, &G::ImagesField03, &G::ImagesField04,
                      &G::ImagesField08, &G::ImagesField09, &G::ImagesField12, &G::ImagesField14, &G::ImagesField15,
                      &G::OverlayImage, &G::DigitSheet})
      *one = MakeSheet(seed++);
    for (auto* many : {&G::SeasonalImages, &G::KindImages, &G::MapObjectImages, &G::ImagesField17, &G::ImagesField18,
                       &G::FrameImages, &G::ImagesField06, &G::ImagesField07})
      FillSheets(*many, seed += 100);
    for (int32_t s = 0; s < G::MapSpriteHighWater; ++s) sprites += G::MapSpriteInUse[s] == 1;
    for (int32_t a = 0; a < G::ActorPoolSize; ++a) walkers += G::ActorActive[a] > 0;
    // The centre of the map in view.
    G::CameraCentreX = 0;
    G::CameraCentreY = (G::MapRows + G::MapCols) * 15 / 2;
    G::ZoomPercent = 0;
    scene->SetZoom(100);
    G::MapSpritesDirty = 1;
    for (int i = 0; i < G::MapSpriteHighWater; ++i) G::MapSpritesField02[i] = static_cast<int16_t>(i);
    layer = vmf::OffscreenLayer::Create(
        [this](const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::OffscreenLayer>& l) {
          return G::RenderWorld(*scene, g, l);
        },
        [this](const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::OffscreenLayer>&) {
          return G::RenderTerrain(*scene, g);
        },
        [this](int32_t& w, int32_t& h, int32_t& a, int32_t& b) { scene->GetSurfaceSize(w, h, a, b); }, 0, 1);
    for (int32_t zoom : {75, 100, 150, 200}) {
      SetZoom(zoom);
      lists.push_back(Record());
    }
  }
  void SetZoom(int32_t zoom) {
    scene->SetZoom(zoom);
    G::ScreenWidth = scene->get_HostWidth();
    G::ScreenHeight = scene->get_HostHeight();
  }
  std::vector<Rect> Record() {
    std::vector<Rect> out;
    rt::Ref<vmf::DrawContext> g = rt::New<vmf::DrawContext>(kWidth, kHeight);
    vmf::DrawContext::LogImageTags = true;
    g->Recorder = [&out](const std::string& line) {
      if (line.rfind("DrawRegion ", 0) != 0) return;
      std::istringstream in(line.substr(11));
      std::string tag;
      Rect r{};
      in >> tag >> r.sx >> r.sy >> r.w >> r.h >> r.x >> r.y;
      r.sheet = static_cast<uint32_t>(std::strtoul(tag.c_str(), nullptr, 10));  // 0 for a picture of its own
      out.push_back(r);
    };
    // The ground the layer merges under the world, at the scroll it is placed by.
    const size_t worldRects = out.size();
    G::RenderTerrain(*scene, g);
    for (size_t i = worldRects; i < out.size(); ++i) {
      out[i].x -= G::ScrollX;
      out[i].y -= G::ScrollY;
    }
    G::RenderWorld(*scene, g, nullptr);
    std::rotate(out.begin(), out.begin() + static_cast<long>(out.size() - worldRects), out.end());
    vmf::DrawContext::LogImageTags = false;
    return out;
  }
};

Frame& TheFrame() {
  static Frame frame;
  return frame;
}

const int32_t kZooms[4] = {75, 100, 150, 200};

void BM_MapFrame(benchmark::State& state) {
  Frame& f = TheFrame();
  f.SetZoom(kZooms[state.range(0)]);
  f.layer->RenderCamera();  // the ground made once
  for (auto _ : state) {
    f.layer->RenderCamera();
    benchmark::ClobberMemory();
  }
  state.counters["sprites"] = f.sprites;
  state.counters["walkers"] = f.walkers;
  state.counters["rects"] = static_cast<double>(f.lists[static_cast<size_t>(state.range(0))].size());
}

void BM_PixmanMapFrame(benchmark::State& state) {
  Frame& f = TheFrame();
  f.SetZoom(kZooms[state.range(0)]);
  const std::vector<Rect>& list = f.lists[static_cast<size_t>(state.range(0))];
  // The same sheets as the world layer reads, each rectangle from its own, into a target of the
  // layer's size.
  std::map<uint32_t, std::pair<std::vector<uint32_t>, pixman_image_t*>> sheets;
  for (const Rect& r : list) {
    auto& [pixels, image] = sheets[r.sheet];
    if (image) continue;
    pixels.resize(kSheet * kSheet);
    for (int y = 0; y < kSheet; ++y)
      for (int x = 0; x < kSheet; ++x) pixels[static_cast<size_t>(y * kSheet + x)] = SheetPixel(r.sheet, x, y);
    image = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSheet, kSheet, pixels.data(), kSheet * 4);
  }
  std::vector<pixman_image_t*> source;
  for (const Rect& r : list) source.push_back(sheets[r.sheet].second);
  f.layer->RenderCamera();  // the layer's target exists once it has drawn
  const int32_t dw = f.layer->GetTarget()->GetWidth(), dh = f.layer->GetTarget()->GetHeight();
  std::vector<uint32_t> dst(static_cast<size_t>(dw) * static_cast<size_t>(dh));
  pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, dst.data(), dw * 4);
  const int32_t vw = G::ViewWidthLogical, vh = G::ViewHeightLogical;
  const pixman_color_t sky = {0x6A6A, 0xDDDD, 0xF6F6, 0xFFFF};
  const pixman_box32_t skyBox = {0, 0, vw, vh};
  for (auto _ : state) {
    pixman_image_fill_boxes(PIXMAN_OP_SRC, out, &sky, 1, &skyBox);
    for (size_t k = 0; k < list.size(); ++k) {
      const Rect& r = list[k];
      pixman_image_composite32(PIXMAN_OP_OVER, source[k], nullptr, out, r.sx, r.sy, 0, 0, r.x, r.y, r.w, r.h);
    }
    benchmark::ClobberMemory();
  }
  state.counters["sheets"] = static_cast<double>(sheets.size());
  for (auto& [seed, sheet] : sheets) pixman_image_unref(sheet.second);
  pixman_image_unref(out);
}

BENCHMARK(BM_MapFrame)->Name("Raster/map_frame")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanMapFrame)->Name("Pixman/map_frame")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Repetitions interleaved at random unless the command line says otherwise: a shared machine's
  // load comes and goes over seconds, and would otherwise fall on one side of a ratio.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=10", interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true", time = "--benchmark_min_time=0.1";
  args.insert(args.begin() + 1, {reps.data(), interleave.data(), aggregates.data(), time.data()});
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  std::vector<bench::RatioLine> lines;
  for (int i = 0; i < 4; ++i)
    lines.push_back({"map frame at " + std::to_string(kZooms[i]) + " % / pixman", "Raster/map_frame/" + std::to_string(i),
                     "Pixman/map_frame/" + std::to_string(i)});
  bench::RatioReporter reporter(lines);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
