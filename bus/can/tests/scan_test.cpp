// Network scan and device search of the CANopen bus on the virtual clock:
// nodes registered with type and version, the short reply wait and its
// restoration, and the node range.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/services/basic_slider.h"
#include "bus/can/tests/can_fixture.h"
#include "sim/drive_table.h"
#include "testsupport/test_env.h"

namespace cantest {
namespace {

class RecordingSlider : public BasicSlider {
public:
    void SetMinimum(unsigned) override {}
    void SetMaximum(unsigned n) override { maximum = n; }
    void SetStep(unsigned) override {}
    void SetValue(unsigned value) override { values.push_back(value); }
    void StepIt() override {}
    void StepBy(unsigned) override {}
    int GetValue() override { return values.empty() ? 0 : static_cast<int>(values.back()); }
    int GetMinimum() override { return 0; }
    int GetMaximum() override { return static_cast<int>(maximum); }
    int GetStep() override { return 1; }

    // Last argument to SetMaximum; 0 until the scan sets it.
    unsigned maximum = 0;
    // Every SetValue argument in call order; tests compare the whole sequence, not just the last
    // value.
    std::vector<unsigned> values;
};

// Nodes the program addressed, from the SDO requests it wrote.
std::set<int> AddressedNodes() {
    std::set<int> nodes;
    // A CANopen SDO request to node n goes out with id 0x600 + n, so subtracting 0x600 gives the
    // node. Frames sent by the simulated nodes are skipped, and the set counts repeated requests
    // to one node once.
    for (const sim::CapturedFrame& f : sim::TheVirtualCanBus().Capture())
        if (f.from_program && f.frame.id >= 0x600 && f.frame.id < 0x680)
            nodes.insert(static_cast<int>(f.frame.id - 0x600));
    return nodes;
}

class ScanTest : public CanBusTest {};

// Nodes 3 and 7 have device tables, node 31 answers without one, and the rest of 0 to 31 are
// silent. The version count is taken in 0.05 steps: 100 gives 5.0 and 620 gives 31.0.
TEST_F(ScanTest, RegistersEveryAnsweringNodeWithTypeAndVersion) {
    AddNode(3, StandardTable(4120, 100));
    AddNode(7, StandardTable(5001, 620));
    AddNode(31);  // answers, but the device table has no place for it
    CCanOpenTarn& bus = Open();
    // A wait unlike the default, so the later check shows the scan put back the caller's wait
    // rather than a fixed value.
    bus.SetSdoTimeout(750);
    RecordingSlider slider;

    const uint64_t start = NowMs();
    ASSERT_TRUE(bus.CheckDevice(&slider));
    // 29 silent nodes at 100 ms each; the two drives answer at once.
    EXPECT_EQ(NowMs() - start, 29u * kSdoScanTimeoutMs);
    EXPECT_EQ(bus.GetSdoTimeout(), 750u);

    // Node 31 answered but is not counted, so only 3 and 7 make up the count.
    EXPECT_EQ(bus.GetDeviceCount(), 2);
    ASSERT_NE(bus.GetDevice(3), nullptr);
    EXPECT_EQ(bus.GetDevice(3)->typeNumber, 4120);
    EXPECT_FLOAT_EQ(bus.GetDevice(3)->version, 5.0f);
    ASSERT_NE(bus.GetDevice(7), nullptr);
    EXPECT_EQ(bus.GetDevice(7)->typeNumber, 5001);
    EXPECT_FLOAT_EQ(bus.GetDevice(7)->version, 31.0f);
    // Node 0 was asked but stayed silent, so it has no record.
    EXPECT_EQ(bus.GetDevice(0), nullptr);

    std::set<int> expected;
    for (int node = 0; node <= 31; ++node) expected.insert(node);
    EXPECT_EQ(AddressedNodes(), expected);
    // The maximum is the 32 nodes of the range, and each asked node n sets n + 1, so a last value
    // of 32 means node 31 was reached.
    EXPECT_EQ(slider.maximum, 32u);
    EXPECT_EQ(slider.values.back(), 32u);
}

// Counts non-overlapping occurrences of text in the data logger file; each search resumes after
// the end of the previous match. The file is not cleared between cases, so callers compare counts
// taken before and after.
int LogCount(const std::string& text) {
    const std::string log = testsupport::ReadFile(testsupport::RuntimePath("TMP/DataLogger.txt"));
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
}

TEST_F(ScanTest, SearchAndScanAskNodes0To31AndLeaveNode31Unregistered) {
    const std::string node31Entry =
        "CANopen device search: node 31 answered, but the device table holds nodes 0 to 30 only; not registered";
    // One row per case: scan (CheckDevice) or search (ConnectDevice), the nodes that answer, the
    // highest node the program should address, the nodes that should end up registered and the
    // expected error.
    const struct {
        const char* name;
        bool scan;
        std::vector<int> present;
        int lastAsked;
        std::set<int> registered;
        int error;  // 0: success
    } cases[] = {
        {"scan", true, {3, 31}, 31, {3}, 0},
        {"scan with node 31 alone", true, {31}, 31, {}, kCanErrorNoDeviceFound},
        {"search with node 31 alone", false, {31}, 31, {}, kCanErrorNoDeviceFound},
        {"search stops at the first", false, {5, 31}, 5, {5}, 0},
    };
    // Each case rebuilds its nodes and resets the adapter before opening, so it starts with only
    // its own nodes and frames.
    for (const auto& c : cases) {
        nodes_.clear();
        Adapter().Reset();
        for (int node : c.present) AddNode(node);
        CCanOpenTarn& bus = Open();
        RecordingSlider slider;
        // Taken before the call so the log check counts only this case's entry.
        const int logged = LogCount(node31Entry);
        const bool ok = c.scan ? bus.CheckDevice(&slider) : bus.ConnectDevice(&slider);
        EXPECT_EQ(ok, c.error == 0) << c.name;
        if (c.error != 0) {
            EXPECT_EQ(bus.GetLastError(), c.error) << c.name;
        }

        std::set<int> asked;
        std::vector<unsigned> values;
        // Every node up to lastAsked is addressed and reports node + 1; "search stops at the
        // first" therefore expects nodes 0 to 5 and values 1 to 6, while the slider maximum stays
        // 32.
        for (int node = 0; node <= c.lastAsked; ++node) {
            asked.insert(node);
            values.push_back(static_cast<unsigned>(node + 1));
        }
        EXPECT_EQ(AddressedNodes(), asked) << c.name;
        EXPECT_EQ(slider.maximum, 32u) << c.name;
        EXPECT_EQ(slider.values, values) << c.name;
        std::set<int> registered;
        // Walks the whole device table range to collect every node that holds a record.
        for (int node = 0; node <= kHighestDeviceAddress; ++node)
            if (bus.GetDevice(node) != nullptr) registered.insert(node);
        EXPECT_EQ(registered, c.registered) << c.name;
        EXPECT_EQ(bus.GetDeviceCount(), static_cast<int16_t>(c.registered.size())) << c.name;
        // In each case that reaches node 31, node 31 is present and answers, so exactly one log
        // entry is expected; a search that stops at node 5 writes none.
        const bool node31Answered = c.lastAsked == 31;
        EXPECT_EQ(LogCount(node31Entry) - logged, node31Answered ? 1 : 0) << c.name;
        // The bus is closed so the next case's Open starts from a new bus.
        bus_.reset();
    }
}

// No node answers: scan and search both fail with the no-device error, the failure is counted once
// in category 2, and the default reply wait comes back even after a failed scan.
TEST_F(ScanTest, NoNodeGivesError2AndAnEmptyTable) {
    CCanOpenTarn& bus = Open(CanWorkerMode::kStepped, {4});
    EXPECT_FALSE(bus.CheckDevice(nullptr));
    EXPECT_EQ(bus.GetLastError(), kCanErrorNoDeviceFound);
    EXPECT_EQ(bus.GetCategoryCount(2), 1u);
    EXPECT_EQ(bus.GetDeviceCount(), 0);
    EXPECT_EQ(bus.GetDevice(4), nullptr);
    EXPECT_EQ(bus.GetSdoTimeout(), kSdoReplyTimeoutMs);

    EXPECT_FALSE(bus.ConnectDevice(nullptr));
    EXPECT_EQ(bus.GetLastError(), kCanErrorNoDeviceFound);
    EXPECT_EQ(bus.GetSdoTimeout(), kSdoReplyTimeoutMs);
}

// Node 7 is added first, but the search asks upward from node 0 and stops at node 3. Only the
// silent nodes 0 to 2 cost a scan wait, and node 7 is never asked.
TEST_F(ScanTest, TheSearchRegistersTheFirstNodeThatAnswers) {
    AddNode(7, StandardTable(5001, 620));
    AddNode(3, StandardTable(4120, 100));
    CCanOpenTarn& bus = Open();
    const uint64_t start = NowMs();
    ASSERT_TRUE(bus.ConnectDevice(nullptr));
    EXPECT_EQ(NowMs() - start, 3u * kSdoScanTimeoutMs);
    EXPECT_EQ(bus.GetDeviceCount(), 1);
    ASSERT_NE(bus.GetDevice(3), nullptr);
    EXPECT_EQ(bus.GetDevice(3)->typeNumber, 4120);
    EXPECT_EQ(bus.GetDevice(7), nullptr);
    EXPECT_EQ(bus.GetSdoTimeout(), kSdoReplyTimeoutMs);
}

// With a record for the own node, the search asks only that node, although node 0 also answers.
// The version count 200 gives 200 × 0.05 = 10.0.
TEST_F(ScanTest, TheSearchAsksTheOwnNodeFirstWhenItHasARecord) {
    sim::CanDriveNode& own = AddNode(kOwnNode, StandardTable(4120, 200));
    AddNode(0);
    CCanOpenTarn& bus = Open(CanWorkerMode::kStepped, {kOwnNode});
    ASSERT_TRUE(bus.ConnectDevice(nullptr));
    EXPECT_EQ(AddressedNodes(), std::set<int>{kOwnNode});
    EXPECT_FLOAT_EQ(bus.GetDevice(kOwnNode)->version, 10.0f);

    // A silent own node fails the search; the table keeps its record.
    own.AddFault(sim::CanFault::Silence().Times(sim::kForever));
    // Once the own node is silent, the search fails with the SDO timeout error instead of moving
    // on to other nodes.
    EXPECT_FALSE(bus.ConnectDevice(nullptr));
    EXPECT_EQ(bus.GetLastError(), kCanErrorSdoTimeout);
    EXPECT_NE(bus.GetDevice(kOwnNode), nullptr);
    EXPECT_EQ(bus.GetSdoTimeout(), kSdoReplyTimeoutMs);
}

// Parameter 92 holds the firmware version as a float in the run command's
// drive (1.3 for firmware 1.30); a drive that counts it in 0.05 steps, or
// whose node answers the version register, holds a 16-bit count. Scan and
// search register the version the serial scan finds for the same drive.
TEST_F(ScanTest, TheFirmwareVersionIsReadAsTheDriveHoldsIt) {
    std::string error;
    const std::optional<sim::DriveTable> runDrive =
        sim::DriveTable::Load(sim::StockFixturePath("run_drive.tbl"), &error);
    ASSERT_TRUE(runDrive.has_value()) << error;
    // Standard table without parameter 92, so the version must come from the node's version
    // register; the case expects the same 1.3 as the count of 26.
    sim::DriveTable withoutVersion = StandardTable(4120, 26);
    withoutVersion.Remove(kVersionParameter);
    const struct {
        const char* label;
        sim::DriveTable table;
        float version;
    } cases[] = {
        {"float 1.3", *runDrive, 1.3f},
        {"16-bit count 26", StandardTable(4120, 26), 1.3f},
        {"version register", withoutVersion, 1.3f},
        {"16-bit count 65535", StandardTable(4120, 65535), 3276.75f},
    };
    // Each case starts on a fresh bus with only node 3, then runs a scan and a search that must
    // register the same version. The count 65535 gives 65535 × 0.05 = 3276.75, so the count is
    // read as unsigned over its full 16 bits.
    for (const auto& c : cases) {
        bus_.reset();
        nodes_.clear();
        AddNode(3, c.table);
        CCanOpenTarn& bus = Open();
        ASSERT_TRUE(bus.CheckDevice(nullptr)) << c.label;
        ASSERT_NE(bus.GetDevice(3), nullptr) << c.label;
        EXPECT_FLOAT_EQ(bus.GetDevice(3)->version, c.version) << c.label;
        ASSERT_TRUE(bus.ConnectDevice(nullptr)) << c.label;
        ASSERT_NE(bus.GetDevice(3), nullptr) << c.label;
        EXPECT_FLOAT_EQ(bus.GetDevice(3)->version, c.version) << c.label;
    }
}

}  // namespace
}  // namespace cantest
