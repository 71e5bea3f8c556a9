#include "framework/media/texture_atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "framework/app/config.h"
#include "framework/media/atlas_manager.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);
constexpr int32_t kGreen = static_cast<int32_t>(0xFF00FF00u);
constexpr int32_t kHalf = 0x80102030;  // translucent: opacity class 2

rt::Ref<PixelImage> Solid(int32_t w, int32_t h, int32_t argb, const char* tag = "img") {
  auto img = PixelImage::CreateEmpty(w, h, 5, -1);
  img->Fill(argb);
  img->SetTag(tag);
  return img;
}

std::pair<int32_t, int32_t> At(const rt::Ref<AtlasRegion>& r) { return {r->x, r->y}; }

std::vector<std::string> Lines(const rt::String& text) {
  std::vector<std::string> out;
  for (const rt::String& s : text.Split(u'\n')) out.push_back(s.ToUtf8());
  return out;
}

class TextureAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AtlasManager::GetInstance()->SetEnabled(true);
    atlas_ = TextureAtlas::Create(0, 64, 64, -1, -1);
  }
  void TearDown() override {
    if (atlas_) atlas_->Destroy();
    for (const auto& p : PixelImage::GetLoadedImages()) p->Release();
    Config::LogEnabled = false;
  }
  rt::Ref<AtlasRegion> Add(const rt::Ref<PixelImage>& img) {
    img->SetAtlasIndex(0);
    return atlas_->GetOrAdd(img);
  }
  rt::Ref<TextureAtlas> atlas_;
};

TEST_F(TextureAtlasTest, CreateRoundsSidesAndMakesTheGrid) {
  auto a = TextureAtlas::Create(7, 300, 200, -1, -1);
  ASSERT_TRUE(a->GetImage());
  EXPECT_EQ(a->GetImage()->GetWidth(), 512);
  EXPECT_EQ(a->GetImage()->GetHeight(), 256);
  EXPECT_EQ(static_cast<int32_t>(a->GetImage()->GetTexture2D()->format()), 5);
  EXPECT_EQ(static_cast<int32_t>(a->GetImage()->GetTexture2D()->filterMode()), 0);
  EXPECT_EQ(a->GetImage()->GetTag().ToUtf8(), "atlas7");
  EXPECT_EQ(a->GetColumns().size(), 512u);
  EXPECT_EQ(a->GetCellRows(), 8);
  EXPECT_EQ(a->GetCellColumns(), 16);
  EXPECT_EQ(a->GetImage()->GetPixelArgb(100, 100), 0);
  int32_t total, used, holes, images, placed;
  a->GetStats(total, used, holes, images, placed);
  EXPECT_EQ(std::vector<int32_t>({total, used, holes, images, placed}), std::vector<int32_t>({512 * 256, 0, 0, 0, 0}));
  a->Destroy();
  EXPECT_THROW(TextureAtlas::Create(0, 16, 64, -1, -1), rt::ArgumentOutOfRangeException);
}

TEST_F(TextureAtlasTest, ColumnScanKeepsAOnePixelGutter) {
  auto a = Solid(10, 10, kRed), b = Solid(10, 10, kGreen);
  auto ra = Add(a), rb = Add(b);
  EXPECT_EQ(At(ra), std::make_pair(0, 0));
  EXPECT_EQ(At(rb), std::make_pair(11, 0));
  EXPECT_TRUE(ra->IsValid() && a->GetInAtlas());
  // Columns 0-9 and 11-20 lie below the images; the stable sort keeps the rest first by x.
  const auto& cols = atlas_->GetColumns();
  EXPECT_EQ(cols[0].x, 10);
  EXPECT_EQ(cols[0].y, 0);
  EXPECT_EQ(cols[1].x, 21);
  for (const auto& c : cols) {
    if (c.x < 10) {
      EXPECT_EQ(c.y, 11);
    }
  }
  // The images' own textures are gone; their pixels read through the atlas.
  EXPECT_TRUE(a->GetTexture().IsNull());
  EXPECT_EQ(b->GetPixelArgb(0, 0), kGreen);
  EXPECT_EQ(atlas_->GetImage()->GetPixelArgb(11, 9), kGreen);
  EXPECT_EQ(atlas_->GetImage()->GetPixelArgb(10, 0), 0);
  // Asking again returns the same region; adding directly twice is refused.
  EXPECT_EQ(atlas_->GetOrAdd(a), ra);
  EXPECT_THROW(atlas_->AddImage(a, 0, 0), rt::ArgumentException);
  // A region wider than the atlas never fits; one as wide fits at column 0 only.
  auto wide = Solid(65, 4, kRed);
  EXPECT_FALSE(Add(wide)->IsValid());
  EXPECT_FALSE(wide->GetTexture().IsNull());
  auto full = Solid(64, 4, kRed);
  EXPECT_EQ(At(Add(full)), std::make_pair(0, 11));  // touches neither image grown by one
}

