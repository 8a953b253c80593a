// The device context of a device window: the setup context of its device,
// carried in the setup context slot of the window's frame.
#pragma once

class DeviceSetupContext;
class GwCore;

// The context in the user data of the widget's frame; null when the frame
// carries none.
// Deprecated: it reads the untyped user data without asking whether the
// context was retired, and hands out a pointer no check guards. Window code
// makes a WindowCallContext in its callback and uses Setup() and Device();
// this stays only for the folders not yet converted (the device-door check
// refuses it in a converted folder).
DeviceSetupContext* DeviceContextOf(const GwCore* widget);
