/*
 * Shows the description of a run mode in the setup main windows. The run-mode show callbacks first
 * call ShowRunningMode, which selects the running mode in the application list and shows the
 * "Modified" mark when the chosen mode differs, and then describe the running mode; the select
 * callbacks skip that step and describe the list's selected entry. Family 3 and firmware-200
 * family 4 pick a bitmap from the application-preset profile, family 4 copies a page out of a
 * freshly loaded introduction window, and family 5 reads a text file named after the device code
 * and the run-mode text. Any device result that reports Changed ends the callback before anything
 * is drawn.
 */
#include "families/setup_windows/run_mode_descriptions.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "app/main/window_call_context.h"
#include "app/services/app_files.h"
#include "devicewin/services/device_window.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_windows/brand_callbacks.h"
#include "families/setup_windows/setup_main_window.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "platform/files/paths.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_item_list.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/profile/gw_profile.h"

namespace {

constexpr int kDeviceCodeParameter = 91;
constexpr int kVersionParameter = 92;

// Chooses how a failed run-mode read is reported: ErrorMessage or DeviceError.
enum class ReadErrorBox { kForBase, kDeviceError };

// Version and firmware lines are the version cut to a multiple of 10.
int TensOf(double version) { return static_cast<int>(version) / 10 * 10; }

GwItemList* ApplicationList(const GwCore* frame) {
    return frame != nullptr ? frame->frame_child<GwItemList>(kApplicationListName) : nullptr;
}

// What every show callback starts with: reads the running and the chosen run
// mode, selects the running one in the list and marks a chosen one that is
// not yet running. False when the callback ends here (a failed read ends it
// whatever the box's answer), and when the world changed during a read.
bool ShowRunningMode(WindowCallContext& call, GwCore* frame, ReadErrorBox box, double* running) {
    GwCore* modified = frame->frame_child(kModifiedMarkName);
    WindowDevice device = call.Device();
    // Both parameters must be present in the table before anything is read.
    const DeviceResult<bool> choice = device.Access([](const ParaBase& base) {
        return base.IsPresent(kRunModeParameter) && base.IsPresent(kApplicationListParameter);
    });
    if (choice.Changed()) return false;
    if (!*choice) {
        // A drive without a run-mode choice has nothing to read or choose
        // here: no error box on every show, the list is simply not offered.
        if (GwItemList* list = ApplicationList(frame)) {
            list->disable();
            list->set_tip_text(kNoRunModeChoiceTip);
        }
        if (modified != nullptr) modified->hide();
        return false;
    }
    const DeviceResult<double> runningRead = device.ReadDouble(kRunModeParameter);
    if (runningRead.Changed()) return false;
    // When the running mode cannot be read, the chosen read is skipped and replaced by a failed
    // result, so one error box covers both failures.
    const DeviceResult<double> chosenRead =
        runningRead.Ok() ? device.ReadDouble(kApplicationListParameter) : DeviceResult<double>(-1, 0.0);
    if (chosenRead.Changed()) return false;
    if (!chosenRead.Ok()) {
        if (box == ReadErrorBox::kForBase) {
            (void)device.ErrorMessage(kRunModeReadError, frame);
        } else {
            (void)device.DeviceError(kRunModeReadError, frame);
        }
        return false;
    }
    *running = *runningRead;
    const double chosen = *chosenRead;
    GwItemList* list = ApplicationList(frame);
    if (list == nullptr) return false;
    // The list index is the run-mode value itself, e.g. 2.0 selects item 2.
    list->select(static_cast<int>(std::trunc(*running)));
    if (modified != nullptr) {
        // Compares truncated values, so 3.0 against 3.4 counts as the same mode and the mark stays
        // hidden.
        if (std::trunc(*running) == std::trunc(chosen)) {
            modified->hide();
        } else {
            modified->show();
        }
    }
    return true;
}

struct DeviceIdentity {
    int code = 0;
    double version = 0.0;
};

// Parameters 91 and 92 from the stored table, whatever the online flag.
DeviceIdentity StoredIdentity(const ParaBase& base) {
    uint16_t code = 0;
    DeviceIdentity identity;
    // The results of both reads are ignored, so a missing parameter leaves code 0 or version 0.0.
    base.GetValueU16(kDeviceCodeParameter, &code);
    base.GetValueDouble(kVersionParameter, &identity.version);
    identity.code = code;
    return identity;
}

int ListMinimum(const ParaBase& base) {
    double minimum = 0.0;
    // The list's lower limit is truncated, e.g. 10.0 gives 10, and with item 2 selected the
    // firmware-200 index becomes 12.
    base.GetMinimumAsDouble(kApplicationListParameter, &minimum);
    return static_cast<int>(std::trunc(minimum));
}

// Steps 2 to 9 of the picture callbacks; `firmware200` counts the list from
// the lower limit of 152 and sizes the picture to its bitmap. Only the
// stored table is read.
void ShowApplicationPicture(GwCore* frame, const ParaBase& base, bool firmware200, bool resize) {
    auto* picture = frame->frame_child<GwPicture>(kApplicationPictureName);
    GwItemList* list = ApplicationList(frame);
    if (picture == nullptr || list == nullptr) return;
    picture->set_bitmap(kApplicationPictureStart);
    const DeviceIdentity identity = StoredIdentity(base);
    int k = list->first_selected();
    if (firmware200) k += ListMinimum(base);
    std::string name = ApplicationPictureName(identity.code, identity.version, k);
    GwBitmapSize size{};
    // The picture is resized only when the bitmap's size can be found; otherwise it keeps its
    // dimension.
    if (resize && GwRcMgr::bitmap_size(name, &size)) picture->set_dimension({size.width, size.height});
    picture->set_bitmap(name);
    // The option-module button is sensitive only when the "<name>_1" bitmap can be loaded.
    if (GwCore* hollin = frame->frame_child(kHollinButtonName)) {
        hollin->set_sensitive(GwPicture::is_loadable(name + kOptionModulePictureSuffix));
    }
}

int ShowPictureCallback(WindowCallContext& call, GwCore* widget, bool firmware200) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    // Windows without the application picture get nothing from this callback.
    if (call.Setup() == nullptr || frame->frame_child(kApplicationPictureName) == nullptr) return 1;
    double running = 0.0;
    if (!ShowRunningMode(call, frame, ReadErrorBox::kForBase, &running)) return 1;
    (void)call.Device().Exchange(
        [&](DeviceSession& session) { ShowApplicationPicture(frame, session.LookUp(), firmware200, firmware200); });
    return 1;
}

