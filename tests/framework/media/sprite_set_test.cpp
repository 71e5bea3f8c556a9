/*
 * Checks how sprite sets are decoded from bytes, looked up by frame and drawn, and how packs load
 * and serve them. Most tests describe a set with SpriteSetWriter, turn it into bytes and load
 * those, then compare the decoded records, boxes or exceptions with values worked out by hand or
 * by a slower reference calculation. Drawing tests attach a pack of blank images and read back the
 * text lines a DrawContext records. Frame ids from 10000 on stand for the mirrored form of a frame
 * throughout. The advance mode and the step budget are static, so tests that change them put them
 * back.
 */
#include "framework/media/sprite_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/library_exception.h"
#include "framework/media/sprite_drawable.h"
#include "framework/media/sprite_pack.h"
#include "runtime/exceptions.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf {
namespace {

using namespace key_field;
using vmf_tools::SpriteKey;
using vmf_tools::SpriteSetWriter;

// Loading happens in the SpriteSet constructor, so whatever it throws for bad data comes out of
// Make, and the format tests can wrap this call directly.
rt::Ref<SpriteSet> Make(const SpriteSetWriter& w) {
  const std::vector<uint8_t> bytes = w.Build();
  return rt::New<SpriteSet>(rt::ByteArray::FromVector(bytes));
}

// Sets position, size, frame and kind; flips, blend, colour and vectors stay at the writer's
// defaults until a test changes them.
SpriteKey Key(int frame, int kind, int x, int y, int w, int h) {
  SpriteKey k;
  k.frame = frame, k.kind = kind, k.x = x, k.y = y, k.w = w, k.h = h;
  return k;
}

// The loop length is separate from the keys' frame numbers, so a test can leave frames before the
// first key or after the last one empty. Callers list keys in rising frame order, which the lookup
// by bisection depends on.
SpriteSetWriter OneLayer(int version, int frames, std::vector<SpriteKey> keys) {
  SpriteSetWriter w;
  w.version = version;
  w.frameCount = frames;
  w.AddLayer().keys = std::move(keys);
  return w;
}

TEST(SpriteSetFormat, LeadByteGivesVersionAndLayerCount) {
  for (int version : {0, 1}) {
    SpriteSetWriter w;
    w.version = version;
    w.frameCount = 1;
    for (int i = 0; i < 3; ++i) w.AddLayer().keys.push_back(Key(0, 0, i, 0, 1, 1));
    auto bytes = w.Build();
    // In version 0 the lead byte is the high half of the 16-bit layer count, 0x00 for three
    // layers. Version 1 puts 0xFF there, a value that would make such a count negative, and stores
    // the layer count after it.
    EXPECT_EQ(bytes[0], version == 0 ? 0x00 : 0xFF);
    EXPECT_EQ(Make(w)->GetLayerCount(), 3);
  }
}

TEST(SpriteSetFormat, VersionZeroBlendAndColourFromTheHighByte) {
  struct Case {
    int p8, p9, blend;
    // The high byte of p8 selects the blend: 0x80 gives 3, 0x40 gives 2, and other values such as
    // 0xA0 give 0. Blended keys get alpha 0x80, even when the byte was 0x40, and unblended ones
    // get 0xFF. The low byte of p8 and both bytes of p9 form the RGB part, so 0x80FF with 0x1020
    // becomes 0x80FF1020.
    uint32_t colour;
  } cases[] = {{0x80FF, 0x1020, 3, 0x80FF1020u},
               {0x40FF, 0x1020, 2, 0x80FF1020u},
               {0x00FF, 0x1020, 0, 0xFFFF1020u},
               {0xA0FF, 0x1020, 0, 0xFFFF1020u}};
  for (const Case& c : cases) {
    SpriteKey k = Key(0, -2, 0, 0, 4, 4);
    k.p8 = c.p8, k.p9 = c.p9;
    auto set = Make(OneLayer(0, 1, {k}));
    SpriteKeyRecord* r = set->GetFrameParts(0, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[kBlend], c.blend) << std::hex << c.p8;
    EXPECT_EQ(static_cast<uint32_t>((*r)[kColour]), c.colour) << std::hex << c.p8;
    EXPECT_EQ((*r)[kHFlip] + (*r)[kVFlip], 0);
  }
}

TEST(SpriteSetFormat, VersionOneFieldsByKindAndBlend) {
  SpriteKey plain = Key(0, 5, 1, 2, 3, 4);
  SpriteKey blended = plain;
  blended.blend = 2, blended.colour = 0x80102030u;
  SpriteKey vector = Key(0, -8, 1, 2, 3, 4);
  vector.sx = 5, vector.sy = 6;
  // The sizes pin down which fields a key carries: the colour is written just for a blended key,
  // hence 22 bytes against 18, and the vectors just for kind -8. A reader that expects a field the
  // key lacks would lose its place for everything that follows.
  EXPECT_EQ(OneLayer(1, 1, {plain}).Build().size(), 5u + 2 + 18);    // header, key count, key with flags
  EXPECT_EQ(OneLayer(1, 1, {blended}).Build().size(), 5u + 2 + 22);  // four colour bytes
  EXPECT_EQ(OneLayer(1, 1, {vector}).Build().size(), 5u + 2 + 17);   // vectors, no colour, no flags
  auto set = Make(OneLayer(1, 1, {blended}));
  SpriteKeyRecord r = *set->GetFrameParts(0, 0);
  EXPECT_EQ(r[kBlend], 2);
  EXPECT_EQ(static_cast<uint32_t>(r[kColour]), 0x80102030u);
  // A kind without vectors has none in its bytes, so the record must show 0 there.
  EXPECT_EQ(r[kSx], 0);
  auto v = Make(OneLayer(1, 1, {vector}));
  EXPECT_EQ((*v->GetFrameParts(0, 0))[kSx], 5);
}

TEST(SpriteSetFormat, BlendOneWithFullAlphaIsStoredUnblended) {
  SpriteKey k = Key(0, -2, 0, 0, 4, 4);
  // At alpha 0xFF, blend 1 has nothing to mix with the background, so the record reports blend 0.
  k.blend = 1, k.colour = 0xFF000000u;
  EXPECT_EQ((*Make(OneLayer(1, 1, {k}))->GetFrameParts(0, 0))[kBlend], 0);
}

// A compact key keeps x and y in signed bytes and width and height in unsigned ones, so 127 fits
// as x and 128 does not, while 255 fits as a width and 256 does not. Kind -2 goes wide even with
// small values.
TEST(SpriteSetFormat, CompactOrWideAtEachBoundary) {
  struct Case {
    SpriteKey key;
    bool wide;
  } cases[] = {{Key(0, 0, 127, 0, 1, 1), false}, {Key(0, 0, 128, 0, 1, 1), true},  {Key(0, 0, -128, 0, 1, 1), false},
               {Key(0, 0, 0, -129, 1, 1), true}, {Key(0, 0, 0, 0, 255, 1), false}, {Key(0, 0, 0, 0, 256, 1), true},
               {Key(0, -2, 0, 0, 1, 1), true},   {Key(0, -128, 0, 0, 1, 1), true}, {Key(0, -127, 0, 0, 1, 1), false}};
  for (const Case& c : cases) {
    auto set = Make(OneLayer(1, 1, {c.key}));
    // The first compact byte normally holds the kind, and 0x80 there marks a wide key. Read as a
    // signed byte that is -128, which is why a key of kind -128 itself has to be wide while -127
    // can stay compact.
    EXPECT_EQ(set->GetKeyTables()->compact[0] == 0x80, c.wide) << c.key.x << " " << c.key.y << " " << c.key.w;
    SpriteKeyRecord r = *set->GetFrameParts(0, 0);
    EXPECT_EQ(r[kX], c.key.x);
    EXPECT_EQ(r[kW], c.key.w);
    EXPECT_EQ(r[kKind], c.key.kind);
  }
}

TEST(SpriteSetFormat, FrameBoxesSkipMarkersAndGoWide) {
  SpriteSetWriter w;
  w.frameCount = 3;
  // Frame 0 gets its box from the first layer alone, because the second holds a marker of kind -8.
  // In frame 1 the first layer has a marker and the second has no key, so the box is empty. Frame
  // 2 starts at -128 and is 130 wide, which is too much for the signed bytes of the narrow table.
  w.AddLayer().keys = {Key(0, 0, -4, -2, 8, 6), Key(1, -9, 0, 0, 50, 50), Key(2, 0, -128, 0, 130, 4)};
  w.AddLayer().keys = {Key(0, -8, 100, 100, 5, 5)};
  auto set = Make(w);
  EXPECT_EQ(set->GetFrameBox(0), IntRect(-4, -2, 8, 6));
  EXPECT_EQ(set->GetFrameBox(1), IntRect(0, 0, 0, 0));
  EXPECT_EQ(set->GetFrameBox(2), IntRect(-128, 0, 130, 4));
  // One wide box takes four values, so a size of 4 means that frame 2 alone went wide.
  EXPECT_EQ(set->GetBoxTables()->wideBoxes.size(), 4u);
  // The union runs from x -128 to 4 and from y -2 to 4, giving 132 by 6.
  EXPECT_EQ(set->GetUnionBox(), IntRect(-128, -2, 132, 6));
  EXPECT_THROW(set->GetFrameBox(3), rt::IndexOutOfRangeException);
}

TEST(SpriteSetFormat, TrailerRectanglesFillFromBoxesAndUnknownChunksAreSkipped) {
  SpriteSetWriter w = OneLayer(1, 4, {Key(0, 0, 1, 1, 2, 2), Key(3, 0, 1, 1, 2, 2)});
  // The unknown chunk is placed ahead of the rectangles, so they are found just when its length is
  // used to step over it exactly.
  w.chunks.push_back({"XTRA", {1, 2, 3}});
  w.AddFrameRects({{10, 10, 5, 5}, {0, 0, 1, 1}});
  auto set = Make(w);
  ASSERT_TRUE(set->HasFrameRects());
  EXPECT_EQ(set->GetFrameRectangle(0), IntRect(10, 10, 5, 5));
  EXPECT_EQ(set->GetFrameRectangle(2), IntRect(1, 1, 2, 2));  // from the computed box
  // The mirrored id reflects the rectangle about x = 0: the span from 1 to 3 becomes -3 to -1, so
  // x is -3 with the width unchanged.
  EXPECT_EQ(set->GetFrameRectangle(10002), IntRect(-3, 1, 2, 2));
  EXPECT_FALSE(Make(OneLayer(1, 1, {Key(0, 0, 0, 0, 1, 1)}))->HasFrameRects());
}

TEST(SpriteSetFormat, BadDataFailsClearly) {
  auto good = OneLayer(1, 2, {Key(0, 0, 0, 0, 1, 1), Key(1, 0, 0, 0, 1, 1)}).Build();
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  EXPECT_THROW(rt::New<SpriteSet>(rt::ByteArray::FromVector(cut)), rt::Exception);
  SpriteSetWriter negative = OneLayer(1, 1, {});
  negative.layers[0].keyCount = -1;
  EXPECT_THROW(Make(negative), rt::OverflowException);
  SpriteSetWriter v2 = OneLayer(1, 1, {Key(0, 0, 0, 0, 1, 1)});
  v2.version = 2;
  EXPECT_THROW(Make(v2), rt::FormatException);
  std::vector<SpriteKey> many;
  // x = 200 does not fit a signed byte, so each key is wide, and so is the box of each frame. The
  // tables take 256 such entries; one more is refused, and after pop_back the set sits exactly on
  // the limit and loads.
  for (int i = 0; i < 257; ++i) many.push_back(Key(i, 0, 200, 0, 1, 1));
  EXPECT_THROW(Make(OneLayer(1, 257, many)), rt::FormatException);
  many.pop_back();
  EXPECT_NO_THROW(Make(OneLayer(1, 256, many)));
  SpriteSetWriter longChunk = OneLayer(1, 1, {Key(0, 0, 0, 0, 1, 1)});
  auto bytes = longChunk.Build();
  // This chunk announces 40 bytes and then supplies two.
  bytes.insert(bytes.end(), {0, 0, 0, 40, 'F', 'R'});
  EXPECT_THROW(rt::New<SpriteSet>(rt::ByteArray::FromVector(bytes)), rt::Exception);
}

// The frame box as the loader defines it: over every layer's key at the frame, by the same lookup
// the drawing uses.
IntRect BruteBox(const rt::Ref<SpriteSet>& set, int32_t f) {
  // The flag marks that a first key has been seen. Without it the starting zeros would count as a
  // corner, and a lone key at (5, 5) sized 2x2 would give a box from the origin. If no key counts,
  // the result is the empty box the loader also gives.
  bool any = false;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (SpriteKeyRecord* r : set->GetFrameLayers(f)) {
    // A null entry is a layer with nothing at this frame; the three kinds skipped here are markers
    // that add nothing to the box.
    if (!r || (*r)[kKind] == -9 || (*r)[kKind] == -8 || (*r)[kKind] == -1) continue;
    const int32_t a = (*r)[kX], b = (*r)[kY], c = a + (*r)[kW], d = b + (*r)[kH];
    if (!any) {
      x0 = a, y0 = b, x1 = c, y1 = d, any = true;
    } else {
      x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
    }
  }
  return IntRect(x0, y0, x1 - x0, y1 - y0);
}

TEST(SpriteSetFormat, FrameBoxesAgreeWithEveryLayersKeyAtEachFrame) {
  // Short and long runs between keys, rising and falling, equal frames, keys before 0 and past
  // the loop, marker kinds and wide values.
  std::mt19937 random(11);
  // The seed is fixed, and the assertion prints round and frame, so a mismatch can be traced to
  // one generated set. Frame counts stay at 250 or below, far from the ids that mean mirrored.
  for (int round = 0; round < 40; ++round) {
    SpriteSetWriter w;
    w.frameCount = 1 + static_cast<int>(random() % 250);  // within the 256 wide boxes
    const int layers = 1 + static_cast<int>(random() % 6);
    for (int l = 0; l < layers; ++l) {
      auto& layer = w.AddLayer();
      int frame = static_cast<int>(random() % 40) - 20;
      const int n = static_cast<int>(random() % 6);
      for (int i = 0; i < n; ++i) {
        const int kinds[] = {0, 1, -1, -8, -9, -5};
        const bool wide = random() % 8 == 0;
        SpriteKey k = Key(frame, kinds[random() % 6], static_cast<int>(random() % 200) - 100,
                          static_cast<int>(random() % 200) - 100, static_cast<int>(random() % 60),
                          static_cast<int>(random() % 60));
        if (wide) k.x *= 50, k.w *= 40;
        layer.keys.push_back(k);
        // About one step in four is zero, which puts two keys on the same frame. Both the loader
        // and the lookup must then settle on the same key, or the boxes differ.
        frame += static_cast<int>(random() % 4 == 0 ? 0 : random() % 120);
      }
    }
    auto set = Make(w);
    for (int32_t f = 0; f < w.frameCount; ++f) ASSERT_EQ(set->GetFrameBox(f), BruteBox(set, f)) << round << " " << f;
  }
}

TEST(SpriteSetFormat, CountsTheBytesCannotHoldAreRefusedNamingTheSet) {
  auto sound = OneLayer(1, 2, {Key(0, 0, 0, 0, 1, 1), Key(1, 0, 0, 0, 1, 1)});
  SpriteSetWriter manyLayers = sound;
  // The writer puts out this count instead of the real one while the layer data stays as it was,
  // so the header promises far more than the bytes that follow can hold.
  manyLayers.layerCount = 30000;
  SpriteSetWriter manyKeys = sound;
  manyKeys.layers[0].keyCount = 30000;
  SpriteSetWriter v0Keys = OneLayer(0, 2, {Key(0, 0, 0, 0, 1, 1)});
  v0Keys.layers[0].keyCount = 2;  // 20 bytes a key in version 0: the one written cannot hold two
  SpriteSetWriter laterLayers = sound;
  laterLayers.AddLayer().keys = {Key(0, 0, 0, 0, 1, 1)};
  laterLayers.layers[0].keyCount = 3;  // the third key would eat the second layer's header
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"layers", manyLayers.Build()},
      {"keys", manyKeys.Build()},
      {"version 0 keys", v0Keys.Build()},
      {"keys over a later layer", laterLayers.Build()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      rt::New<SpriteSet>(rt::ByteArray::FromVector(c.bytes));
      // A load that succeeds is reported here. An exception of another type is not caught below
      // and fails the test as well, so each case must end in a LibraryException whose message
      // carries the set's default name.
      ADD_FAILURE() << "loaded";
    } catch (const LibraryException& e) {
      EXPECT_NE(e.Message().ToUtf8().find("Sprite set \"sprite set\" is damaged"), std::string::npos)
          << e.Message().ToUtf8();
    }
  }
  // The unaltered set loads, which shows that the refusals above come from the changed counts.
  EXPECT_NO_THROW(Make(sound));
}

