// Sprite-set loading, key lookup, boxes and the animation counter.
#include "framework/media/sprite_set.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "framework/app/app_core.h"
#include "framework/base/big_endian_reader.h"
#include "framework/base/byte_array_input.h"
#include "framework/media/library_exception.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

using namespace key_field;

// Per-thread scratch: key records by layer count, result arrays by length, the box and union
// arrays and the two interpolation records.
struct ThreadScratch {
  // Sets with equal layer counts share these records on a thread, so a pointer handed out from
  // here holds its value only until the next scratch lookup of that layer in any such set.
  std::unordered_map<int32_t, std::vector<SpriteKeyRecord>> records;
  std::unordered_map<int32_t, std::vector<SpriteKeyRecord*>> arrays;
  std::array<int32_t, 4> unionArray{};
  std::array<int16_t, 4> frameRect{};
  // Interpolate decodes its two surrounding keys into these, so its result must be written
  // elsewhere.
  SpriteKeyRecord a{}, b{};
};
ThreadScratch& Scratch() {
  thread_local ThreadScratch s;
  return s;
}

// The first count slots of the list are live. The list may be longer, since slots are kept for
// reuse, and unlike the scratch data it is one list for the whole process.
struct Registrations {
  std::vector<rt::Ref<SpriteSet>> list;
  int32_t count = 0;
};
Registrations& Registered() {
  static Registrations r;
  return r;
}

// Mirrors a start coordinate about zero so that the span covers the opposite side: start 10 and
// size 6 give -(10 + 3) - 3 = -16. Halving truncates, so size 5 gives -14, not -15. Applying it
// twice with the same size returns the original value.
int32_t Reflect(int32_t v, int32_t size) { return rt::SubWrap(-rt::AddWrap(v, size / 2), size / 2); }
// Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536 instead of being
// clamped.
int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu)); }
bool FitsSigned8(int32_t v) { return v >= -128 && v <= 127; }
bool FitsUnsigned8(int32_t v) { return v >= 0 && v <= 255; }

[[noreturn]] void Corrupt(const char* what) { throw rt::FormatException(rt::String(what)); }

// A count the set's remaining bytes cannot hold: refused before anything is sized by it.
[[noreturn]] void Refuse(const rt::String& name, const std::string& what) {
  throw LibraryException(rt::String("Sprite set \"") + name + "\" is damaged: " + rt::String::FromUtf8(what), name);
}

}  // namespace

// ---- construction

SpriteSet::SpriteSet() = default;

SpriteSet::SpriteSet(const rt::Ref<InputStreamBase>& stream) { Load(stream); }

SpriteSet::SpriteSet(const rt::ByteArray& bytes) {
  auto input = rt::New<ByteArrayInput>(bytes);
  // The input is closed on both paths, since a damaged set makes Load throw out of the
  // constructor.
  try {
    Load(input);
  } catch (...) {
    input->Close();
    throw;
  }
  input->Close();
}

// The copy takes the source's key, box and rectangle tables as they stand, which works because
// Load builds new tables instead of editing the old ones. Playback state is left out: the current
// frame, the flags, the key cache and the registration start at their defaults.
SpriteSet::SpriteSet(const SpriteSet& source)
    : rt::Object(),
      name_(source.name_),
      frameCount_(source.frameCount_),
      keys_(source.keys_),
      unionBox_(source.unionBox_),
      boxes_(source.boxes_),
      rects_(source.rects_),
      cachedUnion_(source.cachedUnion_),
      pack_(source.pack_) {}

void SpriteSet::Reset() {
  currentFrame_ = 0;
  frameCount_ = 0;
  // The cache rows are sized by layer count, so they cannot outlive the keys. CreateCache has to
  // be called again after a load.
  cache_.clear();
  rects_.reset();
  keys_.reset();
  regionCache_.clear();
}

