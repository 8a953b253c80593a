/*
 * Takes the value a marked widget shows into the parameter its name binds, and decides whether a
 * widget differs from the stored value. TakeWidgetValue finds the parameter and element from the
 * name and skips widgets that are unbound, absent, unmarked, labels or, unless forced, not
 * takeable. It then calls the widget's own resize-bound routine, or TakeByKind picks the path for
 * a list, edit, toggle, bit container or radio group; spreadsheets go to TakeSheet. Stores go
 * through StoreNumber or StoreText. CheckWidgetChanged works the other way round: it presets the
 * mark and sets it when DiffersFromStored finds another value, and CB_MarkAllChanged runs it over
 * a whole frame inside one device exchange.
 */
#include "devicewin/widget_binding/widget_take.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/widget_binding/widget_name.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace {

// Both: enabled, and realised and visible.
constexpr int kTakeableState = 0x3;
// Windows that take the focus before a bit toggle is compared, first found.
constexpr const char* kBitFocusWindows[] = {"ParaField", "ParameterEditor"};

// Stores by the write rule: into the table and to the device when the base
// is online, into the table only when it is offline. A failure shows device
// error 5 for the base and gives 0.
int StoreNumber(ParaExchange& io, GwCore* widget, int n, int k, double value) {
    // Any result other than kParaOk counts as a refusal, shows the error and gives 0.
    if (io.StoreDouble(n, value, k) == kParaOk) return 1;
    ShowDeviceError(kParaBaseErrorMessage, &io.LookUp(), widget->frame());
    return 0;
}

// Each column binds a parameter through its column id, and each row selects the element through
// the leading number of its row id, so row id "3" stores the cell into element 3. Columns of
// unbound or absent parameters and rows without an id are skipped. The first empty cell stops the
// whole take with an error box, and cells stored before it stay stored.
int TakeSheet(ParaExchange& io, GwSpreadSheet* sheet) {
    for (int column = 0; column < sheet->column_count(); ++column) {
        const int n = ParameterFromWidgetName(io, sheet->column_id(column));
        if (n == 0 || !io.LookUp().IsPresent(n)) continue;
        for (int row = 0; row < sheet->row_count(); ++row) {
            const std::string id = sheet->row_id(row);
            if (id.empty()) continue;
            const std::string cell = sheet->contents(row, column);
            if (cell.empty()) {
                const std::string text = platform::Format("Tabellenfeld (%d,%d) enthält keine Daten!", row, column);
                ShowErrorTextBox(text.c_str(), sheet->frame());
                return 0;
            }
            // StoreText parses the cell by the parameter's type, so value texts and hexadecimal
            // cells are accepted as well as plain numbers.
            if (StoreText(io, sheet, n, LeadingNumber(id), cell) == 0) return 0;
        }
    }
    return 1;
}

// A text that is no number of the parameter's form keeps its mark: the user
// sees the refusal and can correct it.
int RefuseText(GwCore* widget) {
    widget->beep();
    return 0;
}

int TakeNumberText(ParaExchange& io, GwCore* widget, int n, int k, bool hex) {
    const std::string text = widget->text();
    // An empty text fails quietly: no beep and no store.
    if (text.empty()) return 0;
    double value = 0.0;
    if (!(hex ? ParseHexText(text, &value) : ParseDecimalText(text, &value))) return RefuseText(widget);
    return StoreNumber(io, widget, n, k, value);
}

// Only bits that have a toggle child named by their number are taken, and all other bits keep
// their stored value. Example: toggles "0" and "2" exist, "0" is checked and 14 (0b1110) is
// stored, so mask = 0b101, bits = 0b001, 14 & ~mask = 0b1010, and 11 is stored.
int TakeBinary(ParaExchange& io, GwCore* container, int n, int k) {
    uint32_t mask = 0;
    uint32_t bits = 0;
    for (int b = 0; b <= kHighestBit; ++b) {
        auto* toggle = container->child<GwToggle>(std::to_string(b));
        if (toggle == nullptr) continue;
        mask |= uint32_t{1} << b;
        if (toggle->is_checked()) bits |= uint32_t{1} << b;
    }
    double current = 0.0;
    // The untouched bits need the current value, so a failed read shows the error and stores
    // nothing.
    if (io.ReadOrGetDouble(n, &current, k) != kParaOk) {
        ShowDeviceError(kParaBaseErrorMessage, &io.LookUp(), container->frame());
        return 0;
    }
    const uint32_t stored = BitsOfValue(current);
    return StoreNumber(io, container, n, k, static_cast<double>(bits | (stored & ~mask)));
}

// The checks run from child "0" up to the parameter's truncated maximum. The index of the last
// checked radio child is stored, and 0 when none is checked. Unlike a list, no minimum is added:
// with maximum 3 and "2" checked, 2 is stored.
int TakeRadioGroup(ParaExchange& io, GwCore* group, int n, int k) {
    const int maximum = TruncatedValue(io.LookUp().GetMaximum(n));
    int value = 0;
    for (int i = 0; i <= maximum; ++i) {
        auto* radio = group->child<GwToggle>(std::to_string(i));
        if (radio != nullptr && radio->is_radio() && radio->is_checked()) value = i;
    }
    return StoreNumber(io, group, n, k, value);
}

