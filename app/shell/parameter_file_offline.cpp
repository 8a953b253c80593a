/*
 * Opens a parameter file without a device online. The file set is read into the main object's own
 * parameter base and its folder is remembered. For device kinds 3 to 7, unless keepFile is set,
 * the companion data set is loaded and the family's setup main window is shown; otherwise the
 * parameter editor is shown, titled with the file path. OpenSetupMainOffline locks the editor
 * context's base reference, so it works only after an open has stored that reference.
 */
#include "app/shell/parameter_file_offline.h"

#include <cstring>
#include <memory>

#include "app/main/editor_context.h"
#include "app/main/level_gates.h"
#include "app/main/main_access.h"
#include "app/main/user_levels.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_window.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr size_t kMaxPathLength = 260;
constexpr int kWarningFileUnreadable = 10;
constexpr int kInfoFileWithoutData = 13;
constexpr int kParameterEditorUserData = 2;
constexpr char kParameterEditorName[] = "ParameterEditor";
constexpr char kSetupMainSuffix[] = "_SetupMain";
constexpr char kDataSetExtension[] = "00d";

// The folder of the last parameter file opened offline.
struct OfflineFileState {
    std::string LastDirectory;
};

OfflineFileState& TheOfflineFileState() {
    static OfflineFileState state;
    return state;
}

// Clears the remembered folder when the platform reset hooks run.
platform::ResetHook ParameterFileOfflineResetHook([] { TheOfflineFileState() = {}; });

// 0 after the file set was read and holds a device's data; else the message
// was shown.
int LoadFileSet(ParaBase& base, const char* path) {
    base.InitFile(path);
    // InitFile has to come first, because it names the file that ReadFileBase reads.
    if (base.ReadFileBase() != 0) {
        ShowWarningMessage(kWarningFileUnreadable);
        return 1;
    }
    // Device kind 0 means the file holds no device data.
    if (base.GetDeviceKind() == 0) {
        ShowInfoMessage(kInfoFileWithoutData);
        return 1;
    }
    return 0;
}

// Setup windows are per family: the thousands of the type number, the small
// families 1 and 2 sharing family 5's.
int SetupFamily(ParaBase& base) {
    uint16_t type = 0;
    base.GetValueU16(kDeviceCodeParameter, &type);
    const int family = type / kDeviceClassDivisor;
    // For example, family 1 or 2 gives 5, while family 3 stays 3.
    return family == 1 || family == 2 ? 5 : family;
}

int OpenParameterEditorForFile(ParaBase& base) {
    // Any open editor is closed first, so only one editor holds the base.
    TheWindowHandler().CloseByName(kParameterEditorName);
    GwCore* editor = GwRcMgr::load(GetMainWindow(), kParameterEditorName, 1);
    if (editor == nullptr) {
        ShowErrorMessage(kWindowMissingMessage);
        // Unlike LoadFileSet, this returns 1 on success and 0 on failure.
        return 0;
    }
    editor->set_user_data(GwUD(kParameterEditorUserData));
    TheParameterEditorContext().Mode = kEditorModeFile;
    editor->set_document_option(1);
    // Drops any old bracketed path first: "Parameters [a.par]" becomes "Parameters  [b.par]". A
    // title without '[' is kept whole.
    editor->set_title(TitleUpToBracket(editor->title()) + " [" + base.GetPath(kDFilePath) + "]");
    TheWindowHandler().Add(editor, 0);
    editor->show();
    return 1;
}

}  // namespace

const std::string& LastParameterFileDirectory() { return TheOfflineFileState().LastDirectory; }

std::string TitleUpToBracket(const std::string& title) { return title.substr(0, title.find('[')); }

int OpenParameterFileOffline(const char* path, bool keepFile) {
    Main* main = GetMain();
    // Paths longer than 260 characters are refused before they are split.
    if (path == nullptr || main == nullptr || std::strlen(path) > kMaxPathLength) return 0;
    GwString drive, dir, name;
    GwSplitpath(path, &drive, &dir, &name, nullptr);
    // The folder is stored even if the load below fails.
    TheOfflineFileState().LastDirectory = std::string(drive.c_str()) + dir.c_str();

    ParaBase& base = main->OwnParaBase();
    if (LoadFileSet(base, path) != 0) return 0;
    // Stored before the data set load, because OpenSetupMainOffline reads the base back from here.
    TheParameterEditorContext().Base = main->OwnParaBaseRef();
    if (!main->HasOnlineDevice()) RefreshUserLevelOffline(&base);

    const int kind = base.GetDeviceKind();
    // For example, "dir/drive.par" leads to "dir/drive.00d". The second load replaces the first
    // set in the same base.
    if (!keepFile && kind >= 3 && kind <= 7) {
        const GwString dataSet = GwMakepath(drive.c_str(), dir.c_str(), name.c_str(), kDataSetExtension);
        if (LoadFileSet(base, dataSet.c_str()) != 0) return 0;
        return OpenSetupMainOffline();
    }
    return OpenParameterEditorForFile(base);
}

int OpenSetupMainOffline() {
    // The locked pointer keeps the base alive for this call. If the base has expired, the call
    // returns 0.
    const std::shared_ptr<ParaBase> held = TheParameterEditorContext().Base.lock();
    ParaBase* base = held.get();
    if (base == nullptr) return 0;
    // For example, family 5 gives "5_SetupMain".
    const std::string name = std::to_string(SetupFamily(*base)) + kSetupMainSuffix;
    // Closed first: the loader would hand back the listed window itself.
    TheWindowHandler().CloseByName(name.c_str());
    GwCore* window = LoadDeviceWindowForVersion(GetMainWindow(), name, base);
    if (window == nullptr) {
        ShowErrorMessage(kWindowMissingMessage);
        return 0;
    }
    window->set_user_data(GwUD("offline"));
    window->set_document_option(1);
    TheWindowHandler().Add(window, 0);
    const GwRef<> shown(window);
    window->show();
    ApplyLevelGates(shown);
    return 1;
}
