// The motor windows' callbacks while the user changes their world at the
// first point they let events run (a take-over's event pump, a readiness
// check's wait, an activity wait): the window closed, its setup context
// retired, the devices uncoupled or another device made active. A fixture
// of the device-window tests is given this mixin; each case names the
// callback (by its index in the test's own table) and the change.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace motorwaits {

using worldchange::Change;

using WaitCase = worldchange::CallbackCase<int>;

inline std::vector<WaitCase> EveryWaitCase(int callbacks) {
    std::vector<int> indices;
    for (int callback = 0; callback < callbacks; ++callback) indices.push_back(callback);
    return worldchange::EveryCallbackCase(indices);
}

// The case's name from the callbacks' names in the test's table.
template <size_t N>
std::string WaitCaseName(const char* const (&callbacks)[N], const ::testing::TestParamInfo<WaitCase>& info) {
    const char* changes[] = {"WindowClosed", "SetupRetired", "Uncoupled", "OtherDeviceActive"};
    return std::string(callbacks[info.param.callback]) + "_" + changes[static_cast<int>(info.param.change)];
}

template <typename Fixture>
class WorldChangeDuringWait : public Fixture, public ::testing::WithParamInterface<WaitCase> {
protected:
    static constexpr int kOtherAddress = 5;

    void SetUp() override {
        Fixture::SetUp();
        this->AddKnownDrive(kOtherAddress);
    }

    // Makes the case's change at the first point the callback lets events
    // run, with `context` the setup context of the window under test.
    void ChangeAtFirstWait(devicewintest::TestContext* context) {
        this->Drive().ClearCapture();
        this->drives_.at(kOtherAddress)->ClearCapture();
        this->MarkBoxes();
        gwtest::At(0, [this, context] { MakeChange(context); });
    }

    void MakeChange(devicewintest::TestContext* context) {
        this->ApplyWorldChange(this->GetParam().change, context, kOtherAddress, GwRESULT_OK);
        if (this->GetParam().change == Change::kCloseWindow) this->window_ = nullptr;
    }

    // The callback stopped at the change: nothing more reached either drive
    // and no box followed.
    void ExpectStoppedAtTheChange() {
        ASSERT_TRUE(this->changed_);
        EXPECT_EQ(this->HeardAfterChange(), std::vector<std::string>{});
        EXPECT_EQ(this->NewBoxes().size(), this->boxesAtChange_);
    }
};

}  // namespace motorwaits
