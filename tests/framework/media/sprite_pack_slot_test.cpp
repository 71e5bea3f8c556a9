// Packs saved in save slots: the frame's slot archive is opened once and closed at the next draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/media/sprite_pack.h"
#include "framework/storage/save_slot_store.h"
#include "tests/framework/storage/storage_fixture.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf {
namespace {

// Slot archives and the save store are static, so they are cleared before and after each test;
// otherwise the archive counts checked below would include what another test opened.
class SlotPackTest : public testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    SaveSlotStore::ResetStatics();
    SaveSlotStore::InitDefaultStorage();
    SpritePack::CloseSlotArchives();
  }
  void TearDown() override {
    SpritePack::CloseSlotArchives();
    SaveSlotStore::ResetStatics();
    StorageFixture::TearDown();
  }
  // The smallest useful pack: one set with a single 3x3 key of kind -2, which needs no image. The
  // list has one line without a slot number, so the set lands at index 0.
  static rt::ByteArray PackBytes() {
    vmf_tools::SpriteSetWriter set;
    vmf_tools::SpriteKey k;
    k.kind = -2, k.w = k.h = 3;
    set.AddLayer().keys = {k};
    const std::vector<uint8_t> setBytes = set.Build();
    vmf_tools::ArchiveWriter w;
    w.Add("sprites.lst", "a.spr");
    w.Add(vmf_tools::ArchiveEntry{"a.spr", setBytes, false, std::nullopt, 0, std::nullopt});
    return rt::ByteArray::FromVector(w.Build());
  }
};

TEST_F(SlotPackTest, TheSlotArchiveIsCachedUntilTheFrameCloses) {
  SaveSlotStore::Save(1, 3, PackBytes());
  // The second request must return the same object and leave the count at 1. After the close, a
  // request for the same slot opens a new archive, which is why it is compared with the first.
  auto first = SpritePack::GetSlotArchive(1, 3);
  EXPECT_EQ(SpritePack::GetSlotArchive(1, 3), first);
  EXPECT_EQ(SpritePack::SlotArchiveCount(), 1);
  SpritePack::CloseSlotArchives();
  EXPECT_EQ(SpritePack::SlotArchiveCount(), 0);
  EXPECT_NE(SpritePack::GetSlotArchive(1, 3), first);
  // A slot that fails to open must not leave an entry behind: the count stays at 1, for slot (1,
  // 3).
  EXPECT_ANY_THROW(SpritePack::GetSlotArchive(1, 4));  // nothing saved there
  EXPECT_EQ(SpritePack::SlotArchiveCount(), 1);

  auto pack = rt::New<SpritePack>();
  pack->LoadFromSlot(1, 3);
  EXPECT_EQ(pack->get_SlotA(), 1);
  EXPECT_TRUE(pack->GetSet(0));
  pack->Unload();
  EXPECT_EQ(pack->get_SlotB(), 3);  // the slot key survives unloading
}

}  // namespace
}  // namespace vmf

#include "framework/app/app_core.h"
#include "framework/app/app_core_links.h"

namespace vmf {
namespace {

// The repaint hook advances registered sets while animation is on and ends every registration.
TEST(SpriteRepaint, AdvancesWhileAnimatingAndAlwaysClears) {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = 4;
  vmf_tools::SpriteKey k;
  k.kind = -2, k.w = k.h = 1;
  w.AddLayer().keys = {k};
  const std::vector<uint8_t> bytes = w.Build();
  auto set = rt::New<SpriteSet>(rt::ByteArray::FromVector(bytes));
  // Registration is refused in advance mode 0, so the test switches to mode 1 and puts 0 back at
  // the end, as the mode is static.
  SpriteSet::SetAdvanceMode(1);
  struct Step {
    bool animate;
    // The middle step is the telling one: with animation off the frame stays at 1, yet the
    // registration must still end, or the set could not register for the third step. Four frames
    // keep the count from wrapping.
    int32_t frame;
  } steps[] = {{true, 1}, {false, 1}, {true, 2}};
  for (const Step& s : steps) {
    AppCore::AnimateSprites = s.animate;
    set->RegisterForAdvance();
    core_links::SpriteFrameSteps();
    EXPECT_EQ(set->GetCurrentFrame(), s.frame);
    EXPECT_FALSE(set->IsRegistered());
  }
  AppCore::AnimateSprites = true;
  SpriteSet::SetAdvanceMode(0);
}

}  // namespace
}  // namespace vmf
