// The Ruvex scaling windows on the virtual drive: the SCDSC dialog, the SCJ
// switch, opening the NA windows and the NA2 check.
#include "families/units_scaling/ruvex_scaling_windows.h"
#include "families/setup_contexts/setup_context_slot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/services/device_window.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_windows/tests/shipped_definitions.h"
#include "families/units_scaling/ruvex_scaling_windows_testing.h"
#include "parameters/parabase/para_base.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_ud.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Runs the scaling windows against a simulated drive. Parameter 46 is a Q16 value that its dialog
// shows in a field and a slider and writes back after a delay. Toggles show or hide parameter 817.
// Callbacks open the main unit-kind window and the unit window of each kind. The NA2 check reads
// the stored ratio and unit inputs, then writes the ratio, the factors and the unit texts and
// reports what it finds in boxes. Fixtures build the parameter table, open windows bound to a
// setup context and read parameters straight from the drive, and a parameterised suite changes the
// world while the check's warning box is open.
uint32_t FloatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The smallest NA2 window: the check button and the 817 field with its two toggles, found by name.
constexpr char kNa2Window[] = "button Check { }\n edit _PN_817 { }\n toggle scj_yes { }\n toggle scj_no { }";

class RuvexScalingTest : public DeviceWindowTest {
public:
    // Adds the scaling parameters to the standard device table. Raw values set through P on this
    // table are what the callbacks read from the drive.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // Makes an 8-bit parameter limited to 0..9 whose values show as texts; the check copies
        // these display texts into the unit text parameters.
        auto texts = [&](int number, const char* name, std::map<int, std::string> values) {
            sim::DriveParameter* p = table.PutFullRange(number, name, "USIGN8", 0);
            p->minimum = 0;
            p->maximum = 9;
            p->flags |= sim::kFlagValueTexts;
            p->value_texts = std::move(values);
        };
        texts(819, "UKIND", {{0, "Motor"}, {1, "Linear"}, {2, "Fine"}, {3, "Rotary"}, {4, "Arc"}, {5, "Bad"}});
        texts(823, "PUNIT", {{0, "rev"}, {1, "mm"}, {2, "m"}, {3, "um"}, {4, "rad"}, {5, "deg"}, {6, "rpm"}});
        texts(824, "VUNIT", {{0, "rev/s"}, {1, "mm/s"}, {2, "m/s"}, {3, "x"}, {4, "rad/s"}, {5, "d/s"}, {6, "rpm"}});
        texts(817, "SCJ", {{0, "off"}, {1, "on"}, {2, "two"}, {3, "three"}});
        for (int number : {766, 767, 768})
            table.PutFullRange(number, ("UT" + std::to_string(number)).c_str(), "STRING", 0);
        for (int number : {700, 701}) table.PutFullRange(number, ("R" + std::to_string(number)).c_str(), "USIGN16", 0);
        // Float parameters hold raw IEEE bits, so the ±1e30 limits are given as FloatBits to let
        // any factor through.
        for (int number : {711, 712, 764, 858}) {
            sim::DriveParameter* p = table.PutFullRange(number, ("F" + std::to_string(number)).c_str(), "FLOAT32", 0);
            p->minimum = FloatBits(-1e30f);
            p->maximum = FloatBits(1e30f);
        }
        for (int number : {825, 826, 827, 828, 829, 855, 763}) {
            table.PutFullRange(number, ("N" + std::to_string(number)).c_str(), "USIGN32", 0);
        }
        // Parameter 46 is Q16 fixed point: 10 × 65536 + 16384 is 10.25, and the limits 2 × 65536
        // and 50 × 65536 become the slider range 2..50.
        sim::DriveParameter* scdsc = table.PutFullRange(46, "SCDSC", "INT32Q16", 10 * 65536 + 16384);
        scdsc->minimum = 2 * 65536;
        scdsc->maximum = 50 * 65536;
        return table;
    }
    // Reaches the simulated drive's parameter directly, past the window and the bus.
    sim::DriveParameter& P(int number) { return *Drive().Table().Find(number); }
    // Stores through the setup context's parameter base and fails the test for any result other
    // than kParaOk.
    void Store(int number, double value) {
        ASSERT_EQ(context_->Base->SetValueDouble(number, value), kParaOk) << number;
    }
    // Each call makes a fresh online context and lists the window online. It returns the check
    // button to use as the callback's caller.
    GwCore* OpenNa2() {
        context_ = MakeContext(true);
        OpenWindow(kNa2Window, context_);
        TheWindowHandler().Add(window_, 1);
        return W("Check");
    }
    // Loads a window of that definition under `parent`, listed, carrying
    // the context.
    GwCore* OpenListed(const std::string& definition, GwCore* parent, TestContext* context) {
        EXPECT_TRUE(GwRcMgr::use_text(definition, "ruvex-test.cgw"));
        // The name is the word that follows the 12-character "dialogframe ", up to the next space;
        // "dialogframe 4_Control_Profi { ..." gives "4_Control_Profi".
        const std::string name = definition.substr(12, definition.find(' ', 12) - 12);
        GwCore* window = GwRcMgr::load(parent, name.c_str(), 1);
        EXPECT_NE(window, nullptr) << name;
        if (window == nullptr) return nullptr;
        AttachSetupContext(window, context);
        window->set_close_mode(2);
        TheWindowHandler().Add(window, 1);
        window->show();
        return window;
    }
    // Boxes raised since the last MarkBoxes, each written as "kind: text".
    std::vector<std::string> Boxes() {
        std::vector<std::string> boxes;
        for (const GwBoxRecord& box : NewBoxes()) boxes.push_back(box.kind + ": " + box.text);
        return boxes;
    }
    TestContext* context_ = nullptr;
};

