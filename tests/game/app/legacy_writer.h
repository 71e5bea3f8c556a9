// Writes legacy entries for the import's tests: the little-endian system data of either variant
// and saved-game payloads whose rows follow the old stream's table, each row written from the
// values of a small description (everything not described is zero).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game_test {
namespace legacy_writer {

// A buffer that only grows, used for both formats: the system data and the header take the
// little-endian writers, the saved game the big-endian ones. Values are cast to unsigned before
// the shift, so negative numbers keep their bit pattern: -2 becomes FF FF FF FE in big-endian
// order.
class Bytes {
 public:
  void LE32(int32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i))); }
  void LE64(int64_t v) { for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i))); }
  void BE32(int32_t v) { for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i))); }
  // Only the low 16 bits are kept, high byte first: 300 becomes 01 2C.
  void BE16(int32_t v) { BE32Low(v); }
  void U8(int32_t v) { out.push_back(static_cast<uint8_t>(v)); }
  void Zeros(size_t n) { out.insert(out.end(), n, 0); }
  // Always adds exactly 64 bytes, so the fields after it keep their offsets. A longer text is cut,
  // a shorter one is filled up with zeros, and one of 64 bytes or more has no zero at its end.
  void Text64(const std::string& s) {
    std::string t = s.substr(0, 64);
    out.insert(out.end(), t.begin(), t.end());
    Zeros(64 - t.size());
  }
  // The saved game's text: its byte count, then the bytes.
  void Text(const std::string& s) {
    BE32(static_cast<int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> out;

 private:
  void BE32Low(int32_t v) {
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8));
    out.push_back(static_cast<uint8_t>(v));
  }
};

// The summary of one saved position. The system data does not store it as a block: all four names
// come first, then all weeks, all amounts and all used flags.
struct SystemSlot {
  std::string name;
  int32_t weeks = 0;
  int64_t money = 0;
  int32_t used = 0;
};

struct System {
  bool later = false;
  int32_t profile10 = 0, profile13 = 0, profile14 = 0;
  int32_t volumes[2] = {0, 0};
  SystemSlot slots[4];
  std::string texts[8];
  int32_t tableCCount = 0, buildingKindCount = 0;
  std::string selection;
  int32_t profile01 = 0, profile09Last = 0;
  size_t padding = 0;  // bytes after the last field
};

// Writes the fields in a fixed order with no tags, so the position alone tells what a value is.
// Without padding the result has 3948 bytes, or 3952 for the later variant.
inline std::vector<uint8_t> SystemData(const System& s) {
  Bytes b;
  b.Zeros(24);
  b.LE32(s.profile10);
  b.Zeros(12);
  for (int i = 0; i < 3; ++i) b.LE32(77);
  b.LE32(s.profile13);
  b.LE32(s.profile14);
  // The one field that the later variant adds. It moves everything after it by four bytes, so a
  // reader that picks the wrong variant would take it for the first volume.
  if (s.later) b.LE32(-1);
  b.LE32(s.volumes[0]);
  b.LE32(s.volumes[1]);
  b.LE32(5);
  b.LE32(6);
  for (const auto& slot : s.slots) b.Text64(slot.name);
  for (const auto& slot : s.slots) b.LE32(slot.weeks);
  for (const auto& slot : s.slots) b.LE64(slot.money);
  for (const auto& slot : s.slots) b.LE32(slot.used);
  b.Zeros(8);
  for (const auto& t : s.texts) b.Text64(t);
  // Numbered values instead of zeros, so that a test can tell one index from another.
  for (int i = 0; i < 8; ++i) b.LE64(1000 + i);
  for (int i = 0; i < 96; ++i) b.U8(i);
  b.LE32(s.tableCCount);
  b.Zeros(128);
  b.LE32(s.buildingKindCount);
  for (int i = 0; i < 150; ++i) b.LE32(i * 3);
  b.Zeros(150 * 3 + 750 * 2);
  b.Text64(s.selection);
  b.Zeros(2);
  b.LE32(s.profile01);
  for (int i = 0; i < 5; ++i) b.LE32(0);
  b.Zeros(64 + 16 + 12);
  b.LE32(s.profile09Last);
  b.Zeros(s.padding);
  return b.out;
}

