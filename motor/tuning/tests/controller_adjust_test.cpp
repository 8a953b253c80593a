// The speed-controller adjustment of the controller set-up window on the
// virtual drive: the motor data it reads, the settings recomputed from the
// stiffness and the filter, the stiffness field and its slider, the transfer
// into the parameter fields, the amplitude proposal, the refresh dialog and
// the way to the typed motor data.
#include "motor/tuning/controller_adjust.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "motor/numerics/controller_settings.h"
#include "motor/tuning/current_test_signal.h"
#include "motor/tuning/tests/tuning_fixture.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace tuningtest {
namespace {

// The stiffness slider runs from 0 to 40, and the checks below expect this range: typed 55 becomes
// 40, -3 becomes 0, and moving the slider calls CB2_NewScdscSliderValue, which writes the value
// back into "scdsc".
constexpr char kSetupFields[] =
    "edit scdsc { }\n slider scdsc_slider { start = 0; end = 40; on change = CB2_NewScdscSliderValue }\n"
    " edit _PN_818 { }\n edit _PN_810 { }\n edit _PN_812 { }\n edit _PN_473 { }\n edit CurrentAmplitude { }\n"
    " button TakeCalculated { }\n button BT_TakeIt { }\n button Go { }";
// All three result labels start at "-"; "-" in each of them is how the tests tell that no settings
// were computed.
constexpr char kShownResults[] =
    "\n label SCG { text = \"-\" }\n label SCTLG { text = \"-\" }\n label PCG { text = \"-\" }";
// The drive's values, as single floats hold them exactly.
constexpr double kMotorInertia = 0.015625;
// Each value is a power of two (1/64, 1/32, 1/1024, 1/512), so the float round trip through the
// drive is exact and EXPECT_EQ can compare it. The total inertia is twice the motor inertia, so
// the fallback to 2 x motor inertia lands on the same value.
constexpr double kTotalInertia = 0.03125;
constexpr double kSpeedDelay = 0.0009765625;
constexpr double kPositionDelay = 0.001953125;

// Adds to TuningTest a set-up window whose adjustment data are already read, plus helpers that
// compare the shown results with a computed expectation.
class ControllerAdjustTest : public TuningTest {
public:
    // The set-up window with its adjustment data read.
    void OpenSetup(const std::string& body = std::string(kSetupFields) + kShownResults) {
        OpenWindow(body, MakeContext(true));
        // The take button is disabled before the read, so a later enabled state can only come from
        // a recalculation.
        if (GwCore* take = window_->child(kTakeCalculatedName)) take->disable();
        EXPECT_EQ(WithCallContext<CB2_NewCtrlAdjustData>(window_, nullptr, GwUD()), 1);
        // Clearing after the read means Heard() and NewBoxes() hold only what the test's own step
        // did.
        ClearCaptures();
        MarkBoxes();
    }
    // Order is speed gain, speed reset time, position gain; Texts returns the same order, so whole
    // vectors compare.
    std::vector<std::string> Shown() { return {W("SCG")->text(), W("SCTLG")->text(), W("PCG")->text()}; }
    std::vector<std::string> Texts(const SpeedPositionSettings& s) {
        // The expected numbers go through the same base's formatting of 810, 812 and 473, so the
        // comparison is text for text and not number for number.
        OnOffBase* base = contexts_.back()->Base.get();
        return {base->FormatDoubleValue(810, s.speedGain, false),
                base->FormatDoubleValue(812, s.speedResetTimeMs, false),
                base->FormatDoubleValue(473, s.positionGain, false)};
    }
};

// The window is opened here without OpenSetup, so this test can watch the read itself.
TEST_F(ControllerAdjustTest, TheMotorDataAreReadInOrderUntilOneFails) {
    OpenWindow(kSetupFields, MakeContext(true));
    ClearCaptures();
    EXPECT_EQ(WithCallContext<CB2_NewCtrlAdjustData>(window_, nullptr, GwUD()), 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20154", "R 20844", "R 20160", "R 20817", "R 20815", "R 20474"}));
    // This pointer is checked again after the second window's read, so the test relies on the kept
    // data being the same object across windows.
    const ControllerAdjustData* data = KeptControllerAdjustData();
    ASSERT_NE(data, nullptr);
    // These two values are the ones later passed to EstimateMotorInertia(4.0, 2.0).
    EXPECT_EQ(data->RatedPower, 4.0);
    EXPECT_EQ(data->PolePairs, 2.0);
    EXPECT_EQ(data->MotorInertia, kMotorInertia);
    EXPECT_EQ(data->TotalInertia, kTotalInertia);
    EXPECT_EQ(data->SpeedLoopDelay, kSpeedDelay);
    EXPECT_EQ(data->PositionLoopDelay, kPositionDelay);
    // Not cleared here: OpenWindow in the second half gives the next read a fresh window.
    window_->destroy();

    // A failed read of 817: error 5, and what follows it stays 0.
    Drive().AddFault(sim::DriveFault::Nak(0x0004).For("20817"));
    OpenWindow(kSetupFields, MakeContext(true));
    ClearCaptures();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB2_NewCtrlAdjustData>(window_, nullptr, GwUD()), 1);
    // The reads stop at the failing one; the two after it are never sent.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20154", "R 20844", "R 20160", "R 20817"}));
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(data->MotorInertia, kMotorInertia);
    // The data are zeroed before a read, so the values after the failure are 0 and not the ones
    // from the first window.
    EXPECT_EQ(data->TotalInertia, 0.0);
    EXPECT_EQ(data->SpeedLoopDelay, 0.0);
    EXPECT_EQ(data->PositionLoopDelay, 0.0);
}

// A drive without the position-loop delay: the window opens without a box,
// the other values are read, and the stiffness that would be calculated with
// the missing value is disabled.
class ControllerAdjustWithoutDelayTest : public ControllerAdjustTest {
public:
    // The default table without the position-loop delay, so the read of 474 finds nothing.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = ControllerAdjustTest::MakeTable();
        table.Remove(kPositionLoopDelayParameter);
        return table;
    }
    // The descriptions cached for the drive's type by an earlier test hold
    // the parameter; this drive's own are read instead (and removed after).
    void SetUp() override {
        // Removed before SetUp, because the descriptions are read while the drive is set up.
        RemoveCachedDescriptions();
        ControllerAdjustTest::SetUp();
    }
    void TearDown() override {
        ControllerAdjustTest::TearDown();
        RemoveCachedDescriptions();
    }
    void RemoveCachedDescriptions() {
        // Each of the three extensions of the cached description set is removed.
        for (const char* extension : {"D", "X", "T"}) {
            std::filesystem::remove(testsupport::RuntimePath(std::string("FIRMDATA/5012_001.30") + extension));
        }
    }
};

