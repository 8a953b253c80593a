// Option-module and bus-system notes, units, branded texts, the keypad
// window's check, bit tooltips and the bit state window by user data.
#include <gtest/gtest.h>

#include <string>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/parameter_widgets/module_displays.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Drives the module-display callbacks against a simulated drive table and checks the widgets they
// change. DisplayTest's MakeTable adds two option-slot parameters, the keypad-name parameter
// (whose text a subclass may replace), and two INT16 parameters, one with a unit and one without.
// Each test opens a window from inline resource text and calls one callback through
// WithCallContext. It then inspects shown state, texts, tooltips, opened windows and the message
// boxes raised since opening. ModeContext fixes what the context's two mode checks return, so each
// note's visibility can be checked for either answer.
constexpr int kRpm = 45;     // "VEL" INT16, unit "rpm"
constexpr int kNoUnit = 46;  // "PLAIN" INT16 without a unit

// A context whose mode check (the Hollin module) answers as told.
class ModeContext : public TestContext {
public:
    using TestContext::TestContext;
    // Both overrides return the public flags as they stand, so a test sets Hollin and Quarn after
    // constructing the context and before the callback runs.
    bool CheckModeSelection() override { return Hollin; }
    bool CheckModeSelectionAlt() override { return Quarn; }
    bool Hollin = false;
    bool Quarn = false;
};

class DisplayTest : public DeviceWindowTest {
public:
    // keypadName_ is read here, so a subclass that wants another keypad name must change it in its
    // constructor, as OtherKeypadTest does.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        for (int slot : {kOptionSlot1, kOptionSlot2}) {
            sim::DriveParameter* p = table.PutFullRange(slot, slot == kOptionSlot1 ? "OPT1" : "OPT2", "USIGN8", 0);
            // Caps both slot parameters at 5; the bus cases below store values 0 to 3.
            p->maximum = 5;
        }
        // Slot 1 starts at 2, the value whose case below hides only NoCANopen, so tests that never
        // set the slots run with it in place.
        table.Find(kOptionSlot1)->value = 2;
        // The keypad-name text comes from keypadName_, so the keypad check passes or fails
        // depending on the fixture.
        table.PutFullRange(kKeypadNameParameter, keypadName_, "USIGN8", 0)->maximum = 255;
        table.PutFullRange(kRpm, "VEL", "INT16", 0)->unit_index = 1;
        table.PutFullRange(kNoUnit, "PLAIN", "INT16", 0);
        PutWordField(table, {});
        return table;
    }
    const char* keypadName_ = "UAPSP";
};

// Three notes the callback shows or hides, the caller button it runs on, and BT_TakeIt, whose
// disabled state afterwards proves the standard show step ran.
constexpr char kBusNotes[] =
    "label NoCANtarn { }\nlabel NoCANopen { }\nlabel NoProfibus { }\nbutton Caller { }\nbutton BT_TakeIt { }\n";

TEST_F(DisplayTest, BusNotesShowWhatNeitherSlotHolds) {
    struct Case {
        uint32_t slot1;
        uint32_t slot2;
        bool canTarn, canOpen, profibus;  // shown
    };
    // A note stays shown when neither slot holds its module: value 2 in either slot hides
    // NoCANopen, 1 with 3 hides the other two, and empty slots show all three.
    const Case cases[] = {
        {2, 0, true, false, true},
        {0, 2, true, false, true},
        {1, 3, false, true, false},
        {0, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot1) + "," + std::to_string(c.slot2));
        // Slot values go into the simulated table before the window opens, so the callback reads
        // them from the drive.
        Drive().Table().Find(kOptionSlot1)->value = c.slot1;
        Drive().Table().Find(kOptionSlot2)->value = c.slot2;
        // A fresh window per case keeps visibility from the previous case from carrying over.
        GwCore* caller = OpenCase(true, kBusNotes, "Caller");
        EXPECT_EQ(WithCallContext<CB_DvFctShowBusSystem>(caller, nullptr, GwUD()), 1);
        EXPECT_EQ(W("NoCANtarn")->is_shown(), c.canTarn);
        EXPECT_EQ(W("NoCANopen")->is_shown(), c.canOpen);
        EXPECT_EQ(W("NoProfibus")->is_shown(), c.profibus);
        EXPECT_FALSE(W("BT_TakeIt")->is_enabled()) << "the standard show ran";
        // A successful read raises no message box.
        EXPECT_TRUE(NewBoxes().empty());
    }
}

