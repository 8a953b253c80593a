/*
 * Keeps the editor context and the follower function in function-local statics, which the Set
 * functions fill and a reset hook clears. FollowActiveDeviceInEditor forwards to the follower and
 * does nothing while none is set.
 */
#include "app/main/editor_context.h"

#include <utility>

#include "platform/base/reset_hooks.h"

ParameterEditorContext& TheParameterEditorContext() {
    static ParameterEditorContext context;
    return context;
}

void SetParameterEditorContext(std::weak_ptr<ParaBase> base, int mode) {
    TheParameterEditorContext() = {std::move(base), mode};
}

namespace {

ParameterEditorFollower& Follower() {
    static ParameterEditorFollower follow = nullptr;
    return follow;
}

// Clearing both means nothing from before a reset reaches the next editor or follows a device.
platform::ResetHook ResetState([] {
    TheParameterEditorContext() = {};
    Follower() = nullptr;
});

}  // namespace

void SetParameterEditorFollower(ParameterEditorFollower follow) { Follower() = follow; }

void FollowActiveDeviceInEditor(const std::shared_ptr<DeviceSetupContext>& setup,
                                const std::shared_ptr<ParaBase>& device) {
    if (Follower() != nullptr) Follower()(setup, device);
}
