// Textures, render textures, materials, meshes and cameras live in the engine's object model.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/core/input_feed.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"
#include "runtime/exceptions.h"

namespace engine {
namespace {

// A kind missing from the map counts as 0. Callers compare differences rather than totals, since
// objects made elsewhere may still be alive.
int32_t LiveOf(const std::string& kind) {
  auto counts = Object::LiveCounts();
  auto it = counts.find(kind);
  return it == counts.end() ? 0 : it->second;
}

TEST(EngineObjectLifetime, EveryKindHasAnIdADeferredDestroyAndALiveCount) {
  struct Kind {
    std::string name;
    std::function<rt::Ref<Object>()> make;
  };
  const std::vector<Kind> kinds = {
      {"Texture2D", [] { return rt::New<Texture2D>(2, 2); }},
      {"RenderTexture", [] { return rt::New<RenderTexture>(2, 2, 0); }},
      {"Material", [] { return rt::New<Material>(rt::String("shader \"Plain\"")); }},
      {"Mesh", [] { return rt::New<Mesh>(); }},
      {"Camera", [] { return Camera::Create(); }},
  };
  std::set<int32_t> ids;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const int32_t before = LiveOf(k.name);
    auto o = k.make();
    EXPECT_EQ(LiveOf(k.name), before + 1);
    // The set outlives the loop's objects, so an id must be unique across kinds and must not come
    // back after its object was destroyed.
    EXPECT_TRUE(ids.insert(o->InstanceId()).second);
    Object::Destroy(o);
    Object::RunDueDestroys(0.0f, false);  // a phase boundary: still whole
    EXPECT_TRUE(Object::Alive(o));
    Object::RunDueDestroys(0.0f, true);  // the frame's end
    EXPECT_FALSE(Object::Alive(o));
    EXPECT_EQ(LiveOf(k.name), before);  // destroyed, though still referenced
    Object::DestroyImmediate(o);        // a second destroy does nothing
  }
  const int32_t meshes = LiveOf("Mesh");
  auto leaked = rt::New<Mesh>();
  { auto dropped = rt::New<Mesh>(); }  // freed without a destroy: not a leak either
  EXPECT_EQ(LiveOf("Mesh"), meshes + 1);
  Object::DestroyImmediate(leaked);
  EXPECT_EQ(LiveOf("Mesh"), meshes);
}

// Destroys its texture in the middle of a frame and samples it before and after.
std::vector<std::string> g_log;
class TextureUser : public Behaviour {
  RT_CLASS("test.TextureUser")

 public:
  rt::Ref<Texture2D> tex;
  void Awake() override {
    tex = rt::New<Texture2D>(1, 1);
    tex->SetPixel(0, 0, Color(1, 0, 0, 1));
    tex->Apply();
  }
  void Update() override {
    Note("update");
    // The destroy is deferred to the end of frame 1, so that frame's OnGUI, which runs after
    // Update, still samples the texture. In frame 2 both phases find it gone.
    if (Time::FrameCount() == 1) Object::Destroy(tex);
  }
  void OnGUI() override { Note("gui"); }
  // Logs the frame number, the phase and what sampling the texture's centre gave, such as "1
  // update red". Using a destroyed texture through its Ref throws; catching that here turns it
  // into "gone" and lets the frame go on.
  void Note(const char* phase) {
    std::string s = std::to_string(Time::FrameCount()) + " " + phase + " ";
    try {
      s += tex->Sample(0.5f, 0.5f) == Color32(255, 0, 0, 255).Packed() ? "red" : "other";
    } catch (const rt::NullReferenceException&) {
      s += "gone";
    }
    g_log.push_back(s);
  }
};

TEST(EngineObjectLifetime, ATextureDestroyedMidFrameStillDrawsThatFrame) {
  // The log and the frame counter are global. Both start afresh so that the first RunFrame is
  // frame 1, which Update's condition and the expected strings rely on.
  g_log.clear();
  Time::ResetForTests();
  GameObject::Create("User")->AddComponent<TextureUser>();
  InputFeed feed;
  feed.Reset();
  FrameDriver::RunFrame(16667, feed);
  FrameDriver::RunFrame(33333, feed);
  FrameDriver::Shutdown();
  EXPECT_EQ(g_log, (std::vector<std::string>{"1 update red", "1 gui red", "2 update gone", "2 gui gone"}));
}

}  // namespace
}  // namespace engine