// One check run: the stored inputs, the expected boxes, whether the window ends hidden, and the
// raw ratio and float factors expected on the drive.
struct Na2Case {
    const char* Name;
    std::vector<std::pair<int, double>> Inputs;
    std::vector<std::string> Boxes;  // kind: text
    bool Hidden;
    uint32_t Z;  // 700 (0: not written)
    uint32_t M;
    float F711;
    float F712;
};

TEST_F(RuvexScalingTest, Na2TakeOverAndCheck) {
    // In "approximated" the inputs lead to 196608/1, which is capped at 65535/1 with a -66.6672
    // percent warning; once the warning is answered the window still closes. "mode 2" lands
    // exactly on 32768/1, so no box appears. An info box alone keeps the window open but
    // everything is still written ("angle", "small F712"). "kind 5" and the two unit-row cases
    // write the ratio 3/7 but no factors, while "mode 3" and "zero denominator" write nothing.
    const Na2Case cases[] = {
        {"exact",
         {{827, 0}, {825, 3}, {826, 7}, {819, 1}, {823, 2}, {824, 6}},
         {},
         true,
         3,
         7,
         3.0 / 7,
         0.0010922666666666667},
        {"approximated",
         {{827, 1}, {828, 3}, {826, 1}, {819, 1}, {823, 2}, {824, 2}},
         {"warning: The ratio can only be approximated (deviation -66.6672 percent)"},
         true,
         65535,
         1,
         65535,
         65535 / 1000.0},
        {"mode 2",
         {{827, 2}, {828, 3}, {829, 2}, {855, 4}, {826, 3}, {819, 1}, {823, 2}, {824, 2}},
         {},
         true,
         32768,
         1,
         32768,
         32768 / 1000.0},
        {"angle",
         {{827, 0}, {825, 3}, {826, 7}, {819, 3}, {823, 4}, {824, 3}},
         {"info: The resolution F712 is too small!"},
         false,
         3,
         7,
         static_cast<float>(3 * 180 / (7 * 3141.592653589793)),
         static_cast<float>(3 / (7 * 1e6))},
        {"mode 3", {{827, 3}, {825, 3}, {826, 7}}, {"error: Invalid selection of the unit!"}, false, 0, 0, 0, 0},
        {"kind 5", {{825, 3}, {826, 7}, {819, 5}}, {"error: Invalid selection of the unit!"}, false, 3, 7, 0, 0},
        {"823 without a row",
         {{825, 3}, {826, 7}, {819, 1}, {823, 3}, {824, 9}},
         {"error: No unit is defined for this selection of parameter 823!"},
         false,
         3,
         7,
         0,
         0},
        {"824 without a row",
         {{825, 3}, {826, 7}, {819, 1}, {823, 2}, {824, 9}},
         {"error: No unit is defined for this selection of parameter 824!"},
         false,
         3,
         7,
         0,
         0},
        {"small F712",
         {{825, 1}, {826, 1}, {819, 0}, {823, 0}, {824, 0}},
         {"info: The resolution F712 is too small!"},
         false,
         1,
         1,
         0.001f,
         1e-6f},
        {"zero denominator", {{825, 3}, {826, 0}}, {"error: Invalid selection of the unit!"}, false, 0, 0, 0, 0},
        // 764 := 829 / 855 x 858 with 855 = 0, whatever the numerator mode.
        {"zero length divisor",
         {{827, 0}, {825, 3}, {826, 7}, {819, 1}, {823, 2}, {824, 6}, {763, 1}, {829, 2}, {855, 0}, {858, 5}},
         {"error: Invalid selection of the unit!"},
         false,
         0,
         0,
         0,
         0},
    };
    for (const Na2Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GwCore* check = OpenNa2();
        for (auto [number, value] : c.Inputs) Store(number, value);
        // The drive outlives each case's window, so these outputs are cleared; a 0 below then
        // means "not written in this case".
        for (int number : {700, 701, 711, 712}) P(number).value = 0;
        MarkBoxes();
        // The callback returns 1 in every case, failing ones included; the outcome shows only in
        // boxes and parameters.
        EXPECT_EQ(WithCallContext<CB_NA2_TakeAndCheck>(check, nullptr, GwUD()), 1);
        std::vector<std::string> boxes;
        for (const GwBoxRecord& box : NewBoxes()) boxes.push_back(box.kind + ": " + box.text);
        EXPECT_EQ(boxes, c.Boxes);
        EXPECT_EQ(window_->is_visible(), !c.Hidden);
        EXPECT_EQ(P(700).value, c.Z);
        EXPECT_EQ(P(701).value, c.M);
        // Factors are compared as the raw bits of the drive's float, so the expected values are
        // narrowed to float first.
        EXPECT_EQ(P(711).value, FloatBits(c.F711));
        EXPECT_EQ(P(712).value, FloatBits(c.F712));
        // Whenever the ratio was written, 766 to 768 carry the drive's display texts of 819, 823
        // and 824.
        if (c.Z != 0) {
            EXPECT_EQ(P(766).text, context_->Base->GetDispatchedValueText(819));
            EXPECT_EQ(P(767).text, context_->Base->GetDispatchedValueText(823));
            EXPECT_EQ(P(768).text, context_->Base->GetDispatchedValueText(824));
        }
        if (std::string(c.Name) == "exact") {
            EXPECT_EQ(P(766).text, "Linear");
            EXPECT_EQ(P(767).text, "m");
            EXPECT_EQ(P(768).text, "rpm");
        }
        // The window is removed from the list before it is destroyed, so the next case starts with
        // only its own window.
        TheWindowHandler().DeleteWindow(window_);
        window_->destroy();
    }
}