void SpriteSet::Load(const rt::Ref<InputStreamBase>& source) {
  Reset();
  if (!source) rt::ThrowNullReference();
  // The set's bytes whole, so that every count is checked against the bytes left before anything
  // is sized or looped by it.
  rt::Ref<InputStreamBase> stream = source;
  // Any other stream is read whole into memory, because the checks below rely on Available giving
  // the exact number of bytes left.
  if (!dynamic_cast<ByteArrayInput*>(source.Get())) stream = rt::New<ByteArrayInput>(Serializer::ReadBytes(source, false));
  auto reader = rt::New<BigEndianReader>(stream);
  // The first byte tells the formats apart. A negative byte is a negated version number, so -1
  // means version 1 with the layer count in the next short. Otherwise it is the high byte of a
  // version 0 layer count: 1 followed by 44 means 300 layers.
  const int32_t lead = reader->ReadByte();
  int32_t version = 0, layers = 0;
  if (lead < 0) {
    version = -lead;
    if (version > 1) Corrupt("sprite set: unknown format version");
    layers = reader->ReadShort();
  } else {
    layers = lead * 256 + reader->ReadUnsignedByte();
  }
  const int32_t frames = reader->ReadShort();
  if (layers < 0 || frames < 0) rt::ThrowOverflow("Arithmetic operation resulted in an overflow.");
  // The least a layer header and a key take in the file.
  const int32_t layerBytes = version == 0 ? 4 : 2, keyBytes = version == 0 ? 20 : 13;
  if (layers > stream->Available() / layerBytes)
    Refuse(name_, std::to_string(layers) + " layers in " + std::to_string(stream->Available()) + " bytes");

  auto keys = std::make_shared<KeyTables>();
  keys->layerStarts.resize(static_cast<size_t>(layers));
  SpriteKeyRecord w{};
  int32_t wideCount = 0;
  for (int32_t i = 0; i < layers; ++i) {
    const int32_t count = reader->ReadShort();
    if (count < 0) rt::ThrowOverflow("Arithmetic operation resulted in an overflow.");
    if (version == 0) reader->ReadShort();
    // The headers of the layers still to come are set aside, so that one layer's keys cannot claim
    // them. With three version 1 layers and 100 bytes left at the first, 96 remain, which allows
    // at most 7 keys.
    const int32_t left = stream->Available() - (layers - 1 - i) * layerBytes;
    if (count > left / keyBytes)
      Refuse(name_, "layer " + std::to_string(i) + " has " + std::to_string(count) + " keys in " +
                        std::to_string(std::max(left, 0)) + " bytes");
    // Keys of all layers lie in one flat run, and a layer ends where the next begins. Lookup
    // depends on these starts being in layer order.
    keys->layerStarts[static_cast<size_t>(i)] = static_cast<int32_t>(keys->keyFrames.size());
    for (int32_t k = 0; k < count; ++k) {
      if (version == 0) {
        for (int32_t f = kFrame; f <= kVFlip; ++f) w[static_cast<size_t>(f)] = reader->ReadShort();
        // The ten words are frame, kind, sx, sy, w, h, x, y, p8, p9: the record's order.
        w[kBlend] = 0;
        w[kColour] = static_cast<int32_t>(0xFFFFFFFFu);
        // For a negative kind the last two words are not flips but blend and colour. The high byte
        // of p8 selects the blend, its low byte is red, and p9 is green and blue: p8 0x40FF with
        // p9 0x8000 gives blend 2 and colour 0x80FF8000.
        if (w[kKind] < 0) {
          const int32_t p8 = w[kHFlip] & 0xFFFF, p9 = w[kVFlip] & 0xFFFF;
          const int32_t high = p8 >> 8;
          w[kBlend] = high == 0x80 ? 3 : high == 0x40 ? 2 : high == 0x20 ? 1 : 0;
          const uint32_t alpha = w[kBlend] == 0 ? 0xFFu : 0x80u;
          w[kColour] =
              static_cast<int32_t>(alpha << 24 | static_cast<uint32_t>(p8 & 0xFF) << 16 | static_cast<uint32_t>(p9));
          // The flip words were used up as colour above, so they must not reach the record as
          // flips.
          w[kHFlip] = w[kVFlip] = 0;
        }
      } else {
        // Fields that a kind does not carry in the file stay 0, rather than keeping the previous
        // key's values.
        w.fill(0);
        w[kFrame] = reader->ReadShort();
        w[kKind] = reader->ReadShort();
        w[kX] = reader->ReadShort();
        w[kY] = reader->ReadShort();
        w[kBlend] = reader->ReadUnsignedByte();
        const int32_t kind = w[kKind];
        // These conditions decide which bytes exist in the stream. Changing one shifts every later
        // read, so they must match the format exactly.
        if ((kind <= -2 && kind >= -6) || (kind >= 0 && w[kBlend] != 0)) {
          uint32_t c = 0;
          for (int32_t b = 0; b < 4; ++b) c = c << 8 | static_cast<uint32_t>(reader->ReadUnsignedByte());
          w[kColour] = static_cast<int32_t>(c);
        }
        if (kind >= 0 || kind == -8) {
          w[kSx] = reader->ReadShort();
          w[kSy] = reader->ReadShort();
        }
        w[kW] = reader->ReadShort();
        w[kH] = reader->ReadShort();
        if (kind >= 0) {
          const int32_t bits = reader->ReadUnsignedByte();
          // Bit 0 is the horizontal flip and bit 1 the vertical one, so 3 means both.
          w[kHFlip] = bits & 1;
          w[kVFlip] = (bits >> 1) & 1;
        }
      }
      // Blend 1 at full alpha is turned into blend 0, which also lets the key qualify for the
      // compact form below.
      if (w[kBlend] == 1 && (static_cast<uint32_t>(w[kColour]) >> 24) == 255) w[kBlend] = 0;

      keys->keyFrames.push_back(Low16(w[kFrame]));
      uint8_t rec[8];
      const int32_t vals[7] = {w[kKind], w[kX], w[kY], w[kSx], w[kSy], w[kW], w[kH]};
      for (int32_t b = 0; b < 7; ++b) rec[b] = static_cast<uint8_t>(vals[b] & 0xFF);
      // The last byte carries the flips and the blend in both the compact and the wide form: a
      // horizontal flip with blend 2 is 64 + 2 = 66. DecodeKey takes it apart with the same bits.
      rec[7] = static_cast<uint8_t>((w[kHFlip] * 64 + w[kVFlip] * 32 + w[kBlend]) & 0xFF);
      const int32_t kind = w[kKind];
      // A compact key must survive the trip through single bytes: position is signed, source
      // corner and size are unsigned. Kind -128 is excluded because its byte, 0x80, is the mark of
      // a wide key.
      const bool compact = w[kBlend] == 0 && kind != -2 && kind != -3 && kind != -4 && kind != -8 &&
                           FitsSigned8(kind) && kind != -128 && FitsSigned8(w[kX]) && FitsSigned8(w[kY]) &&
                           FitsUnsigned8(w[kSx]) && FitsUnsigned8(w[kSy]) && FitsUnsigned8(w[kW]) &&
                           FitsUnsigned8(w[kH]);
      if (!compact) {
        // The wide index has a single byte in the record, so 255 is the highest it can name.
        if (wideCount >= 256) Corrupt("sprite set: more than 256 wide keys");
        const uint32_t c = static_cast<uint32_t>(w[kColour]);
        // A wide record becomes the mark, the index and the colour, while its seven values go to a
        // side table as shorts. They must be pushed in the order of vals, which DecodeKey reads
        // back.
        rec[0] = 0x80;
        rec[1] = static_cast<uint8_t>(wideCount++);
        rec[2] = static_cast<uint8_t>(c >> 24);
        rec[3] = static_cast<uint8_t>(c >> 16);
        rec[4] = static_cast<uint8_t>(c >> 8);
        rec[5] = static_cast<uint8_t>(c);
        for (int32_t v : vals) keys->wide.push_back(Low16(v));
      }
      keys->compact.insert(keys->compact.end(), rec, rec + 8);
    }
  }
  frameCount_ = frames;
  // Published only once every key has been read. If the loop above throws, the set is left without
  // keys and with a frame count of 0, as Reset set it.
  keys_ = keys;

  // Boxes from the unmirrored, interpolated keys of every frame.
  auto boxes = std::make_shared<BoxTables>();
  boxes->frameBoxes.resize(static_cast<size_t>(frames) * 4);
  const std::vector<int32_t> extents = ComputeFrameExtents(frames);
  int32_t uMinX = 0, uMinY = 0, uMaxX = 0, uMaxY = 0;
  for (int32_t f = 0; f < frames; ++f) {
    // Each frame takes five entries, of which the last four are its least x, least y, greatest x
    // and greatest y.
    const int32_t* e = &extents[static_cast<size_t>(f) * 5];
    const int32_t minX = e[1], minY = e[2], maxX = e[3], maxY = e[4];
    const int32_t bw = rt::SubWrap(maxX, minX), bh = rt::SubWrap(maxY, minY);
    uint8_t* box = &boxes->frameBoxes[static_cast<size_t>(f) * 4];
    // The same scheme as for keys: four signed bytes when the box fits, otherwise 0x80 and an
    // index into the wide table. A box at (-20, -30) sized 40 by 60 fits, but a width of 200 makes
    // it wide. A least x of -128 would read as the mark.
    if (FitsSigned8(minX) && minX != -128 && FitsSigned8(minY) && FitsSigned8(bw) && FitsSigned8(bh)) {
      box[0] = static_cast<uint8_t>(minX), box[1] = static_cast<uint8_t>(minY);
      box[2] = static_cast<uint8_t>(bw), box[3] = static_cast<uint8_t>(bh);
    } else {
      const int32_t index = static_cast<int32_t>(boxes->wideBoxes.size() / 4);
      if (index >= 256) Corrupt("sprite set: more than 256 wide frame boxes");
      box[0] = 0x80, box[1] = static_cast<uint8_t>(index), box[2] = box[3] = 0;
      for (int32_t v : {minX, minY, bw, bh}) boxes->wideBoxes.push_back(Low16(v));
    }
    // The first frame seeds the union. Starting from zeros would pull the origin into a set that
    // lies wholly to one side of it.
    if (f == 0) {
      uMinX = minX, uMinY = minY, uMaxX = maxX, uMaxY = maxY;
    } else {
      uMinX = std::min(uMinX, minX), uMinY = std::min(uMinY, minY);
      uMaxX = std::max(uMaxX, maxX), uMaxY = std::max(uMaxY, maxY);
    }
  }
  // Masking to 16 bits before shifting keeps a negative value's sign bits out of the fields above
  // it. From the top the fields are x, y, width and height, and GetUnionBox restores each sign.
  auto field = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0xFFFFu); };
  unionBox_ = static_cast<int64_t>(field(uMinX) << 48 | field(uMinY) << 32 | field(rt::SubWrap(uMaxX, uMinX)) << 16 |
                                   field(rt::SubWrap(uMaxY, uMinY)));
  // The boxes must be in place before the trailer is read, because GetFrameBox serves as the
  // fallback there and throws without them.
  boxes_ = boxes;

  // Trailer chunks up to the end of the data; the last frame rectangle chunk wins.
  while (stream->Available() > 0) {
    // The body is taken whole before its tag is looked at, so a chunk with another tag can be
    // skipped without knowing its layout.
    rt::ByteArray body = Serializer::ReadBytes(reader, true);
    if (body.IsNull()) Corrupt("sprite set: a trailer chunk without a body");
    auto chunk = rt::New<ByteArrayInput>(body);
    auto chunkReader = rt::New<BigEndianReader>(chunk);
    char tag[4];
    for (char& c : tag) c = static_cast<char>(chunkReader->ReadByte());
    if (std::string(tag, 4) != kFrameRectTag) continue;
    const int32_t n = Serializer::ReadInt16(chunkReader);
    auto rects = std::make_shared<std::vector<IntRect>>(static_cast<size_t>(frames));
    for (int32_t f = 0; f < frames; ++f) {
      // The chunk may list fewer rectangles than there are frames. With 5 frames and 3 entries,
      // frames 3 and 4 take their computed boxes; entries beyond the frame count are left unread.
      if (f < n) {
        const int32_t x = chunkReader->ReadShort(), y = chunkReader->ReadShort();
        const int32_t rw = chunkReader->ReadShort(), rh = chunkReader->ReadShort();
        (*rects)[static_cast<size_t>(f)] = IntRect(x, y, rw, rh);
      } else {
        (*rects)[static_cast<size_t>(f)] = GetFrameBox(f);
      }
    }
    rects_ = rects;
  }
}

