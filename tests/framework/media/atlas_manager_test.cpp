#include "framework/media/atlas_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/gfx/image_codec.h"
#include "framework/app/config.h"
#include "runtime/exceptions.h"
#include "tests/framework/storage/storage_fixture.h"

namespace vmf {
namespace {

constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);

rt::Ref<PixelImage> Solid(int32_t w, int32_t h, const char* tag = "img") {
  auto img = PixelImage::CreateEmpty(w, h, 5, -1);
  img->Fill(kRed);
  img->SetTag(tag);
  return img;
}

class AtlasManagerTest : public testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    m_ = AtlasManager::GetInstance();
    m_->SetEnabled(true);
    m_->DestroyAll();
  }
  void TearDown() override {
    m_->SetEnabled(true);
    m_->DestroyAll();
    for (const auto& p : PixelImage::GetLoadedImages()) p->Release();
    Config::LogEnabled = false;
    StorageFixture::TearDown();
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / "files" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / "files" / name); }
  rt::Ref<AtlasManager> m_;
};

TEST_F(AtlasManagerTest, OnDemandSlotsAndResultCodes) {
  const int32_t before = m_->GetCount();
  auto img = Solid(10, 10);
  EXPECT_EQ(m_->AddImage(std::max(before, 3), img), 0);
  const int32_t slot = std::max(before, 3);
  EXPECT_EQ(m_->GetCount(), slot + 1);
  for (int32_t i = 0; i < slot; ++i) EXPECT_TRUE(m_->GetAtlas(i).IsNull());
  ASSERT_TRUE(m_->GetAtlas(slot));
  EXPECT_EQ(m_->GetAtlas(slot)->GetImage()->GetWidth(), 512);
  EXPECT_THROW(m_->GetAtlas(slot + 1), rt::IndexOutOfRangeException);
  // Too large for the on-demand atlas: no room, the own texture stays.
  auto big = Solid(600, 20);
  EXPECT_EQ(m_->AddImage(slot, big), 2);
  EXPECT_FALSE(big->GetTexture().IsNull());
  // The image layer's side: slot -1 takes it out, a disabled manager takes nothing.
  img->SetAtlasIndex(slot);
  EXPECT_EQ(img->SetAtlasSlot(-1), 0);
  EXPECT_FALSE(img->GetInAtlas());
  EXPECT_EQ(img->GetPixelArgb(0, 0), kRed);  // restored
  EXPECT_EQ(img->SetAtlasSlot(slot), 0);
  EXPECT_TRUE(img->GetInAtlas());
  m_->SetEnabled(false);
  EXPECT_EQ(img->SetAtlasSlot(0), 1);
  EXPECT_EQ(m_->AddImage(slot + 5, Solid(2, 2)), 1);  // no atlas there, none made
  m_->CreateAtlas(slot + 5, 64, 64, -1, -1);
  EXPECT_EQ(m_->GetCount(), slot + 1);
  m_->SetEnabled(true);
  // An image without a texture is not taken.
  auto unloaded = rt::New<PixelImage>(rt::String("no/such.png"), -1, -1);
  EXPECT_EQ(unloaded->SetAtlasSlot(slot), 1);
}

TEST_F(AtlasManagerTest, CreateReusesOrReplacesAndEnsure) {
  m_->CreateAtlas(0, 512, 512, -1, -1);
  auto atlas = m_->GetAtlas(0);
  auto img = Solid(8, 8);
  EXPECT_EQ(img->SetAtlasSlot(0), 0);
  // Same size and format: the object stays, emptied, the image back on its own texture.
  m_->CreateAtlas(0, 512, 512, -1, -1);
  EXPECT_EQ(m_->GetAtlas(0), atlas);
  EXPECT_TRUE(atlas->GetImages().empty());
  EXPECT_FALSE(img->GetTexture().IsNull());
  EXPECT_EQ(img->GetPixelArgb(7, 7), kRed);
  // 500 x 500 is not the backing's 512 x 512: replaced by a new 512 x 512.
  m_->CreateAtlas(0, 500, 500, -1, -1);
  EXPECT_NE(m_->GetAtlas(0), atlas);
  EXPECT_EQ(m_->GetAtlas(0)->GetImage()->GetWidth(), 512);
  // Ensure keeps any atlas for size -1, keeps a matching one, replaces another size.
  atlas = m_->GetAtlas(0);
  m_->EnsureAtlas(0, -1);
  EXPECT_EQ(m_->GetAtlas(0), atlas);
  m_->EnsureAtlas(0, 512);
  EXPECT_EQ(m_->GetAtlas(0), atlas);
  m_->EnsureAtlas(0, 256);
  EXPECT_EQ(m_->GetAtlas(0)->GetImage()->GetWidth(), 256);
  m_->EnsureAtlas(2, -1);
  EXPECT_EQ(m_->GetAtlas(2)->GetImage()->GetWidth(), 512);

  // DestroyAll keeps the list's length with every slot empty.
  const int32_t count = m_->GetCount();
  m_->DestroyAll();
  EXPECT_EQ(m_->GetCount(), count);
  for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(m_->GetAtlas(i).IsNull());
  m_->DestroyAtlas(-1);
  m_->DestroyAtlas(count + 3);
  EXPECT_EQ(m_->GetCount(), count);
}

