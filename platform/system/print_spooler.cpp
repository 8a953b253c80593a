// The spooler through libcups, and the empty one the tests start with.
#include "platform/system/print_spooler.h"

#include <cups/cups.h>

#include <mutex>

#include "platform/base/reset_hooks.h"

namespace platform {

namespace {

// The system's spooler, through the CUPS default connection.
class CupsSpooler : public PrintSpooler {
public:
    PrinterQueues Printers() override {
        PrinterQueues queues;
        cups_dest_t* dests = nullptr;
        // cupsGetDests2 allocates the array, which is freed below once the names are copied out.
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            if (dests[i].instance != nullptr) continue;  // a set of options, not a queue
            queues.names.emplace_back(dests[i].name);
            // The default queue is named only when CUPS marks one; otherwise default_name stays
            // empty.
            if (dests[i].is_default) queues.default_name = dests[i].name;
        }
        cupsFreeDests(count, dests);
        return queues;
    }

    PrintJobResult Submit(const PrintJobRequest& request) override {
        // A queue that cannot be found or is stopped is refused before anything is sent, with job
        // id 0 and the reason.
        if (std::string why = Unready(request.printer); !why.empty()) return {0, why};
        int count = 0;
        cups_option_t* options = nullptr;
        count =
            cupsAddOption("copies", std::to_string(request.copies > 0 ? request.copies : 1).c_str(), count, &options);
        count = cupsAddOption(
            "multiple-document-handling",
            request.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
            count,
            &options);
        // The pages are landscape already; the spooler is told so, so that
        // it turns them onto its paper instead of shrinking them upright.
        if (request.landscape) count = cupsAddOption("orientation-requested", "4", count, &options);
        // CUPS answers with the new job's id, greater than zero on success; the options are freed
        // whatever the result.
        const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT,
                                      request.printer.c_str(),
                                      request.pdf_path.c_str(),
                                      request.title.c_str(),
                                      count,
                                      options);
        cupsFreeOptions(count, options);
        if (id > 0) return {id, {}};
        // A failed submission reports job id 0 with CUPS's last error text.
        return {0, LastError()};
    }

private:
    // Why the queue cannot take a job now; empty when it can.
    static std::string Unready(const std::string& printer) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(
            HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s", printer.c_str());
        ipp_t* query = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(query, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        static const char* const kAttributes[] = {"printer-state", "printer-state-message"};
        // The count 2 matches the two names in kAttributes.
        ippAddStrings(query, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kAttributes);
        ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, query, "/");  // takes the query
        std::string why;
        // No answer, or any status past the last successful one, is reported as a printer that
        // cannot be found, with CUPS's text for the reason.
        if (answer == nullptr || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
            why = "the printer \"" + printer + "\" cannot be found (" + LastError() + ")";
        } else if (ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
                   state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
            // Only a stopped printer is refused; idle and busy ones take the job.
            why = "the printer \"" + printer + "\" is stopped";
            ipp_attribute_t* message = ippFindAttribute(answer, "printer-state-message", IPP_TAG_TEXT);
            const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
            if (text != nullptr && *text != '\0') why += " (" + std::string(text) + ")";
        }
        // The answer is freed on every path before the reason is returned.
        ippDelete(answer);
        return why;
    }

    static std::string LastError() {
        const char* text = cupsLastErrorString();
        // When CUPS gives no text, a fixed reason is used, so a failure's reason is never empty.
        return text != nullptr && *text != '\0' ? text : "no answer from the print spooler";
    }
};

// A spooler with no queues that refuses every job, installed by the reset hook below.
class NoSpooler : public PrintSpooler {
public:
    PrinterQueues Printers() override { return {}; }
    PrintJobResult Submit(const PrintJobRequest& request) override {
        return {0, "the printer \"" + request.printer + "\" cannot be found"};
    }
};

// Guards g_spooler only; the spoolers' own calls run outside it.
std::mutex g_mutex;
std::shared_ptr<PrintSpooler> g_spooler;  // null: the system's

const ResetHook kNoPrintersInTests([] { SetPrintSpooler(std::make_shared<NoSpooler>()); });

std::shared_ptr<PrintSpooler> Spooler() {
    // Created once, on the first call; handing out a shared_ptr lets a caller finish with a
    // spooler even if SetPrintSpooler replaces it meanwhile.
    static const auto system = std::make_shared<CupsSpooler>();
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_spooler ? g_spooler : system;
}

}  // namespace

// Each call asks Spooler() again, so a spooler set later is used by the next call.
PrinterQueues ListPrinters() { return Spooler()->Printers(); }

PrintJobResult SubmitPrintJob(const PrintJobRequest& request) { return Spooler()->Submit(request); }

void SetPrintSpooler(std::shared_ptr<PrintSpooler> spooler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A null spooler brings back the CUPS one.
    g_spooler = std::move(spooler);
}

void UseSystemPrintSpooler() { SetPrintSpooler(nullptr); }

}  // namespace platform