rt::Array<rt::Ref<PixelImage>> SpriteSet::GetImages() const {
  // The pack is held weakly, so a set can outlive it; the result is then a null array, which
  // callers must allow for.
  rt::Ref<SpritePack> pack = pack_.Lock();
  return pack ? pack->get_Images() : rt::Array<rt::Ref<PixelImage>>();
}

rt::Ref<PixelImage> SpriteSet::GetImage(int32_t index) const {
  rt::Ref<SpritePack> pack = pack_.Lock();
  return pack ? pack->GetImage(index) : nullptr;
}

rt::String SpriteSet::ToString() const {
  return rt::String(kToStringHead) + name_ + rt::String(kToStringMiddle) + GetClassName();
}

// A set that has not been loaded counts as having no layers, so Lookup rejects any layer index
// before it touches keys_.
int32_t SpriteSet::GetLayerCount() const { return keys_ ? static_cast<int32_t>(keys_->layerStarts.size()) : 0; }

// ---- key lookup

void SpriteSet::DecodeKey(int32_t index, SpriteKeyRecord& r, bool mirrored) const {
  // Expands one stored key into the record and applies mirroring and flipping to it, so records
  // handed out by Lookup already have both built in.
  if (!keys_) rt::ThrowNullReference();
  if (index < 0 || static_cast<size_t>(index) >= keys_->keyFrames.size()) rt::ThrowIndexOutOfRange();
  r[kFrame] = keys_->keyFrames[static_cast<size_t>(index)];
  const uint8_t* b = &keys_->compact[static_cast<size_t>(index) * 8];
  if (b[0] == 0x80) {
    r[kColour] = static_cast<int32_t>(static_cast<uint32_t>(b[2]) << 24 | static_cast<uint32_t>(b[3]) << 16 |
                                      static_cast<uint32_t>(b[4]) << 8 | b[5]);
    // Each wide key is seven shorts, so index 2 starts at entry 14.
    const size_t at = static_cast<size_t>(b[1]) * 7;
    const std::vector<int16_t>& wide = keys_->wide;
    if (at + 7 > wide.size()) rt::ThrowIndexOutOfRange();
    r[kKind] = wide[at], r[kX] = wide[at + 1], r[kY] = wide[at + 2];
    r[kSx] = wide[at + 3], r[kSy] = wide[at + 4], r[kW] = wide[at + 5], r[kH] = wide[at + 6];
  } else {
    // Kind and position are widened with their sign, while the source corner and size are plain
    // bytes up to 255, matching the ranges tested when the key was packed.
    r[kKind] = static_cast<int8_t>(b[0]);
    r[kX] = static_cast<int8_t>(b[1]);
    r[kY] = static_cast<int8_t>(b[2]);
    r[kSx] = b[3], r[kSy] = b[4], r[kW] = b[5], r[kH] = b[6];
  }
  r[kBlend] = b[7] & 0x0F;
  r[kHFlip] = (b[7] >> 6) & 1;
  r[kVFlip] = (b[7] >> 5) & 1;
  // The request's mirroring and the set's own flag cancel out: a mirrored request on a mirrored
  // set shows the original.
  if (mirrored != IsMirrored()) {
    r[kHFlip] = 1 - r[kHFlip];
    // Kind -8 has its position, source pair and size negated outright instead of being reflected
    // by its width: x 4, sx 10 and w -6 become -4, -10 and 6.
    if (r[kKind] == -8) {
      r[kX] = -r[kX], r[kSx] = -r[kSx], r[kW] = -r[kW];
    } else {
      r[kX] = Reflect(r[kX], r[kW]);
    }
  }
  // Vertical flip comes from the set's flag alone; a frame id has no way to ask for it.
  if (IsFlipped()) {
    r[kVFlip] = 1 - r[kVFlip];
    if (r[kKind] == -8) {
      r[kY] = -r[kY], r[kSy] = -r[kSy], r[kH] = -r[kH];
    } else {
      r[kY] = Reflect(r[kY], r[kH]);
    }
  }
}

