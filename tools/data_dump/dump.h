// The subcommands of vmf_data_dump, one function each; main.cpp holds the table that names them.
#pragma once

#include <string>
#include <vector>

namespace data_dump {

using Args = std::vector<std::string>;

int DumpSound(const Args& args);

}  // namespace data_dump
