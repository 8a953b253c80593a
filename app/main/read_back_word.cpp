/*
 * Reads each number as a double and formats it with "%g". The done box with all the values appears
 * only when every read succeeded, after whenRead.
 */
#include "app/main/read_back_word.h"

#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "platform/base/format.h"

void ShowReadBackWord(WindowDevice& device, std::span<const int> numbers, int done, int unread, GwCore* parent,
                      const std::function<void()>& whenRead) {
    std::vector<std::string> values;
    for (const int number : numbers) {
        const DeviceResult<double> read = device.ReadDouble(number);
        // The call's world changed during the read: return with no box.
        if (read.Changed()) return;
        // The first failed read stops the loop; the short list then leads to the unread box.
        if (!read.Ok()) break;
        values.push_back(platform::Format("%g", *read));
    }
    if (values.size() == numbers.size()) {
        if (whenRead) whenRead();
        ShowInfoMessageWith(done, values, parent);
    } else {
        ShowInfoMessageWith(unread, {}, parent);
    }
}
