// Number text and parsing in one fixed invariant culture ("." decimal point, no grouping),
// with the managed runtime's formats.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace rt {

String ToText(int32_t v);
String ToText(int64_t v);
String ToText(uint32_t v);
String ToText(uint64_t v);
// Managed default text of floating values: general format with 7 (float) or 15 (double)
// significant digits, "E+XX" exponents, "NaN", "Infinity", "-Infinity".
String ToText(float v);
String ToText(double v);
// General format with the given number of significant digits (1..17).
String FormatGeneral(double v, int precision);
// Shortest text that parses back to the same value ("R" format).
String FormatRoundTrip(double v);
String FormatRoundTrip(float v);
// Fixed-point text with exactly `decimals` digits after the point, rounded half away from zero.
String FormatFixed(double v, int decimals);
// Lower-case hexadecimal of the two's-complement bits, no prefix.
String ToHex(uint32_t v);
String ToHex(uint64_t v);

// Invariant parsing: optional white space around, optional leading sign, decimal digits.
// Try forms answer false on any failure; the plain forms raise argument-null, format or overflow.
bool TryParseInt32(const String& s, int32_t& out);
bool TryParseInt64(const String& s, int64_t& out);
bool TryParseDouble(const String& s, double& out);  // also exponents, "NaN", "Infinity"
bool TryParseFloat(const String& s, float& out);
int32_t ParseInt32(const String& s);
int64_t ParseInt64(const String& s);
double ParseDouble(const String& s);
float ParseFloat(const String& s);

}  // namespace rt
