/*
 * Exercises the image encoders and decoders on bytes built in memory: pictures are encoded with
 * EncodePng, libjpeg or giflib, or assembled by hand, then decoded and compared by pixel or by the
 * exception raised. The builders feed tables of named cases, which SCOPED_TRACE tells apart on
 * failure. Damaged or overclaiming input must end in rt::FormatException, and some tests also
 * match a fragment of the message to tell which check refused it. Only the last test touches the
 * disk, in a temporary folder.
 */
#include "engine/gfx/image_codec.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>
#include <zlib.h>

#include "runtime/exceptions.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// Gives each channel its own formula, so swapped channels or axes show up. The casts wrap modulo
// 256: at x = 7, x * 40 = 280 is stored as 24, and from x = 9 on alpha goes negative (255 - 270 =
// -15, stored as 241).
RgbaImage Gradient(int w, int h) {
  RgbaImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(x * 40);
      p[1] = static_cast<uint8_t>(y * 50);
      p[2] = static_cast<uint8_t>(x * y);
      p[3] = static_cast<uint8_t>(255 - x * 30);
    }
  return img;
}

std::vector<uint8_t> EncodeJpeg(const RgbaImage& img, int quality, bool progressive = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates and grows its own; buf and size are final only after
  // jpeg_finish_compress. jpeg_destroy_compress does not release it, hence the free at the end.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = img.width;
  c.image_height = img.height;
  c.input_components = 4;
  // JCS_EXT_RGBA, a libjpeg-turbo extension, reads four bytes a pixel and ignores the fourth, as
  // JPEG has no alpha. It must be set before jpeg_set_defaults, which picks the file's colour
  // space from it.
  c.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  // Has to come after jpeg_set_defaults, which resets the scan script, and before
  // jpeg_start_compress, which uses it.
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // The library only reads the row, though its type is not const. Each write advances
    // next_scanline, which ends the loop.
    JSAMPROW row = const_cast<uint8_t*>(img.At(0, static_cast<int>(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  free(buf);
  return out;
}

// giflib's output callback: appends to the vector given to EGifOpen as user data. Returning n
// reports a full write; a smaller count would be taken as an error.
int WriteToVector(GifFileType* gif, const GifByteType* data, int n) {
  auto* v = static_cast<std::vector<uint8_t>*>(gif->UserData);
  v->insert(v->end(), data, data + n);
  return n;
}

// A 4-colour GIF: screen 6 x 5, one frame of 4 x 3 at (left, top); index 3 is transparent.
std::vector<uint8_t> MakeGif(bool interlaced, int left = 1, int top = 1) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // The map becomes the screen's colour table, 12 bytes starting at byte 13 of the output (6 of
  // signature, 7 of screen descriptor). BrokenDataRaisesAClearError edits it by these offsets.
  EGifPutScreenDesc(gif, 6, 5, 2, 0, map);
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.TransparentColor = 3;
  GifByteType ext[4];
  size_t len = EGifGCBToExtension(&gcb, ext);
  // The control extension applies to the image after it, so it must be written before the image
  // descriptor. The null map there makes the frame use the screen's table.
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
  EGifPutImageDesc(gif, left, top, 4, 3, interlaced, nullptr);
  GifPixelType rows[3][4] = {{0, 1, 2, 3}, {1, 1, 1, 1}, {2, 3, 0, 0}};
  if (interlaced) {
    // Interlaced order for three rows: row 0 (pass 1), then row 2 (pass 3), then row 1 (pass 4).
    for (int r : {0, 2, 1}) EGifPutLine(gif, rows[r], 4);
  } else {
    for (auto& r : rows) EGifPutLine(gif, r, 4);
  }
  // Closing writes the trailer byte and frees gif, but not map: giflib made its own copy of it, so
  // map is freed separately.
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

TEST(ImageCodec, PngRoundTripKeepsEveryChannelAndIsDeterministic) {
  RgbaImage img = Gradient(7, 5);
  std::vector<uint8_t> a = EncodePng(img);
  EXPECT_EQ(DetectImageFormat(a), ImageFormat::kPng);
  RgbaImage back = DecodeImage(a);
  ASSERT_EQ(back.width, 7);
  ASSERT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, img.pixels);
  EXPECT_EQ(EncodePng(img), a);
  // Gradient gives R = 40, G = 2 * 50 = 100, B = 1 * 2 = 2 and A = 255 - 30 = 225 at (1, 2); Argb
  // packs alpha on top.
  EXPECT_EQ(back.Argb(1, 2), uint32_t{225} << 24 | 40u << 16 | 100u << 8 | 2u);
}

TEST(ImageCodec, BrokenDataRaisesAClearError) {
  std::vector<uint8_t> png = EncodePng(Gradient(16, 16));
  std::vector<uint8_t> crc = png;
  crc[png.size() / 2] ^= 0x5A;  // inside the image data: the chunk's checksum no longer matches
  std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(32, 32), 90);
  std::vector<uint8_t> gif = MakeGif(false);
  // The screen's table cut to two entries while the pixels still use indexes 2 and 3.
  std::vector<uint8_t> shortTable = gif;
  // The low three bits n of this flag byte give a table of 2^(n + 1) entries, so clearing them
  // turns four entries (n = 1) into two. The erase then removes entries 2 and 3, from 13 + 2 * 3 =
  // 19 up to 25, so that the blocks behind the table still line up.
  shortTable[10] = static_cast<uint8_t>(shortTable[10] & ~7);
  shortTable.erase(shortTable.begin() + 19, shortTable.begin() + 25);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not an image", {'h', 'e', 'l', 'l', 'o'}},
      {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"png cut in its data", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size()) - 20)},
      {"png bad checksum", crc},
      {"jpeg cut in its data", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size()) / 2)},
      {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 4)},
      {"gif cut in its data", std::vector<uint8_t>(gif.begin(), gif.begin() + static_cast<long>(gif.size()) - 6)},
      {"gif header only", std::vector<uint8_t>(gif.begin(), gif.begin() + 6)},
      {"gif index past its table", shortTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(DecodeImage(c.bytes), rt::FormatException);
  }
  // The loop accepts a FormatException raised for any reason; this second decode checks that the
  // message names the colour table. A decode that does not throw is caught by the loop, not here.
  try {
    DecodeImage(shortTable);
  } catch (const rt::FormatException& e) {
    EXPECT_NE(std::string::npos, e.Message().ToUtf8().find("colour table")) << e.Message().ToUtf8();
  }
}

