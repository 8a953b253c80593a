// The drives of the run command (run_drives.h): the servo drive at address 1
// (with its boot loader behind the firmware download's switch) and the
// family-5 drive at address 2, behind one pseudo-terminal on the real clock, paced at
// the rate the program sets the port to. It prints the slave's path (the port the
// program opens), serves until SIGTERM or SIGINT, and then prints how many parameter descriptions the servo drive was
// asked for, and how many of them were for the alias parameter 130. With
// --link PATH it also makes PATH a symbolic link to the slave (replacing one
// an earlier run left): a program that opened PATH finds the drives of a new
// run behind the same name when it opens it again, as a port whose cable was
// plugged back in. Each --at ADDRESS TABLE puts one more drive of a table on
// the line at that address (AddRunFurtherDrive): a drive of another family
// that a scan of the line finds beside the two.
//   torvan_virtual_drive [--link PATH] [--at ADDRESS TABLE]... [servo table [second table]]
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/pty_pair.h"
#include "sim/boot_drive.h"
#include "sim/drive_table.h"
#include "sim/pty_boot_link.h"
#include "sim/run_drives.h"
#include "sim/virtual_drive.h"

namespace {

constexpr char kDescriptionCode[] = "30";

volatile sig_atomic_t g_stop = 0;

void OnStop(int) { g_stop = 1; }

// The program asks for the description of its alias parameter whenever it
// lists the devices; every other description read is one of the table.
constexpr char kAliasDescriptionCode[] = "30130";

struct DescriptionRequests {
    int all = 0;
    int alias = 0;
};

// Read requests are EOT, the address character, the code and ENQ.
DescriptionRequests CountDescriptionRequests(const std::string& toDrive) {
    DescriptionRequests count;
    for (size_t at = toDrive.find('\x04'); at != std::string::npos; at = toDrive.find('\x04', at + 1)) {
        if (at + 2 > toDrive.size()) break;
        const std::string code = toDrive.substr(at + 2, 6);
        if (code.size() != 6 || code.compare(0, 2, kDescriptionCode) != 0 || code[5] != '\x05') continue;
        ++count.all;
        if (code.compare(0, 5, kAliasDescriptionCode) == 0) ++count.alias;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    std::string linkPath;
    std::vector<std::pair<std::string, std::string>> further;  // address, table
    while (argc > 2 && argv[1][0] == '-') {
        const std::string option = argv[1];
        if (option == "--link") {
            linkPath = argv[2];
            argv += 2;
            argc -= 2;
        } else if (option == "--at" && argc > 3) {
            further.emplace_back(argv[2], argv[3]);
            argv += 3;
            argc -= 3;
        } else {
            std::fprintf(stderr, "torvan_virtual_drive: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    const std::string servoPath = argc > 1 ? argv[1] : sim::StockFixturePath("run_drive.tbl");
    const std::string secondPath = argc > 2 ? argv[2] : sim::StockFixturePath("run_drive_2.tbl");
    std::string error;
    sim::RunDrives drives;
    if (!sim::MakeRunDrives(servoPath, secondPath, &drives, &error)) {
        std::fprintf(stderr, "torvan_virtual_drive: %s\n", error.c_str());
        return 1;
    }
    for (const auto& [address, table] : further) {
        char* end = nullptr;
        const long number = std::strtol(address.c_str(), &end, 10);
        if (end == address.c_str() || *end != '\0') {
            std::fprintf(stderr, "torvan_virtual_drive: \"%s\" is not an address\n", address.c_str());
            return 1;
        }
        if (!sim::AddRunFurtherDrive(table, static_cast<int>(number), &drives, &error)) {
            std::fprintf(stderr, "torvan_virtual_drive: %s\n", error.c_str());
            return 1;
        }
    }
    platform::PtyPair pair;
    if (!pair.Open(&error)) {
        std::fprintf(stderr, "torvan_virtual_drive: %s\n", error.c_str());
        return 1;
    }
    // The servo drive starts its boot loader when the firmware download asks
    // it to, and runs its firmware again after a download.
    sim::BootDrive boot(sim::RunServoBootSetup(), *drives.servo);
    boot.RunFirmwareAfterDownload(*drives.servo, sim::kRunServoRestartUs, sim::kRunServoFirmwareVersion);
    sim::PtyBootLink link(pair, boot);
    link.AddDrive(drives.second.get());
    for (const auto& drive : drives.further) link.AddDrive(drive.get());
    // The program's bus figures (telegrams a second, time-outs) must be what
    // a real line at the port's rate carries.
    link.PaceAtLineRate();
    link.Start();

    struct sigaction action {};
    action.sa_handler = OnStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    if (!linkPath.empty()) {
        ::unlink(linkPath.c_str());
        if (::symlink(pair.SlavePath().c_str(), linkPath.c_str()) != 0) {
            std::fprintf(stderr, "torvan_virtual_drive: cannot link %s\n", linkPath.c_str());
            link.Stop();
            return 1;
        }
    }
    std::printf("%s\n", pair.SlavePath().c_str());
    std::fflush(stdout);

    while (g_stop == 0) ::poll(nullptr, 0, 100);
    link.Stop();
    const DescriptionRequests count = CountDescriptionRequests(drives.servo->Capture().ToDrive());
    std::printf("Parameter descriptions read: %d (the alias parameter's: %d)\n", count.all, count.alias);
    return 0;
}