// The order of the checks decides the path. A list stores its truncated minimum plus the selected
// index, so minimum 1 with the third entry selected stores 3. A container with "ShowBinary" user
// data takes bits, and any other container is a radio group. Widgets of no listed kind store text
// for string parameters and a decimal number otherwise.
int TakeByKind(ParaExchange& io, GwCore* widget, int n, int k) {
    const ParaBase* base = &io.LookUp();
    const bool isString = base->GetEntry(n)->type == kTypeString;
    if (auto* list = dynamic_cast<GwCombo*>(widget)) {
        const int selected = list->first_selected();
        if (selected < 0) return 0;
        return StoreNumber(io, widget, n, k, static_cast<double>(TruncatedValue(base->GetMinimum(n))) + selected);
    }
    if (widget->is_class(GwEDIT_CLASS)) {
        // A string parameter is always stored into element 0, whatever index the name carries.
        if (isString) return StoreText(io, widget, n, 0, widget->text());
        return TakeNumberText(io, widget, n, k, (base->GetEntry(n)->flags & kFlagHex) != 0);
    }
    if (auto* toggle = dynamic_cast<GwToggle*>(widget))
        return StoreNumber(io, widget, n, k, toggle->is_checked() ? 1.0 : 0.0);
    if (widget->is_class(GwCONTAINER_CLASS)) {
        if (widget->user_data().string() == kShowBinary) return TakeBinary(io, widget, n, k);
        return TakeRadioGroup(io, widget, n, k);
    }
    if (isString) {
        if (widget->text().empty()) return 0;
        return StoreText(io, widget, n, 0, widget->text());
    }
    return TakeNumberText(io, widget, n, k, false);
}

// The bit toggle is compared once it has the focus in its window, as the
// user sees it. False when the toggle is gone or the caller's world changed
// while events ran: there is nothing left to compare.
bool FocusBitToggle(WindowCallContext& call, GwCore* toggle) {
    // The GwRef notices if the toggle is destroyed while events are pumped. The first window found
    // by name is activated, or else the owner of the toggle's frame. Events are pumped twice,
    // after the activation and again after the focus, and each pump is followed by a check that
    // the toggle still exists.
    const GwRef<> self(toggle);
    WindowHandler& windows = call.Windows();
    GwCore* window = nullptr;
    for (const char* name : kBitFocusWindows) {
        if ((window = windows.FindByName(name)) != nullptr) break;
    }
    if (window == nullptr && toggle->frame() != nullptr) window = toggle->frame()->owner();
    if (window != nullptr) windows.Activate(window);
    if (!call.PumpEvents() || !self) return false;
    toggle->set_focus();
    return call.PumpEvents() && self;
}

// The value starts at 0.0, so a read that leaves it untouched counts as zero.
bool StoredNonZero(const ParaBase* base, int n, int k) {
    double value = 0.0;
    base->GetValueDouble(n, &value, k);
    return value != 0.0;
}

// A list with no selection never differs. A toggle bound by its own name compares its checked
// state with a non-zero stored value. A toggle bound through a parent without "ShowBinary" always
// counts as differing. A bit toggle compares with the bit its name selects, read from element 0.
bool DiffersFromStored(WindowCallContext& call, const ParaBase* base, GwCore* widget, int n, int k,
                       bool boundByParent) {
    if (auto* list = dynamic_cast<GwCombo*>(widget)) {
        if (list->first_selected() < 0) return false;
        return list->selection_text() != DispatchedText(base, n, k);
    }
    if (auto* toggle = dynamic_cast<GwToggle*>(widget)) {
        if (!boundByParent) return toggle->is_checked() != StoredNonZero(base, n, k);
        if (widget->parent()->user_data().string() != kShowBinary) return true;
        const int bit = LeadingNumber(widget->name());
        if (!FocusBitToggle(call, widget)) return false;
        double value = 0.0;
        base->GetValueDouble(n, &value, 0);
        const uint32_t bits = BitsOfValue(value);
        // Names outside 0 to 31 count as an unset bit, which also keeps the shift within the 32
        // bits of a uint32_t.
        const bool set = bit >= 0 && bit <= kHighestBit && ((bits >> bit) & 1) != 0;
        return toggle->is_checked() != set;
    }
    const std::string shown = DispatchedText(base, n, k);
    std::string text = widget->text();
    if (widget->is_class(GwFORMATEDIT_CLASS)) {
        if (text.empty()) return !shown.empty();
        // A format edit's decimal comma is compared as a point, so "1,5" matches a shown "1.5".
        for (char& c : text) c = c == ',' ? '.' : c;
    }
    return text != shown;
}

