// The part table of an image: the encoded grid or keyed-row form read into compact byte or
// short records with one index table.
#include <array>
#include <vector>

#include "framework/base/big_endian_reader.h"
#include "framework/base/byte_array_input.h"
#include "framework/media/pixel_image.h"
#include "runtime/scope_exit.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Values per record in both the byte and the short array, so record n starts at n * 7 in either.
constexpr int32_t kPartValues = 7;

// One count of the table; a negative one cannot size anything.
int32_t ReadCount(BigEndianReader& in) {
  // The byte is signed, so a count goes up to 127; 128 to 255 arrive negative and throw.
  const int32_t n = in.ReadByte();
  if (n < 0) rt::ThrowOverflow("a part table count is negative");
  return n;
}

// One array per thread, handed out by reference: the next GetPartRecord on the same thread
// overwrites it, so a caller that needs two records at once must copy the first.
rt::Array<int32_t>& PartResult() {
  thread_local rt::Array<int32_t> a(kPartValues);
  return a;
}

// Shared per thread like PartResult. FindRow goes through it too, so a key obtained from GetRowKey
// changes when a search follows on that thread.
rt::Array<int32_t>& KeyResult() {
  thread_local rt::Array<int32_t> a(4);
  return a;
}

}  // namespace

// Null bytes leave the present table and part images as they are. Otherwise the reader is closed
// on the way out, also when the read throws.
void PixelImage::ReadPartTable(const rt::Array<uint8_t>& bytes, const rt::Array<rt::Ref<PixelImage>>& partImages) {
  if (bytes.IsNull()) return;
  auto in = rt::New<BigEndianReader>(rt::New<ByteArrayInput>(bytes));
  rt::OnExit close([&] { in->Close(); });
  ReadPartTable(in, partImages);
}

