// The virtual drive's CANopen node, frame by frame through the virtual CAN
// bus: what it answers where the program's own traffic never goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/can_bus.h"
#include "sim/can_drive_node.h"

namespace {
namespace can_drive_node_test {

using sim::CanFrame;

class CanDriveNodeTest : public ::testing::Test {
protected:
    // Node id 4 is why requests go to 0x604 and answers come from 0x584. The table holds only
    // parameter 130, a 15-character string, and type number 3100. The shared bus is initialised
    // before the node attaches.
    CanDriveNodeTest() : node_(Table(), 4) {
        bus().InitAdapter(sim::AdapterInit{});
        node_.AttachTo(bus());
    }

    static sim::DriveTable Table() {
        sim::DriveTable table;
        sim::DriveParameter text;
        text.number = 130;
        text.name = "AXNAM";
        text.type = sim::FindDriveType("STRING");
        text.text = "Axis number one";
        table.Put(text);
        table.type_number = 3100;
        return table;
    }
    static sim::VirtualCanBus& bus() { return sim::TheVirtualCanBus(); }

    // Writes a frame as the program would and returns what came back.
    std::vector<std::string> Send(const CanFrame& frame) {
        // Wire layout of the bus: identifier in bytes 0 to 3, remote flag in 4, length in 5, data
        // from 6. Read returns 0 while a frame is queued, so the loop collects every answer the
        // write produced. Each answer becomes three hex digits of the identifier followed by the
        // data bytes.
        uint8_t wire[16] = {};
        std::memcpy(wire, &frame.id, 4);
        wire[4] = frame.remote ? 1 : 0;
        wire[5] = frame.length;
        std::memcpy(wire + 6, frame.data.data(), 8);
        bus().Write(wire);
        std::vector<std::string> answers;
        while (bus().Read(wire) == 0) {
            CanFrame answer;
            std::memcpy(&answer.id, wire, 4);
            answer.length = wire[5];
            std::memcpy(answer.data.data(), wire + 6, 8);
            char id[8];
            std::snprintf(id, sizeof id, "%03X: ", static_cast<unsigned>(answer.id));
            answers.push_back(id + sim::HexFrameBytes(answer));
        }
        return answers;
    }

    sim::CanDriveNode node_;
};

// Abort codes arrive little-endian in bytes 4 to 7: 05040001 for a command out of step, 05030000
// for a bad toggle. Reading index 0x2082 (parameter 130) starts a segmented upload of 0x0F bytes.
// Without a transfer the abort carries index 0; after one it keeps 2082.
TEST_F(CanDriveNodeTest, SdoRequestsOutOfStepAreAborted) {
    const struct {
        std::vector<uint8_t> request;
        std::string answer;
    } steps[] = {
        // An upload segment without an upload.
        {{0x60, 0, 0, 0, 0, 0, 0, 0}, "584: 80 00 00 00 01 00 04 05"},
        {{0x40, 0x82, 0x20, 0x00, 0, 0, 0, 0}, "584: 41 82 20 00 0F 00 00 00"},
        // The first segment carries a clear toggle bit.
        {{0x70, 0, 0, 0, 0, 0, 0, 0}, "584: 80 82 20 00 00 00 03 05"},
        // A download segment without a download.
        {{0x00, 0x41, 0, 0, 0, 0, 0, 0}, "584: 80 82 20 00 01 00 04 05"},
        {{0xE0, 0, 0, 0, 0, 0, 0, 0}, "584: 80 82 20 00 01 00 04 05"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(Send(CanFrame::Data(0x604, step.request)), std::vector<std::string>{step.answer});
    // A client's abort ends the transfer without an answer.
    Send(CanFrame::Data(0x604, {0x40, 0x82, 0x20, 0x00, 0, 0, 0, 0}));
    // After the client's abort there is no transfer, so the next upload segment is aborted again.
    EXPECT_TRUE(Send(CanFrame::Data(0x604, {0x80, 0x82, 0x20, 0x00, 0, 0, 0, 0})).empty());
    EXPECT_EQ(Send(CanFrame::Data(0x604, {0x60, 0, 0, 0, 0, 0, 0, 0})),
              std::vector<std::string>{"584: 80 82 20 00 01 00 04 05"});
    // Short frames and other nodes' requests are not for this server.
    EXPECT_TRUE(Send(CanFrame::Data(0x604, {0x40, 0x82, 0x20})).empty());
    EXPECT_TRUE(Send(CanFrame::Data(0x605, {0x40, 0x82, 0x20, 0x00, 0, 0, 0, 0})).empty());
}

// The guard reply is the state with a toggle in bit 7: 7F pre-operational, 05 operational, 04
// stopped. The toggle alternates even across the command to node 5, which is ignored. Stop with
// node 0 reaches this node too. Reset sends the boot-up 00 and starts the toggle clear again.
TEST_F(CanDriveNodeTest, NmtCommandsSetTheStateThatGuardingReports) {
    const CanFrame guard = CanFrame::Remote(0x704, 1);
    EXPECT_EQ(Send(guard), std::vector<std::string>{"704: 7F"});
    EXPECT_TRUE(Send(CanFrame::Data(0x000, {0x01, 0x05})).empty()) << "another node";
    EXPECT_EQ(Send(guard), std::vector<std::string>{"704: FF"}) << "the toggle bit alternates";
    Send(CanFrame::Data(0x000, {0x01, 0x04}));
    EXPECT_EQ(Send(guard), std::vector<std::string>{"704: 05"});
    Send(CanFrame::Data(0x000, {0x02, 0x00}));
    EXPECT_EQ(Send(guard), std::vector<std::string>{"704: 84"});
    EXPECT_EQ(Send(CanFrame::Data(0x000, {0x81, 0x04})), std::vector<std::string>{"704: 00"}) << "boot-up";
    EXPECT_EQ(Send(guard), std::vector<std::string>{"704: 7F"});
    EXPECT_EQ(node_.NmtState(), sim::kNmtPreOperational);
}

// Parameter 200 is index 0x20C8. With type number 3100, subindex 0 gives the first element, 7, as
// a one-byte expedited answer (0x4F). With 5000 it gives the count, 2, and subindex 3 is aborted
// with 06090011.
TEST_F(CanDriveNodeTest, ArraysOfFamilies3And4StartAtSubindex0) {
    sim::DriveParameter array;
    array.number = 200;
    array.name = "TABLE";
    array.type = sim::FindDriveType("USIGN8");
    array.maximum = 0xFF;
    array.flags = sim::kFlagArray;
    array.elements = {7, 8};
    node_.Table().Put(array);
    EXPECT_EQ(Send(CanFrame::Data(0x604, {0x40, 0xC8, 0x20, 0x00, 0, 0, 0, 0})),
              std::vector<std::string>{"584: 4F C8 20 00 07 00 00 00"});
    node_.Table().type_number = 5000;
    EXPECT_EQ(Send(CanFrame::Data(0x604, {0x40, 0xC8, 0x20, 0x00, 0, 0, 0, 0})),
              std::vector<std::string>{"584: 4F C8 20 00 02 00 00 00"})
        << "subindex 0 holds the element count";
    EXPECT_EQ(Send(CanFrame::Data(0x604, {0x40, 0xC8, 0x20, 0x03, 0, 0, 0, 0})),
              std::vector<std::string>{"584: 80 C8 20 03 11 00 09 06"});
}

}  // namespace can_drive_node_test
}  // namespace
