// What the parameter tools ask of the application object about the active
// device: whether one is online, its parameter base and its label; and the
// reference by which a print holds the base it prints.
#pragma once

#include <memory>
#include <string>

#include "app/main/window_call_context.h"

class ParaBase;

bool ToolsHaveOnlineDevice();
// The active device's parameter base, or null.
ParaBase* ToolsActiveBase();
// The active device's alias, else "<address>-<type text>"; empty without the
// application object.
std::string ToolsDeviceLabel();

// The base a print was started on, held weakly across the waits of a print
// run (a bus read, the comment and file windows, the pauses between pages):
// a file's base while its owner keeps it, a device's base only while the
// world of the call that offered it (its active device; see CallWorld) is
// unchanged. Lock() gives it for one call, or null once it went, and the
// print then touches it no more.
class PrintBaseRef {
public:
    PrintBaseRef() = default;
    PrintBaseRef(const std::shared_ptr<ParaBase>& base, CallWorld world);

    std::shared_ptr<ParaBase> Lock() const;

private:
    std::weak_ptr<ParaBase> base_;
    bool device_ = false;
    CallWorld world_;
};
