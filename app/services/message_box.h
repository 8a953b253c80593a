// Message boxes by number or text: errors, warnings, facts and questions
// shown as modal windows over a parent, answered true (yes/OK) or false
// (no/cancel), and written to the program log.
#pragma once

#include <string>
#include <vector>

class GwCore;
class ParaBase;

// Box kinds, passed as integers.
inline constexpr int kErrorBox = 0;
inline constexpr int kWarningBox = 1;
inline constexpr int kInfoBox = 2;
inline constexpr int kQuestionBox = 3;

// Main message numbers whose text comes from somewhere else.
inline constexpr int kBusErrorMessage = 1;           // the active bus's error text
inline constexpr int kNoBusMessage = 2;              // text of 1 without a bus
inline constexpr int kParaBaseErrorMessage = 5;      // the base's last error text
inline constexpr int kNoParaBaseMessage = 6;         // text of 5 without a base
inline constexpr int kWorkingBaseErrorMessage = 10;  // the working base's error

// Questions a warning's Yes and No answer (see AskWarningMessage), main
// messages without their "?".
inline constexpr int kContinueQuestion = 2950;
inline constexpr int kReadBaseAgainQuestion = 2951;
inline constexpr int kWriteCacheAgainQuestion = 2952;
inline constexpr int kWriteDeviceAgainQuestion = 2953;
inline constexpr int kStopDriveNowQuestion = 2954;
inline constexpr int kSearchAgainQuestion = 2955;
inline constexpr int kReadStateAgainQuestion = 2956;
inline constexpr int kUncoupleNowQuestion = 2957;
inline constexpr int kChooseAnotherFileQuestion = 2975;
inline constexpr int kWriteDataSetAgainQuestion = 2976;
inline constexpr int kOpenPortAgainQuestion = 2977;
inline constexpr int kSearchDeviceNowQuestion = 2978;

// The word of success after a device's data set was written to a file set
// (its place the argument), whichever window copied it.
inline constexpr int kDeviceWrittenToFileInfo = 733;

// A window, or a widget of one, that the program's layouts lack.
inline constexpr int kWindowMissingMessage = 7;

// Numbered boxes show main message `number` ("MN_%05u" in "Main-Messages")
// with "!" appended ("?" for a question). The functions without a paraBase
// argument use the active device's parameter base. parent may be null; an
// invalid parent falls back to the main window. Before the main window exists
// (MessageBoxesEnabled clear) every request returns true without a box.
//
// While a box of the same kind is open a request returns at once without a
// box: false for ShowErrorMessageFor, true for every other function. The
// error boxes that show a device's failure (numbers 1, 5 and 10) follow the
// episode rule of DeviceFaultNeedsBox: a poll's repeat of a fault already
// reported returns as while a box is open. So does a box for a paraBase
// whose running access's world changed (see AccessWorldChanged).
bool ShowErrorMessage(int number, GwCore* parent = nullptr);
bool ShowErrorMessageFor(int number, const ParaBase* paraBase, GwCore* parent = nullptr);
// ShowErrorMessageFor without the device-fault episode rule (see
// DeviceFaultNeedsBox), for a caller that applied it already.
bool ShowErrorMessageForFault(int number, const ParaBase* paraBase, GwCore* parent = nullptr);
bool ShowErrorTextBox(const char* text, GwCore* parent = nullptr);
bool ShowErrorText(const char* text, GwCore* parent = nullptr);

bool ShowWarningMessage(int number, GwCore* parent = nullptr);
bool ShowWarningMessageFor(int number, const ParaBase* paraBase, GwCore* parent = nullptr);
bool ShowWarningTextBox(const char* text, GwCore* parent = nullptr);
bool ShowWarningText(const char* text, GwCore* parent = nullptr);

// A warning whose Yes and No decide whether a job goes on: the text the
// functions above show, ending with the question the buttons answer, main
// message `question` with "?". A text whose last words are the question's
// asks it there ("... Continue?"); a text that asks already is left as it
// is; any other text gets the question as a line of its own, kept whole when
// the text is cut. Re-entrance and answer as for the warnings above.
bool AskWarningMessage(int number, int question, GwCore* parent = nullptr);
bool AskWarningMessageFor(int number, const ParaBase* paraBase, int question, GwCore* parent = nullptr);
// AskWarningMessageFor with `more` (what the failure left behind) as lines
// of their own between the message and the question: one box that says
// both and asks once.
bool AskWarningMessageForWith(int number, const ParaBase* paraBase, const std::string& more, int question,
                              GwCore* parent = nullptr);
bool AskWarningText(const char* text, int question, GwCore* parent = nullptr);
// The same under `caption` (the kind's caption when null). While another
// warning is open it answers No: a question nobody saw decides nothing.
bool AskWarningTextTitled(const char* text, const char* caption, int question, GwCore* parent = nullptr);

bool ShowInfoMessage(int number, GwCore* parent = nullptr);
bool ShowInfoMessageFor(int number, const ParaBase* paraBase, GwCore* parent = nullptr);
void ShowInfoTextBox(const char* text, GwCore* parent = nullptr);
void ShowInfoText(const char* text, GwCore* parent = nullptr);

// Information `number` with its "%s" conversions filled from `arguments`
// (a file's place, a level's name): the success of an act the user asked for.
void ShowInfoMessageWith(int number, const std::vector<std::string>& arguments, GwCore* parent = nullptr);

bool ShowQuestionMessage(int number, GwCore* parent = nullptr);
bool ShowQuestionMessageFor(int number, const ParaBase* paraBase, GwCore* parent = nullptr);
bool ShowQuestionTextBox(const char* text, GwCore* parent = nullptr);
bool ShowQuestionText(const char* text, GwCore* parent = nullptr);

// True while a box of any kind is being shown through the functions above.
bool IsMessageBoxOpen();

// Builds the text of main message `number` (with the special numbers 1, 5 and
// 10), appends the kind's ending and shows it. No re-entrance check.
bool ShowMessageByNumber(int number, const ParaBase* paraBase, int kind, GwCore* parent);
// The same box with main message `question` asked at the end (see
// AskWarningMessage); a question of 0 asks nothing.
bool ShowMessageByNumberAsking(int number, const ParaBase* paraBase, int kind, int question, GwCore* parent);
// Shows one modal box of `kind` with `text`; `caption` (when not null)
// replaces the kind's caption from "Titles". No re-entrance check.
bool ShowMessageBox(const char* text, int kind, GwCore* parent, const char* caption);

// The answer of a box's result code: true for 6, 8, 9 and 10.
bool IsPositiveBoxResult(int resultCode);
