// Batched drawing: per material a SpriteMeshBatch of page lists (one per order value) of buffer
// pages, uploaded into engine meshes or drawn in immediate mode; per render target a
// SpriteBatchSet that orders the batches by render queue, keeps the falling depth, and builds,
// sorts and draws its entries once per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/matrix4x4.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/vector.h"
#include "framework/draw/edge_rect.h"
#include "framework/draw/material_cache.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class DrawContext;
class OffscreenLayer;
class SpriteBatchSet;
class SpriteMeshBatch;
class PrimitiveRecorder;

// Geometry sits in arrays whose in-use counts are kept apart from their lengths, so an array may
// be longer than its contents. Only the first vertexCount vertices and indexCount indices are
// meaningful.
class SpriteMeshPage : public rt::Object {
  RT_CLASS("vmf.SpriteMeshPage")

 public:
  explicit SpriteMeshPage(SpriteMeshBatch* owner);

  void QueueRemoval(int32_t position);
  void Compact(const std::vector<rt::Ref<PrimitiveRecorder>>& recorders);

  // A plain pointer, so a page does not keep its batch alive and must not use it after the batch
  // is gone.
  SpriteMeshBatch* owner;
  rt::Ref<engine::Mesh> mesh;
  int32_t vertexCount = 0;
  rt::Array<engine::Vector3> vertices = rt::Array<engine::Vector3>(0);
  rt::Array<engine::Vector2> uvs = rt::Array<engine::Vector2>(0);
  rt::Array<engine::Color> colors = rt::Array<engine::Color>(0);
  // Both the number of indices in use and the next free slot: AppendIndex writes at this position
  // and then advances it.
  int32_t indexCount = 0;
  rt::Array<int32_t> indices = rt::Array<int32_t>(0);
  std::vector<int32_t> triangles;
  bool usesColors = true;
  // Added to each relative index by SpriteMeshBatch::AppendIndex, so callers number a primitive's
  // vertices from 0 wherever it lies in the page.
  int32_t primitiveStart = 0;
  std::vector<int32_t> removals;
  bool changed = false;
};

class SpritePageList {
 public:
  explicit SpritePageList(int32_t k, SpriteMeshBatch* owner);
  // The index is not checked, so pages must be non-empty and current within it. The result refers
  // to an element of the vector: copy the Ref if pages may grow while it is in use.
  const rt::Ref<SpriteMeshPage>& GetCurrent() const { return pages[static_cast<size_t>(current)]; }
  int32_t GetIndexCount() const;

  int32_t key;
  std::vector<rt::Ref<SpriteMeshPage>> pages;
  // An index and not a pointer, so it stays right when pages reallocates.
  int32_t current = 0;
};

class PrimitiveRecorder : public rt::Object {
  RT_CLASS("vmf.PrimitiveRecorder")

 public:
  // Both lists exist from the start, so a new recorder is empty, which differs from a cleared one,
  // whose lists are null and must not be dereferenced.
  PrimitiveRecorder() : pages(std::make_unique<std::vector<rt::Ref<SpriteMeshPage>>>()),
                        ranges(std::make_unique<std::vector<std::array<int32_t, 2>>>()) {}
  void Record(const rt::Ref<SpriteMeshPage>& page, int32_t first, int32_t count);
  void Clear();
  bool RemoveAll();
  void Append(const rt::Ref<PrimitiveRecorder>& other);
  static rt::Ref<PrimitiveRecorder> Combine(const rt::Ref<PrimitiveRecorder>& a, const rt::Ref<PrimitiveRecorder>& b);

  // Null after Clear.
  std::unique_ptr<std::vector<rt::Ref<SpriteMeshPage>>> pages;
  std::unique_ptr<std::vector<std::array<int32_t, 2>>> ranges;
};

class SpriteMeshBatch : public rt::Object {
  RT_CLASS("vmf.SpriteMeshBatch")

 public:
  SpriteMeshBatch(SpriteBatchSet* owner, bool usesColors, const rt::Ref<MaterialEntry>& material);

