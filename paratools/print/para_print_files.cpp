// The two file destinations of a parameter print: a plain text file and a
// tab-separated file for a spreadsheet program, with the page's header
// information and one line per printed row.
#include <cstdio>
#include <memory>

#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "paratools/print/para_print_job.h"
#include "paratools/print/para_print_settings.h"
#include "paratools/print/print_date.h"
#include "paratools/print/text_output_file.h"

namespace {

// Headings are centred in a line of this many characters.
constexpr int kHeadingLineWidth = 78;
// Columns whose numbers the spreadsheet gets as plain integers.
bool IsIntegerColumn(int c) { return c == 0 || c == 1 || c == 11 || c == 12; }

}  // namespace

bool ParaPrintJob::WriteTextFile(const std::string& path) {
    // The base is used only if the job is valid and the reference still holds it; Lock gives null
    // when the base is gone or a device's world changed. held keeps the base alive while writing.
    const std::shared_ptr<ParaBase> held = valid_ ? base_.Lock() : nullptr;
    if (held == nullptr) return false;
    ParaBase& base = *held;
    TextOutputFile out(path);
    // A file that fails to open returns false before any job state changes.
    if (!out.IsOpen()) return false;
    const std::string sep = "   ";
    // The date is taken again at write time, before the header line that shows it.
    date_ = PrintDateText();
    out.Put(HeaderDateLine() + "\n");
    out.Put(SourceLine(base, sep) + "\n");
    out.Put(IdentityLine(base, sep) + "\n");
    const std::string checksums = ChecksumLine(base, sep);
    // An empty checksum line writes nothing, not even a blank line.
    if (!checksums.empty()) out.Put(checksums + "\n");
    const ParaPrintSettings& s = *settings_;
    if (s.IncludeComment) out.Put(frame_.Text(6) + sep + s.Comment + "\n");
    out.Put(CaptionLine());
    // StartList(base) must come before WalkRows, which reads list_.
    StartList(base);
    WalkRows(
        base,
        [&](int number) {
            const int group = base.GetEntry(number)->KPGroup;
            // A heading is written only when clustering by group and the group differs from the
            // last one written; currentGroup_ carries that across parameters.
            if (!s.ClusterByGroup || group == currentGroup_) return;
            currentGroup_ = group;
            const std::string text = " " + GroupHeadingName(base, group) + " ";
            const int length = static_cast<int>(text.size());
            // With a heading text of 10 characters, each side gets (78 - 10) / 2 = 34 stars, for
            // 78 in all. An odd length of 11 gets 33 per side (77 in all), and 78 characters or
            // more get none.
            const std::string stars(length < kHeadingLineWidth ? (kHeadingLineWidth - length) / 2 : 0, '*');
            out.Put("\n" + stars + text + stars + "\n\n");
        },
        [&](int number, int element) {
            for (int c = 0; c < kPrintColumnCount; ++c)
                if (s.PProp[c]) out.Put(PrintCellText(base, c, number, element) + "\t");
            out.Put("\n");
        });
    return out.Close();
}

bool ParaPrintJob::WriteSpreadsheetFile(const std::string& path) {
    const std::shared_ptr<ParaBase> held = valid_ ? base_.Lock() : nullptr;
    if (held == nullptr) return false;
    ParaBase& base = *held;
    TextOutputFile out(path);
    if (!out.IsOpen()) return false;
    const std::string sep = "  ";
    const ParaPrintSettings& s = *settings_;
    for (int c = 0; c < kPrintColumnCount; ++c)
        if (s.PProp[c]) out.Put("\t");
    out.Put("\n");
    date_ = PrintDateText();
    out.Put(HeaderDateLine() + "\n");
    out.Put(SourceLine(base, sep) + "\n");
    // The device code, serial and version lines take the place of the text file's identity line.
    out.Put(frame_.Text(3) + sep + ValueText(base, kDeviceCodeParameter) + "\n" + SerialPart(base, sep) + "\n" +
            frame_.Text(9) + sep + VersionText(base) + "\n");
    const std::string checksums = ChecksumLine(base, sep);
    if (!checksums.empty()) out.Put(checksums + "\n");
    out.Put("\n");
    if (s.IncludeComment) out.Put(frame_.Text(6) + sep + s.Comment + "\n\n");
    out.Put(CaptionLine());
    StartList(base);
    WalkRows(
        base,
        [](int) {},
        [&](int number, int element) {
            for (int c = 0; c < kPrintColumnCount; ++c) {
                if (!s.PProp[c]) continue;
                // The integer columns are numbers already; their text is
                // the same as "%d" gives.
                dstring cell(PrintCellText(base, c, number, element).c_str());
                // Other columns get dots for commas, so "0,5" becomes "0.5"; columns 0, 1, 11 and
                // 12 are kept as they are.
                if (!IsIntegerColumn(c)) cell.Replace(",", ".");
                out.Put(std::string(cell.Text()) + "\t");
            }
            out.Put("\n");
        });
    return out.Close();
}

std::string ParaPrintJob::CaptionLine() const {
    std::string line;
    for (int c = 0; c < kPrintColumnCount; ++c)
        if (settings_->PProp[c]) line += properties_[c].caption + "\t";
    return line + "\n\n";
}

void ParaPrintJob::WalkRows(ParaBase& base, const std::function<void(int number)>& beforeParameter,
                            const std::function<void(int number, int element)>& row) {
    // The list ends at its first zero or after kPrintListSize entries, so parameter number 0 is
    // never printed.
    for (int pos = 0; pos < kPrintListSize && list_[pos] != 0; ++pos) {
        const int number = list_[pos];
        beforeParameter(number);
        const int rows = PrintRowCount(base, *settings_, number);
        // A parameter whose row count is zero still reaches beforeParameter, so a heading can be
        // written with no rows under it.
        for (int element = 0; element < rows; ++element) row(number, element);
    }
}
