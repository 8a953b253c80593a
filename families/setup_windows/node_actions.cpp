/*
 * Edits one cell of the node-action table through a separate editor window, for families 4 and 5.
 * CallNodeAction stores the clicked row in the family's static NodeActionState and opens the
 * editor. ShowNodeAction reads that cell from the table on the editor's parent into sixteen
 * switches and two number fields. SetNodeAction rebuilds the word, writes it back into the same
 * cell and destroys the editor. Show and take-over therefore depend on the call step having set
 * the row. Family 5 also binds the editor's action field to element Row - 1 of parameter 750.
 */
#include "families/setup_windows/node_actions.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_window.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/widget_binding/widget_take.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/base/gw_number.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace {

constexpr int kFirstNodeActionFamily = 4;
constexpr int kLastNodeActionFamily = 5;
constexpr int kSwitchCount = 16;
constexpr int kEditorModality = 1;
constexpr int kEditorCloseMode = 2;
// Family 5 numbers are whole bytes.
constexpr int kLargestByte = 255;

// One state per family, indexed by family minus 4; the static array lives for the whole run.
std::array<NodeActionState, kLastNodeActionFamily - kFirstNodeActionFamily + 1>& NodeActionStates() {
    static std::array<NodeActionState, kLastNodeActionFamily - kFirstNodeActionFamily + 1> states;
    return states;
}

const platform::ResetHook kResetNodeActionState([] { NodeActionStates().fill(NodeActionState{}); });

bool IsRuvex(int family) { return family == kFirstNodeActionFamily; }

std::string NumberName(const char* prefix, int k) { return prefix + std::to_string(k); }

// The editor's frame's parent holds the table; a frame without a parent gives null.
GwSpreadSheet* SheetOfParent(const GwCore* editor) {
    GwCore* parent = editor->frame()->parent();
    return parent != nullptr ? parent->frame_child<GwSpreadSheet>(kNodeActionSheetName) : nullptr;
}

// The action field is the first child of the container "CACTN"; without that container the result
// is null.
GwCore* ActionField(const GwCore* editor) {
    GwCore* container = editor->frame()->child(kNodeActionContainerName);
    return container != nullptr ? container->child(0) : nullptr;
}

// The parameter number at the start of a callback's user data; 0 without one.
int LeadingParameter(const std::string& text) {
    // "128,x" gives 128 and "x12" gives 0, since reading stops at the first non-digit.
    int number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        number = number * 10 + (c - '0');
    }
    return number;
}

int CallNodeAction(WindowCallContext& call, int family, GwCore* widget, GwEvent* event, const GwUD& userData) {
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    if (sheet == nullptr || event == nullptr) return 1;
    // Family 5 edits the other columns as ordinary parameter cells.
    if (event->column != kNodeActionColumn) {
        return IsRuvex(family) ? 1 : CB_DvFctParaChange(call, widget, event, userData);
    }
    // Only a default event on column 3 goes on to open an editor.
    if (event->type != GwCB_DEFAULT) return 1;
    NodeActionState& state = *TheNodeActionState(family);
    // The row is recorded before the context and user-data checks, so it changes even when no
    // editor opens. The show and take-over read this cell later.
    state.Column = kNodeActionColumn;
    state.Row = event->row;
    const SetupView context = call.Setup();
    if (context == nullptr || userData.string().empty()) return 1;
    GwCore* frame = widget->frame();
    WindowDevice device = call.Device();
    // The editor is loaded inside a device session, so the session's look-up table is passed to
    // pick its version. A changed window or device ends the call.
    const DeviceResult<GwCore*> loaded = device.Exchange([&](DeviceSession& session) {
        return LoadDeviceWindowForVersion(frame, userData.string(), &session.LookUp());
    });
    if (loaded.Changed()) return 1;
    GwCore* editor = *loaded;
    if (editor == nullptr) return 1;
    WindowHandler& windows = call.Windows();
    // Another window listed under the editor's name is closed, so only one editor of that name
    // stays registered.
    if (GwCore* listed = windows.FindByName(editor->name().c_str()); listed != nullptr && listed != editor) {
        windows.Close(listed);
    }
    if (!IsRuvex(family)) {
        if (GwCore* field = ActionField(editor)) {
            // Table row 3 binds the field to "_PN_750[2]", element Row - 1 of the parameter.
            field->set_name("_PN_" + std::to_string(kNodeActionParameter) + "[" + std::to_string(state.Row - 1) + "]");
        }
    }
    if (GwCore* node = editor->child(kNodeIdName)) node->set_text(std::to_string(state.Row - 1));
    context.AttachTo(editor);
    editor->set_modality(kEditorModality);
    editor->set_close_mode(kEditorCloseMode);
    windows.Add(editor, device.IsOnline() ? 1 : 0, nullptr, nullptr, 0);
    editor->show();
    return 0;
}

