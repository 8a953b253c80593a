// The explanation of a device error code, taken from the error text file of
// the device's firmware in the language directory and framed by the file's
// lead-in and closing texts.
#pragma once

#include <cstdint>
#include <string>

class GwCore;
class ParaBase;
class ParaExchange;

// Each of lead-in, explanation and closing text is cut to this size (with
// its terminator).
inline constexpr int kErrorNoteTextSize = 512;

// A text of the error text file as a note shows it: every backslash-n
// becomes a blank and a line feed, and the whole is cut to the note's
// buffer (kErrorNoteTextSize with the terminator).
std::string ErrorNoteText(const char* raw);

// Shows the explanation of `errorCode` (low byte: error number, second byte:
// sub-code) for `device` (its code and firmware read from it): as an
// info box when `infoOnly` (answer true), else as a warning box. Without an
// explanation shows main message `number` as an info box (infoOnly, true) or
// a question box, and answers as that box.
bool ShowDeviceErrorNote(int number, uint16_t errorCode, GwCore* parent, bool infoOnly, ParaExchange& device);
// The same for a base the caller owns; the active device without one.
bool ShowDeviceErrorNote(int number, uint16_t errorCode, GwCore* parent, bool infoOnly, ParaBase* base);
