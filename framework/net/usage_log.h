// Small usage events sent to the game server, one GET each whose address carries the whole
// record. Records wait in a queue that is stored in the preferences after every change, and one
// sender thread of the log's own sends them oldest first; an item leaves the queue only once it
// was sent, and the first failure stops the sender until the next flush. Off device nothing is
// sent. Before Init every call does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class UsageLog {
 public:
  struct Item {
    rt::String url;
    int32_t failures = 0;
    int64_t created = 0;
  };
  // A record as its caller gave it (the test view of Record's older callers).
  struct Entry {
    int32_t Kind;
    rt::String Event;
    rt::Array<rt::String> Values;
  };

  // Once, on the main thread: loads the stored queue (or makes the first-start record), then
  // flushes. Any failure is swallowed; a damaged stored queue keeps the items before the bad line.
  static void Init();
  // Builds, queues and stores one record. The record text is the parts joined by the separator
  // (with the separator and the bundle identifier in front when withAppId is set). A text too
  // long to encode raises and queues nothing.
  static void Record(bool withAppId, const rt::Ref<rt::Object>& kind, const rt::Array<rt::String>& parts);
  // A record of a code, an event name and its texts: kind = the code, parts = name then texts.
  static void Record(int32_t code, const rt::String& event, const rt::Array<rt::String>& values);
  // Starts the sender when there is something to send and none runs (and the network is on).
  static void Flush();

  static rt::String NowText();
  // Percent-encoding of everything outside A-Z a-z 0-9 - _ . ! ~ * ' ( ), UTF-8, upper-case hex.
  // More than 32,766 characters raise the argument failure.
  static rt::String Escape(const rt::String& text);
  static rt::String AppShortName();
  // The record address of the 16 parts.
  static rt::String BuildUrl(const rt::Ref<rt::Object>& kind, const rt::String& recordText);
  static void SaveQueue();
  static void SenderBody();

  static std::vector<Item> QueueForTests();
  static bool SenderRunningForTests();
  // The records made since the last reset, as their callers gave them.
  static std::vector<Entry> Queued();
  static int32_t FlushCount();
  // Forgets the queue and sender and enables the log without loading anything.
  static void ResetForTests();
  // Back to the state before Init.
  static void DisableForTests();
};

}  // namespace vmf
