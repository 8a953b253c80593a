#include "testsupport/runtime_tree.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace testsupport {

namespace {

// The tree laid out by ui/layout_runtime_tree.cmake in the build directory.
#ifdef TORVAN_RUNTIME_TEMPLATE
constexpr const char* kTemplate = TORVAN_RUNTIME_TEMPLATE;
#else
constexpr const char* kTemplate = "";
#endif

}  // namespace

void MakeRuntimeTree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    if (*kTemplate != '\0' && fs::is_directory(kTemplate)) {
        fs::create_directories(root);
        fs::copy(kTemplate, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    for (const char* dir : {"bin", "TMP", "FIRMDATA", "DRIVEDAT", "LANGUAGE", "userdata"}) {
        fs::create_directories(root / dir);
    }
}

std::filesystem::path MakeScratchFolder(const char* stem) {
    constexpr const char* kMemoryFolder = "/dev/shm";
    // A small memory file system (a container's) would fill up with the
    // files the tests write: it is taken only with room to spare.
    constexpr std::uintmax_t kRoomNeeded = std::uintmax_t{1} << 30;
    std::error_code error;
    const std::filesystem::space_info room = std::filesystem::space(kMemoryFolder, error);
    const bool in_memory = !error && room.available >= kRoomNeeded && ::access(kMemoryFolder, W_OK) == 0;
    std::string pattern = std::string(in_memory ? kMemoryFolder : "/tmp") + "/" + stem + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace testsupport