TEST_F(RuvexScalingTest, Na2LengthAndARefusedUnitText) {
    GwCore* check = OpenNa2();
    for (auto [number, value] : {std::pair{825, 3.0},
                                 {826, 7.0},
                                 {819, 1.0},
                                 {823, 2.0},
                                 {824, 6.0},
                                 {763, 1.0},
                                 {829, 2.0},
                                 {855, 4.0},
                                 {858, 5.0}}) {
        Store(number, value);
    }
    WithCallContext<CB_NA2_TakeAndCheck>(check, nullptr, GwUD());
    // 764 comes out as 829 / 855 × 858 = 2 / 4 × 5 = 2.5.
    EXPECT_EQ(P(764).value, FloatBits(2.5f));
    TheWindowHandler().DeleteWindow(window_);
    window_->destroy();
    // A refused write of 767: device error 5 and nothing after it.
    check = OpenNa2();
    for (auto [number, value] : {std::pair{825, 3.0}, {826, 7.0}, {819, 1.0}, {823, 2.0}, {824, 6.0}})
        Store(number, value);
    P(700).value = 0;
    // Every write of 767 is refused. 700 stays 0, so the unit text goes out before the ratio, and
    // the refusal ends the check there with the window still shown.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusWriteAccess).For("20767").Times(sim::kForever));
    MarkBoxes();
    WithCallContext<CB_NA2_TakeAndCheck>(check, nullptr, GwUD());
    ASSERT_FALSE(NewBoxes().empty());
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(P(700).value, 0u);
    EXPECT_TRUE(window_->is_visible());
}

TEST_F(RuvexScalingTest, ScjShowAndToggles) {
    // Raw 0 checks "no" and hides the field; a nonzero value, here 3, checks "yes" and shows it.
    for (auto [value, yes] : {std::pair{0u, false}, std::pair{3u, true}}) {
        SCOPED_TRACE(value);
        P(817).value = value;
        OpenNa2();
        WithCallContext<CB4_ShowSCJ>(W("_PN_817"), nullptr, GwUD());
        EXPECT_EQ(dynamic_cast<GwToggle*>(W("scj_yes"))->is_checked(), yes);
        EXPECT_EQ(dynamic_cast<GwToggle*>(W("scj_no"))->is_checked(), !yes);
        EXPECT_EQ(W("_PN_817")->is_visible(), yes);
        window_->destroy();
    }
    // A failed read: error 5 and no widget changed.
    OpenNa2();
    // Only the next read of 817 is refused; the callback still returns 1.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20817"));
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB4_ShowSCJ>(W("_PN_817"), nullptr, GwUD()), 1);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "error: RS232 transmission error in parameter 817-SCJ  : \nDevice canceled last telegram!"}));
    EXPECT_TRUE(W("_PN_817")->is_visible());
    EXPECT_FALSE(dynamic_cast<GwToggle*>(W("scj_yes"))->is_checked());
    EXPECT_FALSE(dynamic_cast<GwToggle*>(W("scj_no"))->is_checked());
    window_->destroy();
    // A caller without a parameter changes nothing.
    OpenNa2();
    // The check button's name carries no parameter number, and the callback leaves every widget as
    // it was.
    WithCallContext<CB4_ShowSCJ>(W("Check"), nullptr, GwUD());
    EXPECT_TRUE(W("Check")->is_visible());
    EXPECT_FALSE(dynamic_cast<GwToggle*>(W("scj_no"))->is_checked());
    // "no" writes 0 through the binding and hides the field.
    P(817).value = 3;
    auto* no = dynamic_cast<GwToggle*>(W("scj_no"));
    no->set_checked(true);
    // Checked, "no" writes 0 to 817, refreshes the field and hides it. Unchecked, it only shows
    // the field again.
    WithCallContext<CB4_Control_Moment_no>(no, nullptr, GwUD());
    EXPECT_EQ(P(817).value, 0u);
    EXPECT_EQ(W("_PN_817")->text(), "0");
    EXPECT_FALSE(W("_PN_817")->is_visible());
    no->set_checked(false);
    WithCallContext<CB4_Control_Moment_no>(no, nullptr, GwUD());
    EXPECT_TRUE(W("_PN_817")->is_visible());
    auto* yes = dynamic_cast<GwToggle*>(W("scj_yes"));
    yes->set_checked(false);
    // The "yes" callback is called without WithCallContext. Unchecked, it hides the field;
    // checked, it shows the field.
    CB4_Control_Moment_yes(yes, nullptr, GwUD());
    EXPECT_FALSE(W("_PN_817")->is_visible());
    yes->set_checked(true);
    CB4_Control_Moment_yes(yes, nullptr, GwUD());
    EXPECT_TRUE(W("_PN_817")->is_visible());
}

