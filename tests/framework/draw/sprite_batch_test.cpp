// The sprite mesh batcher and the batch sets: pages, quads, indices, depths, compaction with
// recorders, batch order, depth order, flushing, idle collection, sorting and incremental builds.
#include <gtest/gtest.h>

#include "framework/app/app_core.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/media/pixel_image.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

class Batches : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    g = Screen();
    set = g->BatchSets[0];
    set->FlushAll();
  }
  rt::Ref<MaterialEntry> Entry(int32_t queueOffset, bool longLived = false) {
    auto e = rt::New<MaterialEntry>(engine::Shader::Compile("shader \"Test/Batch\"\nqueue 10"), nullptr);
    e->SetQueueOffset(queueOffset);
    e->longLived = longLived;
    return e;
  }
  static void Quad(SpriteMeshBatch& b) {
    b.BeginPrimitive();
    for (int i = 0; i < 4; ++i) b.AddVertex(static_cast<float>(i), 0, 0, engine::Color::White());
    b.AddQuadIndices();
  }
  rt::Ref<DrawContext> g;
  rt::Ref<SpriteBatchSet> set;
};

TEST_F(Batches, PagesSplitAtTheLimitAndAreReusedAfterAReset) {
  auto& b = set->GetBatch(Entry(0));
  auto page = b.BeginPrimitive();
  page->vertexCount = 59999;
  page->indexCount = 54999;
  EXPECT_EQ(b.BeginPrimitive().Get(), page.Get());  // at the limit: same page
  page->vertexCount = 60000;
  auto next = b.BeginPrimitive();
  EXPECT_NE(next.Get(), page.Get());
  EXPECT_EQ(b.pageLists[0]->pages.size(), 2u);
  next->indexCount = 55000;
  EXPECT_EQ(b.pageLists[0]->pages.size(), 2u);
  b.BeginPrimitive();
  EXPECT_EQ(b.pageLists[0]->pages.size(), 3u);
  b.Reset();
  EXPECT_EQ(b.pageLists[0]->current, 0);
  page->vertexCount = 60000;
  b.BeginPrimitive();
  EXPECT_EQ(b.pageLists[0]->pages.size(), 3u);  // the second page is taken again, not a new one
  EXPECT_EQ(b.pageLists[0]->current, 1);
}

TEST_F(Batches, QuadsIndicesAndDepths) {
  auto& b = set->GetBatch(Entry(0));
  ASSERT_FLOAT_EQ(b.depthScale, 1024);  // no layer: the immediate path
  ASSERT_FLOAT_EQ(b.depthStep, 107.52f);
  Quad(b);
  rt::Array<engine::Vector3> corners(4);
  for (int i = 0; i < 4; ++i) corners[i] = engine::Vector3(static_cast<float>(i), 1, 0);
  const float before = set->depth;
  b.AddCornerQuad(corners, 0.25f, 0.5f, 0.5f, 0.25f);
  auto& p = *b.pageLists[0]->GetCurrent();
  const float uv[4][2] = {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.5f}, {0.25f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(p.uvs[4 + i].x, uv[i][0]);
    EXPECT_FLOAT_EQ(p.uvs[4 + i].y, uv[i][1]);
    EXPECT_FLOAT_EQ(p.vertices[4 + i].z, before - b.depthStep);
  }
  const int32_t idx[6] = {4, 5, 6, 4, 6, 7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.indices[6 + i], idx[i]);

  // A vertex's own z is scaled: z 2 at a set depth of 750,000 (before the depth step).
  set->depth = 750000 + b.depthStep;
  b.BeginPrimitive();
  b.AddVertex(0, 0, 2, engine::Color::White());
  EXPECT_FLOAT_EQ(p.vertices[p.vertexCount - 1].z, 752048);

  // Index growth: from 10 by a quad on an array of fewer than 16 gives 10 + 5 + 6 + 6.
  auto& fresh = set->GetBatch(Entry(1));
  auto& q = *fresh.BeginPrimitive();
  q.indices = rt::Array<int32_t>(12);
  q.indexCount = 10;
  fresh.AddQuadIndices();
  EXPECT_EQ(q.indices.Length(), 27);

  // A batch without colours keeps none.
  auto& plain = set->GetBatch(Entry(2, true));
  Quad(plain);
  EXPECT_EQ(plain.pageLists[0]->GetCurrent()->colors.Length(), 0);
  EXPECT_FALSE(plain.get_UsesColors());
}

