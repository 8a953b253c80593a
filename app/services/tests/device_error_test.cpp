// A failed device access and the offer to uncouple all devices.
#include "app/services/device_error.h"

#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/tests/services_fixture.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

class DeviceErrorTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        OpenFiles("[Main-Messages]\nMN_00005=Device error\nMN_00141=Uncouple\nMN_00142=Uncouple now\n");
        UseShippedDefinitions();
        MakeMainWindow();
        hooks.baseErrors[base] = "No acknowlege of device";
        hooks.basesOnBus[base] = true;
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const GwBoxRecord& box : gwtest::Boxes()) texts.push_back(box.kind + ": " + box.text);
        return texts;
    }
    ParaBase* base = FakeBase(1);
};

TEST_F(DeviceErrorTest, NumberZeroShowsNothing) {
    EXPECT_FALSE(ShowDeviceError(0, base));
    EXPECT_TRUE(gwtest::Boxes().empty());
}

TEST_F(DeviceErrorTest, ConfirmedErrorOrDeclinedUncouplingLetsTheCallerGoOn) {
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_TRUE(ShowDeviceError(5, base));
    gwtest::AnswerBox(GwRESULT_CANCEL);
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_TRUE(ShowDeviceError(5, base));
    const std::vector<std::string> expected = {
        "error: No acknowlege of device!", "error: No acknowlege of device!", "question: Uncouple?"};
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_FALSE(DevicesUncoupled);
    EXPECT_FALSE(UncouplingPending);
}

TEST_F(DeviceErrorTest, BaseWithoutBusAsksNothingMore) {
    hooks.basesOnBus.clear();
    gwtest::AnswerBox(GwRESULT_CANCEL);
    EXPECT_TRUE(ShowDeviceError(5, base));
    EXPECT_EQ(gwtest::Boxes().size(), 1u);
}

TEST_F(DeviceErrorTest, UncouplingWaitsUnlessTheWriteLockHolderAgrees) {
    struct Case {
        bool lockHeld;
        int warningAnswer;  // 0: no warning expected
        bool pending;
        int uncoupled;
    };
    const Case cases[] = {
        {false, 0, true, 0},
        {true, GwRESULT_YES, false, 1},
        {true, GwRESULT_NO, true, 0},
    };
    for (const Case& c : cases) {
        hooks.writeLockHeld = c.lockHeld;
        hooks.uncoupleCalls = 0;
        DevicesUncoupled = false;
        UncouplingPending = false;
        gwtest::AnswerBox(GwRESULT_CANCEL);
        gwtest::AnswerBox(GwRESULT_YES);
        if (c.warningAnswer != 0) gwtest::AnswerBox(c.warningAnswer);
        EXPECT_FALSE(ShowDeviceError(5, base));
        EXPECT_TRUE(DevicesUncoupled);
        EXPECT_EQ(UncouplingPending, c.pending) << c.lockHeld << c.warningAnswer;
        EXPECT_EQ(hooks.uncoupleCalls, c.uncoupled) << c.lockHeld << c.warningAnswer;
    }
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_EQ(BoxTexts().back(), "warning: Uncouple now!");
}

}  // namespace

namespace {

TEST_F(DeviceErrorTest, ErrorUnseenBehindAnOpenErrorBoxAsksNoQuestion) {
    ErrorBoxFlag = true;
    EXPECT_TRUE(ShowDeviceError(5, base));
    EXPECT_TRUE(gwtest::Boxes().empty());
    EXPECT_FALSE(DevicesUncoupled);
    EXPECT_FALSE(UncouplingPending);
}

}  // namespace

namespace {

// One episode, one box: what a poll (a timer's callback) and what the user's
// own act (any other callback) are shown of a device fault.
class DeviceFaultEpisodeRuleTest : public DeviceErrorTest {
protected:
    void SetUp() override {
        DeviceErrorTest::SetUp();
        hooks.faults[base] = DeviceFault{&bus, 3, DeviceFaultKind::kNoAnswer, 7};
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "error");
    }
    // Reports device error 5 for `reported` from a timer's callback (a poll)
    // or from a button's (the user's act); the error boxes it showed.
    size_t Report(bool poll, ParaBase* reported = nullptr) {
        const size_t before = gwtest::Boxes().size();
        GwCore* frame = new GwApplFrame(poll ? "Poller" : "Pressed");
        frame->bind(poll ? GwCB_TIMER : GwCB_ACTIVATE, [reported, this](GwCore*, GwEvent*) {
            EXPECT_TRUE(ShowDeviceError(5, reported != nullptr ? reported : base));
            return 1;
        });
        gwtest::Fire(frame, poll ? "timer" : "activate");
        frame->destroy();
        return gwtest::Boxes().size() - before;
    }
    int bus = 0;
};