TEST(SpriteSetFormat, DamagedDataTable) {
  auto good = OneLayer(1, 2, {Key(0, 0, 0, 0, 1, 1), Key(1, 0, 0, 0, 1, 1)}).Build();
  // Both helpers work on copies of one good stream, so a case differs from loadable data just in
  // its missing or added bytes.
  auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(keep)); };
  auto tail = [&](std::vector<uint8_t> extra) {
    auto b = good;
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
  };
  SpriteSetWriter negativeLayers = OneLayer(1, 1, {});
  negativeLayers.layerCount = -3;
  SpriteSetWriter negativeFrames = OneLayer(1, -1, {});
  std::vector<SpriteKey> wide;
  for (int i = 0; i < 257; ++i) wide.push_back(Key(i, 0, 200, 0, 1, 1));
  SpriteSetWriter v3 = OneLayer(1, 1, {Key(0, 0, 0, 0, 1, 1)});
  v3.version = 3;
  // The group decides which exception type a case must raise. kEnd covers running out of data and
  // asks for nothing more specific than rt::Exception.
  enum Kind { kEnd, kOverflow, kFormat, kLibrary };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Kind kind;
  } cases[] = {
      {"empty", {}, kEnd},
      {"lead byte only", cut(1), kEnd},
      {"cut in a key", cut(good.size() - 3), kEnd},
      {"negative layer count", negativeLayers.Build(), kOverflow},
      {"negative frame count", negativeFrames.Build(), kOverflow},
      {"unknown version", v3.Build(), kFormat},
      {"257 wide keys", OneLayer(1, 257, wide).Build(), kFormat},
      {"chunk longer than the data", tail({0, 0, 0, 40, 'F', 'R'}), kEnd},
      {"chunk of two billion bytes", tail({0x7F, 0xFF, 0xFF, 0xFF, 'F', 'R', 'C', 'T'}), kEnd},
      {"chunk too short for its tag", tail({0, 0, 0, 2, 'F', 'R'}), kEnd},
      {"layer count past the bytes", {0x7F, 0xFF, 0, 1}, kLibrary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = rt::ByteArray::FromVector(c.bytes);
    switch (c.kind) {
      case kEnd: EXPECT_THROW(rt::New<SpriteSet>(bytes), rt::Exception); break;
      case kOverflow: EXPECT_THROW(rt::New<SpriteSet>(bytes), rt::OverflowException); break;
      case kFormat: EXPECT_THROW(rt::New<SpriteSet>(bytes), rt::FormatException); break;
      case kLibrary: EXPECT_THROW(rt::New<SpriteSet>(bytes), LibraryException); break;
    }
  }
}

