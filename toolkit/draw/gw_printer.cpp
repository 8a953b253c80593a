/*
 * Records a program's printing as an in-memory document, and when it ends, writes it out as a PDF
 * and may submit it to a system printer queue. Module-wide state holds a printer script (paper,
 * fonts, failure points) and an optional output directory, and a reset hook clears both. A
 * GwPrinterContext needs print_dialog or use_default_printer before start_document, then
 * start_page and end_page pairs, then end_document or abort_document. Finish notifies observers of
 * the whole document, keeps the dialog's page range, and Print writes the file and submits the
 * job.
 */
#include "toolkit/draw/gw_printer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/base/log_sink.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "platform/system/print_spooler.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_observer.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/draw/gw_cairo_font.h"
#include "toolkit/draw/gw_pdf_writer.h"

namespace {

// Created on first use by State(); every printer context reads its paper and failure points from
// the script here when it is constructed.
struct PrintState {
    GwPrinterScript script;
    std::vector<GwPrintDocument> documents;
    std::string output_directory;
};

PrintState& State() {
    static PrintState state;
    return state;
}

class PrintLog : public GwObserver {
public:
    // Keeps each document it is told of, so GwPrintedDocuments can list them until the reset hook
    // clears them.
    void DocumentPrinted(const GwPrintDocument& document) override { State().documents.push_back(document); }
};

PrintLog g_print_log;

// Puts the script, the kept documents and the directory back to their defaults when the platform's
// reset hooks run.
platform::ResetHook ResetState([] {
    auto& s = State();
    s.script = GwPrinterScript{};
    s.documents.clear();
    s.output_directory.clear();
});

// Converts millimetres to device units and rounds down: 210 mm at 300 dpi is 210 / 25.4 * 300 =
// 2480.3, which becomes 2480.
int Units(double millimetres, int dpi) {
    return static_cast<int>(std::floor(millimetres / kGwMillimetresPerInch * dpi));
}

GwDimension PaperUnits(const GwPaper& paper) {
    return {Units(paper.width_mm, paper.dpi), Units(paper.height_mm, paper.dpi)};
}

constexpr char kPrintFilePrefix[] = "print_";
constexpr char kPrintFileExtension[] = ".pdf";

// The number of a "print_<n>.pdf" name (letter case aside), 0 for any other.
long PrintFileNumber(const std::string& name) {
    // sizeof counts the terminator, so the prefix is 6 characters and the extension 4.
    const size_t prefix = sizeof(kPrintFilePrefix) - 1;
    const size_t extension = sizeof(kPrintFileExtension) - 1;
    // At least one character must sit between prefix and extension, so "print_.pdf" gives 0.
    if (name.size() <= prefix + extension) return 0;
    if (!platform::EqualNoCase(name.substr(0, prefix), kPrintFilePrefix) ||
        !platform::EqualNoCase(name.substr(name.size() - extension), kPrintFileExtension))
        return 0;
    const std::string digits = name.substr(prefix, name.size() - prefix - extension);
    // Up to nine digits always fit in a long, so stol cannot overflow here; "PRINT_12.PDF" gives
    // 12, and "print_1a.pdf" gives 0.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stol(digits);
}

// On failure, fills error with the path and the writer's reason and logs it.
bool Write(const GwPrintDocument& document, const std::string& path, std::string* error) {
    std::string why;
    if (GwWritePdf(document, path, &why)) return true;
    *error = "cannot write \"" + path + "\": " + why;
    platform::LogLine("GwPrinterContext: " + *error);
    return false;
}

// Writes an ended document; false with `error` when it cannot be written.
bool WriteOut(const GwPrintDocument& document, std::string* error) {
    auto& s = State();
    // With no output directory nothing is written, and that still counts as success.
    if (s.output_directory.empty()) return true;
    return Write(document, s.output_directory + "/" + GwNextPrintFileName(), error);
}

// A fresh file for a printer's job when no output directory is set.
std::string TemporaryPdfPath() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvan-print-XXXXXX.pdf").string();
    // mkstemps replaces the XXXXXX and keeps the 4-character ".pdf" suffix; the file is created,
    // its descriptor closed, and only the path returned, or an empty string if creation fails.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(sizeof(kPrintFileExtension) - 1));
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

// The pages of the chosen range (counted from 1; 0 leaves that end open).
GwPrintDocument PagesInRange(const GwPrintDocument& document, int first, int last) {
    // With both ends open the document is returned whole; with first 2 and last 0, a five-page
    // document keeps pages 2 to 5.
    if (first <= 0 && last <= 0) return document;
    GwPrintDocument chosen = document;
    chosen.pages.clear();
    for (size_t i = 0; i < document.pages.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if ((first <= 0 || number >= first) && (last <= 0 || number <= last)) chosen.pages.push_back(document.pages[i]);
    }
    return chosen;
}

}  // namespace

