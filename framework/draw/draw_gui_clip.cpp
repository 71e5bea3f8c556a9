// The engine GUI group that mirrors the clip for text and GUI-drawn images, and the mappings into
// its coordinates. The group is shared by all contexts and stays open until the clip changes.
#include "engine/gfx/gui.h"
#include "framework/draw/draw_context.h"
#include "runtime/throw.h"

namespace vmf {

namespace {
rt::Array<engine::Color>& White() {
  static rt::Array<engine::Color> white = [] {
    rt::Array<engine::Color> a(1);
    a[0] = engine::Color::White();
    return a;
  }();
  return white;
}
}  // namespace

void DrawContext::SyncGuiClip() {
  if (MaskTesting || MaskWriting) return;
  if (!GuiClip) GuiClip = rt::New<EdgeRect>();
  if (GuiClipValid && GuiClip->SameEdges(*ClipBounds)) return;
  if (GuiClipOpen) {
    GuiClipOpen = false;
    try {
      engine::Gui::EndGroup();
    } catch (const std::exception&) {
      // The new group is opened all the same.
    }
  }
  GuiClip->CopyFrom(ClipBounds);
  GuiClipValid = true;
  engine::Gui::BeginGroup(engine::Rect(static_cast<float>(GuiClip->left), static_cast<float>(GuiClip->top),
                                       static_cast<float>(GuiClip->GetWidth()),
                                       static_cast<float>(GuiClip->GetHeight())));
  GuiClipOpen = true;
}

rt::Ref<EdgeRectF> DrawContext::MapRectToGuiClip(const rt::Ref<EdgeRectF>& source, const rt::Ref<EdgeRectF>& into) {
  if (!source) rt::ThrowNullReference();
  auto r = MapRect(source, into);
  const float l = static_cast<float>(ClipBounds->left), t = static_cast<float>(ClipBounds->top);
  r->Set(r->left - l, r->top - t, r->right - l, r->bottom - t);
  return r;
}

void DrawContext::BuildRectVertices(const rt::Ref<EdgeRectF>& r, rt::Array<engine::Vector3>& work) const {
  if (!r) rt::ThrowNullReference();
  BuildRectVertices(work, true, r->left, r->top, r->GetWidth(), r->GetHeight());
}

rt::Array<rt::Ref<RenderScope>> DrawContext::GetRenderPasses(const rt::Ref<PixelImage>& image) {
  return GetRenderPasses(image, White());
}

rt::Array<float> DrawContext::MapPointToGuiClip(const rt::Array<float>& into, float x, float y) {
  rt::Array<float> q = MapPoint(into, x, y);
  q[0] -= static_cast<float>(ClipBounds->left);
  q[1] -= static_cast<float>(ClipBounds->top);
  return q;
}

}  // namespace vmf