constexpr char kScdscWindow[] =
    "edit scdsc { }\n slider scdsc_slider { }\n button StartSetup { }\n button Write { }\n edit Ratio_PN_825 { }";

TEST_F(RuvexScalingTest, ScdscShowsTheValueAndFollowsTheSlider) {
    OpenWindow(kScdscWindow, MakeContext(true));
    auto* slider = dynamic_cast<GwSlider*>(W("scdsc_slider"));
    ASSERT_NE(slider, nullptr);
    // Showing turns the Q16 value into 10.25 and copies the parameter limits into the slider
    // range; the start key stays disabled until something changes.
    EXPECT_EQ(WithCallContext<CB4_Show_SCDSC>(W("Write"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("scdsc")->text(), "10.25");
    EXPECT_EQ(slider->start(), 2.0);
    EXPECT_EQ(slider->end(), 50.0);
    EXPECT_EQ(slider->value(), 10.25);
    EXPECT_FALSE(W("StartSetup")->is_enabled());

    // Moving the slider rewrites the field from the slider value and enables the start key.
    slider->set_value(33.5);
    EXPECT_EQ(WithCallContext<CB4_NewScdscSliderValue>(slider, nullptr, GwUD()), 1);
    EXPECT_EQ(W("scdsc")->text(), "33.5");
    EXPECT_TRUE(W("StartSetup")->is_enabled());
    // Typing into the field enables the start key too and keeps the text;
    // another caller changes nothing.
    W("StartSetup")->disable();
    W("scdsc")->set_text("12.");
    // Only the slider or the field itself counts as a change. Another caller leaves the key
    // disabled. With the field as caller, the unfinished text "12." stays and the slider is not
    // touched.
    EXPECT_EQ(WithCallContext<CB4_NewScdscSliderValue>(W("Ratio_PN_825"), nullptr, GwUD()), 1);
    EXPECT_FALSE(W("StartSetup")->is_enabled());
    EXPECT_EQ(WithCallContext<CB4_NewScdscSliderValue>(W("scdsc"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("scdsc")->text(), "12.");
    EXPECT_TRUE(W("StartSetup")->is_enabled());
    EXPECT_EQ(slider->value(), 33.5);

    // A failed read: the error box, nothing shown.
    W("scdsc")->set_text("x");
    // A refused read shows the error box and leaves the field text untouched.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20046"));
    MarkBoxes();
    WithCallContext<CB4_Show_SCDSC>(W("Write"), nullptr, GwUD());
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "error: RS232 transmission error in parameter 46-SCDSC: \nDevice canceled last telegram!"}));
    EXPECT_EQ(W("scdsc")->text(), "x");
}

// Value46 is Q16, so 12.5 is 12 × 65536 + 32768.
struct ScdscWriteCase {
    const char* Name;
    const char* Text;
    bool ProfiListed;
    bool Refused;
    std::vector<std::string> Boxes;
    uint32_t Value46;  // raw, after the write
    bool CallerEnabled;
};

TEST_F(RuvexScalingTest, ScdscWriteWaitsWritesAndRefreshes) {
    constexpr uint32_t kBefore = 10 * 65536 + 16384;
    // An empty field sends no write and logs nothing; a refused write keeps kBefore and shows the
    // error box. The Write key ends disabled only in "written"; it stays enabled in the other
    // cases, including when a listed profi window is refreshed.
    const ScdscWriteCase cases[] = {
        {"written", "12.5", false, false, {}, 12 * 65536 + 32768, false},
        {"profi window refreshed", "12.5", true, false, {}, 12 * 65536 + 32768, true},
        {"empty field", "", false, false, {}, kBefore, true},
        {"refused",
         "12.5",
         false,
         true,
         {"error: RS232 transmission error in parameter 46-SCDSC: \nInvalid writeaccess to parameter!"},
         kBefore,
         true},
    };
    for (const ScdscWriteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        P(46).value = kBefore;
        TestContext* context = MakeContext(true);
        GwRef<> profi;
        if (c.ProfiListed) {
            // A listed 4_Control_Profi window with a label for 46 shares the context, and the test
            // checks that the write refreshes it to the new value.
            profi = OpenListed("dialogframe 4_Control_Profi { label Scdsc_PN_46 { } }", mainWindow_, context);
        }
        OpenWindow(kScdscWindow, context);
        W("scdsc")->set_text(c.Text);
        if (c.Refused) Drive().AddFault(sim::DriveFault::Nak(sim::kStatusWriteAccess).For("20046"));
        // Capture, log and box marks are reset, so everything checked below belongs to this write.
        Drive().ClearCapture();
        NewLogText();
        MarkBoxes();
        const uint64_t start = platform::TheClock().NowUs();
        EXPECT_EQ(WithCallContext<CB4_WriteScdsc>(W("Write"), nullptr, GwUD()), 1);
        EXPECT_EQ(Boxes(), c.Boxes);
        EXPECT_EQ(P(46).value, c.Value46);
        EXPECT_EQ(W("Write")->is_enabled(), c.CallerEnabled);
        std::vector<sim::HeardTelegram> writes;
        for (const sim::HeardTelegram& heard : Drive().Capture().Telegrams()) {
            // Only write telegrams to 46 count; reads made while refreshing are ignored.
            if (heard.text.rfind("W 20046", 0) == 0) writes.push_back(heard);
        }
        if (*c.Text == '\0') {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(NewLogText().find("Computing the units"), std::string::npos);
        } else {
            ASSERT_EQ(writes.size(), 1u);
            // The write telegram goes out at least 500 ms after the callback starts.
            EXPECT_GE(writes[0].time_us, start + 500000);
            EXPECT_EQ(dynamic_cast<GwSlider*>(W("scdsc_slider"))->value(), 12.5);
            EXPECT_NE(NewLogText().find("\tComputing the units ...\n"), std::string::npos);
        }
        if (profi) {
            EXPECT_EQ(profi->child("Scdsc_PN_46")->text(), "12.5");
            TheWindowHandler().Close(profi.get());
        }
        window_->destroy();
    }
}

// The NA windows the tests open: the main NA window and the NA2 window of
// unit kind 1 ("Linear").
constexpr char kNaWindows[] =
    "dialogframe 4_NA_Main { button Na2 { } }\ndialogframe 4_NA_Linear { button Check { } }\n"
    "dialogframe 4_NA_Rotary { button Check { } }\n";
// The caller has the open button and two fields whose names end in a parameter number, 825 and
// 819, for the callbacks to take typed values from.
constexpr char kCallerWindow[] = "button Open { }\n edit Ratio_PN_825 { }\n edit Kind_PN_819 { }";

// Counts show events of the caller window. It is a function-local static, so the plain callback
// can reach it, and SetUp resets it.
int& CallerShows() {
    static int shows = 0;
    return shows;
}
// Returns 1 after counting, by way of the comma operator.
int CountCallerShow(GwCore*, GwEvent*, GwUD) { return ++CallerShows(), 1; }
// The null pair ends the table.
const GwFuncDesc kNaTestCallbacks[] = {{"CountCallerShow", CountCallerShow}, {nullptr, nullptr}};

class RuvexNaWindowTest : public RuvexScalingTest {
public:
    // Registers CountCallerShow by name and reads the three NA window definitions these tests
    // open.
    void SetUp() override {
        RuvexScalingTest::SetUp();
        GwRcMgr::use_func_desc(kNaTestCallbacks);
        ASSERT_TRUE(GwRcMgr::use_text(kNaWindows, "na.cgw"));
        CallerShows() = 0;
    }
    // A listed caller with a changed value of 825 typed in.
    GwCore* OpenCaller(bool online) {
        context_ = MakeContext(online);
        OpenWindow(std::string(kCallerWindow) + "\n on show = CountCallerShow", context_);
        TheWindowHandler().Add(window_, online ? 1 : 0);
        W("Ratio_PN_825")->set_text("9");
        SetWidgetChanged(W("Ratio_PN_825"), true);
        return window_;
    }
    // Windows opened by the NA callbacks are siblings of the caller with its setup context, modal,
    // in close mode 2, shown, and listed online only when the caller is.
    void ExpectOpened(GwCore* window, GwCore* caller, bool online) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parent(), caller->parent());
        EXPECT_EQ(SetupContextOf(window).get(), context_);
        EXPECT_EQ(window->modality(), 1);
        EXPECT_EQ(window->close_mode(), 2);
        EXPECT_TRUE(window->is_visible());
        EXPECT_EQ(TheWindowHandler().IsOnlineWindow(window), online);
    }
    // Reads the context's stored value; the -1 stays if the read does not set it.
    double Stored(int number) {
        double value = -1;
        context_->Base->GetValueDouble(number, &value);
        return value;
    }
};

