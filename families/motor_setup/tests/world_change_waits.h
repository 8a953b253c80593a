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

struct WaitCase {
    int callback;
    Change change;
};

inline std::vector<WaitCase> EveryWaitCase(int callbacks) {
    std::vector<WaitCase> cases;
    for (int callback = 0; callback < callbacks; ++callback) {
        for (Change change : {Change::kCloseWindow, Change::kSetupAgain, Change::kUncouple, Change::kOtherDevice})
            cases.push_back({callback, change});
    }
    return cases;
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
        switch (this->GetParam().change) {
            case Change::kCloseWindow:
                this->DestroyAndFree(this->window_);
                this->window_ = nullptr;
                break;
            case Change::kSetupAgain:
                context->Retire();
                break;
            case Change::kUncouple:
                this->main_->UncoupleAllDevices();
                break;
            case Change::kOtherDevice:
                gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
                this->main_->SetActiveDevice(kOtherAddress);
                break;
        }
        // What the change itself sent (the uncoupling's and the activation's
        // telegrams) and showed is not the callback's.
        heardAtChange_ = this->Heard().size();
        otherHeardAtChange_ = this->drives_.at(kOtherAddress)->Capture().TelegramTexts().size();
        boxesAtChange_ = this->NewBoxes().size();
        changed_ = true;
    }

    // What the callback's drive heard after the change, and what was written
    // to the other drive.
    std::vector<std::string> HeardAfterChange() {
        std::vector<std::string> after;
        const std::vector<std::string> heard = this->Heard();
        for (size_t i = heardAtChange_; i < heard.size(); ++i) after.push_back(heard[i]);
        const std::vector<std::string> other = this->drives_.at(kOtherAddress)->Capture().TelegramTexts();
        for (size_t i = otherHeardAtChange_; i < other.size(); ++i) {
            if (other[i].rfind("W ", 0) == 0) after.push_back("other " + other[i]);
        }
        return after;
    }

    // The callback stopped at the change: nothing more reached either drive
    // and no box followed.
    void ExpectStoppedAtTheChange() {
        ASSERT_TRUE(changed_);
        EXPECT_EQ(HeardAfterChange(), std::vector<std::string>{});
        EXPECT_EQ(this->NewBoxes().size(), boxesAtChange_);
    }

    size_t heardAtChange_ = 0;
    size_t otherHeardAtChange_ = 0;
    size_t boxesAtChange_ = 0;
    bool changed_ = false;
};

}  // namespace motorwaits
