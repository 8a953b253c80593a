/*
 * Shows the value of the parameter that a widget's name binds, and chooses how by the widget's
 * class. Combos get one item for each value from minimum to maximum; format edits get a format
 * that fits the parameter type and then the text; toggles, bit containers and radio groups get
 * their checked or coloured state; other widgets get the text. ShowWidgetValue first resolves the
 * parameter and element from the name, then reads through ReadUntilShown, which may ask the user
 * once after a failed read, and then clears the change mark before showing. SetupFormatFor and
 * SetupColumnFormat derive lengths and precisions from the formatted minimum and maximum. Values
 * are truncated and clamped before they index items or bits.
 */
#include "devicewin/widget_binding/widget_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/main/app_context.h"
#include "app/main/program_view.h"
#include "app/main/window_call_context.h"
#include "app/services/device_caller.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_name.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "platform/system/termination_signal.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace {

// Rows a drop-down combo shows at once.
constexpr int kComboVisibleItems = 12;
// Radio groups are walked value by value; beyond this the walk is refused.
constexpr int kMaxRadioValue = 255;
// Width of one character of an edit, for the decimals that fit.
constexpr int kEditCharWidth = 7;
// Length of edits bound to string parameters, in both format edits and plain edits.
constexpr int kStringEditLength = 48;
// Columns of a spreadsheet's INT32Q16 and FLOAT32 cells.
constexpr int kQ16ColumnLength = 46;
// A USIGN8 flag that, like value texts, makes its edit a free text.
constexpr uint16_t kFlagTextEntry = 0x04;

// The run-mode character serves as the option that picks the dispatcher's value texts.
char RunModeOption(const ParaBase* base) { return static_cast<char>(base->GetRunModeChar()); }

// Length of the display text of a raw value (the number without its text).
int DisplayLength(const ParaBase* base, int n, int32_t raw) {
    // Only the length of the formatted text is taken: a maximum formatted as "65535" gives 5.
    return static_cast<int>(std::strlen(base->FormatRawValue(n, raw, false)));
}

// Length of that text up to its decimal point.
int IntegerLength(const ParaBase* base, int n, int32_t raw) {
    // For example, "12.50" gives 2, and a text without a point gives its full length.
    const char* text = base->FormatRawValue(n, raw, false);
    const char* point = std::strchr(text, '.');
    return static_cast<int>(point != nullptr ? point - text : std::strlen(text));
}

int Longer(int a, int b) { return a > b ? a : b; }

bool IsHex(const ParameterEntry* e) { return (e->flags & kFlagHex) != 0; }

// A format that does not fit is written to the data logger, not shown in a box.
void LogUnfitFormat(const GwCore* widget, const std::string& format) {
    TheDataLogger().WriteEntry("ShowWidgetValue: " + widget->identifier() + ": the format \"" + format +
                               "\" does not fit one number; nothing shown");
}

// Reads the bound value from the device. -1 when the value is there; 1 when
// a box is already open or the device lacks the parameter (nothing shown);
// 0 when the read failed. A failed read is reported once, and a user who
// stays coupled gets one more read, never the same question again: a drive
// that stopped answering would otherwise hold the refresh in a loop of boxes
// (in a headless run, where every box takes "cancel", for ever). A field
// whose parameter the device lacks is disabled as an absent one is, without
// a box, and the refresh goes on with the next field.
int ReadUntilShown(ParaExchange& io, GwCore* widget, int n, int k, const std::function<bool()>& unchanged) {
    const ParaBase* base = &io.LookUp();
    // A negative k means the whole parameter: all its values are read from element 0 on; otherwise
    // only element k is read.
    const int first = k >= 0 ? k : 0;
    const int count = k >= 0 ? 1 : base->GetValueCount(n);
    // An offline base shows its table value, so nothing is read; a first successful read goes
    // straight to showing.
    if (!io.IsOnline() || io.ReadBusParameter(n, first, count) == kParaOk) return -1;
    if (base->LastFailureLacksParameter()) {
        widget->disable();
        return 1;
    }
    if (IsMessageBoxOpen()) return 1;
    // A pending termination ends the refresh with 0 before any box is opened.
    if (platform::TerminationSignal() != 0) return 0;
    // The box lets events run: the widget may be gone when it returns.
    const GwRef<> shown(widget);
    // Answering the box by uncoupling ends the call with 0 without a second read.
    if (AskDeviceError(kParaBaseErrorMessage, base, widget->frame()) == DeviceErrorAnswer::kUncoupled) return 0;
    if (!shown || platform::TerminationSignal() != 0) return 0;
    // The box let events run: a world that changed meanwhile is not read,
    // whether the caller asks its own (`unchanged`) or the access it runs in
    // watches it.
    if ((unchanged && !unchanged()) || AccessWorldChanged(base)) return 0;
    // This is the only retry, and its failure returns 0 without another box, so each call asks the
    // user at most once.
    const bool read = !io.IsOnline() || io.ReadBusParameter(n, first, count) == kParaOk;
    // The widget reference is tested again before the value is reported as there.
    return read && shown ? -1 : 0;
}

