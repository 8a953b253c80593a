#include "devicewin/window_frame/device_window_frame.h"

#include <string>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_window.h"
#include "devicewin/services/poll_timer.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/widget_binding/widget_name.h"
#include "families/setup_contexts/setup_context.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

// The help of a parameter widget is the device window's own; the toolkit's
// is kept from it.
int NoHelp(GwCore*, GwEvent*, GwUD) { return 0; }

// The redirection of a window found for a caller: the window its
// "Deversion_Dialog" names, made as a child of the caller's frame; the
// window itself when it has none. A window made only to be redirected is
// destroyed.
GwCore* Redirected(WindowCallContext& call, GwCore* window, GwCore* callerFrame) {
    GwCore* redirection = window->child(kRedirectionChildName);
    if (redirection == nullptr || redirection->frame() != window) return window;
    const std::string target = redirection->aux_text();
    if (call.Windows().IndexOf(window) < 0) window->destroy();
    return GwRcMgr::load(callerFrame, target.c_str(), 1);
}

// What the refresh walk carries from step to step.
struct ShowWalk {
    WindowCallContext* call;
    GwCore* frame;
};

// One step of the refresh: shows the child's value through the caller's
// device handle; 0 (which stops the walk) once the world changed during a
// read.
int ShowChild(GwCore* child, GwUD walkData) {
    const ShowWalk* walk = static_cast<const ShowWalk*>(walkData.pointer());
    GwCore* frame = walk->frame;
    if (child == nullptr || child->frame() != frame) return 1;
    const std::string& name = child->name();
    if (name.find(kSheetMarker) != std::string::npos) {
        // The sheet refreshes itself.
        child->post_user_event(0, 0);
        return 1;
    }
    if (!child->has_binding(GwCB_HELP)) child->set_callback(GwCB_HELP, NoHelp);
    const DeviceResult<int> shown = walk->call->Device().Exchange([&](DeviceSession& session) {
        const int n = ParameterFromWidgetName(session, name);
        if (n == 0 || !session.LookUp().IsPresent(n)) return 1;
        if (child != frame->first_control() && child != frame && LeadingNumber(name) != 0) {
            // A control of its own kind shows itself.
            if (GwCallback show = child->lookup_callback(GwCB_SHOW)) {
                GwEvent event;
                show(child, &event, GwUD());
            }
            return 1;
        }
        return ShowWidgetValue(session, child, [call = walk->call] { return call->Unchanged(); });
    });
    return shown.Changed() ? 0 : *shown;
}

void Refresh(WindowCallContext& call, GwCore* below, GwCore* frame) {
    if (call.Setup() == nullptr) return;
    ShowWalk walk{&call, frame};
    below->walk_through_children(ShowChild, GwUD(static_cast<void*>(&walk)));
}

void InitTimer(WindowCallContext& call, GwCore* widget) {
    if (call.Device().IsOnline()) {
        widget->start_timer(kFirstPollPeriodMs);
    } else {
        widget->stop_timer();
    }
}

int Tick(WindowCallContext& call, GwCore* widget, ContextCallback refresh) {
    ProgramView* main = call.Program();
    if (call.Setup() == nullptr || main == nullptr) return 1;
    if (!main->CheckTimerIntegrity(widget, true)) return 1;
    PollTimer timer{kDeviceWindowPollMaximumMs, kDeviceWindowPollWeightMs, kDeviceWindowPollMinimumMs, widget};
    widget->stop_timer();
    PollTimerRestartAtEnd restart(timer);
    refresh(call, widget, nullptr, GwUD());
    return 1;
}

void SetRect(GwCore* widget, const GwRect& rect) {
    if (widget != nullptr) widget->set_rect(rect);
}

}  // namespace

int CB_CallDeviceWindow(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    const SetupView context = call.Setup();
    if (context == nullptr || userData.string().empty()) return 1;
    GwCore* callerFrame = widget->frame();
    // A window of a gated act (hand mode) is refused before it is made: its
    // show would ask and write.
    if (RefusedForLevel("CB_CallDeviceWindow", callerFrame, userData.string().c_str())) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<GwCore*> loaded = device.Exchange([&](DeviceSession& session) {
        return LoadDeviceWindowForVersion(callerFrame, userData.string(), &session.LookUp());
    });
    GwCore* window = loaded.Changed() ? nullptr : *loaded;
    if (window == nullptr) return 1;
    window = Redirected(call, window, callerFrame);
    if (window == nullptr) return 1;
    WindowHandler& windows = call.Windows();
    if (GwCore* listed = windows.FindByName(window->name().c_str())) {
        // A copy made for nothing is not left behind hidden.
        if (listed != window && windows.IndexOf(window) < 0) window->destroy();
        listed->set_focus();
        return 1;
    }
    context.AttachTo(window);
    window->set_modality(kDeviceWindowModality);
    window->set_close_mode(kDeviceWindowCloseMode);
    windows.Add(window, device.IsOnline() ? 1 : 0, nullptr, nullptr, 0);
    const GwRef<> shown(window);
    window->show();
    // Its buttons of acts the level may not do are grey from the start.
    ApplyLevelGates(shown);
    return 1;
}

