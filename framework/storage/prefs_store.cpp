/*
 * Forwards preference reads and writes to the engine after rewriting the key with a prefix taken
 * from the current configuration. Reads, writes, lookups and single deletions share MakeKey, so a
 * value is found again only while the configuration yields the same prefix.
 */
#include "framework/storage/prefs_store.h"

#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

using engine::PlayerPrefs;

rt::String PrefsStore::MakeKey(const rt::String& key) {
  if (key.IsNull()) rt::ThrowNullReference();
  const rt::String& base = Config::DataFolderName;
  // The data folder name wins over shared mode. No separator is added: folder "a/b" and key
  // "volume" give "a_bvolume".
  if (!rt::String::IsNullOrEmpty(base)) return base.Replace("/", "_") + key;
  if (Config::SharedPrefs) return rt::String(kSharedPrefix) + key;
  return key;
}

int32_t PrefsStore::GetInt(const rt::String& key, int32_t d) { return PlayerPrefs::GetInt(MakeKey(key), d); }
float PrefsStore::GetFloat(const rt::String& key, float d) { return PlayerPrefs::GetFloat(MakeKey(key), d); }
rt::String PrefsStore::GetString(const rt::String& key, const rt::String& d) {
  return PlayerPrefs::GetString(MakeKey(key), d);
}
void PrefsStore::SetInt(const rt::String& key, int32_t v) { PlayerPrefs::SetInt(MakeKey(key), v); }
void PrefsStore::SetFloat(const rt::String& key, float v) { PlayerPrefs::SetFloat(MakeKey(key), v); }
void PrefsStore::SetString(const rt::String& key, const rt::String& v) { PlayerPrefs::SetString(MakeKey(key), v); }
bool PrefsStore::HasKey(const rt::String& key) { return PlayerPrefs::HasKey(MakeKey(key)); }
void PrefsStore::DeleteKey(const rt::String& key) { PlayerPrefs::DeleteKey(MakeKey(key)); }
void PrefsStore::Save() { PlayerPrefs::Save(); }

void PrefsStore::DeleteAll() {
  // The engine call takes no prefix and so cannot be limited to one application's keys.
  if (Config::SharedPrefs) throw rt::Exception(kDeleteAllRefused);
  PlayerPrefs::DeleteAll();
}

}  // namespace vmf
