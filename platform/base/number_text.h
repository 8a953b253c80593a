// The one reader of a number a user types, for every entry field and for the
// value texts of the parameters: the whole text must be the number. A
// decimal comma counts as the point whatever the desktop's locale, so a text
// reads the same in every field and on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// An optional sign, digits with at most one point or comma, an optional
// exponent; blanks and tabs around it are allowed. False (the value left as
// it was) for anything else, an empty text and a number beyond a double.
bool ParseDecimalText(const std::string& text, double* value);
// Hexadecimal digits, optionally after "0x" and followed by "H" (or "h"), as
// an unsigned 32-bit number; blanks and tabs around it are allowed. False for
// anything else.
bool ParseHexText(const std::string& text, double* value);
// As ParseDecimalText, for a whole number within the range of an int.
bool ParseWholeText(const std::string& text, int* value);
// The same within the range of an unsigned 32-bit number: a text beyond it
// is refused, never taken modulo 2^32.
bool ParseWholeText(const std::string& text, uint32_t* value);

}  // namespace platform
