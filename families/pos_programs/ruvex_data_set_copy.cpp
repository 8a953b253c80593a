#include "families/pos_programs/ruvex_data_set_copy.h"

#include <memory>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/parameterbase.h"
#include "app/main/window_call_context.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/device_caller.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "bus/base/device_parameters.h"
#include "devicewin/services/device_control_windows.h"
#include "devicewin/services/device_window.h"
#include "families/pos_programs/pos_program_transfer.h"
#include "parameters/datasetcopy/dataset_copy.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "parameters/values/text_helpers.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"

namespace {

struct RuvexCopyState {
    // The file chosen last by either direction; the copy windows' OK reads it.
    std::string CopyPath;
    // Where each direction's chooser starts: the user data directory until
    // the first choice, then that choice.
    std::string ToDevicePath;
    std::string ToFilePath;
};

RuvexCopyState& TheRuvexCopyState() {
    static RuvexCopyState state;
    return state;
}

constexpr int kQuestionOverwrite = 42;
constexpr int kQuestionCloseDeviceControl = 86;
constexpr int kActivityWriteDataSet = 2;
constexpr int kActivityWriteListed = 8;
constexpr int kActivityCopyToDevice = 18;
constexpr int kActivityReadDataSet = 19;
constexpr int kActivityDownloadPrograms = 20;
constexpr uint32_t kBeforeProgramDownloadMs = 1000;
constexpr char kDataSetExtension[] = "00d";
constexpr char kListedExtension[] = "01d";
constexpr char kProgramExtension[] = "prg";

const platform::ResetHook kResetRuvexCopy([] { TheRuvexCopyState() = RuvexCopyState{}; });

std::string TitleText(const char* key) {
    const char* text = GetProfileText(kTitlesSection, key);
    return text != nullptr ? text : "";
}

// The chooser of a file set over the widget's frame, starting at `remembered`
// (the user data directory the first time); a choice becomes the remembered
// path and the shared copy path. False on cancel.
bool ChooseFileSet(const WindowSurroundings& call, GwCore* widget, std::string& remembered, int mode) {
    if (remembered.empty()) remembered = GetUserDataDir();
    GwFileSelector chooser(widget != nullptr ? widget->frame() : call.GetMainWindow(), "id");
    chooser.set_title(TitleText("ChooseParaBaseFile"));
    chooser.set_filter(platform::Format("%s (*.%s *.%s *.%s)|*.%s;*.%s;*.%s|%s (*.*)|*|",
                                        TitleText("ParaBaseFiles"),
                                        kDataSetExtension,
                                        kListedExtension,
                                        kProgramExtension,
                                        kDataSetExtension,
                                        kListedExtension,
                                        kProgramExtension,
                                        TitleText("AllFiles")));
    chooser.set_mode(mode);
    chooser.set_directory(remembered);
    if (!chooser.go() || chooser.selection().empty()) return false;
    remembered = chooser.selection();
    TheRuvexCopyState().CopyPath = chooser.selection();
    return true;
}

std::string PartPath(const char* extension) {
    return WithoutFileExtension(TheRuvexCopyState().CopyPath) + "." + extension;
}

bool Checked(GwCore* widget, const char* name) {
    const auto* box = widget->frame_child<GwToggle>(name);
    return box != nullptr && box->is_checked();
}

void SetBox(GwCore* window, const char* name, bool checked, bool enabled, bool shown) {
    auto* box = window->frame_child<GwToggle>(name);
    if (box == nullptr) return;
    box->set_checked(checked);
    box->set_sensitive(enabled);
    box->set_considered(shown);
}

uint16_t DeviceTypeNumber(const ParaBase& base) {
    uint16_t type = 0;
    base.GetValueU16(kDeviceCodeParameter, &type);
    return type;
}

// What the user left in a copy window.
struct CopyChoice {
    bool DataSet = false;
    bool Listed = false;
    bool Programs = false;
};

CopyChoice ReadChoice(GwCore* widget) {
    return {Checked(widget, "device"), Checked(widget, "move"), Checked(widget, "posmod")};
}

dstring ScriptText(GwCore* widget) {
    const GwCore* script = widget->frame_child("Script");
    return dstring(script != nullptr ? script->text().c_str() : "");
}

}  // namespace

