// Addresses as the client's composer builds them: the platform and version segments in front of
// the route, the protected query (Base64 of the XOR-ed plain query) with its digest, the body's
// digest, and the standard parameters. The digests and key are a format, not a login.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/game_server/routes.h"

namespace game_server {

// The key file's bytes: hexadecimal pairs, blanks between them, '#' lines ignored. Empty with
// *error set when the file is missing or damaged.
std::vector<uint8_t> ReadQueryKey(const std::string& path, std::string* error);

// Lower-case hexadecimal MD5 of the bytes.
std::string Md5Hex(const std::string& bytes);

// Undoes the composer on a parsed request: strips the segments from the path, replaces the
// protected query by the plain one (rawQuery becomes it), checks both digests and logs the
// standard parameters. False with *error set when the address is damaged; a request without
// a protected query keeps its plain query.
bool DecodeAddress(Request& req, const std::vector<uint8_t>& key, std::string* error);

}  // namespace game_server