// Blends x and y between two keys in fixed point with 12 fraction bits. From x 10 at frame 0 to 20
// at frame 4, frame 1 has a step of 10 * 4096 / 4 = 10240, which shifts down to 2 and gives 12.
// Both keys are mirrored before blending.
void SpriteSet::Interpolate(int32_t a, int32_t b, int32_t d, bool mirrored, SpriteKeyRecord& target) const {
  ThreadScratch& s = Scratch();
  DecodeKey(a, s.a, mirrored);
  DecodeKey(b, s.b, mirrored);
  const int32_t df = s.b[kFrame] - s.a[kFrame];
  const int32_t dd = d - s.a[kFrame];
  auto blend = [&](int32_t field) {
    const int32_t step = rt::DivOrZero(
        rt::MulWrap(rt::SubWrap(s.b[static_cast<size_t>(field)], s.a[static_cast<size_t>(field)]), 4096), df);
    // Adding 4095 to a negative product makes the shift round toward zero, as it does for positive
    // ones. A product of -10240 gives -2 instead of -3.
    const int32_t p = rt::MulWrap(step, dd);
    return rt::AddWrap(s.a[static_cast<size_t>(field)], (p < 0 ? p + 4095 : p) >> 12);
  };
  const int32_t x = blend(kX), y = blend(kY);
  // Everything but frame, x and y is held from the earlier key, so this copy must come before
  // those three are written.
  target = s.a;
  target[kFrame] = d;
  target[kX] = x;
  target[kY] = y;
}

