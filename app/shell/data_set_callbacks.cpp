#include "app/shell/data_set_callbacks.h"
#include "app/main/level_gates.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/mainwindow/main_window.h"
#include "app/mainwindow/signature_watch.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "app/services/window_handler.h"
#include "app/shell/callback_frame.h"
#include "app/shell/kept_file_paths.h"
#include "devicewin/control_panels/device_control.h"
#include "devicewin/window_frame/run_mode_window.h"
#include "families/pos_programs/ruvex_data_set_copy.h"
#include "parameters/datasetcopy/dataset_copy.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/text_helpers.h"
#include "paratools/partbase/part_base_editor.h"
#include "paratools/print/print_wizard.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "scope/recorder/scope_recorder.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"

namespace {

constexpr int kInfoFileWithoutData = 13;
constexpr int kQuestionOverwrite = 42;
constexpr int kQuestionReset = 87;
constexpr int kErrorNoAnswerAfterReset = 88;
// Message 107 with the offer to stop the drive.
constexpr int kDeviceRunningStopQuestion = 2912;
constexpr int kInfoCopyDeviceRunning = 110;
constexpr int kActivityWriteDataSet = 2;
constexpr int kActivityReadDataSet = 3;
constexpr int kActivityReset = 5;
constexpr uint32_t kResetStepMs = 1000;
constexpr char kDataSetFileFilter[] = "*.??D";
constexpr char kChooserTitleKey[] = "ChooseParaBaseFile";
// Parameter whose name tells that the device keeps its descriptions in a
// description file of its own.
constexpr int kDescriptionIdParameter = 112;
constexpr char kDescriptionIdName[] = "DSLID";

struct DataSetState {
    std::string FileToDeviceDir;
    std::string DeviceToFileDir;
    std::string PartialBaseDir;
    // Shared: a print wizard holds it weakly.
    std::shared_ptr<ParaBase> PrintBase;
};

DataSetState& TheDataSetState() {
    static DataSetState state;
    return state;
}

platform::ResetHook DataSetCallbacksResetHook([] { TheDataSetState() = DataSetState(); });

Main* ActiveMain() { return GetMain(); }

// A chooser of parameter base files starting in `directory` (the user data
// directory when empty); the chosen path, empty on cancel.
std::string ChooseParameterFile(GwCore* parent, const char* id, int mode, const std::string& directory) {
    GwFileSelector chooser(parent, id);
    const char* title = GetProfileText(kTitlesSection, kChooserTitleKey);
    chooser.set_title(title != nullptr ? title : "");
    chooser.set_filter(kDataSetFileFilter);
    chooser.set_mode(mode);
    chooser.set_directory(directory.empty() ? GetUserDataDir() : directory);
    if (!chooser.go()) return std::string();
    return chooser.selection();
}

// Reads the file set into `base`: usable once it holds a device's data;
// else the load error (as warning 10: the numbered message names the working
// base's error, and these files go into bases of their own), asking for
// another file, or info 13 was shown.
FileCheck LoadFileSet(ParaBase& base, const std::string& path, GwCore* parent) {
    base.InitFile(path.c_str());
    if (base.ReadFileBase() != 0) return AskAfterFailedLoad(base, parent);
    if (base.GetDeviceKind() == 0) {
        ShowInfoMessageFor(kInfoFileWithoutData, &base, parent);
        return FileCheck::kGiveUp;
    }
    return FileCheck::kUsable;
}

std::string TrimmedName(const ParaBase& base, int number) {
    std::string name = base.GetParameterName(number);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace

ResetStep ResetStepOf(int family) {
    switch (family) {
        case 3:
            return {kResetCodeDefault, 11};
        case 4:
            return {kResetCodeLong, 16};
        case 5:
        case 6:
        case 7:
            return {kResetCodeLong, 11};
        default:
            return {kResetCodeDefault, 11};
    }
}

ParaBase& PrintParaBase() {
    if (!TheDataSetState().PrintBase) TheDataSetState().PrintBase = std::make_shared<ParaBase>();
    return *TheDataSetState().PrintBase;
}

void ReleaseProgramBases() { TheDataSetState().PrintBase.reset(); }

void CopyFileData2Device(WindowCallContext& call) {
    WindowDevice active = call.ActiveDevice();
    GwCore* parent = GetMainWindow();
    // The file is checked and read before the device windows close and the
    // risk note comes: a file that cannot be copied changes nothing, and
    // the user may choose another.
    ParaBase file;
    for (;;) {
        const std::string path =
            ChooseParameterFile(parent, "FileToDevice", GwFILESELECTOR_OPEN, TheDataSetState().FileToDeviceDir);
        if (path.empty()) return;
        TheDataSetState().FileToDeviceDir = DirectoryOfPath(path);
        FileCheck check = CheckDataSetFileForCopy(path, parent);
        if (check == FileCheck::kUsable) check = LoadFileSet(file, path, parent);
        if (check == FileCheck::kUsable) break;
        if (check == FileCheck::kGiveUp) return;
    }
    TheWindowHandler().CloseDeviceWindows();
    if (!ShowRiskNoteAdjustmentChanged(parent) || !active.Present()) return;
    for (;;) {
        const DeviceResult<int> written = [&] {
            ActivMessage activity(kActivityWriteDataSet);
            return active.Exchange([&file](DeviceSession& session) { return session.WriteBusData(file); });
        }();
        if (written.Changed() || written.Ok()) return;
        const DeviceResult<bool> again = active.Exchange(
            [parent](DeviceSession& session) { return AskWriteDataSetAgain(session.LookUp(), parent); });
        if (!again.Ok() || !again.Value()) return;
    }
}

void CopyDevice2File(WindowCallContext& call) {
    WindowDevice active = call.ActiveDevice();
    if (!active.Present()) return;
    GwCore* parent = GetMainWindow();
    KeptFilePaths kept(active);
    for (;;) {
        const std::string path =
            ChooseParameterFile(parent, "DeviceToFile", GwFILESELECTOR_SAVE, TheDataSetState().DeviceToFileDir);
        if (path.empty()) return;
        TheDataSetState().DeviceToFileDir = DirectoryOfPath(path);
        const DeviceResult<bool> exists = active.Exchange([&path](DeviceSession& session) {
            session.InitFile(path.c_str());
            return session.LookUp().FileBaseExists();
        });
        if (!exists.Ok()) return;
        if (!exists.Value() || ShowQuestionMessage(kQuestionOverwrite, parent)) break;
    }
    const DeviceResult<int> read = [&] {
        ActivMessage activity(kActivityReadDataSet);
        return active.Exchange([](DeviceSession& session) { return session.ReadBusData(false); });
    }();
    if (read.Changed()) return;
    if (!read.Ok()) {
        (void)active.Exchange([parent](DeviceSession& session) {
            ShowErrorMessageFor(kParaBaseErrorMessage, &session.LookUp(), parent);
        });
        return;
    }
    const DeviceResult<int> written = active.Exchange([](DeviceSession& session) { return session.WriteFileBase(); });
    if (written.Changed()) return;
    if (!written.Ok()) {
        (void)active.Exchange([parent](DeviceSession& session) {
            ShowWarningMessageFor(kParaBaseErrorMessage, &session.LookUp(), parent);
        });
        return;
    }
    (void)active.Exchange([parent](DeviceSession& session) {
        ShowDeviceWrittenToFile(platform::ShownPath(session.LookUp().GetPath(kDFilePath)), session.LookUp(), parent);
    });
}

namespace {

// Families whose copy goes through the script window.
bool CopiesThroughScriptWindow(int family) { return family == 3 || (family >= 5 && family <= 7); }

}  // namespace

int CB_CopyFileData2Device(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    Main* main = ActiveMain();
    GwCore* frame = FrameOrMainWindow(widget);
    // Before any question, note or chooser: nothing of the copy happens.
    if (RefusedForLevel("CB_CopyFileData2Device", frame)) return 1;
    if (main == nullptr || !CloseDeviceControlForCopy(call, frame)) return 1;
    if (main->IsActiveDeviceRunning()) {
        ShowInfoMessage(kInfoCopyDeviceRunning, frame);
        return 1;
    }
    const int family = main->GetActiveDeviceFamily();
    if (family == 4) {
        OpenRuvexCopyToDevice(call, widget);
    } else if (CopiesThroughScriptWindow(family)) {
        RunCopyFileData2Device(widget, event, userData);
    } else {
        CopyFileData2Device(call);
    }
    return 1;
}

int CB_CopyDevice2File(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (RefusedForLevel("CB_CopyDevice2File", FrameOrMainWindow(widget))) return 1;
    Main* main = ActiveMain();
    if (main == nullptr || !CloseDeviceControlForCopy(call, FrameOrMainWindow(widget))) return 1;
    const int family = main->GetActiveDeviceFamily();
    if (family == 4) {
        OpenRuvexCopyToFile(call, widget);
    } else if (CopiesThroughScriptWindow(family)) {
        RunCopyDevice2File(widget, event, userData);
    } else {
        CopyDevice2File(call);
    }
    return 1;
}

int CB_PrintParaFile(GwCore* widget, GwEvent*, GwUD) {
    GwCore* parent = FrameOrMainWindow(widget);
    // This chooser always starts in the user data directory.
    ParaBase& base = PrintParaBase();
    for (;;) {
        const std::string path = ChooseParameterFile(parent, "PrintFile", GwFILESELECTOR_OPEN, std::string());
        if (path.empty()) return 1;
        const FileCheck check = LoadFileSet(base, path, parent);
        if (check == FileCheck::kUsable) break;
        if (check == FileCheck::kGiveUp) return 1;
    }
    GwCore* wizard = GwRcMgr::load(GetMainWindow(), kPrintWizardWindow, 1);
    if (wizard == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, parent);
        return 1;
    }
    // A file's base depends on no device.
    OfferPrintBase(TheDataSetState().PrintBase, CallWorld());
    wizard->set_user_data(GwUD(static_cast<void*>(&base)));
    wizard->show();
    return 1;
}

int CB_PrintADevPara(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (RefusedForLevel("CB_PrintADevPara", FrameOrMainWindow(widget))) return 1;
    Main* main = GetMain();
    const std::shared_ptr<ParaBase> active = main != nullptr ? main->ActiveParaBaseRef() : nullptr;
    if (active == nullptr) return 1;
    GwCore* wizard = GwRcMgr::load(GetMainWindow(), kPrintWizardWindow, 1);
    if (wizard == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, FrameOrMainWindow(widget));
        return 1;
    }
    TheWindowHandler().Add(wizard, 1);
    // The print runs on after this call, across the wizard's pages: on the
    // device this call found active, and no longer once another is.
    OfferPrintBase(active, call.World().WithoutWindow());
    wizard->set_user_data(GwUD(static_cast<void*>(active.get())));
    wizard->show();
    return 1;
}

