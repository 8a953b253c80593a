#include "families/motor_setup/motor_database.h"

#include <array>
#include <cstdio>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/motor_setup/motor_tree_entries.h"
#include "families/setup_contexts/setup_context_ref.h"
#include "parameters/parabase/on_off_base.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/tree/gw_tree.h"

namespace {

constexpr int kFirstFamily = 4;
constexpr int kLastFamily = 5;
constexpr int kPropertiesModality = 1;
constexpr int kPropertiesCloseMode = 2;
constexpr int kParameterEntries = 1000;
constexpr int kMotorTakenInfo = 736;
constexpr int kMotorNotTakenInfo = 737;
constexpr int kChooseMotorInfo = 738;

// What tells the two browsers apart.
struct MotorFamily {
    int Family;
    const char* FolderPopup;
    const char* MotorPopup;
    const char* TakeWindow;
    int PropertyParameter;
};
constexpr MotorFamily kRuvex{4, "4_ChangeMotDir", "4_MotorPopup", "4_NewMotor", 857};
constexpr MotorFamily kPesco{5, "5_ChangeMotDir", "5_MotorPopup", "5_NewMotor", 839};

std::array<MotorDatabaseState, kLastFamily - kFirstFamily + 1>& States() {
    static std::array<MotorDatabaseState, kLastFamily - kFirstFamily + 1> states;
    return states;
}

const platform::ResetHook kResetMotorDatabaseState([] {
    for (MotorDatabaseState& state : States()) state = MotorDatabaseState{};
});

bool IsMotorFile(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, kMotorFileExtension) == 0;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

std::string Child(const std::string& directory, const std::string& name) { return directory + "\\" + name; }

std::vector<platform::DirEntry> Listing(const std::string& directory) {
    return platform::ListDirectory(directory + "\\*.*");
}

GwTree* MotorTreeOf(const GwCore* widget) {
    return widget != nullptr ? widget->frame_child<GwTree>(kMotorTreeName) : nullptr;
}

// The path of the selected motor; empty without a tree, a selection, or
// with a folder selected.
std::string SelectedMotor(const GwCore* widget) {
    GwTree* tree = MotorTreeOf(widget);
    GwTreeEntry* entry = tree != nullptr ? tree->selected_entry() : nullptr;
    return entry != nullptr ? entry->user_data().string() : std::string();
}

// Reads a motor file into the family's motor parameter base; on failure
// shows error 5 for that base over `parent` and answers false.
bool ReadMotorFile(const MotorFamily& family, const std::string& path, GwCore* parent) {
    OnOffBase& base = MotorParameterBase(family.Family);
    base.InitFile(path.c_str());
    if (base.ReadFileBase() == 0) return true;
    if (family.Family == kRuvex.Family) {
        ShowDeviceError(kMotorDeviceError, &base, parent);
    } else {
        ShowErrorMessageFor(kMotorDeviceError, &base, parent);
    }
    return false;
}

void SetFieldText(GwCore* window, int number, const char* text) {
    if (GwCore* field = window->frame_child("_PN_" + std::to_string(number))) field->set_text(text);
}

void FillProperties(const MotorFamily& family, GwCore* window, OnOffBase& base) {
    SetFieldText(window, 153, base.GetDispatchedValueText(153, 0));
    SetFieldText(window, family.PropertyParameter, base.FormatStoredValue(family.PropertyParameter, 0, false));
    double ratedCurrent = 0.0;
    base.GetValueDouble(852, &ratedCurrent);
    char text[64];
    std::snprintf(text, sizeof text, "%0.2lf", ratedCurrent);
    SetFieldText(window, 852, text);
    for (int number : {158, 157, 156}) SetFieldText(window, number, base.FormatStoredValue(number, 0, false));
}

int ShowMotorTree(WindowCallContext& call, const MotorFamily& family, GwCore* widget) {
    if (widget == nullptr) return 1;
    MotorDatabaseState& state = *TheMotorDatabaseState(family.Family);
    GwCore* frame = widget->frame();
    state.FolderPopup = GwRcMgr::load(frame, family.FolderPopup);
    state.MotorPopup = GwRcMgr::load(frame, family.MotorPopup);
    if (GwTree* tree = MotorTreeOf(widget)) BuildMotorTree(call, state, tree, state.Directory);
    return 1;
}

int SetNewDir(WindowCallContext& call, const MotorFamily& family, GwCore* widget) {
    if (widget == nullptr) return 1;
    MotorDatabaseState& state = *TheMotorDatabaseState(family.Family);
    char title[kMessageTextSize];
    GetMessageText(title, kTitlesSection, kChooseDirTitleKey, kMessageTextSize);
    {
        GwFileSelectorControl selector(kMotorDirSelectorId, widget->frame());
        selector.set_folder_mode(true);
        selector.set_start_folder(state.Directory);
        selector.set_title(title);
        if (!selector.go()) return 0;
        state.Directory = selector.folder();
    }
    GwWaitObject wait;
    // The selector lets events run: a closed window gets no tree.
    if (!call.Unchanged()) return 1;
    if (GwTree* tree = MotorTreeOf(widget)) BuildMotorTree(call, state, tree, state.Directory);
    return 1;
}

int ShowMotorProperties(WindowCallContext& call, const MotorFamily& family, GwCore* widget, const GwUD& userData) {
    if (widget == nullptr) return 1;
    GwWaitObject wait;
    const std::string name = userData.string();
    WindowHandler& windows = call.Windows();
    if (GwCore* listed = windows.FindByName(name.c_str())) windows.Close(listed);
    GwCore* window = GwRcMgr::load(widget->frame(), name.c_str());
    if (window == nullptr) return 1;
    const std::string path = SelectedMotor(widget);
    if (path.empty()) return 1;
    if (!ReadMotorFile(family, path, family.Family == kRuvex.Family ? call.GetMainWindow() : nullptr)) return 1;
    // The file as the user finds it on this system.
    window->set_title(platform::ShownPath(path));
    MotorDatabaseState& state = *TheMotorDatabaseState(family.Family);
    FillProperties(family, window, *state.Context->Base);
    AttachSetupContext(window, state.Context.get());
    window->set_modality(kPropertiesModality);
    window->set_close_mode(kPropertiesCloseMode);
    windows.Add(window, 0, nullptr, nullptr, 0);
    window->show();
    return 1;
}

// Marks the present, valid entries of the motor data group for transfer.
void MarkMotorData(OnOffBase& base) {
    base.SetAllUnused();
    for (int i = 0; i < kParameterEntries; ++i) {
        ParameterEntry* entry = base.GetEntry(i);
        if (entry != nullptr && entry->number != 0 && entry->valid != 0 && entry->SCGroup == kMotorDataGroup) {
            entry->transfer = 1;
        }
    }
}

// The motor's name as the tree shows it: its file's name without extension.
std::string MotorName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

int TakeMotor(WindowCallContext& call, const MotorFamily& family, const char* act, GwCore* widget) {
    if (widget == nullptr || widget->frame() == nullptr) return 1;
    GwCore* frame = widget->frame();
    MotorDatabaseState& state = *TheMotorDatabaseState(family.Family);
    // The motor goes into the device of the window that built the tree.
    GwCore* tree = state.Target.Window();
    if (RefusedForLevel(act, tree != nullptr ? tree : frame)) return 1;
    GwWaitObject wait;
    OnOffBase& motor = *state.Context->Base;
    if (frame->name() == family.TakeWindow) {
        const std::string path = SelectedMotor(widget);
        if (path.empty()) {
            ShowInfoMessageWith(kChooseMotorInfo, {}, frame);
            return 1;
        }
        if (!ReadMotorFile(family, path, frame)) return 0;
    } else if (motor.TableLoaded == 0) {
        // No motor read yet: there is nothing to take.
        ShowInfoMessageWith(kChooseMotorInfo, {}, frame);
        return 1;
    }
    const std::string name = MotorName(motor.GetPath(kDFilePath));
    MarkMotorData(motor);
    // The target is the setup context of the window that built the tree,
    // not this window's (a take or properties window on the motor file):
    // the handle holds it for the call, and each access checks this call's
    // world and the tree's (its window, its context not retired, the same
    // active device) before and after.
    WindowDevice target = call.DeviceOf(state.Target);
    const bool online = target.IsOnline();
    if (online) {
        // The write lets events run: a change of either world meanwhile
        // ends the take without a box.
        // Whether the write sent nothing; the result's code is the write's.
        const DeviceResult<bool> written = target.Exchange([&](DeviceSession& session) {
            static_cast<void>(session.WriteBusData(motor));
            return session.LookUp().NothingWritten != 0;
        });
        if (written.Changed()) return 1;
        if (!written.Ok()) {
            if (family.Family == kRuvex.Family) {
                if (ProgramView* main = call.Program()) main->ShowActiveDeviceError(kMotorDeviceError, frame);
            } else {
                [[maybe_unused]] const Answer shown = target.ErrorMessage(kMotorDeviceError, frame);
            }
            return 1;
        }
        // A file the device refuses (another device type, or a class the
        // user would not load) is reported by the write itself and leaves
        // the drive as it was: the window stays open and nothing claims a
        // take.
        if (*written) return 1;
    }
    const GwRef<> parent(frame->parent());
    if (parent) WithCallContext<CB_DvFctShowStandard>(parent.get(), nullptr, GwUD());
    frame->destroy();
    ShowInfoMessageWith(online ? kMotorTakenInfo : kMotorNotTakenInfo, {name}, parent ? parent->frame() : nullptr);
    return 1;
}

}  // namespace

