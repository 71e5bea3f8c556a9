// A camera as a component: its position is its object's, it renders with the others only while
// that object is active, it goes with the object, and a copy of the object copies its settings.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"

namespace engine {
namespace {

class CameraComponent : public ::testing::Test {
 protected:
  void TearDown() override {
    GameObject::DestroyAll();
    RenderTexture::set_active(nullptr);
  }
};

TEST_F(CameraComponent, FollowsItsObjectsPositionAndActivity) {
  auto target = rt::New<RenderTexture>(8, 8, 0);
  std::string order;
  auto holder = GameObject::Create("Holder");
  auto owned = holder->AddComponent<Camera>();
  owned->targetTexture = target;
  owned->clearFlags = CameraClearFlags::Nothing;
  owned->AddRenderHook([&](Camera&) { order += "o"; });
  auto alone = Camera::Create();
  alone->targetTexture = target;
  alone->clearFlags = CameraClearFlags::Nothing;
  alone->depth = 1;
  alone->AddRenderHook([&](Camera&) { order += "a"; });

  owned->set_position(Vector3(3, 4, -10));
  EXPECT_EQ(holder->transform()->Position().x, 3.0f);
  holder->transform()->SetPosition(Vector3(5, 6, -10));
  EXPECT_EQ(owned->position().y, 6.0f);
  EXPECT_EQ(owned->worldToCameraMatrix().MultiplyPoint(Vector3(5, 6, 0)).x, 0.0f);
  alone->set_position(Vector3(1, 1, -10));
  EXPECT_EQ(alone->position().x, 1.0f);

  Camera::RenderAll();
  EXPECT_EQ(order, "oa");
  holder->SetActive(false);
  order.clear();
  Camera::RenderAll();
  EXPECT_EQ(order, "a");
  owned->Render();  // asked for, it renders anyway
  EXPECT_EQ(order, "ao");

  // The camera goes with its object at once; a camera of no object waits for the frame's end.
  Object::DestroyImmediate(holder);
  EXPECT_FALSE(Object::Alive(owned));
  Object::Destroy(alone);
  Object::RunDueDestroys(0.0f, false);
  EXPECT_TRUE(Object::Alive(alone));
  Object::RunDueDestroys(0.0f, true);
  EXPECT_FALSE(Object::Alive(alone));
  order.clear();
  Camera::RenderAll();
  EXPECT_EQ(order, "");
}

TEST_F(CameraComponent, ACopyOfATemplateHasTheSettingsButNotTheHooks) {
  auto target = rt::New<RenderTexture>(8, 8, 0);
  auto tpl = GameObject::CreateTemplate("Eye");
  auto cam = tpl->AddComponent<Camera>();
  cam->depth = -7;
  cam->orthographicSize = 12;
  cam->farClipPlane = 5000;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0, 0, 0, 0);
  cam->targetTexture = target;
  cam->hideFlags = HideFlags::DontSave;
  int32_t hooks = 0;
  cam->AddRenderHook([&](Camera&) { ++hooks; });
  tpl->transform()->SetPosition(Vector3(2, 3, -10));

  Camera::RenderAll();  // a template's camera never renders with the others
  EXPECT_EQ(hooks, 0);

  auto copy = Object::Instantiate(tpl);
  auto c = copy->GetComponent<Camera>();
  ASSERT_TRUE(c);
  EXPECT_NE(c.Get(), cam.Get());
  EXPECT_EQ(c->depth, -7.0f);
  EXPECT_EQ(c->orthographicSize, 12.0f);
  EXPECT_EQ(c->farClipPlane, 5000.0f);
  EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(c->backgroundColor.a, 0.0f);
  EXPECT_EQ(c->targetTexture.Get(), target.Get());
  EXPECT_EQ(c->hideFlags, HideFlags::DontSave);
  EXPECT_EQ(c->position().y, 3.0f);
  EXPECT_FALSE(c->isActiveAndEnabled());
  copy->SetActive(true);
  EXPECT_TRUE(c->isActiveAndEnabled());
  Camera::RenderAll();
  EXPECT_EQ(hooks, 0);  // the hooks stayed with the template's camera
  bool copied = false;
  for (auto& each : Camera::All()) copied = copied || each.Get() == c.Get();
  EXPECT_TRUE(copied);
}

}  // namespace
}  // namespace engine
