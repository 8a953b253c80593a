// One episode, one box: a drive that falls silent while windows poll it gives
// one error box, none more after OK until it answered again, and the polls
// read values again once it answers; a parameter the drive lacks gives a
// poll no box at all. The user's own acts report every failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/tests/main_fixture.h"
#include "app/services/device_error.h"
#include "app/services/program_flags.h"
#include "parameters/parabase/para_base.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using maintest::kAddress;
using maintest::MainTest;

constexpr uint32_t kPollMs = 1500;
constexpr uint32_t kMinute = 60000;

class DeviceFaultEpisodeTest : public MainTest {
protected:
    struct Poll {
        int reads = 0;
        int failures = 0;
    };

    // A shown window whose timer reads `number` from the active drive every
    // 1.5 s as a polling window does: through the timer guard, and a failed
    // read reported as device error 5 over the window.
    GwRef<> PollingWindow(const char* name, int number, Poll& poll) {
        GwCore* frame = new GwApplFrame(name);
        frame->show();
        frame->bind(GwCB_TIMER, [this, number, &poll](GwCore* window, GwEvent*) {
            if (!main_->CheckTimerIntegrity(window, true)) return 1;
            ParaBase* base = main_->ActiveParaBase();
            if (base == nullptr) return 1;
            if (base->ReadBusParameter(number, 0, 1) == 0) {
                ++poll.reads;
                return 1;
            }
            ++poll.failures;
            (void)ShowDeviceError(5, base, window);
            return 1;
        });
        frame->start_timer(kPollMs);
        return GwRef<>(frame);
    }

    // The error boxes shown since the last call.
    std::vector<std::string> NewErrorBoxes() {
        std::vector<std::string> boxes;
        const std::vector<GwBoxRecord>& all = gwtest::Boxes();
        for (; seen_ < all.size(); ++seen_) {
            if (all[seen_].kind == "error") boxes.push_back(all[seen_].text);
        }
        return boxes;
    }

    void SetUp() override {
        MainTest::SetUp();
        Activate();
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "error");
        BusTransferFlag = false;
        NewErrorBoxes();
    }

    sim::VirtualDrive& Drive() { return *drives_.at(kAddress); }

private:
    size_t seen_ = 0;
};

TEST_F(DeviceFaultEpisodeTest, ASilentDriveGivesOneBoxUntilItAnswersAgain) {
    Poll state, type;
    const GwRef<> stateWindow = PollingWindow("StatePoll", 403, state);
    const GwRef<> typeWindow = PollingWindow("TypePoll", 91, type);
    gwtest::Advance(5000);
    ASSERT_GT(state.reads, 0);
    ASSERT_GT(type.reads, 0);
    EXPECT_TRUE(NewErrorBoxes().empty());

    // The line goes silent: one box in a minute, whatever both windows poll.
    Drive().Detach();
    gwtest::Advance(kMinute);
    EXPECT_GT(state.failures + type.failures, 2);
    const std::vector<std::string> boxes = NewErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("No acknowlege of device"), std::string::npos) << boxes[0];
    EXPECT_FALSE(DevicesUncoupled);

    // The user's own act still reports its failure, every time.
    ParaBase* base = main_->ActiveParaBase();
    ASSERT_NE(base->ReadBusParameter(403, 0, 1), 0);
    EXPECT_TRUE(ShowDeviceError(5, base));
    EXPECT_TRUE(ShowDeviceError(5, base));
    EXPECT_EQ(NewErrorBoxes().size(), 2u);
    gwtest::Advance(kMinute);
    EXPECT_TRUE(NewErrorBoxes().empty());

    // The drive answers again: the windows read values without a restart.
    const int readsBefore = state.reads + type.reads;
    Drive().AttachTo(line_);
    gwtest::Advance(5000);
    EXPECT_GT(state.reads + type.reads, readsBefore + 2);
    EXPECT_TRUE(NewErrorBoxes().empty());

    // A new silence is a new episode: one box again.
    Drive().Detach();
    gwtest::Advance(kMinute);
    EXPECT_EQ(NewErrorBoxes().size(), 1u);
    EXPECT_TRUE(stateWindow != nullptr && typeWindow != nullptr);
}