TEST_F(Batches, CompactionWithRecorders) {
  auto& b = set->GetBatch(Entry(0));
  auto rec = rt::New<PrimitiveRecorder>();
  Quad(b);
  set->recorder = rec;
  set->recorders.push_back(rec);
  Quad(b);  // recorded
  set->recorder = nullptr;
  auto later = rt::New<PrimitiveRecorder>();
  set->recorder = later;
  set->recorders.push_back(later);
  Quad(b);
  set->recorder = nullptr;
  auto& p = *b.pageLists[0]->GetCurrent();
  p.Compact(set->recorders);  // nothing queued: unchanged
  EXPECT_EQ(p.indexCount, 18);
  ASSERT_TRUE(rec->RemoveAll());
  EXPECT_TRUE(set->removalsPending);
  p.Compact(set->recorders);
  EXPECT_EQ(p.vertexCount, 8);
  EXPECT_EQ(p.indexCount, 12);
  EXPECT_EQ(p.indices[6], 4);  // the last quad moved down by four vertices
  EXPECT_EQ((*later->ranges)[0][0], 6);  // and its recorded first position by six
  EXPECT_TRUE(p.removals.empty());
  rec->Clear();
  EXPECT_FALSE(rec->RemoveAll());
  EXPECT_EQ(PrimitiveRecorder::Combine(nullptr, later).Get(), later.Get());
}

TEST_F(Batches, BatchOrderAndDepths) {
  auto e20 = Entry(10), e10a = Entry(0), e10b = Entry(0);
  set->GetBatch(e20);
  set->GetBatch(e10a);
  set->GetBatch(e10b);
  ASSERT_EQ(set->ordered.size(), 3u);
  EXPECT_EQ(set->ordered[0].first.Get(), e10b.Get());  // the newest of equal queues first
  EXPECT_EQ(set->ordered[1].first.Get(), e10a.Get());
  EXPECT_EQ(set->ordered[2].first.Get(), e20.Get());
  EXPECT_EQ(&set->GetBatch(e20), set->ordered[2].second.Get());

  set->coarseDepth = false;
  set->NextDepth(5, false);
  EXPECT_FLOAT_EQ(set->depth, 749995);
  set->NextDepth(5, true);
  EXPECT_FLOAT_EQ(set->depth, 1499995);
  EXPECT_FLOAT_EQ(set->minDepth, 749995);
  set->coarseDepth = true;
  SpriteBatchSet::DepthFactor = 0.5f;
  set->NextDepth(5, true);
  EXPECT_FLOAT_EQ(set->depth, 1499997);
  SpriteBatchSet::DepthFactor = 1.0f;

  set->FlushAll();
  EXPECT_FLOAT_EQ(set->depth, SpriteBatchSet::kFlushedDepth);
  EXPECT_FLOAT_EQ(set->minDepth, SpriteBatchSet::kFlushedDepth);
  EXPECT_EQ(set->order, 0);
  set->RestoreDepth();
  EXPECT_FLOAT_EQ(set->depth, SpriteBatchSet::kFlushedDepth);
}

// A stack whose top scene the test sets, without running the stack.
class FixedStack : public SceneStack {
 public:
  void SetTop(const rt::Ref<Scene>& s) { scenes.assign(1, s); }
  void Empty() { scenes.clear(); }
};

class UnwindScene : public Scene {
 public:
  UnwindScene() : Scene(1) {}
  bool IsUnwindStop() override { return stop; }
  bool stop = true;
};