// Hands the call context and the open exchange to the walk step through the user-data pointer. It
// lives on the exchange lambda's stack, so it is valid only during that walk.
struct MarkWalk {
    WindowCallContext& Call;
    ParaExchange& Io;
};

// A step of the mark walk; 0 (which stops the walk) once the world changed.
int MarkOne(GwCore* widget, GwUD userData) {
    const MarkWalk* walk = userData.pointer_as<MarkWalk>();
    // With the preset true, every widget that reaches the comparison ends marked, whether or not
    // it differs.
    return CheckWidgetChanged(walk->Call, walk->Io, widget, true) ? 1 : 0;
}

}  // namespace

int StoreText(ParaExchange& io, GwCore* widget, int n, int k, const std::string& text) {
    const dstring value(text.c_str());
    if (io.StoreString(n, value, k) == kParaOk) return 1;
    ShowDeviceError(kParaBaseErrorMessage, &io.LookUp(), widget->frame());
    return 0;
}

int TakeWidgetValue(ParaExchange& io, GwCore* widget, bool force) {
    if (widget == nullptr) return 1;
    if (auto* sheet = dynamic_cast<GwSpreadSheet*>(widget)) {
        if (sheet->name().find(kSheetMarker) == std::string::npos || !IsWidgetChanged(sheet)) return 1;
        return TakeSheet(io, sheet);
    }
    const ParaBase* base = &io.LookUp();
    const int n = ParameterFromWidgetName(io, widget->name());
    // A name without "[k]" gives -1, which is clamped to element 0.
    const int k = std::max(FieldIndexFromWidgetName(widget->name()), 0);
    if (n == 0 || !base->IsPresent(n) || !IsWidgetChanged(widget)) return 1;
    if (widget->has_binding(GwCB_RESIZE)) {
        // The widget's own take-over routine, bound to its resize event.
        int r = 0;
        if (GwCallback fn = widget->lookup_callback(GwCB_RESIZE)) {
            // The routine's result must be exactly 1. Any other value, including one from a fired
            // event, counts as a failure.
            r = fn(widget, nullptr, GwUD());
        } else {
            GwEvent event;
            event.type = GwCB_RESIZE;
            event.widget = widget;
            r = widget->fire(GwCB_RESIZE, event);
        }
        return r == 1 ? 1 : 0;
    }
    if (widget->is_class(GwLABEL_CLASS)) return 1;
    if (!force) {
        // Both state bits must be set. A widget that is enabled but hidden (0x1) is skipped as
        // done. Forcing bypasses this check and the write-level check.
        if ((widget->state() & kTakeableState) != kTakeableState) return 1;
        if (!base->IsWriteAllowed(n, kSetterWriteLevel)) return 1;
    }
    return TakeByKind(io, widget, n, k);
}

int TakeWidgetValue(ParaBase* base, GwCore* widget, bool force) {
    if (base == nullptr) return 1;
    // The exchange wraps the caller's base only for this one take.
    ParaExchange io(*base);
    return TakeWidgetValue(io, widget, force);
}

bool CheckWidgetChanged(WindowCallContext& call, ParaExchange& io, GwCore* widget, bool preset) {
    if (widget == nullptr) return true;
    const ParaBase* base = &io.LookUp();
    int n = ParameterFromWidgetName(io, widget->name());
    const int k = std::max(FieldIndexFromWidgetName(widget->name()), 0);
    // An unbound widget, such as a radio button or bit toggle named only by its number, takes its
    // container parent's parameter. The element still comes from the widget's own name.
    const bool boundByParent = n == 0;
    if (boundByParent) {
        GwCore* parent = widget->parent();
        if (parent == nullptr || !parent->is_class(GwCONTAINER_CLASS)) return true;
        n = ParameterFromWidgetName(io, parent->name());
    }
    if (!base->IsPresent(n)) return true;
    SetWidgetChanged(widget, preset);
    // A bit toggle is compared after it took the focus, which lets events run.
    const bool differs = DiffersFromStored(call, base, widget, n, k, boundByParent);
    // A changed world leaves the mark at its preset, and the false result also stops MarkOne's
    // walk.
    if (!call.Unchanged()) return false;
    if (differs) SetWidgetChanged(widget, true);
    return true;
}

int CB_EnableTakeItBut(GwCore* widget, GwEvent*, GwUD) {
    EnableTakeOverButton(widget, true);
    return 1;
}

int CB_MarkAllChanged(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr || widget->frame() == nullptr) return 1;
    GwCore* frame = widget->frame();
    // The whole walk runs inside one exchange. Its result is discarded, so a device that changed
    // meanwhile ends the callback the same way as a finished walk.
    const DeviceResult<bool> marked = call.Device().Exchange([&call, frame](DeviceSession& session) {
        MarkWalk walk{call, session};
        frame->walk_through_children(MarkOne, GwUD(static_cast<void*>(&walk)));
    });
    static_cast<void>(marked);
    return 1;
}