int SelectPictureCallback(WindowCallContext& call, GwCore* widget, bool firmware200) {
    if (call.Setup() == nullptr) return 1;
    (void)call.Device().Exchange(
        [&](DeviceSession& session) { ShowApplicationPicture(widget->frame(), session.LookUp(), firmware200, false); });
    return 1;
}

// Shows the option module's picture `bitmap` in the first control of
// `window` (destroyed when the calling window has no application list).
void ShowOptionPicture(GwCore* window, const std::string& bitmap) {
    // A first control that is not a picture leaves the window without a bitmap, but it is still
    // shown.
    if (auto* picture = dynamic_cast<GwPicture*>(window->first_control())) picture->set_bitmap(bitmap);
    window->show();
}

// The display text of a value of 151, without the number.
std::string RunModeText(const ParaBase& base, double value) {
    return base.FormatDoubleValue(kRunModeParameter, value, false);
}

std::string StoredRunModeText(const ParaBase& base) { return base.FormatStoredValue(kRunModeParameter, 0, false); }

// Whether a version read from the drive lies above 1.00 (100): the reading
// of 100 comes back a hair above it, versions go in steps of 0.05.
bool AboveFirstVersion(double version) { return std::round(version * 1000.0) > 100.0 * 1000.0; }

// The introduction window of the device's firmware line, or the common one;
// none when the world changed during the version's read.
std::optional<GwCore*> LoadIntroduction(WindowCallContext& call, GwCore* frame) {
    WindowDevice device = call.Device();
    const DeviceResult<double> version = device.ReadDouble(kVersionParameter);
    if (version.Changed()) return std::nullopt;
    GwCore* introduction = nullptr;
    // E.g. version 203 tries "4_203"-free name "4_200_Introduction"; a failed read, a version not
    // above 1.00 or a null load falls back to "4_Introduction".
    if (version.Ok() && AboveFirstVersion(*version)) {
        const DeviceResult<GwCore*> loaded = device.Exchange([&](DeviceSession& session) {
            return LoadDeviceWindowForVersion(
                frame, platform::Format("4_%d_Introduction", TensOf(*version)), &session.LookUp());
        });
        if (loaded.Changed()) return std::nullopt;
        introduction = *loaded;
    }
    if (introduction == nullptr) introduction = GwRcMgr::load(frame, "4_Introduction", 1);
    return introduction;
}

