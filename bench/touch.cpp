// One touch frame over 300 regions on three layers with five fingers: the device screen's records
// into every layer, the dispatch, and the paint that registers the regions again.
#include <benchmark/benchmark.h>

#include "engine/core/input.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"

namespace {

// Repeats a touch frame in which BM_TouchFrame hands one event to three BenchLayers, has the
// manager dispatch it, and then clears and repaints. Each OnPaint adds 100 regions, so the paint
// before the loop gives the first event something to meet. The layers only count the region events
// they receive.
class BenchLayer : public vmf::TouchLayer {
  RT_CLASS("bench.BenchLayer")

 public:
  BenchLayer(int32_t offset) : TouchLayer(1280, 720), offset_(offset) { MultiTouch = 1; }
  void OnPaint(const rt::Ref<vmf::DrawContext>& /*dc*/) override {
    // Twenty columns and five rows, 60 apart: i = 27 sits at column 7, row 1, or x 420 plus the
    // offset, y 60.
    for (int32_t i = 0; i < 100; ++i)
      AddRegion(1 + i % 5, (i % 20) * 60 + offset_, (i / 20) * 60, 50, 50, i,
                i % 7 == 0 ? vmf::TouchRegionSpec::Create2(10, 10) : nullptr);
  }
  int32_t events = 0;
  void OnRegionEvent(const rt::Ref<vmf::TouchRegionEvent>& /*e*/) override { ++events; }

 private:
  int32_t offset_;
};

// Per finger, pos takes two values and ex three, so the array lengths must follow the finger
// count.
rt::Ref<vmf::TouchEvent> Fingers(int32_t action, float shift) {
  rt::Array<int32_t> ids(5);
  rt::Array<float> pos(10), ex(15);
  for (int32_t i = 0; i < 5; ++i) {
    ids[i] = i;
    pos[2 * i] = 25.0f + 60.0f * static_cast<float>(i) + shift;
    pos[2 * i + 1] = 25.0f + 60.0f * static_cast<float>(i % 3);
    ex[3 * i] = 1;
    ex[3 * i + 1] = 0;
    ex[3 * i + 2] = 0.016f;
  }
  return rt::New<vmf::TouchEvent>(action, ids, pos, ex, false);
}

void BM_TouchFrame(benchmark::State& state) {
  auto manager = rt::New<vmf::TouchManager>();
  for (int32_t k = 0; k < 3; ++k) manager->AddLayer(rt::New<BenchLayer>(k * 7));
  auto g = rt::New<vmf::DrawContext>(1280, 720);
  auto paint = [&] {
    manager->ClearAll();
    manager->PreDraw(g);
    manager->Draw(g);
    manager->PostDraw(g);
  };
  paint();
  int32_t frame = 0;
  for (auto _ : state) {
    // Every thirtieth frame sends action 0 with the shift back at 0; those between send 2, moving
    // one unit right each time.
    const int32_t action = frame % 30 == 0 ? 0 : 2;
    const auto e = Fingers(action, static_cast<float>(frame % 30));
    const auto& layers = manager->get_Layers();
    // Goes from the last layer to the first.
    for (size_t i = layers.size(); i-- > 0;) layers[i]->OnTouchEvent(e);
    manager->DispatchFrame();
    paint();
    ++frame;
  }
  state.counters["regions"] = 300;
}
BENCHMARK(BM_TouchFrame);

}  // namespace

BENCHMARK_MAIN();
