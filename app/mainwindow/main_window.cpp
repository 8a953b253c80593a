/*
 * Holds the main window's widgets and titles in one process-wide state, which a reset hook clears.
 * It also supplies the callbacks the toolkit calls when the window is created, resized and shown.
 * MainWindow_create looks up the named children. Only when all of them are found does it store
 * them, hand the progress slider to the application object, register the frame as the main window,
 * enable message boxes and install the display. Otherwise it clears the state and destroys the
 * frame. Until a create succeeds, the accessors return null widgets and empty titles.
 * MainWindow_show records the base title, which is compared with the stored device title, and arms
 * the start timer once.
 */
#include "app/mainwindow/main_window.h"

#include <algorithm>

#include "app/main/main_access.h"
#include "app/mainwindow/main_window_display.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"

namespace {

// One instance per process, reached only through State(). Widgets, titles and the timer flag live
// together, so the reset hook clears all of them with one assignment.
struct MainWindowState {
    MainWindowWidgets Widgets;
    std::string BaseTitle;
    // The title last given for the active device (the base title, the
    // device and its mode).
    std::string DeviceTitle;
    std::string PartialBaseTitle;
    // Set by the first MainWindow_show and cleared only by the reset hook, so later shows do not
    // start the start timer again.
    bool StartTimerArmed = false;
};

// Built on first use, so ResetState and the accessors reach a constructed object whatever the
// order of static initialization across files.
MainWindowState& State() {
    static MainWindowState state;
    return state;
}

// Assigning a fresh state drops the widget references and titles and disarms the start timer, so
// the next MainWindow_show arms it again.
platform::ResetHook ResetState([] { State() = MainWindowState(); });

// Gaps of the state line: before "State1" and between its fields.
constexpr int kStateLineGap = 5;

}  // namespace

const MainWindowWidgets& MainWidgets() { return State().Widgets; }

// Null until MainWindow_create has stored its widgets, and null again after a failed create or a
// reset.
GwCore* MainFrame() { return State().Widgets.frame; }

GwCore* MainChild(const char* name) {
    GwCore* frame = MainFrame();
    return frame != nullptr ? frame->child(name) : nullptr;
}

const std::string& GetBaseTitle() { return State().BaseTitle; }
void SetBaseTitle(const std::string& title) { State().BaseTitle = title; }
// The title is stored even without a frame, so MainWindow_show can tell this device title apart
// from a new base title.
void SetDeviceTitle(const std::string& title) {
    State().DeviceTitle = title;
    if (GwCore* frame = MainFrame()) frame->set_title(title);
}
const std::string& GetPartialBaseTitle() { return State().PartialBaseTitle; }
void SetPartialBaseTitle(const std::string& title) { State().PartialBaseTitle = title; }
bool IsStartTimerArmed() { return State().StartTimerArmed; }

int MainWindow_create(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    // The widget may be any child; its frame is the window that is searched, and destroyed if
    // children are missing.
    GwCore* frame = widget->frame();
    MainWindowWidgets found;
    found.frame = frame;
    // Looked up in this order; the first missing one ends the window.
    GwRef<>* const slots[] = {&found.stateText,
                              &found.activeDeviceMenu,
                              &found.windowMenu,
                              &found.closeAll,
                              &found.loadFromOther,
                              &found.storeToOther,
                              &found.chooseDevice,
                              &found.killDevice};
    // Index-aligned with slots: names[i] fills *slots[i].
    const char* const names[] = {"State1",
                                 "MN_ActiveDevice",
                                 "M_Window",
                                 "M_CloseAll",
                                 "M_LoadFromOther",
                                 "M_Store2Other",
                                 "M_ChooseDevice",
                                 "M_KillDevice"};
    bool complete = true;
    // The loop stops at the first missing child, leaving the later slots null.
    for (size_t i = 0; i < std::size(slots) && complete; ++i) {
        *slots[i] = frame->child(names[i]);
        complete = *slots[i] != nullptr;
    }
    if (complete) {
        // A child of that name that is not a GwSlider counts as missing, because dynamic_cast
        // yields null.
        found.progress = dynamic_cast<GwSlider*>(frame->child("ParaProgressIndicator"));
        complete = found.progress != nullptr;
    }
    if (complete) {
        found.busState = frame->child("BusState");
        complete = found.busState != nullptr;
    }
    if (!complete) {
        // No box or window list may look for the dead frame.
        SetMainWindow(nullptr);
        MessageBoxesEnabled = false;
        // Clearing the kept widgets makes MainFrame and MainChild return null instead of the frame
        // destroyed next.
        State().Widgets = MainWindowWidgets();
        frame->destroy();
        return 1;
    }
    // Stored only after every child was found, so the kept widgets are either all set or all null.
    State().Widgets = found;
    if (Main* main = GetMain()) main->SetProgressIndicator(found.progress);
    frame->maximize();
    // The display is installed last, after the widgets are stored, because its calls reach the
    // window through MainWidgets and MainChild.
    SetMainWindow(frame);
    MessageBoxesEnabled = true;
    InstallMainWindowDisplay();
    return 1;
}