// Copies the first child of the introduction's page `page` into `target` at
// (1, 1); `clearTarget` first destroys the target's first child. The
// introduction window is destroyed on every path.
void ShowIntroductionPage(WindowCallContext& call, GwCore* frame, const std::string& page, GwCore* target,
                          bool clearTarget) {
    const std::optional<GwCore*> loaded = LoadIntroduction(call, frame);
    if (!loaded) return;
    GwCore* introduction = *loaded;
    if (introduction == nullptr) return;
    // The page child is named by the run-mode text, so a text with no matching page copies
    // nothing.
    GwCore* pageWidget = introduction->child(page);
    GwCore* text = pageWidget != nullptr ? pageWidget->first_control() : nullptr;
    if (text != nullptr) {
        // Clearing stops repeated selections from stacking copies in the target; the copy is made
        // before the introduction is destroyed.
        if (clearTarget && target->first_control() != nullptr) target->first_control()->destroy();
        GwCore* copy = text->copy_to(target);
        if (copy != nullptr) {
            copy->move(1, 1);
            copy->show();
        }
    }
    introduction->destroy();
}

// The whole run-mode text file of the language directory; nothing when
// there is none.
std::optional<std::string> ReadRunModeFile(const DeviceIdentity& identity, const std::string& runModeText) {
    // The code is scaled and truncated, e.g. 5123 gives 5 and the path "<language
    // dir>\BA5_<text>.TXT".
    const std::string path =
        GetLanguageDir() + "\\" + platform::Format("BA%d_%s.TXT", static_cast<int>(identity.code * 0.001), runModeText);
    const std::optional<std::string> native = platform::FindExisting(path);
    if (!native) return std::nullopt;
    std::ifstream in(*native);
    if (!in) return std::nullopt;
    return RunModeFileText(in);
}

}  // namespace

std::string RunModeFileText(std::istream& in) {
    std::string text;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Stripping the carriage return makes CRLF and LF files give the same text, e.g.
        // "a\r\nb\r\n" gives "a\nb".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!first) text += '\n';
        text += line;
        first = false;
    }
    return text;
}

std::string ApplicationPictureName(int deviceCode, double version, int k) {
    // The code is cut to thousands, e.g. 5123 opens "APP_5000.ini".
    GwProfile profile(platform::Format("APP_%d.ini", deviceCode / 1000 * 1000));
    std::string name;
    // E.g. version 203.5 uses section "200" and key "2" for k 2.
    const std::string section = platform::Format("%d", TensOf(version));
    if (profile.is_valid() && profile.select_section(section.c_str())) {
        name = profile.read(platform::Format("%d", k).c_str());
    }
    // E.g. code 5123 and k 2 fall back to "5_APP_2".
    if (name.empty()) name = platform::Format("%d_APP_%d", deviceCode / 1000, k);
    return name;
}

int CB_3_ShowRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowPictureCallback(call, widget, false);
}
int CB_3_SelectRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return SelectPictureCallback(call, widget, false);
}
int CB_4_200_ShowRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowPictureCallback(call, widget, true);
}
int CB_4_200_SelectRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return SelectPictureCallback(call, widget, true);
}

