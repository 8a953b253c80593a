// A failed device access and the offer to uncouple all devices.
#include "app/services/device_error.h"

#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/tests/services_fixture.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_ref.h"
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

// A poll whose device is silent or garbles the line shows what it keeps up
// to date as not available until the device answers: a window's or a
// container's value widgets (not its buttons nor the containers), else the
// polling widget itself. Greyed is not disabled: the program's own enabled
// state stays and holds again afterwards.
class UnavailableFieldsTest : public DeviceFaultEpisodeRuleTest {
protected:
    void SetUp() override {
        DeviceFaultEpisodeRuleTest::SetUp();
        frame_ = new GwApplFrame("Poller");
        new GwCore(GwLABEL_CLASS, "caption", frame_);
        new GwCore(GwEDIT_CLASS, "field", frame_);
        new GwCore(GwPUSHBUTTON_CLASS, "close", frame_);
        pane_ = new GwCore(GwCONTAINER_CLASS, "pane", frame_);
        new GwCore(GwLABEL_CLASS, "value", pane_);
        new GwCore(GwPUSHBUTTON_CLASS, "reset", pane_);
        lamp_ = new GwCore(GwPICTURE_CLASS, "lamp", frame_);
        frame_->show();
    }
    void TearDown() override {
        if (frame_ != nullptr) frame_->destroy();
        DeviceFaultEpisodeRuleTest::TearDown();
    }
    // A failed access of `poller`'s timer (or of a button's callback when
    // `poll` is false) reported as device error 5.
    void Fail(GwCore* poller, bool poll = true) {
        poller->bind(poll ? GwCB_TIMER : GwCB_ACTIVATE, [this](GwCore*, GwEvent*) {
            ShowDeviceError(5, base);
            return 1;
        });
        gwtest::Fire(poller, poll ? "timer" : "activate");
    }
    std::vector<std::string> Greyed() {
        std::vector<std::string> names;
        for (GwCore* w : {frame_->child("caption"),
                          frame_->child("field"),
                          frame_->child("close"),
                          pane_.get(),
                          pane_->child("value"),
                          pane_->child("reset"),
                          lamp_.get()}) {
            if (w->is_unavailable()) names.push_back(w->name());
        }
        return names;
    }
    GwRef<> frame_;
    GwRef<> pane_;
    GwRef<> lamp_;
};

TEST_F(UnavailableFieldsTest, WhatAPollShowsAsNotAvailable) {
    const std::vector<std::string> all = {"caption", "field", "value", "lamp"};
    Fail(frame_.get());
    EXPECT_EQ(Greyed(), all);
    EXPECT_TRUE(frame_->child("field")->is_enabled());
    EXPECT_FALSE(frame_->child("field")->is_sensitive());
    EXPECT_TRUE(frame_->child("close")->is_sensitive());
    // Polled again while silent: the same, and still one box.
    Fail(frame_.get());
    EXPECT_EQ(Greyed(), all);
    EXPECT_EQ(gwtest::Boxes().size(), 1u);

    ForgetDeviceFaultEpisodes();
    EXPECT_TRUE(Greyed().empty());
    Fail(pane_.get());
    EXPECT_EQ(Greyed(), std::vector<std::string>{"value"});
    ForgetDeviceFaultEpisodes();
    Fail(lamp_.get());
    EXPECT_EQ(Greyed(), std::vector<std::string>{"lamp"});

    // The main window's own timers grey nothing of it.
    ForgetDeviceFaultEpisodes();
    GwCore* main = GetMainWindow();
    ASSERT_NE(main, nullptr);
    const GwRef<> devices(new GwCore(GwMULTILIST_CLASS, "devices", main));
    Fail(main);
    EXPECT_FALSE(devices->is_unavailable());
}

