// The one program-wide DataLogger and its connection to the platform log sink.
#include <memory>

#include "motor/datalogger/data_logger.h"
#include "platform/base/log_sink.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/text_file.h"

namespace {

std::unique_ptr<DataLogger> g_program_log;
// The program's hold on its log for the whole run: a second program started
// from the same installation finds the log held and writes nothing into it.
std::unique_ptr<platform::FileHold> g_log_hold;
bool g_held_elsewhere = false;

void OpenProgramLog() {
    g_program_log.reset();
    g_log_hold.reset();
    platform::FileHoldOutcome outcome = platform::FileHoldOutcome::kUnavailable;
    g_log_hold = platform::HoldFile(kProgramLogPath, &outcome);
    g_held_elsewhere = outcome == platform::FileHoldOutcome::kHeldElsewhere;
    if (!g_held_elsewhere) g_program_log = std::make_unique<DataLogger>(kProgramLogPath);
}

// Opens the program log when the library loads, before the program's main
// runs, and writes its log-out entry when the process ends.
struct InitDataLogger {
    InitDataLogger() { OpenProgramLog(); }
    ~InitDataLogger() {
        g_program_log.reset();
        g_log_hold.reset();
    }
} g_init_data_logger;

// Each test starts with a program log freshly opened in its own run-time tree.
platform::ResetHook ResetState([] { OpenProgramLog(); });

}  // namespace

bool ProgramLogHeldElsewhere() { return g_held_elsewhere; }

DataLogger& TheDataLogger() {
    if (g_program_log) return *g_program_log;
    static DataLogger silent{std::string_view()};
    return silent;
}

void ConnectLogSinkToDataLogger() {
    platform::SetLogSink([](const std::string& line) { TheDataLogger().WriteEntry(line); });
}