TEST_F(RuvexNaWindowTest, Na1OpensTheMainWindowAndTakesTheCallersValues) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        P(825).value = 0;
        GwRef<> caller = OpenCaller(online);
        // A main NA window still listed from before is closed first.
        GwRef<> old = OpenListed("dialogframe 4_NA_Main { button Na2 { } }", mainWindow_, context_);
        EXPECT_EQ(WithCallContext<CB_CallNA1>(W("Open"), nullptr, GwUD()), 1);
        EXPECT_FALSE(old);
        GwCore* na = TheWindowHandler().FindByName("4_NA_Main");
        ExpectOpened(na, caller.get(), online);
        // The caller is remembered and stays shown.
        EXPECT_EQ(RuvexNaStateForTesting().Na1Caller.get(), caller.get());
        // Online, the typed 9 reaches the drive. Offline, the drive keeps 0 and the 9 lives only
        // in the context.
        EXPECT_EQ(online ? P(825).value : 0u, online ? 9u : 0u);
        EXPECT_EQ(Stored(825), 9.0);
        EXPECT_TRUE(caller->is_visible());
        TheWindowHandler().Close(na);
        TheWindowHandler().DeleteWindow(caller.get());
        caller->destroy();
    }
}

TEST_F(RuvexNaWindowTest, Na1AndCloseThisHidesTheCaller) {
    GwRef<> caller = OpenCaller(true);
    // The remembered caller is cleared first. This variant hides the caller and leaves nothing
    // remembered.
    RememberNaCallerForTesting(nullptr);
    EXPECT_EQ(WithCallContext<CB_CallNA1AndCloseThis>(W("Open"), nullptr, GwUD()), 1);
    ExpectOpened(TheWindowHandler().FindByName("4_NA_Main"), caller.get(), true);
    EXPECT_EQ(P(825).value, 9u);
    EXPECT_FALSE(caller->is_visible());
    EXPECT_EQ(RuvexNaStateForTesting().Na1Caller.get(), nullptr);
}