TEST_F(ControllerAdjustWithoutDelayTest, AnAbsentValueDisablesTheStiffnessWithoutABox) {
    OpenWindow(kSetupFields, MakeContext(true));
    ClearCaptures();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB2_NewCtrlAdjustData>(window_, nullptr, GwUD()), 1);
    // A value that is absent from the drive gives no box, unlike a failed read.
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20154", "R 20844", "R 20160", "R 20817", "R 20815"}));
    const ControllerAdjustData* data = KeptControllerAdjustData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->SpeedLoopDelay, kSpeedDelay);
    EXPECT_FALSE(W("scdsc")->is_enabled());
    EXPECT_FALSE(W("scdsc_slider")->is_enabled());
    // Only the stiffness edit and its slider are disabled; the filter field stays usable.
    EXPECT_TRUE(W("_PN_818")->is_enabled());
}

// In the cases below the factor falls as 6 - stiffness / 40: 6.0 at 0, 5.5 at 20, 5.0 at 40. The
// filter does not change the factor and goes only into the calculation.
TEST_F(ControllerAdjustTest, TheSettingsFollowStiffnessFilterAndInertia) {
    const double estimated = EstimateMotorInertia(4.0, 2.0);
    struct Case {
        const char* name;
        const char* stiffness;
        const char* filter;
        float motorInertia;  // 160 on the drive
        float totalInertia;  // 817 on the drive
        double factor;       // 0: nothing shown
        double inertia;      // total inertia expected
        std::function<int(GwCore*)> call;
    } const cases[] = {
        {"stiffness 0", "0", "1", kMotorInertia, kTotalInertia, 6.0, kTotalInertia, nullptr},
        {"stiffness 40", "40", "1", kMotorInertia, kTotalInertia, 5.0, kTotalInertia, nullptr},
        {"stiffness 20, filter 4", "20", "4", kMotorInertia, kTotalInertia, 5.5, kTotalInertia, nullptr},
        {"no motor inertia", "0", "1", 0.0f, kTotalInertia, 6.0, kTotalInertia, nullptr},
        {"no total inertia", "0", "1", kMotorInertia, 0.0f, 6.0, 2 * kMotorInertia, nullptr},
        {"neither", "0", "1", 0.0f, 0.0f, 6.0, 2 * estimated, nullptr},
        {"from the filter's key",
         "40",
         "1",
         kMotorInertia,
         kTotalInertia,
         5.0,
         kTotalInertia,
         [](GwCore* w) { return WithCallContext<CB5_NewEctfValue>(w->child("_PN_818"), nullptr, GwUD()); }},
        {"empty stiffness", "", "1", kMotorInertia, kTotalInertia, 0, 0, nullptr},
        {"empty filter", "0", "", kMotorInertia, kTotalInertia, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These values are set before OpenSetup, so they are the ones its read takes.
        Drive().Table().Find(160)->value = F(c.motorInertia);
        Drive().Table().Find(817)->value = F(c.totalInertia);
        OpenSetup();
        W("scdsc")->set_text(c.stiffness);
        W("_PN_818")->set_text(c.filter);
        // The filter's key handler has to reach the same recalculation as the direct call.
        if (c.call) {
            c.call(window_);
        } else {
            WindowCallContext call(window_);
            RecalcSpeedController(call, window_);
        }
        // A factor of 0 marks a case where no settings may be computed.
        if (c.factor == 0) {
            EXPECT_EQ(Shown(), (std::vector<std::string>{"-", "-", "-"}));
            EXPECT_FALSE(W(kTakeCalculatedName)->is_enabled());
        } else {
            // The filter as typed in its field goes into the expected settings.
            const double filter = std::atof(c.filter);
            const std::optional<SpeedPositionSettings> expected =
                CalcSpeedAndPositionController(c.factor, kSpeedDelay, kSpeedDelay, kPositionDelay, filter, c.inertia);
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(Shown(), Texts(*expected));
            EXPECT_TRUE(W(kTakeCalculatedName)->is_enabled());
        }
        // The recalculation works on the kept data alone: no device access and no box.
        EXPECT_TRUE(Heard().empty());
        EXPECT_TRUE(NewBoxes().empty());
        window_->destroy();
    }
}

TEST_F(ControllerAdjustTest, AMissingFieldOrNoResultShowsNothing) {
    // Without "PCG": error 7.
    OpenSetup(std::string(kSetupFields) + "\n label SCG { }\n label SCTLG { }");
    W("scdsc")->set_text("0");
    W("_PN_818")->set_text("1");
    {
        WindowCallContext call(window_);
        RecalcSpeedController(call, window_);
    }
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "A window or one of its elements could not be loaded!");
    window_->destroy();

    // Delays of 0 give no settings: the shown values stay.
    Drive().Table().Find(815)->value = F(0.0f);
    Drive().Table().Find(474)->value = F(0.0f);
    OpenSetup();
    W("scdsc")->set_text("0");
    W("_PN_818")->set_text("0");
    {
        WindowCallContext call(window_);
        RecalcSpeedController(call, window_);
    }
    EXPECT_EQ(Shown(), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_FALSE(W(kTakeCalculatedName)->is_enabled());
    EXPECT_TRUE(NewBoxes().empty());
}

// Typed stiffness is clamped to the slider's range, and the field and slider both show the clamped
// value.
TEST_F(ControllerAdjustTest, TheStiffnessStaysWithinTheSlider) {
    struct Case {
        const char* typed;
        const char* field;
        double slider;
    } const cases[] = {{"55", "40", 40.0}, {"-3", "0", 0.0}, {"20", "20", 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenSetup();
        W("_PN_818")->set_text("1");
        W("scdsc")->set_text(c.typed);
        EXPECT_EQ(WithCallContext<CB2_NewScdscValue>(W("scdsc"), nullptr, GwUD()), 1);
        EXPECT_EQ(W("scdsc")->text(), c.field);
        EXPECT_EQ(dynamic_cast<GwSlider*>(W("scdsc_slider"))->value(), c.slider);
        // The clamped value is still used for a result, so the labels leave "-".
        EXPECT_NE(W("SCG")->text(), "-");
        window_->destroy();
    }
    // The slider moved by the user writes its value into the field.
    OpenSetup();
    W("_PN_818")->set_text("1");
    // A stiffness of 12 gives the factor 6 - 12 / 40 = 5.7 used for the expected settings.
    EXPECT_TRUE(gwtest::MoveSlider(W("scdsc_slider"), 12.0));
    EXPECT_EQ(W("scdsc")->text(), "12");
    const std::optional<SpeedPositionSettings> expected =
        CalcSpeedAndPositionController(5.7, kSpeedDelay, kSpeedDelay, kPositionDelay, 1.0, kTotalInertia);
    EXPECT_EQ(Shown(), Texts(*expected));
}

// Stiffness 40 gives the factor 5.0 used for the expectation after the writes.
TEST_F(ControllerAdjustTest, TheCalculatedSettingsGoIntoTheDrive) {
    OpenSetup();
    W("scdsc")->set_text("40");
    W("_PN_818")->set_text("1");
    {
        WindowCallContext call(window_);
        RecalcSpeedController(call, window_);
    }
    const std::vector<std::string> shown = Shown();
    // The take button copies the shown texts into the parameter fields, writes 810, 812 and 473 in
    // that order, and disables itself again.
    EXPECT_EQ(CB2_TakeCalculatedCtrlData(W(kTakeCalculatedName), nullptr, GwUD()), 1);
    EXPECT_EQ(W("_PN_810")->text(), shown[0]);
    EXPECT_EQ(W("_PN_812")->text(), shown[1]);
    EXPECT_EQ(W("_PN_473")->text(), shown[2]);
    EXPECT_FALSE(W(kTakeCalculatedName)->is_enabled());
    std::vector<std::string> numbers;
    // Only the part before '=' is kept, so the order of the writes is checked apart from the
    // written values.
    for (const std::string& t : Writes()) numbers.push_back(t.substr(0, t.find('=')));
    EXPECT_EQ(numbers, (std::vector<std::string>{"W 20810", "W 20812", "W 20473"}));
    const std::optional<SpeedPositionSettings> expected =
        CalcSpeedAndPositionController(5.0, kSpeedDelay, kSpeedDelay, kPositionDelay, 1.0, kTotalInertia);
    // The written value passed through formatted text, so it agrees with the calculation only to
    // 0.1 %.
    EXPECT_NEAR(DriveValue(810), expected->speedGain, 1e-3 * expected->speedGain);
    EXPECT_NEAR(DriveValue(812), expected->speedResetTimeMs, 1e-3 * expected->speedResetTimeMs);
    EXPECT_NEAR(DriveValue(473), expected->positionGain, 1e-3 * expected->positionGain);
    EXPECT_TRUE(NewBoxes().empty());
    window_->destroy();

    // Without the parameter fields: error 7 and nothing written.
    OpenSetup(std::string("button TakeCalculated { }") + kShownResults);
    EXPECT_EQ(CB2_TakeCalculatedCtrlData(W(kTakeCalculatedName), nullptr, GwUD()), 1);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "A window or one of its elements could not be loaded!");
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ControllerAdjustTest, TheAmplitudeProposalIsFourFifthsOfTheRatedCurrent) {
    // With a rated current of 5.0 the proposal is 0.8 x 5.0 = 4.0, shown with six decimals.
    Drive().Table().Find(158)->value = F(5.0f);
    OpenSetup();
    EXPECT_EQ(WithCallContext<CB_Show2CurrentAmplitude>(W("CurrentAmplitude"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("CurrentAmplitude")->text(), "4.000000");
    // The rated current read is kept and can be asked for after the call.
    EXPECT_EQ(CurrentTestSignalRatedCurrent(), 5.0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"R 20158"});
    // A failed read: error 5, the field as it was.
    Drive().AddFault(sim::DriveFault::Nak(0x0004).For("20158"));
    // "x" marks the field, so the check below can see that the failed read leaves it untouched.
    W("CurrentAmplitude")->set_text("x");
    EXPECT_EQ(WithCallContext<CB_Show2CurrentAmplitude>(W("CurrentAmplitude"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("CurrentAmplitude")->text(), "x");
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
}

TEST_F(ControllerAdjustTest, TheRefreshDialogReadsAgainAndRecalculatesItsParent) {
    OpenSetup();
    W("scdsc")->set_text("40");
    W("_PN_818")->set_text("1");
    // The dialog shares the set-up window's context and is on the window list, like a dialog
    // opened from the window.
    Define("RefreshDlg", " button Refresh { }");
    GwCore* dialog = GwRcMgr::load(window_, "RefreshDlg", 1);
    ASSERT_NE(dialog, nullptr);
    AttachSetupContext(dialog, contexts_.back().get());
    dialog->show();
    TheWindowHandler().Add(dialog, 1);
    GwRef<> dialogRef(dialog);
    // Changing 817 after the first read shows whether the refresh reads the drive again: the
    // expectation uses 0.0625 with stiffness 40, so factor 5.0.
    Drive().Table().Find(817)->value = F(0.0625f);
    EXPECT_EQ(WithCallContext<CB5_RefreshCtrlPara>(dialog->child("Refresh"), nullptr, GwUD()), 1);
    // The refresh reads the same six values, in the same order, as the first read.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20154", "R 20844", "R 20160", "R 20817", "R 20815", "R 20474"}));
    const std::optional<SpeedPositionSettings> expected =
        CalcSpeedAndPositionController(5.0, kSpeedDelay, kSpeedDelay, kPositionDelay, 1.0, 0.0625);
    EXPECT_EQ(Shown(), Texts(*expected));
    // The dialog is closed and off the window list.
    EXPECT_TRUE(dialogRef.get() == nullptr || !dialogRef->is_shown());
    EXPECT_LT(TheWindowHandler().IndexOf(dialogRef.get()), 0);
}

// A refresh dialog outliving the set-up window and its context reads nothing:
// the parameter copy the adjustment data pointed at is gone.
TEST_F(ControllerAdjustTest, TheRefreshDoesNothingOnceTheSetupContextIsGone) {
    OpenSetup();
    Define("RefreshDlg", " button Refresh { }");
    // The dialog hangs under the main window, so it outlives the set-up window that is destroyed
    // below.
    GwCore* dialog = GwRcMgr::load(mainWindow_, "RefreshDlg", 1);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    GwRef<> dialogRef(dialog);
    window_->destroy();
    window_ = nullptr;
    // The context is dropped, so the parameter copy the kept data pointed at is gone.
    contexts_.back().reset();
    ClearCaptures();
    EXPECT_EQ(WithCallContext<CB5_RefreshCtrlPara>(dialog->child("Refresh"), nullptr, GwUD()), 1);
    // No reads and no box: the refresh has nothing to read into.
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(NewBoxes().empty());
    ASSERT_NE(dialogRef.get(), nullptr);
    // The test removes the dialog itself, since nothing else closed it.
    dialogRef->destroy();
}

TEST_F(ControllerAdjustTest, TheTypedMotorDataGoToTheDriveBeforeTheIdentificationWindow) {
    Define(kMotorIdentWindowName, " edit _PN_155 { }");
    OpenSetup(" edit _PN_155 { }\n button Typed { }\n button BT_TakeIt { }");
    W("_PN_155")->set_text("230");
    // Only a field marked as changed is written before the identification window opens.
    SetWidgetChanged(W("_PN_155"), true);
    EXPECT_EQ(WithCallContext<CB2_CallTypedMotorData>(W("Typed"), nullptr, GwUD()), 1);
    // The captured write holds F's result as hex; it must come before the window switch.
    EXPECT_TRUE(InOrder(Heard(), {"W 20155=" + [] {
                            char hex[16];
                            std::snprintf(hex, sizeof hex, "%X", F(230.0f));
                            return std::string(hex);
                        }()}));
    // The set-up window is hidden and the identification window is shown in its place.
    EXPECT_FALSE(window_->is_shown());
    GwCore* ident = TheWindowHandler().FindByName(kMotorIdentWindowName);
    ASSERT_NE(ident, nullptr);
    EXPECT_TRUE(ident->is_shown());
    window_->destroy();

    // Without a context the window is closed.
    OpenWindow(" button Typed { }", nullptr);
    TheWindowHandler().Add(window_, 1);
    GwRef<> ref(window_);
    EXPECT_EQ(WithCallContext<CB2_CallTypedMotorData>(W("Typed"), nullptr, GwUD()), 1);
    EXPECT_TRUE(ref.get() == nullptr || !ref->is_shown());
}

// The run command's family-5 drive: at medium stiffness the settings
// computed from its total inertia and delays lie near the drive's own, and
// "Take calculated" writes them at once.
class RunDriveControllerAdjustTest : public ControllerAdjustTest {
public:
    // Loads the stock table of the run drive; if it cannot be read, the test fails but still runs
    // on the default table.
    sim::DriveTable MakeTable() override {
        std::string error;
        std::optional<sim::DriveTable> table = sim::DriveTable::Load(sim::StockFixturePath("run_drive_2.tbl"), &error);
        EXPECT_TRUE(table.has_value()) << error;
        if (!table) return TuningTest::MakeTable();
        return std::move(*table);
    }
};

TEST_F(RunDriveControllerAdjustTest, TheComputedSettingsArePlausibleForTheDrivesMotor) {
    // The drive's own gains are read before the window writes the computed ones over them.
    const float ownSpeedGain = DriveValue(810);
    const float ownPositionGain = DriveValue(473);
    OpenSetup();
    // Typed 55 reaches RecalcSpeedController without the field's clamp, so the factor is 6 - 55 /
    // 40 = 4.625.
    W("scdsc")->set_text("55");
    W("_PN_818")->set_text("0.6");
    {
        WindowCallContext call(window_);
        RecalcSpeedController(call, window_);
    }
    EXPECT_EQ(CB2_TakeCalculatedCtrlData(W(kTakeCalculatedName), nullptr, GwUD()), 1);
    EXPECT_TRUE(NewBoxes().empty());
    // u = 4.625 x (3 x 0.5 ms + 0.002 x 0.6 + 0.5 ms) = 14.8 ms.
    const std::optional<SpeedPositionSettings> expected =
        CalcSpeedAndPositionController(4.625, 0.0005, 0.0005, 0.001, 0.6, 0.00058);
    ASSERT_TRUE(expected.has_value());
    EXPECT_NEAR(DriveValue(810), expected->speedGain, 1e-3 * expected->speedGain);
    EXPECT_NEAR(DriveValue(473), expected->positionGain, 1e-3 * expected->positionGain);
    EXPECT_NEAR(DriveValue(812), expected->speedResetTimeMs, 1e-3 * expected->speedResetTimeMs);
    // A check for plausibility only: each computed gain lies within a factor of two of the drive's
    // own.
    for (const auto& [computed, own] : {std::pair{DriveValue(810), ownSpeedGain}, {DriveValue(473), ownPositionGain}}) {
        EXPECT_GT(computed, 0.5f * own);
        EXPECT_LT(computed, 2.0f * own);
    }
    window_->destroy();
}

}  // namespace
}  // namespace tuningtest
