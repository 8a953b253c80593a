// The copy of the active device's data set into a parameter base file set.
#include <algorithm>
#include <cctype>

#include "app/main/main_access.h"
#include "app/main/parameterbase.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "devicewin/services/device_window.h"
#include "parameters/datasetcopy/copy_steps.h"
#include "parameters/parabase/para_base.h"
#include "platform/files/paths.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

namespace {

constexpr int kFileSetExistsQuestion = 42;
constexpr int kWritingFileActivity = 19;

// Takes its argument by value and returns the lowered copy. Each char goes through unsigned char
// first, because std::tolower on a negative char value is undefined.
std::string Lower(std::string text) {
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether the chosen folder holds a file "<chosen name>.00D" (the name
// compared in lower case, the extension in any case).
bool ChosenFileSetExists() {
    GwString drive, dir, name;
    GwSplitpath(ChosenCopyPath().c_str(), &drive, &dir, &name, nullptr);
    // Lists everything in the chosen folder with "*.*" and does the matching below, so the name
    // and extension are compared by this code rather than by the pattern.
    const std::string pattern = GwMakepath(drive.c_str(), dir.c_str(), "*.*", "").str();
    const std::string wanted = Lower(name.str());
    for (const platform::DirEntry& entry : platform::ListDirectory(pattern)) {
        // A folder that happens to carry the set's name does not count as an existing file set.
        if (entry.is_directory) continue;
        GwString entryName, entryExt;
        GwSplitpath(entry.name.c_str(), nullptr, nullptr, &entryName, &entryExt);
        // For example, a chosen path ending in "Pump" matches an entry "PUMP" whose extension
        // equals kDataSetExtension in any letter case.
        if (Lower(entryName.str()) == wanted && platform::EqualNoCase(entryExt.str(), datasetcopy::kDataSetExtension))
            return true;
    }
    return false;
}

}  // namespace

// First step. The target file is chosen before the device is checked, so without an active device
// the user still picks a file and only then sees the error. Every path returns 1.
int RunCopyDevice2File(GwCore* widget, GwEvent*, GwUD) {
    Main* main = GetMain();
    GwCore* frame = widget != nullptr && GwRcMgr::is_valid_child(widget) ? widget->frame() : nullptr;
    ParaBase* device = main != nullptr ? main->ActiveParaBase() : nullptr;
    if (!datasetcopy::ChooseFile(widget, CopyDirection::kToFile)) return 1;
    if (device == nullptr) {
        ShowErrorMessageFor(kParaBaseErrorMessage, nullptr, frame);
        return 1;
    }
    dstring script;
    // Without the script text no window opens. The error box comes first, then the calling window
    // is closed.
    if (device->ReadValueString(kScriptParameter, script) != kParaOk) {
        ShowErrorMessageFor(kParaBaseErrorMessage, device, frame);
        // The main window stays whatever called.
        if (frame != nullptr && frame != GetMainWindow() && GwRcMgr::is_valid_child(frame)) frame->destroy();
        return 1;
    }
    GwCore* window = LoadDeviceWindowForVersion(frame, kCopyDeviceToFileWindow, device);
    if (window == nullptr) return 1;
    // Each named child is optional; a window without it simply skips that filling.
    if (GwCore* text = window->child("Script")) text->set_text(script.Text());
    if (auto* groups = window->child<GwCombo>("Group")) FillGroupList(groups, *device, CopyDirection::kToFile);
    window->show();
    return 1;
}

int CB3_DoCopyDevice2File(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget != nullptr && GwRcMgr::is_valid_child(widget) ? widget->frame() : nullptr;
    // The question comes before the window's choices are taken; a "No" closes the window and
    // nothing is read or written.
    if (ChosenFileSetExists() && !ShowQuestionMessage(kFileSetExistsQuestion, frame)) {
        if (frame != nullptr) frame->destroy();
        return 1;
    }
    const datasetcopy::ScriptWindowChoice choice = datasetcopy::TakeScriptWindow(widget);
    const GwRef<> parent = choice.owner;
    Main* main = GetMain();
    ParaBase* device = main != nullptr ? main->ActiveParaBase() : nullptr;
    if (device == nullptr) {
        ShowErrorMessageFor(kParaBaseErrorMessage, nullptr, parent);
        return 1;
    }

    // The base first takes the table layout from the device's own D file, so that ReadBusData has
    // entries to fill from the device.
    parameterbase base(main->GetActiveBus(), main->GetActiveAddress());
    base.InitFile(device->GetPath(kDFilePath));
    base.ReadFileBase();
    ActivMessage activity(kWritingFileActivity, parent);
    // Reads again for as long as the error box is confirmed; any other answer ends the copy with
    // no file written.
    while (base.ReadBusData(false) != kParaOk) {
        if (!ShowErrorMessageFor(kParaBaseErrorMessage, &base, parent)) return 1;
    }
    // Pointing the base at the chosen file only after the read makes the write go there. The
    // script and the group filter change only this base, not the device.
    base.InitFile(datasetcopy::ChosenDFilePath(false).c_str());
    base.SetValueString(kScriptParameter, choice.script);
    ApplyCopyGroupFilter(base, choice.groupItem);
    if (base.WriteFileBase() != kParaOk) {
        ShowFileSetNotWritten(base, true, parent);
        return 1;
    }
    ShowDeviceWrittenToFile(platform::ShownPath(base.GetPath(kDFilePath)), base, parent);
    return 1;
}
