// The parameter widgets' callbacks while the user changes their world during
// their first wait: the error analysis's read of the error word (a slow
// reply) and its note box, the status LEDs' error box, the scrolled field's
// commit of the edit being typed (an event pump), the spreadsheet's and the
// bus-system page's device error boxes. For each change (the window closed,
// its setup context retired, the devices uncoupled, another device made
// active) the callback stops: nothing more is sent to either drive, no box
// follows, and nothing it held is used after it was freed. Without a change
// the same callbacks do their work, so no case is an empty run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/parameter_widgets/error_analysis.h"
#include "devicewin/parameter_widgets/module_displays.h"
#include "devicewin/parameter_widgets/para_spreadsheet.h"
#include "devicewin/parameter_widgets/scrolled_fields.h"
#include "devicewin/parameter_widgets/status_leds.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "sim/drive_faults.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

using worldchange::Change;

constexpr int kWaitsOtherAddress = 5;
constexpr int kWaitsErrorReset = 74;       // "ERRST" USIGN8
constexpr int kWaitsErrorStructure = 120;  // "ERROR" ERR_STRUC

enum class Callback {
    kErrorAnalysisRead,
    kErrorAnalysisBox,
    kLedErrorBox,
    kScrolledFieldCommit,
    kSheetErrorBox,
    kBusSystemErrorBox,
};

constexpr Callback kEveryCallback[] = {Callback::kErrorAnalysisRead,
                                       Callback::kErrorAnalysisBox,
                                       Callback::kLedErrorBox,
                                       Callback::kScrolledFieldCommit,
                                       Callback::kSheetErrorBox,
                                       Callback::kBusSystemErrorBox};

using WidgetCase = worldchange::CallbackCase<Callback>;

std::vector<WidgetCase> EveryWidgetCase() { return worldchange::EveryCallbackCase(kEveryCallback); }

const char* CallbackName(Callback callback) {
    const char* names[] = {"ErrorAnalysisRead",
                           "ErrorAnalysisBox",
                           "LedErrorBox",
                           "ScrolledFieldCommit",
                           "SheetErrorBox",
                           "BusSystemErrorBox"};
    return names[static_cast<int>(callback)];
}

std::string WidgetCaseName(const ::testing::TestParamInfo<WidgetCase>& info) {
    const char* changes[] = {"WindowClosed", "SetupRetired", "Uncoupled", "OtherDeviceActive"};
    return std::string(CallbackName(info.param.callback)) + "_" + changes[static_cast<int>(info.param.change)];
}

// The error analysis writes the reset only when the status word allows it;
// this context allows it, so that a run without a change writes.
class ResettableContext : public TestContext {
public:
    using TestContext::TestContext;
    bool CheckStatusWordBitAlt() override { return true; }
};

// The widget each callback is called for: its button names the error word.
const char* CallerName(Callback callback) {
    return callback == Callback::kErrorAnalysisRead || callback == Callback::kErrorAnalysisBox ? "120" : "Caller";
}

// The window of each callback.
std::string WindowBody(Callback callback) {
    switch (callback) {
        case Callback::kErrorAnalysisRead:
        case Callback::kErrorAnalysisBox:
            return "button 120 { }\n";
        case Callback::kLedErrorBox:
            // The first LED's read is refused; the second one's would follow.
            return "container Caller {\n"
                   " picture SwitchLED { bitmap = \"LED_NONE\"; user_data = \"20=5\" }\n"
                   " picture SwitchLED { bitmap = \"LED_NONE\"; user_data = \"21=4\" } }\n";
        case Callback::kScrolledFieldCommit:
            return "scrolledcontainer Caller {\n visible_items = 2\n"
                   " container Row0 { label Index { }\n formatedit Val_PN_420[0] { } }\n"
                   " container Row1 { label Index { }\n formatedit Val_PN_420[1] { } } }\n"
                   "button BT_TakeIt { }\n";
        case Callback::kSheetErrorBox:
            // The first column's read is refused; the second one's would follow.
            return "spreadsheet Caller { rect = 0, 0, 400, 300; rows = 3; columns = 3\n"
                   " column_ids = \"\", \"_PN_24\", \"_PN_37\"\n aux_text = \"Index|Toggles|Table\" }\n";
        case Callback::kBusSystemErrorBox:
            // The option slots are absent: their read fails at once.
            return "button Caller { }\n";
    }
    return std::string();
}

