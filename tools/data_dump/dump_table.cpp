// The data table's blob printed back through the client's parser: the version, the rows' count,
// then one line a row with its fields named.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/net/data_table.h"
#include "runtime/exceptions.h"
#include "tools/data_dump/dump.h"

namespace data_dump {

namespace {

// Quotes set a real text off from a missing one: an empty string prints as "" and a null as null
// without quotes.
std::string Show(const rt::String& s) { return s.IsNull() ? "null" : "\"" + s.ToUtf8() + "\""; }

}  // namespace

int DumpDataTable(const Args& args) {
  if (args.size() != 1) throw UsageError("FILE is needed");
  const std::vector<uint8_t> bytes = ReadFileWhole(args[0]);
  int32_t version = 0;
  rt::Array<vmf::DataTableRow> rows;
  try {
    // The parser returns the rows and fills in version through its reference argument, so version
    // means something only once the call has succeeded.
    rows = vmf::DataTable::ParseDataTable(rt::ByteArray::FromVector(bytes), version);
  } catch (const rt::Exception& e) {
    // Turned into a std::runtime_error that names the file, the kind main catches and prints.
    throw std::runtime_error(args[0] + " is no data table: " + e.ToString().ToUtf8());
  }
  std::printf("version %d, %d rows\n", version, rows.Length());
  for (const vmf::DataTableRow& r : rows)
    std::printf("id %d language %s text %s match %s alt %s link %s numbers %d %d platforms %d %d\n", r.id,
                Show(r.language).c_str(), Show(r.text).c_str(), Show(r.matchText).c_str(), Show(r.matchTextAlt).c_str(),
                Show(r.linkText).c_str(), r.numberA, r.numberB, r.platform2Value, r.platform3Value);
  return 0;
}

// The inventory's line of the shipped table.
std::string DataTableInventory(const std::string& path) {
  // Unlike DumpDataTable, this reports trouble in the returned text and does not throw it, so one
  // bad table need not end the inventory. The two try blocks tell a file that could not be read
  // from one that was read but did not parse.
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadFileWhole(path);
  } catch (const std::exception&) {
    return "data table: not built";
  }
  int32_t version = 0;
  try {
    const auto rows = vmf::DataTable::ParseDataTable(rt::ByteArray::FromVector(bytes), version);
    return "data table: version " + std::to_string(version) + ", " + std::to_string(rows.Length()) + " rows";
  } catch (const rt::Exception& e) {
    return "data table: damaged (" + e.ToString().ToUtf8() + ")";
  }
}

}  // namespace data_dump
