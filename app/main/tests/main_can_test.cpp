// The CANopen bus of the application object on the virtual CAN adapter, and
// the end of the application object with both buses open. The bus's worker
// runs on its own thread.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/main/main_access.h"
#include "app/main/tests/main_fixture.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "bus/can/can_open_tarn.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/darray.h"
#include "sim/can_bus.h"
#include "sim/can_drive_node.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using maintest::kAddress;
using maintest::MainTest;

constexpr int32_t kBaudRateId = 3;

class MainCanTest : public MainTest {};

// Arrays of every element width, with the numbers they have in the drives.
struct ArrayShape {
    int number;
    const char* name;
    const char* type;
    uint32_t minimum;
    uint32_t maximum;
    size_t elements;
};
constexpr ArrayShape kArrays[] = {
    {42, "EXCUR", "INT16", static_cast<uint32_t>(-1000), 1000, 3},
    {96, "ERHIS", "USIGN16", 0, 0xFFFF, 8},
    {727, "PTTAB", "INT32", 0x80000000u, 0x7FFFFFFFu, 32},
    {728, "PTVAR", "USIGN8", 0, 0xFF, 16},
    {729, "PTACC", "USIGN16", 0, 0xFFFF, 16},
};

// The activation's parameters and the arrays, each element telling its
// place (`seed` + 3 x index), so a lost or shifted element shows.
sim::DriveTable ArrayTable(uint16_t typeNumber, uint32_t versionSteps, uint32_t seed) {
    sim::DriveTable table = maintest::ActivationTable(typeNumber, versionSteps);
    for (const ArrayShape& shape : kArrays) {
        sim::DriveParameter* p = table.PutFullRange(shape.number, shape.name, shape.type, 0);
        p->flags = sim::kFlagArray;
        p->minimum = shape.minimum;
        p->maximum = shape.maximum;
        for (size_t i = 0; i < shape.elements; ++i) p->elements.push_back(seed + 3 * static_cast<uint32_t>(i));
    }
    return table;
}

using Arrays = std::map<int, std::vector<int32_t>>;

// The arrays as the base holds them.
Arrays ArraysOf(const ParaBase& base) {
    Arrays arrays;
    for (const ArrayShape& shape : kArrays) {
        const darray* array = base.GetArrayObject(shape.number);
        std::vector<int32_t>& values = arrays[shape.number];
        for (int i = 0; array != nullptr && i < array->GetCount(); ++i) {
            int32_t value = 0;
            array->GetElement(&value, i);
            values.push_back(value);
        }
    }
    return arrays;
}

// The arrays as the drive holds them.
Arrays ArraysOf(const sim::DriveTable& table) {
    Arrays arrays;
    for (const ArrayShape& shape : kArrays) {
        // The values are positive: their bits are the number as either base keeps it.
        for (uint32_t element : table.Find(shape.number)->elements)
            arrays[shape.number].push_back(static_cast<int32_t>(element));
    }
    return arrays;
}

// Every array of the active device's base set to new values (`seed` + 5 x
// index) and written whole to the drive.
void WriteArraysWhole(ParaBase& base, int32_t seed) {
    for (const ArrayShape& shape : kArrays) {
        darray* array = base.GetArrayObject(shape.number);
        ASSERT_NE(array, nullptr) << shape.number;
        for (int i = 0; i < array->GetCount(); ++i) {
            const int32_t value = seed + 5 * i;
            array->SetElement(&value, i);
        }
        ASSERT_EQ(base.WriteBusParameter(shape.number, 0, array->GetCount()), 0)
            << shape.number << ": " << base.MessageBuffer;
    }
}

TEST_F(MainCanTest, WithoutAnAdapterDriverTheBusFailsToOpen) {
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_FALSE(main_->OpenCanBus(kBaudRateId, kHardwareUsb, 0, 0, true));
    EXPECT_EQ(main_->GetCanBus(), nullptr);
    EXPECT_EQ(main_->GetActiveBus(), nullptr);
    EXPECT_FALSE(ModalFlag);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
}

TEST_F(MainCanTest, PortAndInterruptOnlyForTheParallelPortAdapter) {
    sim::RegisterVirtualCanAdapter();
    ASSERT_TRUE(main_->OpenCanBus(kBaudRateId, kHardwareParallel, 0x378, 7, true));
    ASSERT_NE(main_->GetCanBus(), nullptr);
    EXPECT_EQ(main_->GetActiveBus(), main_->GetCanBus());
    EXPECT_EQ(main_->GetCanBus()->GetIoPort(), 0x378u);
    ASSERT_FALSE(sim::TheVirtualCanBus().Inits().empty());
    sim::AdapterInit init = sim::TheVirtualCanBus().Inits().back();
    EXPECT_FALSE(init.usb);
    EXPECT_EQ(init.io_port, 0x378u);
    EXPECT_EQ(init.interrupt, 7);
    EXPECT_FALSE(ModalFlag);

    ASSERT_TRUE(main_->OpenCanBus(kBaudRateId, kHardwareUsb, 0x378, 7, false));
    EXPECT_EQ(main_->GetActiveBus(), main_->GetCanBus());  // the old one was active
    EXPECT_EQ(main_->GetCanBus()->GetIoPort(), 0u);
    init = sim::TheVirtualCanBus().Inits().back();
    EXPECT_TRUE(init.usb);
    EXPECT_EQ(init.io_port, 0u);
    EXPECT_EQ(init.interrupt, 0);
    EXPECT_EQ(CCanOpenTarn::RunningWorkers(), 1);

    main_->CloseCanBus();
    EXPECT_EQ(main_->GetCanBus(), nullptr);
    EXPECT_EQ(main_->GetActiveBus(), nullptr);
    EXPECT_EQ(CCanOpenTarn::RunningWorkers(), 0);
    EXPECT_FALSE(ModalFlag);
}