int ShowNodeAction(WindowCallContext& call, int family, GwCore* widget) {
    if (widget == nullptr) return 1;
    GwCore* editor = widget->frame();
    if (call.Setup() == nullptr) {
        editor->destroy();
        return 1;
    }
    GwSpreadSheet* sheet = SheetOfParent(editor);
    if (sheet == nullptr) return 1;
    const NodeActionState& state = *TheNodeActionState(family);
    // For the cell "0A050003H", switches 0 and 1 turn on and switches 2 to 15 stay off. M0 shows 5
    // from bits 16 to 23, and M1 shows 10 from bits 24 to 31.
    const uint32_t word = ParseNodeActionCell(sheet->contents(state.Row, state.Column));
    for (int i = 0; i < kSwitchCount; ++i) {
        if (auto* toggle = dynamic_cast<GwToggle*>(editor->child(std::to_string(i))))
            toggle->set_value((word >> i) & 1u);
    }
    for (int k = 0; k < 2; ++k) {
        const int b = static_cast<int>((word >> (8 * (k + 2))) & 0xFFu);
        GwCore* number = editor->child(NumberName("M", k));
        if (!IsRuvex(family)) {
            if (number != nullptr) number->set_text(std::to_string(b));
            continue;
        }
        auto* used = dynamic_cast<GwToggle*>(editor->child(NumberName("S", k)));
        if (number == nullptr || used == nullptr) continue;
        // In family 4, a byte below 100 ticks S<k> and shows the number. A byte of 100 or more
        // unticks S<k> and greys M<k> out without changing its text.
        if (b < kNodeNumberUnused) {
            used->set_value(1);
            number->set_text(std::to_string(b));
        } else {
            used->set_value(0);
            number->set_sensitive(false);
        }
    }
    if (!IsRuvex(family)) {
        if (GwCore* field = ActionField(editor)) {
            (void)call.Device().Exchange([&call, field](DeviceSession& session) {
                ShowWidgetValue(session, field, [&call] { return call.Unchanged(); });
            });
        }
    }
    return 1;
}

// The number byte k of the editor; false when it refuses the take-over.
bool NumberByte(int family, const GwCore* editor, int k, int* out) {
    GwCore* number = editor->child(NumberName("M", k));
    // A missing or empty number, or an unticked S<k> in family 4, yields 100, the unused mark.
    int b = kNodeNumberUnused;
    // A ticked family-4 number must be 0 to 99, and a family-5 number 0 to 255; anything else
    // refuses.
    if (IsRuvex(family)) {
        auto* used = dynamic_cast<GwToggle*>(editor->child(NumberName("S", k)));
        if (used != nullptr && used->value() != 0 && number != nullptr && !number->text().empty()) {
            b = GwAtoi(number->text().c_str());
            if (b < 0 || b >= kNodeNumberUnused) return false;
        }
    } else if (number != nullptr && !number->text().empty()) {
        b = GwAtoi(number->text().c_str());
        if (b < 0 || b > kLargestByte) return false;
    }
    *out = b;
    return true;
}

