// The fixed texts and numbers of the save-data transfer, shared by the data-transfer screen and the
// loopback server's transfer route (apps/game_server/routes_transfer.cpp), so both read the same
// bytes. Plain constants only: the server includes this header without the game's libraries.
#pragma once

#include <cstdint>

namespace game::transfer {

// Package: "save", the format byte, the sender's platform code, the kind, then the blobs (int32
// big-endian length, -1 an absent blob, then the bytes).
inline constexpr char kPackageMark[4] = {'s', 'a', 'v', 'e'};
inline constexpr uint8_t kFormatByte = 0x30;
inline constexpr int32_t kPackageHeadBytes = 7;
inline constexpr int32_t kChunkBytes = 51200;
// A download larger than every file the store can hold (33 files of 1 MiB) is refused before the
// buffer is allocated.
inline constexpr int32_t kMaxDownloadBytes = 40 * 1024 * 1024;

// Request parts. The address of an upload item is
//   prefix + kTransferPath + version + kUploadPath + kLabelKey + label + kIndexKey + index + kStampKey +
//   stamp + kUploadTail
// and of a download request prefix + kTransferPath + version + kDownloadPath + (kSizeQuery |
// kOffsetKey + offset + kLengthKey + length).
inline constexpr const char* kTransferPath = "/transfer/";
inline constexpr const char* kUploadPath = "/up";
inline constexpr const char* kLabelKey = "?label=";
inline constexpr const char* kIndexKey = "&index=";
inline constexpr const char* kStampKey = "&stamp=";
inline constexpr const char* kUploadTail = "&part=1";
inline constexpr const char* kDownloadPath = "/down";
inline constexpr const char* kSizeQuery = "?size=1";
inline constexpr const char* kOffsetKey = "?offset=";
inline constexpr const char* kLengthKey = "&length=";
// The query fields the server reads back.
inline constexpr const char* kLabelField = "label";
inline constexpr const char* kIndexField = "index";
inline constexpr const char* kStampField = "stamp";
inline constexpr const char* kSizeField = "size";
inline constexpr const char* kOffsetField = "offset";
inline constexpr const char* kLengthField = "length";
// The refusal of a download request.
inline constexpr const char* kRefusal = "NG";

// Item labels and the zero index of the header item.
inline constexpr const char* kHeaderItemLabel = "header";
inline constexpr const char* kDataItemLabel = "data";
inline constexpr const char* kZeroText = "0";
// Upload stamp: 2026.12.29_01.10.15 (local time).
inline constexpr const char* kDotText = ".";
inline constexpr const char* kDateTimeSeparator = "_";

// Header text: A + system text + B + data version + C + crash note + D + the entry's suffix.
inline constexpr const char* kHeaderTextA = "device=";
inline constexpr const char* kHeaderTextB = "\nversion=";
inline constexpr const char* kHeaderTextC = "\nnote=";
inline constexpr const char* kHeaderTextD = "\nentry=";
inline constexpr const char* kAllDataSuffix = "all";
inline constexpr const char* kPlatformDataSuffix = "platform";
inline constexpr const char* kAutosaveSuffix = "autosave";

// Loopback server control: serve a chosen package (the body; an empty body serves the last
// complete upload again) and read the package a download would get.
inline constexpr const char* kControlServePath = "/control/transfer/serve";
inline constexpr const char* kControlPackagePath = "/control/transfer/package";

}  // namespace game::transfer