// Texts by value: the companion parameter's, or the list parameter's own,
// when its dispatcher names values.
bool HasDispatchedTexts(const ParaBase* base, int n, char option) {
    // Compares the dispatcher's text for element 0 with the plain stored value text; the parameter
    // counts as having texts only when the two differ.
    return std::string(base->GetDispatchedValueTextEx(n, option, 0)) != base->FormatStoredValue(n, 0, false);
}

int FillList(const ParaBase* base, GwCombo* list, int n, int k) {
    const char option = RunModeOption(base);
    // A companion number in the user data makes the item texts come from the companion's names,
    // shifted by the companion's value.
    const int companion = CompanionFromUserData(list->user_data().string());
    // The entry text is saved before the items are removed and set again afterwards, so the combo
    // keeps the text it showed.
    const std::string kept = list->text();
    list->delete_all();
    list->set_text(kept);
    const int minimum = TruncatedValue(base->GetMinimum(n));
    const int maximum = TruncatedValue(base->GetMaximum(n));
    if (companion != 0) {
        double offset = 0.0;
        // The companion's value is the shift; if it cannot be read, the device error is shown in
        // the list's frame and the list stays empty (0).
        if (base->GetValueDouble(companion, &offset) != kParaOk) {
            if (ProgramView* main = App().Program()) main->ShowActiveDeviceError(kParaBaseErrorMessage, list->frame());
            return 0;
        }
        const bool texts = HasDispatchedTexts(base, companion, option);
        const int64_t companionMaximum = TruncatedValue(base->GetMaximum(companion));
        // The counter is 64-bit, so a maximum at the int bound still ends the loop.
        for (int64_t i = minimum; i <= maximum; ++i) {
            std::string item = base->FormatValue(n, static_cast<double>(i));
            if (texts) {
                // The shifted index wraps past the companion's maximum once: with maximum 9 and
                // offset 3, value 8 gives 11, then 11 - 9 - 1 = 1.
                int64_t j = i + TruncatedValue(offset);
                if (j > companionMaximum) j = j - companionMaximum - 1;
                item += std::string(" = ") + base->GetDispatchedDoubleTextEx(companion, option, static_cast<double>(j));
            }
            list->append(item);
        }
    } else {
        const bool texts = HasDispatchedTexts(base, n, option);
        for (int64_t i = minimum; i <= maximum; ++i) {
            std::string item = base->FormatValue(n, static_cast<double>(i));
            if (texts) item += std::string(" = ") + base->GetDispatchedDoubleTextEx(n, option, static_cast<double>(i));
            list->append(item);
        }
    }
    // Selection lists are left out even when they also count as combos.
    if (list->is_class(GwCOMBO_CLASS) && !list->is_class(GwSELECTIONLIST_CLASS))
        list->set_visible_items(kComboVisibleItems);
    double value = 0.0;
    base->GetValueDouble(n, &value, k);
    // The selection alone: a text the user typed into the combo stays.
    list->select(static_cast<int>(TruncatedValue(value) - static_cast<int64_t>(minimum)), true);
    return 1;
}

uint32_t StoredBits(const ParaBase* base, int n, int k) {
    double value = 0.0;
    base->GetValueDouble(n, &value, k);
    return BitsOfValue(value);
}

void ShowBinary(const ParaBase* base, GwCore* container, int n, int k) {
    const uint32_t bits = StoredBits(base, n, k);
    // Toggles are found by their bit number as name, "0" up to kHighestBit; bits without such a
    // child are skipped.
    for (int b = 0; b <= kHighestBit; ++b) {
        if (auto* toggle = container->child<GwToggle>(std::to_string(b))) toggle->set_checked(((bits >> b) & 1) != 0);
    }
}

