/*
 * Integer and text helpers of the game state: clamped updates of a building kind's values, stepped
 * scaling, number formatting, splitting and distances. ApplyKindParamDeltas writes the building
 * kind tables; the others return a result and store nothing. Arithmetic that may overflow mostly
 * goes through the wrapping runtime calls. ScaledDistance builds on IntSqrt, and the number
 * formatting takes its separator, minus and fill strings from Text.
 */
#include <string>

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace game {

// Parameters and rank end within 0 to 100, extras within 0 to 5. A parameter of 90 with a delta of
// 50 sums to 140, which is -116 in 8 bits and so ends at 0.
void GameMain::ApplyKindParamDeltas(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t rank, int32_t e0,
                                    int32_t e1, int32_t e2, int32_t e3, int32_t kindRow) {
  const int32_t k = kindRow;
  const int32_t params[4] = {p0, p1, p2, p3};
  const int32_t extras[4] = {e0, e1, e2, e3};
  // Each sum is narrowed to 8 bits before it is clamped, as the stored value would be.
  for (int32_t i = 0; i < 4; ++i) BuildingKindParams[k][i] = static_cast<int8_t>(BuildingKindParams[k][i] + params[i]);
  BuildingKindRank[k] = static_cast<int8_t>(BuildingKindRank[k] + rank);
  for (int32_t i = 0; i < 4; ++i) BuildingKindExtras[k][i] = static_cast<int8_t>(BuildingKindExtras[k][i] + extras[i]);
  for (int32_t i = 0; i < 4; ++i) {
    if (BuildingKindParams[k][i] > 100) BuildingKindParams[k][i] = 100;
    if (BuildingKindParams[k][i] < 0) BuildingKindParams[k][i] = 0;
    if (BuildingKindExtras[k][i] > 5) BuildingKindExtras[k][i] = 5;
    if (BuildingKindExtras[k][i] < 0) BuildingKindExtras[k][i] = 0;
  }
  if (BuildingKindRank[k] > 100) BuildingKindRank[k] = 100;
  if (BuildingKindRank[k] < 0) BuildingKindRank[k] = 0;
}

int32_t GameMain::GetCappedByLevel(int32_t row) {
  const int32_t v = TableJCappedValue[row];
  const int32_t level = TableJLevel[row];
  if (v < 1) return 0;
  int32_t result = v;
  if (level > 20)
    result = rt::MulWrap(v, 50) / 10;
  else if (level >= 11)
    result = rt::MulWrap(v, 30) / 10;
  else if (level >= 5)
    result = rt::MulWrap(v, 15) / 10;
  // The factors 5, 3 and 1.5 truncate: 7 at level 5 gives 105 / 10 = 10. The cap comes last, so
  // 2500 at level 21 gives 12500 and returns 10000.
  return result > 10000 ? 10000 : result;
}

rt::String GameMain::FormatInt(int64_t value) {
  const int64_t magnitude = rt::AbsWrap(value);
  // The smallest value keeps its sign under the wrapping absolute value: take its digits unsigned.
  rt::String t = rt::String::FromUtf8(magnitude < 0 ? std::to_string(static_cast<uint64_t>(magnitude))
                                                    : std::to_string(magnitude));
  const rt::String separator = Text(texts::DigitGroupSeparator);
  // p skips three digits and a one-character separator per step, and the length is read again as
  // the text grows: 1234567 becomes 1234,567, then 1,234,567.
  for (int32_t k = 0, p = 3; k < t.Length() / 4; ++k, p += 4) t = t.Insert(t.Length() - p, separator);
  return value < 0 ? Text(texts::MinusText) + t : t;
}

rt::Array<rt::String> GameMain::SplitTrimmed(const rt::String& text, const rt::String& separator) {
  if (text.IsNull()) throw rt::NullReferenceException();
  // An empty match would leave position unmoved, and the loop below could not end.
  if (separator.IsNullOrEmpty(separator)) throw rt::ArgumentException("the separator of a split is empty");
  std::vector<rt::String> pieces;
  int32_t position = 0;
  while (true) {
    const int32_t at = text.IndexOf(separator, position);
    const rt::String piece = (at < 0 ? text.Substring(position) : text.Substring(position, at - position)).Trim();
    // Pieces that are blank after trimming are dropped, so the result may have no elements.
    if (!piece.IsEmpty()) pieces.push_back(piece);
    if (at < 0) break;
    position = at + separator.Length();
  }
  rt::Array<rt::String> out(static_cast<int32_t>(pieces.size()));
  for (size_t i = 0; i < pieces.size(); ++i) out[static_cast<int32_t>(i)] = pieces[i];
  return out;
}

rt::String GameMain::PadNumber(int64_t value, int32_t width) {
  rt::String t = rt::String::FromUtf8(std::to_string(value));
  // A minus sign counts towards the width and the fill goes before it; a text already wide enough
  // is returned unchanged.
  const int32_t count = width - t.Length();
  const rt::String fill = Text(texts::FillText);
  for (int32_t i = 0; i < count; ++i) t = fill + t;
  return t;
}

int32_t GameMain::IntSqrt(int32_t n) {
  if (n < 1) return 0;
  int32_t c = 1;
  if (n != 1) {
    int32_t d = n;
    // Finds a power of two not below the root, from which the Newton steps descend to the floor:
    // 10 starts at 4, goes to 3 and stays.
    while (c < d) {
      c = rt::Shl(c, 1);
      d = rt::Shr(d, 1);
    }
  }
  while (true) {
    const int32_t e = rt::AddWrap(c, n / c) / 2;
    if (!(e < c)) break;
    c = e;
  }
  return c;
}

int32_t GameMain::ScaledDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = rt::SubWrap(x1, x2);
  const int32_t dy = rt::SubWrap(y1, y2);
  const int32_t s = rt::AddWrap(rt::MulWrap(dx, dx), rt::MulWrap(dy, dy));
  // Catches equal points and also a sum of squares that wrapped to a negative.
  if (s < 1) return 20;
  const int32_t d = IntSqrt(s);
  return d < 1680 ? 20 : d / 80;
}

// The pieces meet at 200 (60) and 600 (90); beyond that the result keeps growing by 1 for each
// 33.3 of a, without a cap.
int32_t GameMain::PiecewiseScale(int32_t a) {
  if (a < 200) return rt::MulWrap(a, 60) / 200;
  if (a < 600) return rt::SubWrap(rt::MulWrap(a, 30), 6000) / 400 + 60;
  return rt::SubWrap(rt::MulWrap(a, 10), 6000) / 333 + 90;
}

}  // namespace game