// Finds or builds the record of one layer at one frame, and returns null when the layer has no key
// span covering it. The id holds both frame and mirroring: 10007 is frame 7 mirrored. The pointer
// leads into reused storage, so its contents last only until a later lookup reuses that record.
SpriteKeyRecord* SpriteSet::Lookup(int32_t id, int32_t layer, bool scratch) {
  const int32_t layers = GetLayerCount();
  if (layer < 0 || layer >= layers) rt::ThrowIndexOutOfRange();
  const int32_t d = id % 10000;
  const bool mirrored = id > 9999;
  SpriteKeyRecord* target = nullptr;
  // Each layer has its own column in the cache, with the most recently used record at level 0.
  // Once created, the cache serves both the scratch and the buffer callers.
  if (!cache_.empty()) {
    const size_t depth = cache_.size();
    const size_t li = static_cast<size_t>(layer);
    size_t hit = depth;
    for (size_t level = 0; level < depth; ++level) {
      const SpriteKeyRecord& rec = cache_[level][li];
      // A frame of -1 marks an unused record and ends the search of this column.
      if (rec[kFrame] == -1) break;
      // A record answers for one frame at one mirroring.
      if (rec[kFrame] == d && cacheMirror_[level][li] == mirrored) {
        hit = level;
        break;
      }
    }
    if (hit < depth) {
      // The hit is copied out first because the shift overwrites its row. For a hit at level 2,
      // levels 0 and 1 move down to 1 and 2 and the copy goes on top.
      const SpriteKeyRecord rec = cache_[hit][li];
      for (size_t k = hit; k > 0; --k) {
        cache_[k][li] = cache_[k - 1][li];
        cacheMirror_[k][li] = cacheMirror_[k - 1][li];
      }
      cache_[0][li] = rec;
      cacheMirror_[0][li] = mirrored;
      return &cache_[0][li];
    }
    // On a miss the oldest record moves to the front to be overwritten. It travels with its own
    // mirror flag, so if no key is found below, it still describes the frame it holds.
    const SpriteKeyRecord taken = cache_[depth - 1][li];
    const bool takenMirror = cacheMirror_[depth - 1][li];
    for (size_t k = depth - 1; k > 0; --k) {
      cache_[k][li] = cache_[k - 1][li];
      cacheMirror_[k][li] = cacheMirror_[k - 1][li];
    }
    cache_[0][li] = taken;
    cacheMirror_[0][li] = takenMirror;
    target = &cache_[0][li];
  } else if (scratch) {
    // The map is keyed by layer count, so sets of the same shape reuse one block per thread
    // instead of allocating for each lookup.
    std::vector<SpriteKeyRecord>& records = Scratch().records[layers];
    if (records.size() != static_cast<size_t>(layers)) records.assign(static_cast<size_t>(layers), SpriteKeyRecord{});
    target = &records[static_cast<size_t>(layer)];
  } else {
    if (bufferRecords_.size() != static_cast<size_t>(layers)) bufferRecords_.assign(static_cast<size_t>(layers), {});
    target = &bufferRecords_[static_cast<size_t>(layer)];
  }

  const std::vector<int16_t>& frames = keys_->keyFrames;
  // The range is inclusive at both ends, and the last layer runs to the end of the keys. With
  // starts 0 and 4 and six keys, layer 1 covers 4 to 5.
  int32_t lo = keys_->layerStarts[static_cast<size_t>(layer)];
  int32_t hi =
      (layer + 1 < layers ? keys_->layerStarts[static_cast<size_t>(layer) + 1] : static_cast<int32_t>(frames.size())) -
      1;
  auto frameAt = [&](int32_t k) { return static_cast<int32_t>(frames[static_cast<size_t>(k)]); };
  // A layer shows nothing before its first key or after its last; neither key is held beyond its
  // frame.
  if (lo > hi || d < frameAt(lo) || d > frameAt(hi)) return nullptr;
  // Halves the range until two keys remain or one matches, which needs the layer's frames in
  // ascending order. For keys at 0, 5, 10 and 20 and frame 7, the range narrows to the keys at 5
  // and 10, and the loop below interpolates between them.
  if (d > 1 && hi - lo + 1 > 2) {
    int32_t mid = lo + (hi - lo) / 2;
    while (frameAt(mid) != d) {
      if (frameAt(mid) >= d)
        hi = mid;
      else
        lo = mid;
      if (hi - lo + 1 <= 2) break;
      mid = lo + (hi - lo) / 2;
    }
  }
  for (int32_t k = lo; k <= hi; ++k) {
    if (frameAt(k) == d) {
      DecodeKey(k, *target, mirrored);
      if (!cache_.empty()) cacheMirror_[0][static_cast<size_t>(layer)] = mirrored;
      return target;
    }
    if (frameAt(k) > d) {
      // Key k - 1 lies within the layer here, because a frame before the first key was already
      // turned away and halving keeps an earlier key at lo.
      Interpolate(k - 1, k, d, mirrored, *target);
      if (!cache_.empty()) cacheMirror_[0][static_cast<size_t>(layer)] = mirrored;
      return target;
    }
  }
  return nullptr;
}