void PixelImage::ReadPartTable(const rt::Ref<BigEndianReader>& in, const rt::Array<rt::Ref<PixelImage>>& partImages) {
  partImages_ = partImages;
  // Cleared first because the code below assigns these only when it has something to store; a
  // second read would otherwise keep arrays of the previous table.
  rowKeys_ = nullptr;
  keyOverflow_ = nullptr;
  partBytes_ = nullptr;
  partShorts_ = nullptr;
  // Each part: seven values in reading order; its entry slot is cell * max parts + k, known
  // only once every cell is read.
  std::vector<std::array<int16_t, kPartValues>> parts;
  std::vector<std::pair<int32_t, int32_t>> slots;  // (cell, k) of each part
  const int8_t first = in->ReadByte();
  cellWidth_ = first;
  int32_t cells = 0;
  auto readParts = [&](int32_t cell, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
      std::array<int16_t, kPartValues> p{};
      for (int16_t& v : p) v = in->ReadShort();
      parts.push_back(p);
      slots.emplace_back(cell, k);
    }
    // Ends as the largest part count of any cell. It starts at 1, so even a cell without parts
    // owns one index slot.
    if (n > partsPerCell_) partsPerCell_ = n;
  };
  // A first byte of -1 selects the keyed-row form; any other value is the cell width of the grid
  // form.
  if (first != -1) {
    cellHeight_ = in->ReadByte();
    const int32_t columns = ReadCount(*in);
    const int32_t rows = ReadCount(*in);
    partColumns_ = columns;
    partRows_ = rows;
    partsPerCell_ = 1;
    // Undoes the sign of the byte read: a width of 200 arrives as -56 and becomes 200 again.
    cellWidth_ = static_cast<int16_t>(cellWidth_ & 0xFF);
    cellHeight_ = static_cast<int16_t>(cellHeight_ & 0xFF);
    cells = rows * columns;
    for (int32_t c = 0; c < cells; ++c) readParts(c, ReadCount(*in));
  } else {
    cellHeight_ = -1;
    partsPerCell_ = 1;
    const int32_t count = ReadCount(*in);
    rowKeys_ = rt::Array<uint8_t>(count * 4);
    std::vector<int16_t> overflow;
    for (int32_t j = 0; j < count; ++j) {
      const int32_t n = ReadCount(*in);
      int32_t key[4];
      for (int32_t& v : key) v = in->ReadUnsignedByte();
      if (key[0] != 255) {
        for (int32_t i = 0; i < 4; ++i) rowKeys_[4 * j + i] = static_cast<uint8_t>(key[i]);
      } else {
        // A first value of 255 is the escape, so a key that really starts with 255 goes to the
        // overflow array whole. With two keys already there, (255, 10, 20, 30) is stored as 255, 2
        // and its values land at 8 to 11, where GetRowKey finds them as 2 * 4.
        rowKeys_[4 * j] = 255;
        rowKeys_[4 * j + 1] = static_cast<uint8_t>(overflow.size() / 4);
        for (int32_t v : key) overflow.push_back(static_cast<int16_t>(v));
      }
      readParts(j, n);
    }
    if (!overflow.empty()) keyOverflow_ = rt::Array<int16_t>::FromVector(overflow);
    cells = count;
  }

  std::vector<int8_t> byteRecords;
  std::vector<int16_t> shortRecords;
  rt::Array<int16_t> index(cells * partsPerCell_);
  index.Fill(-1);
  int32_t largest = -1;
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& p = parts[i];
    // The first value must fit a signed byte and the other six an unsigned one, matching how
    // GetPartRecord widens them: 200 in a later position is stored as -56 and read back as 200.
    bool small = p[0] >= -128 && p[0] <= 127;
    for (int32_t v = 1; v < kPartValues && small; ++v) small = p[v] >= 0 && p[v] <= 255;
    int32_t entry;
    if (small) {
      entry = static_cast<int32_t>(byteRecords.size() / kPartValues);
      for (int16_t v : p) byteRecords.push_back(static_cast<int8_t>(v));
    } else {
      entry = static_cast<int32_t>(shortRecords.size() / kPartValues);
      shortRecords.insert(shortRecords.end(), p.begin(), p.end());
    }
    if (entry > largest) largest = entry;
    // Byte and short records are numbered separately, so bit 15 tells them apart: entry 5 is 5 for
    // a byte record and 0x8005 for a short one.
    index[slots[i].first * partsPerCell_ + slots[i].second] =
        static_cast<int16_t>(small ? entry : (entry | 0x8000));
  }
  // Below 127 the largest byte code (126 | 0x80) stays clear of the empty marker 255.
  if (largest < 127) {
    indexBytes_ = rt::Array<uint8_t>(index.Length());
    for (int32_t i = 0; i < index.Length(); ++i) {
      const int32_t e = index[i];
      // The test for -1 comes first because -1 has bit 15 set as well. The short mark moves to bit
      // 7, so 0x8005 becomes 0x85.
      indexBytes_[i] = e == -1 ? 255 : static_cast<uint8_t>((e & 0x8000) ? ((e & 0x7F) | 0x80) : (e & 0x7F));
    }
    indexShorts_ = nullptr;
  } else {
    indexShorts_ = index;
    indexBytes_ = nullptr;
  }
  if (!byteRecords.empty()) partBytes_ = rt::Array<int8_t>::FromVector(byteRecords);
  if (!shortRecords.empty()) partShorts_ = rt::Array<int16_t>::FromVector(shortRecords);
}

const rt::Array<int32_t>& PixelImage::GetPartRecord(const PixelImage& image, bool isShort, int32_t index) {
  rt::Array<int32_t>& out = PartResult();
  const bool table = isShort ? image.partShorts_.IsNull() : image.partBytes_.IsNull();
  const int32_t length = table ? 0 : isShort ? image.partShorts_.Length() : image.partBytes_.Length();
  // A missing array counts as length 0, so any index throws. The 64-bit product keeps a huge index
  // from wrapping past the check.
  if (index < 0 || int64_t{index} * kPartValues + kPartValues > length) rt::ThrowIndexOutOfRange();
  if (isShort) {
    for (int32_t i = 0; i < kPartValues; ++i) out[i] = image.partShorts_[index * kPartValues + i];
  } else {
    out[0] = image.partBytes_[index * kPartValues];
    for (int32_t i = 1; i < kPartValues; ++i) out[i] = static_cast<uint8_t>(image.partBytes_[index * kPartValues + i]);
  }
  return out;
}

