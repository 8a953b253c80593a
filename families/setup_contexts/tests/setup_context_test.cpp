// Setup contexts: the class by family, the read rule of their own base, the
// setup page tables by firmware line, the state checks, the PLC base link and
// the positioning-program editor setting.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/services/app_files.h"
#include "families/setup_contexts/marlo_setup_context.h"
#include "families/setup_contexts/pesco_setup_context.h"
#include "families/setup_contexts/pos_prog_editor.h"
#include "families/setup_contexts/ruvex_setup_context.h"
#include "families/setup_contexts/setup_context_factory.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "families/setup_contexts/tests/families_fixture.h"
#include "families/setup_contexts/tmp_base_context.h"
#include "families/setup_contexts/zov_setup_context.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using familiestest::FamiliesTest;
using familiestest::FloatBits;

class SetupContextTest : public FamiliesTest {
protected:
    // Defines parameter 92 ("VERS", FLOAT32) in the table with `table` and, when `drive` is given,
    // on the drive as well; without it a device read of 92 fails. Version(300.0f, 425.0f) stores
    // 300 in the table and 425 on the drive.
    void Version(float table, std::optional<float> drive) {
        const auto tableBits = static_cast<int32_t>(FloatBits(table));
        if (drive) {
            Both(92, "VERS", kTypeFloat32, tableBits, FloatBits(*drive));
        } else {
            TableOnly(92, "VERS", kTypeFloat32, tableBits);
        }
    }
};

TEST_F(SetupContextTest, FamilyChoosesTheClass) {
    struct Case {
        int family;
        const char* expected;
    } cases[] = {{3, "Marlo"},
                 {4, "Ruvex"},
                 {5, "Pesco"},
                 {6, "Pesco"},
                 {7, "Pesco"},
                 {8, "Zov"},
                 {0, "none"},
                 {1, "none"},
                 {2, "none"},
                 {9, "none"}};
    // Each context is made offline with no window, so no drive traffic is needed; the chain of
    // casts names the class, and "other" only shows up if a class outside the four is returned.
    for (const Case& c : cases) {
        std::unique_ptr<DeviceSetupContext> context = CreateSetupContextForFamily(c.family, nullptr, *base_, false);
        const char* got = context == nullptr                                           ? "none"
                          : dynamic_cast<MarloSetupContext*>(context.get()) != nullptr ? "Marlo"
                          : dynamic_cast<RuvexSetupContext*>(context.get()) != nullptr ? "Ruvex"
                          : dynamic_cast<PescoSetupContext*>(context.get()) != nullptr ? "Pesco"
                          : dynamic_cast<ZovSetupContext*>(context.get()) != nullptr   ? "Zov"
                                                                                       : "other";
        EXPECT_STREQ(got, c.expected) << c.family;
    }
}

// Online, the Ruvex context reads 92 from the drive: its one request is that read, and the drive's
// 425 picks the 18-entry table. Offline it sends nothing, and the stored 300 picks the 17-entry
// one.
TEST_F(SetupContextTest, OwnBaseReadsTheDriveOnlyWhenMadeOnline) {
    Version(300.0f, 425.0f);
    RuvexSetupContext online(nullptr, *base_, true);
    EXPECT_EQ(drive_->Capture().Bytes().empty(), false);
    EXPECT_EQ(Heard(), "R20092");
    EXPECT_EQ(online.SetupPageTableLength, 18);
    EXPECT_TRUE(online.Base->IsOnline());
    // The context works on its own copy of the base, not on the fixture's.
    EXPECT_NE(online.Base.get(), base_.get());

    drive_->ClearCapture();
    RuvexSetupContext offline(nullptr, *base_, false);
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(offline.SetupPageTableLength, 17);
    EXPECT_FALSE(offline.Base->IsOnline());
    EXPECT_STREQ(offline.SpecialsPageName, "4_Specials");
    EXPECT_EQ(offline.RunModeParameter, 151);
    EXPECT_EQ(offline.SaveParameter, 150);
    EXPECT_STREQ(offline.ApplicationListName, "_PN_152");
}

