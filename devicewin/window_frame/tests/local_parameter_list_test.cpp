// The local parameter list on the virtual drive: reading by the read rule,
// refreshing one pair, and the pairs it does not hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/window_frame/local_parameter_list.h"
#include "sim/drive_faults.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

const LocalParameter kEntries[] = {{kToggles, 0}, {kToggles, 1}, {kSpeed, 0}};

class LocalListTest : public DeviceWindowTest {
public:
    void SetUp() override {
        DeviceWindowTest::SetUp();
        Drive().Table().Find(kToggles)->elements = {6, 9};
        Drive().Table().Find(kSpeed)->value = 42;
        Drive().ClearCapture();
    }
    // The device of a window on a fresh context, through a call of the
    // test's own (as a callback's).
    WindowDevice Device(bool online) {
        OpenWindow("label Foo { }", MakeContext(online));
        call_ = std::make_unique<WindowCallContext>(window_);
        return call_->Device();
    }
    std::unique_ptr<WindowCallContext> call_;
};

TEST_F(LocalListTest, ReadsEveryPairByTheReadRule) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Drive().ClearCapture();
        LocalParameterList list(Device(online), kEntries, 3);
        EXPECT_EQ(list.Count(), 3);
        if (online) {
            EXPECT_EQ(Heard(), (std::vector<std::string>{"R 700240000001", "R 700240000101", "R 20012"}));
            EXPECT_EQ(list.Value(list.IndexOf(kToggles, 0)), 6.0);
            EXPECT_EQ(list.Value(list.IndexOf(kToggles, 1)), 9.0);
            EXPECT_EQ(list.Value(list.IndexOf(kSpeed, 0)), 42.0);
        } else {
            EXPECT_TRUE(Heard().empty());
            double stored = 0.0;
            contexts_.back()->Base->GetValueDouble(kSpeed, &stored, 0);
            EXPECT_EQ(list.Value(2), stored);
        }
        EXPECT_EQ(list.IndexOf(kToggles, 1), 1);
    }
}

TEST_F(LocalListTest, ReadValueReadsOnlyThatPairAgain) {
    LocalParameterList list(Device(true), kEntries, 3);
    Drive().Table().Find(kToggles)->elements = {6, 11};
    Drive().Table().Find(kSpeed)->value = 43;
    Drive().ClearCapture();
    EXPECT_TRUE(list.ReadValue(kToggles, 1));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 700240000101"}));
    EXPECT_EQ(list.Value(1), 11.0);
    EXPECT_EQ(list.Value(2), 42.0);
}

TEST_F(LocalListTest, APairNotHeldIsReportedAndHasNoPosition) {
    LocalParameterList list(Device(true), kEntries, 3);
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(list.IndexOf(14, 0), -1);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].text,
              "Parameter 14.0 is not member of local parameter list!\n Please contact your manufactor.");
    EXPECT_EQ(list.Value(-1), 0.0);
    Drive().ClearCapture();
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_FALSE(list.ReadValue(14, 0));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(LocalListTest, AFailedReadEmptiesTheList) {
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20012").Times(sim::kForever));
    MarkBoxes();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    LocalParameterList list(Device(true), kEntries, 3);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_FALSE(NewBoxes().empty());
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    // Nothing left to index, and nothing read for it.
    EXPECT_EQ(list.IndexOf(kToggles, 0), -1);
    EXPECT_EQ(list.Value(list.IndexOf(kToggles, 0)), 0.0);
    EXPECT_EQ(list.Value(0), 0.0);
    Drive().ClearCapture();
    EXPECT_FALSE(list.ReadValue(kToggles, 0));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(LocalListTest, AListOfNoEntriesReadsNothing) {
    LocalParameterList list(Device(true), kEntries, 0);
    EXPECT_TRUE(list.ReadAll());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(Heard().empty());
}

// A read that waits long for its reply lets events run; the window's setup
// context retired or its window closed during the first read empties the
// list without the error box, and nothing more is read.
class SlowLocalListTest : public LocalListTest, public ::testing::WithParamInterface<bool> {
public:
    // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
    // events run after each second.
    SlowLocalListTest() { baud_ = 1200; }
};

TEST_P(SlowLocalListTest, AChangeDuringAReadEmptiesTheListWithoutABox) {
    const bool close = GetParam();
    WindowDevice device = Device(true);
    Drive().ClearCapture();
    MarkBoxes();
    Drive().SetReplyDelayUs(1'500'000);
    gwtest::At(900, [this, close] {
        if (close) {
            DestroyAndFree(window_);
        } else {
            contexts_.back()->Retire();
        }
    });
    LocalParameterList list(device, kEntries, 3);
    Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    EXPECT_TRUE(list.Changed());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 700240000001"}));
    EXPECT_EQ(list.IndexOf(kSpeed, 0), -1);
    EXPECT_FALSE(list.ReadValue(kSpeed, 0));
    EXPECT_TRUE(NewBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(RetiredOrClosed, SlowLocalListTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WindowClosed" : "SetupRetired");
                         });

}  // namespace
}  // namespace devicewintest
