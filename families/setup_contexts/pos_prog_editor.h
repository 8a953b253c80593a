// The program that edits positioning programs.
#pragma once

#include <string>
#include <vector>

class GwCore;

inline constexpr char kDefaultPosProgEditor[] = "notepad.exe";

// [Externals] PosProgEditor of the main profile, "notepad.exe" when empty.
// Without the section the last value read stays. The text stays valid for
// the whole run.
const char* GetPosProgEditor();

// Starts the editor for positioning programs with `arguments` (as the
// program builds them; `file` is the program file among them, in the
// program's form). Where the configured editor cannot be started, the
// desktop's default program for text files opens the file, and the user is
// told which program opened it; where none can, the user is told why.
// Waiting: the editor's exit code; otherwise 0 when one started. -1 when no
// editor could be started.
int StartPosProgEditor(const std::vector<std::string>& arguments, const std::string& file, bool wait,
                       GwCore* parent = nullptr);