// The rows show which version value each family trusts. Marlo uses the stored value even online
// (205 gives the table where mode 2 is page 1). Pesco uses the drive's value online (205 gives 20
// entries with mode 2 on page 202), takes the 24-entry table when the read fails, and offline
// picks the 20-entry table for a stored 209.5. Ruvex takes 18 entries for a drive value of 505,
// and 17 for a stored 430 offline or when the read fails over a stored 425.
TEST_F(SetupContextTest, SetupPageTableFollowsTheFirmwareLine) {
    struct Case {
        const char* what;
        int family;
        float table;
        std::optional<float> drive;  // none: the device read fails
        bool online;
        int length;
        int32_t mode2;  // the page of run mode 2 tells the tables of one length apart
    } cases[] = {
        {"Marlo takes the stored 205 even online", 3, 205.0f, 300.0f, true, 26, 1},
        {"Marlo stored 300", 3, 300.0f, 205.0f, true, 26, 2},
        {"Pesco 205 from the drive", 5, 300.0f, 205.0f, true, 20, 202},
        {"Pesco read fails", 6, 205.0f, std::nullopt, true, 24, 2},
        {"Pesco offline 209", 7, 209.5f, std::nullopt, false, 20, 202},
        {"Ruvex 505", 4, 300.0f, 505.0f, true, 18, 1},
        {"Ruvex 430", 4, 430.0f, std::nullopt, false, 17, 1},
        {"Ruvex read fails", 4, 425.0f, std::nullopt, true, 17, 1},
    };
    for (const Case& c : cases) {
        Version(c.table, c.drive);
        std::unique_ptr<DeviceSetupContext> context = CreateSetupContextForFamily(c.family, nullptr, *base_, c.online);
        ASSERT_NE(context, nullptr) << c.what;
        EXPECT_EQ(context->SetupPageTableLength, c.length) << c.what;
        EXPECT_EQ(context->SetupPageOf(2), c.mode2) << c.what;
        // Both ends of the bounds: the index equal to the length and a negative index each give 0,
        // not a read past the table.
        EXPECT_EQ(context->SetupPageOf(c.length), 0) << c.what;
        EXPECT_EQ(context->SetupPageOf(-1), 0) << c.what;
        // The drive table is emptied so that a row whose read must fail does not find 92 left on
        // the drive by the row before.
        drive_->Table() = sim::DriveTable();
    }
    // In the Pesco hand-mode table exactly modes 12 to 20 are marked 1; 11 and 21 check both
    // edges.
    PescoSetupContext pesco(nullptr, *base_, false);
    ASSERT_EQ(pesco.HandModeTableLength, 24);
    EXPECT_EQ(pesco.HandModeTable[11], 0);
    EXPECT_EQ(pesco.HandModeTable[12], 1);
    EXPECT_EQ(pesco.HandModeTable[20], 1);
    EXPECT_EQ(pesco.HandModeTable[21], 0);
}

// Without a run-mode parameter, application list or page table, every mode maps to page 0; the
// save rectangle is fixed at 0,0,10,10 even without a window.
TEST_F(SetupContextTest, ZovHasNoRunModePagesAndTheSetupControlComesFromTheWindow) {
    ZovSetupContext zov(nullptr, *base_, false);
    EXPECT_EQ(zov.RunModeParameter, 0);
    EXPECT_EQ(zov.SaveParameter, 150);
    EXPECT_EQ(zov.ApplicationListName, nullptr);
    EXPECT_EQ(zov.SetupPageTable, nullptr);
    EXPECT_EQ(zov.SetupPageOf(0), 0);
    EXPECT_EQ(zov.Rects[kContSaveRect], (GwRect{0, 0, 10, 10}));
    EXPECT_FALSE(zov.Expanded);
    EXPECT_FALSE(zov.Modified);
}