// Splits the frame: the state line keeps its own height at the bottom and the work area takes the
// rest. For example, a 1024x768 frame with a 24-high line puts the work area at 0,0 with size
// 1024x744 and the line at y=744 with size 1024x24.
int MainWindow_resize(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* frame = widget->frame();
    GwCore* stateLine = frame->child("StateLine");
    GwCore* workArea = frame->child("WorkArea");
    // Without either child nothing is moved.
    if (stateLine == nullptr || workArea == nullptr) return 1;
    const int width = frame->width();
    const int height = frame->height();
    const int lineHeight = stateLine->height();
    workArea->set_rect({0, 0, width, height - lineHeight});
    stateLine->set_rect({0, height - lineHeight, width, lineHeight});
    return 1;
}

// Lays out the four children left to right with kStateLineGap between them; the state text takes
// whatever width the other three leave.
int StateLine_resize(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* state = widget->child("State1");
    GwCore* bus = widget->child("BusState");
    GwCore* progress = widget->child("ParaProgressIndicator");
    GwCore* logo = widget->child("Logo");
    if (state == nullptr || bus == nullptr || progress == nullptr || logo == nullptr) return 1;
    const int busWidth = bus->width();
    const int progressWidth = progress->width();
    const int logoWidth = logo->width();
    const int y = state->position().y;
    // Five gaps: one before the state text and one after each of the four children. For example, a
    // width of 800 with bus 150, progress 100 and logo 50 leaves 800-(300+25)=475 for the state
    // text. The max keeps that width at 0 on a line too narrow for the rest.
    const int stateWidth = std::max(0, widget->width() - (busWidth + progressWidth + logoWidth + 5 * kStateLineGap));
    state->set_rect({kStateLineGap, y, stateWidth, state->height()});
    // Continuing the example: bus at 475+10=485, progress at 475+150+15=640, logo at
    // 475+150+100+20=745. Each child starts after the one before it plus one gap.
    bus->move(stateWidth + 2 * kStateLineGap, y);
    progress->move(stateWidth + busWidth + 3 * kStateLineGap, y);
    logo->move(stateWidth + busWidth + progressWidth + 4 * kStateLineGap, y);
    // The line is hidden while the main frame's peek_event runs and is shown again afterwards;
    // without a main frame it is only hidden and shown.
    widget->hide();
    if (GwCore* frame = MainFrame()) frame->peek_event();
    widget->show();
    return 1;
}

int MainWindow_show(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* frame = widget->frame();
    // The window shown again with its device's title keeps its base title:
    // taken as the base, the device would stand twice in the next title.
    if (frame->title() != State().DeviceTitle) State().BaseTitle = frame->title();
    // The signature watch is started on every show, but only if the container exists.
    if (GwCore* container = frame->child("MainContainer")) container->start_timer(kSignatureWatchStartMs);
    // The start timer runs on the frame and is armed only on the first show of the run, or the
    // first after a reset.
    if (!State().StartTimerArmed) {
        frame->start_timer(kStartTimerMs);
        State().StartTimerArmed = true;
    }
    return 1;
}
