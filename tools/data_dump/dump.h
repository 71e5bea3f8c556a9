// The subcommands of vmf_data_dump, one function each; main.cpp holds the table that names them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace data_dump {

using Args = std::vector<std::string>;

// Arguments a subcommand cannot take: main prints its usage and exits 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int DumpArchive(const Args& args);
int DumpEntry(const Args& args);
int DumpSet(const Args& args);
int DumpPack(const Args& args);
int DumpSheet(const Args& args);
int DumpInventory(const Args& args);
int DumpSound(const Args& args);
int DumpDataTable(const Args& args);
// "data table: version N, M rows" of the built blob at path, or why there is none.
std::string DataTableInventory(const std::string& path);

// The bytes of a built file: with --key-file F (or --data DIR: DIR/settings' save key) among the
// arguments, descrambled; those options are taken out of args.
std::vector<uint8_t> ReadBuilt(const std::string& path, Args& args);
// A file of the data tree read whole through the engine's reader: a missing file, a folder, a
// FIFO or a device, and a file past kMaxFileBytes raise std::runtime_error naming it (and hint).
// 1 GiB: the largest built archive is a few MiB.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;
std::vector<uint8_t> ReadFileWhole(const std::string& path, const std::string& hint = std::string());
// Takes "--name VALUE" out of args; empty when absent.
std::string TakeOption(Args& args, const std::string& name);

}  // namespace data_dump
