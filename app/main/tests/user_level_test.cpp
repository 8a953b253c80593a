// User levels: the access codes of the device, the computed level, the
// identification dialog and the level texts.
#include <gtest/gtest.h>

#include "app/main/tests/main_fixture.h"
#include "app/main/user_levels.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/user_level.h"
#include "bus/serial/striowin.h"
#include "parameters/parabase/tests/parabase_fixture.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using maintest::ActivationTable;
using maintest::kAddress;
using maintest::MainTest;

// Fixture for the level tests; each test starts from MainTest's main window, and ActivateWith only
// adds a drive when a test needs code parameters other than the activation table's.
class UserLevelTest : public MainTest {
protected:
    // One access-code parameter as the drive reports it: parameter number, name (spaces around it
    // are allowed, see the cases below) and 32-bit value.
    struct Code {
        int number;
        const char* name;
        uint32_t value;
    };
    // Activates a drive with these code parameters.
    void ActivateWith(const std::vector<Code>& codes) {
        // The codes go into the table before AddDrive and Activate, so the activation already
        // finds them when it computes the level.
        sim::DriveTable table = ActivationTable();
        for (const Code& c : codes) table.PutFullRange(c.number, c.name, "USIGN32", c.value);
        AddDrive(kAddress, table);
        Activate();
    }
    // EXPECT_NE instead of ASSERT_NE because gtest's ASSERT macros only work in functions
    // returning void.
    GwCore* OpenDialog() {
        GwCore* dialog = GwRcMgr::load(mainWindow_, "IdentUser", 1);
        EXPECT_NE(dialog, nullptr);
        dialog->show();
        return dialog;
    }
    // Tests take this count before and after a step and compare, since beeps from earlier steps
    // stay recorded.
    static size_t Beeps() { return gwtest::Effects("beep").size(); }
};

// Each case gives the level and hand-mode state that activation computes from the drive's codes:
// no codes gives 4, a free level-6 code (value 0) gives 6, codes for levels 2 to 4 plus the
// control code PSWCT give 1 with hand mode off, and a profile with AdmPsw=6 gives 6 although codes
// exist.
TEST_F(UserLevelTest, LevelFromTheDevicesCodes) {
    struct Case {
        const char* what;
        std::vector<Code> codes;
        const char* profile;  // null: the shipped one
        uint16_t level;
        bool handMode;
    } cases[] = {
        {"no code parameters", {}, nullptr, 4, true},
        {"codes for 4 to 6", {{364, "PSW4", 11}, {365, " PSW5", 22}, {366, "PSW6 ", 33}}, nullptr, 3, true},
        {"level 6 free", {{366, "PSW6", 0}}, nullptr, 6, true},
        {"misnamed codes count not", {{362, "PSWX", 1}, {363, "PSW2", 1}}, nullptr, 4, true},
        {"every level coded",
         {{362, "PSW2", 1}, {363, "PSW3", 2}, {364, "PSW4", 3}, {367, "PSWCT", 9}},
         nullptr,
         1,
         false},
        {"administrator",
         {{362, "PSW2", 1}, {363, "PSW3", 2}, {364, "PSW4", 3}},
         "[Options]\nLanguage=44\n[AutoStart]\nAdmPsw=6\n",
         6,
         true},
    };
    // The bus is closed and the cache removed after every case, so the next activation reads its
    // own drive and not the previous one's parameters.
    for (const Case& c : cases) {
        if (c.profile != nullptr) UseMainProfile(c.profile);
        ActivateWith(c.codes);
        EXPECT_EQ(GetUserLevel(), c.level) << c.what;
        EXPECT_EQ(IsHandModeEnabled(), c.handMode) << c.what;
        EXPECT_EQ(display_.userLevelText, GetUserLevelText(c.level)) << c.what;
        main_->CloseTarnBus();
        RemoveCache();
    }
    // These are read after the last case, whose drive defines PSW2=1 but no level 5 or 6 code; 915
    // is also the code the dialog accepts for level 5 further down.
    EXPECT_EQ(GetAccessCode(2), 1u);
    EXPECT_EQ(GetAccessCode(5), 915u);
    EXPECT_EQ(GetAccessCode(6), 372u);
}

TEST_F(UserLevelTest, OfflineFileSetsTheLevelOnlyWithoutAnOnlineDevice) {
    ParaBase file;
    for (int n = 362; n <= 366; ++n) {
        // Parameters 362 to 366 are named PSW2 to PSW6 (n - 360), each with the value 5.
        const std::string name = "PSW" + std::to_string(n - 360);
        parabasetest::Define(
            file, {.number = n, .name = name.c_str(), .type = kTypeUsign32, .maximum = INT32_MAX, .value = 5});
    }
    Activate();
    // With a device online the file's codes are ignored, so the level stays at the 4 that
    // activation computed.
    RefreshUserLevelOffline(&file);
    EXPECT_EQ(GetUserLevel(), 4);
    main_->UncoupleAllDevices();
    // Counted after uncoupling, so the check below sees exactly the update made by the second
    // refresh.
    const size_t updates = display_.Count("UpdateLevelDependentTools");
    RefreshUserLevelOffline(&file);
    EXPECT_EQ(GetUserLevel(), 1);
    EXPECT_EQ(GetAccessCode(6), 5u);
    EXPECT_EQ(display_.Count("UpdateLevelDependentTools"), updates + 1);
}