class ParameterWidgetWaitsTest : public DeviceWindowTest, public ::testing::WithParamInterface<WidgetCase> {
public:
    ParameterWidgetWaitsTest() {
        // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
        // events run after each second.
        if (GetParam().callback == Callback::kErrorAnalysisRead) baud_ = 1200;
    }
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        table.PutFullRange(kWaitsErrorReset, "ERRST", "USIGN8", 0);
        table.PutFullRange(kWaitsErrorStructure, "ERROR", "ERR_STRUC", 0)->value = 0x0203;
        PutWordField(table, {100, 101});
        return table;
    }

protected:
    void SetUp() override {
        DeviceWindowTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"LED_ON", "LED_OFF", "LED_ERR", "LED_HIDE", "LED_NONE"})
            GwRcMgr::add_bitmap(name, 8, 8);
        AddKnownDrive(kWaitsOtherAddress);
        contexts_.push_back(std::make_shared<ResettableContext>(nullptr, *main_->ActiveParaBase(), true));
        context_ = contexts_.back().get();
        OpenWindow(WindowBody(GetParam().callback), context_);
        if (GetParam().callback == Callback::kScrolledFieldCommit) {
            window_->set_default_button(W("BT_TakeIt"));
            W("Val_PN_420[1]")->set_text("77");
            SetWidgetChanged(W("Val_PN_420[1]"), true);
        }
        if (GetParam().callback == Callback::kLedErrorBox)
            Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20020").Times(sim::kForever));
        if (GetParam().callback == Callback::kSheetErrorBox)
            Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("700240000002").Times(sim::kForever));
        Drive().ClearCapture();
        drives_.at(kWaitsOtherAddress)->ClearCapture();
        MarkBoxes();
    }

    void MakeChange() {
        if (!makeChange_) return;
        // Inside a serial exchange the line refuses another one, so the
        // activation fails there; the user cancels its retries.
        ApplyWorldChange(GetParam().change,
                         context_,
                         kWaitsOtherAddress,
                         GetParam().callback == Callback::kErrorAnalysisRead ? GwRESULT_CANCEL : GwRESULT_OK);
    }

    // Runs the callback with the change made during its first wait; the
    // number of boxes the wait itself showed (recorded once it closed).
    size_t RunWithChange() {
        const auto change = [this] { MakeChange(); };
        GwCore* caller = W(CallerName(GetParam().callback));
        switch (GetParam().callback) {
            case Callback::kErrorAnalysisRead:
                if (!makeChange_) gwtest::AnswerBox(GwRESULT_YES);
                Drive().SetReplyDelayUs(1'500'000);
                gwtest::At(1200, change);
                EXPECT_EQ(WithCallContext<CB_CallErrorAnalyse>(caller, nullptr, GwUD("ack")), 1);
                Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
                return 0;
            case Callback::kErrorAnalysisBox:
                gwtest::AnswerBox(GwRESULT_YES, [change](const GwBoxRecord&) { change(); });
                EXPECT_EQ(WithCallContext<CB_CallErrorAnalyse>(caller, nullptr, GwUD("ack")), 1);
                return 1;
            case Callback::kLedErrorBox:
                gwtest::AnswerBox(GwRESULT_OK, [change](const GwBoxRecord&) { change(); });
                EXPECT_EQ(WithCallContext<CB_Timer_ShowLED>(caller, nullptr, GwUD()), 1);
                return 1;
            case Callback::kScrolledFieldCommit:
                gwtest::At(0, change);
                EXPECT_EQ(WithCallContext<CB_HandleScrolledFieldPara>(caller, nullptr, GwUD()), 1);
                return 0;
            case Callback::kSheetErrorBox: {
                gwtest::AnswerBox(GwRESULT_OK, [change](const GwBoxRecord&) { change(); });
                GwEvent event;
                event.type = GwCB_USER;
                EXPECT_EQ(WithCallContext<CB_ShowParaSpreadSheet>(caller, &event, GwUD("0")), 1);
                return 1;
            }
            case Callback::kBusSystemErrorBox:
                gwtest::AnswerBox(GwRESULT_OK, [change](const GwBoxRecord&) { change(); });
                EXPECT_EQ(WithCallContext<CB_DvFctShowBusSystem>(caller, nullptr, GwUD()), 1);
                return 1;
        }
        return 0;
    }

    TestContext* context_ = nullptr;
    bool makeChange_ = true;
};

