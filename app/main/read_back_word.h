// The closing word of a job whose drive sets values of its own (the motor
// calculation, auto-tuning): the values read back, named in the job's word.
#pragma once

#include <functional>
#include <span>

class GwCore;
class WindowDevice;

// Reads `numbers` from the device and shows info `done` with their values
// over `parent`, after `whenRead` (what the window offers once the values are
// there); when one of them cannot be read, info `unread` without them. No box
// once the call's world changed during a read.
void ShowReadBackWord(WindowDevice& device, std::span<const int> numbers, int done, int unread, GwCore* parent,
                      const std::function<void()>& whenRead = {});