TEST_F(DisplayTest, ARefusedSlotReadHidesTheWindowAfterErrorFive) {
    GwCore* caller = OpenCase(true, kBusNotes, "Caller");
    // Every matching request is refused with no-parameter status for the rest of the test.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20579").Times(sim::kForever));
    // Queues the answer for the error box the callback is about to raise.
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(WithCallContext<CB_DvFctShowBusSystem>(caller, nullptr, GwUD()), 1);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    // The box belongs to the main window, not to the device window, which ends hidden.
    EXPECT_EQ(NewBoxes()[0].parent, mainWindow_->identifier());
    EXPECT_FALSE(window_->is_shown());
}

TEST_F(DisplayTest, TheHollinNoteFollowsTheModeCheck) {
    for (bool hollin : {true, false}) {
        SCOPED_TRACE(hollin);
        // A new ModeContext per case; contexts_ owns it, so it outlives the window that uses it.
        contexts_.push_back(std::make_unique<ModeContext>(nullptr, *main_->ActiveParaBase(), true));
        auto* context = static_cast<ModeContext*>(contexts_.back().get());
        context->Hollin = hollin;
        // The two checks answer opposite ways, so exactly one note should be shown in each case.
        context->Quarn = !hollin;
        OpenWindow("label NoHollin { }\nlabel NoQuarn { }\nbutton Caller { }", context);
        EXPECT_EQ(WithCallContext<CB_DvFctShowIO>(W("Caller"), nullptr, GwUD()), 1);
        EXPECT_EQ(W("NoHollin")->is_shown(), hollin);
        EXPECT_EQ(W("NoQuarn")->is_shown(), !hollin);
    }
}

TEST_F(DisplayTest, UnitsInBracketsAndAsSuffix) {
    // Labels 45 and 46 take the units of those parameter numbers; the _PN_45 suffix ties each edit
    // to parameter 45, whose unit is rpm.
    OpenCase(true,
             "label 45 { text = \"x\" }\nlabel 46 { text = \"x\" }\n"
             "formatedit Speed_PN_45 { }\nedit Plain_PN_45 { }\nlabel Tag_PN_45 { }\n",
             "45");
    WithCallContext<CB_ShowUnit>(W("45"), nullptr, GwUD());
    WithCallContext<CB_ShowUnit>(W("46"), nullptr, GwUD());
    // The bracket form is kept even without a unit: parameter 46 gives empty brackets.
    EXPECT_EQ(W("45")->text(), "[rpm]");
    EXPECT_EQ(W("46")->text(), "[]");
    for (const char* name : {"Speed_PN_45", "Plain_PN_45", "Tag_PN_45"}) {
        // Each widget kind returns 1, but only the format edit receives a suffix.
        EXPECT_EQ(WithCallContext<CB_ShowUnitSuffix>(W(name), nullptr, GwUD()), 1);
    }
    EXPECT_EQ(dynamic_cast<GwEdit*>(W("Speed_PN_45"))->suffix(), "rpm");
    // The plain edit keeps an empty suffix even though it names the same parameter.
    EXPECT_EQ(dynamic_cast<GwEdit*>(W("Plain_PN_45"))->suffix(), "") << "not a format edit";
}

