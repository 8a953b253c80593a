// A print spooler of a test's own: a cupsd with its configuration, spool and
// socket in a folder of the build tree (or of /tmp when the spooler's filter
// user cannot reach the build tree), never the system's queues. The process
// talks to it through CUPS_SERVER. It is stopped when the object ends, and
// also when the test process dies (the parent-death signal).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class LocalPrintSpooler {
public:
    // Starts cupsd in `folder` (emptied first); `error()` says why it did not.
    explicit LocalPrintSpooler(const std::filesystem::path& folder);
    ~LocalPrintSpooler();
    LocalPrintSpooler(const LocalPrintSpooler&) = delete;
    LocalPrintSpooler& operator=(const LocalPrintSpooler&) = delete;

    bool running() const { return pid_ > 0 && error_.empty(); }
    const std::string& error() const { return error_; }

    // A PDF printer writing every job to PrintedFile(name); false with error().
    bool AddPdfPrinter(const std::string& name, bool as_default);
    // Runs a CUPS command line tool (cupsdisable, cupsreject, ...) on this spooler.
    bool Run(const std::vector<std::string>& command);
    std::filesystem::path PrintedFile(const std::string& printer) const;

    // Waits until `count` jobs since the last call (or ForgetJobs) have ended,
    // within the bound; their states in id order ("completed", "aborted",
    // "canceled", "pending", ...).
    std::vector<std::string> WaitForNewJobs(size_t count, int timeout_ms);
    // Jobs so far are left out of the next WaitForNewJobs.
    void ForgetJobs();
    // The spooler's log, for a failure's message.
    std::string Log() const;

private:
    std::filesystem::path root_;
    std::string socket_;
    pid_t pid_ = -1;
    int seen_job_ = 0;  // the highest job id already reported
    std::string error_;
};

}  // namespace testsupport
