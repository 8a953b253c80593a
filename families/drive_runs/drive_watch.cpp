/*
 * Each round waits one second on the caller's surroundings, then checks that the frame still
 * lives, and only then looks.
 */
#include "families/drive_runs/drive_watch.h"

#include <cstdint>

#include "app/services/window_surroundings.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr uint32_t kRoundMs = 1000;

}  // namespace

bool WatchDriveRun(WindowSurroundings& call, int rounds, int activityNumber, GwCore* frame, const DriveLook& look) {
    const GwRef<> window(frame);
    // One activity message stands for the whole watch; a look may reset it before showing a box.
    std::optional<ActivMessage> activity(std::in_place, activityNumber, frame);
    for (int round = 0; round < rounds; ++round) {
        if (!call.Wait(kRoundMs)) return false;
        // Only a frame that was given can end the watch this way; a null frame never does.
        if (frame != nullptr && window.get() == nullptr) return false;
        if (look(activity)) return true;
    }
    return false;
}