TEST_F(AtlasManagerTest, PackImagesLevelsThenMovesToTheNextSlot) {
  // Four 20 x 20 images in 32 x 32 atlases: one each.
  auto make = [] {
    rt::Array<rt::Ref<PixelImage>> list(4);
    for (int32_t i = 0; i < 4; ++i) list[i] = Solid(20, 20);
    return list;
  };
  auto one = make();
  m_->PackImages(0, 32, one, nullptr);
  int32_t placed = 0;
  for (const auto& i : one) placed += i->GetInAtlas();
  EXPECT_EQ(placed, 1);
  EXPECT_FALSE(m_->GetAtlas(0)->GetApplyPending());
  EXPECT_FALSE(m_->GetDeferApply());

  auto two = make();
  m_->PackImages(4, 2, 32, two, nullptr);
  std::vector<int32_t> slots;
  for (const auto& i : two) slots.push_back(i->GetInAtlas() ? i->GetAtlasSlot() : -1);
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(slots, (std::vector<int32_t>{-1, -1, 4, 5}));

  // A layout given to the batch places by name.
  auto named = rt::Array<rt::Ref<PixelImage>>{Solid(4, 4, "n")};
  m_->PackImages(7, 64, named, "0\n1\nn,30,30,4,4,0");
  EXPECT_EQ(named[0]->GetAtlasRegion()->x, 30);
  // Repacks are posted for one slot or all.
  m_->RequestRepack(7);
  m_->RequestRepack(-1);
  EXPECT_EQ(named[0]->GetAtlasRegion()->x, 30);
}

TEST_F(AtlasManagerTest, AttachedAtlasAndFindInLoaded) {
  engine::RgbaImage four(4, 4);
  auto png4 = rt::Array<uint8_t>::FromVector(engine::EncodePng(four));
  EXPECT_TRUE(m_->FindInLoaded("red", png4).IsNull());
  auto saved = PixelImage::CreateEmpty(100, 60, 5, -1);  // made into a 128 x 128 slot
  saved->FillRect(0, 0, 4, 4, kRed);
  m_->AttachLoadedAtlas(1, saved, "0\n1\nred,0,0,4,4,0", nullptr);
  EXPECT_TRUE(m_->GetHasLoadedAtlas());
  EXPECT_FALSE(m_->GetCreateWithoutImage());
  ASSERT_TRUE(m_->GetAtlas(1));
  EXPECT_EQ(m_->GetAtlas(1)->GetImage(), saved);
  auto red = m_->FindInLoaded("red", png4);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->GetPixelArgb(0, 0), kRed);
  // A loaded atlas is replaced, not reused, by CreateAtlas.
  auto loaded = m_->GetAtlas(1);
  m_->CreateAtlas(1, 128, 128, -1, -1);
  EXPECT_NE(m_->GetAtlas(1), loaded);
}

TEST_F(AtlasManagerTest, DumpsWriteImagesLayoutsAndReports) {
  auto a = Solid(6, 6, "a"), b = Solid(6, 6, "a"), wide = Solid(600, 2, "w");
  EXPECT_EQ(m_->AddImage(0, a), 0);
  EXPECT_EQ(m_->AddImage(0, b), 0);
  EXPECT_EQ(m_->AddImage(0, wide), 2);
  m_->CreateAtlas(1, 64, 64, -1, -1);  // empty: not dumped
  std::filesystem::create_directories(dir_ / "files");
  std::ofstream(dir_ / "files" / AtlasManager::kDumpPrefix) << "old";
  m_->DumpAll();
  EXPECT_TRUE(Exists(AtlasManager::kDumpPrefix));
  EXPECT_EQ(Read(AtlasManager::kDumpPrefix), "");
  const std::string base = std::string(AtlasManager::kDumpPrefix) + "atlas0";
  EXPECT_EQ(Read(base + ".png").substr(1, 3), "PNG");
  EXPECT_EQ(Read(base + "_whole.png").substr(1, 3), "PNG");
  EXPECT_EQ(Read(base + "_layout.txt"), m_->GetAtlas(0)->SaveLayout().ToUtf8());
  EXPECT_EQ(Read(base + "_unplaced.txt"), "w");
  EXPECT_EQ(Read(base + "_duplicates.txt"), "a is packed more than once at 6 x 6\n");
  EXPECT_FALSE(Exists(std::string(AtlasManager::kDumpPrefix) + "atlas1.png"));
  // One slot; a slot beyond the list only recreates the marker.
  std::filesystem::remove(dir_ / "files" / (base + ".png"));
  m_->DumpAt(99);
  EXPECT_FALSE(Exists(base + ".png"));
  m_->DumpAt(0);
  EXPECT_TRUE(Exists(base + ".png"));
}

}  // namespace
}  // namespace vmf