MotorDatabaseState* TheMotorDatabaseState(int family) {
    if (family < kFirstFamily || family > kLastFamily) return nullptr;
    MotorDatabaseState& state = States()[family - kFirstFamily];
    if (state.Context == nullptr) state.Context = std::make_shared<TmpBaseContext>(nullptr, OnOffBase(false), false);
    return &state;
}

OnOffBase& MotorParameterBase(int family) { return *TheMotorDatabaseState(family)->Context->Base; }

bool DirectoryHasMotors(const std::string& directory) {
    for (const platform::DirEntry& entry : Listing(directory)) {
        if (IsDotEntry(entry.name)) continue;
        if (entry.is_directory ? DirectoryHasMotors(Child(directory, entry.name)) : IsMotorFile(entry.name)) {
            return true;
        }
    }
    return false;
}

void AddMotorDirectory(const MotorDatabaseState& state, const std::string& directory, GwTreeEntry* folder) {
    for (const platform::DirEntry& entry : Listing(directory)) {
        if (IsDotEntry(entry.name)) continue;
        const std::string path = Child(directory, entry.name);
        if (entry.is_directory) {
            if (!DirectoryHasMotors(path)) continue;
            auto* child = new GwTreeFolderMotor(entry.name.c_str());
            child->set_popup(state.FolderPopup.get());
            folder->add_child(child);
            AddMotorDirectory(state, path, child);
        } else if (IsMotorFile(entry.name)) {
            auto* motor = new GwTreeMotor(path.c_str(), entry.name.substr(0, entry.name.rfind('.')).c_str());
            motor->set_popup(state.MotorPopup.get());
            folder->add_child(motor);
        }
    }
}