// A GIF frame descriptor of the given size with one tiny data block, then the trailer.
void AppendGifFrame(std::vector<uint8_t>& gif, uint16_t w, uint16_t h) {
  // GIF stores sizes low byte first, the opposite of the PNG header below. These 15 bytes and the
  // trailer add 16 to the 19 of the hand-made screen, which gives the 35 bytes asserted in the
  // next test.
  const uint8_t frame[] = {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0,
                           2,    2, 0x4C, 0x01, 0};
  gif.insert(gif.end(), std::begin(frame), std::end(frame));
  gif.push_back(0x3B);
}

// A PNG whose header asks for w x h pixels, with no image data behind it.
std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h) {
  // Ends with the first chunk's length, 13, which is written here because a PNG checksum does not
  // cover the length.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  std::vector<uint8_t> ihdr = {'I', 'H', 'D', 'R', uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                               uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), 8, 6, 0, 0, 0};
  // Appends a chunk's type and data, then their CRC-32, high byte first. The caller must have
  // written the length already. As the checksums are right, the header cannot be refused for a bad
  // one before its size is judged.
  auto chunk = [&](const std::vector<uint8_t>& typeAndData) {
    const uLong crc = crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size()));
    png.insert(png.end(), typeAndData.begin(), typeAndData.end());
    for (int shift : {24, 16, 8, 0}) png.push_back(uint8_t(crc >> shift));
  };
  chunk(ihdr);
  // Both chunks are empty: a length of zero, then a checksum over the four type letters alone.
  for (const char* empty : {"IDAT", "IEND"}) {
    png.insert(png.end(), {0, 0, 0, 0});
    chunk(std::vector<uint8_t>(empty, empty + 4));
  }
  return png;
}

