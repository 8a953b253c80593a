// What window code sees of the program: the active device's identity and
// state as the program knows them, the device labels, the timer guard, the
// box of a device error, and the few commands a window gives the program
// (make a device active, search the bus, uncouple, mark a run-mode change as
// the program's own). It hands out no parameter base and no setup context:
// a window reaches its device through its call's handle (WindowCallContext)
// and sees its setup context as a view. The application object is one; a
// callback gets it from its call (WindowCallContext::Program()), other window
// code from Program().
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bus/base/basic_bus.h"
#include "parameters/values/dstring.h"

class DataBus;
class GwCore;

class ProgramView {
public:
    // --- the active device ---
    virtual int GetActiveAddress() const = 0;
    virtual bool HasOnlineDevice() = 0;
    virtual int GetActiveDeviceFamily() = 0;
    virtual float GetActiveDeviceVersion() = 0;
    // The version "%0.2lf" with underscores for full stops ("1_30").
    virtual dstring GetVersionTag() = 0;
    virtual const char* GetActiveDeviceAlias() = 0;
    virtual const char* GetActiveDeviceTypeText() = 0;
    virtual int GetActiveDeviceTypeClass() = 0;
    virtual bool IsActiveDeviceRunning() = 0;
    virtual bool ReadActiveDeviceVersionIs200() = 0;
    virtual bool ReadActiveDeviceServiceFlag() = 0;
    virtual uint16_t GetStoredRunMode() const = 0;
    virtual std::string ReadActiveDeviceInfoText() = 0;
    // The bus the active device is on (its state reads); null without one.
    virtual DataBus* GetActiveBus() const = 0;
    // Whether the active bus is the serial line.
    virtual bool SerialBusActive() const = 0;

    // --- labels and texts ---
    // The alias, else "<address>-<type text>"; in a buffer per operation.
    virtual const char* GetActiveDeviceLabel() = 0;
    virtual const char* GetDeviceLabel(int address) = 0;
    virtual const char* GetDistinctDeviceLabel(int address) = 0;
    // The state text of the device at the address, from the message file.
    virtual std::string GetDeviceStateText(int address) = 0;
    virtual const dstring& GetWindowsPath() const = 0;
    // Bus addresses of the found devices in ascending order, -1 after the
    // last.
    virtual const std::array<int32_t, kBusDeviceSlots>& FoundDevices() const = 0;
    virtual bool LastSearchWasScan() const = 0;

    // --- the timer guard and the error box ---
    // Whether a timer tick of `widget` may work now; stops the timer of an
    // invisible widget or main window.
    virtual bool CheckTimerIntegrity(GwCore* widget, bool needsDevice) = 0;
    virtual bool ShowActiveDeviceError(int number, GwCore* parent) = 0;

    // --- what a window asks of the program ---
    // Makes the device at the address active; false when it could not be.
    virtual bool SetActiveDevice(int address) = 0;
    virtual void SearchDevice() = 0;
    virtual void UncoupleAllDevices() = 0;
    // The run mode the window installed, so the signature watch takes it
    // for no change.
    virtual void SetStoredRunMode(uint16_t mode) = 0;
    virtual void IgnoreNextRunModeChange() = 0;

protected:
    ProgramView() = default;
    ~ProgramView() = default;
    ProgramView(const ProgramView&) = default;
    ProgramView& operator=(const ProgramView&) = default;
};

// The application object as window code sees it; null before it is made
// and after it ended.
ProgramView* Program();