TEST_F(UnavailableFieldsTest, OnlyASilentOrGarbledDeviceInAPollGreysFields) {
    const struct {
        const char* what;
        DeviceFaultKind kind;
        bool onBus;
        bool poll;
        bool greyed;
    } cases[] = {
        {"no answer", DeviceFaultKind::kNoAnswer, true, true, true},
        {"a garbled line", DeviceFaultKind::kTransmission, true, true, true},
        {"a parameter the device lacks", DeviceFaultKind::kAbsent, true, true, false},
        {"a refusal", DeviceFaultKind::kRefused, true, true, false},
        {"no device fault", DeviceFaultKind::kNone, true, true, false},
        {"a base without a bus", DeviceFaultKind::kNoAnswer, false, true, false},
        {"the user's own act", DeviceFaultKind::kNoAnswer, true, false, false},
    };
    for (const auto& c : cases) {
        ForgetDeviceFaultEpisodes();
        hooks.faults[base] = DeviceFault{c.onBus ? &bus : nullptr, 3, c.kind, 0};
        Fail(frame_.get(), c.poll);
        EXPECT_EQ(!Greyed().empty(), c.greyed) << c.what;
    }
}

TEST_F(UnavailableFieldsTest, TheFieldsShowAgainOnceTheDeviceAnswered) {
    frame_->child("field")->disable();
    Fail(frame_.get());
    ShowAnsweredFieldsAgain();
    EXPECT_EQ(Greyed().size(), 4u);
    // Another device's answers end nothing.
    ParaBase* other = FakeBase(2);
    hooks.faults[other] = DeviceFault{&bus, 4, DeviceFaultKind::kNoAnswer, 0};
    hooks.faults[other].answers = 5;
    ShowAnsweredFieldsAgain();
    EXPECT_EQ(Greyed().size(), 4u);
    // The device answered an exchange: everything shows again, and what the
    // program disabled stays disabled.
    hooks.faults[base].answers = 8;
    ShowAnsweredFieldsAgain();
    EXPECT_TRUE(Greyed().empty());
    EXPECT_FALSE(frame_->child("field")->is_enabled());
    EXPECT_TRUE(frame_->child("caption")->is_sensitive());
    // Silent again: a new episode greys them again.
    Fail(frame_.get());
    EXPECT_EQ(Greyed().size(), 4u);
}

// A poll that did not get its turn while the line was busy with failing
// reads is greyed with the one that failed, when its last read went to the
// same device; one that reads another device is not.
TEST_F(UnavailableFieldsTest, EveryPollOfTheSilentDeviceIsGreyedWithTheOneThatFailed) {
    const auto reads = [this](GwCore* poll, int address) {
        poll->bind(GwCB_TIMER, [this, address](GwCore*, GwEvent*) {
            NotePollReads(&bus, address);
            return 1;
        });
        gwtest::Fire(poll, "timer");
    };
    const GwRef<> other(new GwApplFrame("OtherDevice"));
    const GwRef<> otherValue(new GwCore(GwLABEL_CLASS, "value", other.get()));
    reads(pane_.get(), 3);
    reads(other.get(), 4);
    const GwRef<> failing(new GwApplFrame("Failing"));
    Fail(failing.get());
    EXPECT_EQ(Greyed(), std::vector<std::string>{"value"});
    EXPECT_FALSE(otherValue->is_unavailable());
    // It shows again with the others once the device answered.
    hooks.faults[base].answers = 8;
    ShowAnsweredFieldsAgain();
    EXPECT_TRUE(Greyed().empty());
    other->destroy();
    failing->destroy();
}

// The box lets events run and its window closes meanwhile: the uncouple
// question after "Quit" is still asked, over the main window, never over the
// window that is gone.
TEST_F(DeviceErrorTest, TheUncoupleQuestionIsNotPlacedOverAWindowThatClosed) {
    GwRef<> window(new GwApplFrame("Owner"));
    window->show();
    const std::string owner = window->identifier();
    gwtest::AnswerBox(GwRESULT_CANCEL, [&](const GwBoxRecord&) { window->destroy(); });
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_TRUE(ShowDeviceError(5, base, window.get()));
    ASSERT_EQ(gwtest::Boxes().size(), 2u);
    EXPECT_EQ(gwtest::Boxes()[0].parent, owner);
    EXPECT_EQ(gwtest::Boxes()[1].kind, "question");
    EXPECT_NE(gwtest::Boxes()[1].parent, owner);
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_FALSE(DevicesUncoupled);
}

}  // namespace
