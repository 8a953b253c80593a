#include "app/mainwindow/device_menus.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/mainwindow/main_window.h"
#include "app/mainwindow/main_window_display.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/window_handler.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/menus/gw_menu_item.h"

namespace {

constexpr int kReadingDataSetMessage = 3;
constexpr int kWritingDataSetMessage = 2;
// The refusal of a drive the active one's data set does not fit.
constexpr unsigned kNotATwinWarning = 3100;

enum DeviceMenu { kLoadFrom, kStoreTo, kChoose, kKill, kDeviceMenuCount };

// The items of each menu by bus address, owned here until the next rebuild.
using ItemTable = std::array<GwRef<GwMenuItem>, kBusDeviceSlots>;
struct DeviceMenuState {
    std::array<ItemTable, kDeviceMenuCount> Items{};
    // The windows a search closed, kept until a search makes a device
    // active again: a search on a dead line finds nothing, and the windows
    // come back with the one that finds the drive.
    std::vector<WindowClosedBySearch> ClosedBySearch;
    void (*Reopener)(const std::vector<WindowClosedBySearch>&) = nullptr;
};

DeviceMenuState& TheDeviceMenuState() {
    static DeviceMenuState state;
    return state;
}

platform::ResetHook DeviceMenusResetHook([] { TheDeviceMenuState() = {}; });

bool DeviceActive(Main& main) { return main.GetActiveAddress() >= 0 && main.ActiveParaBase() != nullptr; }

BusDeviceRecord* DeviceAt(const Main& main, int address) {
    DataBus* bus = main.GetActiveBus();
    return bus != nullptr ? bus->GetDevice(address) : nullptr;
}

// The firmware line of a version (205 is of the line 20): the firmware of
// one line keeps its data sets.
double FirmwareLine(float version) { return std::isfinite(version) ? std::floor(version / 10.0f) : -1.0; }

bool IsTwin(const Main& main, int address) {
    const int active = main.GetActiveAddress();
    const BusDeviceRecord* mine = active >= 0 ? DeviceAt(main, active) : nullptr;
    const BusDeviceRecord* other = DeviceAt(main, address);
    return address != active && mine != nullptr && other != nullptr && other->typeNumber == mine->typeNumber &&
           FirmwareLine(mine->version) >= 0.0 && FirmwareLine(other->version) == FirmwareLine(mine->version);
}

// The item of `menu` for the device at `address`, as the active device
// makes it: a store item shown for a twin alone (and enabled, its base made
// when the set is stored), a load item enabled once there is a base.
void ApplyDataSetItem(const Main* main, int menu, int address, GwMenuItem& item) {
    if (menu == kStoreTo) {
        const bool twin = main != nullptr && IsTwin(*main, address);
        twin ? item.show() : item.hide();
        twin ? item.enable() : item.disable();
        return;
    }
    main != nullptr && main->GetCachedParaBase(address) != nullptr ? item.enable() : item.disable();
}

std::string VersionText(float version) { return platform::Format("%g", static_cast<double>(version)); }

// The warning that the data set of the active drive is not stored into the
// drive at `address`: both drives with their types and firmware.
void RefuseOtherDrive(Main& main, int address) {
    const int active = main.GetActiveAddress();
    const BusDeviceRecord* mine = DeviceAt(main, active);
    const BusDeviceRecord* other = DeviceAt(main, address);
    if (mine == nullptr) return;
    const std::string activeLabel = main.GetDistinctDeviceLabel(active);
    const std::string otherLabel =
        other != nullptr ? std::string(main.GetDistinctDeviceLabel(address)) : platform::Format("%d", address);
    const dstring format = GetMessageString(kNotATwinWarning, kMainMessagesSection);
    const std::string text = platform::FormatChecked(format.Text(),
                                                     {activeLabel,
                                                      GetDeviceTypeName(mine->typeNumber),
                                                      VersionText(mine->version),
                                                      otherLabel,
                                                      other != nullptr ? GetDeviceTypeName(other->typeNumber) : "-",
                                                      other != nullptr ? VersionText(other->version) : "-"})
                                 .text +
                             "!";
    ShowWarningTextBox(text.c_str());
}

// The listed windows that show the active device's data: those the
// uncoupling closes.
std::vector<WindowClosedBySearch> OnlineWindows() {
    std::vector<WindowClosedBySearch> windows;
    WindowHandler& handler = TheWindowHandler();
    for (GwCore* window = handler.First(); window != nullptr; window = handler.Next()) {
        if (handler.IsOnlineWindow(window)) windows.push_back({window->name(), window->user_data().string()});
    }
    return windows;
}

void SearchAgain(bool scan) {
    Main* main = GetMain();
    if (main == nullptr) return;
    const bool online = DeviceActive(*main) && (!scan || TheWindowHandler().HasOnlineWindow());
    if (online && !ShowQuestionMessage(kEndOnlineWorkQuestion)) return;
    std::vector<WindowClosedBySearch> closing = OnlineWindows();
    if (!closing.empty()) TheDeviceMenuState().ClosedBySearch = std::move(closing);
    const int worked = main->GetActiveAddress();
    main->UncoupleAllDevices();
    scan ? main->ScanNet() : main->SearchDevice();
    ActivateAfterSearch(*main, worked);
    if (!main->HasOnlineDevice()) return;
    const std::vector<WindowClosedBySearch> reopen = std::move(TheDeviceMenuState().ClosedBySearch);
    TheDeviceMenuState().ClosedBySearch.clear();
    if (TheDeviceMenuState().Reopener != nullptr && !reopen.empty()) TheDeviceMenuState().Reopener(reopen);
}

// Reads the data set of `source`'s drive and writes it into `target`'s,
// each under its activity message. A failed read is shown as error 5 and
// ends the copy: what it left in the table is no data set to give a drive.
// A failed write is shown by `showWriteFailure` with `target`'s message.
void CopyDataSet(ParaBase& source, ParaBase& target, bool (*showWriteFailure)(int, const ParaBase*, GwCore*)) {
    int rc = 0;
    {
        ActivMessage reading(kReadingDataSetMessage);
        rc = source.ReadBusData(false);
    }
    if (rc != 0) {
        ShowErrorMessageFor(kParaBaseErrorMessage, &source);
        return;
    }
    {
        ActivMessage writing(kWritingDataSetMessage);
        rc = target.WriteBusData(source, DataSetSource::kDrive);
    }
    if (rc != 0) showWriteFailure(kParaBaseErrorMessage, &target, nullptr);
}

GwCore* MenuOf(DeviceMenu menu) {
    const MainWindowWidgets& w = MainWidgets();
    const GwRef<>* const menus[] = {&w.loadFromOther, &w.storeToOther, &w.chooseDevice, &w.killDevice};
    return *menus[menu];
}

}  // namespace

