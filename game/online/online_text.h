// The online client's and the online scenes' texts by key. A key is its base-language text (the
// rows of data/texts/online.tsv): the language manager's translation wins; outside the base
// language a key it does not translate is looked up in the game's override table, which ships
// empty.
#pragma once

#include <cstdint>

#include "framework/text/language.h"
#include "game/online/online_texts.h"
#include "runtime/string.h"

namespace game {

class OnlineText {
 public:
  // Override keys and texts are compared after this replacement, so a row written with an escaped
  // line break matches a key holding a real one.
  static constexpr const char* kReplaceFrom = "\\n";
  static constexpr const char* kReplaceTo = "\n";

  static rt::String Get(const rt::String& key);
  static rt::String Get(online_texts::Key key) { return Get(KeyText(key)); }
  // The text with its placeholders filled from the arguments, split at the framework's argument
  // separator.
  static rt::String Format(const rt::String& key, const rt::String& arguments);
  static rt::String Format(online_texts::Key key, const rt::String& arguments) { return Format(KeyText(key), arguments); }
  static rt::String FormatInt(const rt::String& key, int32_t value);
  static rt::String FormatInt(online_texts::Key key, int32_t value) { return FormatInt(KeyText(key), value); }

  // The base-language text that is the key's lookup key.
  static rt::String KeyText(online_texts::Key key) { return rt::String(online_texts::Lookup(key, 0)); }

  // Replaces the override table (rows of key, text, ignored further entries) and forgets that it
  // was normalised; only before lookups run (start-up and tests).
  static void SetOverrides(const vmf::TextRows& rows);
  static vmf::TextRows GetOverrides();
  // Set once the table's entries went through the replacement.
  static bool IsNormalised();
};

}  // namespace game