TEST(SpriteSetFormat, ManyLayersOfKeysALoopApartLoadWithExactBoxes) {
  // The damaged shape that used to cost layers x frames: every layer two keys, at frames 0 and
  // 32766, moving in x and y.
  SpriteSetWriter w;
  w.frameCount = 32767;
  std::vector<std::pair<SpriteKey, SpriteKey>> keys;
  for (int l = 0; l < 400; ++l) {
    keys.emplace_back(Key(0, 0, l % 60 - 30, -(l % 30), 4, 4), Key(32766, 0, 30 - l % 60, l % 40, 4, 4));
    w.AddLayer().keys = {keys.back().first, keys.back().second};
  }
  auto set = Make(w);
  // Frame ids from 10000 on are mirrored ids, so the far frames are read from the box table and
  // worked out here with the lookup's interpolation.
  auto lerp = [](int a, int b, int fa, int fb, int d) {
    const int step = (b - a) * 4096 / (fb - fa);
    const int p = step * (d - fa);
    return a + ((p < 0 ? p + 4095 : p) >> 12);
  };
  const auto* table = set->GetBoxTables();
  for (int32_t f : {0, 1, 2, 1000, 9999, 10000, 16383, 30000, 32765, 32766}) {
    int x0 = 1000, y0 = 1000, x1 = -1000, y1 = -1000;
    for (const auto& [a, b] : keys) {
      // The last key's frame has to be taken from the key itself. With x going from -30 to 30 over
      // 32766 frames the slope is 245760 / 32766, cut to 7, so frame 32765 has moved just 7 *
      // 32765 >> 12 = 55 to x = 25, and frame 32766 then jumps to 30.
      const int x = f == b.frame ? b.x : lerp(a.x, b.x, a.frame, b.frame, f);
      const int y = f == b.frame ? b.y : lerp(a.y, b.y, a.frame, b.frame, f);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 4), y1 = std::max(y1, y + 4);
    }
    // The narrow table holds x, y, width and height as four signed bytes per frame. The positions
    // chosen above keep each box within that range, so no entry refers to the wide table.
    const auto* box = &table->frameBoxes[static_cast<size_t>(f) * 4];
    EXPECT_EQ(IntRect(static_cast<int8_t>(box[0]), static_cast<int8_t>(box[1]), static_cast<int8_t>(box[2]),
                      static_cast<int8_t>(box[3])),
              IntRect(x0, y0, x1 - x0, y1 - y0))
        << f;
    // Below 10000 a frame number and a frame id mean the same, so the public lookup can confirm
    // these frames too.
    if (f < 10000) {
      EXPECT_EQ(set->GetFrameBox(f), BruteBox(set, f)) << f;
    }
  }
}

