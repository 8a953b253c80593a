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
// program's form). Where the configured editor cannot be started (or, waited
// for, the desktop's opener that stands for it found no program), the first
// of the desktop's graphical text editors opens the file (the default for
// text files, then the known ones), and the user is told which program
// failed on which file and which opens it; where none can, the user is told
// so and what to do. Waiting: the editor's exit code; otherwise 0 when one
// started. -1 when no editor could be started.
int StartPosProgEditor(const std::vector<std::string>& arguments, const std::string& file, bool wait,
                       GwCore* parent = nullptr);
