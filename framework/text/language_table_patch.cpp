#include <vector>

#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/media/media_texts.h"
#include "framework/text/language.h"

namespace vmf {

namespace {

// Pieces between separators, nothing trimmed or dropped.
std::vector<rt::String> SplitAt(const rt::String& text, char16_t separator) {
  std::vector<rt::String> parts;
  int32_t start = 0;
  for (int32_t at; (at = text.IndexOf(separator, start)) >= 0; start = at + 1) parts.push_back(text.Substring(start, at - start));
  parts.push_back(text.Substring(start));
  return parts;
}

rt::String Join(const std::vector<rt::String>& parts, char16_t separator) {
  std::u16string sep(1, separator);
  rt::String out = rt::String::Empty();
  for (size_t i = 0; i < parts.size(); ++i) out = i == 0 ? parts[i] : out + rt::String(sep) + parts[i];
  return out;
}

// The row with its patches applied from the last to the first, so the columns of earlier
// patches stay valid while later cells change in number. A patch whose cells lie outside the
// row (a pack made for another version of the table) leaves the row as shipped.
rt::String PatchRow(const rt::String& row, const std::vector<RecordPosition>& patches, char16_t cellSeparator) {
  std::vector<rt::String> cells = SplitAt(row, cellSeparator);
  for (auto it = patches.rbegin(); it != patches.rend(); ++it) {
    if (!it->Record || it->Record->Lines.empty()) continue;
    const int64_t removed = static_cast<int64_t>(it->Record->Source.size());
    if (it->Column < 0 || it->Column + removed > static_cast<int64_t>(cells.size())) return row;
    auto at = cells.begin() + it->Column;
    at = cells.erase(at, at + removed);
    cells.insert(at, it->Record->Lines.begin(), it->Record->Lines.end());
  }
  return Join(cells, cellSeparator);
}

}  // namespace

rt::ByteArray Language::PatchTableText(const rt::String& name, const rt::ByteArray& bytes) {
  return PatchTableTextWith(name, bytes, PackEntries, PackCellIndex);
}

rt::ByteArray Language::PatchTableTextWith(const rt::String& name, const rt::ByteArray& bytes,
                                           const rt::Array<rt::Ref<PackText>>& entries, const PackCells& cellIndex) {
  if (name.IsNull() || bytes.IsNull()) return bytes;
  const rt::String q = StringUtil::ReplaceAll(name, media_texts::kPatchNameFrom, media_texts::kPatchNameTo);
  if (entries.IsNull() || !q.EndsWith(media_texts::kExtensionC)) return bytes;
  const rt::String file = q.Substring(q.LastIndexOf(u'/') + 1);
  const rt::String key = file.Substring(0, file.LastIndexOf(u'.')).ToLowerInvariant();
  const auto cells = cellIndex.find(key);
  const auto separators = ResourceEntries.find(key);
  if (cells == cellIndex.end() || separators == ResourceEntries.end() || !separators->second) return bytes;
  const char16_t rowSeparator = separators->second->RowSeparator;
  const char16_t cellSeparator = separators->second->CellSeparator;

  std::vector<rt::String> rows = SplitAt(StringUtil::DecodeAuto(bytes), rowSeparator);
  const auto& patchRows = cells->second;
  for (size_t r = 0; r < rows.size() && r < patchRows.size(); ++r)
    if (!patchRows[r].empty()) rows[r] = PatchRow(rows[r], patchRows[r], cellSeparator);
  return StringOps::ToUtf8(Join(rows, rowSeparator));
}

}  // namespace vmf
