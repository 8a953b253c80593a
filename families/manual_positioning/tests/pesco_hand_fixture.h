// What the Pesco manual positioning tests share: the drive's table with the
// window's parameters, and hand mode as the entering leaves it (the lock
// held by the window's owner, its parameters protected) without its traffic.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/manual_positioning/manual_positioning_pesco.h"
#include "parameters/parabase/para_write_lock.h"

namespace devicewintest {

inline sim::DriveTable PescoHandTable() {
    sim::DriveTable table = DeviceWindowTable();
    table.version = 2445;
    table.type_number = 5123;
    table.Find(91)->value = 5123;
    for (int n : {280, 281, 260}) table.PutFullRange(n, "U8", "USIGN8", 3);
    for (int n : {231, 233, 236, 237, 232, 551}) table.PutFullRange(n, "U16", "USIGN16", 0);
    table.PutFullRange(234, "TPOS", "INT32", 0);
    table.PutFullRange(754, "APOS", "INT32", 1234);
    sim::DriveParameter* positions = table.PutFullRange(272, "PTAB", "INT32", 0);
    positions->flags |= sim::kFlagArray;
    positions->elements = {0, 0, 0, 0, 0};
    table.Find(403)->value = 2;
    return table;
}

inline void HoldPescoHandLock(GwCore* window) {
    ASSERT_TRUE(PescoHandMode::Of(window)->ArrangeInHandModeForTesting());
    for (int n : {280, 281, 260, 231, 236, 233, 150, 152}) ASSERT_TRUE(TheParaWriteLock().IsProtected(n));
}

}  // namespace devicewintest