// The header entry: the payload length at bytes 76 to 79.
inline std::vector<uint8_t> Header(int32_t length, size_t size = 80) {
  Bytes b;
  b.Zeros(76);
  b.LE32(length);
  // With a size below 80 this cuts into the length field, and 60 removes it entirely; the default
  // of 80 changes nothing.
  b.out.resize(size);
  return b.out;
}

// The counts the reader takes from the state it reads into, and the values written.
struct Game {
  int32_t version = 105;
  std::string name = "Aoi";
  int32_t week = 100;
  int32_t money = 4321;
  int32_t messageLogCount = 1;
  int32_t tableJCount = 2;
  int32_t tableICount = 15, tableCCount = 0, buildingKindCount = 0, characterCount = 0, roleCount = 2;
  // A record follows only for a byte from 1 to 127. Of these three, 0 is unused and 200 is
  // negative as a signed byte, so only the first has a record.
  std::vector<int32_t> buildingInUse = {1, 0, 200};
  int32_t buildingListCount = 2;
  std::vector<int32_t> spriteInUse = {1};
  // The counts of the six sub-blocks of each sprite; a count below 1 is written without values
  // after it.
  int32_t spriteSub[6] = {0, 2, 0, 0, 0, 0};
  int32_t progress01[8] = {0, 3, 0, 0, 0, 0, 0, 0};
  int32_t characterParams = 4;
  int32_t actorHighWater = 1;
  int32_t actorRow30 = 5, actorRow36 = 16, actorWaypoints = 1;
  int32_t pathRow17 = 64;
  int32_t mapRows = 2, mapCols = 3;
  // Tile, height and object of each cell, row by row over both bounds; empty: a pattern of
  // tile r * 10 + c, height 1, object 100 + r * 10 + c.
  std::vector<std::array<int32_t, 3>> cells;
  int32_t valueGridCells = 60;
  std::vector<std::string> characterNames;  // rows 1 .. count - 1 (version 105 on)
  size_t cutAt = 0;                         // end the payload here (0: whole)
};