TEST_F(Batches, IdleBatchesAreCollectedOnlyUnderAnUnwindStop) {
  FixedStack stack;  // before the core: its text style is made at once
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  auto scene = rt::New<UnwindScene>();
  stack.SetTop(scene);
  ASSERT_EQ(stack.GetTop().Get(), scene.Get());
  auto entry = Entry(0);
  auto& b = set->GetBatch(entry);
  for (int i = 0; i < 99; ++i) set->Build();
  EXPECT_EQ(b.idleBuilds, 99);
  Quad(b);
  set->Build();  // one triangle resets the count
  EXPECT_EQ(b.idleBuilds, 0);
  set->FlushAll();
  scene->stop = false;
  for (int i = 0; i < 150; ++i) set->Build();
  EXPECT_EQ(set->batches.size(), 1u);
  scene->stop = true;
  for (int i = 0; i < 100; ++i) set->Build();
  EXPECT_EQ(set->batches.size(), 0u);
  EXPECT_TRUE(set->ordered.empty());
  stack.Empty();
  AppCore::SetInstance(nullptr);
}

TEST_F(Batches, SortKeysClearsBetweenKeysAndStaleBatches) {
  engine::DrawLog::enabled = true;
  auto e5 = Entry(-5), e7 = Entry(-3);
  set->SetOrder(1);
  Quad(set->GetBatch(e5));
  set->SetOrder(0);
  Quad(set->GetBatch(e7));
  set->Build();
  ASSERT_EQ(set->entryCount, 2);
  EXPECT_EQ(set->entries[0].sortKey, 0 * 100000 + 7);
  EXPECT_EQ(set->entries[1].sortKey, 1 * 100000 + 5);
  engine::DrawLog::Clear();
  set->DrawWithMatrix(engine::Matrix4x4::identity());
  ASSERT_EQ(engine::DrawLog::Entries().size(), 3u);  // page, target clear, page
  EXPECT_NE(engine::DrawLog::Entries()[1].pass.ToUtf8().find("Special"), std::string::npos);

  std::vector<SpriteDrawEntry> v(6);
  const int32_t keys[6] = {5, 3, 5, 1, 3, 0};
  for (int i = 0; i < 6; ++i) v[static_cast<size_t>(i)].sortKey = keys[i];
  SpriteBatchSet::SortEntries(v, 0, 5);
  for (int i = 1; i < 6; ++i) EXPECT_LE(v[static_cast<size_t>(i - 1)].sortKey, v[static_cast<size_t>(i)].sortKey);

  // A released entry makes its batch stale; the next flush drops it before any entry uses it.
  EXPECT_FALSE(set->HasStaleBatches());
  e5->Release();
  EXPECT_TRUE(set->HasStaleBatches());
  set->FlushAll();
  EXPECT_EQ(set->batches.size(), 1u);
  EXPECT_EQ(set->entryCount, 1);
  EXPECT_EQ(set->entries[0].entry.Get(), e7.Get());
}

TEST_F(Batches, LayerSetsUploadOnlyChangedPages) {
  auto layer = OffscreenLayer::Create(nullptr, nullptr, nullptr, 0, 1);
  auto own = rt::New<SpriteBatchSet>(g.Get(), layer, false);
  own->FlushAll();
  auto& b = own->GetBatch(Entry(0));
  EXPECT_FLOAT_EQ(b.depthStep, b.depthScale * 0.105f);
  Quad(b);
  own->SetOrder(2);
  Quad(b);
  own->Build();
  ASSERT_EQ(own->entryCount, 2);
  auto& first = *b.pageLists[0]->GetCurrent();
  auto& second = *b.pageLists[1]->GetCurrent();
  EXPECT_EQ(first.mesh->vertexCount(), first.vertices.Length());
  EXPECT_EQ(first.mesh->Triangles().size(), 6u);
  first.changed = false;
  second.changed = false;
  own->SetOrder(2);
  Quad(b);  // only the second page changes
  first.mesh->Clear();
  own->RebuildChanged();
  EXPECT_EQ(first.mesh->vertexCount(), 0);  // not uploaded again
  EXPECT_EQ(second.mesh->Triangles().size(), 12u);
  // A set whose pages hold no indices has no entries.
  own->FlushAll();
  own->Build();
  EXPECT_EQ(own->entryCount, 0);
}

}  // namespace
}  // namespace vmf::testing