void ActivateAfterSearch(Main& main, int worked) {
    if (worked >= 0 && DeviceAt(main, worked) != nullptr) {
        main.SetActiveDevice(worked);
    } else if (main.FoundDevices()[0] != -1) {
        main.SetActiveDevice(main.FoundDevices()[0]);
    }
}

void EnableDataSetItems() {
    Main* main = GetMain();
    for (int address = 0; address < kBusDeviceSlots; ++address) {
        for (DeviceMenu menu : {kLoadFrom, kStoreTo}) {
            GwMenuItem* item = TheDeviceMenuState().Items[menu][address];
            if (item != nullptr) ApplyDataSetItem(main, menu, address, *item);
        }
    }
}

bool IsTwinOfActiveDevice(int address) {
    const Main* main = GetMain();
    return main != nullptr && IsTwin(*main, address);
}

void SetSearchClosedWindowsReopener(void (*reopen)(const std::vector<WindowClosedBySearch>& windows)) {
    TheDeviceMenuState().Reopener = reopen;
}

int CB_SearchDevice(GwCore*, GwEvent*, GwUD) {
    SearchAgain(false);
    return 1;
}

int CB_ScanNetwork(GwCore*, GwEvent*, GwUD) {
    SearchAgain(true);
    return 1;
}

int CB_SetActiveDevice(GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = Program();
    auto* list = dynamic_cast<GwCombo*>(widget);
    if (main == nullptr || list == nullptr) return 1;
    const int index = list->selected_index();
    if (index < 0 || index >= kBusDeviceSlots || main->FoundDevices()[index] == -1) return 1;
    main->SetActiveDevice(main->FoundDevices()[index]);
    return 1;
}

int CB_KillAllDevices(GwCore*, GwEvent*, GwUD) {
    Main* main = GetMain();
    if (main == nullptr) return 1;
    if (!DeviceActive(*main) || !TheWindowHandler().HasOnlineWindow() || ShowQuestionMessage(kEndOnlineWorkQuestion)) {
        main->UncoupleAllDevices();
    }
    return 1;
}