// Writes the stream strictly from front to back. Many rows carry no count of their own, so the
// counts in the description must equal those in the state the reader uses, or every later field is
// read from the wrong place.
inline std::vector<uint8_t> Payload(const Game& g) {
  Bytes b;
  b.BE32(g.version);
  b.Text(g.name);
  b.BE32(g.week);
  b.BE32(1);
  for (int i = 0; i < 30; ++i) b.BE16(i);
  for (int i = 0; i < 200; ++i) b.BE16(0);
  for (int i = 0; i < 200; ++i) b.BE32(0);
  b.BE32(0);
  for (int i = 0; i < 16; ++i) {
    b.BE32(0);
    b.BE32(0);
    b.BE32(0);
  }
  b.BE32(g.messageLogCount);
  for (int i = 0; i < g.messageLogCount; ++i) {
    b.Text("log A");
    b.Text("log B");
    b.BE32(i);
    b.U8(1);
  }
  b.BE32(g.tableJCount);  // 12
  for (int i = 0; i < g.tableJCount; ++i) {
    for (int k = 0; k < 4; ++k) b.BE32(k);
    b.BE32(i + 1);
  }
  b.BE32(-1);                           // 14
  for (int i = 0; i < 5; ++i) b.BE32(i);  // 15
  b.BE32(0);                            // 16
  for (int i = 0; i < 3; ++i) b.BE32(0);  // 17
  for (int i = 0; i < g.tableICount; ++i) {
    b.U8(1);
    b.U8(i);
  }
  b.BE32(static_cast<int32_t>(g.buildingInUse.size()));  // 19
  // All in-use bytes come first and the records after them, so the reader knows which records to
  // expect before it meets the first one.
  for (int32_t u : g.buildingInUse) b.U8(u);
  for (size_t i = 0; i < g.buildingInUse.size(); ++i) {
    const int32_t u = g.buildingInUse[i];
    if (u < 1 || u > 127) continue;
    b.Text("Mill");
    b.BE16(7);   // row
    b.BE16(8);   // col
    for (int k = 0; k < 4; ++k) b.BE32(k);
    b.BE16(2);   // kind
    b.BE16(0);
    b.BE16(0);
    b.U8(0);
    b.U8(1);
    b.U8(0);
    b.BE16(0);
    b.BE16(0);
    b.BE32(0);
    b.BE32(0);
    b.BE16(g.buildingListCount);
    for (int j = 0; j < g.buildingListCount; ++j) b.BE16(40 + j);
    b.U8(0);
    b.U8(0);
    // One byte for each entry of the table, with no count before them; the reader takes the number
    // from its state.
    b.Zeros(static_cast<size_t>(g.tableCCount));
  }
  b.BE32(static_cast<int32_t>(g.spriteInUse.size()));  // 22
  b.BE32(0);
  for (int32_t u : g.spriteInUse) b.U8(u);
  for (int32_t u : g.spriteInUse) {
    if (u < 1 || u > 127) continue;
    b.U8(3);
    b.BE16(0);
    b.BE16(0);
    b.U8(0);
    b.BE16(0);
    b.BE16(0);
    b.BE32(111);  // x
    b.BE32(222);  // y
    for (int k = 0; k < 7; ++k) b.BE16(0);
    b.U8(0);
    b.BE16(0);
    for (int j = 0; j < 6; ++j) {
      b.BE16(g.spriteSub[j]);
      // The count only decides whether values follow: a count of 2 still writes a single set of
      // four.
      if (g.spriteSub[j] < 1) continue;
      b.BE16(9);
      b.BE16(10);
      b.BE32(11);
      b.BE32(12345);
    }
  }
  for (int i = 0; i < 6; ++i) b.BE32(i == 0 ? 30 : 0);  // 26
  for (int i = 0; i < 4; ++i) {
    b.BE32(0);
    b.BE32(10 * (i + 1));
    b.BE32(0);
  }
  b.BE32(0);  // 28
  for (int32_t p : g.progress01) {
    b.BE32(p);
    if (p < 1) continue;
    for (int k = 0; k < 10; ++k) b.BE32(k + 1);
  }
  for (int i = 0; i < 3 * 5; ++i) b.BE32(0);  // 30
  b.BE32(2);  // company level
  b.BE32(0);
  b.BE32(g.money);
  for (int i = 0; i < 42; ++i) b.BE32(i);  // 32
  for (int i = 0; i < 16; ++i) b.BE32(0);  // 33
  for (int i = 0; i < g.tableCCount; ++i) b.BE32(0);
  for (int i = 0; i < g.buildingKindCount; ++i) {
    b.U8(0);
    b.U8(0);
    b.BE32(0);
    b.BE32(0);
    b.BE16(0);
    b.BE16(0);
  }
  for (int i = 0; i < 5; ++i) b.BE32(0);  // 36
  b.Zeros(64);
  b.BE32(g.roleCount);  // 38
  for (int i = 0; i < g.roleCount; ++i) {
    b.U8(1);
    b.U8(0);
    b.BE16(0);
  }
  b.Text("Chief");  // 40
  b.BE16(12);
  b.BE16(3);
  for (int i = 0; i < g.characterCount; ++i) {
    b.U8(0);
    b.U8(0);
    b.U8(0);
    for (int j = 0; j < g.characterParams; ++j) {
      b.BE16(0);
      b.BE16(0);
    }
  }
  for (int i = 0; i < 32; ++i) b.U8(0);  // 42
  for (int i = 0; i < 8; ++i) b.U8(0);   // 43
  b.BE32(g.actorHighWater);  // 44
  b.BE32(0);
  for (int i = 0; i < g.actorHighWater; ++i) b.BE32(1);
  for (int i = 0; i < g.actorHighWater; ++i) {
    for (int k = 0; k < 3; ++k) b.BE16(0);  // a
    b.BE32(0);
    b.BE32(0);
    b.U8(0);
    b.BE16(0);
    b.BE16(0);
    b.U8(0);
    b.U8(0);
    b.BE32(50);  // x
    b.BE32(60);
    b.BE16(0);
    b.BE16(0);
    b.U8(0);
    b.U8(0);
    for (int k = 0; k < 4; ++k) b.BE16(0);
    b.BE32(0);
    b.BE16(0);  // k: character
    b.U8(0);
    b.U8(0);
    b.BE16(0);
    b.BE16(0);
    b.U8(0);
    b.BE16(0);
    b.BE16(0);
    b.U8(0);
    b.Zeros(static_cast<size_t>(g.actorRow30));
    b.U8(0);
    b.BE32(0);
    b.U8(0);
    b.BE16(0);
    b.Zeros(static_cast<size_t>(g.actorRow36));
    b.BE16(0);
    b.BE16(0);
    // The sixth of these seven bytes is the waypoint count. It must match the number of pairs
    // written further down, with other fields in between.
    for (int k = 0; k < 7; ++k) b.U8(k == 5 ? g.actorWaypoints : 0);  // t: field 42 the waypoint count
    b.BE16(0);
    b.U8(0);
    b.U8(0);
    for (int k = 0; k < 4; ++k) b.BE16(0);
    for (int j = 0; j < g.actorWaypoints; ++j) {
      b.BE32(500 + j);
      b.BE32(600 + j);
    }
    b.BE16(0);
    b.BE16(0);
    b.U8(0);
    b.U8(4);  // bonus row
    b.BE32(0);
    b.BE32(0);
    b.BE16(0);
    b.U8(0);
    b.U8(0);
  }
  b.BE32(g.mapRows);  // 48
  b.BE32(g.mapCols);
  for (int r = 0; r <= g.mapRows; ++r)
    for (int c = 0; c <= g.mapCols; ++c) {
      // A row has mapCols + 1 cells because the bound is included: with 3 columns, row 2 and
      // column 3 give 2 * 4 + 3 = 11, the last of 12 cells.
      const size_t i = static_cast<size_t>(r * (g.mapCols + 1) + c);
      const std::array<int32_t, 3> cell =
          i < g.cells.size() ? g.cells[i] : std::array<int32_t, 3>{r * 10 + c, 1, 100 + r * 10 + c};
      b.U8(cell[0]);
      b.U8(cell[1]);
      b.BE16(cell[2]);
    }
  for (int i = 0; i < 15 * 2; ++i) b.BE32(0);  // 51
  b.BE32(0);
  b.BE32(0);
  // Each cell holds its own running number, so a test can check a position by its value.
  for (int i = 0; i < g.valueGridCells; ++i) b.BE16(i);  // 53
  b.BE32(0);
  b.Zeros(static_cast<size_t>(g.buildingKindCount));  // 55
  b.Zeros(static_cast<size_t>(g.roleCount));
  b.Zeros(static_cast<size_t>(g.tableICount));
  for (int i = 0; i < g.tableJCount; ++i) {
    b.BE32(2);
    b.U8(0);
  }
  b.Zeros(static_cast<size_t>(g.buildingKindCount));
  b.BE32(0);  // 60
  b.BE32(0);
  b.BE32(0);
  // The names are the last part of the stream, so an older version simply ends before them, even
  // when the description has names.
  if (g.version >= 105)
    for (const std::string& n : g.characterNames) b.Text(n);
  // A cut at or beyond the end leaves the payload whole, so cutAt can shorten the data but never
  // extend it.
  if (g.cutAt > 0 && g.cutAt < b.out.size()) b.out.resize(g.cutAt);
  return b.out;
}

}  // namespace legacy_writer
}  // namespace game_test
