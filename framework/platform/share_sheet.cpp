/*
 * Joins title and text into one item, keeps it in a list guarded by g_lock and logs it;
 * SharedItems returns a copy of that list.
 */
#include "framework/platform/share_sheet.h"

#include <mutex>

#include "framework/app/log.h"

namespace vmf {

namespace {
std::mutex g_lock;
std::vector<std::string> g_items;
}  // namespace

void NativeShareText(const char* title, const char* text) {
  // A null title or text counts as empty.
  const std::string item = std::string(title ? title : "") + "\n" + (text ? text : "");
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_items.push_back(item);
  }
  Log::Print(rt::String::FromUtf8("share sheet: " + item));
}

std::vector<std::string> SharedItems() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_items;
}

}  // namespace vmf