SpriteKeyRecord* SpriteSet::GetFrameParts(int32_t id, int32_t layer) { return Lookup(id, layer, false); }

SpriteKeyRecord* SpriteSet::GetLayerKey(int32_t id, int32_t layer) { return Lookup(id, layer, true); }

// The array belongs to the thread and is refilled by the next call for any set with this layer
// count. A layer with no key at the frame has a null entry.
const std::vector<SpriteKeyRecord*>& SpriteSet::GetFrameLayers(int32_t id) {
  const int32_t layers = GetLayerCount();
  std::vector<SpriteKeyRecord*>& out = Scratch().arrays[layers];
  out.resize(static_cast<size_t>(layers));
  for (int32_t i = 0; i < layers; ++i) out[static_cast<size_t>(i)] = GetLayerKey(id, i);
  return out;
}

// Like GetFrameLayers, but the pointer array belongs to this set, so calls on other sets leave it
// alone.
const std::vector<SpriteKeyRecord*>& SpriteSet::GetPartCache(int32_t id) {
  const int32_t layers = GetLayerCount();
  bufferParts_.resize(static_cast<size_t>(layers));
  for (int32_t i = 0; i < layers; ++i) bufferParts_[static_cast<size_t>(i)] = GetFrameParts(id, i);
  return bufferParts_;
}

IntTuple SpriteSet::GetPartTuple(int32_t id, int32_t layer) {
  const SpriteKeyRecord* r = GetFrameParts(id, layer);
  // A layer without a key at the frame gives a default tuple, so callers need not test a pointer.
  return r ? IntTuple(rt::Array<int32_t>::FromRange(r->begin(), r->end())) : IntTuple();
}

rt::Array<IntTuple> SpriteSet::GetPartTuples(int32_t id) {
  const int32_t layers = GetLayerCount();
  rt::Array<IntTuple> out(layers);
  for (int32_t i = 0; i < layers; ++i) out[i] = GetPartTuple(id, i);
  return out;
}

// ---- boxes

IntRect SpriteSet::MirrorBox(IntRect box, bool mirrored) const {
  // A box from -10 to 20 (x -10, width 30) mirrors to x -20 and so spans -20 to 10. The size does
  // not change.
  if (mirrored) box.X = Low16(Reflect(box.X, box.Width));
  if (IsFlipped()) box.Y = Low16(Reflect(box.Y, box.Height));
  return box;
}