TEST(SpriteSetFormat, CopiesShareTablesNotState) {
  auto set = Make(OneLayer(1, 4, {Key(0, 0, 0, 0, 1, 1)}));
  set->SetCurrentFrame(3);
  set->SetFlags(true, false);
  SpriteSet copy(*set);
  // Equal pointers show that the copy uses the tables already decoded. The frame and the flags
  // belong to each object, so the copy starts at frame 0 and unmirrored although the source is at
  // 3 and mirrored.
  EXPECT_EQ(copy.GetKeyTables(), set->GetKeyTables());
  EXPECT_EQ(copy.GetCurrentFrame(), 0);
  EXPECT_FALSE(copy.IsMirrored());
}

TEST(SpriteSetFrames, MirrorAndFlipTruthTable) {
  auto set = Make(OneLayer(1, 1, {Key(0, 0, 2, 3, 10, 4)}));
  struct Case {
    bool mirror, flip;
    int id, hflip, vflip, x, y;
  } cases[] = {{false, false, 0, 0, 0, 2, 3},    {false, false, 10000, 1, 0, -12, 3}, {true, false, 0, 1, 0, -12, 3},
               {true, false, 10000, 0, 0, 2, 3}, {false, true, 0, 0, 1, 2, -7},       {true, true, 10000, 0, 1, 2, -7}};
  for (const Case& c : cases) {
    set->SetFlags(c.mirror, c.flip);
    SpriteKeyRecord r = *set->GetFrameParts(c.id, 0);
    EXPECT_EQ(r[kHFlip], c.hflip);
    EXPECT_EQ(r[kVFlip], c.vflip);
    EXPECT_EQ(r[kX], c.x);
    EXPECT_EQ(r[kY], c.y);
  }
  // For an odd width the mirrored position is one further right than the plain reflection: -(2 +
  // 11) would be -13, and -12 is expected.
  auto odd = Make(OneLayer(1, 1, {Key(0, 0, 2, 0, 11, 1)}));
  EXPECT_EQ((*odd->GetFrameParts(10000, 0))[kX], -12);
}

TEST(SpriteSetFrames, InterpolationTruncatesAndNullOutsideTheKeys) {
  struct Case {
    int f1, x0, x1, at, expected;
  } cases[] = {{10, 0, 10, 3, 3}, {10, 10, 0, 3, 7}, {10, 0, -10, 3, -3}, {3, 0, 1, 1, 0}, {3, 0, 1, 2, 0}};
  for (const Case& c : cases) {
    auto set = Make(OneLayer(1, 11, {Key(0, 0, c.x0, 0, 1, 1), Key(c.f1, 0, c.x1, 0, 1, 1)}));
    EXPECT_EQ((*set->GetFrameParts(c.at, 0))[kX], c.expected) << c.x0 << ">" << c.x1 << "@" << c.at;
  }
  // Outside its first and last key a layer has no record: it neither holds the nearest key nor
  // wraps round the loop.
  auto late = Make(OneLayer(1, 20, {Key(5, 0, 0, 0, 1, 1), Key(8, 0, 0, 0, 1, 1)}));
  for (int f : {0, 4, 9, 19}) EXPECT_EQ(late->GetFrameParts(f, 0), nullptr) << f;
  EXPECT_NE(late->GetFrameParts(6, 0), nullptr);
}

