/*
 * Keeps the installed table in an atomic pointer, where null means the desktop's.
 */
#include "native/native_entries.h"

#include <atomic>

namespace native {

namespace {
std::atomic<const NativeEntries*> g_table{nullptr};
}

const NativeEntries& Entries() {
  const NativeEntries* t = g_table.load(std::memory_order_acquire);
  return t ? *t : DesktopEntries();
}

// Pairs with the acquire in Entries: readers see the table's contents.
void Install(const NativeEntries* table) { g_table.store(table, std::memory_order_release); }

}  // namespace native
