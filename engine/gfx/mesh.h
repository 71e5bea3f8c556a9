// Meshes: positions with optional texture coordinates and colours, and a triangle list.
#pragma once

#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/vector.h"
#include "runtime/array.h"
#include "engine/core/object.h"

namespace engine {

struct Bounds {
  Vector3 min, max;
  Vector3 center() const { return Vector3((min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2); }
  Vector3 size() const { return Vector3(max.x - min.x, max.y - min.y, max.z - min.z); }
};

class Mesh : public Object {
  RT_CLASS("Mesh")

 public:
  Mesh() = default;

  void MarkDynamic() { dynamic_ = true; }
  bool IsDynamic() const { return dynamic_; }
  // Removes vertices, attributes and triangles.
  void Clear();

  // Setters copy. Texture coordinates and colours must be empty or as long as the vertices, and
  // triangles must refer to existing vertices, or the argument failure is raised and nothing changes.
  rt::Array<Vector3> vertices() const { return rt::Array<Vector3>::FromVector(vertices_); }
  void set_vertices(const rt::Array<Vector3>& v);
  rt::Array<Vector2> uv() const { return rt::Array<Vector2>::FromVector(uv_); }
  void set_uv(const rt::Array<Vector2>& v);
  rt::Array<Color> colors() const { return rt::Array<Color>::FromVector(colors_); }
  void set_colors(const rt::Array<Color>& c);
  rt::Array<int32_t> triangles() const { return rt::Array<int32_t>::FromVector(triangles_); }
  void set_triangles(const rt::Array<int32_t>& t) { SetTriangles(t.ToVector(), 0); }
  void SetTriangles(const std::vector<int32_t>& t, int32_t submesh);
  int32_t vertexCount() const { return int32_t(vertices_.size()); }

  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector2>& Uvs() const { return uv_; }
  const std::vector<Color>& Colors() const { return colors_; }
  const std::vector<int32_t>& Triangles() const { return triangles_; }

 protected:
  void DestroyNow() override { Clear(); }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<int32_t> triangles_;
  Bounds bounds_;
  bool dynamic_ = false;
};

}  // namespace engine
