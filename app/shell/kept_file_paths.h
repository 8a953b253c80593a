// Keeps the file set paths of a device's base across one transfer: pointing
// the base at a user's file (a data set written to a file, a run mode's
// file) must not make that file its cache, which a new archive would delete.
#pragma once

#include <array>
#include <string>

#include "app/main/window_call_context.h"
#include "parameters/parabase/para_base.h"

class KeptFilePaths {
public:
    // Saves the paths of `device`'s base, the caller's handle, which lives
    // longer than this object.
    explicit KeptFilePaths(WindowDevice& device) : device_(device) {
        saved_ = device_
                     .Access([this](const ParaBase& base) {
                         for (int which : kWhich) paths_[which] = base.GetPath(which);
                     })
                     .Ok();
    }
    // Puts them back through the handle: nothing once the world changed (the
    // base is no longer the call's).
    ~KeptFilePaths() {
        if (!saved_) return;
        (void)device_.Exchange([this](DeviceSession& session) {
            for (int which : kWhich) session.SetPath(which, paths_[which].c_str());
        });
    }
    KeptFilePaths(const KeptFilePaths&) = delete;
    KeptFilePaths& operator=(const KeptFilePaths&) = delete;

private:
    static constexpr int kWhich[] = {kDFilePath, kTFilePath, kXFilePath};
    WindowDevice& device_;
    std::array<std::string, kFilePathCount> paths_;
    bool saved_ = false;
};
