// The engine's key codes. Printable keys use their lower-case character code; the rest follow the
// classic numbering the framework's key tables are written against.
#pragma once

#include <cstdint>

namespace engine {

namespace KeyCode {
constexpr int32_t None = 0;
constexpr int32_t Backspace = 8;
constexpr int32_t Tab = 9;
constexpr int32_t Return = 13;
constexpr int32_t Escape = 27;
constexpr int32_t Space = 32;
constexpr int32_t Hash = 35;
constexpr int32_t Asterisk = 42;
constexpr int32_t Plus = 43;
constexpr int32_t Comma = 44;
constexpr int32_t Minus = 45;
constexpr int32_t Period = 46;
constexpr int32_t Slash = 47;
constexpr int32_t Alpha0 = 48;  // digits 48-57
constexpr int32_t Alpha9 = 57;
constexpr int32_t A = 97;  // letters 97-122
constexpr int32_t Q = 113;
constexpr int32_t X = 120;
constexpr int32_t Z = 122;
constexpr int32_t Delete = 127;
constexpr int32_t Keypad0 = 256;  // keypad digits 256-265
constexpr int32_t Keypad9 = 265;
constexpr int32_t KeypadPeriod = 266;
constexpr int32_t KeypadDivide = 267;
constexpr int32_t KeypadMultiply = 268;
constexpr int32_t KeypadMinus = 269;
constexpr int32_t KeypadPlus = 270;
constexpr int32_t KeypadEnter = 271;
constexpr int32_t KeypadEquals = 272;
constexpr int32_t UpArrow = 273;
constexpr int32_t DownArrow = 274;
constexpr int32_t RightArrow = 275;
constexpr int32_t LeftArrow = 276;
constexpr int32_t Insert = 277;
constexpr int32_t Home = 278;
constexpr int32_t End = 279;
constexpr int32_t PageUp = 280;
constexpr int32_t PageDown = 281;
constexpr int32_t F1 = 282;  // F1-F15 are 282-296
constexpr int32_t F6 = 287;
constexpr int32_t F15 = 296;
constexpr int32_t RightShift = 303;
constexpr int32_t LeftShift = 304;
constexpr int32_t RightControl = 305;
constexpr int32_t LeftControl = 306;
constexpr int32_t RightAlt = 307;
constexpr int32_t LeftAlt = 308;
// Codes 0-511 are tracked; anything else is ignored by the key queries.
constexpr int32_t Count = 512;
}  // namespace KeyCode

}  // namespace engine