void GwSetPrinterScript(const GwPrinterScript& script) { State().script = script; }

const GwPrinterScript& GwGetPrinterScript() { return State().script; }

const std::vector<GwPrintDocument>& GwPrintedDocuments() { return State().documents; }

GwObserver* GwPrintLog() { return &g_print_log; }

void GwSetPrintOutputDirectory(const std::string& directory) { State().output_directory = directory; }

const std::string& GwGetPrintOutputDirectory() { return State().output_directory; }

std::string GwNextPrintFileName() {
    const std::string& directory = State().output_directory;
    if (directory.empty()) return {};
    long highest = 0;
    for (const platform::DirEntry& entry : platform::ListDirectory(directory + "/*.pdf"))
        if (!entry.is_directory) highest = std::max(highest, PrintFileNumber(entry.name));
    return kPrintFilePrefix + std::to_string(highest + 1) + kPrintFileExtension;
}

// Takes its resolution and size in device units from the script's paper; the parent is kept as an
// identifier, which is empty when the parent is null or not a valid widget.
GwPrinterContext::GwPrinterContext(GwCore* parent)
    : GwDeviceContext(State().script.paper.dpi, PaperUnits(State().script.paper)),
      parent_(parent != nullptr && GwRcMgr::is_valid_child(parent) ? parent->identifier() : std::string()),
      script_(State().script) {
    set_size_mm(script_.paper.width_mm, script_.paper.height_mm);
    set_draws_bitmaps(script_.draws_bitmaps);
}

bool GwPrinterContext::print_dialog() {
    GwPrintDialogRequest request;
    request.parent = parent_;
    request.output_directory = State().output_directory;
    request.file_name = GwNextPrintFileName();
    platform::PrinterQueues queues = platform::ListPrinters();
    request.printers = std::move(queues.names);
    request.default_printer = std::move(queues.default_name);
    // A page range is offered only when the program does not make its own copies.
    request.page_range = !program_makes_copies_;
    GwPrintDialogAnswer answer = GwGetInteraction().AnswerPrintDialog(request);
    std::string record = answer.ok ? "ok" : "cancel";
    if (!request.output_directory.empty())
        record += "; folder \"" + request.output_directory + "\"; file \"" + request.file_name + "\"";
    if (answer.ok && !answer.printer.empty()) record += "; printer \"" + answer.printer + "\"";
    // Only a chosen end is written, so first page 2 with last open records "pages 2-".
    if (answer.ok && request.page_range && (answer.first_page > 0 || answer.last_page > 0))
        record += "; pages " + (answer.first_page > 0 ? std::to_string(answer.first_page) : std::string()) + "-" +
                  (answer.last_page > 0 ? std::to_string(answer.last_page) : std::string());
    GwRecorder::Record("print dialog", parent_, record);
    if (!answer.ok) return false;
    has_printer_ = true;
    // A copy count of 0 or less becomes 1.
    copies_ = answer.copies > 0 ? answer.copies : 1;
    collate_ = answer.collate;
    printer_name_ = answer.printer;
    // A range the dialog did not offer is ignored, which prints every page.
    first_page_ = request.page_range ? answer.first_page : 0;
    last_page_ = request.page_range ? answer.last_page : 0;
    return true;
}

void GwPrinterContext::set_landscape(bool landscape) {
    // Orientation cannot change inside a document or to the same value; otherwise width and height
    // swap and both the unit size and the millimetre size are recomputed.
    if (in_document_ || landscape == landscape_) return;
    landscape_ = landscape;
    std::swap(script_.paper.width_mm, script_.paper.height_mm);
    set_size(PaperUnits(script_.paper));
    set_size_mm(script_.paper.width_mm, script_.paper.height_mm);
}

bool GwPrinterContext::use_default_printer() {
    // Skips the dialog; the printer name stays as it was, so unless a dialog set one, Print only
    // writes to the output directory.
    has_printer_ = true;
    return true;
}