TEST_F(RuvexNaWindowTest, Na2OpensTheWindowOfTheTakenUnitKind) {
    // The unit kind typed into the caller is taken before the window is
    // chosen by its display text.
    P(819).value = 1;
    GwRef<> caller = OpenCaller(true);
    W("Kind_PN_819")->set_text("3");
    SetWidgetChanged(W("Kind_PN_819"), true);
    // The typed 3 is written before the choice, so the window is named after "Rotary", the text of
    // kind 3, not after "Linear" of the old kind 1.
    EXPECT_EQ(WithCallContext<CB_CallNA2>(W("Open"), nullptr, GwUD()), 1);
    EXPECT_EQ(P(819).value, 3u);
    EXPECT_EQ(P(825).value, 9u);
    EXPECT_EQ(TheWindowHandler().FindByName("4_NA_Linear"), nullptr);
    ExpectOpened(TheWindowHandler().FindByName("4_NA_Rotary"), caller.get(), true);
    EXPECT_FALSE(caller->is_visible());
}

TEST_F(RuvexNaWindowTest, Na2WithoutAWindowForTheUnitKindKeepsTheCaller) {
    P(819).value = 0;  // "Motor": no window of that name
    GwRef<> caller = OpenCaller(true);
    MarkBoxes();
    // Loading fails with the error box because no window is named after "Motor". 825 has already
    // been taken by then, and the caller stays shown.
    EXPECT_EQ(WithCallContext<CB_CallNA2>(W("Open"), nullptr, GwUD()), 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"error: A window or one of its elements could not be loaded!"}));
    EXPECT_EQ(P(825).value, 9u);
    EXPECT_TRUE(caller->is_visible());
    EXPECT_EQ(TheWindowHandler().FindByName("4_NA_Motor"), nullptr);
}

TEST_F(RuvexNaWindowTest, Na2CheckRedrawsAListedNa1CallerOnly) {
    GwRef<> caller = OpenCaller(true);
    // 825 is marked unchanged before the main window opens.
    SetWidgetChanged(W("Ratio_PN_825"), false);
    WithCallContext<CB_CallNA1>(W("Open"), nullptr, GwUD());
    GwCore* na = TheWindowHandler().FindByName("4_NA_Main");
    ASSERT_NE(na, nullptr);
    // The check works on stored values only.
    for (auto [number, value] : {std::pair{825, 3.0}, {826, 7.0}, {819, 1.0}, {823, 2.0}, {824, 6.0}, {827, 0.0}})
        Store(number, value);
    // A check with a note (F712 too small, OK alone) redraws the caller and keeps it.
    Store(823, 1);
    Store(824, 1);
    CallerShows() = 0;
    MarkBoxes();
    WithCallContext<CB_NA2_TakeAndCheck>(na->child("Na2"), nullptr, GwUD());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"info: The resolution F712 is too small!"}));
    // An info box alone still redraws the caller: one show, and the caller stays remembered.
    EXPECT_EQ(CallerShows(), 1);
    EXPECT_TRUE(caller->is_visible());
    EXPECT_EQ(RuvexNaStateForTesting().Na1Caller.get(), caller.get());
    // A check without warning redraws it once more, then forgets it.
    Store(823, 2);
    Store(824, 6);
    WithCallContext<CB_NA2_TakeAndCheck>(na->child("Na2"), nullptr, GwUD());
    // A check without any box shows the caller again, forgets it and hides the NA window.
    EXPECT_EQ(CallerShows(), 2);
    EXPECT_EQ(RuvexNaStateForTesting().Na1Caller.get(), nullptr);
    EXPECT_FALSE(na->is_visible());
    // A remembered caller that left the window list is forgotten, not shown.
    RememberNaCallerForTesting(caller.get());
    TheWindowHandler().DeleteWindow(caller.get());
    caller->hide();
    Store(823, 1);
    Store(824, 1);
    na->show();
    WithCallContext<CB_NA2_TakeAndCheck>(na->child("Na2"), nullptr, GwUD());
    // The count stays 2: a caller that is no longer listed is only forgotten, not shown.
    EXPECT_EQ(CallerShows(), 2);
    EXPECT_FALSE(caller->is_visible());
    EXPECT_EQ(RuvexNaStateForTesting().Na1Caller.get(), nullptr);
    // One that is gone altogether likewise.
    RememberNaCallerForTesting(caller.get());
    caller->destroy();
    WithCallContext<CB_NA2_TakeAndCheck>(na->child("Na2"), nullptr, GwUD());
    // After the caller is destroyed, the check still ends with nothing remembered.
    EXPECT_EQ(RuvexNaStateForTesting().Na1Caller.get(), nullptr);
}

}  // namespace
}  // namespace devicewintest

