/*
 * Keeps the scope recorder's settings across an identification run. SaveScopeSettings reads the
 * trigger channel, level, mode, pre-trigger, four channel variables and time base into one
 * process-wide record, marking each value that read without error. RestoreScopeSettings writes
 * back only the marked values. Save must come before restore, since a restore with nothing saved
 * writes nothing. Both always return true.
 */
#include "motor/ident/scope_settings.h"

#include <array>
#include <string>
#include <utility>

#include "platform/base/reset_hooks.h"
#include "scope/recorder/scope_recorder.h"

namespace {

constexpr int kScopeChannelCount = 4;
constexpr size_t kScopeVariableSlotSize = 200;

// The recorder's settings read before a run, with whether each could be read:
// only those are written back.
struct SavedScopeSettings {
    int TriggerChannel = 0;
    float TriggerLevel = 0.0f;
    int TriggerMode = 0;
    float PreTrigger = 0.0f;
    std::array<std::string, kScopeChannelCount> ChannelVariables;
    float TimeBase = 0.0f;

    bool HasTriggerChannel = false;
    bool HasTriggerLevel = false;
    bool HasTriggerMode = false;
    bool HasPreTrigger = false;
    std::array<bool, kScopeChannelCount> HasChannelVariable = {};
    bool HasTimeBase = false;
};

SavedScopeSettings& TheSavedScopeSettings() {
    static SavedScopeSettings state;
    return state;
}

// The reset hook clears the record to its defaults, so a later restore writes nothing.
const platform::ResetHook kResetSavedScope([] { TheSavedScopeSettings() = SavedScopeSettings{}; });

// Whether the getter just called read its value; the engine has shown its
// box for one that did not.
bool ReadOk(ScopeRecorder& scope) {
    const bool ok = !scope.HasError();
    // The error flag is cleared after each check, so the next getter's check sees only its own
    // error.
    scope.ClearError();
    return ok;
}

}  // namespace

bool SaveScopeSettings(DeviceGate device) {
    SavedScopeSettings& saved = TheSavedScopeSettings();
    // Cleared first, so values from an earlier save never survive a failed read.
    saved = SavedScopeSettings{};
    ScopeRecorder scope(std::move(device), "");
    // Clears any error left from before, which would otherwise be charged to the first getter.
    scope.ClearError();
    saved.TriggerChannel = scope.GetTriggerChannel();
    saved.HasTriggerChannel = ReadOk(scope);
    saved.TriggerLevel = static_cast<float>(scope.GetTriggerLevel());
    saved.HasTriggerLevel = ReadOk(scope);
    saved.TriggerMode = scope.GetTriggerMode();
    saved.HasTriggerMode = ReadOk(scope);
    saved.PreTrigger = static_cast<float>(scope.GetPreTrigger());
    saved.HasPreTrigger = ReadOk(scope);
    for (int channel = 0; channel < kScopeChannelCount; ++channel) {
        std::string name = scope.GetChannelVariableName(channel);
        // Names are cut to at most 199 characters. An empty name counts as not read and is not
        // restored.
        if (name.size() >= kScopeVariableSlotSize) name.resize(kScopeVariableSlotSize - 1);
        const bool read = ReadOk(scope) && !name.empty();
        saved.ChannelVariables[channel] = name;
        saved.HasChannelVariable[channel] = read;
    }
    saved.TimeBase = static_cast<float>(scope.GetTimeBase());
    saved.HasTimeBase = ReadOk(scope);
    return true;
}

bool RestoreScopeSettings(DeviceGate device) {
    const SavedScopeSettings& saved = TheSavedScopeSettings();
    ScopeRecorder scope(std::move(device), "");
    if (saved.HasTriggerChannel) scope.SetTriggerChannel(saved.TriggerChannel);
    if (saved.HasTriggerLevel) scope.SetTriggerLevel(saved.TriggerLevel);
    if (saved.HasTriggerMode) scope.SetTriggerMode(saved.TriggerMode);
    if (saved.HasPreTrigger) scope.SetPreTrigger(saved.PreTrigger);
    for (int channel = 0; channel < kScopeChannelCount; ++channel) {
        if (saved.HasChannelVariable[channel])
            scope.SetChannelVariable(channel, saved.ChannelVariables[channel].c_str());
    }
    if (saved.HasTimeBase) scope.SetTimeBase(saved.TimeBase);
    return true;
}