TEST(SpriteSetFrames, BisectionAgreesWithALinearScan) {
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    std::vector<SpriteKey> keys;
    int frame = static_cast<int>(random() % 3);
    const int n = 1 + static_cast<int>(random() % 12);
    // Each gap is at least one frame, so no two keys share a frame and the exact match below is
    // unambiguous. Rounds with a single key are included; there just that key's frame has a
    // record.
    for (int i = 0; i < n; ++i, frame += 1 + static_cast<int>(random() % 4))
      keys.push_back(Key(frame, 0, static_cast<int>(random() % 100), 0, 1, 1));
    auto set = Make(OneLayer(1, frame + 2, keys));
    // The scan covers frames before the first key and past the last one as well, where the lookup
    // must return null.
    for (int d = 0; d < frame + 2; ++d) {
      const SpriteKey* exact = nullptr;
      const SpriteKey* before = nullptr;
      const SpriteKey* after = nullptr;
      for (const SpriteKey& k : keys) {
        if (k.frame == d && !exact) exact = &k;
        if (k.frame < d) before = &k;
        if (k.frame > d && !after) after = &k;
      }
      SpriteKeyRecord* r = set->GetFrameParts(d, 0);
      if (exact) {
        ASSERT_TRUE(r);
        EXPECT_EQ((*r)[kX], exact->x);
      } else if (before && after) {
        ASSERT_TRUE(r);
        // Same order of truncation as in the lookup: slope first, then the distance. Computing the
        // exact fraction in one step would differ by a pixel at some frames.
        const int step = (after->x - before->x) * 4096 / (after->frame - before->frame);
        const int p = step * (d - before->frame);
        EXPECT_EQ((*r)[kX], before->x + ((p < 0 ? p + 4095 : p) >> 12));
      } else {
        EXPECT_EQ(r, nullptr);
      }
    }
  }
}

TEST(SpriteSetFrames, CacheKeepsFrameAndMirrorApart) {
  auto set = Make(OneLayer(1, 2, {Key(0, 0, 2, 0, 10, 1), Key(1, 0, 4, 0, 10, 1)}));
  // Three different ids go through a cache made for two records, so an entry is valid just for its
  // own id. Changing the flags must also discard what was cached, or frame 0 would still come back
  // with x = 2.
  set->CreateCache(2);
  EXPECT_EQ((*set->GetFrameParts(0, 0))[kX], 2);
  EXPECT_EQ((*set->GetFrameParts(10000, 0))[kX], -12);  // not the plain record
  EXPECT_EQ((*set->GetFrameParts(0, 0))[kX], 2);
  EXPECT_EQ((*set->GetFrameParts(1, 0))[kX], 4);
  set->SetFlags(true, false);
  EXPECT_EQ((*set->GetFrameParts(0, 0))[kX], -12);  // decoded again under the new flags
}

TEST(SpriteSetFrames, CountersWrapByFrameCount) {
  struct Case {
    int frames, start;
    std::vector<int> expected;
  } cases[] = {{8, 6, {7, 0, 1}}, {0, 0, {1, 2, 3}}, {-1, 5, {0, 0, 0}}, {1, 0, {0, 0, 0}}};
  for (const Case& c : cases) {
    int v = c.start;
    for (int e : c.expected) EXPECT_EQ(v = SpriteSet::NextFrame(v, c.frames), e) << c.frames;
  }
}

TEST(SpriteSetFrames, CentralAdvanceRestartsSkippedSets) {
  SpriteSet::SetAdvanceMode(1);
  auto set = Make(OneLayer(1, 8, {Key(0, 0, 0, 0, 1, 1)}));
  set->SetCurrentFrame(5);
  EXPECT_TRUE(set->RegisterForAdvance());
  // The second call returns false because the set is already on the list. One pass therefore
  // advances it once, from 5 to 6, however often it is asked for.
  EXPECT_FALSE(set->RegisterForAdvance());
  SpriteSet::AdvanceAll();
  SpriteSet::ClearRegistrations();
  EXPECT_EQ(set->GetCurrentFrame(), 6);
  EXPECT_FALSE(set->IsRegistered());
  // Mode 0 turns the central advance off, so registering is refused. It also restores the static
  // mode for the tests that follow.
  SpriteSet::SetAdvanceMode(0);
  EXPECT_FALSE(set->RegisterForAdvance());
}

// ---- drawing

