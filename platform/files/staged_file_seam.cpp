// Every test starts with staged writes that reach the file system unhindered.
#include "platform/base/reset_hooks.h"
#include "platform/files/staged_file.h"

namespace {

const platform::ResetHook kNoStagedFileFault([] { platform::SetStagedFileFault(nullptr); });

}  // namespace