int CB_CloseDeviceWindow_Update_Parent(GwCore* window, GwEvent* event, GwUD userData) {
    if (window == nullptr || !GwRcMgr::is_valid_child(window)) return 1;
    if (GwCore* parent = window->frame()->parent()) {
        parent->hide();
        parent->show();
    }
    return CB_CloseDeviceWindow(window, event, userData);
}

int CB_DvFctShowStandard(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr || widget->frame() == nullptr) return 1;
    GwCore* frame = widget->frame();
    Refresh(call, frame, frame);
    // Everything shown is as stored: nothing to take over.
    EnableTakeOverButton(widget, false);
    return 1;
}

int CB_DvFctShowObject(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr || widget->frame() == nullptr) return 1;
    Refresh(call, widget, widget->frame());
    return 1;
}

int ShowChildWidget(GwCore* child, GwUD frameData) {
    WindowCallContext call(child);
    if (call.Setup() == nullptr) return 1;
    ShowWalk walk{&call, frameData.pointer_as<GwCore>()};
    return ShowChild(child, GwUD(static_cast<void*>(&walk)));
}

int CB_DvFctInitTimerObject(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    InitTimer(call, widget);
    return CB_DvFctShowObject(call, widget, event, userData);
}

int CB_DvFctInitTimerStandard(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    InitTimer(call, widget);
    return CB_DvFctShowStandard(call, widget, event, userData);
}

int CB_DvFctTimerObject(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Tick(call, widget, CB_DvFctShowObject);
}

int CB_DvFctTimerStandard(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Tick(call, widget, CB_DvFctShowStandard);
}

int CB_StopAllTimer(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr || widget->frame() == nullptr) return 1;
    struct Walk {
        static int Stop(GwCore* child, GwUD caller) {
            if (GwRcMgr::is_valid_child(caller.pointer_as<GwCore>(), child)) child->stop_timer();
            return 1;
        }
    };
    widget->frame()->walk_through_children(Walk::Stop, GwUD(static_cast<void*>(widget)));
    return 1;
}

void SetCompactLayout(GwCore* frame, const std::array<GwRect, 4>& rects) {
    const GwRect a = rects[kContFuncRect];
    const GwRect b = rects[kFirstControlRect];
    const GwRect c = rects[kContValRect];
    const GwRect d = rects[kContSaveRect];
    const int dy = a.y - c.y;
    SetRect(frame->first_control(), {b.x, b.y, b.width, b.height + dy});
    SetRect(frame->frame_child(kContFuncName), {a.x, a.y, a.width, 0});
    SetRect(frame->frame_child(kContValName), {c.x, a.y, c.width, c.height});
    SetRect(frame->frame_child(kContSaveName), {d.x, d.y + dy, d.width, d.height});
}

int CB_SwitchSize(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    const SetupView context = call.Setup();
    // Without a recorded layout the rectangles are placeholders that would
    // pile every part of the window into one corner.
    if (context == nullptr || !context->LayoutRecorded) return 1;
    GwCore* frame = widget->frame();
    GwCore* contFunc = frame->frame_child(kContFuncName);
    GwCore* first = frame->first_control();
    GwCore* contVal = frame->frame_child(kContValName);
    GwCore* contSave = frame->frame_child(kContSaveName);
    const GwRect a = context->Rects[kContFuncRect];
    const GwRect b = context->Rects[kFirstControlRect];
    const GwRect c = context->Rects[kContValRect];
    const GwRect d = context->Rects[kContSaveRect];
    if (!context->Expanded) {
        SetRect(contFunc, a);
        SetRect(first, b);
        SetRect(contVal, c);
        SetRect(contSave, d);
        context->Expanded = true;
        return 1;
    }
    SetCompactLayout(frame, context->Rects);
    context->Expanded = false;
    return 1;
}

int CB_SetFocusToDefault(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    if (GwCore* button = frame != nullptr ? frame->default_button() : nullptr) button->set_focus();
    return 1;
}
