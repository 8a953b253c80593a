// What the fuzz targets of the line transfer share: the virtual clock, a work
// folder of their own that the transfer reads its file from, and the
// in-memory line behind "COM2".
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/system/clock.h"
#include "platform/system/serial_port.h"
#include "platform/testing/memory_serial_line.h"

struct LineBench {
    explicit LineBench(const std::string& name)
        : work(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
        platform::InstallClock(std::make_unique<platform::VirtualClock>());
        std::filesystem::create_directories(work);
        if (chdir(work.c_str()) != 0) std::abort();
        platform::SetSerialPortOpener(line.Opener("COM2"));
    }
    ~LineBench() {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }
    std::filesystem::path work;
    platform::MemorySerialLine line;
};
