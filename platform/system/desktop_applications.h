// The desktop's programs for a kind of file: the MIME default that the
// desktop names (`xdg-mime query default`), read from its desktop entry in
// the XDG data folders. What the program asked of the Windows registry's file
// classes (a spreadsheet program, the text viewer, the PDF reader) falls back
// to these when the registry store has no answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DesktopApplication {
    std::string id;                 // "calc.desktop"
    std::vector<std::string> exec;  // the entry's Exec words, field codes as written
    bool terminal = false;          // the entry runs in a terminal ("Terminal=true")
};

// The default application for a MIME type ("text/csv"); none when the
// desktop names none, or its entry cannot be found or has no Exec line.
std::optional<DesktopApplication> DefaultApplicationFor(std::string_view mime_type);

// The Exec words of a desktop entry's text: the first "Exec=" line of its
// "[Desktop Entry]" group, split as a command line with backslash escapes
// inside quotes (lines may end in CR LF); none without such a line or when
// it has no words.
std::optional<std::vector<std::string>> DesktopEntryExec(std::string_view text);

// The argument vector that opens `file` with the application: its Exec
// words with the file for %f, %F, %u and %U (appended when there is none),
// %% as '%', and the other field codes left out.
std::vector<std::string> CommandToOpen(const DesktopApplication& application, const std::string& file);

// Starts the application on `file` without waiting (as StartProgram does):
// 0 when it started, else -1 with errno set.
int StartDesktopApplication(const DesktopApplication& application, const std::string& file);

// The graphical text editors of the desktop, in the order a text file is
// offered to them: the default application for "text/plain" unless it runs
// in a terminal, then the known editors (kKnownTextEditors) found on the
// PATH. Only programs that are there are named; none while the desktop is
// not used (see UseDesktopMimeDefaults).
std::vector<DesktopApplication> DesktopTextEditors();

// Editors that a desktop commonly brings, tried in this order.
inline constexpr const char* kKnownTextEditors[] = {"gnome-text-editor",
                                                    "gedit",
                                                    "kate",
                                                    "kwrite",
                                                    "mousepad",
                                                    "xed",
                                                    "pluma",
                                                    "featherpad",
                                                    "l3afpad",
                                                    "leafpad",
                                                    "geany"};

// Whether `program` names a file that can be run: a path, or a name found
// in a folder of the PATH.
bool IsRunnableProgram(const std::string& program);

// Test seam: before every test the desktop names no application, so no test
// depends on the machine's programs unless it asks for them here.
void UseDesktopMimeDefaults(bool use);

}  // namespace platform
