#include "app/main/level_gates.h"

#include <algorithm>

#include "app/main/user_levels.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

// Information: the level an act needs and the level in force.
constexpr int kInfoLevelTooLow = 758;

const std::vector<ActLevel> kActLevels = {
    {"CB_CallDigitalScope", "", 2},
    {"CB_CallParameterEditor", "online", 2},
    {"CB_CopyDevice2File", "", 2},
    {"CB_PrintADevPara", "", 2},
    {"CallChildWindow", "ParaCompare", 3},
    {"CB_CopyFileData2Device", "", 4},
    {"CB_CallDeviceControl", "", 4},
    {"CB_CallDeviceWindow", "4_PosHand", 4},
    {"CB_CallDeviceWindow", "5_PosHand", 4},
    {"CB5_CallHandMode", "", 4},
    {"CB_ResetDeviceParaSet", "", 4},
    {"CB_LoadFirmwareBrenta", "", 4},
    {"CB_MakeParcialBase", "", 4},
    {"CB_SioMonitor", "", 5},
    {"CB_CallDebugWatch", "", 6},
    {"CB_GenerateRunModeParaSets", "", 6},
};

const std::vector<WindowLevel> kWindowLevels = {
    {"DigitalScope", 2},
    {"ParaCompare", 3},
    {"ChooseUsedPara", 4},
    {"4_PosHand", 4},
    {"5_PosHand", 4},
    {"SioMonitor", 5},
    {"DebugDevice", 6},
};

void Gate(GwCore* widget, const std::function<bool(const GwCore*)>& ownRule, int level) {
    const int needed = LevelOfWidget(widget);
    if (needed != 0) {
        if (level < needed) {
            widget->disable();
        } else if (!ownRule || !ownRule(widget)) {
            widget->enable();
        }
    }
    for (GwCore* child : widget->children()) Gate(child, ownRule, level);
}

}  // namespace

const std::vector<ActLevel>& ActLevels() { return kActLevels; }
const std::vector<WindowLevel>& WindowLevels() { return kWindowLevels; }

int LevelOfAct(const std::string& callback, const std::string& argument) {
    for (const ActLevel& act : kActLevels) {
        if (callback == act.callback && (act.argument[0] == '\0' || argument == act.argument)) return act.level;
    }
    return 0;
}

int LevelOfWidget(const GwCore* widget) {
    if (widget == nullptr) return 0;
    return LevelOfAct(widget->callback_name(GwCB_ACTIVATE), widget->callback_argument(GwCB_ACTIVATE).string());
}

bool LevelAllowsAct(const char* callback, const char* argument) {
    return GetUserLevel() >= LevelOfAct(callback, argument);
}

bool RefusedForLevel(const char* callback, GwCore* parent, const char* argument) {
    const int needed = LevelOfAct(callback, argument);
    if (GetUserLevel() >= needed) return false;
    ShowInfoMessageWith(kInfoLevelTooLow, {GetUserLevelText(needed), GetUserLevelText(GetUserLevel())}, parent);
    return true;
}

void ApplyLevelGates(GwCore* root, const std::function<bool(const GwCore*)>& ownRule) {
    if (root != nullptr) Gate(root, ownRule, GetUserLevel());
}

void FollowLevelInListedWindows() {
    WindowHandler& list = TheWindowHandler();
    std::vector<GwRef<>> above;
    std::vector<GwRef<>> others;
    for (GwCore* window = list.First(); window != nullptr; window = list.Next()) {
        const bool closes = std::any_of(kWindowLevels.begin(), kWindowLevels.end(), [window](const WindowLevel& gate) {
            return window->name() == gate.window && GetUserLevel() < gate.level;
        });
        (closes ? above : others).emplace_back(window);
    }
    // Closing runs the windows' own callbacks: each is looked at again.
    for (GwCore* window : above) {
        if (window != nullptr) list.Close(window);
    }
    for (GwCore* window : others) ApplyLevelGates(window);
}
