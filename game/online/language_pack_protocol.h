// The language packs' requests to the game's server, shared by the client and the loopback
// server: the upload check (answers "1" when the server wants the text), the upload, the page of
// uploaded packs and the read-first page, all below the online base address.
#pragma once

namespace game::language_pack_protocol {

inline constexpr const char* kCheckPath = "/lang/check";
inline constexpr const char* kUploadPath = "/lang/upload";
inline constexpr const char* kPagePath = "/lang/page";
inline constexpr const char* kReadFirstPath = "/lang/readme";
// Shipped user packs of the server's own (a good one and its broken twin).
inline constexpr const char* kPackFilesPath = "/lang/packs/";
inline constexpr const char* kNameParam = "name";
inline constexpr const char* kSecondNameParam = "name2";
inline constexpr const char* kVersionParam = "version";
inline constexpr const char* kHashParam = "hash";
inline constexpr const char* kWanted = "1";
// The two names of a template that split in two.
inline constexpr const char* kFirstSuffix = "_main";
inline constexpr const char* kSecondSuffix = "_extra";

}  // namespace game::language_pack_protocol
