/*
 * Works out the user level each act and window needs, and applies it to widget trees and open
 * windows. An act's level comes from kActLevels and is raised to the write level of its parameters
 * in the base its window writes to. ApplyLevelGates walks a widget tree: it disables widgets above
 * the current level and re-enables only those it disabled itself. FollowLevelInListedWindows
 * closes the listed windows the level no longer allows and gates the rest again.
 */
#include "app/main/level_gates.h"

#include <algorithm>
#include <memory>

#include "app/main/act_writes.h"
#include "app/main/main_access.h"
#include "app/main/user_levels.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "parameters/parabase/para_base.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

// Information: the level an act needs and the level in force.
constexpr int kInfoLevelTooLow = 758;

// Searched in order and the first match wins; an empty argument matches any argument.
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

// Windows that FollowLevelInListedWindows closes while the user level is below the given one.
const std::vector<WindowLevel> kWindowLevels = {
    {"DigitalScope", 2},
    {"ParaCompare", 3},
    {"ChooseUsedPara", 4},
    {"4_PosHand", 4},
    {"5_PosHand", 4},
    {"SioMonitor", 5},
    {"DebugDevice", 6},
};

// Marks a widget the gate disabled, so that the gate enables only what it
// disabled itself.
struct DisabledByLevelGate {
    bool disabled = false;
};

// The base an act of `widget`'s window writes to: its setup context's,
// else the active device's; held for the length of the look.
std::shared_ptr<const ParaBase> GateBase(const GwCore* widget) {
    const GwCore* window = widget != nullptr ? widget->frame() : nullptr;
    if (const std::shared_ptr<DeviceSetupContext> setup = SetupContextOf(window); setup && setup->Base)
        return std::shared_ptr<const ParaBase>(setup, setup->Base.get());
    Main* main = GetMain();
    // Falls back to the active device's base; null when there is no Main object.
    return main != nullptr ? main->ActiveParaBaseRef() : nullptr;
}

int LevelOfWidgetOn(const GwCore* widget, const ParaBase* base) {
    if (widget == nullptr) return 0;
    return LevelOfAct(widget->callback_name(GwCB_ACTIVATE), widget->callback_argument(GwCB_ACTIVATE).string(), base);
}

void Gate(GwCore* widget, const std::function<bool(const GwCore*)>& ownRule, int level, const ParaBase* base) {
    const int needed = LevelOfWidgetOn(widget, base);
    // A widget whose act needs no level (0) is left untouched, but its children are still gated.
    if (needed != 0) {
        if (level < needed) {
            // One disabled already (by its window's own rule) is not the
            // gate's to give back.
            if (widget->is_enabled()) {
                widget->disable();
                // The mark is how a later pass tells the gate's own disabling apart from the
                // window's.
                if (const auto mark = widget->make_part<DisabledByLevelGate>()) mark->disabled = true;
            }
        } else if (!ownRule || !ownRule(widget)) {
            const auto mark = widget->part<DisabledByLevelGate>();
            if (mark && mark->disabled) {
                mark->disabled = false;
                widget->enable();
            }
        }
    }
    for (GwCore* child : widget->children()) Gate(child, ownRule, level, base);
}

}  // namespace

const std::vector<ActLevel>& ActLevels() { return kActLevels; }
const std::vector<WindowLevel>& WindowLevels() { return kWindowLevels; }

int LevelOfAct(const std::string& callback, const std::string& argument, const ParaBase* base) {
    int level = 0;
    for (const ActLevel& act : kActLevels) {
        if (callback == act.callback && (act.argument[0] == '\0' || argument == act.argument)) {
            level = act.level;
            break;
        }
    }
    // Without a base only the table counts. With a base the writes can raise the level: a table
    // level of 0 and writes needing 3 give 3. Writes that report 0 leave the table level.
    if (base == nullptr) return level;
    const WritingAct* writes = FindWritingAct(callback.c_str(), argument.c_str());
    return writes != nullptr ? std::max(level, LevelOfWrites(*writes, *base)) : level;
}

int LevelOfWidget(const GwCore* widget) { return LevelOfWidgetOn(widget, GateBase(widget).get()); }

bool LevelAllowsAct(const char* callback, const char* argument) {
    // A null widget has no window, so the writes are judged against the active device's base.
    return GetUserLevel() >= LevelOfAct(callback, argument, GateBase(nullptr).get());
}

bool RefusedForLevel(const char* callback, GwCore* parent, const char* argument) {
    const int needed = LevelOfAct(callback, argument, GateBase(parent).get());
    if (GetUserLevel() >= needed) return false;
    // The message names both the level needed and the level in force.
    ShowInfoMessageWith(kInfoLevelTooLow, {GetUserLevelText(needed), GetUserLevelText(GetUserLevel())}, parent);
    return true;
}

void ApplyLevelGates(GwCore* root, const std::function<bool(const GwCore*)>& ownRule) {
    if (root == nullptr) return;
    const std::shared_ptr<const ParaBase> base = GateBase(root);
    Gate(root, ownRule, GetUserLevel(), base.get());
}

void FollowLevelInListedWindows() {
    WindowHandler& list = TheWindowHandler();
    std::vector<GwRef<>> above;
    std::vector<GwRef<>> others;
    // The windows are only sorted here and closed afterwards, because closing runs callbacks that
    // can change the list being walked.
    for (GwCore* window = list.First(); window != nullptr; window = list.Next()) {
        const bool closes = std::any_of(kWindowLevels.begin(), kWindowLevels.end(), [window](const WindowLevel& gate) {
            return window->name() == gate.window && GetUserLevel() < gate.level;
        });
        (closes ? above : others).emplace_back(window);
    }
    // Closing runs the windows' own callbacks: each is looked at again.
    for (GwCore* window : above) {
        // A window destroyed meanwhile, for instance by another window's closing, reads null
        // through its reference and is skipped.
        if (window != nullptr) list.Close(window);
    }
    // The remaining windows are gated against the new level; one gone meanwhile reads null, which
    // ApplyLevelGates ignores.
    for (GwCore* window : others) ApplyLevelGates(window);
}