TEST_F(TextureAtlasTest, HolesScoreTieAndBlock) {
  auto big = Solid(20, 20, kRed), other = Solid(20, 20, kRed);
  Add(big);
  Add(other);  // at (21, 0)
  atlas_->Remove(big);
  EXPECT_EQ(big->GetAtlasSlot(), -1);
  EXPECT_TRUE(big->GetAtlasRegion().IsNull());
  ASSERT_EQ(atlas_->GetHoles().size(), 1u);
  EXPECT_EQ(atlas_->GetImage()->GetPixelArgb(5, 5), 0);  // cleared
  // The hole stands in the cells in the region's place: a 20 x 18 takes it (score 0).
  bool holeInCell = false;
  for (const auto& r : atlas_->GetCell(0, 0)) holeInCell |= r == atlas_->GetHoles()[0];
  EXPECT_TRUE(holeInCell);
  auto fit = Solid(20, 18, kGreen);
  EXPECT_EQ(At(Add(fit)), std::make_pair(0, 0));
  EXPECT_TRUE(atlas_->GetHoles().empty());  // the remainder is dropped

  // 15 x 15 scores 25025 and goes to the column scan while a column fits.
  atlas_->Remove(fit);
  auto mid = Solid(15, 15, kGreen);
  EXPECT_EQ(At(Add(mid)), std::make_pair(42, 0));
  EXPECT_EQ(atlas_->GetHoles().size(), 1u);
  // A 64 x 41 fills the rest; a 16 x 16 then finds no column and takes the hole despite its
  // score.
  auto filler = Solid(64, 41, kRed);
  EXPECT_TRUE(Add(filler)->IsValid());
  auto late = Solid(16, 16, kGreen);
  EXPECT_EQ(At(Add(late)), std::make_pair(0, 0));

  // Equal scores: the hole freed first wins.
  auto b = TextureAtlas::Create(1, 64, 64, -1, -1);
  auto p = Solid(8, 8, kRed), q = Solid(8, 8, kRed);
  p->SetAtlasIndex(1), q->SetAtlasIndex(1);
  b->GetOrAdd(p);
  b->GetOrAdd(q);  // (9, 0)
  b->Remove(q);
  b->Remove(p);
  auto r = Solid(8, 8, kGreen);
  r->SetAtlasIndex(1);
  EXPECT_EQ(At(b->GetOrAdd(r)), std::make_pair(9, 0));
  b->Destroy();
}