  void Reset();
  rt::Ref<SpriteMeshPage> BeginPrimitive();
  void AddVertex(float x, float y, float z, float u, float v, const engine::Color& c);
  // Colour-only vertices get the texture coordinate (0, 0).
  void AddVertex(float x, float y, float z, const engine::Color& c) { AddVertex(x, y, z, 0, 0, c); }
  void AddVertex(float x, float y, float z, float u, float v) { AddVertex(x, y, z, u, v, engine::Color::White()); }
  void AddCornerQuad(const rt::Array<engine::Vector3>& corners, float u, float v, float uw, float vh,
                     const engine::Color& c);
  void AddCornerQuad(const rt::Array<engine::Vector3>& corners, float u, float v, float uw, float vh) {
    AddCornerQuad(corners, u, v, uw, vh, engine::Color::White());
  }
  // BeginPrimitive, AddVertex(x, y, z, c) for the four corners and AddQuadIndices in one step.
  void AddColourQuad(const engine::Vector3* corners, const engine::Color& c);
  void AddRectQuad(const EdgeRectF& rect, float u, float v, float uw, float vh, const engine::Color& c);
  void AddRectQuad(const EdgeRectF& rect, float u, float v, float uw, float vh) {
    AddRectQuad(rect, u, v, uw, vh, engine::Color::White());
  }
  void AddIndex(int32_t n);
  // Takes the whole array. Use the overload with a count when only the front of a larger, reused
  // array is filled.
  void AddIndices(const rt::Array<int32_t>& values) { AddIndices(values, values.Length()); }
  void AddIndices(const rt::Array<int32_t>& values, int32_t count);
  void AddTriangleIndices();
  void AddQuadIndices();
  rt::Ref<engine::Mesh> UploadPage(SpriteMeshPage& page);
  rt::Ref<engine::Mesh> BuildMesh(int32_t key);
  rt::Ref<engine::Mesh> GetMesh(int32_t key) const;
  int32_t GetTriangleCount() const;
  int32_t GetVertexCount() const;
  void Release();
  bool IsMeshLost() const;
  bool get_UsesColors() const { return usesColors; }
  SpriteBatchSet* get_Owner() const { return owner; }
  // The immediate path of one page (pixel matrix and viewport set by the caller).
  static void DrawPageImmediate(const SpriteMeshPage& page);
  // Compares identity, not value: two separate objects with the same contents are different keys,
  // and two nulls are equal.
  static bool KeysEqual(const rt::Ref<rt::Object>& a, const rt::Ref<rt::Object>& b) { return a.Get() == b.Get(); }
  // The qualified call bypasses any override of GetHashCode in a derived class, so a value-based
  // hash cannot get mixed with the identity test of KeysEqual. Unlike there, the key must not be
  // null.
  static int32_t KeyHash(const rt::Ref<rt::Object>& a) { return a->Object::GetHashCode(); }

  SpriteBatchSet* owner;
  // Insertion-ordered page lists by order value.
  std::vector<std::unique_ptr<SpritePageList>> pageLists;
  // Points to a list owned by pageLists. That vector holds unique_ptrs, so its growth moves the
  // pointers but not the lists, and this stays valid until the list itself is destroyed.
  SpritePageList* currentList = nullptr;
  bool usesColors;
  int32_t idleBuilds = 0;
  rt::Ref<MaterialEntry> material;
  float depthScale = 1.5f;
  float depthStep = 0.1575f;

 private:
  SpritePageList& ListFor(int32_t key);
  SpriteMeshPage& EnsurePage();
  // Counts from the vertices in use. GrowVertices takes the count separately for callers that have
  // written vertices not yet added to vertexCount.
  void EnsureVertexCapacity(SpriteMeshPage& page, int32_t n) { GrowVertices(page, page.vertexCount, n); }
  // Room for n vertices after the first `count`.
  void GrowVertices(SpriteMeshPage& page, int32_t count, int32_t n);
  void EnsureIndexCapacity(SpriteMeshPage& page, int32_t k);
  void StartPrimitive(SpriteMeshPage& page);
  // Turns a primitive's own vertex number into a page index: with primitiveStart 8, relative 2 is
  // stored as 10. It does not grow the array, so EnsureIndexCapacity must have made room first.
  void AppendIndex(SpriteMeshPage& page, int32_t relative) {
    page.indices[page.indexCount++] = page.primitiveStart + relative;
  }
  void RecordAppend(SpriteMeshPage& page, int32_t k);
  void AppendQuadIndices(SpriteMeshPage& page);
};

