#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/serializer.h"
#include "runtime/encoding.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

// Shipped table: stored text TAB shown text, one entry per line.
constexpr const char* kTableFile = "texts/substitutions.tsv";
// Keys are single lines: a CR LF pair becomes a line feed, line feeds and TABs are escaped, and a
// no-break space is looked up as a plain space.
constexpr const char* kTextA = "\r\n";
constexpr const char* kEscapeE1 = "\\n";
constexpr const char* kEscapeE2 = "\\t";
constexpr const char* kTextB = "\u00A0";
constexpr const char* kTextC = " ";
// Only texts with a visible character, and none that are addresses or markup keys.
constexpr const char* kEligiblePattern = "\\S";
constexpr const char* kExcludedPrefixes[] = {"http://", "https://", "#"};
constexpr int32_t kMaxEligibleLength = 127;

using Map = std::unordered_map<rt::String, rt::String>;
struct Tables {
  Map forward;
  Map reverse;
};

std::mutex g_lock;
std::shared_ptr<const Tables> g_tables;  // published complete, never changed after

std::shared_ptr<const Tables> Current() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_tables;
}

const rt::Regex& EligiblePattern() {
  static const rt::Regex pattern(kEligiblePattern);
  return pattern;
}

}  // namespace

std::atomic<bool> Serializer::TextSubstitutionEnabled{true};

bool Serializer::IsSubstitutionEligible(const rt::String& text) {
  if (text.IsNull() || text.Length() > kMaxEligibleLength) return false;
  if (!EligiblePattern().IsMatch(text)) return false;
  for (const char* prefix : kExcludedPrefixes)
    if (text.StartsWith(prefix)) return false;
  return true;
}

rt::String Serializer::SubstitutionKey(const rt::String& text) {
  rt::String key = StringUtil::ReplaceAll(text, kTextA, "\n");
  key = StringUtil::ReplaceAll(key, "\n", kEscapeE1);
  key = StringUtil::ReplaceAll(key, "\t", kEscapeE2);
  return StringUtil::ReplaceAll(key, kTextB, kTextC);
}

void Serializer::LoadSubstitutionTable() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_tables) return;
  }
  auto tables = std::make_shared<Tables>();
  try {
    const rt::ByteArray bytes = FileStorage::ReadFile(3, false, kTableFile);
    if (!bytes.IsNull() && bytes.Length() > 0) {
      const rt::String text = rt::Encoding::Utf8().GetString(bytes);
      for (const rt::String& line : text.Split(u'\n')) {
        const rt::Array<rt::String> fields = line.Split(u'\t');
        if (fields.Length() < 2) continue;
        tables->forward[fields[0]] = fields[1];
        tables->reverse[fields[1]] = fields[0];
      }
    }
  } catch (...) {
    // An unreadable table leaves both maps empty for the whole run.
    tables = std::make_shared<Tables>();
  }
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_tables) g_tables = std::move(tables);
}

bool Serializer::SubstitutionTableLoaded() { return Current() != nullptr; }

rt::String Serializer::LookupSubstitution(const rt::String& key) {
  auto tables = Current();
  if (!tables || key.IsNull()) return nullptr;
  auto it = tables->forward.find(key);
  return it == tables->forward.end() ? rt::String() : it->second;
}

rt::String Serializer::LookupReverseSubstitution(const rt::String& shown) {
  auto tables = Current();
  if (!tables || shown.IsNull()) return nullptr;
  auto it = tables->reverse.find(shown);
  return it == tables->reverse.end() ? rt::String() : it->second;
}

rt::String Serializer::SubstituteText(const rt::String& text) {
  if (!TextSubstitutionEnabled.load()) return text;
  if (!SubstitutionTableLoaded()) {
    auto core = AppCore::get_Instance();
    if (core) {
      core->RunOnMainThread([] { LoadSubstitutionTable(); }, true);
    } else {
      LoadSubstitutionTable();
    }
  }
  if (!IsSubstitutionEligible(text)) return text;
  const rt::String value = LookupSubstitution(SubstitutionKey(text));
  if (value.IsNull()) return text;
  return StringUtil::ReplaceAll(StringUtil::ReplaceAll(value, kEscapeE1, "\n"), kEscapeE2, "\t");
}

void Serializer::CollectEditorText(const rt::String& text) {
  if (!Config::CheckStreamTexts || !Config::OffDevice) return;
  if (!IsSubstitutionEligible(text)) return;
  if (!SubstitutionTableLoaded()) LoadSubstitutionTable();
  const rt::String key = SubstitutionKey(text);
  std::string file;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_tables || g_tables->forward.count(key) || g_tables->reverse.count(key)) return;
    auto grown = std::make_shared<Tables>(*g_tables);
    grown->forward[key] = key;
    grown->reverse[key] = key;
    g_tables = grown;
    bool first = true;
    for (const auto& [k, v] : grown->forward) {
      if (!first) file += "\n";
      first = false;
      file += k.ToUtf8() + "\t" + v.ToUtf8();
    }
  }
  Log::Print("New stored text: " + key);
  try {
    const std::string path = engine::Resources::Folder() + "/" + kTableFile;
    engine::Files::CreateDirectories(path.substr(0, path.find_last_of('/')));
    engine::Files::WriteAllBytes(path, rt::ByteArray::FromRange(file.begin(), file.end()));
  } catch (const rt::Exception&) {
    Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
  }
}

void Serializer::ResetSubstitutionForTests() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_tables.reset();
}

}  // namespace vmf