FileSetParts FindFileSetParts(const std::string& path) {
    FileSetParts parts;
    const std::string directory = DirectoryOfPath(path);
    const std::string name = WithoutFileExtension(path.substr(directory.size()));
    for (const platform::DirEntry& entry : platform::ListDirectory(directory + "*")) {
        if (entry.is_directory) continue;
        const size_t dot = entry.name.find_last_of('.');
        if (dot == std::string::npos || dot == 0 || !platform::EqualNoCase(entry.name.substr(0, dot), name)) continue;
        const std::string extension = entry.name.substr(dot + 1);
        if (platform::EqualNoCase(extension, kDataSetExtension)) parts.DataSet = true;
        if (platform::EqualNoCase(extension, kListedExtension)) parts.Listed = true;
        if (platform::EqualNoCase(extension, kProgramExtension)) parts.Programs = true;
    }
    return parts;
}

bool CloseDeviceControlForCopy(WindowCallContext& call, GwCore* parent) {
    WindowDevice active = call.ActiveDevice();
    // Without an active device no control window is open for it.
    if (!active.Present()) return call.Unchanged();
    const DeviceResult<bool> open =
        active.Exchange([](DeviceSession& session) { return IsDeviceControlOpen(&session.LookUp()); });
    if (open.Changed()) return false;
    if (!*open) return true;
    if (call.Question([parent] { return ShowQuestionMessage(kQuestionCloseDeviceControl, parent); }) != Answer::kYes)
        return false;
    return !active.Exchange([](DeviceSession& session) { CloseDeviceControlWindows(&session.LookUp()); }).Changed();
}

void OpenRuvexCopyToDevice(WindowCallContext& call, GwCore* widget) {
    ProgramView* main = call.Program();
    WindowDevice active = call.ActiveDevice();
    if (main == nullptr || !active.Present()) return;
    // Held across the file choice: a calling window closed or another device
    // meanwhile ends it.
    const GwRef<> frame(widget != nullptr ? widget->frame() : call.GetMainWindow());
    DeviceBusyGuard busy;
    parameterbase base(main->GetActiveBus(), main->GetActiveAddress());
    FileSetParts parts;
    for (;;) {
        if (!frame || !ChooseFileSet(call, frame.get(), TheRuvexCopyState().ToDevicePath, GwFILESELECTOR_OPEN) ||
            !frame || !call.ActiveDeviceUnchanged())
            return;
        parts = FindFileSetParts(TheRuvexCopyState().CopyPath);
        if (!parts.DataSet) break;
        // A file that is no data set of a device is refused before the risk
        // note, for what it is; the user may choose another.
        FileCheck check = CheckDataSetFileForCopy(PartPath(kDataSetExtension), frame);
        if (check == FileCheck::kUsable) {
            base.InitFile(PartPath(kDataSetExtension).c_str());
            base.ReadFileBase();
            check = CheckLoadedDataSetFile(base, frame);
        }
        if (check == FileCheck::kUsable) break;
        if (check == FileCheck::kGiveUp) return;
    }

    dstring script;
    if (base.TableLoaded != 0) {
        const uint16_t fileType = DeviceTypeNumber(base);
        const DeviceResult<uint16_t> device =
            active.Exchange([](DeviceSession& session) { return DeviceTypeNumber(session.LookUp()); });
        if (device.Changed()) return;
        const uint16_t deviceType = *device;
        if (fileType / kDeviceClassDivisor != deviceType / kDeviceClassDivisor) {
            ShowOtherDeviceTypeWarning(fileType, deviceType, frame);
            return;
        }
        base.GetValueString(kScriptParameter, script);
    }
    // A file that does not fit the drive would be written only in part: it
    // is refused before the risk note, with nothing written.
    ParaBase listed;
    if (parts.Listed) {
        listed.InitFile(PartPath(kListedExtension).c_str());
        listed.ReadFileBase();  // a file that does not load says so at the copy
    }
    const DeviceResult<bool> fits = active.Exchange(
        [&](DeviceSession& session) { return CheckFileFitsDevice(session.LookUp(), &base, &listed, frame); });
    if (fits.Changed() || !*fits) return;
    if (call.Question([&frame] { return ShowRiskNoteAdjustmentChanged(frame); }) != Answer::kYes) return;

    GwCore* window = LoadDeviceWindowForVersion(frame, kRuvexCopyToDeviceWindow, &base);
    if (window == nullptr) return;
    SetBox(window, "device", parts.DataSet, parts.DataSet, true);
    if (GwCore* scriptField = window->frame_child("Script")) {
        scriptField->set_considered(parts.DataSet);
        if (parts.DataSet) scriptField->set_text(script.Text());
    }
    const bool version200 = base.TableLoaded != 0 && IsVersion200Device(&base);
    SetBox(window, "move", !version200 && parts.Listed, parts.Listed, !version200);
    SetBox(window, "posmod", !version200 && parts.Programs, parts.Programs, !version200);
    window->show();
}

