// The parameter freeze around a controller test, against a virtual drive:
// what it reads and writes on the way in and out, the write lock it holds
// meanwhile, the window it disables, and its failures.
#include "families/drive_runs/parameter_freeze.h"
#include "app/main/main_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/setup_contexts/setup_context_ref.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/system/token_source.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_core.h"

namespace devicewintest {
namespace {

// The token source answers this fixed value in every test, so OwnerToken can be compared with it.
constexpr int32_t kToken = 4711;
constexpr char kFreezePage[] = "button Test { }";

class FreezeTest : public DeviceWindowTest {
public:
    // Six INT16 parameters with range -1000..1000 and nonzero values, so that the zero writes and
    // their restores show in the telegrams.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        table.version = 2251;
        for (auto [number, value] : {std::pair{280, 10}, {281, 20}, {289, 30}, {290, 40}, {284, 7}, {260, 5}}) {
            sim::DriveParameter* p = table.PutFullRange(number, ("P" + std::to_string(number)).c_str(), "INT16", value);
            p->minimum = static_cast<uint32_t>(-1000);
            p->maximum = 1000;
        }
        return table;
    }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        // Every freeze gets the same token. A second freeze fails only because the lock is already
        // held.
        platform::SetTokenSource([] { return kToken; });
    }
    void TearDown() override {
        // The lock is program-wide, so it is reset after each test; otherwise a lock held by a
        // failed test would make the next test's freeze inactive.
        TheParaWriteLock().Reset();
        DeviceWindowTest::TearDown();
    }
    // Opens the page on a context; the capture and the boxes start afresh.
    ParaBase* Open(bool online) {
        TestContext* context = MakeContext(online);
        OpenWindow(kFreezePage, context);
        Drive().ClearCapture();
        MarkBoxes();
        return context->Base.get();
    }
    // A freeze on the last context opened.
    std::unique_ptr<ParameterFreeze> Freeze() {
        // WeakBaseRef hands the freeze a weak pointer, so the freeze does not keep the context
        // alive. ABaseThatWentIsNotWrittenBack depends on this.
        return std::make_unique<ParameterFreeze>(WeakBaseRef(*contexts_.back()), W("Test"));
    }
    bool FrameEnabled() { return window_->is_enabled(); }
    // The table value is read as INT16, so 40 on the drive gives 40.
    int32_t OnDrive(int number) { return static_cast<int16_t>(Drive().Table().Find(number)->value); }
};

// Four reads, the four zero writes, the zero write of 284 and the read of 260. 284 is never read,
// and 260 is never written on the way in.
const std::vector<std::string> kFreezeTelegrams = {
    "R 20280",
    "R 20281",
    "R 20289",
    "R 20290",
    "W 20280=0",
    "W 20281=0",
    "W 20289=0",
    "W 20290=0",
    "W 20284=0",
    "R 20260",
};
// The values go out in hex: A, 14, 1E and 28 are 10, 20, 30 and 40. 284 is absent because it stays
// at 0.
const std::vector<std::string> kRestoreTelegrams = {
    "W 20280=A",
    "W 20281=14",
    "W 20289=1E",
    "W 20290=28",
    "W 20260=5",
};

TEST_F(FreezeTest, HoldsTheValuesAtZeroUnderTheLockAndWritesThemBack) {
    Open(true);
    auto freeze = Freeze();
    ASSERT_TRUE(freeze->Active());
    EXPECT_EQ(freeze->OwnerToken(), kToken);
    EXPECT_EQ(Heard(), kFreezeTelegrams);
    EXPECT_FALSE(FrameEnabled());
    EXPECT_TRUE(NewBoxes().empty());
    for (int number : {280, 281, 289, 290, 284}) EXPECT_TRUE(TheParaWriteLock().IsProtected(number)) << number;

    // Another writer is refused before the drive hears anything.
    Drive().ClearCapture();
    // The protection refuses the write with kParaInvalidData before any telegram goes out, so the
    // drive keeps 0.
    EXPECT_EQ(GetMain()->ActiveParaBase()->WriteValueDouble(280, 7.0), kParaInvalidData);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(OnDrive(280), 0);

    // A second freeze finds the lock taken.
    auto second = Freeze();
    // The second freeze is inactive, so its destruction below writes nothing and leaves the first
    // freeze's lock and protection in place.
    EXPECT_FALSE(second->Active());
    EXPECT_TRUE(Heard().empty());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].text, "The parameters are locked by another window!");
    EXPECT_TRUE(TheParaWriteLock().IsHeld());
    second.reset();
    EXPECT_TRUE(TheParaWriteLock().IsProtected(280));

    MarkBoxes();
    EXPECT_TRUE(freeze->Restore());
    EXPECT_EQ(Heard(), kRestoreTelegrams);
    EXPECT_TRUE(FrameEnabled());
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_EQ(OnDrive(290), 40);
    // 284 is held at 0 only and stays at 0 after the restore.
    EXPECT_EQ(OnDrive(284), 0);
    // The scope's end restores nothing twice.
    Drive().ClearCapture();
    freeze.reset();
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(NewBoxes().empty());
    // The lock is free again, so a new freeze becomes active.
    EXPECT_TRUE(Freeze()->Active());
}