// Allocating first would ask for 65535 x 65535 x 4 bytes, about 17 GB. The message must say "too
// large", so that an error about the missing pixel data does not count as a pass.
TEST(ImageCodec, HugeFramesFailBeforeTheirPixelsAreAllocated) {
  // 35 bytes: a 1 x 1 screen whose one frame claims 65535 x 65535 pixels.
  std::vector<uint8_t> tiny = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  AppendGifFrame(tiny, 0xFFFF, 0xFFFF);
  ASSERT_EQ(tiny.size(), 35u);
  // A sound first frame, then a huge one.
  std::vector<uint8_t> second = MakeGif(false);
  // Drops the trailer so that the huge frame follows the first one; AppendGifFrame puts a new
  // trailer at the end.
  second.pop_back();
  AppendGifFrame(second, 0xFFFF, 0xFFFF);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"gif frame", tiny},
      {"gif later frame", second},
      {"png header", PngHeaderOnly(65535, 65535)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeImage(c.bytes);
      ADD_FAILURE() << "decoded";
    } catch (const rt::FormatException& e) {
      EXPECT_NE(std::string::npos, e.Message().ToUtf8().find("too large")) << e.Message().ToUtf8();
    }
  }
}

// A small JPEG whose frame header now claims w x h pixels.
std::vector<uint8_t> JpegClaiming(uint16_t w, uint16_t h, bool progressive) {
  std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(16, 16), 80, progressive);
  // Finds the first frame header marker, FF C0 for baseline or FF C2 for progressive. Height sits
  // at i + 5 and i + 6, width at i + 7 and i + 8, high byte first: 8000 is 0x1F, 0x40. The loop's
  // bound keeps these writes inside the vector.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = uint8_t(h >> 8), jpeg[i + 6] = uint8_t(h), jpeg[i + 7] = uint8_t(w >> 8), jpeg[i + 8] = uint8_t(w);
      break;
    }
  return jpeg;
}

// 8000 x 8000 pixels would take 256 MB as RGBA, while the PNG has an empty IDAT and the JPEG only
// the data of a 16 x 16 picture. The second half guards the other side: too strict a check would
// refuse valid pictures that pack very tightly.
TEST(ImageCodec, AHeaderClaimingMoreThanItsDataHoldsFailsBeforeThePictureIsMade) {
  // Under the size cap, but far more than the bytes behind the headers can hold.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"png 8000 x 8000", PngHeaderOnly(8000, 8000)},
      {"png 40000 x 1", PngHeaderOnly(40000, 1)},
      {"jpeg 8000 x 8000", JpegClaiming(8000, 8000, false)},
      {"progressive jpeg 8000 x 8000", JpegClaiming(8000, 8000, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool bottomUp : {false, true}) {
      try {
        if (bottomUp)
          DecodeImageBottomUp(c.bytes);
        else
          DecodeImage(c.bytes);
        ADD_FAILURE() << "decoded";
      } catch (const rt::FormatException& e) {
        EXPECT_NE(std::string::npos, e.Message().ToUtf8().find("shorter than its image size")) << e.Message().ToUtf8();
      }
    }
  }
  // Pictures that pack as tightly as deflate and Huffman allow still decode.
  RgbaImage flat(2048, 2048);
  const std::vector<uint8_t> png = EncodePng(flat);
  // Proves that the flat picture is an extreme case: its 2048 x 2048 x 4 = 16,777,216 bytes must
  // pack into at most 33,554.
  EXPECT_LT(png.size() * 500, flat.pixels.size());
  EXPECT_EQ(DecodeImage(png).pixels, flat.pixels);
  RgbaImage grey(1024, 1024);
  for (size_t i = 0; i < grey.pixels.size(); ++i) grey.pixels[i] = (i % 4 == 3) ? 255 : 128;
  EXPECT_EQ(DecodeImage(EncodeJpeg(grey, 10)).width, 1024);
  EXPECT_EQ(DecodeImage(EncodeJpeg(grey, 10, true)).width, 1024);
}

TEST(ImageCodec, JpegDecodesCloseToTheSource) {
  RgbaImage src(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = src.At(x, y);
      p[0] = x < 8 ? 200 : 20;
      p[1] = 90;
      p[2] = x < 8 ? 20 : 220;
      p[3] = 255;
    }
  RgbaImage out = DecodeImage(EncodeJpeg(src, 95));
  ASSERT_EQ(out.width, 16);
  ASSERT_EQ(out.height, 8);
  // Compares only columns 1 and 14, well away from the colour edge at x = 8, where JPEG blurs
  // most.
  for (int y = 0; y < 8; ++y)
    for (int x : {1, 14}) {
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(out.At(x, y)[ch], src.At(x, y)[ch], 12) << x << "," << y;
      // JPEG carries no alpha, so the decoder has to fill in opaque.
      EXPECT_EQ(out.At(x, y)[3], 255);
    }
}

