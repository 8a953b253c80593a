// The cases of a callback's wait during which the user changes its world:
// each kind of wait a window callback meets, crossed with each change the
// user can make meanwhile. Parameterised tests take every case by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace worldchange {

enum class WaitKind { kTimed, kPump, kBox, kSlowRead };
enum class Change { kCloseWindow, kSetupAgain, kUncouple, kOtherDevice };

struct Case {
    WaitKind wait;
    Change change;
};

inline std::vector<Case> EveryCase() {
    std::vector<Case> cases;
    for (WaitKind wait : {WaitKind::kTimed, WaitKind::kPump, WaitKind::kBox, WaitKind::kSlowRead}) {
        for (Change change : {Change::kCloseWindow, Change::kSetupAgain, Change::kUncouple, Change::kOtherDevice})
            cases.push_back({wait, change});
    }
    return cases;
}

inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const char* waits[] = {"TimedWait", "EventPump", "Box", "SlowRead"};
    const char* changes[] = {"WindowClosed", "SetupMadeAgain", "Uncoupled", "OtherDeviceActive"};
    return std::string(waits[static_cast<int>(info.param.wait)]) + "_" + changes[static_cast<int>(info.param.change)];
}

}  // namespace worldchange