struct Drawn {
  rt::Ref<DrawContext> g = rt::New<DrawContext>(200, 200);
  std::vector<std::string> lines;
  Drawn() {
    g->QuietDepth = -100;  // show the pieces below sprite-level calls too
    // The flags are read while the call is being recorded. Flip flags that are cleared straight
    // afterwards are therefore still visible in the line.
    g->Recorder = [this](const std::string& line) { lines.push_back(line + " flags " + std::to_string(g->Flags)); };
  }
  // Matches any part of a line, so the flags suffix matters just to tests that spell it out.
  bool Has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// A key's kind from 0 up is an index into these images, so the number of images decides which
// kinds can be drawn. Tests with kind -2 pass 0, as that kind draws a plain fill. Callers keep the
// returned pack for as long as they draw.
rt::Ref<SpritePack> PackWith(const rt::Ref<SpriteSet>& set, int images) {
  auto pack = rt::New<SpritePack>();
  rt::Array<rt::Ref<PixelImage>> list(images);
  for (int i = 0; i < images; ++i) list[i] = rt::New<PixelImage>(32, 32);
  pack->set_Images(list);
  set->set_ImageSet(pack);
  return pack;
}

TEST(SpriteSetDrawing, BlendIsPushedPerPieceUnderTheContextBlend) {
  struct Case {
    int blend, mode, a;
    std::string pushed;
  } cases[] = {
      {1, 0, 128, "PushBlend 1 64 191"}, {2, 1, 100, "PushBlend 1 128 255"}, {3, 0, 255, "PushBlend 2 128 255"}};
  for (const Case& c : cases) {
    SpriteKey k = Key(0, -2, 0, 0, 4, 4);
    k.blend = c.blend, k.colour = 0x80102030u;
    auto set = Make(OneLayer(1, 1, {k}));
    auto pack = PackWith(set, 0);
    Drawn d;
    d.g->SetBlend(c.mode, c.a, 255 - c.a);
    set->DrawFrame(d.g, 0, -1, 0, 0);
    EXPECT_TRUE(d.Has(c.pushed)) << c.pushed;
    EXPECT_TRUE(d.Has("PopBlend"));
    // Each push must be matched by a pop, or the next piece would inherit this one's blend.
    EXPECT_EQ(d.g->get_BlendDepth(), 0);
  }
}

TEST(SpriteSetDrawing, FlipFlagsSetThenClearedAndPlacement) {
  SpriteKey k = Key(0, 0, 5, 7, 4, 4);
  k.hflip = k.vflip = true;
  auto set = Make(OneLayer(1, 1, {k}));
  auto pack = PackWith(set, 1);
  Drawn plain;
  set->DrawFrame(plain.g, 0, -1, 10, 20);
  // The position is the draw point plus the key's offset, 10 + 5 and 20 + 7. Flags 3 is both flips
  // together, and they must be back at 0 afterwards so that later images are not turned over.
  EXPECT_TRUE(plain.Has("DrawRegion image 0 0 4 4 15 27 flags 3"));
  EXPECT_EQ(plain.g->Flags, 0);
  Drawn moved;
  moved.g->PushMatrix(Matrix3::SharedScale(2, 2, 0, 0));
  set->DrawFrame(moved.g, 0, -1, 10, 20);
  // Under a scaling matrix the line shows the bare draw point, without the key's 5 and 7. The
  // depth of 1 means that just the matrix pushed by the test is left.
  EXPECT_TRUE(moved.Has("DrawRegion image 0 0 4 4 10 20"));
  EXPECT_EQ(moved.g->get_MatrixDepth(), 1);
}

TEST(SpriteSetDrawing, LoopReductionKeepsTheMirrorAndMissingImagesDrawNothing) {
  auto set = Make(OneLayer(1, 5, {Key(0, 0, 2, 0, 10, 1), Key(4, 0, 2, 0, 10, 1)}));
  EXPECT_EQ(set->ReduceToLoop(12), 2);
  // The mirror part is taken off before the reduction and put back after it: 10012 is frame 12
  // mirrored, 12 modulo 5 is 2, so the result is 10002. Reducing the raw id would also give 2 but
  // lose the mirror.
  EXPECT_EQ(set->ReduceToLoop(10012), 10002);
  auto free = Make(OneLayer(1, 0, {Key(0, 0, 0, 0, 1, 1)}));
  EXPECT_EQ(free->ReduceToLoop(12), 12);
  // Kind 3 asks for a fourth image from a pack that holds three. The call is still made, with a
  // null image, instead of failing.
  auto far = Make(OneLayer(1, 1, {Key(0, 3, 0, 0, 4, 4)}));
  auto pack = PackWith(far, 3);
  Drawn d;
  far->DrawFrame(d.g, 0, -1, 0, 0);
  EXPECT_TRUE(d.Has("DrawRegion null"));
}

TEST(SpriteSetDrawing, AnchoredOffsetIsResetAlsoWhenDrawingFails) {
  auto set = Make(OneLayer(1, 1, {Key(0, 0, -8, -20, 16, 20)}));
  auto pack = PackWith(set, 1);
  Drawn d;
  set->DrawAnchored(d.g, 0, -1, 0x22, 50, 50);
  // The anchor 0x22 centres the 16x20 box on (50, 50), so its corner is at 50 - 8 = 42 and 50 - 10
  // = 40. The key already starts at -8 and -20, which leaves a temporary offset of 0 in x and 10
  // in y.
  EXPECT_TRUE(d.Has("DrawRegion image 0 0 16 20 42 40"));
  EXPECT_EQ(set->GetOffset()[0], 0);
  auto orphan = Make(OneLayer(1, 1, {Key(0, 0, -8, -20, 16, 20)}));
  // Without a pack the drawing throws after the offset was set. The y offset is the one checked
  // next, because it was 10 during the call; left in place it would shift later draws of the set.
  EXPECT_THROW(orphan->DrawAnchored(d.g, 0, -1, 0x22, 50, 50), rt::NullReferenceException);
  EXPECT_EQ(orphan->GetOffset()[1], 0);
}

TEST(SpriteDrawables, FilterFrameAndCallbackAtTheDrawPoint) {
  auto set = Make(OneLayer(1, 2, {Key(0, -2, 2, 3, 10, 5), Key(1, -2, -4, 0, 6, 6)}));
  auto pack = PackWith(set, 0);
  struct Case {
    const char* what;
    bool withSet, transform;
    int32_t filterMode;
    FloatRect seen;
  } cases[] = {
      {"callback only", false, false, 0, FloatRect(22, 33, 10, 5)},
      {"callback under a transform", false, true, 0, FloatRect(2, 3, 10, 5)},
      {"set, filter and callback", true, false, 2, FloatRect(22, 33, 10, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn d;
    std::vector<FloatRect> seen;
    // Starts at a value no case uses, so a callback that did not run cannot be mistaken for filter
    // mode 0.
    int32_t modeSeen = -1;
    SpriteDrawable::DrawCallback callback = [&](const rt::Ref<DrawContext>& g, const FloatRect& area) {
      seen.push_back(area);
      modeSeen = g->GetColorFilterMode();
    };
    auto drawable = c.withSet ? rt::New<SpriteDrawable>(set, 0, callback, c.filterMode, 0x80FF0000)
                              : rt::New<SpriteDrawable>(callback, IntRect(2, 3, 10, 5), c.filterMode, 0);
    // Without a matrix the callback's area includes the draw point: 2 + 20 and 3 + 30. With one
    // pushed, the area stays at (2, 3), since the draw point is then carried by the context's
    // transform.
    if (c.transform) d.g->PushMatrix(Matrix3::SharedTranslation(5, 5));
    const bool before = d.g->HasOffsetLayers();
    drawable->Draw(d.g, 20, 30);
    ASSERT_EQ(seen.size(), 1u);
    // The callback must run exactly once and while the filter is still on.
    EXPECT_EQ(seen[0], c.seen);
    EXPECT_EQ(modeSeen, c.filterMode);
    EXPECT_EQ(d.g->GetColorFilterMode(), 0);  // the filter came off again
    EXPECT_EQ(d.g->HasOffsetLayers(), before);  // and the folded offset
    if (c.withSet) {
      EXPECT_FALSE(d.lines.empty());  // the frame's piece was drawn
    }
    if (c.transform) d.g->PopMatrix();
  }
  // The rectangle is the frame's box; the set is required.
  EXPECT_EQ(rt::New<SpriteDrawable>(set, 1, 0, 0)->Rectangle, IntRect(-4, 0, 6, 6));
  EXPECT_EQ(SpriteDrawable::Create(set)->Rectangle, IntRect(2, 3, 10, 5));
  // The set is needed at construction, as its frame box becomes the rectangle. A null set and a
  // frame past the loop therefore fail here and not at the first draw.
  EXPECT_THROW(rt::New<SpriteDrawable>(nullptr, 0, 0, 0), rt::NullReferenceException);
  EXPECT_THROW(rt::New<SpriteDrawable>(set, 2, 0, 0), rt::IndexOutOfRangeException);
  // A failing callback still takes the filter off.
  Drawn d;
  auto failing = rt::New<SpriteDrawable>(
      [](const rt::Ref<DrawContext>&, const FloatRect&) { throw rt::InvalidOperationException("broke"); },
      IntRect(0, 0, 1, 1), 1, 0x80FF0000);
  EXPECT_THROW(failing->Draw(d.g, 0, 0), rt::InvalidOperationException);
  EXPECT_EQ(d.g->GetColorFilterMode(), 0);
}

TEST(SpriteDrawables, TextNamesTheSet) {
  auto set = Make(OneLayer(1, 1, {Key(0, 0, 0, 0, 1, 1)}));
  // With no set to name, the text is the type's name; otherwise it is the set's name, and clearing
  // that with null brings the default back.
  EXPECT_EQ(rt::New<SpriteDrawable>(nullptr, IntRect(), 0, 0)->ToString(), rt::String("vmf.SpriteDrawable"));
  EXPECT_EQ(SpriteDrawable::Create(set)->ToString(), rt::String(SpriteSet::kDefaultName));
  set->set_Name("harbour crane");
  EXPECT_EQ(SpriteDrawable::Create(set)->ToString(), rt::String("harbour crane"));
  set->set_Name(nullptr);
  EXPECT_EQ(SpriteDrawable::Create(set)->ToString(), rt::String(SpriteSet::kDefaultName));
}

TEST(SpriteSetRegions, MarkersSplitLayersIntoDepths) {
  SpriteSetWriter w;
  w.frameCount = 1;
  w.AddLayer().keys = {Key(0, -1, 0, 0, 0, 0)};
  w.AddLayer().keys = {Key(0, 0, 0, 0, 4, 4)};
  w.AddLayer().keys = {Key(0, -9, 2, 0, 6, 5)};
  w.AddLayer().keys = {Key(0, 0, 0, 0, 4, 4)};
  w.AddLayer().keys = {Key(0, 0, 2, 2, 4, 4)};
  auto set = Make(w);
  // The key of kind -1 is left out, so the first region starts at layer 1, and with no marker
  // before it takes the depth passed in, 3. The marker of kind -9 in layer 2 ends that region and
  // opens the next at layer 3, whose depth 5 comes from the marker's key. Its anchor is the
  // marker's middle, 2 + 6 / 2 = 5.
  auto regions = set->GetRegions(0, 1, 3);
  ASSERT_EQ(regions.Length(), 2);
  EXPECT_EQ(regions[0]->FirstLayer, 1);
  EXPECT_EQ(regions[0]->Depth, 3);
  EXPECT_EQ(regions[1]->FirstLayer, 3);
  EXPECT_EQ(regions[1]->LayerCount, 2);
  EXPECT_EQ(regions[1]->Depth, 5);
  EXPECT_EQ(regions[1]->AnchorX, 5);
  auto rect = regions[1]->GetScreenRect(0, 0);
  // Layers 3 and 4 together span x from 0 to 6, and the rectangle adds one to that.
  EXPECT_EQ(rect[2], 7);  // one wider than the extent
  auto twice = set->GetRegions(0, 2, 3);
  // The second argument scales the marker's depth, 5 * 2 = 10.
  EXPECT_EQ(twice[1]->Depth, 10);
  // Frame 1 lies past this one-frame set and gives a null array, not an empty one.
  EXPECT_EQ(set->GetRegions(1, 1).IsNull(), true);
}

TEST(SpriteSetSlices, FillTilesAndScaledModes) {
  auto set = Make(OneLayer(1, 1, {Key(0, 0, 0, 0, 16, 16)}));
  auto pack = PackWith(set, 1);
  Drawn d;
  set->DrawLayerFill(d.g, 40, 16, 0, 0, 0, 0);
  EXPECT_TRUE(d.Has("DrawRegion image 0 0 16 16 0 0"));
  EXPECT_TRUE(d.Has("DrawRegion image 0 0 16 16 16 0"));
  // Two whole tiles cover 32 of the 40 pixels; the last is cropped to the remaining 8, not
  // squeezed.
  EXPECT_TRUE(d.Has("DrawRegion image 0 0 8 16 32 0"));
  auto narrow = Make(OneLayer(1, 1, {Key(0, 0, 0, 0, 10, 4)}));
  auto narrowPack = PackWith(narrow, 1);
  Drawn s;
  narrow->DrawLayerScaled(s.g, 0, 0, 4, 0, 0, 0, 30, 4);
  EXPECT_TRUE(s.Has("DrawRegionScaled image 0 0 10 4 0 0 10 4"));
  // This mode draws the piece at its own size and stretches its last column, x = 9 and one pixel
  // wide, over the remaining 30 - 10 = 20 pixels.
  EXPECT_TRUE(s.Has("DrawRegionScaled image 9 0 1 4 10 0 20 4"));
  Drawn p;
  narrow->DrawLayerScaled(p.g, 0, 0, 3, 0, 0, 0, 50, 4);
  // The other mode starts with the left half of the piece, 5 of its 10 pixels, unscaled.
  EXPECT_TRUE(p.Has("DrawRegionScaled image 0 0 5 4 0 0 5 4"));
  auto missing = Make(OneLayer(1, 2, {Key(1, 0, 0, 0, 10, 4)}));
  EXPECT_THROW(missing->DrawLayerFill(d.g, 10, 10, 0, 0, 0, 0), rt::NullReferenceException);
  Drawn none;
  narrow->DrawTiled(none.g, 0, 0, 0, 0, 100);
  EXPECT_TRUE(none.lines.empty());
}

TEST(SpriteSetSlices, OuterThreeSliceWidensAndNineSliceWithoutCentre) {
  SpriteSetWriter w;
  w.frameCount = 1;
  // The layers form a 3x3 grid read row by row: corners are 4x4 and edges are one pixel thick in
  // the direction they get extended. Layer 4, the centre, is a marker and draws nothing.
  for (int i = 0; i < 9; ++i) {
    const int cw = i % 3 == 1 ? 1 : 4, ch = i / 3 == 1 ? 1 : 4;
    w.AddLayer().keys = {i == 4 ? Key(0, -1, 0, 0, 0, 0)
                                : Key(0, -2, (i % 3 == 1) ? 0 : 0, i / 3 == 1 ? 4 : 0, cw, ch)};
  }
  auto set = Make(w);
  auto pack = PackWith(set, 0);
  Drawn bar;
  set->DrawHSliceLayers(bar.g, 6, 0, 0, 0, 0);  // caps 4 + 4 widen 6 to 8: no middle
  int fills = 0;
  // Finding the word at position 0 makes this a test for lines that begin with FillRect, and the
  // comparison adds 0 or 1.
  for (const auto& l : bar.lines) fills += l.rfind("FillRect", 0) == 0;
  EXPECT_EQ(fills, 2);
  Drawn box;
  set->DrawNineSliceLayers(box.g, 20, 20, 0, 0, 0, 0);
  fills = 0;
  for (const auto& l : box.lines) fills += l.rfind("FillRect", 0) == 0;
  EXPECT_GT(fills, 6);
  // With 4-pixel borders on a 20x20 box the centre would be 20 - 4 - 4 = 12 on each side, starting
  // at (4, 4).
  EXPECT_FALSE(box.Has("FillRect 4 4 12 12"));  // no centre
}

// ---- packs

std::vector<uint8_t> Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
  vmf_tools::ArchiveWriter w;
  for (const auto& [name, bytes] : entries)
    w.Add(vmf_tools::ArchiveEntry{name, bytes, false, std::nullopt, 0, std::nullopt});
  return w.Build();
}
std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(SpritePackLoading, SlotsSharedDataAndFailedLines) {
  auto setBytes = OneLayer(1, 1, {Key(0, -2, 0, 0, 2, 2)}).Build();
  auto pack = rt::New<SpritePack>();
  pack->Load(
      rt::ByteArray::FromVector(Archive({{"sprites.lst", Text("2\ta.spr,u\nb.spr,c3\n0\tmissing.spr\n5\ta.spr\n")},
                                         {"a.spr", setBytes},
                                         {"b.spr", setBytes}})));
  auto sets = pack->GetSprites();
  ASSERT_EQ(sets.Length(), 6);
  EXPECT_TRUE(sets[2]->IsMirrored());
  EXPECT_EQ(sets[1]->GetKeyCacheDepth(), 3);
  // The missing entry leaves its slot empty, but the load still completes and reports 100 percent.
  EXPECT_FALSE(sets[0]);
  EXPECT_EQ(sets[5]->GetKeyTables(), sets[2]->GetKeyTables());  // the same data loads once
  EXPECT_TRUE(pack->IsLoaded());
  EXPECT_EQ(pack->GetProgressPercent(), 100);
  pack->Unload();
  EXPECT_EQ(pack->GetSprites().Length(), 0);
}

TEST(SpritePackLoading, ABadNumberFailsTheLoad) {
  auto pack = rt::New<SpritePack>();
  // Unlike a missing entry, a slot number that cannot be parsed stops the whole load: there is no
  // slot to leave empty.
  EXPECT_THROW(pack->Load(rt::ByteArray::FromVector(Archive({{"sprites.lst", Text("x1\ta.spr\n")}}))),
               rt::FormatException);
  EXPECT_FALSE(pack->IsLoaded());
  pack->Unload();
}

TEST(SpritePackLoading, ZeroBudgetMakesOneItemPerStep) {
  auto setBytes = OneLayer(1, 1, {Key(0, -2, 0, 0, 2, 2)}).Build();
  SpritePack::SetStepBudget(0);
  auto pack = rt::New<SpritePack>();
  // With no time budget the work is split after each item, and Load must still carry on until all
  // three lines are done. The normal budget is restored right after, as it is static.
  pack->Load(rt::ByteArray::FromVector(Archive({{"sprites.lst", Text("a.spr\na.spr\na.spr\n")}, {"a.spr", setBytes}})));
  SpritePack::SetStepBudget(150);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pack->GetSet(i));
  int steps = 0;
  SpritePack::RunBatched(0, [&](int32_t i) {
    // The callback gets 0, 1, 2 and 3 and ends the run by returning false at 3, so that last call
    // is counted as well.
    ++steps;
    return i < 3;
  });
  EXPECT_EQ(steps, 4);
  pack->Unload();
}

TEST(SpritePackDrawing, FrameReductionAndAnchors) {
  EXPECT_EQ(SpritePack::ReduceFrame(11, 8), 3);
  EXPECT_EQ(SpritePack::ReduceFrame(8, 8), 0);
  // A negative count pins the frame to 0, while a count of 0 means no loop and leaves 12 as it is.
  EXPECT_EQ(SpritePack::ReduceFrame(5, -1), 0);
  EXPECT_EQ(SpritePack::ReduceFrame(12, 0), 12);
  auto setBytes = OneLayer(1, 1, {Key(0, -2, 0, 0, 20, 10)}).Build();
  auto pack = rt::New<SpritePack>();
  pack->Load(rt::ByteArray::FromVector(Archive({{"sprites.lst", Text("a.spr\n")}, {"a.spr", setBytes}})));
  // The offset moves the 20x10 frame box so that the anchor meets the draw point: half the size
  // for the centre, and the full width of 20 for 0x44.
  auto centre = pack->GetAnchorOffset(0, 0, 0x22, 0, 0);
  EXPECT_EQ(centre[0], -10);
  EXPECT_EQ(centre[1], -5);
  auto corner = pack->GetAnchorOffset(0, 0, 0x44, 0, 0);
  EXPECT_EQ(corner[0], -20);
  auto released = rt::New<PixelImage>(2, 2);
  released->Release();
  pack->set_Images(rt::Array<rt::Ref<PixelImage>>({rt::New<PixelImage>(2, 2)}));
  // An override whose image has been released must be passed over, so the pack's own image 0 is
  // served instead.
  pack->SetOverrides({{0, released}});
  EXPECT_EQ(pack->GetImage(0), pack->get_Images()[0]);
  pack->Unload();
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

TEST(SpriteSetFrames, PartTuplesCopyEachLayersRecord) {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = 2;
  w.AddLayer().keys = {Key(0, 3, 1, 2, 5, 6), Key(1, 4, 0, 0, 2, 2)};
  w.AddLayer().keys = {Key(1, 7, 0, 0, 3, 3)};  // nothing in frame 0
  auto set = Make(w);
  const auto tuples = set->GetPartTuples(0);
  // The array keeps one place per layer, with null where a layer has nothing in the frame, so an
  // index is still the layer number.
  ASSERT_EQ(tuples.Length(), 2);
  ASSERT_TRUE(tuples[0]);
  const SpriteKeyRecord* r = set->GetFrameParts(0, 0);
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(tuples[0].Item(i), (*r)[static_cast<size_t>(i)]) << i;
  EXPECT_FALSE(tuples[1]);
  // Item is counted from 0 and Item1 from 1, so Item1 is the record's first field, the kind: 7 for
  // the second layer in frame 1.
  EXPECT_EQ(set->GetPartTuple(1, 1).Item1(), 7);
}

}  // namespace
}  // namespace vmf
