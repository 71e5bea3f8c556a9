/*
 * Checks the big-endian reader and writer, the stream bases beneath them and the adapters to and
 * from platform streams. Cases usually start from literal bytes or from a byte-array output, wrap
 * them in a reader and take values out in the order they went in; the bytes carry no type tags, so
 * order is the only guide. Small fake streams supply awkward behaviour, such as single bytes or
 * short blocks, or record what they receive. Reader and writer work directly on the stream they
 * wrap, and closing a reader closes that stream too.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/base/big_endian_reader.h"
#include "framework/base/big_endian_writer.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/input_stream_adapter.h"
#include "framework/base/io_failure.h"
#include "framework/base/version_scope.h"
#include "runtime/exceptions.h"

using namespace vmf;

namespace {

rt::ByteArray Bytes(std::vector<uint8_t> v) { return rt::ByteArray::FromVector(v); }
std::vector<uint8_t> Vec(const rt::ByteArray& a) { return a.ToVector(); }

rt::Ref<BigEndianReader> ReaderOver(std::vector<uint8_t> v) {
  return rt::New<BigEndianReader>(rt::New<ByteArrayInput>(Bytes(std::move(v))));
}

// A stream without a source that yields a fixed list of bytes one at a time.
class ByteSource : public InputStreamBase {
 public:
  explicit ByteSource(std::vector<uint8_t> v) : bytes_(std::move(v)) {}
  using InputStreamBase::Read;
  // Bytes come back as 0 to 255, so a 0xFF byte cannot be mistaken for the -1 that marks the end.
  int32_t Read() override { return next_ < bytes_.size() ? bytes_[next_++] : -1; }

 private:
  std::vector<uint8_t> bytes_;
  size_t next_ = 0;
};

// A source-less stream whose block read hands out at most two bytes per call.
class Trickle : public ByteSource {
 public:
  using ByteSource::ByteSource;
  using ByteSource::Read;
  // Capping the count forces callers to loop, as a block read may deliver less than was asked.
  int32_t Read(const rt::ByteArray& b, int32_t offset, int32_t count) override {
    return ByteSource::Read(b, offset, count < 2 ? count : 2);
  }
};

// A source-less output that records every byte value handed to it.
class Recorder : public StreamOutput {
 public:
  using StreamOutput::Write;
  // Keeps the whole int32_t, so a test can see whether the bits above the low eight were passed
  // on.
  void Write(int32_t value) override { values.push_back(value); }
  std::vector<int32_t> values;
};

}  // namespace

TEST(BigEndianStreams, WriterBytesAndReaderValues) {
  auto out = rt::New<ByteArrayOutput>();
  auto w = rt::New<BigEndianWriter>(out);
  w->WriteBoolean(true);
  w->WriteBoolean(false);
  w->WriteByte(0x1FF);  // low 8 bits
  w->WriteChar(u'\u3042');
  w->WriteShort(-2);
  w->WriteUnsignedShort(65534);
  w->WriteInt(-2);
  w->WriteLong(0x0102030405060708LL);
  w->WriteFloat(1.0f);
  w->WriteDouble(1.0);
  // Text is a two-byte length followed by UTF-8, and the length counts bytes, not characters: the
  // empty text is 0, 0 and the next one is 0, 3, 'a', 0xC3, 0xA9.
  w->WriteText("");
  w->WriteText("a\u00e9");
  EXPECT_EQ(Vec(out->ToArray()),
            (std::vector<uint8_t>{1, 0, 0xFF, 0x30, 0x42, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 1,
                                  2, 3, 4,    5,    6,    7,    8,    0x3F, 0x80, 0,    0,    0x3F, 0xF0, 0,
                                  0, 0, 0,    0,    0,    0,    0,    0,    3,    'a',  0xC3, 0xA9}));

  auto r = rt::New<BigEndianReader>(rt::New<ByteArrayInput>(out->ToArray()));
  EXPECT_TRUE(r->ReadBoolean());
  EXPECT_FALSE(r->ReadBoolean());
  // The low byte 0xFF written from 0x1FF reads back as -1, because ReadByte is signed.
  EXPECT_EQ(r->ReadByte(), -1);
  EXPECT_EQ(r->ReadChar(), u'\u3042');
  EXPECT_EQ(r->ReadShort(), -2);
  EXPECT_EQ(r->ReadUnsignedShort(), 65534);
  EXPECT_EQ(r->ReadInt(), -2);
  EXPECT_EQ(r->ReadLong(), 0x0102030405060708LL);
  EXPECT_EQ(r->ReadFloat(), 1.0f);
  EXPECT_EQ(r->ReadDouble(), 1.0);
  rt::String empty = r->ReadText();
  // A zero length must give an empty string, not a null one.
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(empty, rt::String(""));
  EXPECT_EQ(r->ReadText(), rt::String("a\u00e9"));
  // Reaching the end here shows that the reads consumed exactly what was written.
  EXPECT_EQ(r->Read(), -1);
}

TEST(BigEndianStreams, SignedAndUnsignedReadsOfOneByte) {
  // The same byte 0x80 is -128 signed, 128 unsigned and true as a boolean, since any non-zero byte
  // is true. The last four bytes, low byte first, make 2 + 1 * 256 = 258.
  auto r = ReaderOver({0x80, 0x80, 0x80, 0xFF, 0xFE, 0xFF, 0xFE, 0x02, 0x01, 0x00, 0x00});
  EXPECT_EQ(r->ReadByte(), -128);
  EXPECT_EQ(r->ReadUnsignedByte(), 128);
  EXPECT_TRUE(r->ReadBoolean());
  EXPECT_EQ(r->ReadUnsignedShort(), 65534);
  EXPECT_EQ(r->ReadShort(), -2);
  EXPECT_EQ(r->ReadIntLittleEndian(), 258);
}

TEST(BigEndianStreams, FloatBitPatternsSurvive) {
  // The patterns include NaNs with payload bits, negative zero, the smallest subnormal and
  // infinity. Bits are compared because a NaN never equals itself and negative zero equals zero.
  const uint32_t floatBits[] = {0x7FC00001u, 0xFFA12345u, 0x80000000u, 0x00000001u, 0x7F800000u};
  const uint64_t doubleBits[] = {0x7FF8000000000001ull, 0xFFF4000000000abcull, 0x8000000000000000ull};
  auto out = rt::New<ByteArrayOutput>();
  auto w = rt::New<BigEndianWriter>(out);
  for (uint32_t b : floatBits) w->WriteFloat(std::bit_cast<float>(b));
  for (uint64_t b : doubleBits) w->WriteDouble(std::bit_cast<double>(b));
  auto r = rt::New<BigEndianReader>(rt::New<ByteArrayInput>(out->ToArray()));
  for (uint32_t b : floatBits) EXPECT_EQ(std::bit_cast<uint32_t>(r->ReadFloat()), b);
  for (uint64_t b : doubleBits) EXPECT_EQ(std::bit_cast<uint64_t>(r->ReadDouble()), b);
}

TEST(BigEndianStreams, TruncatedValuesRaiseEndOfStream) {
  // Each read has one byte fewer than it needs.
  EXPECT_THROW(ReaderOver({})->ReadBoolean(), rt::EndOfStreamException);
  EXPECT_THROW(ReaderOver({1})->ReadShort(), rt::EndOfStreamException);
  EXPECT_THROW(ReaderOver({1, 2, 3})->ReadInt(), rt::EndOfStreamException);
  EXPECT_THROW(ReaderOver({1, 2, 3})->ReadIntLittleEndian(), rt::EndOfStreamException);
  EXPECT_THROW(ReaderOver({1, 2, 3, 4, 5, 6, 7})->ReadLong(), rt::EndOfStreamException);
  // These used to answer zero bytes in place of the missing ones.
  EXPECT_THROW(ReaderOver({0x3F, 0x80, 0})->ReadFloat(), rt::EndOfStreamException);
  EXPECT_THROW(ReaderOver({0x3F, 0xF0, 0, 0, 0, 0, 0})->ReadDouble(), rt::EndOfStreamException);
  // The length promises three bytes and only two follow; in the next case the length itself is cut
  // short.
  EXPECT_THROW(ReaderOver({0, 3, 'a', 'b'})->ReadText(), rt::EndOfStreamException);
  EXPECT_THROW(ReaderOver({0})->ReadText(), rt::EndOfStreamException);
}

TEST(BigEndianStreams, TypedReadsCollectBytesFromShortBlockReads) {
  auto r = rt::New<BigEndianReader>(
      rt::New<Trickle>(std::vector<uint8_t>{0, 0, 1, 2, 0x3F, 0x80, 0, 0, 0, 3, 'x', 'y', 'z'}));
  // A four-byte value needs at least two block reads from this source, so stopping after the first
  // short one would lose half of it.
  EXPECT_EQ(r->ReadInt(), 258);
  EXPECT_EQ(r->ReadFloat(), 1.0f);
  EXPECT_EQ(r->ReadText(), rt::String("xyz"));
}

TEST(BigEndianStreams, TextKeepsByteOrderMarkAndReplacesInvalidBytes) {
  // A leading byte order mark stays in the text as U+FEFF. In the second text 0xC3 opens a
  // two-byte sequence that 'A' cannot complete, so only 0xC3 is replaced and 'A' survives.
  auto r = ReaderOver({0, 4, 0xEF, 0xBB, 0xBF, 'A', 0, 2, 0xC3, 'A'});
  EXPECT_EQ(r->ReadText(), rt::String(u"\uFEFFA"));
  EXPECT_EQ(r->ReadText(), rt::String(u"\uFFFDA"));
}

TEST(BigEndianStreams, WriteTextRefusesBeforeWriting) {
  auto out = rt::New<ByteArrayOutput>();
  auto w = rt::New<BigEndianWriter>(out);
  EXPECT_THROW(w->WriteText(rt::String()), rt::ArgumentException);
  // The length prefix has 16 bits, so 65535 bytes is the most a text can take.
  EXPECT_THROW(w->WriteText(rt::String::Repeat(u'a', 65536)), rt::ArgumentException);
  // Two bytes per unit: 32768 units are 65536 bytes.
  EXPECT_THROW(w->WriteText(rt::String::Repeat(u'\u00e9', 32768)), rt::ArgumentException);
  // A size of 0 shows that the limits are checked before the prefix goes out, so a refused text
  // leaves no partial record.
  EXPECT_EQ(out->Size(), 0);
  w->WriteText(rt::String::Repeat(u'a', 65535));
  // Two prefix bytes plus 65535 text bytes.
  EXPECT_EQ(out->Size(), 65537);
  auto r = rt::New<BigEndianReader>(rt::New<ByteArrayInput>(out->ToArray()));
  EXPECT_EQ(r->ReadText().Length(), 65535);
}

TEST(BigEndianStreams, ReadFullyLoopsUntilFullOrEnd) {
  auto r = rt::New<BigEndianReader>(rt::New<Trickle>(std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  rt::ByteArray buf(4);
  EXPECT_EQ(r->ReadFully(buf), 4);
  EXPECT_EQ(Vec(buf), (std::vector<uint8_t>{1, 2, 3, 4}));
  // Asks for three bytes from index 1 and gets 5 and 6; index 3 keeps its old 4. The count tells
  // how much is new, and -1 appears only when nothing at all was read.
  EXPECT_EQ(r->ReadFully(buf, 1, 3), 2);  // two bytes, then the end
  EXPECT_EQ(Vec(buf), (std::vector<uint8_t>{1, 5, 6, 4}));
  EXPECT_EQ(r->ReadFully(buf), -1);
}

TEST(BigEndianStreams, TypedAndInheritedReadsMix) {
  auto r = ReaderOver({0, 1, 9, 8, 7, 0, 0, 0, 2});
  // Typed reads, raw reads and skips share one position: 0, 1 is the short, 9 the raw byte, 8 and
  // 7 are skipped, and the remaining four bytes make 2. A reader that buffered ahead would break
  // this.
  EXPECT_EQ(r->ReadShort(), 1);
  EXPECT_EQ(r->Read(), 9);
  EXPECT_EQ(r->SkipBytes(2), 2);
  EXPECT_EQ(r->ReadInt(), 2);
}

TEST(BigEndianStreams, CloseEndsTypedAccess) {
  auto in = rt::New<ByteArrayInput>(Bytes({1, 2, 3, 4}));
  auto r = rt::New<BigEndianReader>(in);
  r->Close();
  EXPECT_THROW(r->ReadInt(), rt::ObjectDisposedException);
  EXPECT_THROW(in->Read(), rt::ObjectDisposedException);  // the wrapped stream is closed too

  auto out = rt::New<ByteArrayOutput>();
  auto w = rt::New<BigEndianWriter>(out);
  w->WriteInt(7);
  w->Close();
  EXPECT_THROW(w->WriteInt(1), rt::ObjectDisposedException);
  EXPECT_EQ(out->Size(), 4);  // a byte-array output keeps its bytes after close
}

TEST(BigEndianStreams, WriterPassesFullValuesToItsOutput) {
  auto rec = rt::New<Recorder>();
  auto w = rt::New<BigEndianWriter>(rec);
  // Cutting to eight bits is left to the final output, while WriteInt splits its value into four
  // bytes, high byte first.
  w->Write(0x1234);  // an inherited single-byte write hands on the whole value
  w->WriteInt(0x01020304);
  EXPECT_EQ(rec->values, (std::vector<int32_t>{0x1234, 1, 2, 3, 4}));
}

TEST(InputStreams, BlockReadNeverAnswersZero) {
  auto in = rt::New<ByteArrayInput>(Bytes({1, 2, 3, 4, 5}));
  rt::ByteArray buf(10);
  EXPECT_EQ(in->Available(), 5);
  // Asking for more than is left gives a short read of 5; only the read after it reports the end.
  EXPECT_EQ(in->Read(buf, 0, 10), 5);
  EXPECT_EQ(in->Available(), 0);
  EXPECT_EQ(in->Read(buf, 0, 10), -1);
  EXPECT_EQ(in->Read(buf, 0, 0), -1);
  auto fresh = rt::New<ByteArrayInput>(Bytes({1}));
  EXPECT_EQ(fresh->Read(buf, 0, 0), -1);  // also with data left

  // Without a source: single-byte reads; a count below 1 answers 0; the first end answers -1.
  auto src = rt::New<ByteSource>(std::vector<uint8_t>{7, 8});
  EXPECT_EQ(src->Read(buf, 0, 0), 0);
  rt::ByteArray three(3);
  // The end arrives while the third slot is being filled, so the answer is -1 although 7 and 8 are
  // already stored. The return value does not tell how many bytes arrived.
  EXPECT_EQ(src->Read(three, 0, 3), -1);
  EXPECT_EQ(Vec(three), (std::vector<uint8_t>{7, 8, 0}));
}

TEST(InputStreams, RangeSkipMarkAndReset) {
  // The range starts at offset 2 and holds four bytes, 2 to 5, so the bytes around it are never
  // seen.
  auto in = rt::New<ByteArrayInput>(Bytes({0, 1, 2, 3, 4, 5, 6}), 2, 4);
  EXPECT_EQ(in->Available(), 4);
  EXPECT_EQ(in->Read(), 2);
  EXPECT_TRUE(in->MarkSupported());
  // The mark is set after one byte has been read, so Reset returns to the byte 3, not to the start
  // of the range.
  in->SetMark(0);
  EXPECT_EQ(in->Skip(10), 3);
  EXPECT_EQ(in->Skip(-1), 0);
  EXPECT_EQ(in->Read(), -1);
  in->Reset();
  EXPECT_EQ(in->Read(), 3);
  // Positions count from the start of the range: the bytes 2 and 3 lie behind, so it is 2 and not
  // the array index 4.
  EXPECT_EQ(in->GetPosition(), 2);

  EXPECT_THROW(ByteArrayInput(rt::ByteArray()), rt::ArgumentException);
  // Offset 1 plus count 2 runs past the two bytes available.
  EXPECT_THROW(ByteArrayInput(Bytes({1, 2}), 1, 2), rt::ArgumentException);
}

TEST(InputStreams, SourcelessFailures) {
  // With neither a source nor an override, reading and positioning throw, but the capability
  // queries and Available still answer.
  auto none = rt::New<InputStreamBase>();
  EXPECT_THROW(none->Read(), rt::NotImplementedException);
  EXPECT_THROW(none->GetPosition(), rt::NotSupportedException);
  EXPECT_THROW(none->SetPosition(0), rt::NotSupportedException);
  EXPECT_THROW(none->Reset(), rt::IOException);
  EXPECT_FALSE(none->MarkSupported());
  EXPECT_FALSE(none->CanSeek());
  EXPECT_EQ(none->Available(), 0);
  EXPECT_THROW(rt::New<StreamOutput>()->Write(1), rt::NotImplementedException);
}

TEST(InputStreams, AdapterTurnsEndIntoZero) {
  auto in = rt::New<ByteArrayInput>(Bytes({1, 2, 3}));
  auto platform = in->AsPlatformStream();
  rt::ByteArray buf(8);
  EXPECT_TRUE(platform->CanRead());
  EXPECT_FALSE(platform->CanWrite());
  EXPECT_EQ(platform->Read(buf, 0, 2), 2);
  EXPECT_EQ(platform->Position(), 2);  // the seekable source's position
  EXPECT_EQ(platform->Read(buf, 0, 8), 1);
  // Platform streams report the end of a block read as 0, where the wrapped input answers -1.
  // ReadByte keeps -1, because 0 is a valid byte.
  EXPECT_EQ(platform->Read(buf, 0, 8), 0);
  EXPECT_EQ(platform->ReadByte(), -1);
  EXPECT_EQ(platform->Seek(1, rt::SeekOrigin::Begin), 1);
  EXPECT_EQ(platform->ReadByte(), 2);
  EXPECT_THROW(platform->Length(), rt::NotSupportedException);
  // Seeking from the end would need a length, which the adapter does not provide.
  EXPECT_THROW(platform->Seek(0, rt::SeekOrigin::End), rt::NotSupportedException);

  // Over a stream that cannot seek, the position counts bytes passed through.
  auto counted =
      rt::New<InputStreamAdapter>(rt::Ref<InputStreamBase>(rt::New<ByteSource>(std::vector<uint8_t>{1, 2, 3})));
  EXPECT_EQ(counted->Read(buf, 0, 2), 2);
  EXPECT_EQ(counted->Position(), 2);
  counted->SetPosition(2);  // no change: allowed
  EXPECT_THROW(counted->SetPosition(0), rt::NotSupportedException);
  EXPECT_THROW(counted->Flush(), rt::NullReferenceException);
}

TEST(InputStreams, FromStreamReadsThePlatformStream) {
  auto in = InputStreamBase::FromStream(rt::New<rt::MemoryStream>(Bytes({5, 6})));
  EXPECT_EQ(in->Read(), 5);
  EXPECT_TRUE(in->CanSeek());
  auto out = rt::New<rt::MemoryStream>();
  auto so = StreamOutput::FromStream(out);
  // Only the low eight bits reach a platform stream: 0x141 is stored as 0x41.
  so->Write(0x141);
  so->Write(Bytes({1, 2, 3}), 1, 2);
  EXPECT_EQ(Vec(out->ToArray()), (std::vector<uint8_t>{0x41, 2, 3}));
}

TEST(InputStreams, VersionStack) {
  auto in = rt::New<ByteArrayInput>(Bytes({}));
  EXPECT_EQ(in->Version(), 0);
  in->PushVersion(3);
  in->PushVersion(5);
  EXPECT_EQ(in->Version(), 5);
  in->PopVersion();
  EXPECT_EQ(in->Version(), 3);
  in->PopVersion();
  EXPECT_EQ(in->Version(), 0);
  // Popping an empty stack is allowed and leaves the version at 0.
  in->PopVersion();
  EXPECT_EQ(in->Version(), 0);

  in->PushVersion(2);
  in->PushVersion(4);
  // The scope pushes nothing itself; it takes charge of the version already on top. Disposing it
  // removes the 4 and leaves 2, and a second pop would have left 0.
  VersionScope scope(in);
  scope.Dispose();
  scope.Dispose();  // pops once only
  EXPECT_EQ(in->Version(), 2);
  // A scope without a stream can be disposed without effect.
  VersionScope().Dispose();
}

TEST(OutputStreams, ByteArrayOutputSizeTextAndReset) {
  // The constructor argument is no limit: five bytes go in.
  auto out = rt::New<ByteArrayOutput>(4);
  out->Write(Bytes({0xEF, 0xBB, 0xBF, 'h', 'i'}));
  EXPECT_EQ(out->Size(), 5);
  EXPECT_EQ(out->ToText(), rt::String(u"\uFEFFhi"));
  out->Close();
  // Close does not end this output; later writes still append.
  out->Write('!');
  EXPECT_EQ(out->Size(), 6);
  out->Reset();
  EXPECT_EQ(out->Size(), 0);
  EXPECT_EQ(out->ToArray().Length(), 0);
}

TEST(OutputStreams, SourcelessBlockWriteGoesByteByByte) {
  auto rec = rt::New<Recorder>();
  // Offset 1 and count 2 select 8 and 7, each passed to the single-value Write that a subclass
  // overrides.
  rec->Write(Bytes({9, 8, 7}), 1, 2);
  EXPECT_EQ(rec->values, (std::vector<int32_t>{8, 7}));
}

TEST(OutputStreams, IOFailureIsAnIOException) {
  try {
    throw IOFailure("wanted 4, read 2");
  } catch (const rt::IOException& e) {
    // Caught by reference to the base class, so the message and the derived class name are both
    // still there.
    EXPECT_EQ(e.Message(), rt::String("wanted 4, read 2"));
    EXPECT_EQ(e.ClassName(), rt::String("vmf.IOFailure"));
  }
}
