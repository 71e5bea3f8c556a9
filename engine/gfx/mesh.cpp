/*
 * Stores vertex data and a triangle list whose indices stay within the vertex count. Setters check
 * their whole argument before they store it, so a failure leaves the mesh unchanged. Vertices come
 * first, since the other setters check against their count. Bounds are separate: they change when
 * RecalculateBounds is called, not with the vertices.
 */
#include "engine/gfx/mesh.h"

#include <algorithm>

#include "runtime/exceptions.h"

namespace engine {

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
}

void Mesh::set_vertices(const rt::Array<Vector3>& v) {
  if (v.IsNull()) rt::ThrowArgumentNull("vertices");
  std::vector<Vector3> next = v.ToVector();
  // Four vertices with a triangle using index 3 cannot be replaced by three; call Clear or set
  // shorter triangles first. Negative indices were already refused by SetTriangles.
  if (std::any_of(triangles_.begin(), triangles_.end(), [&](int32_t i) { return i >= int32_t(next.size()); }))
    rt::ThrowArgument("the triangles refer to vertices beyond the new vertex count");
  // Attributes of another length no longer fit; they are dropped as the vertex count changes.
  if (uv_.size() != next.size()) uv_.clear();
  if (colors_.size() != next.size()) colors_.clear();
  vertices_ = std::move(next);
}

void Mesh::set_uv(const rt::Array<Vector2>& v) {
  if (v.IsNull()) rt::ThrowArgumentNull("uv");
  // An empty array is accepted for any vertex count and removes the coordinates.
  if (v.Length() != 0 && v.Length() != vertexCount()) rt::ThrowArgument("uv must have one entry per vertex");
  uv_ = v.ToVector();
}

void Mesh::set_colors(const rt::Array<Color>& c) {
  if (c.IsNull()) rt::ThrowArgumentNull("colors");
  if (c.Length() != 0 && c.Length() != vertexCount()) rt::ThrowArgument("colors must have one entry per vertex");
  colors_ = c.ToVector();
}

void Mesh::SetTriangles(const std::vector<int32_t>& t, int32_t submesh) {
  if (submesh != 0) rt::ThrowArgumentOutOfRange("submesh");
  if (t.size() % 3 != 0) rt::ThrowArgument("the triangle list length must be a multiple of 3");
  for (int32_t i : t)
    if (i < 0 || i >= vertexCount()) rt::ThrowArgument("a triangle refers to a vertex that does not exist");
  triangles_ = t;
}

void Mesh::RecalculateBounds() {
  bounds_ = Bounds();
  if (vertices_.empty()) return;
  // Starting from a real vertex keeps the origin out of the box when the mesh does not reach it.
  bounds_.min = bounds_.max = vertices_[0];
  for (const Vector3& p : vertices_) {
    bounds_.min = Vector3(std::min(bounds_.min.x, p.x), std::min(bounds_.min.y, p.y), std::min(bounds_.min.z, p.z));
    bounds_.max = Vector3(std::max(bounds_.max.x, p.x), std::max(bounds_.max.y, p.y), std::max(bounds_.max.z, p.z));
  }
}

}  // namespace engine