bool GwPrinterContext::Continue() {
    // Without an abort procedure printing goes on; one that returns false ends the document as
    // aborted here, so the caller's step fails.
    if (!abort_procedure_ || abort_procedure_()) return true;
    Finish(true);
    return false;
}

bool GwPrinterContext::start_document(const std::string& name) {
    // Needs a printer chosen and no open document; once the context is lost, no new document can
    // start.
    if (!has_printer_ || in_document_ || lost_ || script_.fail_start_document) return false;
    document_ = GwPrintDocument{name, script_.paper, {}, false};
    in_document_ = true;
    pages_started_ = 0;
    return true;
}

bool GwPrinterContext::start_page() {
    if (!in_document_ || in_page_ || lost_) return false;
    if (!Continue()) return false;
    int number = pages_started_ + 1;
    // Pages count from 1; losing the printer at that page makes every later page and end call
    // fail.
    if (number == script_.lose_at_page) {
        lost_ = true;
        return false;
    }
    // A failed start does not advance pages_started_, so a retry gets the same number and fails
    // again.
    if (number == script_.fail_start_page) return false;
    pages_started_ = number;
    in_page_ = true;
    page_ = GwPrintedPage{};
    clear();  // a page is one picture
    return true;
}

bool GwPrinterContext::end_page() {
    if (!in_page_ || lost_) return false;
    in_page_ = false;
    document_.pages.push_back(std::move(page_));
    page_ = GwPrintedPage{};
    // The page is stored first, then the abort procedure may still end the document.
    return Continue();
}

bool GwPrinterContext::end_document() {
    if (!in_document_ || lost_) return false;
    // A page left open is ended and kept before the document is finished.
    if (in_page_) end_page();
    if (!in_document_) return false;  // the abort procedure ended it
    return Finish(false);
}

void GwPrinterContext::abort_document() {
    if (in_document_) Finish(true);
}

bool GwPrinterContext::Finish(bool aborted) {
    // Observers see the whole document, aborted ones too, before any page range is applied; an
    // aborted document is not printed and counts as done.
    document_.aborted = aborted;
    in_document_ = false;
    in_page_ = false;
    GwNotifyDocument(document_);
    const bool done = aborted || Print(PagesInRange(document_, first_page_, last_page_));
    document_ = GwPrintDocument{};
    return done;
}

bool GwPrinterContext::Print(const GwPrintDocument& document) {
    // Without a printer name the document is only written to the output directory, if one is set.
    if (printer_name_.empty()) return WriteOut(document, &last_error_);
    const std::string& directory = State().output_directory;
    // With an output directory the file takes the next print_<n> name there; otherwise it goes to
    // a new temporary file.
    const std::string path = directory.empty() ? TemporaryPdfPath() : directory + "/" + GwNextPrintFileName();
    if (path.empty()) {
        last_error_ = "no file can be made for the document to print on \"" + printer_name_ + "\"";
        return false;
    }
    if (!Write(document, path, &last_error_)) return false;
    platform::PrintJobRequest job;
    job.printer = printer_name_;
    job.pdf_path = platform::ResolveForWrite(path);
    job.title = document.name;
    // When the program makes its own copies, the job asks for one copy so the pages are not
    // multiplied again.
    job.copies = program_makes_copies_ ? 1 : copies_;
    job.collate = collate_;
    job.landscape = landscape_;
    const platform::PrintJobResult result = platform::SubmitPrintJob(job);
    if (result.job_id > 0) {
        // A job with a positive id was accepted, so its file is removed.
        platform::RemoveFile(job.pdf_path);
        return true;
    }
    // The user's document stays where the user can print it again.
    last_error_ = "The document was not printed on \"" + printer_name_ + "\": " + result.error + ".\nIt is kept as \"" +
                  path + "\".";
    platform::LogLine("GwPrinterContext: " + last_error_);
    return false;
}

void GwPrinterContext::Record(GwDrawOp op) {
    // Operations drawn outside a page are not stored in any page but still reach the base context.
    if (in_page_) page_.operations.push_back(op);
    GwDeviceContext::Record(std::move(op));
}

GwDimension GwPrinterContext::MeasureText(const GwFontSpec& font, const std::string& text) const {
    if (!script_.real_fonts) return GwDeviceContext::MeasureText(font, text);
    const GwRealTextExtent extent = GwMeasureRealText(font, text);
    // Real-font extents are rounded up, so a width of 35.2 becomes 36.
    return {static_cast<int>(std::ceil(extent.width)), static_cast<int>(std::ceil(extent.height))};
}
