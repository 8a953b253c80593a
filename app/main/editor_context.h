// What the openers of the parameter editor hand to it: the parameter base to
// edit and the mode it is edited in. The openers set both before they load
// the window "ParameterEditor"; the editor reads them when it is created.
#pragma once

#include <memory>

class DeviceSetupContext;
class ParaBase;

// Modes of the parameter editor.
inline constexpr int kEditorModeOnline = 0;   // the active device's own base
inline constexpr int kEditorModeOffline = 1;  // a copy of the active device's base
inline constexpr int kEditorModeFile = 2;     // a parameter base file

struct ParameterEditorContext {
    // Weak: the base is the program's (the active device's or its own copy
    // of a file) and may go before the next editor opens.
    std::weak_ptr<ParaBase> Base;
    int Mode = kEditorModeOnline;
};

// The one context of the program.
ParameterEditorContext& TheParameterEditorContext();
// What the next parameter editor edits, and how.
void SetParameterEditorContext(std::weak_ptr<ParaBase> base, int mode);

// What brings an open parameter editor onto the active device: the program
// calls it at one place, once a device became active (its setup context
// made, the device's base the one the program holds for it) or once the
// active device was uncoupled (both empty). The editor never looks for a new
// device on its own. Null (the default) does nothing.
using ParameterEditorFollower = void (*)(const std::shared_ptr<DeviceSetupContext>& setup,
                                         const std::shared_ptr<ParaBase>& device);
void SetParameterEditorFollower(ParameterEditorFollower follow);
void FollowActiveDeviceInEditor(const std::shared_ptr<DeviceSetupContext>& setup,
                                const std::shared_ptr<ParaBase>& device);