TEST(ImageCodec, GifFirstFrameSitsOnItsScreenWithTransparency) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
    RgbaImage out = DecodeImage(MakeGif(interlaced));
    ASSERT_EQ(out.width, 6);
    ASSERT_EQ(out.height, 5);
    EXPECT_EQ(out.Argb(0, 0), 0u);           // outside the frame
    EXPECT_EQ(out.Argb(1, 1), 0xFFFF0000u);  // index 0
    EXPECT_EQ(out.Argb(2, 1), 0xFF00FF00u);
    EXPECT_EQ(out.Argb(3, 1), 0xFF0000FFu);
    EXPECT_EQ(out.Argb(4, 1), 0u);  // transparent index
    EXPECT_EQ(out.Argb(1, 2), 0xFF00FF00u);
    // Screen row 3 is the frame's row 2, which an interlaced file stores second. A decoder that
    // kept the file's order would show row 1's green here.
    EXPECT_EQ(out.Argb(1, 3), 0xFF0000FFu);
    EXPECT_EQ(out.Argb(2, 3), 0u);
    EXPECT_EQ(out.Argb(4, 3), 0xFFFF0000u);
  }
}

// Placed at (3, 3), the 4 x 3 frame spans columns 3 to 6 and rows 3 to 5 of the 6 x 5 screen, so
// its last column and last row fall outside.
TEST(ImageCodec, GifFrameReachingPastTheScreenIsClipped) {
  RgbaImage out = DecodeImage(MakeGif(false, 3, 3));
  ASSERT_EQ(out.width, 6);
  ASSERT_EQ(out.height, 5);
  EXPECT_EQ(out.Argb(2, 3), 0u);
  EXPECT_EQ(out.Argb(3, 3), 0xFFFF0000u);
  EXPECT_EQ(out.Argb(5, 3), 0xFF0000FFu);
  EXPECT_EQ(out.Argb(5, 4), 0xFF00FF00u);
  EXPECT_EQ(out.Argb(0, 4), 0u);
}

TEST(ImageCodec, BottomUpDecodeIsTheSamePictureRowsReversed) {
  // Tall enough for JPEG's several-row reads to end on a short batch.
  const RgbaImage tall = Gradient(7, 37);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"png", EncodePng(tall)},
      {"jpeg", EncodeJpeg(tall, 80)},
      {"progressive jpeg", EncodeJpeg(tall, 75, true)},
      {"gif", MakeGif(false)},
      {"interlaced gif", MakeGif(true)},
      {"clipped gif", MakeGif(false, 3, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RgbaImage top = DecodeImage(c.bytes);
    const Surface bottom = DecodeImageBottomUp(c.bytes);
    ASSERT_EQ(bottom.width, top.width);
    ASSERT_EQ(bottom.height, top.height);
    // Surface holds one packed 32-bit value a pixel, so the count lacks the factor 4 of
    // RgbaImage's bytes.
    ASSERT_EQ(bottom.pixels.size(), static_cast<size_t>(top.width) * top.height);
    // Packed pixels hold R in the low byte: a row's bytes read as RGBA.
    for (int y = 0; y < top.height; ++y)
      EXPECT_EQ(std::memcmp(bottom.Row(top.height - 1 - y), top.At(0, y), static_cast<size_t>(top.width) * 4), 0)
          << "row " << y;
  }
  EXPECT_THROW(DecodeImageBottomUp(std::vector<uint8_t>{'G', 'I', 'F'}), rt::FormatException);
}

TEST(ImageCodec, FailedFileWriteLeavesTheOldFile) {
  namespace fs = std::filesystem;
  vmf_test::TempFolder tmp("vmf_codec");
  const fs::path& dir = tmp.path();
  std::string path = (dir / "a.png").string();
  WritePngFile(path, Gradient(3, 3));
  RgbaImage first = ReadImageFile(path);
  EXPECT_EQ(first.pixels, Gradient(3, 3).pixels);
  EXPECT_THROW(WritePngFile(path, RgbaImage()), rt::ArgumentException);
  EXPECT_THROW(WritePngFile((dir / "missing" / "b.png").string(), Gradient(2, 2)), rt::IOException);
  // The empty picture was aimed at this same path, so a writer that opened the file before
  // checking its argument would have destroyed the first picture.
  EXPECT_EQ(ReadImageFile(path).pixels, first.pixels);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_THROW(ReadImageFile((dir / "none.png").string()), rt::FileNotFoundException);
}

}  // namespace
}  // namespace engine
