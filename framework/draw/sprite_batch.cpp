/*
 * Collects primitives into pages of vertices and indices, one batch for each material, and draws
 * them by order and render queue. A primitive goes to the page list of the set's current order and
 * takes the next step of a depth that the batches of a set share, so its place in depth follows
 * the order of calls. Build or RebuildChanged then turns the filled lists into sorted draw
 * entries, which DrawWithMatrix walks. With a live layer the pages are uploaded and drawn as
 * meshes, otherwise they are drawn straight from their arrays. Recorders remember which index
 * ranges were appended, so that those primitives can be taken out again without refilling the
 * rest.
 */
#include "framework/draw/sprite_batch.h"

#include <algorithm>
#include <climits>

#include "engine/core/screen.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/graphics.h"
#include "framework/app/app_core.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/media/pixel_image.h"
#include "runtime/throw.h"

namespace vmf {

namespace {
constexpr const char* kBuildSection = "Draw.BatchBuild";
constexpr const char* kDrawSection = "Draw.BatchDraw";
// Both limits are tested before a primitive starts, not during it, so a page can pass them by one
// primitive. Quads meet the index limit first: after 9166 quads a page has 54996 indices and takes
// one more, and at 55002 the next quad opens a new page.
constexpr int32_t kPageVertexLimit = 59999;
constexpr int32_t kPageIndexLimit = 54999;

// Chooses between the two ways of drawing: uploaded meshes while the layer lives, immediate
// drawing when it is null or destroyed.
bool LayerAlive(const rt::Ref<OffscreenLayer>& layer) { return layer && layer->IsAlive(); }
}  // namespace

// ---- pages and page lists

SpriteMeshPage::SpriteMeshPage(SpriteMeshBatch* o) : owner(o), usesColors(o->usesColors) {
  mesh = rt::New<engine::Mesh>();
  mesh->MarkDynamic();
}

// The position is an index into the page's index array, not a vertex number. Nothing moves until
// RebuildChanged compacts the page, so positions queued before that still refer to the old
// numbering. A position may be queued only once per compaction.
void SpriteMeshPage::QueueRemoval(int32_t position) {
  removals.push_back(position);
  changed = true;
  owner->owner->removalsPending = true;
}

// Removes the queued index positions and the vertices they name, then renumbers what stays. With
// two quads and positions 0 to 5 queued, vertices 0 to 3 go, vertices 4 to 7 become 0 to 3, and
// the indices 4, 5, 6, 4, 6, 7 become 0, 1, 2, 0, 2, 3.
void SpriteMeshPage::Compact(const std::vector<rt::Ref<PrimitiveRecorder>>& recorders) {
  if (removals.empty()) return;
  std::vector<int32_t> map(static_cast<size_t>(vertexCount), 0);
  // A vertex goes as soon as one queued position names it, so a primitive has to be queued whole:
  // an index that stayed behind would be mapped to -1.
  for (int32_t p : removals) map[static_cast<size_t>(indices[p])] = -1;
  int32_t next = 0;
  for (int32_t j = 0; j < vertexCount; ++j) {
    if (map[static_cast<size_t>(j)] == -1) continue;
    map[static_cast<size_t>(j)] = next;
    // The target never lies beyond the source, so the arrays can be packed in place.
    vertices[next] = vertices[j];
    if (j < uvs.Length()) uvs[next] = uvs[j];
    if (!colors.IsNull() && j < colors.Length()) colors[next] = colors[j];
    ++next;
  }
  vertexCount = next;
  // Exchange sort, as the queued positions are few.
  for (size_t i = 0; i < removals.size(); ++i)
    for (size_t k = i + 1; k < removals.size(); ++k)
      if (removals[k] < removals[i]) std::swap(removals[i], removals[k]);
  // Slots of recorded ranges by their first position; removing queued slots renumbers the rest.
  std::vector<std::vector<std::array<int32_t, 2>*>> slots(static_cast<size_t>(indexCount));
  // Recorders hold positions in this page as well, and a range that was not renumbered would later
  // remove the wrong primitive.
  for (const auto& rec : recorders) {
    if (!rec || !rec->pages) continue;
    for (size_t r = 0; r < rec->pages->size(); ++r)
      if ((*rec->pages)[r].Get() == this) {
        auto& range = (*rec->ranges)[r];
        if (range[0] >= 0 && range[0] < indexCount) slots[static_cast<size_t>(range[0])].push_back(&range);
      }
  }
  // Goes from the highest position down, so an erase does not shift the ones still to come. Ranges
  // that start at a removed position drop out here and are not renumbered.
  for (size_t i = removals.size(); i-- > 0;) slots.erase(slots.begin() + removals[i]);
  for (size_t s = 0; s < slots.size(); ++s)
    for (auto* range : slots[s]) (*range)[0] = static_cast<int32_t>(s);
  int32_t kept = 0;
  size_t q = 0;
  for (int32_t p = 0; p < indexCount; ++p) {
    // One pass is enough because the removals are sorted: q points at the next position to skip.
    if (q < removals.size() && removals[q] == p) {
      ++q;
      continue;
    }
    indices[kept++] = map[static_cast<size_t>(indices[p])];
  }
  indexCount = kept;
  removals.clear();
}

SpritePageList::SpritePageList(int32_t k, SpriteMeshBatch* owner) : key(k) {
  // A list starts with one page, so its current page exists from the beginning and IsMeshLost can
  // look at the first one.
  pages.push_back(rt::New<SpriteMeshPage>(owner));
}

int32_t SpritePageList::GetIndexCount() const {
  int32_t n = 0;
  for (const auto& p : pages) n += p->indexCount;
  return n;
}

// ---- recorder

void PrimitiveRecorder::Record(const rt::Ref<SpriteMeshPage>& page, int32_t first, int32_t count) {
  // A recorder without lists ignores the call. Append creates the lists and Clear drops them, so
  // these two switch recording on and off.
  if (!pages) return;
  pages->push_back(page);
  ranges->push_back({first, count});
}

void PrimitiveRecorder::Clear() {
  pages.reset();
  ranges.reset();
}

// Queues each index position of the recorded ranges; a range {6, 6} queues 6 to 11. The result is
// false only when the recorder has no lists, and true even if the lists are empty. The ranges stay
// recorded.
bool PrimitiveRecorder::RemoveAll() {
  if (!pages || !ranges) return false;
  for (size_t r = pages->size(); r-- > 0;) {
    const auto& range = (*ranges)[r];
    for (int32_t i = 0; i < range[1]; ++i) (*pages)[r]->QueueRemoval(range[0] + i);
  }
  return true;
}

void PrimitiveRecorder::Append(const rt::Ref<PrimitiveRecorder>& other) {
  // The lists are made before the other recorder is looked at, so appending null still readies an
  // empty recorder for Record.
  if (!pages) pages = std::make_unique<std::vector<rt::Ref<SpriteMeshPage>>>();
  if (!ranges) ranges = std::make_unique<std::vector<std::array<int32_t, 2>>>();
  if (!other || !other->pages) return;
  for (size_t i = 0; i < other->pages->size(); ++i) {
    pages->push_back((*other->pages)[i]);
    ranges->push_back((*other->ranges)[i]);
  }
}

// The result is not a new recorder: b's ranges are added to a itself, or b is returned when a is
// null. Callers that still hold a see the added ranges.
rt::Ref<PrimitiveRecorder> PrimitiveRecorder::Combine(const rt::Ref<PrimitiveRecorder>& a,
                                                      const rt::Ref<PrimitiveRecorder>& b) {
  if (!a) return b;
  if (b) a->Append(b);
  return a;
}

// ---- batch

SpriteMeshBatch::SpriteMeshBatch(SpriteBatchSet* o, bool colours, const rt::Ref<MaterialEntry>& m)
    : owner(o), usesColors(colours), material(m) {
  pageLists.push_back(std::make_unique<SpritePageList>(0, this));
  const int32_t bits = DrawContext::GetDepthBits(*owner->context);
  // The scale stretches a vertex's own z, and the step is 0.105 of it: 107.52 for a scale of 1024,
  // 0.1575 for 1.5. The small pair is used only with a layer and at least 17 depth bits.
  depthScale = bits < 17 ? 1024.0f : 1.5f;
  if (!owner->layer) {
    depthScale = 1024.0f;
    depthStep = 107.52f;
  } else {
    depthStep = depthScale * 0.105f;
  }
  Reset();
}

// Only the counts go back to zero. Arrays and meshes keep their size, so the next fill seldom has
// to allocate.
void SpriteMeshBatch::Reset() {
  for (auto& list : pageLists) {
    for (auto& p : list->pages) {
      p->vertexCount = 0;
      p->indexCount = 0;
      p->primitiveStart = 0;
    }
    // Pages are reused from the first after a reset, so a list does not grow at every overflow.
    list->current = 0;
  }
}

// A list is added only after the search fails, which keeps the keys unique. Lists are held by
// pointer, so currentList stays valid when the vector grows.
SpritePageList& SpriteMeshBatch::ListFor(int32_t key) {
  for (auto& l : pageLists)
    if (l->key == key) return *l;
  pageLists.push_back(std::make_unique<SpritePageList>(key, this));
  return *pageLists.back();
}

namespace {
// The list's next page once the current one is full, made when the list has none yet.
__attribute__((noinline)) SpriteMeshPage* NextPage(SpritePageList& list, SpriteMeshBatch* batch) {
  ++list.current;
  if (static_cast<size_t>(list.current) == list.pages.size()) list.pages.push_back(rt::New<SpriteMeshPage>(batch));
  SpriteMeshPage* page = list.GetCurrent().Get();
  page->vertexCount = page->indexCount = page->primitiveStart = 0;
  return page;
}
}  // namespace

// Inlined: every primitive starts here.
inline __attribute__((always_inline)) SpriteMeshPage& SpriteMeshBatch::EnsurePage() {
  // The list of the last primitive while the order stays (keys are unique).
  SpritePageList& list = currentList && currentList->key == owner->order ? *currentList : ListFor(owner->order);
  SpriteMeshPage* page = list.GetCurrent().Get();
  if (page->vertexCount > kPageVertexLimit || page->indexCount > kPageIndexLimit) page = NextPage(list, this);
  // Marks the page for RebuildChanged, which uploads only pages with this flag.
  page->changed = true;
  currentList = &list;
  return *page;
}

inline __attribute__((always_inline)) void SpriteMeshBatch::StartPrimitive(SpriteMeshPage& page) {
  // The depth belongs to the set, not the batch, so primitives of different materials also get
  // different depths in the order they were added.
  owner->depth -= depthStep;
  page.primitiveStart = page.vertexCount;
}

// The two triangles of the quad the primitive's four vertices make.
inline __attribute__((always_inline)) void SpriteMeshBatch::AppendQuadIndices(SpriteMeshPage& p) {
  if (p.indices.Length() < p.indexCount + 6) EnsureIndexCapacity(p, 6);
  // The record has to be made before indexCount moves on, because it takes the present count as
  // the range's first position.
  if (owner->recorder) RecordAppend(p, 6);
  int32_t* indices = p.indices.Data() + p.indexCount;
  const int32_t start = p.primitiveStart;
  // The corners are joined as a fan from the first one: with start 8 the triangles are 8, 9, 10
  // and 8, 10, 11. The caller must have added four vertices since StartPrimitive.
  indices[0] = start, indices[1] = start + 1, indices[2] = start + 2;
  indices[3] = start, indices[4] = start + 2, indices[5] = start + 3;
  p.indexCount += 6;
}

// Has to come before AddVertex and the index methods, which write to the current page of
// currentList without choosing or testing one.
rt::Ref<SpriteMeshPage> SpriteMeshBatch::BeginPrimitive() {
  SpriteMeshPage& page = EnsurePage();
  StartPrimitive(page);
  return currentList->GetCurrent();
}

// Here count is the number of vertices in use and n the number to add. A full page of 100 vertices
// that needs 4 more grows to 100 + 4 + 50 = 154.
void SpriteMeshBatch::GrowVertices(SpriteMeshPage& p, int32_t count, int32_t n) {
  if (count + n <= p.vertices.Length()) return;
  const int32_t len = count + n + count / 2;
  auto grow = [&](auto& arr) {
    using A = std::decay_t<decltype(arr)>;
    A next(len);
    for (int32_t i = 0; i < count && i < arr.Length(); ++i) next[i] = arr[i];
    arr = next;
  };
  // The arrays grow together, so the length test on the vertices alone also covers the texture
  // coordinates and, where used, the colours.
  grow(p.vertices);
  grow(p.uvs);
  if (usesColors) grow(p.colors);
}

void SpriteMeshBatch::EnsureIndexCapacity(SpriteMeshPage& p, int32_t k) {
  if (p.indices.Length() >= p.indexCount + k) return;
  // Half the present count is added as reserve, so copying stays rare: 12 indices that need 6 more
  // get an array of 12 + 6 + 6 + 6 = 30.
  rt::Array<int32_t> next(p.indexCount + p.indexCount / 2 + k + 6);
  for (int32_t i = 0; i < p.indexCount; ++i) next[i] = p.indices[i];
  p.indices = next;
}

// The page passed in must be the current one: the range takes its position from the argument but
// its page from currentList.
void SpriteMeshBatch::RecordAppend(SpriteMeshPage& page, int32_t k) {
  if (owner->recorder) owner->recorder->Record(currentList->GetCurrent(), page.indexCount, k);
  (void)page;
}

void SpriteMeshBatch::AddVertex(float x, float y, float z, float u, float v, const engine::Color& c) {
  SpriteMeshPage& p = *currentList->GetCurrent();
  EnsureVertexCapacity(p, 1);
  // The vertex's own z is an offset around the depth that StartPrimitive gave the primitive.
  p.vertices[p.vertexCount] = engine::Vector3(x, y, z * depthScale + owner->depth);
  p.uvs[p.vertexCount] = engine::Vector2(u, v);
  if (usesColors) p.colors[p.vertexCount] = c;
  ++p.vertexCount;
}

// Corners 1 and 2 take the far u, corners 0 and 1 the far v. With u = 0.25, uw = 0.5, v = 0 and vh
// = 1 the four corners get (0.25, 1), (0.75, 1), (0.75, 0) and (0.25, 0). The quad's indices use
// the first four corners.
void SpriteMeshBatch::AddCornerQuad(const rt::Array<engine::Vector3>& corners, float u, float v, float uw, float vh,
                                    const engine::Color& c) {
  SpriteMeshPage& p = EnsurePage();
  StartPrimitive(p);
  if (p.vertexCount + 4 > p.vertices.Length()) GrowVertices(p, p.vertexCount, 4);  // no call per quad
  const int32_t n = corners.Length();
  if (n <= 4) {
    // Room for four was made above: the writes need no further range checks.
    const engine::Vector3* k = corners.Data();
    engine::Vector3* vertices = p.vertices.Data() + p.vertexCount;
    engine::Vector2* uvs = p.uvs.Data() + p.vertexCount;
    engine::Color* colours = usesColors ? p.colors.Data() + p.vertexCount : nullptr;
    const float depth = owner->depth;
    for (int32_t i = 0; i < n; ++i) {
      vertices[i] = engine::Vector3(k[i].x, k[i].y, k[i].z * depthScale + depth);
      uvs[i] = engine::Vector2(u + ((i == 1 || i == 2) ? uw : 0), v + ((i == 0 || i == 1) ? vh : 0));
      if (colours) colours[i] = c;
    }
    p.vertexCount += n;
  } else {
    for (int32_t i = 0; i < n; ++i) {
      const engine::Vector3& k = corners[i];
      p.vertices[p.vertexCount] = engine::Vector3(k.x, k.y, k.z * depthScale + owner->depth);
      p.uvs[p.vertexCount] = engine::Vector2(u + ((i == 1 || i == 2) ? uw : 0), v + ((i == 0 || i == 1) ? vh : 0));
      if (usesColors) p.colors[p.vertexCount] = c;
      ++p.vertexCount;
    }
  }
  AppendQuadIndices(p);
}

// Reads exactly four corners. The texture coordinates are all zero, so the colour only reaches the
// page in a batch that uses colours.
void SpriteMeshBatch::AddColourQuad(const engine::Vector3* k, const engine::Color& c) {
  // Everything read first: the page arrays cannot alias the corners or the colour, which the
  // compiler would otherwise check at every store.
  const engine::Vector3 k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
  const engine::Color colour = c;
  SpriteMeshPage& p = EnsurePage();
  StartPrimitive(p);
  // The arrays grow as they would for four single vertices, so the lengths handed on stay.
  const int32_t first = p.vertexCount;
  // Growing in single steps gives other lengths than one step of four. Full arrays of 4 grow to 4
  // + 1 + 2 = 7 and then to 7 + 1 + 3 = 11, where one step would give 10.
  if (first + 4 > p.vertices.Length())
    for (int32_t i = 0; i < 4; ++i) GrowVertices(p, first + i, 1);
  engine::Vector3* __restrict vertices = p.vertices.Data() + first;
  engine::Vector2* __restrict uvs = p.uvs.Data() + first;
  const float depth = owner->depth, scale = depthScale;
  vertices[0] = engine::Vector3(k0.x, k0.y, k0.z * scale + depth);
  vertices[1] = engine::Vector3(k1.x, k1.y, k1.z * scale + depth);
  vertices[2] = engine::Vector3(k2.x, k2.y, k2.z * scale + depth);
  vertices[3] = engine::Vector3(k3.x, k3.y, k3.z * scale + depth);
  for (int32_t i = 0; i < 4; ++i) uvs[i] = engine::Vector2(0, 0);
  if (usesColors) {
    engine::Color* __restrict colours = p.colors.Data() + first;
    for (int32_t i = 0; i < 4; ++i) colours[i] = colour;
  }
  p.vertexCount = first + 4;
  AppendQuadIndices(p);
}

// Corners run from left and top by way of right and top, and the top edge takes v + vh. The quad
// has no z of its own, so it lies flat at the primitive's depth.
void SpriteMeshBatch::AddRectQuad(const EdgeRectF& r, float u, float v, float uw, float vh, const engine::Color& c) {
  SpriteMeshPage& p = EnsurePage();
  StartPrimitive(p);
  EnsureVertexCapacity(p, 4);
  const float z = owner->depth;
  const float xs[4] = {r.left, r.right, r.right, r.left}, ys[4] = {r.top, r.top, r.bottom, r.bottom};
  for (int i = 0; i < 4; ++i) {
    p.vertices[p.vertexCount] = engine::Vector3(xs[i], ys[i], z);
    p.uvs[p.vertexCount] = engine::Vector2(u + ((i == 1 || i == 2) ? uw : 0), v + ((i == 0 || i == 1) ? vh : 0));
    if (usesColors) p.colors[p.vertexCount] = c;
    ++p.vertexCount;
  }
  EnsureIndexCapacity(p, 6);
  RecordAppend(p, 6);
  for (int32_t k : {0, 1, 2, 0, 2, 3}) AppendIndex(p, k);
}

// With a recorder set, each call records a range of one index; AddIndices records a single range
// for the whole run.
void SpriteMeshBatch::AddIndex(int32_t n) {
  SpriteMeshPage& p = *currentList->GetCurrent();
  EnsureIndexCapacity(p, 1);
  RecordAppend(p, 1);
  AppendIndex(p, n);
}

// The array may be longer than count, but must hold at least that many values.
void SpriteMeshBatch::AddIndices(const rt::Array<int32_t>& values, int32_t count) {
  SpriteMeshPage& p = *currentList->GetCurrent();
  EnsureIndexCapacity(p, count);
  RecordAppend(p, count);
  for (int32_t i = 0; i < count; ++i) AppendIndex(p, values[i]);
}

void SpriteMeshBatch::AddTriangleIndices() {
  SpriteMeshPage& p = *currentList->GetCurrent();
  EnsureIndexCapacity(p, 3);
  RecordAppend(p, 3);
  for (int32_t k : {0, 1, 2}) AppendIndex(p, k);
}

void SpriteMeshBatch::AddQuadIndices() {
  SpriteMeshPage& p = *currentList->GetCurrent();
  EnsureIndexCapacity(p, 6);
  RecordAppend(p, 6);
  for (int32_t k : {0, 1, 2, 0, 2, 3}) AppendIndex(p, k);
}

rt::Ref<engine::Mesh> SpriteMeshBatch::UploadPage(SpriteMeshPage& p) {
  while (static_cast<int32_t>(p.triangles.size()) > p.indexCount) p.triangles.pop_back();
  // The index array has spare room behind indexCount, so the used part is copied to a list of
  // exactly that length. The list is kept between uploads.
  for (int32_t i = 0; i < p.indexCount; ++i) {
    if (static_cast<size_t>(i) < p.triangles.size())
      p.triangles[static_cast<size_t>(i)] = p.indices[i];
    else
      p.triangles.push_back(p.indices[i]);
  }
  // Cleared first, so that old triangles do not meet a vertex array they were not made for.
  p.mesh->Clear();
  p.mesh->set_vertices(p.vertices);
  p.mesh->set_uv(p.uvs);
  if (usesColors) p.mesh->set_colors(p.colors);
  p.mesh->SetTriangles(p.triangles, 0);
  return p.mesh;
}

// Uploads the current page only, not the full pages before it. Null means that nothing was ever
// added under this order.
rt::Ref<engine::Mesh> SpriteMeshBatch::BuildMesh(int32_t key) {
  for (auto& l : pageLists)
    if (l->key == key) return UploadPage(*l->GetCurrent());
  return nullptr;
}

// Returns the mesh as last uploaded; later additions to the page are not in it.
rt::Ref<engine::Mesh> SpriteMeshBatch::GetMesh(int32_t key) const {
  for (auto& l : pageLists)
    if (l->key == key) return l->GetCurrent()->mesh;
  return nullptr;
}

int32_t SpriteMeshBatch::GetTriangleCount() const {
  int32_t n = 0;
  for (auto& l : pageLists) n += l->GetIndexCount();
  return n / 3;
}

int32_t SpriteMeshBatch::GetVertexCount() const {
  int32_t n = 0;
  for (auto& l : pageLists)
    for (auto& p : l->pages) n += p->vertexCount;
  return n;
}

// Leaves the pages without mesh and arrays but keeps their counts, so a released batch must not be
// filled or drawn again. The set drops a batch after releasing it.
void SpriteMeshBatch::Release() {
  for (auto& l : pageLists)
    for (auto& p : l->pages) {
      if (engine::Object::Alive(p->mesh)) engine::Object::Destroy(p->mesh);
      p->mesh = nullptr;
      p->vertices = rt::Array<engine::Vector3>();
      p->uvs = rt::Array<engine::Vector2>();
      p->colors = rt::Array<engine::Color>();
      p->indices = rt::Array<int32_t>();
      p->triangles.clear();
    }
}

// The mesh of the very first page stands for the whole batch; the others are not looked at.
bool SpriteMeshBatch::IsMeshLost() const {
  if (pageLists.empty()) return false;
  return !engine::Mesh::Alive(pageLists.front()->pages.front()->mesh.Get());
}

void SpriteMeshBatch::DrawPageImmediate(const SpriteMeshPage& p) {
  const int32_t n = std::min(p.indexCount, p.indices.Length());
  // The arrays can differ in length, so the shortest one bounds the vertices handed over. Colours
  // count only when they are passed at all.
  const int32_t count = std::min(p.vertices.Length(), p.uvs.Length());
  const bool colours = p.usesColors && !p.colors.IsNull();
  engine::GL::DrawIndexedTriangles(p.vertices.Data(), p.uvs.Data(), colours ? p.colors.Data() : nullptr,
                                   colours ? std::min(count, p.colors.Length()) : count, p.indices.Data(), n, -99.9f,
                                   1500000.0f);
}

// ---- batch set

SpriteBatchSet::SpriteBatchSet(DrawContext* c, const rt::Ref<OffscreenLayer>& l, bool flip)
    : context(c), flipY(flip), layer(l) {
  coarseDepth = DrawContext::GetDepthBits(*c) < 17;
}

// Takes over the settings only: a copied set starts without batches, draw entries or recorders of
// the source.
SpriteBatchSet::SpriteBatchSet(const SpriteBatchSet& other)
    : rt::Object(), context(other.context), flipY(other.flipY), layer(other.layer), coarseDepth(other.coarseDepth) {}

SpriteMeshBatch& SpriteBatchSet::GetBatch(const rt::Ref<MaterialEntry>& entry) {
  auto it = batches.find(entry.Get());
  if (it != batches.end()) return *it->second;
  // Entries marked longLived get a batch without vertex colours.
  auto batch = rt::New<SpriteMeshBatch>(this, !entry->longLived, entry);
  batches.emplace(entry.Get(), batch);
  const int32_t q = entry->GetRenderQueue();
  size_t at = ordered.size();
  // Keeps the list in ascending queue order and puts a new batch before others of the same queue:
  // with A at 2000 and B at 3000, a new C at 3000 gives A, C, B.
  for (size_t i = 0; i < ordered.size(); ++i)
    if (ordered[i].first->GetRenderQueue() >= q) {
      at = i;
      break;
    }
  ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(at), {entry, batch});
  return *batch;
}

