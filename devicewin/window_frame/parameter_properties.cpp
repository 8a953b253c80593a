/*
 * Routes the key events of parameter widgets: F1 opens the properties window, and editing keys go
 * to the change callback. CB_DvFctParaHelp maps the widget's binding name to a parameter within
 * one device exchange. It then finds or loads the "Parameter_Properties" window under the widget's
 * frame through the window handler. Fill sets that window's named children from the parameter
 * base: description, id, limits with units, group menu text, access levels, kind, type, and the
 * value count for arrays.
 */
#include "devicewin/window_frame/parameter_properties.h"

#include <cctype>
#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_description_file.h"
#include "parameters/parabase/para_types.h"
#include "parameters/parabase/parameter_name.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace {

constexpr int kArrayFlag = 0x400;
constexpr int kLevelBits = 4;
constexpr int kLevelMask = 0x0F;

bool IsEditingKey(int key) {
    // Printable ASCII from space to tilde counts as editing; other keys count only when listed
    // below.
    if (key >= 0x20 && key < 0x7F) return true;
    switch (key) {
        case GwKEY_BACKSPACE:
        case GwKEY_TAB:
        case GwKEY_CLEAR:
        case GwKEY_RETURN:
        case GwKEY_DELETE:
            return true;
        default:
            return false;
    }
}

// The widget whose name binds the parameter the properties show: a radio
// button stands for its group; a spreadsheet's name is its current column's.
std::string BindingName(GwCore* widget) {
    if (auto* sheet = dynamic_cast<GwSpreadSheet*>(widget)) {
        int row = -1;
        int column = -1;
        // A spreadsheet without a current cell gives an empty name.
        if (!sheet->current_cell(&row, &column)) return {};
        return sheet->column_id(column);
    }
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    // Only a radio-style toggle that has a parent takes its parent's name; any other toggle keeps
    // its own.
    if (toggle != nullptr && toggle->indicator_type() == GwINDICATOR_RADIO && widget->parent() != nullptr) {
        return widget->parent()->name();
    }
    return widget->name();
}

// The window, moved under `frame` when it is open, else made there.
GwCore* PropertiesWindowUnder(WindowCallContext& call, GwCore* frame, bool online) {
    WindowHandler& windows = call.Windows();
    // An already listed window is moved under the new frame instead of a second one being loaded.
    if (GwCore* open = windows.FindByName(kPropertiesWindowName)) {
        open->set_parent(frame);
        return open;
    }
    GwCore* window = GwRcMgr::load(frame, kPropertiesWindowName, 1);
    if (window == nullptr) return nullptr;
    // A new window is destroyed when closed, and it is listed with the device's online state.
    window->set_close_mode(GwCLOSE_DESTROY);
    windows.Add(window, online ? 1 : 0);
    return window;
}

void SetText(GwCore* window, const char* child, const std::string& text) {
    if (GwCore* w = window->child(child)) w->set_text(text);
}

// A limit as the parameter shows it, with its unit behind the field.
void SetLimit(GwCore* window, const char* child, const ParaBase* base, int n, double value) {
    GwCore* w = window->child(child);
    if (w == nullptr) return;
    w->set_text(base->FormatValue(n, value));
    // Only an edit field gets the unit as a suffix; other widgets show the formatted value alone.
    if (auto* edit = dynamic_cast<GwEdit*>(w)) edit->set_suffix(base->GetParameterUnit(n));
}

void Fill(GwCore* window, const ParaBase* base, int n, int field) {
    const ParameterEntry* e = base->GetEntry(n);
    const std::string name = TrimmedParameterName(*base, n);
    const std::string description = base->GetParameterDescription(n);
    // Without a description, the trimmed name stands in the intro.
    SetText(window, "Intro", description.empty() ? name : description);
    // A field index of 0 or more is appended, so parameter 120 with field 3 shows "120.3"; a
    // negative index shows "120" alone.
    SetText(window, "ID", field >= 0 ? std::to_string(n) + "." + std::to_string(field) : std::to_string(n));
    SetText(window, "Text", name);
    SetLimit(window, "Min", base, n, base->GetMinimum(n));
    SetLimit(window, "Max", base, n, base->GetMaximum(n));
    SetLimit(window, "Def", base, n, base->GetDefault(n));
    const char* group = base->GetKPGroupName(e->KPGroup);
    const std::string groupName = group != nullptr ? group : "";
    // Without a description file, the group name itself serves as the menu text; a null menu text
    // leaves the part after " = " empty.
    const char* menu = base->GetDescriptionFile() != nullptr
                           ? base->GetDescriptionFile()->GetParaMenuText(groupName.c_str())
                           : groupName.c_str();
    SetText(window, "Menu", groupName + " = " + (menu != nullptr ? menu : ""));
    // The access field holds the read level in its low four bits and the write level in the next
    // four, so access 0x23 shows Read 3 and Write 2.
    SetText(window, "Read", std::to_string(e->access & kLevelMask));
    SetText(window, "Write", std::to_string((e->access >> kLevelBits) & kLevelMask));
    SetText(window, "MemType", KindName(e->kind));
    SetText(window, "DataType", TypeName(e->type));
    if (GwCore* size = window->child("FieldSize")) {
        // The field size is shown only for entries whose flags carry kArrayFlag; otherwise it is
        // hidden, so a count filled for an earlier parameter in the reused window does not stay
        // visible.
        if (e->flags & kArrayFlag) {
            size->set_text(std::to_string(base->GetValueCount(n)));
            size->show();
        } else {
            size->hide();
        }
    }
}

}  // namespace

int CB_DvFctParaProperties(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    // A null event is treated as key 0.
    const int key = event != nullptr ? event->key : 0;
    if (key == GwKEY_F1) return CB_DvFctParaHelp(call, widget, event, userData);
    if (IsEditingKey(key)) return CB_DvFctParaChange(call, widget, event, userData);
    return 1;
}

int CB_DvFctParaHelp(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    // Every path returns 0, and without a setup context nothing is opened.
    if (call.Setup() == nullptr) return 0;
    (void)call.Device().Exchange([&](DeviceSession& session) {
        const int n = ParameterFromWidgetName(session, BindingName(widget));
        // A name that maps to no parameter (0), or to one absent from the base, opens nothing.
        if (n == 0 || !session.LookUp().IsPresent(n)) return;
        GwCore* window = PropertiesWindowUnder(call, widget->frame(), session.IsOnline());
        if (window == nullptr) return;
        // The field index comes from the widget's own name, while the parameter came from
        // BindingName.
        Fill(window, &session.LookUp(), n, FieldIndexFromWidgetName(widget->name()));
        // Hidden and shown again, so it comes to the front.
        window->hide();
        window->show();
    });
    return 0;
}