TEST_F(DisplayTest, BrandedTextsComeFromTheOptionsSection) {
    // The profile keys share their names with the labels, and each label takes the value of its
    // key.
    UseMainProfile("[Options]\nDigitalHollin=Digital I/O module\nNoHollin=No I/O module fitted\n");
    OpenWindow("label DigitalHollin { }\nlabel NoHollin { }\nbutton Caller { }", nullptr);
    EXPECT_EQ(CB_BrandIO(W("Caller"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("DigitalHollin")->text(), "Digital I/O module");
    EXPECT_EQ(W("NoHollin")->text(), "No I/O module fitted");
}

TEST_F(DisplayTest, TheBitTooltipIsTheParentsBitText) {
    // The container names parameter 420, element 3; the toggle's own name, 5, becomes the bit
    // number in the expected text.
    OpenCase(true, "container Bits_PN_420[3] { toggle 5 { } }", "Bits_PN_420[3]");
    WithCallContext<CB_SetBitInfoTippText>(W("5"), nullptr, GwUD());
    EXPECT_EQ(W("5")->tip_text(), "420-FLD[3] Bit 5");
}

TEST_F(DisplayTest, TheBitStateWindowOpensForAnElementOfAnArray) {
    struct Case {
        std::string userData;
        bool opens;
    };
    // User data needs a parameter and an index separated by a comma or a space. A bare parameter
    // or an unknown one opens nothing. The padded strings of 15 and 16 characters mark the longest
    // data still accepted.
    const Case cases[] = {
        {"420,3", true},
        {"420 3", true},
        {"420", false},
        {"420,3" + std::string(10, ' '), true},  // 15 characters
        {"420,3" + std::string(11, ' '), false},
        {"999,1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userData);
        // Closes any window from the previous case, so FindByName only finds one opened by this
        // case.
        TheWindowHandler().CloseByName("5_BitState_Word");
        GwCore* caller = OpenCase(true, "button Caller { }", "Caller");
        EXPECT_EQ(WithCallContext<CB_CallBitState>(caller, nullptr, GwUD(c.userData)), 1);
        GwCore* window = TheWindowHandler().FindByName("5_BitState_Word");
        EXPECT_EQ(window != nullptr, c.opens);
        if (window != nullptr) {
            // The opened window holds a child addressing parameter 420, element 3, taken from the
            // user data.
            EXPECT_NE(window->child("_PN_420[3]"), nullptr);
        }
        EXPECT_TRUE(NewBoxes().empty());
    }
}

TEST_F(DisplayTest, TheKeypadWindowOpensWhenParameter13IsUapsp) {
    // Registers the keypad window's resource, so the callback can find it by the name in the user
    // data.
    EXPECT_TRUE(GwRcMgr::use_text("dialogframe 5_Keypad { }\n", "keypad.cgw"));
    GwCore* caller = OpenCase(true, "button Caller { }", "Caller");
    // Opens because the keypad-name parameter holds the fixture's default name; OtherKeypadTest
    // covers the refusal.
    EXPECT_EQ(WithCallContext<CB_CallDravoDeviceWindow>(caller, nullptr, GwUD("5_Keypad")), 1);
    EXPECT_NE(TheWindowHandler().FindByName("5_Keypad"), nullptr);
    EXPECT_TRUE(NewBoxes().empty());
}

class OtherKeypadTest : public DisplayTest {
public:
    // Set in the constructor, so the table built for this test holds a different keypad name.
    OtherKeypadTest() { keypadName_ = "UAPS2"; }
};

TEST_F(OtherKeypadTest, AnotherNameShowsMessage79AndOpensNothing) {
    EXPECT_TRUE(GwRcMgr::use_text("dialogframe 5_Keypad { }\n", "keypad.cgw"));
    GwCore* caller = OpenCase(true, "button Caller { }", "Caller");
    // The window count before the call; an equal count afterwards means nothing was opened.
    const int listed = TheWindowHandler().Count();
    EXPECT_EQ(WithCallContext<CB_CallDravoDeviceWindow>(caller, nullptr, GwUD("5_Keypad")), 1);
    EXPECT_EQ(TheWindowHandler().Count(), listed);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].text, "Window 13 is not available for this device");
}

}  // namespace
}  // namespace devicewintest
