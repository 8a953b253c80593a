// Moving the positioning programs of a family-4 drive between the drive and a
// program file (".prg"): the upload of all programs into one file, the
// download of one file, and the file's two forms (plain lines, or scrambled
// behind a header). Both transfers talk to the active device through its
// program transfer parameter, one text value per command or line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ParaBase;
class WindowCallContext;

// A program file edited online going back into the drive: the activity shown
// while it downloads, the question whether the changed programs go in, the
// error after a failed download, and the pause that follows either.
inline constexpr int kPosProgramDownloadActivity = 20;
inline constexpr int kPosProgramChangedQuestion = 108;
inline constexpr int kPosProgramDownloadFailedMessage = 109;
inline constexpr uint32_t kAfterPosProgramDownloadWaitMs = 1500;

// The program transfer parameter of the active device; 0 when it has none.
int& PosProgramParameter();
// Sets PosProgramParameter to 751 when the active device belongs to family 4.
void SelectPosProgramParameter();

// Restores a scrambled program text in place.
void UnscramblePosProgram(uint8_t* buffer, size_t length);

// What a program file gives the drive: its cleaned lines, each with its
// number in the file, up to the first line that must not be sent.
struct PosProgramLines {
    std::vector<std::string> Lines;
    std::vector<int> Numbers;
    // Lines the file holds (plain: every line; scrambled: every non-empty one).
    int LinesRead = 0;
    // The message that ends the download after Lines (0: none), the line it
    // names, and whether it refuses the file before anything is sent.
    int Message = 0;
    int Line = 0;
    bool BeforeStart = false;
};
// The lines of a program file, plain or scrambled. A line holding a character
// below 0x20 or above 0x7F (a NUL too) is never sent: it stops the lines there
// with message 2008. A plain line longer than the drive reads refuses the
// file before anything is sent (2008 with its number): cut, it would give the
// drive another program than the file's. A scrambled file that holds no text
// gives 2038.
PosProgramLines ReadPosProgramLines(std::string_view bytes);

// Both transfers work on the device that was active when `call` was made.
// Each telegram, the progress window and each box let events run; once
// another device is active or none is, the transfer ends there with false,
// sends nothing more (not even the abort texts) and shows no message.

// Reads every program of the active device into the file (".prg" appended
// when the path holds no dot); true when every listed program was read.
bool UploadPosPrograms(const WindowCallContext& call, const char* path);
// Sends the program file to the active device; true when no message had to
// be shown on the way.
bool DownloadPosProgram(const WindowCallContext& call, const char* path);

// The boxes of the transfers: main messages shown as error boxes over the
// main window.
class TransferMessenger {
public:
    // The box's answer (true for OK).
    static bool Show(int number);
    // The message text as a format for one text, the number; always false.
    static bool ShowWith(int number, int value);
};
