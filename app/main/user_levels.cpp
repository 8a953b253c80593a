/*
 * Keeps the access codes of user levels 2 to 6, the control code and the hand-mode flag in one
 * lazily created state object, and derives the current level from them. The refresh functions
 * reset the codes to their defaults and then read them from the active device or a given base.
 * ComputeUserLevel turns the codes into a level and shows it, and the getters and setters serve
 * the identification dialog. A platform reset hook swaps the whole state for a fresh default one.
 */
#include "app/main/user_levels.h"

#include <array>

#include "app/main/main_display.h"
#include "app/main/main_object.h"
#include "app/services/app_files.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "parameters/parabase/parameter_name.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// Level 1 never has a code, so the level tables and loops start at 2.
constexpr int kLowestCodedLevel = 2;
constexpr int kHighestLevel = 6;

// Pairs a parameter number with the name it must carry before it is read.
struct CodeParameter {
    int number;
    const char* name;
};
// Parameters 362 to 366 hold the codes of levels 2 to 6, 367 the control code.
constexpr CodeParameter kLevelCodeParameters[] = {
    {362, "PSW2"},
    {363, "PSW3"},
    {364, "PSW4"},
    {365, "PSW5"},
    {366, "PSW6"},
};
constexpr CodeParameter kControlCodeParameter = {367, "PSWCT"};

// Codes is indexed by level, so entries 0 and 1 stay unused; the initializer gives the defaults
// that ResetAccessCodes copies back.
struct LevelState {
    std::array<uint32_t, kHighestLevel + 1> Codes{0, 0, 0, 0, 0, 915, 372};
    uint32_t ControlCode = 0;
    bool HandModeEnabled = false;
    uint16_t Selected = 0;
    GwRef<> LevelTexts;
};

// A function-local static, so the state is built on first use and shared by every function here.
LevelState& TheLevelState() {
    static LevelState state;
    return state;
}

// Replaces every field, including the loaded level texts and the selected level, whenever the
// platform runs its reset hooks.
platform::ResetHook UserLevelsResetHook([] { TheLevelState() = LevelState(); });

// Reads a code parameter when its name fits; a failed read keeps `code`.
void ReadCode(ParaBase& base, const CodeParameter& p, bool fromDevice, uint32_t* code) {
    // When the number does not carry the expected name, nothing is read and the current code
    // stays.
    if (!HasParameterTrimmedNamed(base, p.number, p.name)) return;
    uint32_t value = 0;
    // From the device when fromDevice is set, otherwise from the base's table.
    const int result = fromDevice ? base.ReadValueU32(p.number, &value) : base.GetValueU32(p.number, &value);
    if (result == kParaOk) *code = value;
}

void ReadLevelCodes(ParaBase& base, bool fromDevice) {
    // Five iterations (i = 0..4) map the five table entries onto Codes[2] to Codes[6].
    for (int i = 0; i < kHighestLevel - 1; ++i) {
        ReadCode(base, kLevelCodeParameters[i], fromDevice, &TheLevelState().Codes[kLowestCodedLevel + i]);
    }
}

}  // namespace

void ResetAccessCodes() {
    // Only the codes are reset; hand mode, the selected level and the loaded texts keep their
    // values.
    TheLevelState().Codes = LevelState().Codes;
    TheLevelState().ControlCode = 0;
}

void ReadAccessCodes() {
    ResetAccessCodes();
    ParaBase* base = Main::ActiveBase();
    // With no active base the defaults stay, so the control code stays 0.
    if (base == nullptr) return;
    ReadLevelCodes(*base, true);
    ReadCode(*base, kControlCodeParameter, true, &TheLevelState().ControlCode);
}

void ReadAccessCodesFrom(ParaBase* base) {
    ResetAccessCodes();
    if (base == nullptr) return;
    // The control code is not read here, so it stays 0 after the reset.
    ReadLevelCodes(*base, base->IsOnline());
}

void ComputeUserLevel() {
    uint16_t level = 1;
    // Scans from level 6 down; with the defaults (5 and 6 coded, 4 free) the result is 4.
    for (int l = kHighestLevel; l >= kLowestCodedLevel; --l) {
        if (TheLevelState().Codes[l] == 0) {
            level = static_cast<uint16_t>(l);
            break;
        }
    }
    GwProfile* profile = MainProfile();
    if (profile != nullptr && profile->select_section("AutoStart")) {
        const int admin = profile->read_int("AdmPsw");
        // AdmPsw can only raise the level, and 0 leaves it unchanged; for example, AdmPsw 6 over a
        // computed 4 gives 6.
        if (admin != 0 && admin > level) level = static_cast<uint16_t>(admin);
    }
    SetUserLevel(level);
    ShowUserLevel();
}

void RefreshUserLevel() {
    // Without an online device, no codes are read and the ones already held are used.
    if (Main::OnlineDevicePresent()) ReadAccessCodes();
    ComputeUserLevel();
    // Runs after the read, so a device without a control code (0) enables hand mode.
    TheLevelState().HandModeEnabled = TheLevelState().ControlCode == 0;
    UpdateLevelDependentTools();
}

void RefreshUserLevelOffline(ParaBase* base) {
    // Returns early so that a file's codes never replace those of a device that is online.
    if (Main::OnlineDevicePresent()) return;
    ReadAccessCodesFrom(base);
    ComputeUserLevel();
    // The file's level holds in the menus and tools at once, as a device's does.
    UpdateLevelDependentTools();
}

void ShowUserLevel() {
    if (MainDisplay* display = GetMainDisplay()) display->ShowUserLevelText(GetUserLevelText(GetUserLevel()));
}

std::string GetUserLevelText(int level) {
    // Loaded on first use only; after a failed load, each call tries again.
    if (TheLevelState().LevelTexts == nullptr) {
        TheLevelState().LevelTexts = GwRcMgr::load(GetMainWindow(), kUserProfileTextWindow, 1);
    }
    if (TheLevelState().LevelTexts == nullptr) return "Level " + std::to_string(level);
    GwCore* child = TheLevelState().LevelTexts->frame_child(std::to_string(level));
    // An empty string when the window has no child named after the level.
    return child != nullptr ? child->text() : std::string();
}

uint32_t GetAccessCode(int level) {
    // The range check keeps levels 0, 1 and those above 6 out of the array and gives them 0.
    return level >= kLowestCodedLevel && level <= kHighestLevel ? TheLevelState().Codes[level] : 0;
}

uint32_t GetControlCode() { return TheLevelState().ControlCode; }
bool IsHandModeEnabled() { return TheLevelState().HandModeEnabled; }
uint16_t GetSelectedUserLevel() { return TheLevelState().Selected; }

void SetHandModeEnabled(bool on) { TheLevelState().HandModeEnabled = on; }
void SetSelectedUserLevel(uint16_t level) { TheLevelState().Selected = level; }
