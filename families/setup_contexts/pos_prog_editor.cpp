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

constexpr char kTextType[] = "text/plain";

// The file as the system names it: without the program's quotes.
std::string NativeFile(std::string file) {
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    return platform::ToNativePath(file);
}

}  // namespace

const char* GetPosProgEditor() {
    GwProfile* profile = MainProfile();
    if (profile != nullptr && profile->select_section("Externals")) State().Editor = profile->read("PosProgEditor");
    if (State().Editor.empty()) State().Editor = kDefaultPosProgEditor;
    return State().Editor.c_str();
}

int StartPosProgEditor(const std::vector<std::string>& arguments, const std::string& file, bool wait, GwCore* parent) {
    const std::string editor = GetPosProgEditor();
    const int result = platform::StartProgram(editor, arguments, wait);
    if (result != -1) return result;
    const std::string failed = platform::ErrorWithCause("\"" + editor + "\" cannot be started.", errno);
    const auto desktop = platform::DefaultApplicationFor(kTextType);
    if (!desktop) {
        ShowErrorTextBox((failed + "\nThe desktop names no program for text files either: the positioning programs "
                                   "are not opened. Name an editor as PosProgEditor in the section [Externals] of "
                                   "Torvan.ini.")
                             .c_str(),
                         parent);
        return -1;
    }
    const std::vector<std::string> command = platform::CommandToOpen(*desktop, NativeFile(file));
    ShowInfoTextBox((failed + "\nThe positioning programs open in \"" + command.front() +
                     "\", the desktop's program for text files.")
                        .c_str(),
                    parent);
    const int started = platform::StartProgram(command.front(), command, wait);
    if (started == -1) {
        ShowErrorTextBox(
            platform::ErrorWithCause("\"" + command.front() + "\" cannot be started either.", errno).c_str(), parent);
    }
    return started;
}
