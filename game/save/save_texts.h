// Fixed texts of the save records.
#pragma once

namespace game::save_texts {

// Before the failure's text when the system record cannot be read to its end.
inline constexpr const char* kSystemRecordCut = "system record not read to its end: ";

}  // namespace game::save_texts