int CB_LoadFromOtherDevice(GwCore*, GwEvent*, GwUD address) {
    Main* main = GetMain();
    ParaBase* other = main != nullptr ? main->GetCachedParaBase(static_cast<int>(address.integer())) : nullptr;
    ParaBase* active = main != nullptr ? main->ActiveParaBase() : nullptr;
    if (other == nullptr || active == nullptr) return 1;
    TheWindowHandler().CloseDeviceWindows();
    CopyDataSet(*other, *active, ShowWarningMessageFor);
    return 1;
}

// The twin's base may be made first (from its cache file or the drive):
// that and every read and write let events run, so each step asks the
// call's world, the active device, before it goes on.
int CB_StoreToOtherDevice(WindowCallContext& call, GwCore*, GwEvent*, GwUD address) {
    Main* main = GetMain();
    const int n = static_cast<int>(address.integer());
    if (main == nullptr || !call.ActiveDevice().Present()) return 1;
    if (!IsTwin(*main, n)) {
        RefuseOtherDrive(*main, n);
        return 1;
    }
    const std::shared_ptr<ParaBase> target = main->ProvideParaBase(n);
    if (target == nullptr || !call.ActiveDeviceUnchanged()) return 1;
    WindowDevice source = call.ActiveDevice();
    {
        ActivMessage reading(kReadingDataSetMessage);
        const DeviceResult<int> read =
            source.Exchange([](DeviceSession& session) { return session.ReadBusData(false); });
        if (read.Changed()) return 1;
        if (!read.Ok()) {
            (void)source.Exchange(
                [](DeviceSession& session) { ShowErrorMessageFor(kParaBaseErrorMessage, &session.LookUp()); });
            return 1;
        }
    }
    const DeviceGate sourceGate = call.ActiveDeviceGate();
    const std::shared_ptr<const ParaBase> set = sourceGate.BaseRef();
    if (set == nullptr) return 1;
    WindowDevice twin = call.DeviceThrough(sourceGate.On(target));
    const DeviceResult<int> written = [&] {
        ActivMessage writing(kWritingDataSetMessage);
        return twin.Exchange(
            [&set](DeviceSession& session) { return session.WriteBusData(*set, DataSetSource::kDrive); });
    }();
    if (written.Changed() || written.Ok()) return 1;
    (void)twin.Exchange([](DeviceSession& session) { ShowErrorMessageFor(kParaBaseErrorMessage, &session.LookUp()); });
    return 1;
}

int CB_ChooseDevice(GwCore*, GwEvent*, GwUD address) {
    Main* main = GetMain();
    const int n = static_cast<int>(address.integer());
    if (main != nullptr && DeviceAt(*main, n) != nullptr) main->SetActiveDevice(n);
    return 1;
}

int CB_KillDevice(GwCore*, GwEvent*, GwUD address) {
    Main* main = GetMain();
    const int n = static_cast<int>(address.integer());
    if (main == nullptr || DeviceAt(*main, n) == nullptr) return 1;
    if (n == main->GetActiveAddress() && TheWindowHandler().HasOnlineWindow() &&
        !ShowQuestionMessage(kEndOnlineWorkQuestion)) {
        return 1;
    }
    main->UncoupleDevice(n);
    return 1;
}

void RebuildDeviceMenus() {
    for (ItemTable& table : TheDeviceMenuState().Items) {
        for (GwRef<GwMenuItem>& item : table) {
            if (item != nullptr) item->destroy();
            item.reset();
        }
    }
    auto* list = dynamic_cast<GwCombo*>(MainChild("TB_DeviceList"));
    if (list != nullptr) list->delete_all();
    Main* main = GetMain();
    if (main == nullptr || main->GetActiveBus() == nullptr) return;
    const GwCallback callbacks[] = {
        CB_LoadFromOtherDevice, WithCallContext<CB_StoreToOtherDevice>, CB_ChooseDevice, CB_KillDevice};
    for (int address = 0; address < kBusDeviceSlots; ++address) {
        if (DeviceAt(*main, address) == nullptr) continue;
        const std::string name = platform::Format("%02d", address);
        const std::string label = main->GetDistinctDeviceLabel(address);
        for (int menu = 0; menu < kDeviceMenuCount; ++menu) {
            GwCore* parent = MenuOf(static_cast<DeviceMenu>(menu));
            if (parent == nullptr) continue;
            auto* item = new GwMenuItem(name, parent, label);
            item->set_activate_callback(callbacks[menu], GwUD(address));
            item->show();
            if (menu == kLoadFrom || menu == kStoreTo) ApplyDataSetItem(main, menu, address, *item);
            TheDeviceMenuState().Items[menu][address] = item;
        }
        if (list != nullptr) list->append(label);
    }
}