// From level 4, choosing E6 shows the password field; the master code 48302 sets level 6, closes
// the dialog and gives no beep.
TEST_F(UserLevelTest, MasterCodeOpensLevelSix) {
    SetUserLevel(4);
    GwCore* dialog = OpenDialog();
    EXPECT_EQ(gwtest::Text("IdentUser/E4"), "Expert");
    ASSERT_TRUE(gwtest::Click("IdentUser/E6"));
    EXPECT_TRUE(gwtest::IsVisible("IdentUser/Password"));
    EXPECT_TRUE(gwtest::IsVisible("IdentUser/PassLabel"));
    ASSERT_TRUE(gwtest::Replace("IdentUser/Password", "48302"));
    ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
    EXPECT_EQ(GetUserLevel(), 6);
    EXPECT_FALSE(GwRcMgr::is_valid_child(dialog));
    EXPECT_EQ(display_.userLevelText, "Administrator");
    EXPECT_EQ(Beeps(), 0u);
}

// A refused code beeps, shows the level now in force and says why; the
// dialog stays open for the right code.
TEST_F(UserLevelTest, RefusedCodesSayWhyAndKeepTheDialog) {
    // A wrong number and an empty field both count as refused, with different box texts.
    const std::pair<const char*, const char*> cases[] = {
        {"914", "info: The access code is not that of the level Developer. The level is Operator now!"},
        {"", "info: Enter the access code of the level Developer. The level is Operator now!"},
    };
    for (const auto& [code, box] : cases) {
        SCOPED_TRACE(code);
        SetUserLevel(4);
        GwCore* dialog = OpenDialog();
        ASSERT_TRUE(gwtest::Click("IdentUser/E5"));
        ASSERT_TRUE(gwtest::Replace("IdentUser/Password", code));
        // Clearing the recorded display calls makes the UpdateLevelDependentTools count below
        // refer to this OK only.
        display_.calls.clear();
        const size_t beeps = Beeps();
        const size_t boxes = BoxTexts().size();
        // The box answer is queued before the click, because the refusal shows its box while the
        // click is being handled.
        gwtest::AnswerBox(GwRESULT_OK);
        ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_TRUE(GwRcMgr::is_valid_child(dialog));
        // A refusal drops the level to 1 (Operator) even though it was 4 before, as the box text
        // announces.
        EXPECT_EQ(GetUserLevel(), 1);
        EXPECT_EQ(display_.userLevelText, "Operator");
        EXPECT_EQ(display_.Count("UpdateLevelDependentTools"), 1u);
        ASSERT_EQ(BoxTexts().size(), boxes + 1);
        EXPECT_EQ(BoxTexts().back(), box);

        // The dialog left open by the refusal takes the right level-5 code and then closes.
        ASSERT_TRUE(gwtest::Replace("IdentUser/Password", "915"));
        ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
        EXPECT_EQ(GetUserLevel(), 5);
        EXPECT_FALSE(GwRcMgr::is_valid_child(dialog));
    }
}

// A code is the whole text read as a number the code holds: a number that
// wraps to the master code at 32 bits, or the code with more after it, is a
// wrong code.
TEST_F(UserLevelTest, OnlyTheWholeTextAsAThirtyTwoBitNumberIsACode) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {
        {"4295015598", false},   // 2^32 + 48302
        {"-4294918994", false},  // -(2^32 - 48302)
        {"48302x", false},
        {"48302", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUserLevel(1);
        GwCore* dialog = OpenDialog();
        ASSERT_TRUE(gwtest::Click("IdentUser/E6"));
        ASSERT_TRUE(gwtest::Type("IdentUser/Password", c.typed));
        const size_t boxes = BoxTexts().size();
        // Only a refused code shows a box, so an answer is queued only for those cases.
        if (!c.taken) gwtest::AnswerBox(GwRESULT_OK);
        ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
        EXPECT_EQ(GetUserLevel(), c.taken ? 6 : 1);
        EXPECT_EQ(GwRcMgr::is_valid_child(dialog), !c.taken);
        if (c.taken) {
            EXPECT_EQ(BoxTexts().size(), boxes);
        } else {
            ASSERT_EQ(BoxTexts().size(), boxes + 1);
            EXPECT_EQ(BoxTexts().back(),
                      "info: The access code is not that of the level Administrator. The level is Operator now!");
            // The refused dialog stays open; it is destroyed here so the next case opens a new
            // one.
            dialog->destroy();
        }
    }
}

// Going from 5 down to 3 hides the password field and needs no code.
TEST_F(UserLevelTest, LevelAtOrBelowTheCurrentNeedsNoCode) {
    SetUserLevel(5);
    OpenDialog();
    ASSERT_TRUE(gwtest::Click("IdentUser/E3"));
    EXPECT_FALSE(gwtest::IsVisible("IdentUser/Password"));
    ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
    EXPECT_EQ(GetUserLevel(), 3);
    EXPECT_EQ(display_.userLevelText, "Commissioning");
}

