// The watch list's refresh: one visible row per tick, its memory read through
// the active device's parameters 30, 31 and 32.
#include <cstdint>
#include <optional>
#include <string>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "devicewin/services/poll_timer.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "service/debugwatch/debug_watch.h"
#include "service/debugwatch/debug_watch_testing.h"
#include "service/debugwatch/map_conversion.h"
#include "service/debugwatch/watch_types.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"

namespace {

constexpr int kAddressLowParameter = 30;
constexpr int kAddressHighParameter = 31;
constexpr int kMemoryWordParameter = 32;
constexpr size_t kCellTextSize = 31;
// The refresh timer's record: maximum, interval at 9600 baud, minimum.
constexpr uint32_t kRefreshMaximumMs = 100000;
constexpr uint32_t kRefreshAt9600Ms = 1000;
constexpr uint32_t kRefreshMinimumMs = 200;

// The refresh's round and its error flag, for as long as the program runs.
struct WatchRefreshState {
    int RowIndex = 0;              // the row the next tick reads
    bool WatchStatusFlag = false;  // a memory read failed since the last report
};

WatchRefreshState& RefreshState() {
    static WatchRefreshState state;
    return state;
}

const platform::ResetHook kResetWatchRefresh([] { RefreshState() = WatchRefreshState(); });

// A memory read as the refresh meets it: each access may let events run, and
// after one that changed the callback's world nothing more goes to the drive.
struct MemoryWord {
    bool WorldChanged = false;
    std::optional<uint16_t> Word;  // none when an access failed
};

MemoryWord ReadMemoryWord(const WindowCallContext& call, uint32_t address) {
    MemoryWord result;
    WindowDevice device = call.ActiveDevice();
    const auto failed = [&](auto access) {
        const DeviceResult<int> code = device.Exchange(access);
        result.WorldChanged = code.Changed();
        return !code.Ok();
    };
    if (failed([&](DeviceSession& session) { return session.WriteValueU32(kAddressHighParameter, address >> 16); }))
        return result;
    if (failed([&](DeviceSession& session) { return session.WriteValueU32(kAddressLowParameter, address & 0xFFFF); }))
        return result;
    int32_t raw = 0;
    if (failed([&](DeviceSession& session) { return session.ReadRawValue(kMemoryWordParameter, &raw); })) return result;
    result.Word = static_cast<uint16_t>(raw & 0xFFFF);
    return result;
}

struct RowRange {
    int First = 0;
    int End = 0;  // one past the last
};

// The visible rows, or every row when the visible ones pass the end.
RowRange VisibleRows(const GwMultiList& list) {
    RowRange range{list.first_visible(), list.first_visible() + list.visible_count()};
    if (range.End > list.row_count()) range = {0, list.row_count()};
    return range;
}

// Reads and shows one row; sets WatchStatusFlag when a read failed, and then
// leaves the row's value as it was. A row whose address is not a hexadecimal
// number (a cache written before addresses were checked) is never read: the
// drive's memory at some other address would pass for the symbol's value.
// False when the callback's world changed during a read (the window closed,
// the devices uncoupled, another device made active): the row and the flag
// are left alone, for the read belongs to a world that is gone.
bool RefreshRow(WindowCallContext& call, int row) {
    GwMultiList* list = WatchListOf(call.Window());
    if (list == nullptr || row >= list->row_count()) return true;
    const std::string type = list->cell(row, kTypeColumn, kCellTextSize);
    const std::optional<uint32_t> wholeAddress = ParseWholeHexAddress(list->cell(row, kAddressColumn, kCellTextSize));
    if (!wholeAddress) return true;
    const uint32_t address = *wholeAddress;
    const MemoryWord w0 = ReadMemoryWord(call, address);
    if (w0.WorldChanged) return false;
    MemoryWord w1{false, uint16_t{0}};
    if (w0.Word && IsDoubleWordType(type)) w1 = ReadMemoryWord(call, address + 2);
    if (w1.WorldChanged) return false;
    if (!w0.Word || !w1.Word) {
        RefreshState().WatchStatusFlag = true;
        return true;
    }
    list = WatchListOf(call.Window());
    if (list == nullptr || row >= list->row_count()) return true;
    const std::optional<std::string> value = FormatWatchValue(type, address, *w0.Word, *w1.Word);
    if (!value) {
        list->delete_row(row);
        return true;
    }
    if (*value != list->cell(row, kValueColumn, kCellTextSize)) list->set_cell(row, kValueColumn, *value);
    return true;
}

void CloseWatchWindow(const WindowCallContext& call) {
    if (GwCore* window = call.Window()) window->close();
}

void RestartRefresh(const WindowCallContext& call) {
    PollTimer timer{kRefreshMaximumMs, kRefreshAt9600Ms, kRefreshMinimumMs, WatchListOf(call.Window())};
    timer.Restart();
}

}  // namespace

bool WatchReadFailedForTesting() { return RefreshState().WatchStatusFlag; }

int CB_UpdateDbList(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    if (main == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    auto* list = dynamic_cast<GwMultiList*>(widget);
    if (list == nullptr || list->row_count() == 0) return 1;
    if (!main->HasOnlineDevice() || !call.ActiveDevice().Present()) {
        ShowErrorMessage(kNoParaBaseMessage, call.Window());
        if (GwMultiList* shown = WatchListOf(call.Window())) shown->stop_timer();
        CloseWatchWindow(call);
        return 1;
    }
    list->stop_timer();
    WatchRefreshState& state = RefreshState();
    const RowRange range = VisibleRows(*list);
    if (state.RowIndex >= range.End) state.RowIndex = range.First;
    const bool unchanged = RefreshRow(call, state.RowIndex);
    if (++state.RowIndex >= range.End) state.RowIndex = range.First;

    if (unchanged && state.WatchStatusFlag) {
        // The box runs events, and its answer may uncouple the device: the
        // window may be gone when it is answered.
        if (!main->ShowActiveDeviceError(kParaBaseErrorMessage, call.Window())) {
            CloseWatchWindow(call);
            return 1;
        }
        state.WatchStatusFlag = false;
    }
    // A window still open after a change goes on with the next tick, which
    // reads the device active then.
    RestartRefresh(call);
    return 1;
}
