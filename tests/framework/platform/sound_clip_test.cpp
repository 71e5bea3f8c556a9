// The stand-in sound clip finds the clips a sound pack's part 2 list names: beside the archive when
// the pack is read from its folder, at the top of the resource folder when it is read from bytes.
#include "framework/platform/sound_clip.h"

#include <gtest/gtest.h>

#include "framework/media/sprite_pack.h"
#include "tests/framework/media/resource_fixture.h"

namespace vmf::testing {
namespace {

TEST(SoundClipPath, TheResourcePathDropsThePackHeadAndTheExtension) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"file:sfx/beep.wav", "sfx/beep"},
      {"beep.wav", "beep"},
      {"file:sfx/two.dots.wav", "sfx/two"},  // cut at the first dot, as resource names are
      {"plain", "plain"},
      {"sfx/file:beep.wav", "sfx/file:beep"},  // the head counts only at the start
  };
  for (const auto& c : cases) EXPECT_EQ(SoundClip::ResourcePath(c.name).ToUtf8(), c.path) << c.name;
}

class SoundPackTest : public ResourceTest {
 protected:
  static vmf_tools::ArchiveWriter SoundArchive() {
    vmf_tools::ArchiveWriter w;
    w.Add("sounds.lst", "0\tbeep.wav\n1\tgone.wav\n2\tnot_a_clip.txt");
    return w;
  }
  static std::string Bytes(const rt::Ref<SoundClip>& clip) { return clip ? Text(clip->get_Bytes()) : "<none>"; }
};

TEST_F(SoundPackTest, APackReadFromItsFolderFindsTheClipsBesideIt) {
  Ship("sfx.vpk", SoundArchive());
  Ship("sfx/beep.wav", "RIFF beside");
  Ship("beep.wav", "RIFF top");
  auto pack = rt::New<SpritePack>();
  pack->LoadFrom("sfx.vpk");
  const auto clips = pack->GetResources();
  ASSERT_EQ(clips.Length(), 3);
  EXPECT_EQ(Bytes(clips[0]), "RIFF beside");
  EXPECT_EQ(Bytes(clips[1]), "<none>");  // not shipped
  EXPECT_EQ(Bytes(clips[2]), "<none>");  // no sound kind
  pack->Unload();
  EXPECT_TRUE(clips[0]->IsReleased());
}

TEST_F(SoundPackTest, APackReadFromBytesFindsClipsByTheirBareNames) {
  Ship("beep.wav", "RIFF top");
  auto pack = rt::New<SpritePack>();
  pack->Load(ToBytes(SoundArchive().Build()));
  const auto clips = pack->GetResources();
  ASSERT_EQ(clips.Length(), 3);
  EXPECT_EQ(Bytes(clips[0]), "RIFF top");
  EXPECT_EQ(Bytes(clips[1]), "<none>");
}

}  // namespace
}  // namespace vmf::testing
