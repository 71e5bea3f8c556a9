/*
 * Converts a title and a text to UTF-8, null becoming empty, and passes them to the native share
 * entry, directly or through the app core's main-thread call.
 */
#include "game/app/share_helper.h"

#include <string>

#include "framework/app/app_core.h"
#include "native/native_entries.h"

namespace game {

void ShareHelper::ShareText(const rt::String& title, const rt::String& text) {
  const std::string t = title.IsNull() ? std::string() : title.ToUtf8();
  const std::string x = text.IsNull() ? std::string() : text.ToUtf8();
  native::Entries().ShareText(t.c_str(), x.c_str());
}

bool ShareHelper::RunOnMainThread(const rt::String& title, const rt::String& text) {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  // Without a core, ShareText runs on the calling thread.
  if (!core) {
    ShareText(title, text);
    return true;
  }
  core->RunOnMainThread([title, text] { ShareText(title, text); }, true);
  return true;
}

}  // namespace game