TEST_F(TextureAtlasTest, RestoreResetDestroyAndStats) {
  auto a = Solid(10, 10, kRed), b = Solid(6, 4, kGreen);
  Add(a);
  Add(b);
  int32_t total, used, holes, images, placed;
  atlas_->GetStats(total, used, holes, images, placed);
  EXPECT_EQ(std::vector<int32_t>({total, used, holes, images, placed}),
            std::vector<int32_t>({64 * 64, 124, 0, 2, 2}));
  atlas_->Restore(a);
  ASSERT_FALSE(a->GetTexture().IsNull());
  EXPECT_FALSE(a->GetInAtlas());
  EXPECT_EQ(a->GetPixelArgb(9, 9), kRed);
  EXPECT_EQ(a->GetAtlasSlot(), -1);
  atlas_->GetStats(total, used, holes, images, placed);
  EXPECT_EQ(std::vector<int32_t>({used, holes, images, placed}), std::vector<int32_t>({24, 100, 1, 1}));
  // Removing or restoring an image that is not in the atlas only clears its index.
  auto stranger = Solid(2, 2, kRed);
  stranger->SetAtlasIndex(5);
  atlas_->Restore(stranger);
  EXPECT_EQ(stranger->GetAtlasSlot(), -1);

  atlas_->Reset();
  EXPECT_TRUE(atlas_->GetImages().empty());
  EXPECT_TRUE(atlas_->GetHoles().empty());
  EXPECT_FALSE(atlas_->GetLayoutChanged());
  EXPECT_TRUE(b->GetAtlasRegion().IsNull());
  for (const auto& c : atlas_->GetColumns()) EXPECT_EQ(c.y, 0);

  // Destroy gives every image its own texture back and releases the backing image.
  auto c = Solid(5, 5, kGreen);
  Add(c);
  auto backing = atlas_->GetImage();
  atlas_->Destroy();
  EXPECT_TRUE(backing->IsReleased());
  EXPECT_TRUE(atlas_->GetImage().IsNull());
  EXPECT_EQ(c->GetPixelArgb(4, 4), kGreen);
  atlas_ = nullptr;
}

TEST_F(TextureAtlasTest, LevelRepackAndSortBySize) {
  auto tall = Solid(10, 30, kRed), small = Solid(5, 5, kGreen);
  Add(small);
  Add(tall);
  atlas_->Level();
  const auto& cols = atlas_->GetColumns();
  for (size_t i = 0; i < cols.size(); ++i) EXPECT_EQ(cols[i].x, static_cast<int32_t>(i));
  for (const auto& c : cols) EXPECT_EQ(c.y, 31);
  auto next = Solid(4, 4, kRed);
  EXPECT_EQ(At(Add(next)), std::make_pair(0, 31));

  // Repack without a change does nothing; after a removal it packs largest first from the top.
  atlas_->Repack();
  EXPECT_FALSE(atlas_->GetLayoutChanged());
  atlas_->Remove(next);
  atlas_->Repack();
  EXPECT_FALSE(atlas_->GetLayoutChanged());
  EXPECT_EQ(At(atlas_->GetRegion(tall)), std::make_pair(0, 0));
  EXPECT_EQ(At(atlas_->GetRegion(small)), std::make_pair(11, 0));
  EXPECT_EQ(small->GetPixelArgb(4, 4), kGreen);
  EXPECT_EQ(tall->GetPixelArgb(9, 29), kRed);
  EXPECT_TRUE(atlas_->GetHoles().empty());

  // Images outside an atlas sort last in their order; the rest by width + 100 x height.
  auto w1 = Solid(50, 1, kRed, "w1"), h2 = Solid(1, 2, kRed, "h2"), out1 = Solid(9, 9, kRed, "o1"),
       out2 = Solid(8, 8, kRed, "o2"), eq = Solid(1, 2, kRed, "eq");
  for (auto& i : {w1, h2, eq}) i->SetAtlasIndex(3);
  rt::Array<rt::Ref<PixelImage>> list{out1, w1, out2, h2, eq};
  TextureAtlas::SortBySize(list);
  std::vector<std::string> tags;
  for (const auto& i : list) tags.push_back(i->GetTag().ToUtf8());
  EXPECT_EQ(tags, (std::vector<std::string>{"h2", "eq", "w1", "o1", "o2"}));
}

TEST_F(TextureAtlasTest, HoleScoreAboveOneThousandPixels) {
  // (1500 - 10)^2 x 1001 leaves 32 bits; held in 64 the hole is not taken at once.
  auto a = TextureAtlas::Create(2, 2048, 2048, -1, -1);
  auto huge = Solid(1500, 1500, kRed), tiny = Solid(10, 10, kGreen);
  huge->SetAtlasIndex(2), tiny->SetAtlasIndex(2);
  a->GetOrAdd(huge);
  a->Remove(huge);
  EXPECT_EQ(At(a->GetOrAdd(tiny)), std::make_pair(1501, 0));
  a->Destroy();
}

