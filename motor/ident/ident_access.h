// The parameter accesses of an identification run: by role of the table of
// the current run, through the window's base (on the device when online, in
// its table when offline), with main error 5 for the base on a failure
// unless the step ends quietly. A run lasts minutes and lets events run at
// every wait, so the access holds the base it works on and asks, before and
// after each access, whether the run's world (its window, setup context and
// device) is still the one it started in: once it is not, every access fails
// without a box and nothing more is written to the drive.
#pragma once

#include <functional>
#include <memory>
#include <utility>

class OnOffBase;
class WindowCallContext;

class IdentAccess {
public:
    // `unchanged` says whether the run's world is still its own; none means
    // it always is.
    explicit IdentAccess(std::shared_ptr<OnOffBase> base, std::function<bool()> unchanged = {})
        : base_(std::move(base)), unchanged_(std::move(unchanged)) {}
    // The run of a window callback: the base of the caller's setup context
    // (held for the run) and the context's own check of its world, so the
    // run stops on exactly what stops the callback. The context outlives
    // the access.
    explicit IdentAccess(WindowCallContext& call);

    bool Read(int role, double* out, int element = 0);
    bool Write(int role, double value, int element = 0);
    // The same without a box.
    bool ReadQuiet(int role, double* out, int element = 0);
    bool WriteQuiet(int role, double value, int element = 0);
    // Main error 5 for the base; false. No box once the world changed.
    bool ShowAccessError();

    // Whether the run's world is still the one it started in.
    bool Unchanged() const { return !unchanged_ || unchanged_(); }
    // Lets events run for `ms` milliseconds; Unchanged() afterwards.
    bool Wait(unsigned ms);

    OnOffBase* Base() const { return base_.get(); }

private:
    std::shared_ptr<OnOffBase> base_;
    std::function<bool()> unchanged_;
};