IntRect SpriteSet::GetFrameBox(int32_t id) const {
  const int32_t f = id % 10000;
  // Unlike a key lookup, which answers null, a frame outside the set throws here.
  if (f < 0 || f >= frameCount_ || !boxes_) rt::ThrowIndexOutOfRange();
  const uint8_t* b = &boxes_->frameBoxes[static_cast<size_t>(f) * 4];
  IntRect box;
  if (b[0] == 0x80) {
    const size_t at = static_cast<size_t>(b[1]) * 4;
    if (at + 4 > boxes_->wideBoxes.size()) rt::ThrowIndexOutOfRange();
    box =
        IntRect(boxes_->wideBoxes[at], boxes_->wideBoxes[at + 1], boxes_->wideBoxes[at + 2], boxes_->wideBoxes[at + 3]);
  } else {
    box = IntRect(static_cast<int8_t>(b[0]), static_cast<int8_t>(b[1]), static_cast<int8_t>(b[2]),
                  static_cast<int8_t>(b[3]));
  }
  return MirrorBox(box, (id > 9999) != IsMirrored());
}

const std::array<int16_t, 4>& SpriteSet::GetFrameRect(int32_t id) const {
  const IntRect box = GetFrameBox(id);
  // The result is the thread's single rectangle, so a second call overwrites the first; copy the
  // values before asking for another frame.
  std::array<int16_t, 4>& out = Scratch().frameRect;
  out = {Low16(box.X), Low16(box.Y), Low16(box.Width), Low16(box.Height)};
  return out;
}

IntRect SpriteSet::GetFrameRectangle(int32_t id) const {
  const int32_t f = id % 10000;
  // Rectangles from the trailer take precedence over the computed box, and they are mirrored by
  // the same rule.
  if (rects_ && f >= 0 && static_cast<size_t>(f) < rects_->size())
    return MirrorBox((*rects_)[static_cast<size_t>(f)], (id > 9999) != IsMirrored());
  return GetFrameBox(id);
}

IntRect SpriteSet::GetFrameBounds(int32_t id, int32_t layer) {
  SpriteKeyRecord* r = GetFrameParts(id, layer);
  // A layer with no key at this frame is an error here, so callers must know that the layer is
  // present.
  if (!r) rt::ThrowNullReference();
  int32_t x = (*r)[kX], y = (*r)[kY];
  if ((id > 9999) != IsMirrored()) x = Reflect(x, (*r)[kW]);
  if (IsFlipped()) y = Reflect(y, (*r)[kH]);
  return IntRect(x, y, (*r)[kW], (*r)[kH]);
}

IntRect SpriteSet::GetUnionBox() const {
  const uint64_t u = static_cast<uint64_t>(unionBox_);
  // Each field is cut to 16 bits and sign-extended, undoing the packing done in Load. Only the
  // set's own flags apply, as there is no frame id to ask for mirroring.
  int32_t x = static_cast<int16_t>(u >> 48), y = static_cast<int16_t>(u >> 32);
  const int32_t w = static_cast<int16_t>(u >> 16), h = static_cast<int16_t>(u);
  if (IsMirrored()) x = -(w / 2) * 2 - x;
  if (IsFlipped()) y = -(h / 2) * 2 - y;
  return IntRect(x, y, w, h);
}

const std::array<int32_t, 4>& SpriteSet::GetUnionArray() const {
  const IntRect u = GetUnionBox();
  std::array<int32_t, 4>& out = Scratch().unionArray;
  out = {u.X, u.Y, u.Width, u.Height};
  return out;
}

IntRect SpriteSet::GetUnionRect() {
  if (!cachedUnion_.IsEmpty) return cachedUnion_;
  if (rects_ && !rects_->empty()) {
    int32_t minX = 0, minY = 0, maxR = 0, maxB = 0;
    bool first = true;
    for (const IntRect& r : *rects_) {
      if (first) {
        minX = r.X, minY = r.Y, maxR = r.Right(), maxB = r.Bottom();
        first = false;
      } else {
        minX = std::min(minX, r.X), minY = std::min(minY, r.Y);
        maxR = std::max(maxR, r.Right()), maxB = std::max(maxB, r.Bottom());
      }
    }
    // The size comes from the outermost edges, not from the widest rectangle: two 10 by 10 boxes
    // at (0, 0) and (5, 5) give 15 by 15.
    const int32_t w = maxR - minX, h = maxB - minY;
    int32_t x = minX, y = minY;
    if (IsMirrored()) x = -(w / 2) * 2 - x;
    if (IsFlipped()) y = -(h / 2) * 2 - y;
    cachedUnion_ = IntRect(x, y, w, h);
  } else {
    cachedUnion_ = GetUnionBox();
  }
  return cachedUnion_;
}

bool SpriteSet::IsBlankFrame(int32_t id) {
  // The mirrored half of the id is dropped because mirroring cannot make a part empty or visible.
  for (SpriteKeyRecord* r : GetPartCache(id % 10000)) {
    if (!r) continue;
    const int32_t kind = (*r)[kKind];
    // Negative kinds other than -2, -3 and -4 do not count as content, whatever their size. One
    // remaining part with a nonzero width or height is enough to make the frame not blank.
    if (kind < 0 && kind != -2 && kind != -3 && kind != -4) continue;
    if ((*r)[kW] != 0 || (*r)[kH] != 0) return false;
  }
  return true;
}