namespace devicewintest {
namespace {

// The callback names used by the shipped window file. Every entry except CB_CloseDeviceWindow goes
// through WithCallContext, and the null pair ends the table.
const GwFuncDesc kShippedNaCallbacks[] = {
    {"CB_DvFctShowStandard", WithCallContext<CB_DvFctShowStandard>},
    {"CB_DvFctParaChange", WithCallContext<CB_DvFctParaChange>},
    {"CB_CloseDeviceWindow", CB_CloseDeviceWindow},
    {"CB_CallNA1", WithCallContext<CB_CallNA1>},
    {"CB_CallNA1AndCloseThis", WithCallContext<CB_CallNA1AndCloseThis>},
    {"CB_CallNA2", WithCallContext<CB_CallNA2>},
    {"CB_NA2_TakeAndCheck", WithCallContext<CB_NA2_TakeAndCheck>},
    {nullptr, nullptr},
};

// The shipped scaling windows on a drive whose kinds of user units carry the
// run command's drive's texts, so that each kind has its unit window.
class ShippedNaWindowTest : public RuvexScalingTest {
public:
    // The texts of 819 name the unit windows 4_NA_INC to 4_NA_USER, and the maxima of 819, 827 and
    // 763 are lowered to 4, 2 and 1.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = RuvexScalingTest::MakeTable();
        table.type_number = 4131;
        table.Find(819)->value_texts = {{0, "INC"}, {1, "DEG"}, {2, "MM"}, {3, "REV"}, {4, "USER"}};
        table.Find(819)->maximum = 4;
        table.Find(827)->maximum = 2;
        table.Find(763)->maximum = 1;
        return table;
    }
    // The caller is a one-button window listed online, kept in caller_ so that each test can open
    // the main window from it.
    void SetUp() override {
        RuvexScalingTest::SetUp();
        ASSERT_TRUE(UseShippedFiles({"ruvex.cgw"}));
        GwRcMgr::use_func_desc(kShippedNaCallbacks);
        context_ = MakeContext(true);
        OpenWindow("button Open { }", context_);
        TheWindowHandler().Add(window_, 1);
        caller_ = window_;
    }
    GwRef<> caller_;
};

// Choosing a kind writes nothing; Next takes it and opens its unit window.
TEST_F(ShippedNaWindowTest, NextTakesTheChosenKindAndOpensItsUnitWindow) {
    const std::pair<int, const char*> cases[] = {
        {2, "4_NA_MM"}, {0, "4_NA_INC"}, {3, "4_NA_REV"}, {4, "4_NA_USER"}, {1, "4_NA_DEG"}};
    for (auto [kind, window] : cases) {
        SCOPED_TRACE(window);
        // Each round opens the main window again, because the last round closed its unit window.
        ASSERT_EQ(WithCallContext<CB_CallNA1>(caller_->child("Open"), nullptr, GwUD()), 1);
        GwCore* kinds = TheWindowHandler().FindByName("4_NA_Main");
        ASSERT_NE(kinds, nullptr);
        Drive().ClearCapture();
        MarkBoxes();
        ASSERT_TRUE(gwtest::Select(kinds->child("_PN_819"), kind));
        // Selecting in the list changes only the widget. The drive sees no write of 819 until NA2
        // is clicked, and then exactly one.
        EXPECT_TRUE(WritesOf(819).empty());
        ASSERT_TRUE(gwtest::Click(kinds->child("NA2")));
        EXPECT_EQ(WritesOf(819), (std::vector<std::string>{"W 20819=" + std::to_string(kind)}));
        EXPECT_TRUE(Boxes().empty());
        GwCore* unitWindow = TheWindowHandler().FindByName(window);
        ASSERT_NE(unitWindow, nullptr);
        EXPECT_TRUE(unitWindow->is_visible());
        EXPECT_EQ(SetupContextOf(unitWindow).get(), context_);
        GwCore* kindWindow = TheWindowHandler().FindByName("4_NA_Main");
        // Once the unit window shows, the main window is either gone or hidden.
        EXPECT_TRUE(kindWindow == nullptr || !kindWindow->is_visible());
        TheWindowHandler().Close(unitWindow);
    }
}

// The unit window's fields are the check's inputs: what the user enters
// there is taken, and the units, the ratio and the factors are written.
TEST_F(ShippedNaWindowTest, TheUnitWindowsCheckWritesTheScalingParameters) {
    P(819).value = 2;
    ASSERT_EQ(WithCallContext<CB_CallNA1>(caller_->child("Open"), nullptr, GwUD()), 1);
    ASSERT_TRUE(gwtest::Click("4_NA_Main/NA2"));
    ASSERT_NE(TheWindowHandler().FindByName("4_NA_MM"), nullptr);
    ASSERT_TRUE(gwtest::Select("4_NA_MM/_PN_823", 2));
    ASSERT_TRUE(gwtest::Select("4_NA_MM/_PN_824", 6));
    ASSERT_TRUE(gwtest::Select("4_NA_MM/_PN_827", 0));
    ASSERT_TRUE(gwtest::Replace("4_NA_MM/_PN_825", "4000"));
    ASSERT_TRUE(gwtest::Replace("4_NA_MM/_PN_826", "3"));
    Drive().ClearCapture();
    MarkBoxes();
    ASSERT_TRUE(gwtest::Click("4_NA_MM/Check"));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{}));
    EXPECT_EQ(P(823).value, 2u);
    EXPECT_EQ(P(824).value, 6u);
    EXPECT_EQ(P(825).value, 4000u);
    EXPECT_EQ(P(826).value, 3u);
    // 4000/3 keeps both terms within 65535, so the ratio is exact, no box appears, and F711 is
    // 4000 / (3 × 1000).
    EXPECT_EQ(P(700).value, 4000u);
    EXPECT_EQ(P(701).value, 3u);
    EXPECT_EQ(P(711).value, FloatBits(static_cast<float>(4000.0 / (3 * 1000))));
    EXPECT_EQ(P(712).value, FloatBits(static_cast<float>(0.0010922666666666667)));
    EXPECT_EQ(P(766).text, "MM");
    EXPECT_EQ(P(767).text, "m");
    EXPECT_EQ(P(768).text, "rpm");
    // Without a warning the unit window closes and the caller is shown again.
    EXPECT_EQ(TheWindowHandler().FindByName("4_NA_MM"), nullptr);
    EXPECT_TRUE(caller_->is_visible());
}

