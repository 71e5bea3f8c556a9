/*
 * Finds the text for a key in two stages, first the language manager and then the override table,
 * and falls back to the key itself. The table is normalised by the first lookup that reaches it
 * and only read by lookups after that. Formatting builds on the same lookup.
 */
#include "game/online/online_text.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"

namespace game {

namespace {

struct OverrideTable {
  vmf::TextRows rows = vmf::TextRows(0);
  // Lookups run on the main thread and on workers; the first one normalises the rows while any
  // other waits for it.
  std::once_flag once;
  // A once_flag cannot be asked whether it has run, so this separate flag answers IsNormalised().
  std::atomic<bool> normalised{false};
};

std::unique_ptr<OverrideTable>& Table() {
  static std::unique_ptr<OverrideTable> table = std::make_unique<OverrideTable>();
  return table;
}

rt::String Replaced(const rt::String& text) {
  if (text.IsNull()) return text;
  return vmf::StringUtil::ReplaceAll(text, OnlineText::kReplaceFrom, OnlineText::kReplaceTo);
}

}  // namespace

rt::String OnlineText::Get(const rt::String& key) {
  const rt::String translated = vmf::Language::Translate(key, true);
  // A result equal to the key means untranslated, so a translation that happens to match its key
  // also goes on to the overrides.
  if (translated != key) return translated;
  if (vmf::Language::IsPrimary()) return key;
  OverrideTable& table = *Table();
  std::call_once(table.once, [&table] {
    for (vmf::TextRow& row : table.rows) {
      if (row.IsNull()) continue;
      for (int32_t i = 0; i < row.Length(); ++i) row[i] = Replaced(row[i]);
    }
    table.normalised.store(true, std::memory_order_release);
  });
  // The rows have been through the same replacement, so the key must go through it too or the two
  // forms would not match. The first matching row wins.
  const rt::String wanted = Replaced(key);
  for (const vmf::TextRow& row : table.rows) {
    if (row.IsNull() || row.Length() < 2) continue;
    if (row[0] == wanted) return row[1];
  }
  return key;
}

rt::String OnlineText::Format(const rt::String& key, const rt::String& arguments) {
  return vmf::StringUtil::Format(Get(key), arguments);
}

rt::String OnlineText::FormatInt(const rt::String& key, int32_t value) {
  return Format(key, vmf::StringFactory::FromInt(value));
}

void OnlineText::SetOverrides(const vmf::TextRows& rows) {
  // A once_flag cannot be reset, so the whole table is replaced. This destroys the old one, and a
  // lookup still running would be left with a dangling reference.
  auto fresh = std::make_unique<OverrideTable>();
  fresh->rows = rows.IsNull() ? vmf::TextRows(0) : rows;
  Table() = std::move(fresh);
}

vmf::TextRows OnlineText::GetOverrides() { return Table()->rows; }

bool OnlineText::IsNormalised() { return Table()->normalised.load(std::memory_order_acquire); }

}  // namespace game