void ShowLabelState(const ParaBase* base, GwCore* container, int n, int k) {
    const uint32_t bits = StoredBits(base, n, k);
    for (int b = 0; b <= kHighestBit; ++b) {
        GwCore* label = container->child(std::to_string(b));
        if (label == nullptr) continue;
        label->enable();
        // A set bit shows green and a cleared bit gray, always on black.
        label->set_foreground(((bits >> b) & 1) != 0 ? "green" : "gray");
        label->set_background("black");
    }
}

int ShowRadioGroup(const ParaBase* base, GwCore* group, int n, int k) {
    const int maximum = TruncatedValue(base->GetMaximum(n));
    // The group is walked once per value from 0 to its maximum; a larger maximum shows a warning,
    // disables the group and returns 0.
    if (maximum > kMaxRadioValue) {
        const std::string text =
            platform::Format(
                "Device parameter mismatch:\nParameter %d-%s is used as radiobutton but has more then "
                "255 (%d) entrys!\n",
                n,
                base->GetParameterName(n),
                maximum) +
            "This will cause in very long process time, so that program seems to be crashed.\n"
            "Therefore this parameter is disabled and the following dialog does´nt work well!\n"
            "Please contact your service provider if this error occurs again.";
        ShowWarningTextBox(text.c_str(), group->frame());
        group->disable();
        return 0;
    }
    double value = 0.0;
    base->GetValueDouble(n, &value, k);
    const int selected = TruncatedValue(value);
    // Only children that are radio toggles are touched, and only the one named by the truncated
    // value ends up checked.
    for (int i = 0; i <= maximum; ++i) {
        auto* radio = group->child<GwToggle>(std::to_string(i));
        if (radio != nullptr && radio->is_radio()) radio->set_checked(i == selected);
    }
    return 1;
}

void ShowText(const ParaBase* base, GwCore* widget, int n, int k) {
    const std::string& format = widget->user_data().string();
    // A user-data text holding a % is a format for the numeric value; any other user data falls
    // through to the dispatcher's value text.
    if (!format.empty() && format.find('%') != std::string::npos) {
        double value = 0.0;
        if (base->GetValueDouble(n, &value, k) != kParaOk) return;
        // FormatChecked is given exactly one double; a format that needs anything else is logged,
        // and the widget keeps its old text.
        const platform::FormatResult shown = platform::FormatChecked(format, {value});
        if (!shown.ok) {
            LogUnfitFormat(widget, format);
            return;
        }
        widget->set_text(shown.text);
        return;
    }
    const std::string text = DispatchedText(base, n, k);
    // A poll that shows an unchanged value redraws nothing.
    if (text != widget->text()) widget->set_text(text);
}

void SetUnitSuffix(ParaExchange& io, GwEdit* edit) {
    const ParaBase* base = &io.LookUp();
    // The unit parameter is named by the aux text; 0 or an absent parameter leaves the suffix as
    // it is.
    const int u = UnitParameterFromAuxText(edit->aux_text());
    if (u == 0 || !base->IsPresent(u)) return;
    const ParameterEntry* e = base->GetEntry(u);
    // A string unit is read or taken as text; a failed read leaves the suffix unchanged.
    if (e->type == kTypeString) {
        dstring text;
        const int r = io.ReadOrGetString(u, text);
        if (r == kParaOk) edit->set_suffix(text.Text());
        return;
    }
    // Other units are refreshed from the device when online (the read's result is not checked) and
    // shown by their value text.
    if (io.IsOnline()) io.ReadBusParameter(u, 0, base->GetValueCount(u));
    edit->set_suffix(DispatchedText(base, u, 0));
}