TEST_F(MainCanTest, EndWithBothBusesOpenAndBasesCached) {
    sim::RegisterVirtualCanAdapter();
    ASSERT_TRUE(main_->OpenCanBus(kBaudRateId, kHardwareUsb, 0, 0, false));
    Activate();
    ASSERT_NE(main_->GetCachedParaBase(kAddress), nullptr);
    ASSERT_EQ(CCanOpenTarn::RunningWorkers(), 1);
    EXPECT_EQ(GetServicesHooks(), main_);
    DestroyMainObject();
    EXPECT_EQ(GetMain(), nullptr);
    EXPECT_EQ(CCanOpenTarn::RunningWorkers(), 0);
    EXPECT_EQ(GetServicesHooks(), nullptr);
}

// A family-4 drive and then a family-5 drive made active on the CAN bus
// read every array whole, element for element as the serial line reads the
// same drives, and a data set's arrays are written whole into either. The
// family-4 drive counts its elements from subindex 0, the family-5 drive
// from subindex 1 (subindex 0 is its element count); each base is read
// before its device is active.
TEST_F(MainCanTest, ArraysAreReadAndWrittenWholeForEitherFamily) {
    constexpr int kSerialFive = 4;
    constexpr int kCanFour = 5;
    constexpr int kCanFive = 6;
    const sim::DriveTable four = ArrayTable(4120, 26, 7);
    const sim::DriveTable five = ArrayTable(5120, 24, 11);
    WriteTreeFile("bin/Type5.xdl", "");
    // Written only so that the end of the test removes them however it ends.
    for (const char* stem : {"FIRMDATA/4120_001.30", "FIRMDATA/5120_001.20"}) {
        for (const char* extension : {"D", "X", "T"}) WriteTreeFile(std::string(stem) + extension, "");
    }
    auto removeCaches = [this] {
        for (const char* stem : {"FIRMDATA/4120_001.30", "FIRMDATA/5120_001.20"}) {
            for (const char* extension : {"D", "X", "T"}) RemoveTreeFile(std::string(stem) + extension);
        }
    };
    removeCaches();

    // The serial line's reading of the same drives.
    AddDrive(kAddress, four);
    AddDrive(kSerialFive, five);
    OpenSerialBus();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    ASSERT_TRUE(main_->SetActiveDevice(kAddress));
    const Arrays serialFour = ArraysOf(*main_->ActiveParaBase());
    ASSERT_TRUE(main_->SetActiveDevice(kSerialFive));
    const Arrays serialFive = ArraysOf(*main_->ActiveParaBase());
    EXPECT_EQ(serialFour, ArraysOf(four));
    EXPECT_EQ(serialFive, ArraysOf(five));
    removeCaches();

    sim::RegisterVirtualCanAdapter();
    sim::CanDriveNode nodeFour(four, kCanFour);
    sim::CanDriveNode nodeFive(five, kCanFive);
    nodeFour.AttachTo(sim::TheVirtualCanBus());
    nodeFive.AttachTo(sim::TheVirtualCanBus());
    ASSERT_TRUE(main_->OpenCanBus(kBaudRateId, kHardwareUsb, 0, 0, true));
    main_->GetCanBus()->AddDevice(kCanFour, 4120, 1.3f);
    main_->GetCanBus()->AddDevice(kCanFive, 5120, 1.2f);
    RebuildDeviceList();
    // As at the program's start.
    CanArraySubindexOffset = 1;

    ASSERT_TRUE(main_->SetActiveDevice(kCanFour));
    EXPECT_EQ(ArraysOf(*main_->ActiveParaBase()), serialFour);
    ASSERT_TRUE(main_->SetActiveDevice(kCanFive));
    EXPECT_EQ(ArraysOf(*main_->ActiveParaBase()), serialFive);

    WriteArraysWhole(*main_->ActiveParaBase(), 20);
    EXPECT_EQ(ArraysOf(nodeFive.Table()), ArraysOf(*main_->ActiveParaBase()));
    ASSERT_TRUE(main_->SetActiveDevice(kCanFour));
    WriteArraysWhole(*main_->ActiveParaBase(), 30);
    EXPECT_EQ(ArraysOf(nodeFour.Table()), ArraysOf(*main_->ActiveParaBase()));
    EXPECT_EQ(nodeFour.Table().Find(727)->elements.back(), 30u + 5u * 31u);

    main_->CloseCanBus();
    removeCaches();
}

}  // namespace
