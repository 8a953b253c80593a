/*
 * Fills a parameter spreadsheet whose row 0 holds titles and whose column 0 holds row labels;
 * every further column shows one parameter named by its column id. CB_CreatParaSpreadSheet sizes
 * the rows from the parameter in the user data. On a user event, CB_ShowParaSpreadSheet labels the
 * rows, reads and shows each column, and locks the title cells. CB_SetParaValue stores one value,
 * and CB_ResizeSpreadSheet and FitSpreadSheetColumn give one column whatever width is left. Column
 * titles come from the aux text split at "|", and a title with the unit marker gets the value text
 * of the named parameter in brackets.
 */
#include "devicewin/parameter_widgets/para_spreadsheet.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/widget_binding/widget_name.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace {

// Subtracted from the sheet's width, together with the other columns' widths, in
// FitSpreadSheetColumn.
constexpr int kFrameAllowance = 18;
// The number following this marker names the parameter whose value text is the unit.
constexpr char kColumnUnitMarker[] = "%U_";

int PresentColumnParameter(ParaExchange& io, GwSpreadSheet* sheet, int column) {
    const ParaBase* base = &io.LookUp();
    const int n = ParameterFromWidgetName(io, sheet->column_id(column));
    // The result is 0 when the column id names no parameter or that parameter is absent.
    return n != 0 && base->IsPresent(n) ? n : 0;
}

// A column title with its unit's value text, read from the device when the
// base is online.
std::string ColumnTitle(ParaExchange& io, const std::string& title) {
    const SheetColumnTitle parsed = ParseColumnTitle(title);
    // A title without the marker is returned unchanged.
    if (!parsed.HasUnit) return parsed.Text;
    dstring text;
    // With UnitParameter 0 nothing is read and the brackets stay empty, for example "Speed []".
    if (parsed.UnitParameter != 0) {
        io.ReadOrGetString(parsed.UnitParameter, text);
    }
    return parsed.Text + " [" + text.Text() + "]";
}

// Reads the column's parameter from the device: in scrolling mode only the
// rows in view. The read's code (0 for success).
int ReadColumn(ParaExchange& io, GwSpreadSheet* sheet, int n, bool scrolling) {
    const ParaBase* base = &io.LookUp();
    int first = 0;
    // Outside scrolling mode, the whole array is read from element 0.
    int count = base->GetValueCount(n);
    if (scrolling && sheet->visible_rows() > 0) {
        // Sheet row r shows element r - 1. With first visible row 5 and 10 visible rows, elements
        // 4 to 13 are read, and the title row clamps to 0.
        first = std::max(sheet->first_visible_row() - 1, 0);
        count = sheet->visible_rows();
    }
    return io.ReadBusParameter(n, first, count);
}

// The row count the sheet's user data asks for: the array's element count,
// or the value of a plain parameter; none when the parameter is absent or
// its value cannot be read.
std::optional<int> RowCount(ParaExchange& io, int k) {
    const ParaBase* base = &io.LookUp();
    if (k == 0 || !base->IsPresent(k)) return std::nullopt;
    const ParameterEntry* entry = base->GetEntry(k);
    // An array yields its element count; a plain parameter yields its own value as the row count.
    if ((entry->flags & kFlagArray) != 0) return base->GetValueCount(k);
    double value = 0.0;
    // A failed read gives no row count, so the sheet is not resized.
    if (ReadShownValue(io, k, &value) != 0) return std::nullopt;
    return TruncatedValue(value);
}

void SetColumnAccess(GwSpreadSheet* sheet, int column, bool on) {
    if (GwCellAttribute* attribute = sheet->column_attribute(column)) {
        // A single flag covers both selecting and editing, so a column is either fully usable or
        // locked.
        attribute->selectable = on;
        attribute->editable = on;
    }
}

}  // namespace

std::vector<std::string> SplitSheetTitles(const std::string& text) {
    std::vector<std::string> titles;
    // An empty text gives no titles rather than one empty title.
    if (text.empty()) return titles;
    size_t start = 0;
    // Each bar ends one title, so "A|B|" gives "A", "B" and "".
    for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        titles.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    titles.push_back(text.substr(start));
    return titles;
}

SheetColumnTitle ParseColumnTitle(const std::string& title) {
    SheetColumnTitle parsed;
    const size_t marker = title.find(kColumnUnitMarker);
    if (marker == std::string::npos) {
        parsed.Text = title;
        return parsed;
    }
    parsed.Text = title.substr(0, marker);
    parsed.HasUnit = true;
    // sizeof counts the terminator, hence the - 1. "Speed %U_42" gives the text "Speed " and reads
    // the number that follows the marker.
    parsed.UnitParameter = LeadingNumber(title, marker + sizeof(kColumnUnitMarker) - 1);
    return parsed;
}

int CB_CreatParaSpreadSheet(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    if (sheet == nullptr || call.Setup() == nullptr) return 1;
    const int k = LeadingNumber(userData.string());
    const DeviceResult<std::optional<int>> rows =
        call.Device().Exchange([k](DeviceSession& session) { return RowCount(session, k); });
    if (rows.Changed() || !rows.Value().has_value()) return 1;
    // One extra row for the title row, so 8 elements give 9 rows.
    sheet->set_row_count(**rows + 1);
    sheet->set_title_rows(1);
    sheet->set_title_columns(1);
    return 1;
}

