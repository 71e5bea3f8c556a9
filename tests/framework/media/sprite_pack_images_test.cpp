// What a pack load does with its images after making them: part tables read from the archive,
// images with an atlas option packed into their atlas, images served from a loaded atlas, and the
// lazy images of a save-slot pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "framework/media/atlas_manager.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/save_slot_store.h"
#include "runtime/exceptions.h"
#include "tests/framework/storage/storage_fixture.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/part_table_encoder/part_table_encoder.h"

namespace vmf {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

// The colour comes in as 0xAARRGGBB but the buffer holds R, G, B, A bytes, so each channel is
// shifted out separately: kRed, 0xFFFF0000, is stored as FF 00 00 FF.
std::vector<uint8_t> Png(int32_t w, int32_t h, uint32_t argb) {
  engine::RgbaImage img(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &img.pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(argb >> 16), p[1] = static_cast<uint8_t>(argb >> 8);
      p[2] = static_cast<uint8_t>(argb), p[3] = static_cast<uint8_t>(argb >> 24);
    }
  return engine::EncodePng(img);
}

std::vector<uint8_t> Entry(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

rt::ByteArray Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
  vmf_tools::ArchiveWriter w;
  for (const auto& [name, bytes] : entries) w.Add(vmf_tools::ArchiveEntry{name, bytes, false, std::nullopt, 0, std::nullopt});
  return rt::ByteArray::FromVector(w.Build());
}

// The atlas manager, the save store, the slot archives and the list of loaded images are static
// state that outlives a test. The fixture clears it around each test, so that an atlas or archive
// left by one cannot serve another.
class PackImagesTest : public testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    manager = AtlasManager::GetInstance();
    manager->SetEnabled(true);
    manager->DestroyAll();
    // The reset comes before InitDefaultStorage, so it clears what an earlier test left and not
    // the storage made for this one.
    SaveSlotStore::ResetStatics();
    SaveSlotStore::InitDefaultStorage();
    SpritePack::CloseSlotArchives();
  }
  void TearDown() override {
    SpritePack::CloseSlotArchives();
    SaveSlotStore::ResetStatics();
    manager->DestroyAll();
    // Releases whatever images the test body did not unload itself, so that they do not stay in
    // the shared list for later tests.
    for (const auto& p : PixelImage::GetLoadedImages()) p->Release();
    StorageFixture::TearDown();
  }
  rt::Ref<AtlasManager> manager;
};

TEST_F(PackImagesTest, PartTablesComeFromTheArchiveBesideTheirImage) {
  // A grid of one 4x4 cell holding one part is enough, since the test asks just whether a table
  // was attached. It is stored as sheet.parts: the image's name with its extension replaced.
  // icon.png has no such entry and so ends up without parts.
  vmf_tools::GridTable t;
  t.cellWidth = t.cellHeight = 4;
  t.columns = t.rows = 1;
  t.cells = {{{vmf_tools::PartRecord{1, 0, 0, 0, 0, 4, 4}}}};
  auto pack = rt::New<SpritePack>();
  pack->Load(Archive({{"images.lst", Entry("sheet.png,argb32\nicon.png\nplain")},
                      {"sheet.png", Png(8, 8, kRed)},
                      {"sheet.parts", vmf_tools::EncodeGrid(t)},
                      {"icon.png", Png(4, 4, kRed)},
                      {"plain", Png(4, 4, kRed)}}));
  const auto images = pack->get_Images();
  ASSERT_EQ(images.Length(), 3);
  EXPECT_TRUE(images[0]->HasParts());
  EXPECT_FALSE(images[1]->HasParts());
  EXPECT_FALSE(images[2]->HasParts());  // a name without an extension has no table and fails nothing
  pack->Unload();
}

TEST_F(PackImagesTest, AtlasOptionsEndInTheirAtlas) {
  auto pack = rt::New<SpritePack>();
  // The option a2 asks for atlas slot 2. With three image lines that is the highest slot accepted;
  // the next test shows a3 being refused. c.png has no option and must stay outside any atlas.
  pack->Load(Archive({{"images.lst", Entry("a.png,a2\nb.png,a2\nc.png")},
                      {"a.png", Png(4, 4, kRed)},
                      {"b.png", Png(6, 6, kRed)},
                      {"c.png", Png(4, 4, kRed)}}));
  const auto images = pack->get_Images();
  ASSERT_EQ(images.Length(), 3);
  for (int32_t i : {0, 1}) {
    EXPECT_EQ(images[i]->GetAtlasSlot(), 2);
    EXPECT_TRUE(images[i]->GetInAtlas()) << i;
  }
  EXPECT_FALSE(images[2]->GetInAtlas());
  ASSERT_TRUE(manager->GetAtlas(2));
  pack->Unload();
}

