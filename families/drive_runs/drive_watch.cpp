#include "families/drive_runs/drive_watch.h"

#include <cstdint>

#include "app/services/wait.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr uint32_t kRoundMs = 1000;

}  // namespace

bool WatchDriveRun(int rounds, int activityNumber, GwCore* frame, const DriveLook& look,
                   const std::function<bool()>& unchanged) {
    const GwRef<> window(frame);
    std::optional<ActivMessage> activity(std::in_place, activityNumber, frame);
    for (int round = 0; round < rounds; ++round) {
        WaitMilliseconds(kRoundMs);
        if (frame != nullptr && window.get() == nullptr) return false;
        if (unchanged && !unchanged()) return false;
        if (look(activity)) return true;
    }
    return false;
}
