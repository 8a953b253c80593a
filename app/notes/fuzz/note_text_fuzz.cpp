// Fuzz target of the texts of a device error file as an error note shows
// them. The note has the text's characters in their places, each
// backslash-n as a blank and a line feed (the pair found first from the
// left), and is cut to the note's buffer: as long as the text up to its
// first terminator, or one less than the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/notes/device_error_note.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string note = ErrorNoteText(raw.c_str());
    const size_t length = raw.find('\0') == std::string::npos ? raw.size() : raw.find('\0');
    const size_t room = kErrorNoteTextSize - 1;
    Require(note.size() == (length < room ? length : room));
    for (size_t i = 0; i < note.size(); ++i) {
        if (raw[i] == '\\' && raw[i + 1] == 'n') {
            Require(note[i] == ' ');
            if (i + 1 < note.size()) Require(note[i + 1] == '\n');
            ++i;
        } else {
            Require(note[i] == raw[i]);
        }
    }
    Require(note == ErrorNoteText(raw.c_str()));
    return 0;
}
