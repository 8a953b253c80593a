/*
 * Finds the configured positioning-program editor and starts it, falling back to a desktop text
 * editor when it cannot start. The editor name is cached in a state that the reset hook empties.
 * StartPosProgEditor reads the name fresh on each call, tells the user of a failure and tries one
 * desktop editor.
 */
#include "families/setup_contexts/pos_prog_editor.h"

#include <cerrno>
#include <string>

#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/system/desktop_applications.h"
#include "platform/system/program_start.h"
#include "platform/system/system_error.h"
#include "toolkit/profile/gw_profile.h"

namespace {

struct PosProgEditorState {
    std::string Editor;
};

PosProgEditorState& State() {
    static PosProgEditorState state;
    return state;
}

platform::ResetHook ResetState([] { State() = {}; });

// The file as the system names it: without the program's quotes.
std::string NativeFile(std::string file) {
    // A string quoted on both ends loses those two quotes; one shorter than two characters is
    // kept.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    return platform::ToNativePath(file);
}

}  // namespace

const char* GetPosProgEditor() {
    GwProfile* profile = MainProfile();
    // A profile without the section leaves the earlier cached value.
    if (profile != nullptr && profile->select_section("Externals")) State().Editor = profile->read("PosProgEditor");
    if (State().Editor.empty()) State().Editor = kDefaultPosProgEditor;
    return State().Editor.c_str();
}

int StartPosProgEditor(const std::vector<std::string>& arguments, const std::string& file, bool wait, GwCore* parent) {
    const std::string editor = GetPosProgEditor();
    // Built only to name the program actually tried; the start itself is done by StartProgram
    // below.
    const std::vector<std::string> command = platform::NativeCommand({editor, arguments, wait});
    const int result = platform::StartProgram(editor, arguments, wait);
    // The user reads the program this system tried, not the name the
    // settings give it ("notepad.exe" means nothing here).
    const std::string tried = command.empty() ? editor : command.front();
    std::string cause;
    // -1 is taken as no start at all, with errno giving the cause.
    if (result == -1) {
        cause = platform::ErrorWithCause("", errno);
    } else if (wait && result != 0 && tried == platform::kDesktopOpener) {
        // The opener tells in its exit code that it found no program to open
        // the file with.
        cause = " The desktop's opener ended with code " + std::to_string(result) + ".";
    } else {
        // Any other result goes back to the caller as it is, including a nonzero exit code from a
        // waited editor that is not the opener.
        return result;
    }
    const std::string native = NativeFile(file);
    const std::string failed =
        "\"" + tried + "\" cannot be started to open \"" + platform::ShownPath(native) + "\"." + cause;
    for (const platform::DesktopApplication& desktop : platform::DesktopTextEditors()) {
        const std::vector<std::string> open = platform::CommandToOpen(desktop, native);
        // Comparing first words skips the desktop editor that is the program that just failed.
        if (!command.empty() && open.front() == command.front()) continue;  // the one that failed
        ShowInfoTextBox(
            (failed + "\nThe positioning programs open in \"" + open.front() + "\", a text editor of the desktop.")
                .c_str(),
            parent);
        const int started = platform::StartProgram(open.front(), open, wait);
        if (started == -1) {
            ShowErrorTextBox(
                platform::ErrorWithCause("\"" + open.front() + "\" cannot be started either.", errno).c_str(), parent);
        }
        // Only the first remaining desktop editor is tried, whether or not it starts.
        return started;
    }
    ShowErrorTextBox((failed + "\nThe desktop has no text editor that can start either: the positioning programs are "
                               "not opened. Name an editor as PosProgEditor in the section [Externals] of Torvan.ini.")
                         .c_str(),
                     parent);
    return -1;
}