TEST_F(TextureAtlasTest, LayoutTextSavesAndRestoresPlacements) {
  auto small = TextureAtlas::Create(3, 32, 32, -1, -1);
  std::vector<std::string> lines = Lines(small->SaveLayout());
  // The count, one line per column, the placement count.
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[0], "32");
  EXPECT_EQ(lines[1], "0,0");
  EXPECT_EQ(lines[32], "31,0");
  EXPECT_EQ(lines[33], "0");
  small->Destroy();

  auto a = Solid(10, 8, kHalf, "a");
  Add(a);
  lines = Lines(atlas_->SaveLayout());
  EXPECT_EQ(lines.back(), "a,0,0,10,8,2");
  EXPECT_EQ(lines[lines.size() - 2], "1");
  auto unnamed = Solid(3, 3, kRed, "");
  Add(unnamed);  // left out of the text
  EXPECT_EQ(Lines(atlas_->SaveLayout()).size(), lines.size());

  // A saved placement puts a 10 x 8 "a" at its place without a layout change; a 10 x 9 "a" is
  // placed normally, around the reserved rectangle.
  atlas_->LoadLayout("2\n5,0\n0,3\n2\na,20,20,10,8,2\nb,-1,-1,4,4");
  EXPECT_EQ(atlas_->GetSaved().size(), 2u);
  EXPECT_EQ(atlas_->GetColumns()[0].x, 5);
  EXPECT_EQ(atlas_->GetColumns()[1].y, 3);
  auto a2 = Solid(10, 8, kHalf, "a");
  auto r = Add(a2);
  EXPECT_EQ(At(r), std::make_pair(20, 20));
  EXPECT_TRUE(r->IsValid() && r->reserved);
  EXPECT_FALSE(atlas_->GetLayoutChanged());
  auto a3 = Solid(10, 9, kRed, "a");
  auto r3 = Add(a3);
  EXPECT_TRUE(r3->IsValid());
  EXPECT_FALSE(r3->reserved);
  EXPECT_FALSE(TextureAtlas::Overlaps(r3->x - 1, r3->y - 1, 12, 11, 20, 20, 10, 8));
  // The five-field line reserves nothing and leaves "b" 4 x 4 unplaced, on its own texture.
  auto b = Solid(4, 4, kGreen, "b");
  auto rb = Add(b);
  EXPECT_FALSE(rb->IsValid());
  EXPECT_TRUE(rb->reserved);
  EXPECT_EQ(b->GetPixelArgb(0, 0), kGreen);
  EXPECT_EQ(Lines(atlas_->SaveLayout()).back(), "b,-1,-1,4,4,0");
}

