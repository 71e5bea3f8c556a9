// The language packs' fixed texts shared by the client and the loopback server: the read-first
// page and the server's own pack files below the online base address, and the two names of a
// template that splits in two. The upload check and upload are the service's scores.
#pragma once

namespace game::language_pack_protocol {

inline constexpr const char* kReadFirstPath = "/lang/readme";
// Shipped user packs of the server's own (a good one and its broken twin).
inline constexpr const char* kPackFilesPath = "/lang/packs/";
// The two names of a template that split in two.
inline constexpr const char* kFirstSuffix = "_main";
inline constexpr const char* kSecondSuffix = "_extra";

}  // namespace game::language_pack_protocol
