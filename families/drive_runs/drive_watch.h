// Watching a run the drive does by itself (the test signals of the family
// windows and of the controller set-up, the encoder-offset detection, the
// auto-tuning): a look at the drive every second under an activity message,
// until a look finds the run's end or the rounds are up.
#pragma once

#include <functional>
#include <optional>

#include "app/services/activity_message.h"

class GwCore;
class WindowSurroundings;

// One look; true when the run has ended (or failed). A look that shows a
// box may remove the activity message first; else it stands until the watch
// returns.
using DriveLook = std::function<bool(std::optional<ActivMessage>& activity)>;

// Up to `rounds` looks, each a second after the last, while activity message
// `activityNumber` stands over `frame`. True when a look ended the run; false
// after the last round, with the activity message removed. The waits are
// the caller's (`call`): its world changed during one (its window closed,
// its setup context retired, its devices uncoupled or another device made
// active) ends the watch at once (false, no further look), and so does
// `frame` destroyed meanwhile: a look may use the frame, the caller checks
// it after the watch.
bool WatchDriveRun(WindowSurroundings& call, int rounds, int activityNumber, GwCore* frame, const DriveLook& look);
