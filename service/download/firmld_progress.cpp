/*
 * Keeps the firmware download's finished flag and wires the progress window to the loader console.
 * CB_ShowFirmldProgress blanks the Show and State texts and the slider, then hands these controls
 * to the console. CB_CloseFirmldProgress refuses to close while the flag says a download runs.
 */
#include "service/download/firmld_progress.h"

#include "app/services/message_box.h"
#include "platform/base/reset_hooks.h"
#include "service/firmware/loader_console.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_slider.h"

namespace {

struct ProgressState {
    // Starts true, so the progress window closes freely before any download.
    bool Finished = true;
};

ProgressState& TheProgressState() {
    static ProgressState state;
    return state;
}

platform::ResetHook FirmldProgressResetHook([] { TheProgressState() = {}; });

}  // namespace

bool FirmwareDownloadFinished() { return TheProgressState().Finished; }

void SetFirmwareDownloadFinished(bool finished) { TheProgressState().Finished = finished; }

int CB_ShowFirmldProgress(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    if (frame == nullptr) return 1;
    LoaderControls controls;
    controls.window = frame;
    controls.show = frame->child("Show");
    controls.state = frame->child("State");
    controls.slider = frame->child("Slider");
    if (controls.show != nullptr) controls.show->set_text("");
    if (controls.state != nullptr) controls.state->set_text("");
    if (auto* slider = dynamic_cast<GwSlider*>(controls.slider.get())) slider->set_value(0);
    TheLoaderConsole().SetControls(controls);
    return 1;
}

int CB_CloseFirmldProgress(GwCore* widget, GwEvent*, GwUD) {
    if (TheProgressState().Finished) return 1;
    ShowInfoText(kDownloadNotInterruptibleText, widget != nullptr ? widget->frame() : nullptr);
    // Returns 0, unlike every other return here, after telling the user the download cannot be
    // interrupted.
    return 0;
}
