/*
 * Runs a modal chooser of the device class and shares its result through one static
 * DeviceClassChoice. RunDeviceClassChooser clears that state, marks it cancelled, then loads and
 * runs the window and copies the state out; the window's callbacks fill it in meanwhile.
 * CB_ShowDeviceClass relabels or hides each class widget from the OfflineLoader profile section.
 * CB_ChooseDeviceClass records the checked class on OK, and CB_CancelChooseDeviceClass marks a
 * cancel; both only hide the frame.
 */
#include "service/download/device_class_chooser.h"

#include <cstring>

#include "app/services/app_files.h"
#include "app/services/services_hooks.h"
#include "app/services/window_surroundings.h"
#include "platform/base/reset_hooks.h"
#include "service/download/loader_option_sets.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_item_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"

namespace {

constexpr char kOfflineLoaderSection[] = "OfflineLoader";
constexpr char kDisabledEntry[] = "disable";

// The class widgets in the order OK looks at them.
struct ClassWidget {
    const char* name;
    int deviceClass;
    const char* variants;  // the variant chooser, or null
};
// Table order decides which checked toggle OK takes; only Ruvex and Pesco carry a variant chooser.
constexpr ClassWidget kClassWidgets[] = {
    {"Oskel", kClassOskel, nullptr},
    {"Marlo", kClassMarlo, nullptr},
    {"Ruvex", kClassRuvex, "RuvexVariants"},
    {"Pesco", kClassPesco, "PescoVariants"},
    {"Talin", kClassTalin, nullptr},
    {"Wenzo", kClassWenzo, nullptr},
};

DeviceClassChoice& State() {
    static DeviceClassChoice state;
    return state;
}

platform::ResetHook ResetState([] { State() = DeviceClassChoice{}; });

GwCore* FrameOf(GwCore* widget) { return widget != nullptr ? widget->frame() : nullptr; }

}  // namespace

bool RunDeviceClassChooser(const WindowSurroundings& call, DeviceClassChoice& choice) {
    // A chooser closed without OK counts as cancelled.
    State() = DeviceClassChoice{};
    State().cancelled = true;
    GwCore* chooser = GwRcMgr::load(call.GetMainWindow(), kChooseLoaderDeviceWindow, 1);
    // A window that fails to load gives false and leaves choice untouched.
    if (chooser == nullptr) return false;
    chooser->go();
    // The OK and Cancel callbacks only hide the frame, so it is destroyed here if still alive.
    if (chooser->is_alive()) chooser->destroy();
    choice = State();
    return !State().cancelled;
}

const DeviceClassChoice& ChosenDeviceClass() { return State(); }

int CB_ShowDeviceClass(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = FrameOf(widget);
    if (frame == nullptr) return 1;
    for (const ClassWidget& entry : kClassWidgets) {
        GwCore* classWidget = frame->child(entry.name);
        const char* label = GetProfileText(kOfflineLoaderSection, entry.name);
        // A missing widget or an absent or empty label leaves the widget as the resource defines
        // it.
        if (classWidget == nullptr || label == nullptr || *label == '\0') continue;
        if (std::strcmp(label, kDisabledEntry) == 0) {
            classWidget->hide();
        } else {
            classWidget->set_text(label);
        }
    }
    return 1;
}

int CB_ChooseDeviceClass(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = FrameOf(widget);
    if (frame == nullptr) return 1;
    // Resetting also clears cancelled, so OK counts as a choice even with no toggle checked,
    // deviceClass then staying 0.
    State() = DeviceClassChoice{};
    for (const ClassWidget& entry : kClassWidgets) {
        auto* toggle = frame->child<GwToggle>(entry.name);
        if (toggle == nullptr || !toggle->is_checked()) continue;
        State().deviceClass = entry.deviceClass;
        if (entry.variants != nullptr) {
            auto* variants = frame->child<GwItemList>(entry.variants);
            // -1 when the class's variant list is missing; classes without one keep variant 0.
            State().variant = variants != nullptr ? variants->selected_index() : -1;
        }
        break;
    }
    frame->hide();
    return 1;
}

int CB_CancelChooseDeviceClass(GwCore* widget, GwEvent*, GwUD) {
    State().cancelled = true;
    if (GwCore* frame = FrameOf(widget)) frame->hide();
    return 1;
}