TEST_F(SetupContextTest, StateChecksAndTheirReadFailures) {
    // Boxes are on so that a failed read's error box is recorded and answered OK; each row counts
    // the boxes its check raised.
    EnableBoxes();
    using Check = bool (DeviceSetupContext::*)();
    // Calls through these member pointers reach each family's override.
    const Check status = &DeviceSetupContext::CheckStatusWordBit;
    const Check statusAlt = &DeviceSetupContext::CheckStatusWordBitAlt;
    const Check mode = &DeviceSetupContext::CheckModeSelection;
    const Check modeAlt = &DeviceSetupContext::CheckModeSelectionAlt;
    struct Case {
        const char* what;
        int family;
        Check check;
        int number;                 // the parameter the check reads (0: none)
        std::optional<uint32_t> v;  // on the drive; none: the read fails
        int number2 = 0;
        uint32_t v2 = 0;
        bool expected = false;
        size_t boxes = 0;
    } cases[] = {
        {"Ruvex 403 bit 4", 4, status, 403, 0x10, 0, 0, true},
        {"Ruvex 403 other bits", 4, status, 403, 0xFFEF, 0, 0, false},
        {"Ruvex 403 fails", 4, status, 403, std::nullopt, 0, 0, true, 1},
        {"Marlo 403 bit 4", 3, status, 403, 0x10, 0, 0, true},
        {"Pesco 410 bit 14", 5, status, 410, 0x4000, 0, 0, true},
        {"Pesco 410 fails", 6, status, 410, std::nullopt, 0, 0, true, 1},
        {"Zov never", 8, status, 0, 0, 0, 0, false},
        {"Ruvex alt 403 bit 0", 4, statusAlt, 403, 1, 0, 0, true},
        {"Ruvex alt fails silently", 4, statusAlt, 403, std::nullopt, 0, 0, true, 0},
        {"Zov alt 403 bit 0", 8, statusAlt, 403, 0xFFFE, 0, 0, false},
        {"Pesco alt 410 bit 3", 7, statusAlt, 410, 0x8, 0, 0, true},
        {"Ruvex mode both differ", 4, mode, 579, 0, 578, 7, true},
        {"Ruvex mode 579 is 4", 4, mode, 579, 4, 578, 0, false},
        {"Marlo mode 578 is 4", 3, mode, 579, 1, 578, 4, false},
        {"Ruvex mode fails", 4, mode, 579, std::nullopt, 578, 0, false, 1},
        {"Pesco mode 579 is 1", 5, mode, 579, 1, 0, 0, false},
        {"Pesco mode 579 is 4", 5, mode, 579, 4, 0, 0, true},
        {"Ruvex alt mode 578 is 7", 4, modeAlt, 579, 0, 578, 7, false},
        {"Ruvex alt mode none 7", 4, modeAlt, 579, 4, 578, 4, true},
        {"Marlo alt mode never", 3, modeAlt, 0, 0, 0, 0, false},
        {"Pesco alt mode never", 5, modeAlt, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A row with number 0 defines nothing, for checks that read no parameter; a second
        // parameter, when given, is always on the drive.
        if (c.number != 0) {
            if (c.v) {
                Both(c.number, "STATE", kTypeUsign16, 0, *c.v);
            } else {
                TableOnly(c.number, "STATE", kTypeUsign16, 0);
            }
        }
        if (c.number2 != 0) Both(c.number2, "MODE", kTypeUsign16, 0, c.v2);
        // Made online, so each check reads the drive and a parameter held in the table alone
        // fails.
        std::unique_ptr<DeviceSetupContext> context = CreateSetupContextForFamily(c.family, nullptr, *base_, true);
        // Counted before the call, so only the boxes this check raised are compared.
        const size_t before = gwtest::Boxes().size();
        EXPECT_EQ(((*context).*(c.check))(), c.expected) << c.what;
        // On a mismatch the base's message buffer is printed beside the row name.
        EXPECT_EQ(gwtest::Boxes().size() - before, c.boxes) << c.what << ": " << context->Base->MessageBuffer;
        drive_->Table() = sim::DriveTable();
        // Clears the drive and sets the table entries' numbers to 0, so a parameter defined for
        // one row does not carry into the next row's copied base.
        for (int n : {403, 410, 578, 579}) base_->GetEntry(n)->number = 0;
    }
}

// A context on a temporary base answers false to each of the four checks and raises one box per
// call, four in all; the first is an error box.
TEST_F(SetupContextTest, TemporaryBaseContextRefusesStateChecks) {
    EnableBoxes();
    TmpBaseContext context(nullptr, *base_, false);
    EXPECT_FALSE(context.CheckStatusWordBit());
    EXPECT_FALSE(context.CheckStatusWordBitAlt());
    EXPECT_FALSE(context.CheckModeSelection());
    EXPECT_FALSE(context.CheckModeSelectionAlt());
    ASSERT_EQ(gwtest::Boxes().size(), 4u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
}

// PlcParaBase follows the newest Marlo or Pesco context, and a Ruvex context leaves it alone.
// Destroying the older Marlo context still clears it although the Pesco one is newer, and it stays
// null after Pesco goes too.
TEST_F(SetupContextTest, PlcBaseBelongsToTheNewestPlcContextAndEitherEndClearsIt) {
    EXPECT_EQ(PlcParaBase.get(), nullptr);
    auto marlo = std::make_unique<MarloSetupContext>(nullptr, *base_, false);
    EXPECT_EQ(PlcParaBase.get(), marlo->Base.get());
    auto pesco = std::make_unique<PescoSetupContext>(nullptr, *base_, false);
    EXPECT_EQ(PlcParaBase.get(), pesco->Base.get());
    { RuvexSetupContext ruvex(nullptr, *base_, false); }
    EXPECT_EQ(PlcParaBase.get(), pesco->Base.get());
    marlo.reset();
    EXPECT_EQ(PlcParaBase.get(), nullptr);
    pesco.reset();
    EXPECT_EQ(PlcParaBase.get(), nullptr);
}

TEST_F(SetupContextTest, PositioningProgramEditorSetting) {
    const std::filesystem::path profile = testsupport::RuntimePath("bin/Torvan.ini");
    const std::string shipped = testsupport::ReadFile(profile);
    // The destructor writes the shipped profile back when the test ends, whether it passes or
    // fails, so later tests read the same file.
    struct Restore {
        std::filesystem::path path;
        std::string bytes;
        ~Restore() { testsupport::WriteFile(path, bytes); }
    } restore{profile, shipped};
    EXPECT_STREQ(GetPosProgEditor(), "notepad.exe");
    // An empty value keeps the "notepad.exe" already in effect rather than installing an empty
    // editor name.
    testsupport::WriteFile(profile, "[Options]\nLanguage=44\n[Externals]\nPosProgEditor=\n");
    OpenApplicationFiles();
    EXPECT_STREQ(GetPosProgEditor(), "notepad.exe");
    testsupport::WriteFile(profile, "[Options]\nLanguage=44\n[Externals]\nPosProgEditor=vi\n");
    OpenApplicationFiles();
    EXPECT_STREQ(GetPosProgEditor(), "vi");
    // Without the section the last value read stays.
    testsupport::WriteFile(profile, "[Options]\nLanguage=44\n");
    OpenApplicationFiles();
    EXPECT_STREQ(GetPosProgEditor(), "vi");
}

// A window carries its context in the context's slot: the slot hands out the
// context while both live, holds it only weakly (the owner's release ends
// it), ends with the window (a later window made at the same address carries
// nothing), and still hands out a retired context, whose holder asks.
TEST_F(SetupContextTest, WindowSlotHoldsItsContextWeaklyAndEndsWithEitherSide) {
    // Owned by a shared_ptr, so the context has a weak reference to hand the slot.
    auto context = std::make_shared<RuvexSetupContext>(nullptr, *base_, true);
    GwRef<> window(new GwDialogFrame("Carrier", nullptr));
    // Filled so the attach can be seen to empty it.
    window->set_user_data(GwUD("online"));
    EXPECT_EQ(SetupContextOf(window), nullptr);
    AttachSetupContext(window, context);
    EXPECT_EQ(SetupContextOf(window), context);
    EXPECT_TRUE(window->user_data().is_empty());
    // Still 1 after attaching: the slot holds no owning reference.
    EXPECT_EQ(context.use_count(), 1);
    context->Retire();
    // A retired context is still handed out; deciding what to do with it is left to its holder.
    EXPECT_EQ(SetupContextOf(window), context);

    // Attached again, the slot carries the new one; null empties it.
    auto other = std::make_shared<PescoSetupContext>(nullptr, *base_, false);
    // The raw-pointer form works here because a shared owner exists to take the weak reference
    // from.
    AttachSetupContext(window, other.get());
    EXPECT_EQ(SetupContextOf(window), other);
    AttachSetupContext(window, nullptr);
    EXPECT_EQ(SetupContextOf(window), nullptr);

    // The owner lets go: the window carries nothing.
    AttachSetupContext(window, other);
    // The last owner lets go, so the slot's weak reference expires.
    other.reset();
    EXPECT_EQ(SetupContextOf(window), nullptr);

    // A context no shared owner holds cannot be carried.
    RuvexSetupContext unowned(nullptr, *base_, false);
    // A stack object has no shared owner, so there is no weak reference to keep and the slot stays
    // empty.
    AttachSetupContext(window, &unowned);
    EXPECT_EQ(SetupContextOf(window), nullptr);

    // The window is destroyed: its slot ends with it, and no window made
    // since (some at its address once the toolkit frees its memory) carries
    // the context.
    AttachSetupContext(window, context);
    GwCore* destroyed = window.get();
    window->destroy();
    EXPECT_EQ(SetupContextOf(destroyed), nullptr);
    // Makes and destroys more windows than the toolkit's graveyard holds, so freed memory is
    // reused and a new window can sit at the old address; none of them may find the old context.
    for (size_t i = 0; i <= kGwGraveyardLimit + 1; ++i) {
        GwCore* later = new GwDialogFrame("Later", nullptr);
        EXPECT_EQ(SetupContextOf(later), nullptr);
        later->destroy();
    }
    // Still 1: neither the slot nor the destroyed windows kept a strong reference.
    EXPECT_EQ(context.use_count(), 1);
}

// The weak references to a context and to its base expire with the
// context; a locked base reference holds the whole context (not only a part
// of it), so what it reaches through the base stays valid.
TEST_F(SetupContextTest, WeakReferencesExpireWithTheContextAndALockedBaseHoldsIt) {
    auto context = std::make_shared<MarloSetupContext>(nullptr, *base_, false);
    const std::weak_ptr<DeviceSetupContext> weak = context->WeakRef();
    // The locked base shares ownership with the whole context, so the context survives the owner's
    // reset below.
    std::shared_ptr<OnOffBase> base = context->WeakBase().lock();
    ASSERT_EQ(base.get(), context->Base.get());
    EXPECT_EQ(PlcParaBase.lock(), base);
    context.reset();
    // The context has lost its owner but is alive through the base alone, and its Base is the same
    // object.
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->Base.get(), base.get());
    EXPECT_EQ(PlcParaBase.get(), base.get());
    // Releasing the base frees the context; the weak reference and PlcParaBase both come back
    // empty.
    base.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(PlcParaBase.get(), nullptr);
    EXPECT_EQ(PlcParaBase.lock(), nullptr);

    // A context on the stack has no shared owner, so both weak references are empty from the
    // start.
    RuvexSetupContext unowned(nullptr, *base_, false);
    EXPECT_TRUE(unowned.WeakRef().expired());
    EXPECT_TRUE(unowned.WeakBase().expired());
}

}  // namespace