TEST_F(TextureAtlasTest, LayoutSkipNamesAndMalformedText) {
  struct Case {
    std::vector<const char*> skip;
    std::vector<std::string> kept;
  } cases[] = {
      {{}, {"b", "b.png", "c", "c.png"}},
      {{"b"}, {"c", "c.png"}},
      {{"c.png"}, {"b", "b.png", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept.size());
    rt::Array<rt::String> skip(static_cast<int32_t>(c.skip.size()));
    for (size_t i = 0; i < c.skip.size(); ++i) skip[static_cast<int32_t>(i)] = c.skip[i];
    atlas_->LoadLayout("0\n4\nb,0,0,2,2,0\nb.png,4,0,2,2,0\nc,8,0,2,2,0\nc.png,12,0,2,2,0", skip);
    std::vector<std::string> kept;
    for (const auto& [key, entry] : atlas_->GetSaved()) kept.push_back(rt::String(key).ToUtf8());
    std::vector<std::string> expected;
    for (const auto& k : c.kept) expected.push_back(k + ",2,2");
    EXPECT_EQ(kept, expected);
  }
  // A text that does not read leaves no saved placements and the atlas reset; logging on or off.
  Add(Solid(4, 4, kRed));
  for (bool log : {false, true}) {
    Config::LogEnabled = log;
    for (const char* bad :
         {"x\n0", "2\n0,0", "1\n0,0\n1\na,1", "1\n0,zz\n0", "0\n2\na,0,0,1,1,0", "2000000000\n0,0\n0"}) {
      SCOPED_TRACE(bad);
      atlas_->LoadLayout(bad);
      EXPECT_TRUE(atlas_->GetSaved().empty());
      EXPECT_TRUE(atlas_->GetImages().empty());
    }
  }
}

TEST_F(TextureAtlasTest, AttachedAtlasServesImagesFromItsTexture) {
  // A saved texture: red at (0, 0) 4 x 4, green at (8, 0) 2 x 3.
  auto saved = PixelImage::CreateEmpty(64, 64, 5, -1);
  saved->Fill(0);
  saved->FillRect(0, 0, 4, 4, kRed);
  saved->FillRect(8, 0, 2, 3, kGreen);
  auto shared = saved->GetTexture();
  atlas_->AttachLoaded(saved, "0\n2\nred,0,0,4,4,0\ngreen,8,0,2,3,1", nullptr);
  EXPECT_EQ(atlas_->GetLoaded(), 1);
  EXPECT_EQ(atlas_->GetImage(), saved);
  EXPECT_EQ(saved->GetTag().ToUtf8(), "atlas0");

  engine::RgbaImage four(4, 4), other(5, 5);
  auto png4 = rt::Array<uint8_t>::FromVector(engine::EncodePng(four));
  auto png5 = rt::Array<uint8_t>::FromVector(engine::EncodePng(other));
  EXPECT_TRUE(atlas_->ImageFromLayout("red", png5).IsNull());
  EXPECT_TRUE(atlas_->ImageFromLayout("blue", png4).IsNull());
  auto red = atlas_->ImageFromLayout("red", png4);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->GetTexture(), shared);
  EXPECT_EQ(red->GetWidth(), 4);
  EXPECT_TRUE(red->GetInAtlas());
  EXPECT_EQ(red->GetAtlasSlot(), 0);
  EXPECT_EQ(red->GetOpacityClass(), 0);
  EXPECT_EQ(red->GetPixelArgb(3, 3), kRed);
  // Releasing it only forgets the shared texture: the atlas keeps drawing from it.
  EXPECT_TRUE(red->Release());
  EXPECT_FALSE(shared->IsDestroyed());
  EXPECT_EQ(saved->GetPixelArgb(8, 2), kGreen);
  // An atlas that was not attached serves nothing.
  auto plain = TextureAtlas::Create(4, 32, 32, -1, -1);
  EXPECT_TRUE(plain->ImageFromLayout("red", png4).IsNull());
  plain->Destroy();
}

TEST_F(TextureAtlasTest, ExportWholeTrimmedAndTheFallback) {
  auto decode = [](const rt::Array<uint8_t>& bytes) {
    return engine::DecodeImage(std::span<const uint8_t>(bytes.Data(), static_cast<size_t>(bytes.Length())));
  };
  // Nothing placed: the trimmed export has nothing to hold and falls back to the whole texture.
  for (bool log : {false, true}) {
    Config::LogEnabled = log;
    EXPECT_EQ(decode(atlas_->EncodeImage(true)).width, 64);
  }
  Add(Solid(10, 8, kHalf));
  Add(Solid(3, 12, kRed));
  auto whole = decode(atlas_->EncodeImage());
  EXPECT_EQ(whole.width, 64);
  EXPECT_EQ(whole.height, 64);
  auto trimmed = decode(atlas_->EncodeImage(true));
  EXPECT_EQ(trimmed.width, 14);
  EXPECT_EQ(trimmed.height, 12);
  // Alpha is kept, top row first.
  EXPECT_EQ(trimmed.At(0, 0)[3], 0x80);
  EXPECT_EQ(trimmed.At(11, 11)[0], 0xFF);
  EXPECT_EQ(trimmed.At(0, 11)[3], 0);
}

}  // namespace
}  // namespace vmf