int32_t SpriteSet::GetPiecePixel(int32_t id, int32_t layer, int32_t px, int32_t py) {
  SpriteKeyRecord* r = GetFrameParts(id, layer);
  // A missing key, a negative kind and a missing image all give 0, which a caller cannot tell from
  // a pixel whose value is 0. A kind of 0 or more is the image index.
  if (!r || (*r)[kKind] < 0) return 0;
  rt::Ref<PixelImage> image = LookupImage(GetImages(), (*r)[kKind]);
  if (!image) return 0;
  // The point counts from the part's source corner in the image, so the drawn position and the
  // flips play no role.
  return image->GetPixelArgb(rt::AddWrap((*r)[kSx], px), rt::AddWrap((*r)[kSy], py));
}

// ---- flags, cache and animation

void SpriteSet::SetFlags(bool mirror, bool verticalFlip) {
  // Cached records have the old flags built in by DecodeKey, so each is marked unused before the
  // flags change.
  for (auto& level : cache_)
    for (auto& rec : level) rec[kFrame] = -1;
  flags_ = static_cast<uint8_t>((mirror ? 2 : 0) + (verticalFlip ? 1 : 0));
}

// Must follow Load, since the rows take their width from the layer count. A depth of 0 leaves no
// levels, and Lookup then falls back to its buffers.
void SpriteSet::CreateCache(int32_t depth) {
  if (depth < 0) rt::ThrowOverflow("Arithmetic operation resulted in an overflow.");
  SpriteKeyRecord empty{};
  empty[kFrame] = -1;
  const size_t layers = static_cast<size_t>(GetLayerCount());
  cache_.assign(static_cast<size_t>(depth), std::vector<SpriteKeyRecord>(layers, empty));
  cacheMirror_.assign(static_cast<size_t>(depth), std::vector<bool>(layers, false));
}

int32_t SpriteSet::NextFrame(int32_t c, int32_t frameCount) {
  // With no frame count to wrap at, the counter just rises; this test also avoids a remainder by
  // zero. With 5 frames, 4 is followed by 0.
  if (frameCount == 0) return rt::AddWrap(c, 1);
  return rt::AddWrap(c, 1) % frameCount;
}

void SpriteSet::AdvanceFrame() {
  // Only modes with the low bit clear step here, and only while AnimateSprites is on.
  if ((advanceMode_ & 1) == 0 && AppCore::AnimateSprites.load()) currentFrame_ = NextFrame(currentFrame_, frameCount_);
}

bool SpriteSet::RegisterForAdvance() {
  // Registering once per round is enough, so repeated draws of a set do not add it twice and
  // AdvanceAll does not move it twice.
  if (advanceMode_ == 0 || registered_) return false;
  rt::Ref<AppCore> core = AppCore::get_Instance();
  const int32_t n = core ? core->get_FrameCount() : 0;
  // A set that missed a frame starts over: last registered at 100, it carries on at 101 but
  // restarts from 0 at 102.
  if (rt::SubWrap(n, lastRegistration_) >= 2) currentFrame_ = 0;
  Registrations& r = Registered();
  if (static_cast<size_t>(r.count) == r.list.size()) r.list.emplace_back();
  // The list holds a reference, which keeps the set alive until ClearRegistrations lets it go.
  r.list[static_cast<size_t>(r.count)] = SelfRef();
  ++r.count;
  registered_ = true;
  lastRegistration_ = n;
  return true;
}

// Steps every registered set, not just this one; the set it is called on merely decides by its
// mode whether anything happens. The list is left as it is, so without ClearRegistrations the same
// sets would move again on the next call.
void SpriteSet::AdvanceAll() {
  if (advanceMode_ == 0) return;
  Registrations& r = Registered();
  for (int32_t i = 0; i < r.count; ++i) {
    SpriteSet* s = r.list[static_cast<size_t>(i)].Get();
    // The frame count test keeps an empty set from causing a remainder by zero.
    if (s && s->frameCount_ >= 1) s->currentFrame_ = rt::AddWrap(s->currentFrame_, 1) % s->frameCount_;
  }
}

void SpriteSet::ClearRegistrations() {
  if (advanceMode_ == 0) return;
  Registrations& r = Registered();
  // The slots stay; their sets are let go so an unloaded pack's sets do not linger.
  for (int32_t i = 0; i < r.count; ++i) {
    rt::Ref<SpriteSet>& s = r.list[static_cast<size_t>(i)];
    // Clearing the mark lets the set register again at its next draw. lastRegistration_ is kept,
    // since the restart test compares against it.
    if (s) s->registered_ = false;
    s.Reset();
  }
  r.count = 0;
}

}  // namespace vmf
