// The system's printers: the queues of the print spooler (CUPS) with the
// default one, and print jobs handed to a queue as PDF files. The spooler is
// the one libcups finds (CUPS_SERVER, client.conf, the local socket); a
// machine without one has no printers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct PrinterQueues {
    std::vector<std::string> names;  // in the spooler's order
    std::string default_name;        // empty when there is none
};

struct PrintJobRequest {
    std::string printer;
    std::string pdf_path;  // native path of the document
    std::string title;
    int copies = 1;
    bool collate = false;
    // The document's pages are landscape (its PDF pages are wider than high).
    bool landscape = false;
};

// A job the spooler took has its id; one it did not has id 0 and the
// spooler's reason.
struct PrintJobResult {
    int job_id = 0;
    std::string error;
};

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    virtual PrinterQueues Printers() = 0;
    // A stopped queue takes no job: it would wait there unseen.
    virtual PrintJobResult Submit(const PrintJobRequest& request) = 0;
};

PrinterQueues ListPrinters();
PrintJobResult SubmitPrintJob(const PrintJobRequest& request);

// Test seam: before every test the spooler is one without printers, so no
// test lists or prints on the machine's queues unless it asks for them with
// UseSystemPrintSpooler (or installs its own).
void SetPrintSpooler(std::shared_ptr<PrintSpooler> spooler);
void UseSystemPrintSpooler();

}  // namespace platform