// The drive's PSWCT code 4711 switches hand mode off at activation; in the dialog, hand mode can
// only be switched back on with that control code.
TEST_F(UserLevelTest, ControlCodeGuardsHandMode) {
    ActivateWith({{367, "PSWCT", 4711}});
    EXPECT_FALSE(IsHandModeEnabled());
    GwCore* dialog = OpenDialog();
    ASSERT_TRUE(gwtest::Click("IdentUser/E2"));
    ASSERT_TRUE(gwtest::Toggle("IdentUser/EnableHandMode"));
    EXPECT_TRUE(gwtest::IsVisible("IdentUser/CtlPswCont"));
    gwtest::AnswerBox(GwRESULT_OK);
    // The empty control code is refused with a beep and the box below, and the dialog stays open.
    ASSERT_TRUE(gwtest::Click("IdentUser/OK"));  // no control code entered
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_TRUE(GwRcMgr::is_valid_child(dialog));
    EXPECT_EQ(BoxTexts().back(), "info: The control code is wrong. Hand mode stays as it was!");
    ASSERT_TRUE(gwtest::Replace("IdentUser/CtrlPassword", "4711"));
    ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
    EXPECT_TRUE(IsHandModeEnabled());
    EXPECT_EQ(GetUserLevel(), 2);
    EXPECT_FALSE(GwRcMgr::is_valid_child(dialog));
}

TEST_F(UserLevelTest, LevelDigitsWithoutACodeNeedNone) {
    SetUserLevel(1);
    GwCore* dialog = OpenDialog();
    // The buttons are made directly and Ident_SetEbene is called as a selection would call it; E0,
    // E9 and Ex each leave the password field hidden.
    for (const char* name : {"E0", "E9", "Ex"}) {
        auto* button = new GwToggle(name, dialog, GwRADIO_CLASS);
        button->set_value(1);
        Ident_SetEbene(button, nullptr, GwUD());
        EXPECT_FALSE(gwtest::IsVisible("IdentUser/Password")) << name;
    }
    // Level 9 is no level: OK with the code field hidden keeps level 1.
    ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
    EXPECT_EQ(GetUserLevel(), 1);
}

// The dialog's show reads the codes from the drive; at 1200 baud the line
// lets events run while it waits for a reply, and the user closes the dialog
// meanwhile: the show ends without touching it (the address sanitizer run
// finds any access to the freed dialog).
TEST_F(UserLevelTest, ADialogClosedWhileItsCodesAreReadIsNotFilled) {
    // Two codes are placed on the drive so that showing the dialog has replies to wait for.
    ActivateWith({{364, "PSW4", 11}, {365, "PSW5", 22}});
    ASSERT_EQ(iInitSerio(1, 1200, 7, 1, 'e'), kSerioOk);
    // A 1.5 s reply delay at 1200 baud makes the read inside Ident_Show let events run, so the
    // close scheduled at 1200 happens during the show.
    drives_.at(kAddress)->SetReplyDelayUs(1'500'000);
    GwCore* dialog = GwRcMgr::load(mainWindow_, "IdentUser", 1);
    ASSERT_NE(dialog, nullptr);
    // The button is looked up before the call, while the dialog still exists; only the dispatch
    // uses it afterwards.
    GwCore* button = dialog->frame_child("E1");
    ASSERT_NE(button, nullptr);
    bool closed = false;
    gwtest::At(1200, [&] {
        dialog->destroy();
        // Later windows push the closed one's memory out of the toolkit's
        // graveyard: a kept pointer would read freed memory.
        for (size_t i = 0; i <= kGwGraveyardLimit; ++i) (new GwDialogFrame("Later", nullptr))->destroy();
        closed = true;
    });
    // The callback runs through WithCallContext, which makes the call context for the button's
    // window, and still returns 1; closed confirms that the dialog was destroyed while it ran.
    EXPECT_EQ(WithCallContext<Ident_Show>(button, nullptr, GwUD()), 1);
    EXPECT_TRUE(closed);
    // The default delay is restored so that later bus traffic in the fixture is not slowed down.
    drives_.at(kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
}

// Without the definitions the level texts fall back to the number.
TEST(UserLevelTextTest, WithoutTheDefinitionsTheLevelIsNumbered) { EXPECT_EQ(GetUserLevelText(3), "Level 3"); }

// In the fixture the level texts are defined, so levels 3 and 6 are named rather than numbered as
// in UserLevelTextTest.
TEST_F(UserLevelTest, LevelTextsFromTheirWindow) {
    EXPECT_EQ(GetUserLevelText(3), "Commissioning");
    EXPECT_EQ(GetUserLevelText(6), "Administrator");
    GwCore* label = new GwCore(GwLABEL_CLASS, "Lvl2", mainWindow_);
    // The callback fills the label from its own name, Lvl2, with level 2's text.
    CB_GetUserLevelTextById(label, nullptr, GwUD());
    EXPECT_EQ(label->text(), "Service");
}

}  // namespace
