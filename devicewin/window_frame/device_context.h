// The device context of a device window: the setup context of its device,
// carried in the setup context slot of the window's frame.
#pragma once

class DeviceSetupContext;
class GwCore;

// The context the widget's frame carries; null when it carries none.
// Deprecated: it does not ask whether the context was retired, and hands
// out a pointer nothing holds. Window code
// makes a WindowCallContext in its callback and uses Setup() and Device();
// this stays only for the folders not yet converted (the device-door check
// refuses it in a converted folder).
DeviceSetupContext* DeviceContextOf(const GwCore* widget);