TEST_P(ParameterWidgetWaitsTest, AChangeDuringTheFirstWaitStopsTheCallbackWithoutATelegramOrABox) {
    size_t waitBoxes = RunWithChange();
    // The device error service asks within the same call whether to uncouple
    // once its error box's owner window is gone (its box then does not count
    // as confirmed); that question belongs to the wait, not to the callback,
    // which stops after it.
    if (GetParam().callback == Callback::kSheetErrorBox && GetParam().change == Change::kCloseWindow) ++waitBoxes;
    ASSERT_TRUE(changed_) << "the change came during the wait";
    EXPECT_EQ(HeardAfterChange(), std::vector<std::string>{});
    std::string boxes;
    for (const GwBoxRecord& box : NewBoxes()) boxes += box.kind + ": " + box.text + "\n";
    EXPECT_EQ(NewBoxes().size(), boxesAtChange_ + waitBoxes) << boxes;
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, ParameterWidgetWaitsTest, ::testing::ValuesIn(EveryWidgetCase()),
                         WidgetCaseName);

// Without a change the same callbacks go on after their wait: the reset is
// written, the next LED and column are read, the edit is stored, the page
// without its option slots closes.
class ParameterWidgetBaselineTest : public ParameterWidgetWaitsTest {};

TEST_P(ParameterWidgetBaselineTest, WithoutAChangeTheCallbackGoesOn) {
    makeChange_ = false;
    RunWithChange();
    const std::vector<std::string> heard = Heard();
    switch (GetParam().callback) {
        case Callback::kErrorAnalysisRead:
        case Callback::kErrorAnalysisBox:
            EXPECT_EQ(Count(heard, "W 20074=1"), 1u);
            break;
        case Callback::kLedErrorBox:
            EXPECT_EQ(Count(heard, "R 20021"), 1u);
            break;
        case Callback::kScrolledFieldCommit:
            EXPECT_EQ(Drive().Table().Find(kWordField)->elements[1], 77u);
            break;
        case Callback::kSheetErrorBox:
            EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const std::string& t) {
                return t.find("70037") != std::string::npos;
            })) << ::testing::PrintToString(heard);
            break;
        case Callback::kBusSystemErrorBox:
            EXPECT_FALSE(window_->is_shown());
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCallback, ParameterWidgetBaselineTest,
                         ::testing::Values(WidgetCase{Callback::kErrorAnalysisRead, Change::kCloseWindow},
                                           WidgetCase{Callback::kErrorAnalysisBox, Change::kCloseWindow},
                                           WidgetCase{Callback::kLedErrorBox, Change::kCloseWindow},
                                           WidgetCase{Callback::kScrolledFieldCommit, Change::kCloseWindow},
                                           WidgetCase{Callback::kSheetErrorBox, Change::kCloseWindow},
                                           WidgetCase{Callback::kBusSystemErrorBox, Change::kCloseWindow}),
                         [](const ::testing::TestParamInfo<WidgetCase>& info) {
                             return std::string(CallbackName(info.param.callback));
                         });

}  // namespace
}  // namespace devicewintest