TEST_F(FreezeTest, TheEndOfTheScopeRestores) {
    Open(true);
    { ParameterFreeze freeze(WeakBaseRef(*contexts_.back()), W("Test")); }
    std::vector<std::string> expected = kFreezeTelegrams;
    expected.insert(expected.end(), kRestoreTelegrams.begin(), kRestoreTelegrams.end());
    EXPECT_EQ(Heard(), expected);
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

TEST_F(FreezeTest, ARefusedRestoreStopsThereAndFreesTheLock) {
    Open(true);
    auto freeze = Freeze();
    ASSERT_TRUE(freeze->Active());
    Drive().ClearCapture();
    // The refused write of 289 comes after 280 and 281 were written back, so the restore stops
    // there.
    Drive().Table().Find(289)->read_only = true;
    EXPECT_FALSE(freeze->Restore());
    const std::vector<std::string> heard = Heard();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0], "W 20280=A");
    EXPECT_EQ(heard[1], "W 20281=14");
    for (const std::string& t : heard) {
        EXPECT_EQ(t.find("20290"), std::string::npos) << t;
        EXPECT_EQ(t.find("20260"), std::string::npos) << t;
    }
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].text,
              "RS232 transmission error in parameter 289-P289 : \nInvalid writeaccess to parameter!");
    EXPECT_TRUE(FrameEnabled());
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    // Releasing the lock also clears its protection marks.
    EXPECT_FALSE(TheParaWriteLock().IsProtected(290));
    Drive().Table().Find(289)->read_only = false;
    // With 289 writable again, a fresh freeze takes the lock.
    EXPECT_TRUE(Freeze()->Active());
}

TEST_F(FreezeTest, AConstructionThatFailsPutsBackWhatItWroteAndFreesTheLock) {
    // Each case breaks the drive at another step. In the first, 280, 281 and 289 get zero writes,
    // and Abandon(2) writes back A and 14. In the second, Abandon(3) also writes back 1E. In the
    // third, the failed read stops the freeze before any write.
    struct Case {
        const char* name;
        std::function<void(sim::VirtualDrive&)> breakDrive;
        std::vector<std::string> writes;  // the writes heard, in order
        const char* error;
    } cases[] = {
        {"refused write of 289",
         [](sim::VirtualDrive& drive) { drive.Table().Find(289)->read_only = true; },
         {"W 20280=0", "W 20281=0", "W 20289=0", "W 20280=A", "W 20281=14"},
         "RS232 transmission error in parameter 289-P289 : \nInvalid writeaccess to parameter!"},
        {"refused write of 290",
         [](sim::VirtualDrive& drive) { drive.Table().Find(290)->read_only = true; },
         {"W 20280=0", "W 20281=0", "W 20289=0", "W 20290=0", "W 20280=A", "W 20281=14", "W 20289=1E"},
         "RS232 transmission error in parameter 290-P290 : \nInvalid writeaccess to parameter!"},
        {"failed read of 281",
         [](sim::VirtualDrive& drive) { drive.AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20281")); },
         {},
         "RS232 transmission error in parameter 281-P281 : \nDevice canceled last telegram!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh context and window and starts the box count afresh.
        Open(true);
        c.breakDrive(Drive());
        {
            ParameterFreeze freeze(WeakBaseRef(*contexts_.back()), W("Test"));
            EXPECT_FALSE(freeze.Active());
            EXPECT_TRUE(FrameEnabled());
            EXPECT_FALSE(TheParaWriteLock().IsHeld());
        }
        std::vector<std::string> writes;
        for (const std::string& t : Heard()) {
            // Only the writes are compared, since the reads before the failure differ from case to
            // case.
            if (t.rfind("W ", 0) == 0) writes.push_back(t);
        }
        // Nothing is written back at the scope's end either.
        EXPECT_EQ(writes, c.writes);
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].kind, "error");
        EXPECT_EQ(NewBoxes()[0].text, c.error);
        // The drive is put back to the table's values so that the next case starts from the same
        // state.
        for (int n : {289, 290}) Drive().Table().Find(n)->read_only = false;
        for (auto [number, value] : {std::pair{280, 10u}, {281, 20u}, {289, 30u}, {290, 40u}}) {
            Drive().Table().Find(number)->value = value;
        }
    }
}

TEST_F(FreezeTest, OfflineOnlyTheTableChanges) {
    // Offline, the freeze changes only the base's table, and the drive hears nothing.
    ParaBase* base = Open(false);
    auto freeze = Freeze();
    ASSERT_TRUE(freeze->Active());
    double value = -1;
    for (int number : {280, 281, 289, 290, 284}) {
        ASSERT_EQ(base->GetValueDouble(number, &value), 0);
        EXPECT_EQ(value, 0.0) << number;
    }
    EXPECT_FALSE(FrameEnabled());
    EXPECT_TRUE(freeze->Restore());
    for (auto [number, expected] : {std::pair{280, 10.0}, {281, 20.0}, {289, 30.0}, {290, 40.0}, {260, 5.0}}) {
        ASSERT_EQ(base->GetValueDouble(number, &value), 0);
        EXPECT_EQ(value, expected) << number;
    }
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(OnDrive(280), 10);
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

// The setup context goes while the freeze holds (its window's family opened
// again, the last holder let go): the freeze writes nothing back into what
// is gone, shows no box and gives the lock up.
TEST_F(FreezeTest, ABaseThatWentIsNotWrittenBack) {
    Open(true);
    auto freeze = Freeze();
    ASSERT_TRUE(freeze->Active());
    // The window drops its context, and clearing contexts_ lets the last holder go, so the
    // freeze's weak pointer expires.
    AttachSetupContext(window_, nullptr);
    contexts_.clear();
    Drive().ClearCapture();
    MarkBoxes();
    // The first write back answers -1, so Restore gives false. ReportDeviceError shows nothing for
    // a base that is gone.
    EXPECT_FALSE(freeze->Restore());
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_TRUE(FrameEnabled());
}

}  // namespace
}  // namespace devicewintest
