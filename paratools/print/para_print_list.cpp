/*
 * Builds what a parameter print shows from a parameter base and a print format. BuildPrintList
 * scans the first kPrintListSize base entries and keeps those that IsSelected accepts. It can then
 * reorder them by name and group them by keypad group. For each listed parameter, PrintRowCount
 * gives the number of rows: one per array element or a single row. PrintCellText gives the text of
 * each of the 21 columns in such a row. Every function reads the base through its accessors and
 * leaves the base and settings unchanged.
 */
#include "paratools/print/para_print_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_description_file.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/dstring.h"
#include "parameters/values/text_helpers.h"
#include "paratools/print/para_print_settings.h"
#include "platform/base/format.h"

namespace {

// Device kinds whose entries carry the two marks of columns 19 and 20.
constexpr int kMarkedDeviceKindFirst = 4;
// The range is inclusive, so device kinds 4, 5, 6 and 7 get marks.
constexpr int kMarkedDeviceKindLast = 7;

// The parameter base's type name; an unknown type prints as nothing.
std::string PrintTypeName(char type) { return type >= kTypeBegriff && type <= kTypeUsign32 ? TypeName(type) : ""; }

// Writes the raw value as RawValueToString renders it. Columns 15 to 18 use this to show numbers
// alongside the formatted values of columns 5 to 8.
std::string PlainNumber(ParaBase& base, int number, int32_t raw) {
    dstring out;
    base.RawValueToString(out, number, raw);
    return out.Text();
}

// Returns "X" only when both the device kind is in the marked range and the entry has `bit` set;
// every other case prints an empty cell.
std::string Mark(ParaBase& base, const ParameterEntry& e, uint16_t bit) {
    const int kind = base.GetDeviceKind();
    return kind >= kMarkedDeviceKindFirst && kind <= kMarkedDeviceKindLast && (e.flags & bit) ? "X" : "";
}

// Rejects entries with number 0, entries not valid and entries with no transfer. It then applies
// the group filter and the access filter. EditableOnly asks for write rights at the format's user
// level; otherwise read rights are enough.
bool IsSelected(ParaBase& base, const ParaPrintSettings& s, int k) {
    const ParameterEntry* e = base.GetEntry(k);
    if (e->number == 0 || e->valid == 0 || e->transfer == 0) return false;
    if (!s.IsGroupSelected(e->KPGroup)) return false;
    if (s.EditableOnly ? !base.IsWriteAllowed(k, s.UserLevel) : !base.IsReadAllowed(k, s.UserLevel)) return false;
    // The unchanged test compares texts: element 0's stored value and the default, both formatted
    // the same way. Equal text means unchanged, and the entry is dropped.
    if (s.ChangedOnly) {
        const std::string stored = base.FormatStoredValue(k, 0, false);
        if (stored == base.FormatRawValue(k, e->defaultValue, false)) return false;
    }
    return true;
}

}  // namespace

// A group without a name gives an empty string. Without an open description file, or without a
// menu text for it, the group keeps its own name.
std::string TranslatedGroupName(ParaBase& base, int group) {
    const char* name = base.GetKPGroupName(group);
    if (name == nullptr) return {};
    const std::string own = name;
    ParaDescriptionFile* file = base.GetDescriptionFile();
    if (file == nullptr || !file->IsOpen()) return own;
    const char* translated = file->GetParaMenuText(own.c_str());
    return translated != nullptr ? translated : own;
}

std::string GroupHeadingName(ParaBase& base, int group) {
    const std::string name = TranslatedGroupName(base, group);
    // A group the base leaves unnamed gets a number instead; for example, group 3 becomes "Group
    // 3".
    return name.empty() ? "Group " + std::to_string(group) : name;
}

// Columns 5 to 8 are formatted with the flag set to true. Columns 15 to 18 give plain numbers for
// the same four values. Any column above 20 gives an empty cell.
std::string PrintCellText(ParaBase& base, int column, int number, int element) {
    const ParameterEntry& e = *base.GetEntry(number);
    int32_t raw = 0;
    switch (column) {
        case 0:
            return std::to_string(number);
        case 1:
            return std::to_string(element);
        case 2:
            return base.GetParameterName(number);
        case 3:
            return base.GetParameterUnit(number);
        case 4:
            return base.GetParameterDescription(number);
        case 5:
            return base.FormatStoredValue(number, element, true);
        case 6:
            return base.FormatRawValue(number, e.defaultValue, true);
        case 7:
            return base.FormatRawValue(number, e.minimum, true);
        case 8:
            return base.FormatRawValue(number, e.maximum, true);
        case 9:
            return TranslatedGroupName(base, e.KPGroup);
        case 10: {
            const char* sc = base.GetSCGroupName(e.SCGroup);
            return sc != nullptr ? sc : "";
        }
        case 11:
            // The access byte holds two levels: the low nibble is column 11 and the rest is column
            // 12. For example, 0x35 prints "5" and "3".
            return std::to_string(e.access & 0x0F);
        case 12:
            return std::to_string(e.access >> 4);
        case 13:
            return PrintTypeName(e.type);
        case 14:
            return KindName(e.kind);
        case 15:
            // Reads the raw value of the requested element; `raw` stays 0 unless this call fills
            // it.
            base.GetRawValue(number, &raw, element);
            return PlainNumber(base, number, raw);
        case 16:
            return PlainNumber(base, number, e.defaultValue);
        case 17:
            return PlainNumber(base, number, e.minimum);
        case 18:
            return PlainNumber(base, number, e.maximum);
        case 19:
            return Mark(base, e, 0x01);
        case 20:
            return Mark(base, e, 0x02);
        default:
            return {};
    }
}

int PrintRowCount(ParaBase& base, const ParaPrintSettings& settings, int number) {
    const ParameterEntry* e = base.GetEntry(number);
    // Expands into elements only when both the element column is printed and the entry has
    // kFlagArray; a missing entry gives one row.
    if (settings.PProp[kElementColumn] && e != nullptr && (e->flags & kFlagArray)) return base.GetValueCount(number);
    return 1;
}

int CompareParameterNames(ParaBase& base, int a, int b) {
    const std::string nameA = base.GetParameterName(a);
    return CompareNoCase(nameA.c_str(), base.GetParameterName(b));
}

PrintList BuildPrintList(ParaBase& base, const ParaPrintSettings& settings) {
    std::vector<int> chosen;
    for (int k = 0; k < kPrintListSize; ++k)
        if (IsSelected(base, settings, k)) chosen.push_back(k);
    // A stable sort keeps entries with the same name, ignoring case, in their base order.
    if (settings.SortByName)
        std::stable_sort(
            chosen.begin(), chosen.end(), [&](int a, int b) { return CompareParameterNames(base, a, b) < 0; });
    // Clustering takes the groups in ascending order and keeps the current order inside each
    // group. For example, [5 (group 1), 2 (group 0), 9 (group 1)] becomes [2, 5, 9]. Entries whose
    // group is at or above the limit are left out.
    if (settings.ClusterByGroup) {
        std::vector<int> clustered;
        const int groups = std::min(base.GetKPGroupCount(), kPrintGroupCount);
        for (int g = 0; g < groups; ++g)
            for (int k : chosen)
                if (base.GetEntry(k)->KPGroup == g) clustered.push_back(k);
        chosen = std::move(clustered);
    }
    // Value-initialised to zeros, so the slots after the copied numbers end the list. No more than
    // kPrintListSize numbers can be copied, because the scan visits that many entries.
    PrintList list{};
    std::copy(chosen.begin(), chosen.end(), list.begin());
    return list;
}