int CB_DoCopyFileData2Device(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    // The copy window goes at once; what the copy depends on is the active
    // device, which it holds and checks after each step that waits.
    BusTransferGuard transfer;
    ActivMessage activity(kActivityCopyToDevice);
    const CopyChoice choice = ReadChoice(widget);
    const dstring script = ScriptText(widget);
    widget->frame()->destroy();
    // The copy window is gone: every box from here stands over the main
    // window.
    GwCore* parent = call.GetMainWindow();
    WindowDevice device = call.ActiveDeviceBeyondWindow();
    if (!device.Present()) return 1;

    std::unique_ptr<ParaBase> file;
    if (choice.DataSet) {
        activity.ShowMessage(kActivityWriteDataSet);
        file = std::make_unique<ParaBase>(dstring(PartPath(kDataSetExtension).c_str()));
        if (file->TableLoaded == 0) {
            ShowDataSetFileError(*file, kErrorBox, parent);
            return 1;
        }
        if (!WriteFileDataSetToDevice(parent, *file, script) || !call.ActiveDeviceUnchanged()) return 1;
    }
    if (choice.Listed) {
        activity.ShowMessage(kActivityWriteListed);
        for (;;) {
            const DeviceResult<int> result = device.Exchange([](DeviceSession& session) {
                session.MarkNothingWritten();
                int code = session.CopyListedFromFile(PartPath(kListedExtension).c_str(), false);
                if (code == 0) code = session.WriteListedToDevice(false);
                return session.Took(code);
            });
            if (result.Changed()) return 1;
            if (result.Ok()) break;
            // One question, which says what the drive holds now.
            const DeviceResult<bool> again = device.Exchange(
                [parent](DeviceSession& session) { return AskWriteDataSetAgain(session.LookUp(), parent); });
            if (!again.Ok() || !again.Value()) return 1;
        }
    }
    if (choice.DataSet || choice.Listed) {
        const DeviceResult<int> stored = device.Exchange(
            [](DeviceSession& session) { return session.WriteValueDouble(kStoreDataSetParameter, 1.0); });
        if (stored.Changed()) return 1;
        if (!stored.Ok()) {
            (void)device.Exchange([parent](DeviceSession& session) {
                return ShowErrorMessageFor(kParaBaseErrorMessage, &session.LookUp(), parent);
            });
            return 1;
        }
    }
    if (choice.Programs) {
        activity.ShowMessage(kActivityDownloadPrograms);
        WaitMilliseconds(kBeforeProgramDownloadMs);
        if (!call.ActiveDeviceUnchanged()) return 1;
        // A failed download has said why.
        if (!DownloadPosProgram(call, PartPath(kProgramExtension).c_str()) || !call.ActiveDeviceUnchanged()) return 1;
    }
    (void)device.Exchange([&](DeviceSession& session) {
        ShowCopiedIntoDevice(TheRuvexCopyState().CopyPath, session.LookUp(), file.get(), parent);
    });
    return 1;
}

