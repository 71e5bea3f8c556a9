// The online service's versioned data table: content rows (an id, a language mark, texts for
// matching and linking, per-platform numbers) with a version. A copy ships with the application
// (storage kind 3, plain); a newer copy downloaded during set-up is kept in the persistent folder
// (storage kind 1, scrambled with the current scramble key). Readers take the rows through
// OnlineServiceBase::GetTableRows.
//
// Blob (big-endian): int32 version, int32 text length n (-1: no text), n bytes of UTF-8 or
// Shift_JIS text. An empty blob is an empty table of version -1. The text is lines split at LF,
// fields split at ','; no quoting. Line 0 holds the column codes (decimal, 0..49, blanks allowed
// around them); every further line is one row. Any fault rejects the whole blob.
//
// The rows are read from any thread and replaced by the set-up's worker, so they are kept under a
// lock; file reads (kind 3 reads wait for the main thread) run outside it.
#pragma once

#include <cstdint>
#include <mutex>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class OnlineServiceBase;

// One row; the column code that fills each field is beside it. Absent codes leave the defaults.
struct DataTableRow {
  int32_t id = 0;              // 0
  int32_t reserved = 0;        // none
  rt::String language;         // 1: lower-cased, then trimmed
  rt::String text;             // 2
  rt::String matchText;        // 10
  int32_t numberA = 0;         // 11
  int32_t platform2Value = -1;  // 12: int64 text, below -1 becomes 0, its low 32 bits kept
  rt::String matchTextAlt;     // 23
  rt::String linkText;         // 20
  int32_t numberB = 0;         // 21
  int32_t platform3Value = -1;  // 22: as code 12
};

class DataTable {
 public:
  static constexpr int32_t kColumnCodes = 50;
  static constexpr const char* kShippedFile = "data_table.bin";    // storage kind 3
  static constexpr const char* kDownloadedFile = "data_table.dat";  // storage kind 1
  // The download address below the server root, followed by the current version.
  static constexpr const char* kTablePath = "table/";
  // The language marks of the primary and secondary language.
  static constexpr const char* kPrimaryLanguage = "ja";
  static constexpr const char* kSecondaryLanguage = "en";
  static constexpr const char* kRefreshFailedLog = "data table: the refresh failed: ";
  static constexpr const char* kNoTextMessage = "The data table has no text.";

  // The rows of a blob; version gets the blob's version (-1 for an empty blob). A malformed blob
  // raises (index, format, overflow or end-of-data failure) and nothing is returned.
  static rt::Array<DataTableRow> ParseDataTable(const rt::ByteArray& blob, int32_t& version);
  // The blob of a version and text (the data build and tests write the shipped copy with it).
  static rt::ByteArray MakeBlob(int32_t version, const rt::String& text);

  // Reads the shipped and then the downloaded copy and keeps each that is newer than the table.
  // A copy that does not read or parse is logged and skipped.
  void Init();
  // The server's newer blob for the version; null when the service's table download switch is off,
  // or when the server answers nothing (the table is current). A failed request raises.
  static rt::ByteArray FetchDataTable(OnlineServiceBase& service, int32_t currentVersion);
  // The set-up step: a downloaded blob replaces the rows and is stored scrambled. Any failure is
  // logged and leaves the rows and the stored copy as they were.
  void RefreshDataTable(OnlineServiceBase& service);
  // A new array of the rows in table order (Init first when the table is empty), without the
  // rows of another language (languageFilter) and those the platform has no value for
  // (platformFilter).
  rt::Array<DataTableRow> GetTableRows(bool languageFilter, bool platformFilter);

  int32_t get_Version();
  int32_t get_RowCount();

 private:
  // Takes the candidate when it is newer than the table.
  void Offer(const rt::Array<DataTableRow>& rows, int32_t version);

  std::mutex lock_;
  rt::Array<DataTableRow> rows_ = rt::Array<DataTableRow>(0);
  int32_t version_ = 0;
};

}  // namespace vmf