int CB_ShowParaSpreadSheet(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    // Only a user event refreshes the sheet.
    if (sheet == nullptr || event == nullptr || event->type != GwCB_USER) return 1;
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    WindowDevice device = call.Device();
    // Texts are reloaded first, and a change during the reload aborts the refresh.
    if (device.ReloadTexts().Changed()) return 1;
    int first = LeadingNumber(userData.string());
    // A negative number in the user data selects scrolling mode, which starts at element 0.
    const bool scrolling = first < 0;
    if (scrolling) first = 0;
    // The rows after the last one with an id stay empty, so that no
    // take-over writes them.
    const int lastShown = sheet->row_count() - first - 1;
    for (int row = 1; row < sheet->row_count(); ++row) {
        sheet->set_row_id(row, row <= lastShown ? std::to_string(first + row - 1) : std::string());
    }
    // The focus is sampled before any device work, so column 0 is not resized while a cell is
    // being edited.
    const bool editing = sheet->cell_has_focus();
    const DeviceResult<int> rowParameter =
        device.Exchange([sheet](DeviceSession& session) { return PresentColumnParameter(session, sheet, 1); });
    // Column 1's parameter also supplies the row labels, and without it nothing is shown.
    if (rowParameter.Changed() || *rowParameter == 0) return 1;
    for (int row = 1; row <= lastShown; ++row) {
        const DeviceResult<std::string> title = call.Checked([&] {
            dstring text;
            // Row r's label is the value text of element first + r - 1 of column 1's parameter.
            context.GetValueText(text, *rowParameter, first + row - 1);
            return std::string(text.Text());
        });
        if (title.Changed()) return 1;
        sheet->set_contents(row, 0, *title);
    }
    if (!editing) FitSpreadSheetColumn(sheet, 0);
    const std::vector<std::string> titles = SplitSheetTitles(sheet->aux_text());
    // The first title goes into the corner cell.
    if (!titles.empty()) sheet->set_contents(0, 0, titles[0]);
    for (int column = 1; column < sheet->column_count(); ++column) {
        // Each read of the device is a wait: the sheet is touched only after
        // the world was found unchanged.
        const DeviceResult<int> n = device.Exchange([&](DeviceSession& session) {
            const int number = PresentColumnParameter(session, sheet, column);
            // A column is selectable and editable only where the user level may write its
            // parameter.
            if (number != 0) SetColumnAccess(sheet, column, session.LookUp().IsWriteAllowed(number, GetUserLevel()));
            return number;
        });
        if (n.Changed()) return 1;
        if (*n == 0) continue;
        // Columns beyond the title list keep their current titles.
        if (static_cast<size_t>(column) < titles.size()) {
            const DeviceResult<std::string> title =
                device.Exchange([&](DeviceSession& session) { return ColumnTitle(session, titles[column]); });
            if (title.Changed()) return 1;
            sheet->set_contents(0, column, *title);
        }
        if (device.IsOnline()) {
            const DeviceResult<int> read = device.Exchange(
                [&](DeviceSession& session) { return session.Took(ReadColumn(session, sheet, *n, scrolling)); });
            if (read.Changed()) return 1;
            // After a failed read, kYes goes on to show this column and the next ones. Any other
            // answer except kChanged stops the column loop, but the title cells below are still
            // locked.
            if (!read.Ok()) {
                // The user gives up on the device, or goes on with the table.
                const Answer go = device.DeviceError(kParaBaseErrorMessage, sheet->frame());
                if (go == Answer::kChanged) return 1;
                if (go != Answer::kYes) break;
            }
        }
        const DeviceResult<bool> shown = device.Exchange([&](DeviceSession& session) {
            // The column is formatted and then filled for the shown rows, whether or not a read
            // took place.
            SetupColumnFormat(&session.LookUp(), *n, sheet->column_attribute(column));
            for (int row = 1; row <= lastShown; ++row) {
                sheet->set_contents(row, column, session.LookUp().GetDispatchedValueText(*n, first + row - 1));
            }
        });
        if (shown.Changed()) return 1;
    }
    // Column 0 and row 0 are always locked at the end of a full refresh.
    SetColumnAccess(sheet, 0, false);
    if (GwCellAttribute* titleRow = sheet->row_attribute(0)) {
        titleRow->selectable = false;
        titleRow->editable = false;
    }
    return 1;
}

int CB_SetParaValue(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    const int n = LeadingNumber(widget->name());
    if (n == 0) return 1;
    // strtod gives 0.0 for a text that does not start with a number, and that 0.0 is stored.
    const double value = std::strtod(userData.string().c_str(), nullptr);
    WindowDevice device = call.Device();
    const DeviceResult<int> stored =
        device.Exchange([n, value](DeviceSession& session) { return session.StoreDouble(n, value); });
    // A success or a changed world ends quietly; only a failed store reports the device error, and
    // its answer is ignored.
    if (stored.Changed() || stored.Ok()) return 1;
    (void)device.DeviceError(kParaBaseErrorMessage, widget->frame());
    return 1;
}

int CB_ResizeSpreadSheet(GwCore* widget, GwEvent*, GwUD userData) {
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    // A null sheet or an out-of-range column is ignored.
    const int column = LeadingNumber(userData.string());
    if (sheet != nullptr && column >= 0 && column < sheet->column_count()) FitSpreadSheetColumn(sheet, column);
    return 1;
}

void FitSpreadSheetColumn(GwSpreadSheet* sheet, int column) {
    // With a sheet width of 400 and the other columns at 100 and 80, the width is 400 - 18 - 180 =
    // 202.
    int width = sheet->width() - kFrameAllowance;
    for (int other = 0; other < sheet->column_count(); ++other) {
        if (other != column) width -= sheet->column_width(other);
    }
    // A remaining width of 1 or less leaves the column unchanged.
    if (width > 1) sheet->set_column_width(column, width);
}