struct SpriteDrawEntry {
  rt::Ref<MaterialEntry> entry;
  // Not owned: entry keeps the material entry alive but nothing here keeps the page list alive, so
  // a draw entry must be dropped before the batch holding its list.
  SpritePageList* pageList = nullptr;
  int32_t sortKey = 0;
};

class SpriteBatchSet : public rt::Object {
  RT_CLASS("vmf.SpriteBatchSet")

 public:
  static constexpr int32_t kOrderZeroDepth = 750000;
  // The exact negative of kOrderZeroDepth, so the two cancel to 0; change them together.
  static constexpr int32_t kBaseOffset = -750000;
  static constexpr float kFlushedDepth = 1498976.0f;

  SpriteBatchSet(DrawContext* context, const rt::Ref<OffscreenLayer>& layer, bool flipY);
  // Explicit, so a set cannot be copied by accident, for example by passing it by value.
  explicit SpriteBatchSet(const SpriteBatchSet& other);

  SpriteMeshBatch& GetBatch(const rt::Ref<MaterialEntry>& entry);
  // Only stores the value: it is not clamped to get_MinOrder and get_MaxOrder, and depth stays as
  // it is.
  SpriteBatchSet& SetOrder(int32_t o) {
    order = o;
    return *this;
  }
  int32_t GetOrder() const { return order; }
  void NextDepth(int32_t order, bool addBase);
  int32_t GetBaseOffset() const;
  // Can only lower the depth: with minDepth 4, a depth of 10 becomes 4 while a depth of 3 stays 3.
  SpriteBatchSet& RestoreDepth() {
    if (minDepth < depth) depth = minDepth;
    return *this;
  }
  static int32_t get_MaxOrder() { return 750000; }
  static int32_t get_MinOrder() { return -750001; }
  void FlushAll();
  void Build();
  void RebuildChanged();
  void DrawWithMatrix(const engine::Matrix4x4& matrix);
  bool HasStaleBatches() const;
  void Clear();
  bool get_FlipY() const { return flipY; }
  // Sorts entries [lo, hi] ascending by sort key (not stable).
  static void SortEntries(std::vector<SpriteDrawEntry>& entries, int32_t lo, int32_t hi);
  // The shared depth factor of the off-screen layers.
  static inline float DepthFactor = 1.0f;

  DrawContext* context;
  bool flipY;
  // Keyed by address, which keeps no entry alive. A lookup is right only while the keyed entry is
  // held elsewhere, since a new entry at a reused address would find the old batch.
  std::unordered_map<const MaterialEntry*, rt::Ref<SpriteMeshBatch>> batches;
  std::vector<std::pair<rt::Ref<MaterialEntry>, rt::Ref<SpriteMeshBatch>>> ordered;
  rt::Ref<OffscreenLayer> layer;
  bool coarseDepth = false;
  float minDepth = 0;
  float depth = 0;
  int32_t order = 0;
  bool removalsPending = false;
  std::vector<SpriteDrawEntry> entries;
  int32_t entryCount = 0;
  rt::Ref<PrimitiveRecorder> recorder;
  std::vector<rt::Ref<PrimitiveRecorder>> recorders;
  // Renewed whenever batches leave the set, so that a batch kept elsewhere is known to be gone.
  // Unique over all sets.
  uint64_t stamp = NextStamp();

 private:
  // One counter serves all sets. It is raised before it is returned, so the first stamp is 1 and 0
  // can mean "none yet". The increment is not atomic, so stamps must be taken by one thread at a
  // time.
  static uint64_t NextStamp() {
    static uint64_t next = 0;
    return ++next;
  }
  bool DepthScaled() const;
  void RemoveStaleBatches();
  void BuildMeshes(bool changedOnly);
  void RemoveOrdered(const SpriteMeshBatch* batch);
};

}  // namespace vmf