// The NA2 check's warning box of an approximated ratio lets events run; the
// user closes the window, uncouples the devices or makes another device
// active meanwhile. Answered, the box is the end of the check: nothing of
// the scaling goes to the drive.
class Na2WorldChangeTest : public RuvexScalingTest, public ::testing::WithParamInterface<worldchange::Case> {
public:
    // Address of a second coupled drive, which the kOtherDevice change makes active.
    static constexpr int kOtherAddress = 5;
    void SetUp() override {
        RuvexScalingTest::SetUp();
        if (HasFatalFailure()) return;
        CoupleDrive(kOtherAddress, MakeTable());
    }
    // Closes every window, including any the change left open, before the base teardown runs.
    void TearDown() override {
        TheWindowHandler().CloseAll();
        RuvexScalingTest::TearDown();
    }
    // Keeps only the telegrams that start with "W ", the writes; reads are dropped.
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const std::string& t : Heard())
            if (t.rfind("W ", 0) == 0) writes.push_back(t);
        return writes;
    }
    void MakeChange() {
        switch (GetParam().change) {
            case worldchange::Change::kCloseWindow:
                // The window is unlisted before it is freed, and window_ is cleared so later code
                // does not reach the freed window.
                TheWindowHandler().DeleteWindow(window_);
                DestroyAndFree(window_);
                window_ = nullptr;
                break;
            case worldchange::Change::kUncouple:
                main_->UncoupleAllDevices();
                break;
            case worldchange::Change::kOtherDevice:
                // Switching the active device may raise a box; OK is the default answer so the
                // switch does not wait.
                gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
                main_->SetActiveDevice(kOtherAddress);
                break;
            default:
                break;
        }
        // Writes heard at the moment of the change, compared with the full list once the check
        // returns.
        writesAtChange_ = Writes();
        changed_ = true;
    }

    bool changed_ = false;
    std::vector<std::string> writesAtChange_;
};

TEST_P(Na2WorldChangeTest, NothingIsStoredAfterAChangeDuringTheWarning) {
    GwCore* check = OpenNa2();
    // These inputs give the capped ratio 65535/1, so the check raises its warning box.
    for (auto [number, value] :
         std::vector<std::pair<int, double>>{{827, 1}, {828, 3}, {826, 1}, {819, 1}, {823, 2}, {824, 2}})
        Store(number, value);
    ClearCaptures();
    // The handler makes the change while the box is still open, then answers OK.
    gwtest::AnswerBox(GwRESULT_OK, [this](const GwBoxRecord&) { MakeChange(); });
    EXPECT_EQ(WithCallContext<CB_NA2_TakeAndCheck>(check, nullptr, GwUD()), 1);
    ASSERT_TRUE(changed_) << "the change came while the warning was open";
    EXPECT_EQ(Writes(), writesAtChange_) << "nothing stored after the change";
}

// Without a change the same check stores the scaling: the cases are no
// empty runs.
TEST_F(RuvexScalingTest, Na2CheckAfterItsWarningStoresTheScaling) {
    GwCore* check = OpenNa2();
    for (auto [number, value] :
         std::vector<std::pair<int, double>>{{827, 1}, {828, 3}, {826, 1}, {819, 1}, {823, 2}, {824, 2}})
        Store(number, value);
    ClearCaptures();
    gwtest::AnswerBox(GwRESULT_OK);
    WithCallContext<CB_NA2_TakeAndCheck>(check, nullptr, GwUD());
    // The same inputs store the capped ratio when nothing changes during the warning.
    EXPECT_EQ(P(700).value, 65535u);
}

// The check's window is an NA window of a device window, with no setup
// window of its own to open again.
INSTANTIATE_TEST_SUITE_P(
    BoxAndChange, Na2WorldChangeTest,
    ::testing::Values(worldchange::Case{worldchange::WaitKind::kBox, worldchange::Change::kCloseWindow},
                      worldchange::Case{worldchange::WaitKind::kBox, worldchange::Change::kUncouple},
                      worldchange::Case{worldchange::WaitKind::kBox, worldchange::Change::kOtherDevice}),
    worldchange::CaseName);

}  // namespace
}  // namespace devicewintest
