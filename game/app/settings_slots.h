// The slots of the settings record (store 0's file 0): which value each of its arrays holds. The
// numbers are the record's layout, so they never change; AppManager::NewSettingsFromTemplate
// gives their first values.
#pragma once

#include <cstdint>

namespace game::settings_slot {

// Ints.
constexpr int32_t kVersionStamp = 0;
constexpr int32_t kFlags = 1;            // bit 1: downloaded data is kept
constexpr int32_t kMusicLevel = 2;       // 0 (off) to 5, ×51 the mixer's volume
constexpr int32_t kEffectLevel = 3;      // the same for the sound effects
constexpr int32_t kBootCountdown = 4;    // boots until the server is asked for a new version
constexpr int32_t kManualDate = 6;       // + slot (0, 1): the manual save's date code, -1 empty
constexpr int32_t kAutoDate = 8;         // + slot: the automatic save's date code, -1 empty
constexpr int32_t kLastSlot = 10;        // the slot played last, chosen first on the title
constexpr int32_t kFinalSeen = 11;       // 1 once a town's final evaluation was shown
constexpr int32_t kOrientation = 12;     // the screen orientation asked for, -1 the device's
constexpr int32_t kMoneyMode = 13;       // how amounts are written: 0 the base language's way
constexpr int32_t kFrameMode = 14;       // the frame panel's mode
constexpr int32_t kLegacyImported = 15;  // 1 once an earlier build's saves were taken in

// Strings.
constexpr int32_t kBestName = 0;     // the town of the highest money ever saved
constexpr int32_t kManualName = 2;   // + slot: the manual save's town name
constexpr int32_t kManualMoney = 4;  // + slot: the manual save's money, as text
constexpr int32_t kAutoName = 6;     // + slot: the automatic save's town name
constexpr int32_t kAutoMoney = 8;    // + slot: the automatic save's money, as text
constexpr int32_t kCrashNotes = 10;  // the notes of the last failures, sent with a report

// Longs.
constexpr int32_t kBestMoney = 0;  // the money of kBestName's town

// Blobs.
constexpr int32_t kSystemData = 0;  // GameMain's system data (WriteSystemData)

}  // namespace game::settings_slot