namespace {

// Null means an empty slot or no index table; the pointer otherwise refers to what GetPart
// returns.
const rt::Array<int32_t>* Entry(const PixelImage& image, const rt::Array<uint8_t>& bytes,
                                const rt::Array<int16_t>& shorts, int32_t slot) {
  if (!bytes.IsNull()) {
    const uint8_t code = bytes[slot];
    if (code == 255) return nullptr;
    return &image.GetPart(code);
  }
  if (!shorts.IsNull()) {
    const int16_t code = shorts[slot];
    // Only -1 is empty. Other negative codes are short records, such as 0x8005, which reads as
    // -32763.
    if (code == -1) return nullptr;
    return &image.GetPart(code);
  }
  return nullptr;
}

}  // namespace

// Without a table the answer is null for any position; the range check applies only once there is
// one. With 3 columns and 2 parts per cell, column 1, row 2, k 1 is slot (2 * 3 + 1) * 2 + 1 = 15.
const rt::Array<int32_t>* PixelImage::GetCellPart(int32_t column, int32_t row, int32_t k) {
  if (indexBytes_.IsNull() && indexShorts_.IsNull()) return nullptr;
  if (column < 0 || column >= partColumns_ || row < 0 || row >= partRows_ || k < 0 || k >= partsPerCell_)
    rt::ThrowIndexOutOfRange();
  return Entry(*this, indexBytes_, indexShorts_, (row * partColumns_ + column) * partsPerCell_ + k);
}

// A keyed row takes the place of a cell, the numbering ReadPartTable used when it filled the
// slots.
const rt::Array<int32_t>* PixelImage::GetRowPart(int32_t row, int32_t k) {
  if (indexBytes_.IsNull() && indexShorts_.IsNull()) return nullptr;
  if (row < 0 || row >= GetKeyedRowCount() || k < 0 || k >= partsPerCell_) rt::ThrowIndexOutOfRange();
  return Entry(*this, indexBytes_, indexShorts_, row * partsPerCell_ + k);
}

const rt::Array<int32_t>& PixelImage::GetRowKey(int32_t row) const {
  rt::Array<int32_t>& out = KeyResult();
  if (row < 0 || row >= GetKeyedRowCount()) rt::ThrowIndexOutOfRange();
  if (rowKeys_[row * 4] != 255) {
    for (int32_t i = 0; i < 4; ++i) out[i] = rowKeys_[row * 4 + i];
  } else {
    const int32_t at = static_cast<int8_t>(rowKeys_[row * 4 + 1]) * 4;
    if (keyOverflow_.IsNull() || at < 0 || at + 4 > keyOverflow_.Length()) rt::ThrowIndexOutOfRange();
    for (int32_t i = 0; i < 4; ++i) out[i] = keyOverflow_[at + i];
  }
  return out;
}

// Linear search on all four values; with duplicate keys the lowest row wins, and no match gives
// -1.
int32_t PixelImage::FindRow(int32_t x, int32_t y, int32_t w, int32_t h) const {
  for (int32_t j = 0; j < GetKeyedRowCount(); ++j) {
    const rt::Array<int32_t>& key = GetRowKey(j);
    if (key[0] == x && key[1] == y && key[2] == w && key[3] == h) return j;
  }
  return -1;
}

rt::String PixelImage::PartTableName(const rt::String& name) {
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  rt::String base = name;
  // The comma part goes first, since a dot behind it would be taken for the extension:
  // "a.b.png,c.d" is cut to "a.b.png", then to "a.b" before the suffix is added.
  const int32_t comma = base.IndexOf(u',');
  if (comma >= 0) base = base.Substring(0, comma);
  const int32_t dot = base.LastIndexOf(u'.');
  if (dot < 0) rt::ThrowArgument("an image name without '.' has no part table name");
  return base.Substring(0, dot) + kPartTableSuffix;
}

}  // namespace vmf
