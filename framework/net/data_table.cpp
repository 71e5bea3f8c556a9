#include "framework/net/data_table.h"

#include <array>
#include <vector>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/serializer.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/object.h"

namespace vmf {

namespace {

// Codes 12 and 22: an int64 text; below -1 counts as 0; the low 32 bits are kept.
int32_t PlatformValue(const rt::String& field) {
  int64_t v = rt::ParseInt64(field);
  if (v < -1) v = 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

void LogFailure() { Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception()))); }

}  // namespace

rt::Array<DataTableRow> DataTable::ParseDataTable(const rt::ByteArray& blob, int32_t& version) {
  version = -1;
  if (blob.IsNull()) rt::ThrowNullReference();
  if (blob.Length() == 0) return rt::Array<DataTableRow>(0);
  int32_t blobVersion = 0;
  rt::String text;
  auto in = rt::New<ByteArrayInput>(blob);
  try {
    blobVersion = Serializer::ReadInt32(in);
    text = Serializer::ReadString(in);
  } catch (...) {
    in->Close();
    throw;
  }
  in->Close();
  if (text.IsNull()) rt::ThrowFormat(kNoTextMessage);

  const rt::Array<rt::String> lines = text.Split(u'\n');
  std::array<int32_t, kColumnCodes> column;
  column.fill(-1);
  const rt::Array<rt::String> header = lines[0].Split(u',');
  for (int32_t j = 0; j < header.Length(); ++j) {
    const int32_t code = rt::ParseInt32(header[j]);
    if (code < 0 || code >= kColumnCodes) rt::ThrowIndexOutOfRange();
    column[static_cast<size_t>(code)] = j;
  }
  std::vector<DataTableRow> rows;
  rows.reserve(static_cast<size_t>(lines.Length()));
  for (int32_t i = 1; i < lines.Length(); ++i) {
    const rt::Array<rt::String> fields = lines[i].Split(u',');
    const auto has = [&](int32_t code) { return column[static_cast<size_t>(code)] >= 0; };
    const auto field = [&](int32_t code) { return fields[column[static_cast<size_t>(code)]]; };
    DataTableRow row;
    if (has(0)) row.id = rt::ParseInt32(field(0));
    if (has(1)) row.language = field(1).ToLowerInvariant().Trim();
    if (has(2)) row.text = field(2);
    if (has(10)) row.matchText = field(10);
    if (has(11)) row.numberA = rt::ParseInt32(field(11));
    if (has(12)) row.platform2Value = PlatformValue(field(12));
    if (has(23)) row.matchTextAlt = field(23);
    if (has(20)) row.linkText = field(20);
    if (has(21)) row.numberB = rt::ParseInt32(field(21));
    if (has(22)) row.platform3Value = PlatformValue(field(22));
    rows.push_back(row);
  }
  version = blobVersion;
  return rt::Array<DataTableRow>::FromVector(rows);
}

rt::ByteArray DataTable::MakeBlob(int32_t version, const rt::String& text) {
  auto out = rt::New<ByteArrayOutput>();
  Serializer::WriteInt32(out, version);
  Serializer::WriteString(out, text);
  return out->ToArray();
}

void DataTable::Offer(const rt::Array<DataTableRow>& rows, int32_t version) {
  std::lock_guard<std::mutex> hold(lock_);
  if (version > version_) {
    version_ = version;
    rows_ = rows;
  }
}

void DataTable::Init() {
  for (const int32_t kind : {3, 1}) {
    try {
      const rt::String name = kind == 3 ? kShippedFile : kDownloadedFile;
      rt::ByteArray bytes = FileStorage::ReadFile(kind, true, name);
      if (bytes.IsNull()) continue;
      if (kind == 1) XorScrambler::Scramble(bytes);
      int32_t version = -1;
      const rt::Array<DataTableRow> rows = ParseDataTable(bytes, version);
      Offer(rows, version);
    } catch (const rt::Exception&) {
      LogFailure();
    }
  }
}

rt::ByteArray DataTable::FetchDataTable(OnlineServiceBase& service, int32_t currentVersion) {
  if (!OnlineServiceBase::IsTableDownloadEnabled()) return nullptr;
  const rt::String url = service.RequestWithUser(rt::String(kTablePath) + rt::ToText(currentVersion), nullptr);
  if (rt::String::IsNullOrEmpty(url)) return nullptr;
  const rt::ByteArray reply = service.SendFirst(url, nullptr, true);
  if (reply.IsNull() || reply.Length() == 0) return nullptr;
  return reply;
}

void DataTable::RefreshDataTable(OnlineServiceBase& service) {
  try {
    const rt::ByteArray blob = FetchDataTable(service, get_Version());
    if (blob.IsNull()) return;
    int32_t version = -1;
    const rt::Array<DataTableRow> rows = ParseDataTable(blob, version);
    {
      std::lock_guard<std::mutex> hold(lock_);
      rows_ = rows;
      version_ = version;
    }
    FileStorage::WriteFile(1, true, kDownloadedFile, XorScrambler::Scramble(blob));
  } catch (const rt::Exception&) {
    if (Config::LogEnabled) Log::Print(rt::String(kRefreshFailedLog) + rt::DescribeException(std::current_exception()));
  }
}

rt::Array<DataTableRow> DataTable::GetTableRows(bool languageFilter, bool platformFilter) {
  if (get_RowCount() == 0) Init();
  rt::Array<DataTableRow> all;
  {
    std::lock_guard<std::mutex> hold(lock_);
    all = rows_;
  }
  const int32_t index = languageFilter ? Language::GetIndex() : -1;
  rt::String wanted;
  if (index == 0) wanted = kPrimaryLanguage;
  if (index == 1) wanted = kSecondaryLanguage;
  std::vector<DataTableRow> kept;
  kept.reserve(static_cast<size_t>(all.Length()));
  for (const DataTableRow& row : all) {
    if (!wanted.IsNull() && !rt::String::IsNullOrEmpty(row.language) && row.language != wanted) continue;
    if (platformFilter && ((Config::PlatformCode == 2 && row.platform2Value == -1) ||
                           (Config::PlatformCode == 3 && row.platform3Value == -1)))
      continue;
    kept.push_back(row);
  }
  return rt::Array<DataTableRow>::FromVector(kept);
}

int32_t DataTable::get_Version() {
  std::lock_guard<std::mutex> hold(lock_);
  return version_;
}

int32_t DataTable::get_RowCount() {
  std::lock_guard<std::mutex> hold(lock_);
  return rows_.Length();
}

}  // namespace vmf