int CB_MakeParcialBase(GwCore* widget, GwEvent*, GwUD) {
    GwCore* parent = FrameOrMainWindow(widget);
    if (RefusedForLevel("CB_MakeParcialBase", parent)) return 1;
    const std::string path =
        ChooseParameterFile(parent, "PartialBase", GwFILESELECTOR_OPEN, TheDataSetState().PartialBaseDir);
    if (path.empty()) return 0;
    TheDataSetState().PartialBaseDir = DirectoryOfPath(path);
    auto base = std::make_unique<ParaBase>();
    base->InitFile(path.c_str());
    if (base->ReadFileBase() != 0) {
        ShowWarningMessageFor(kParaBaseErrorMessage, base.get(), parent);
        return 1;
    }
    if (base->GetDeviceKind() == 0) {
        ShowInfoMessageFor(kInfoFileWithoutData, base.get(), parent);
        return 1;
    }
    // The editor owns the base from here: it closes an open editor first,
    // titles, lists and shows its window, and says when it cannot load it.
    OpenPartBaseEditor(std::move(base), GetMainWindow());
    return 1;
}

int CB_NewParameterArchiv(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    Main* main = ActiveMain();
    if (main == nullptr || !main->HasOnlineDevice()) return 1;
    {
        // The engine reads the device's variable list while the device is
        // still known; it lets go of the base before the base is dropped.
        ScopeRecorder engine(call.ActiveDeviceGate(), "");
        // Another device made active or the devices uncoupled meanwhile:
        // the files are not this call's to remove, nor the devices to search.
        const DeviceResult<bool> removed = call.ActiveDevice().Exchange([](DeviceSession& session) {
            if (session.LookUp().GetDescriptionFile() != nullptr &&
                TrimmedName(session.LookUp(), kDescriptionIdParameter) == kDescriptionIdName) {
                platform::RemoveFile(session.LookUp().GetPath(kDescriptionFilePath));
            }
            platform::RemoveFile(session.LookUp().GetPath(kDFilePath));
        });
        if (removed.Changed()) return 1;
    }
    main->UncoupleAllDevices();
    main->SearchDevice();
    const int first = main->FoundDevices()[0];
    if (first >= 0) main->SetActiveDevice(first);
    return 1;
}

