// The current user level.
#include "app/services/user_level.h"

#include "platform/base/reset_hooks.h"

namespace {

// The user level sits in one function-local static, built on first use, so every call reads and
// writes the same value.
struct UserLevelState {
    uint16_t Level = kStartUserLevel;
};

UserLevelState& TheUserLevelState() {
    static UserLevelState state;
    return state;
}

// The reset hook swaps in a fresh default state, which puts the level back to kStartUserLevel.
platform::ResetHook UserLevelResetHook([] { TheUserLevelState() = UserLevelState(); });

}  // namespace

uint16_t GetUserLevel() { return TheUserLevelState().Level; }

void SetUserLevel(uint16_t level) { TheUserLevelState().Level = level; }
