// The cases of a callback's wait during which the user changes its world:
// each kind of wait a window callback meets, crossed with each change the
// user can make meanwhile. Parameterised tests take every case by name.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace worldchange {

enum class WaitKind { kTimed, kPump, kBox, kSlowRead };
enum class Change { kCloseWindow, kSetupAgain, kUncouple, kOtherDevice };

struct Case {
    WaitKind wait;
    Change change;
};

inline constexpr Change kEveryChange[] = {
    Change::kCloseWindow, Change::kSetupAgain, Change::kUncouple, Change::kOtherDevice};

// The changes a window without a setup context of its own can meet (there
// is nothing of it to be made again).
inline constexpr Change kChangesWithoutSetup[] = {Change::kCloseWindow, Change::kUncouple, Change::kOtherDevice};

inline std::vector<Case> EveryCase() {
    std::vector<Case> cases;
    for (WaitKind wait : {WaitKind::kTimed, WaitKind::kPump, WaitKind::kBox, WaitKind::kSlowRead}) {
        for (Change change : kEveryChange) cases.push_back({wait, change});
    }
    return cases;
}

// A test's own callback (its enum or its index in the test's table) and
// the change made during its wait.
template <typename Callback>
struct CallbackCase {
    Callback callback;
    Change change;
};

// Each of the callbacks crossed with each change, callback by callback.
template <typename Callbacks>
auto EveryCallbackCase(const Callbacks& callbacks) {
    using Callback = std::decay_t<decltype(*std::begin(callbacks))>;
    std::vector<CallbackCase<Callback>> cases;
    for (const Callback& callback : callbacks) {
        for (Change change : kEveryChange) cases.push_back({callback, change});
    }
    return cases;
}

template <typename Callback>
std::vector<CallbackCase<Callback>> EveryCallbackCase(std::initializer_list<Callback> callbacks) {
    return EveryCallbackCase<std::initializer_list<Callback>>(callbacks);
}

inline const char* ChangeName(Change change) {
    const char* changes[] = {"WindowClosed", "SetupMadeAgain", "Uncoupled", "OtherDeviceActive"};
    return changes[static_cast<int>(change)];
}

inline std::string ChangeCaseName(const ::testing::TestParamInfo<Change>& info) { return ChangeName(info.param); }

inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const char* waits[] = {"TimedWait", "EventPump", "Box", "SlowRead"};
    return std::string(waits[static_cast<int>(info.param.wait)]) + "_" + ChangeName(info.param.change);
}

}  // namespace worldchange