// The reset waits (the progress runs events each second): a device
// uncoupled or another made active meanwhile is neither read nor reported
// on afterwards.
int CB_ResetDeviceParaSet(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    GwCore* parent = FrameOrMainWindow(widget);
    if (RefusedForLevel("CB_ResetDeviceParaSet", parent)) return 1;
    if (main != nullptr && main->HasOnlineDevice()) {
        const DeviceResult<bool> running = call.Checked([main] { return main->IsActiveDeviceRunning(); });
        if (running.Changed()) return 1;
        if (*running) {
            // The refusal offers the stop: a drive left running is never out
            // of the user's reach.
            if (OfferStopOfRunningDrive(call, kDeviceRunningStopQuestion, parent) == Answer::kCancel)
                ShowInfoMessage(kDeviceRunningInfo, parent);
            return 1;
        }
        WindowDevice active = call.ActiveDevice();
        const ResetStep step = ResetStepOf(main->GetActiveDeviceFamily());
        Answer reset = call.Question([parent] { return ShowQuestionMessage(kQuestionReset, parent); });
        if (reset == Answer::kYes) reset = call.Question([parent] { return ShowRiskNoteAdjustmentChanged(parent); });
        if (reset == Answer::kChanged) return 1;
        if (reset == Answer::kYes) {
            TheWindowHandler().CloseAll();
            ProgressMessage progress(kActivityReset, step.waitSeconds - 1);
            // A drive that starts its reset may not answer this write; the
            // read after the wait tells whether it came back.
            const DeviceResult<int> written = active.Exchange(
                [&](DeviceSession& session) { return session.WriteValueU16(kResetCommandParameter, step.code); });
            if (written.Changed()) return 1;
            ModalFlag = true;
            for (int second = 0; second < step.waitSeconds; ++second) {
                progress.SetValue(static_cast<double>(second));
                WaitMilliseconds(kResetStepMs);
            }
            ModalFlag = false;
            uint16_t code = 0;
            const DeviceResult<int> read = active.Exchange(
                [&](DeviceSession& session) { return session.ReadValueU16(kResetCommandParameter, &code); });
            if (read.Changed()) return 1;
            if (!read.Ok()) ShowErrorMessage(kErrorNoAnswerAfterReset, parent);
        }
    }
    if (GwCore* container = MainChild("MainContainer")) CB_CheckDeviceSignature(container, nullptr, GwUD());
    return 1;
}