// A set without a live layer scales whenever the depth buffer is coarse; with one, the layer's own
// setting decides as well.
bool SpriteBatchSet::DepthScaled() const { return coarseDepth && (!LayerAlive(layer) || layer->depthScaling); }

void SpriteBatchSet::NextDepth(int32_t o, bool addBase) {
  int32_t b = o;
  if (addBase) b = rt::AddWrap(b, GetBaseOffset());
  if (DepthScaled()) b = rt::SatCast<int32_t>(static_cast<float>(b) * DepthFactor);
  // Depth falls with each primitive, so the value left here is the lowest of the run that ends,
  // and it is noted before the new order replaces it.
  if (depth < minDepth) minDepth = depth;
  // A higher order gives a lower starting depth. The integer steps wrap on overflow and the scaled
  // value saturates.
  depth = static_cast<float>(rt::SubWrap(kOrderZeroDepth, b));
}

int32_t SpriteBatchSet::GetBaseOffset() const {
  // Divided here because NextDepth multiplies the whole sum by the same factor, so the base comes
  // out at about its plain size.
  if (DepthScaled()) return rt::SatCast<int32_t>(static_cast<float>(kBaseOffset) / DepthFactor);
  return kBaseOffset;
}

// Touches the ordered list only; the caller still has to erase the batch from the map.
void SpriteBatchSet::RemoveOrdered(const SpriteMeshBatch* batch) {
  for (size_t i = ordered.size(); i-- > 0;)
    if (ordered[i].second.Get() == batch) {
      ordered.erase(ordered.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void SpriteBatchSet::RemoveStaleBatches() {
  std::vector<const MaterialEntry*> removed;
  for (size_t i = ordered.size(); i-- > 0;) {
    const auto& e = ordered[i].first;
    // A batch is stale when its entry was released or its image has moved into an atlas.
    if (!(e->IsReleased() || (e->GetImage() && e->GetImage()->GetInAtlas()))) continue;
    ordered[i].second->Release();
    // Draw entries point into the batch's page lists without owning them, so they must go before
    // the batch does.
    for (int32_t k = entryCount; k-- > 0;)
      if (entries[static_cast<size_t>(k)].entry.Get() == e.Get()) {
        entries.erase(entries.begin() + k);
        --entryCount;
      }
    removed.push_back(e.Get());
    ordered.erase(ordered.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The pointers serve only as keys here and are not followed.
  for (auto* e : removed) batches.erase(e);
  // A new stamp makes cached batch pointers, which were stored with the old one, fail their
  // comparison.
  if (!removed.empty()) stamp = NextStamp();
}

void SpriteBatchSet::FlushAll() {
  RemoveStaleBatches();
  for (auto& [e, b] : batches) b->Reset();
  // The recorded positions mean nothing once the pages are emptied. A cleared recorder answers
  // false to RemoveAll instead of removing newer primitives.
  for (auto& r : recorders) r->Clear();
  recorders.clear();
  order = 0;
  depth = minDepth = kFlushedDepth;
}

void SpriteBatchSet::Build() {
  removalsPending = false;
  auto core = AppCore::get_Instance();
  SceneStack* stack = core ? core->GetSceneStack() : nullptr;
  rt::Ref<Scene> top = stack ? stack->GetTop() : nullptr;
  // Idle batches are counted only while such a scene is on top. A batch that is empty for 100 of
  // these builds in a row is dropped, and a single build with triangles starts the count again.
  if (top && top->IsUnwindStop()) {
    std::vector<const MaterialEntry*> collected;
    for (auto& [e, b] : batches) {
      if (b->GetTriangleCount() != 0) {
        b->idleBuilds = 0;
      } else if (++b->idleBuilds == 100) {
        b->Release();
        RemoveOrdered(b.Get());
        collected.push_back(e);
      }
    }
    // Erased after the loop, since erasing inside it would break the iteration. The draw entries
    // need no care here because BuildMeshes fills them anew.
    for (auto* e : collected) batches.erase(e);
    if (!collected.empty()) stamp = NextStamp();
  }
  BuildMeshes(false);
}

// Applies the queued removals and uploads only changed pages; Build does neither compaction nor
// idle bookkeeping for it.
void SpriteBatchSet::RebuildChanged() {
  removalsPending = false;
  BuildMeshes(true);
}

void SpriteBatchSet::BuildMeshes(bool changedOnly) {
  // Entries are reused from the front, so only the first entryCount of them are valid.
  entryCount = 0;
  int32_t minKey = INT32_MAX, maxKey = INT32_MIN;
  const bool upload = LayerAlive(layer);
  for (auto& [entry, batch] : ordered) {
    for (auto& list : batch->pageLists) {
      int32_t sum = 0;
      for (auto& p : list->pages) {
        // Compacted before the sum is taken, so a list whose last primitive was removed gets no
        // draw entry.
        if (changedOnly && p->changed) p->Compact(recorders);
        sum += p->indexCount;
      }
      if (sum == 0) continue;
      minKey = std::min(minKey, list->key);
      maxKey = std::max(maxKey, list->key);
      if (upload)
        for (auto& p : list->pages)
          if (p->indexCount > 0 && (!changedOnly || p->changed)) {
            p->mesh = batch->UploadPage(*p);
            p->mesh->RecalculateBounds();
          }
      if (static_cast<size_t>(entryCount) == entries.size()) entries.emplace_back();
      SpriteDrawEntry& d = entries[static_cast<size_t>(entryCount)];
      d.entry = entry;
      d.pageList = list.get();
      // The order outweighs the render queue as long as queues stay below 100000: order 2 with
      // queue 3000 gives 203000, behind order 1 with queue 4000 at 104000.
      d.sortKey = rt::AddWrap(rt::MulWrap(list->key, 100000), entry->GetRenderQueue());
      ++entryCount;
    }
  }
  // With a single order the entries already follow the ordered list, so the sort is skipped.
  if (minKey != maxKey && entryCount > 0) SortEntries(entries, 0, entryCount - 1);
}

// A quicksort whose pivot is the larger of the first two differing keys, so both parts are
// non-empty and the ranges shrink. Keys 3, 1, 2 take pivot 3 and become 2, 1 and 3. Entries with
// equal keys may change places.
void SpriteBatchSet::SortEntries(std::vector<SpriteDrawEntry>& e, int32_t lo, int32_t hi) {
  while (lo < hi) {
    int32_t pivotIndex = -1;
    for (int32_t i = lo + 1; i <= hi; ++i)
      if (e[static_cast<size_t>(i)].sortKey != e[static_cast<size_t>(lo)].sortKey) {
        pivotIndex = e[static_cast<size_t>(lo)].sortKey < e[static_cast<size_t>(i)].sortKey ? i : lo;
        break;
      }
    // No differing key was found, so the range is already in order.
    if (pivotIndex < 0) return;
    const int32_t pivot = e[static_cast<size_t>(pivotIndex)].sortKey;
    int32_t l = lo, r = hi;
    while (l <= r) {
      while (l <= hi && e[static_cast<size_t>(l)].sortKey < pivot) ++l;
      while (r >= lo && e[static_cast<size_t>(r)].sortKey >= pivot) --r;
      if (l < r) {
        std::swap(e[static_cast<size_t>(l)], e[static_cast<size_t>(r)]);
        ++l;
        --r;
      }
    }
    // Recurses into the lower part and loops on the upper one.
    SortEntries(e, lo, l - 1);
    lo = l;
  }
}

// Needs the entries of a Build or RebuildChanged. The matrix applies to meshes only; immediate
// drawing uses pixel coordinates over the whole screen.
void SpriteBatchSet::DrawWithMatrix(const engine::Matrix4x4& matrix) {
  const bool meshes = LayerAlive(layer);
  bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kDrawSection);
  if (!meshes) {
    engine::GL::PushMatrix();
    engine::GL::LoadPixelMatrix();
    engine::GL::Viewport(engine::Rect(0, 0, static_cast<float>(engine::Screen::Width()),
                                      static_cast<float>(engine::Screen::Height())));
  }
  {
    // The entries of one order interleave in depth, material by material; the depth clear between
    // orders draws what the run holds first.
    const engine::Graphics::DepthSortedRun sorted;
    for (int32_t i = 0; i < entryCount; ++i) {
      const SpriteDrawEntry& d = entries[static_cast<size_t>(i)];
      // Clearing between orders keeps the depths of a lower order from hiding a higher one.
      if (i > 0 && d.pageList->key != entries[static_cast<size_t>(i - 1)].pageList->key)
        context->ClearTarget(1, 0, 0, -1);
      bool first = true;
      for (auto& p : d.pageList->pages) {
        if (p->indexCount <= 0) continue;
        // The material is set once per entry, at its first page with indices, and marked as in use
        // by the same step.
        if (first) {
          d.entry->idle = 0;
          d.entry->SetPass();
          first = false;
        }
        if (meshes)
          engine::Graphics::DrawMeshNow(p->mesh, matrix);
        else
          SpriteMeshBatch::DrawPageImmediate(*p);
        if (Log::DrawTraceOn()) DrawContext::TraceEntry(d.entry, 1);
      }
    }
  }
  if (!meshes) engine::GL::PopMatrix();
  FrameProfiler::EndIfOpen(open);
}

// Uses the same test as RemoveStaleBatches but changes nothing, so it can be asked before deciding
// to flush.
bool SpriteBatchSet::HasStaleBatches() const {
  for (auto& [e, b] : batches)
    if (b->material->IsReleased() || (b->material->GetImage() && b->material->GetImage()->GetInAtlas())) return true;
  return false;
}

void SpriteBatchSet::Clear() {
  for (auto& [e, b] : batches)
    if (b->GetTriangleCount() >= 1) b->Release();
  batches.clear();
  ordered.clear();
  // The entries still point to page lists that went with the batches, so none of them may count as
  // valid.
  entryCount = 0;
  stamp = NextStamp();
}

}  // namespace vmf