int SetNodeAction(WindowCallContext& call, int family, GwCore* widget) {
    if (widget == nullptr) return 1;
    GwCore* editor = widget->frame();
    uint32_t word = 0;
    for (int i = 0; i < kSwitchCount; ++i) {
        auto* toggle = dynamic_cast<GwToggle*>(editor->child(std::to_string(i)));
        if (toggle != nullptr && toggle->value() != 0) word |= 1u << i;
    }
    for (int k = 0; k < 2; ++k) {
        int b = 0;
        // A refused byte returns before the cell is written and leaves the editor open.
        if (!NumberByte(family, editor, k, &b)) return 1;
        // Switches 0 and 1 with M0 = 5 and M1 = 10 build 0x0A050003, which is written as
        // "0A050003H".
        word |= static_cast<uint32_t>(b) << (8 * (k + 2));
    }
    const NodeActionState& state = *TheNodeActionState(family);
    if (GwSpreadSheet* sheet = SheetOfParent(editor)) {
        SetWidgetChanged(sheet, true);
        sheet->set_contents(state.Row, state.Column, FormatNodeActionCell(word));
    }
    if (!IsRuvex(family)) {
        GwCore* field = ActionField(editor);
        // Family 5 also marks the action field changed and takes its value over in a device
        // session.
        if (call.Setup() != nullptr && field != nullptr) {
            SetWidgetChanged(field, true);
            const DeviceResult<int> taken = call.Device().Exchange(
                [field](DeviceSession& session) { return TakeWidgetValue(session, field, true); });
            // A window closed or a device changed during the take is left
            // as the change left it.
            if (taken.Changed()) return 1;
        }
    }
    editor->destroy();
    return 1;
}

}  // namespace

NodeActionState* TheNodeActionState(int family) {
    // The callbacks here pass only 4 or 5, so their dereferences of the result always see a state.
    if (family < kFirstNodeActionFamily || family > kLastNodeActionFamily) return nullptr;
    return &NodeActionStates()[family - kFirstNodeActionFamily];
}

uint32_t ParseNodeActionCell(const std::string& text) {
    // Accepts one to eight hex digits followed by an upper-case 'H', so the value fits in 32 bits
    // and stoul cannot fail. "12H" gives 0x12, while "12", "12h" and "123456789H" give 0.
    if (text.size() < 2 || text.back() != 'H' || text.size() > 9) return 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return 0;
    }
    return static_cast<uint32_t>(std::stoul(text.substr(0, text.size() - 1), nullptr, 16));
}

std::string FormatNodeActionCell(uint32_t word) {
    char text[16];
    // Always eight upper-case digits and 'H': 0x12 becomes "00000012H", ten bytes with the
    // terminator.
    std::snprintf(text, sizeof text, "%08XH", static_cast<unsigned>(word));
    return text;
}

int CB_CallNodeAktion(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return CallNodeAction(call, 4, widget, event, userData);
}
int CB_5_CallNodeAktion(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return CallNodeAction(call, 5, widget, event, userData);
}
int CB_SetNodeAktion(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return SetNodeAction(call, 4, widget); }
int CB_5_SetNodeAktion(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return SetNodeAction(call, 5, widget);
}
int CB_ShowNodeAktion(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowNodeAction(call, 4, widget);
}
int CB_5_ShowNodeAktion(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowNodeAction(call, 5, widget);
}

int CB_ShowNodeActionTable(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    GwCore* window = widget->frame();
    // The user data's leading number names the parameter whose absence means there is no table; 0
    // skips the check.
    const int rows = LeadingParameter(userData.string());
    bool missing = false;
    // Without a context the table stays shown; a changed window or device during the look-up ends
    // the call.
    if (call.Setup() != nullptr && rows != 0) {
        const DeviceResult<bool> present =
            call.Device().Access([rows](const ParaBase& base) { return base.IsPresent(rows); });
        if (present.Changed()) return 1;
        missing = !*present;
    }
    if (missing) {
        for (const char* name : {kNodeActionSheetName, "BT_TakeIt", "OK"}) {
            if (GwCore* child = window->frame_child(name)) child->hide();
        }
        if (GwCore* note = window->frame_child(kNoNodeActionsNote)) note->show();
    }
    // The standard show gets empty user data rather than this callback's parameter text.
    return CB_DvFctShowStandard(call, widget, event, GwUD());
}
