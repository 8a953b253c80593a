/*
 * Handles the positioning-program editor entry in one of two modes. The online mode uploads the
 * active device's programs into the exchange file, runs the editor and waits for it, then offers a
 * download only when the file's write time moved and the same device is still active. The file
 * mode lets the user pick or create a .prg file and starts the editor on it. The last chosen
 * directory lives in one process-wide state that a reset hook clears.
 */
#include "families/pos_programs/pos_program_editor_dialog.h"

#include <string>

#include "app/main/window_call_context.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/new_program_file.h"
#include "app/services/services_hooks.h"
#include "families/pos_programs/pos_program_transfer.h"
#include "families/setup_contexts/pos_prog_editor.h"
#include "parameters/values/text_helpers.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"
#include "platform/system/program_start.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/core/gw_ud.h"

namespace {

constexpr char kChooserTitle[] = "Ablaufprogramm wählen";
constexpr char kChooserFilter[] = "*.prg";

struct PosProgramDialogState {
    std::string Directory;
};

PosProgramDialogState& TheDialogState() {
    static PosProgramDialogState state;
    return state;
}

// After a reset the directory is empty again, so the next EditFile starts from the user data
// directory.
platform::ResetHook ResetDialogState([] { TheDialogState() = {}; });

void EditOnline(const WindowCallContext& call) {
    if (!UploadPosPrograms(call, kPosProgramExchangeFile)) return;
    // Taken before the editor runs, so that comparing afterwards tells whether the editor saved; a
    // file missing now and present later counts as changed.
    const std::optional<int64_t> before = FileWriteTimeNs(kPosProgramExchangeFile);
    RunPosProgEditorWaiting(call, {kPosProgramExchangeFile});
    GwCore* main = call.GetMainWindow();
    // Nothing goes into a device other than the one the programs came from.
    if (!FileChangedSince(kPosProgramExchangeFile, before) || !call.ActiveDeviceUnchanged()) return;
    // The question box lets events run, so the device check is made again after its answer.
    if (!ShowQuestionMessage(kPosProgramChangedQuestion, main) || !call.ActiveDeviceUnchanged()) return;
    { ActivMessage activity(kPosProgramDownloadActivity); }
    if (!DownloadPosProgram(call, kPosProgramExchangeFile)) ShowErrorMessage(kPosProgramDownloadFailedMessage, main);
    // The pause follows every download, failed or not.
    platform::TheClock().BusyWait(kAfterPosProgramDownloadWaitMs);
}

void EditFile(const WindowSurroundings& call) {
    if (TheDialogState().Directory.empty()) TheDialogState().Directory = GetUserDataDir();
    GwFileSelector chooser(call.GetMainWindow(), "id");
    chooser.set_title(kChooserTitle);
    chooser.set_filter(kChooserFilter);
    chooser.set_directory(TheDialogState().Directory);
    chooser.set_mode(GwFILESELECTOR_OPEN_OR_NEW);
    if (!chooser.go()) return;
    const std::string path = chooser.selection();
    TheDialogState().Directory = DirectoryOfPath(path);
    // When this reports false the editor is not started.
    if (!MakeEmptyFileIfNew(path, call.GetMainWindow())) return;
    // The path goes in quotes as the argument and unquoted as the file to edit.
    StartPosProgEditor({"\"" + path + "\""}, path, false, call.GetMainWindow());
}

}  // namespace

std::string& RememberedPosProgramDirectory() { return TheDialogState().Directory; }

void RunPosProgEditorWaiting(const WindowSurroundings& call, const std::vector<std::string>& arguments) {
    // The main window is out of the way while the editor runs (the program
    // waits for it); a box of the start brings it back, since a box stands
    // over a window the user sees, and afterwards it is as the user had it.
    const GwRef<> main(call.GetMainWindow());
    // Read before minimising, since the minimised frame no longer shows whether it was maximised.
    const bool wasMaximized = main != nullptr && main->frame_state() == GwSTATE_MAXIMIZED;
    if (main != nullptr) main->minimize();
    // The last argument is taken as the edited file; with no arguments that is empty.
    StartPosProgEditor(arguments, arguments.empty() ? std::string() : arguments.back(), true, main.get());
    if (main == nullptr) return;
    if (wasMaximized)
        main->maximize();
    else
        main->restore();
}

std::optional<int64_t> FileWriteTimeNs(const std::string& path) {
    for (const platform::DirEntry& entry : platform::ListDirectory(path)) {
        // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
        if (!entry.is_directory) return entry.write_time * 1'000'000'000 + entry.write_time_ns;
    }
    return std::nullopt;
}

bool FileChangedSince(const std::string& path, const std::optional<int64_t>& before) {
    const std::optional<int64_t> after = FileWriteTimeNs(path);
    // Before 100 and after 100 give false; no time before and any time after give true.
    return after.has_value() && (!before.has_value() || *after > *before);
}

int PosModEditorDialogCB(WindowCallContext& call, GwCore*, GwEvent*, GwUD userData) {
    const std::string mode = userData.string();
    // Every path returns 1, so empty user data does nothing.
    if (mode.empty()) return 1;
    if (mode == kOnlineEditorMode) {
        EditOnline(call);
    } else {
        EditFile(call);
    }
    return 1;
}