void SetupFormatFor(ParaExchange& io, GwCore* widget, int n) {
    const ParaBase* base = &io.LookUp();
    if (!base->IsPresent(n)) return;
    auto* edit = dynamic_cast<GwEdit*>(widget);
    if (edit == nullptr) return;
    const ParameterEntry* e = base->GetEntry(n);
    // Plain edits get a format only for string parameters; all other setup is for format edits.
    if (!edit->is_class(GwFORMATEDIT_CLASS)) {
        if (e->type == kTypeString) {
            edit->set_format_type(GwFORMAT_TEXT);
            edit->set_length(kStringEditLength);
        }
        return;
    }
    // The suffix is set first because the edit's suffix width enters the length computed for float
    // types below.
    SetUnitSuffix(io, edit);
    auto masked = [&](const char* format, const char* pattern, int length) {
        edit->set_format_type(GwFORMAT_MASKED);
        edit->set_format(format);
        edit->set_pattern(pattern);
        edit->set_length(length);
    };
    auto integer = [&](int length) {
        edit->set_format_type(GwFORMAT_INTEGER);
        edit->set_length(length);
    };
    // Hexadecimal parameters take a mask, the others whole numbers as long
    // as their maximum.
    auto maskedOrInteger = [&](const char* format, const char* pattern, int length) {
        if (IsHex(e)) {
            masked(format, pattern, length);
        } else {
            integer(DisplayLength(base, n, e->maximum));
        }
    };
    switch (e->type) {
        case kTypeUsign8:
            if (IsHex(e)) {
                masked("XX~", "~~H", 3);
            } else if ((e->flags & (kFlagValueTexts | kFlagTextEntry)) == 0) {
                integer(DisplayLength(base, n, e->maximum));
            } else {
                edit->set_format_type(GwFORMAT_TEXT);
            }
            break;
        case kTypeUsign16:
        case kTypePassword:
            maskedOrInteger("XXXX~", "~~~~H", 5);
            break;
        case kTypeUsign32:
            maskedOrInteger("XXXXXXXX~", "~~~~~~~~H", 9);
            break;
        case kTypeFixpt16:
            edit->set_format_type(GwFORMAT_DECIMAL);
            // The integer digits of the maximum plus the point and two decimals: a maximum
            // formatted as "12.50" gives 2 + 3 = 5.
            edit->set_length(IntegerLength(base, n, e->maximum) + 3);
            edit->set_precision(2);
            break;
        case kTypeInt16:
        case kTypeInt8:
        case kTypeInt32:
            // The longer of the minimum and maximum texts is used, so a sign counts: "-128" and
            // "127" give 4.
            integer(Longer(DisplayLength(base, n, e->maximum), DisplayLength(base, n, e->minimum)));
            break;
        case kTypeInt32Q16:
        case kTypeFloat32: {
            const int whole = Longer(IntegerLength(base, n, e->maximum), IntegerLength(base, n, e->minimum));
            // Characters that fit the edit's inner width: width 120, prompt 30 and suffix 20 give
            // 70 / 7 = 10; with 3 integer digits the precision is 10 - 3 - 1 = 6, and it is never
            // below 1.
            const int fit = (edit->width() - edit->prompt_width() - edit->suffix_width()) / kEditCharWidth;
            edit->set_format_type(GwFORMAT_DECIMAL);
            edit->set_length(fit);
            edit->set_precision(fit - whole - 1 < 0 ? 1 : fit - whole - 1);
            break;
        }
        case kTypeErrStruc:
            edit->set_format_type(GwFORMAT_TEXT);
            break;
        case kTypeString:
            edit->set_format_type(GwFORMAT_TEXT);
            edit->set_length(kStringEditLength);
            break;
        default:
            break;
    }
}

}  // namespace