TEST_F(DeviceFaultEpisodeRuleTest, APollRepeatsNoBoxUntilTheDeviceAnswered) {
    EXPECT_EQ(Report(true), 1u);
    EXPECT_EQ(Report(true), 0u);
    EXPECT_EQ(Report(true), 0u);
    // The user's own act reports every time, and ends nothing.
    EXPECT_EQ(Report(false), 1u);
    EXPECT_EQ(Report(false), 1u);
    EXPECT_EQ(Report(true), 0u);
    // Another kind of fault of the same device, or the same fault of another
    // device, is an episode of its own.
    hooks.faults[base].kind = DeviceFaultKind::kTransmission;
    EXPECT_EQ(Report(true), 1u);
    ParaBase* other = FakeBase(2);
    hooks.basesOnBus[other] = true;
    hooks.faults[other] = DeviceFault{&bus, 4, DeviceFaultKind::kNoAnswer, 0};
    EXPECT_EQ(Report(true, other), 1u);
    EXPECT_EQ(Report(true, other), 0u);
    // The device answered an exchange since: the next silence is a new
    // episode.
    hooks.faults[base] = DeviceFault{&bus, 3, DeviceFaultKind::kNoAnswer, 8};
    EXPECT_EQ(Report(true), 1u);
    EXPECT_EQ(Report(true), 0u);
    // Uncoupling forgets what was reported.
    ForgetDeviceFaultEpisodes();
    EXPECT_EQ(Report(true), 1u);
}

TEST_F(DeviceFaultEpisodeRuleTest, WhatNoEpisodeHolds) {
    struct Case {
        const char* what;
        DeviceFaultKind kind;
        bool onBus;
        size_t pollBoxes;  // boxes of two polls in a row
        size_t userBoxes;  // boxes of the user's act
    };
    const Case cases[] = {
        {"a parameter the device lacks", DeviceFaultKind::kAbsent, true, 0, 1},
        {"a refusal", DeviceFaultKind::kRefused, true, 1, 1},
        {"no device fault", DeviceFaultKind::kNone, true, 2, 1},
        {"a base without a bus", DeviceFaultKind::kNoAnswer, false, 2, 1},
    };
    for (const Case& c : cases) {
        ForgetDeviceFaultEpisodes();
        hooks.faults[base] = DeviceFault{c.onBus ? &bus : nullptr, 3, c.kind, 0};
        EXPECT_EQ(Report(true) + Report(true), c.pollBoxes) << c.what;
        EXPECT_EQ(Report(false), c.userBoxes) << c.what;
    }
}

TEST_F(DeviceFaultEpisodeRuleTest, QuitAsksToUncoupleOnlyADeviceThatDidNotAnswer) {
    const struct {
        DeviceFaultKind kind;
        bool asked;
    } cases[] = {
        {DeviceFaultKind::kNoAnswer, true},
        {DeviceFaultKind::kTransmission, true},
        {DeviceFaultKind::kRefused, true},
        {DeviceFaultKind::kNone, true},
        {DeviceFaultKind::kAbsent, false},
    };
    for (const auto& c : cases) {
        ForgetDeviceFaultEpisodes();
        hooks.faults[base] = DeviceFault{&bus, 3, c.kind, 0};
        const size_t before = gwtest::Boxes().size();
        gwtest::AnswerBox(GwRESULT_CANCEL);
        if (c.asked) gwtest::AnswerBox(GwRESULT_NO);
        EXPECT_TRUE(ShowDeviceError(5, base));
        EXPECT_EQ(gwtest::Boxes().size() - before, c.asked ? 2u : 1u) << static_cast<int>(c.kind);
        EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    }
    EXPECT_FALSE(DevicesUncoupled);
}

TEST_F(DeviceFaultEpisodeRuleTest, TheBaseErrorBoxesOfAPollFollowTheRuleAsWell) {
    GwCore* frame = new GwApplFrame("Poller");
    int shown = 0;
    frame->bind(GwCB_TIMER, [&](GwCore*, GwEvent*) {
        // While left out, the box answers as while another box is open.
        if (ShowErrorMessageFor(kParaBaseErrorMessage, base)) ++shown;
        return 1;
    });
    for (int i = 0; i < 3; ++i) gwtest::Fire(frame, "timer");
    frame->destroy();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gwtest::Boxes().size(), 1u);
}

}  // namespace