int CB_3_ShowHollin(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    WindowDevice device = call.Device();
    // The option window is looked up for the stored version; a null load ends without reading the
    // list.
    const DeviceResult<GwCore*> loaded = device.Exchange(
        [frame](DeviceSession& session) { return LoadDeviceWindowForVersion(frame, "3_Hollin", &session.LookUp()); });
    if (loaded.Changed()) return 1;
    GwCore* window = *loaded;
    if (window == nullptr) return 1;
    GwItemList* list = ApplicationList(frame);
    const DeviceResult<DeviceIdentity> stored =
        device.Exchange([](DeviceSession& session) { return StoredIdentity(session.LookUp()); });
    // The loaded window is destroyed so no empty option window stays open.
    if (list == nullptr || stored.Changed()) {
        window->destroy();
        return 1;
    }
    const DeviceIdentity identity = *stored;
    ShowOptionPicture(
        window,
        ApplicationPictureName(identity.code, identity.version, list->first_selected()) + kOptionModulePictureSuffix);
    return 1;
}

int CB_4_200_ShowHollin(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    // A fixed window, loaded without any version lookup.
    GwCore* window = GwRcMgr::load(frame, "4_200_Hollin", 1);
    if (window == nullptr) return 1;
    GwItemList* list = ApplicationList(frame);
    const DeviceResult<std::pair<int, int>> stored = call.Device().Exchange([](DeviceSession& session) {
        return std::pair{ListMinimum(session.LookUp()), StoredIdentity(session.LookUp()).code};
    });
    if (list == nullptr || stored.Changed()) {
        window->destroy();
        return 1;
    }
    // E.g. lower limit 10, item 2 and code 5123 give "5_200_APP_12_1", built directly without the
    // profile.
    const int k = stored.Value().first + list->first_selected();
    ShowOptionPicture(window,
                      platform::Format("%d_200_APP_%d", stored.Value().second / 1000, k) + kOptionModulePictureSuffix);
    return 1;
}

int CB_4_ShowRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    double running = 0.0;
    if (!ShowRunningMode(call, frame, ReadErrorBox::kDeviceError, &running)) return 1;
    // The stored run-mode text names the introduction page to copy.
    const DeviceResult<std::string> page =
        call.Device().Exchange([](DeviceSession& session) { return StoredRunModeText(session.LookUp()); });
    if (page.Changed()) return 1;
    // Copies into the calling widget without clearing it.
    ShowIntroductionPage(call, frame, *page, widget, false);
    return 1;
}

int CB_4_SelectRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    GwCore* container = frame->frame_child(kIntroductionContainerName);
    GwItemList* list = ApplicationList(frame);
    if (container == nullptr || list == nullptr) return 1;
    const DeviceResult<std::string> page = call.Device().Exchange(
        [list](DeviceSession& session) { return RunModeText(session.LookUp(), list->first_selected()); });
    if (page.Changed()) return 1;
    // The earlier copy in the container is removed first.
    ShowIntroductionPage(call, frame, *page, container, true);
    return 1;
}

int CB_5_ShowRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    double running = 0.0;
    if (!ShowRunningMode(call, widget->frame(), ReadErrorBox::kDeviceError, &running)) return 1;
    const DeviceResult<std::string> text = call.Device().Exchange([](DeviceSession& session) {
        // A missing or unreadable file shows empty text.
        return ReadRunModeFile(StoredIdentity(session.LookUp()), StoredRunModeText(session.LookUp())).value_or("");
    });
    if (text.Changed()) return 1;
    widget->set_text(*text);
    return 1;
}

int CB_5_SelectRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* list = dynamic_cast<GwItemList*>(widget);
    if (call.Setup() == nullptr || list == nullptr) return 1;
    const DeviceResult<std::string> text = call.Device().Exchange([list](DeviceSession& session) {
        // A leading blank is added even when there is no file, leaving " ".
        return " " +
               ReadRunModeFile(StoredIdentity(session.LookUp()), RunModeText(session.LookUp(), list->first_selected()))
                   .value_or("");
    });
    if (text.Changed()) return 1;
    // The text goes to the frame's "BaText" widget, not to the list that called.
    if (GwCore* target = widget->frame()->frame_child(kRunModeTextName)) target->set_text(*text);
    return 1;
}