void OpenRuvexCopyToFile(WindowCallContext& call, GwCore* widget) {
    ProgramView* main = call.Program();
    WindowDevice active = call.ActiveDevice();
    if (main == nullptr || !active.Present()) return;
    // Held across the file choice: a calling window closed or another device
    // meanwhile ends it.
    const GwRef<> frame(widget != nullptr ? widget->frame() : call.GetMainWindow());
    if (!ChooseFileSet(call, widget, TheRuvexCopyState().ToFilePath, GwFILESELECTOR_SAVE) || !frame ||
        !call.ActiveDeviceUnchanged())
        return;
    dstring script;
    const DeviceResult<int> read = active.Exchange(
        [&script](DeviceSession& session) { return session.ReadValueString(kScriptParameter, script); });
    if (read.Changed()) return;
    if (!read.Ok()) {
        if (active.ErrorMessage(kParaBaseErrorMessage, frame) == Answer::kChanged) return;
        // The main window stays, whichever tool called.
        if (GwCore* caller = frame.get(); caller != nullptr && caller != call.GetMainWindow()) caller->destroy();
        return;
    }
    const DeviceResult<GwCore*> loaded = active.Exchange([&frame](DeviceSession& session) {
        return LoadDeviceWindowForVersion(frame, kRuvexCopyToFileWindow, &session.LookUp());
    });
    if (loaded.Changed()) return;
    GwCore* window = *loaded;
    if (window == nullptr) return;
    if (GwCore* scriptField = window->frame_child("Script")) scriptField->set_text(script.Text());
    const bool version200 = main->ReadActiveDeviceVersionIs200();
    for (const char* name : {"move", "posmod"}) {
        auto* box = window->frame_child<GwToggle>(name);
        if (box == nullptr) continue;
        if (version200) box->set_checked(false);
        box->set_considered(!version200);
    }
    window->show();
}

int CB_DoCopyDevice2File(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    WindowDevice active = call.ActiveDeviceBeyondWindow();
    if (widget == nullptr || main == nullptr || !active.Present()) return 1;
    // Held across the question: a window closed meanwhile ends the copy.
    const GwRef<> window(widget->frame());
    const CopyChoice choice = ReadChoice(widget);
    const std::string& path = TheRuvexCopyState().CopyPath;
    const std::string directory = DirectoryOfPath(path);
    if (!platform::DirectoryExists(directory.empty() ? "." : directory)) return 1;
    const FileSetParts parts = FindFileSetParts(path);
    const bool overwrites =
        (parts.DataSet && choice.DataSet) || (parts.Listed && choice.Listed) || (parts.Programs && choice.Programs);
    if (overwrites && (!ShowQuestionMessage(kQuestionOverwrite, window) || !window || !call.ActiveDeviceUnchanged())) {
        if (window) window->destroy();
        return 1;
    }
    const dstring script = ScriptText(widget);
    window->destroy();
    GwCore* parent = call.GetMainWindow();

    const DeviceResult<std::string> cache =
        active.Access([](const ParaBase& device) { return std::string(device.GetPath(kDFilePath)); });
    if (!cache.Ok()) return 1;
    parameterbase base(main->GetActiveBus(), main->GetActiveAddress());
    base.InitFile(cache.Value().c_str());
    base.ReadFileBase();
    // The copy is the user's job: a poll that finds the line dead meanwhile
    // (the activity window lets the polls run) leaves the box to it, which
    // says that no file was written.
    const DeviceCaller job;
    const DeviceCallerScope scope(base, job);
    ActivMessage activity(kActivityReadDataSet);
    while (base.ReadBusData(false) != 0) {
        if (!AskReadDataSetAgain(base, parent)) return 1;
    }
    if (choice.DataSet) {
        base.InitFile(PartPath(kDataSetExtension).c_str());
        base.SetValueString(kScriptParameter, script);
        if (base.WriteFileBase() != 0) {
            ShowFileSetNotWritten(base, true, parent);
            return 1;
        }
    }
    if (choice.Listed) {
        base.InitFile(PartPath(kListedExtension).c_str());
        if (base.MarkListedUsedInFile() != 0) {
            ShowFileSetNotWritten(base, !choice.DataSet, parent);
            return 1;
        }
    }
    // A failed upload has said why; the parts written before it stay, but
    // the copy is not reported as done.
    if (choice.Programs && !UploadPosPrograms(call, PartPath(kProgramExtension).c_str())) return 1;
    // The file set's parts share one name: the first part written names it.
    const char* written = choice.DataSet ? kDataSetExtension : choice.Listed ? kListedExtension : nullptr;
    if (written != nullptr) ShowDeviceWrittenToFile(platform::ShownPath(PartPath(written)), base, parent);
    return 1;
}