void BuildMotorTree(WindowCallContext& call, MotorDatabaseState& state, GwTree* tree, const std::string& directory) {
    if (tree == nullptr) return;
    // The take, a later call, aims at this call's world.
    if (call.Setup() == nullptr) return;
    state.Target = call.World();
    if (GwTreeEntry* old = tree->entries()) tree->delete_entry(old);
    // The folder as the user reads it; the motors keep the program's paths.
    auto* root = new GwTreeFolderMotor(platform::ShownPath(directory).c_str());
    root->set_popup(state.FolderPopup.get());
    AddMotorDirectory(state, directory, root);
    tree->set_entries(root);
    // The directory shows its motors and folders at once.
    tree->expand_entry(root, true);
}

int M4_ShowMotorTree(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowMotorTree(call, kRuvex, widget);
}
int M5_ShowMotorTree(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowMotorTree(call, kPesco, widget);
}
int M4_SetNewDir(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return SetNewDir(call, kRuvex, widget); }
int M5_SetNewDir(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return SetNewDir(call, kPesco, widget); }
int M4_ShowMotorProperties(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    return ShowMotorProperties(call, kRuvex, widget, userData);
}
int M5_ShowMotorProperties(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    return ShowMotorProperties(call, kPesco, widget, userData);
}
int CB_4_TakeMotor(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return TakeMotor(call, kRuvex, "CB_4_TakeMotor", widget);
}
int CB_5_TakeMotor(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return TakeMotor(call, kPesco, "CB_5_TakeMotor", widget);
}