TEST_F(DeviceFaultEpisodeTest, AParameterTheDriveLacksGivesAPollNoBox) {
    Poll lacking, present;
    const GwRef<> lackingWindow = PollingWindow("ManualPositioning", 237, lacking);
    const GwRef<> presentWindow = PollingWindow("StatePoll", 403, present);
    gwtest::Advance(kMinute);
    EXPECT_GT(lacking.failures, 30);
    EXPECT_EQ(lacking.reads, 0);
    EXPECT_GT(present.reads, 30);
    EXPECT_TRUE(NewErrorBoxes().empty());
    EXPECT_TRUE(gwtest::Boxes().empty() || gwtest::Boxes().back().kind != "question");

    // Asked for by the user, the same read says why it failed, and the
    // drive that answered is not offered to be uncoupled.
    ParaBase* base = main_->ActiveParaBase();
    ASSERT_NE(base->ReadBusParameter(237, 0, 1), 0);
    gwtest::AnswerBox(GwRESULT_CANCEL);
    EXPECT_TRUE(ShowDeviceError(5, base));
    const std::vector<std::string> boxes = NewErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "There's no valid parameter on number 237!");
    EXPECT_NE(gwtest::Boxes().back().kind, "question");
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_TRUE(lackingWindow != nullptr && presentWindow != nullptr);
}

// The base knows the parameter but the drive refuses to read it (it lacks
// it): the window's poll reads it once, and neither that nor the polls after
// it give a box. Another window finds it out for itself; the user's own read
// still asks the drive.
TEST_F(DeviceFaultEpisodeTest, AParameterTheDriveRefusesIsReadOnceByEachPollingWindow) {
    constexpr int kLacking = 151;
    const auto heard = [this] {
        size_t n = 0;
        for (const std::string& r : Requests()) n += r == "R20151";
        return n;
    };
    Drive().Table().Remove(kLacking);
    ClearCaptures();
    Poll lacking, present;
    const GwRef<> lackingWindow = PollingWindow("ManualPositioning", kLacking, lacking);
    const GwRef<> presentWindow = PollingWindow("StatePoll", 403, present);
    gwtest::Advance(kMinute);
    EXPECT_GT(lacking.failures, 30);
    EXPECT_EQ(lacking.reads, 0);
    EXPECT_GT(present.reads, 30);
    EXPECT_EQ(heard(), 1u);
    EXPECT_TRUE(NewErrorBoxes().empty());
    EXPECT_TRUE(gwtest::Boxes().empty());

    Poll other;
    const GwRef<> otherWindow = PollingWindow("OtherWindow", kLacking, other);
    gwtest::Advance(kMinute);
    EXPECT_EQ(heard(), 2u);
    EXPECT_TRUE(gwtest::Boxes().empty());

    // Asked for by the user, the drive is asked again; the box says the
    // parameter is missing and offers no uncoupling of a drive that answered.
    ParaBase* base = main_->ActiveParaBase();
    ASSERT_NE(base->ReadBusParameter(kLacking, 0, 1), 0);
    EXPECT_EQ(heard(), 3u);
    EXPECT_TRUE(base->LastFailureLacksParameter());
    gwtest::AnswerBox(GwRESULT_CANCEL);
    EXPECT_TRUE(ShowDeviceError(5, base));
    ASSERT_EQ(NewErrorBoxes().size(), 1u);
    EXPECT_NE(gwtest::Boxes().back().kind, "question");
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_TRUE(lackingWindow != nullptr && presentWindow != nullptr && otherWindow != nullptr);
}

TEST_F(DeviceFaultEpisodeTest, UncoupledAfterASilenceTheSameDriveIsFoundAndReadAgain) {
    Poll state;
    const GwRef<> window = PollingWindow("StatePoll", 403, state);
    Drive().Detach();
    // Quit, then yes to uncoupling: the next device-bound tick uncouples.
    gwtest::AnswerBox(GwRESULT_CANCEL);
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::Advance(kMinute);
    EXPECT_EQ(NewErrorBoxes().size(), 1u);
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_EQ(main_->GetActiveAddress(), -1);
    EXPECT_EQ(main_->ActiveParaBase(), nullptr);
    EXPECT_EQ(main_->FoundDevices()[0], -1);
    EXPECT_FALSE(UncouplingPending);
    EXPECT_GT(display_.Count("ClearActiveDeviceFields"), 0u);
    EXPECT_GT(display_.Count("UpdateMainTitle"), 0u);

    // The drive answers on the same port again: the search finds it and it
    // is read again.
    Drive().AttachTo(line_);
    main_->SearchDevice();
    ASSERT_EQ(main_->FoundDevices()[0], kAddress);
    ASSERT_TRUE(main_->SetActiveDevice(kAddress));
    ParaBase* base = main_->ActiveParaBase();
    ASSERT_NE(base, nullptr);
    Drive().ClearCapture();
    EXPECT_EQ(base->ReadBusParameter(403, 0, 1), 0) << base->MessageBuffer;
    EXPECT_FALSE(Drive().Capture().Requests().empty());
    EXPECT_TRUE(NewErrorBoxes().empty());
    EXPECT_TRUE(window == nullptr || window != nullptr);
}

}  // namespace