int TruncatedValue(double v) {
    if (std::isnan(v)) return 0;
    // Truncates and then clamps before the cast, so the cast always sees an int-range value: 3e9
    // gives 2147483647 and -2.7 gives -2.
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

uint32_t BitsOfValue(double v) {
    if (std::isnan(v)) return 0;
    // Goes through int64 so that negatives keep their two's-complement bits: -1 gives 0xFFFFFFFF,
    // while 4294967295.0 stays all ones.
    return static_cast<uint32_t>(static_cast<int64_t>(std::clamp(std::trunc(v), -2147483648.0, 4294967295.0)));
}

const char* DispatchedText(const ParaBase* base, int n, int k) {
    return base->GetDispatchedValueTextEx(n, RunModeOption(base), k);
}

int ShowWidgetValue(ParaExchange& io, GwCore* widget, const std::function<bool()>& unchanged) {
    // An unbound widget counts as done.
    if (widget == nullptr) return 1;
    const ParaBase* base = &io.LookUp();
    const std::string& name = widget->name();
    const int n = ParameterFromWidgetName(io, name);
    int k = FieldIndexFromWidgetName(name);
    // An absent parameter shows nothing and counts as done.
    if (!base->IsPresent(n)) return 1;
    // A stop of 0 or 1 ends the show with that result; -1 means the value is there.
    if (const int stop = ReadUntilShown(io, widget, n, k, unchanged); stop >= 0) return stop;
    // A whole-parameter binding shows its element 0.
    if (k < 0) k = 0;
    // The mark is cleared once the value has been read, before the widget is filled.
    SetWidgetChanged(widget, false);
    // Combos return FillList's result, so a companion that cannot be read gives 0.
    if (auto* list = dynamic_cast<GwCombo*>(widget)) return FillList(base, list, n, k);
    if (widget->is_class(GwFORMATEDIT_CLASS)) {
        SetupFormatFor(io, widget, n);
        // Runs after SetupFormatFor, so for offset names the parameter's own unit replaces any
        // suffix taken from a unit parameter.
        if (IsOffsetWidgetName(name)) static_cast<GwEdit*>(widget)->set_suffix(base->GetParameterUnit(n));
        ShowText(base, widget, n, k);
        return 1;
    }
    if (auto* toggle = dynamic_cast<GwToggle*>(widget)) {
        double value = 0.0;
        base->GetValueDouble(n, &value, k);
        toggle->set_checked(value != 0.0);
        return 1;
    }
    // The container's user data picks bits or label states; any other container is taken as a
    // radio group.
    if (widget->is_class(GwCONTAINER_CLASS)) {
        const std::string& kind = widget->user_data().string();
        if (kind == kShowBinary) {
            ShowBinary(base, widget, n, k);
        } else if (kind == kShowLabelState) {
            ShowLabelState(base, widget, n, k);
        } else {
            return ShowRadioGroup(base, widget, n, k);
        }
        return 1;
    }
    // Any other widget gets the format setup, which is applied only to edits, and then its text.
    SetupFormatFor(io, widget, n);
    ShowText(base, widget, n, k);
    return 1;
}

int ShowWidgetValue(ParaBase* base, GwCore* widget, const std::function<bool()>& unchanged) {
    if (base == nullptr) return 1;
    // The caller's base is wrapped in an exchange for this call only.
    ParaExchange io(*base);
    return ShowWidgetValue(io, widget, unchanged);
}

void SetupEditFormat(ParaExchange& io, GwCore* widget) {
    if (widget == nullptr) return;
    // Resolving the name may read the group index parameter when the name has the offset marker.
    SetupFormatFor(io, widget, ParameterFromWidgetName(io, widget->name()));
}

void SetupColumnFormat(const ParaBase* base, int n, GwCellAttribute* attribute) {
    if (base == nullptr || attribute == nullptr || !base->IsPresent(n)) return;
    const ParameterEntry* e = base->GetEntry(n);
    // Hex columns take the fixed length given; other columns take the length of their maximum's
    // text.
    auto byMaximum = [&](int hexLength) {
        attribute->length = IsHex(e) ? hexLength : DisplayLength(base, n, e->maximum);
    };
    switch (e->type) {
        case kTypeUsign8:
            byMaximum(3);
            break;
        case kTypeUsign16:
        case kTypePassword:
            byMaximum(5);
            break;
        case kTypeUsign32:
            byMaximum(9);
            break;
        case kTypeFixpt16:
            attribute->length = IntegerLength(base, n, e->maximum) + 3;
            attribute->precision = 2;
            break;
        case kTypeInt16:
        case kTypeInt8:
        case kTypeInt32:
            attribute->length = Longer(DisplayLength(base, n, e->maximum), DisplayLength(base, n, e->minimum));
            break;
        case kTypeInt32Q16:
        case kTypeFloat32:
            // Fixed width; the precision is what remains after the integer digits and the point: 3
            // digits give 46 - 1 - 3 = 42.
            attribute->length = kQ16ColumnLength;
            attribute->precision =
                kQ16ColumnLength - 1 - Longer(IntegerLength(base, n, e->maximum), IntegerLength(base, n, e->minimum));
            break;
        default:
            break;
    }
}

// Returns ReadOrGetDouble's code unchanged.
int ReadShownValue(ParaExchange& io, int n, double* value, int k) { return io.ReadOrGetDouble(n, value, k); }