// The slot sizes the pack's atlas groups, so it is bounded by the pack's image lines.
TEST_F(PackImagesTest, AnAtlasSlotBeyondThePacksImagesFailsTheLoad) {
  // The list has three images, so 3 is the first slot out of range, and the huge values check that
  // the bound is applied before anything is sized by the slot. Negative slots fail the same way.
  // The a2 on b.png is valid, which leaves the first line as the cause.
  for (const char* slot : {"a3", "a30000000", "a2000000000", "a-1", "a-5"}) {
    auto pack = rt::New<SpritePack>();
    const std::string list = std::string("a.png,") + slot + "\nb.png,a2\nc.png";
    EXPECT_THROW(pack->Load(Archive({{"images.lst", Entry(list)},
                                     {"a.png", Png(4, 4, kRed)},
                                     {"b.png", Png(4, 4, kRed)},
                                     {"c.png", Png(4, 4, kRed)}})),
                 rt::FormatException)
        << slot;
    // Unloading has to work on a pack whose load threw partway.
    pack->Unload();
  }
}

TEST_F(PackImagesTest, ImagesOfALoadedAtlasAreServedFromIt) {
  auto saved = PixelImage::CreateEmpty(100, 60, 5, -1);
  saved->FillRect(0, 0, 4, 4, static_cast<int32_t>(kRed));
  // Both lines of the table point at the same red 4x4 square, one under a key with the stem in
  // front and one under the bare file name. c.png is not listed and therefore keeps its own blue
  // pixels.
  manager->AttachLoadedAtlas(1, saved, "0\n2\nstem#a.png,0,0,4,4,0\nb.png,0,0,4,4,0", nullptr);
  auto pack = rt::New<SpritePack>();
  // The stem must be set before Load, which looks the images up. It is given with an extension,
  // yet matches the key stem#a.png, so the extension plays no part in the match.
  pack->SetAtlasStem("stem.vpk");
  // Both entries hold blue pixels: a red image can only come from the atlas.
  pack->Load(Archive({{"images.lst", Entry("a.png\nb.png\nc.png")},
                      {"a.png", Png(4, 4, 0xFF0000FFu)},
                      {"b.png", Png(4, 4, 0xFF0000FFu)},
                      {"c.png", Png(4, 4, 0xFF0000FFu)}}));
  const auto images = pack->get_Images();
  ASSERT_EQ(images.Length(), 3);
  EXPECT_EQ(static_cast<uint32_t>(images[0]->GetPixelArgb(0, 0)), kRed);  // by stem and name
  EXPECT_EQ(static_cast<uint32_t>(images[1]->GetPixelArgb(0, 0)), kRed);  // by name alone
  EXPECT_EQ(static_cast<uint32_t>(images[2]->GetPixelArgb(0, 0)), 0xFF0000FFu);
  pack->Unload();
}

TEST_F(PackImagesTest, SlotPackImagesReadTheirDataWhenFirstLoaded) {
  SaveSlotStore::Save(2, 5, Archive({{"images.lst", Entry("a.png")}, {"a.png", Png(6, 3, kRed)}}));
  auto pack = rt::New<SpritePack>();
  pack->LoadFromSlot(2, 5);
  // Closing the archives here means the later read cannot lean on the one LoadFromSlot opened: the
  // image has to find its data again from the slot key.
  SpritePack::CloseSlotArchives();
  auto image = pack->GetImage(0);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->GetTexture().IsNull());  // nothing read yet
  EXPECT_EQ(image->GetWidth(), PixelImage::kPlaceholderSide);
  // Until this call the width is the placeholder side; the real 6x3 size is known once the image
  // data is decoded.
  image->EnsureLoaded();
  EXPECT_EQ(image->GetWidth(), 6);
  EXPECT_EQ(image->GetHeight(), 3);
  EXPECT_EQ(SpritePack::SlotArchiveCount(), 1);  // opened again for the frame
  pack->Unload();
}

}  // namespace
}  // namespace vmf
