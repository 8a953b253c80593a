// Activity and progress windows.
#include "app/services/activity_message.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/format.h"
#include "platform/system/clock.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_media.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_timers.h"

namespace {

// Child names looked up in each loaded activity window.
constexpr char kMessageChild[] = "Message";
constexpr char kWaitIconChild[] = "WaitIcon";
constexpr char kIndicatorChild[] = "Indicator";
constexpr char kCancelChild[] = "Cancel";
// "Cancelling", shown once the user has cancelled a wait.
constexpr int kCancellingActivity = 50;
constexpr char kAnimationClip[] = "IdentMot.avi";
constexpr char kNoAnimationClip[] = "NONE.avi";
// Modality set on each activity window once it is loaded.
constexpr int kWindowModality = 2;

// Null when the window is null or its WaitIcon child is not a GwMedia.
GwMedia* WaitIcon(GwCore* window) {
    return window != nullptr ? dynamic_cast<GwMedia*>(window->child(kWaitIconChild)) : nullptr;
}

void SetChildText(GwCore* window, const char* text) {
    if (window == nullptr) return;
    if (GwCore* message = window->child(kMessageChild)) message->set_text(text != nullptr ? text : "");
}

// A slider value as an integer, cut toward zero and kept inside int.
int ToInt(double value) {
    // NaN gives 0 and out-of-range values give the int limits. For example, 3e10 gives the int
    // maximum and -2.7 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The progress indicator of a window, running from 0 to `maximum` and at 0.
GwSlider* StartedIndicator(GwCore* window, double maximum) {
    // A window without an Indicator child gets no indicator, and every later progress call then
    // does nothing.
    auto* indicator = window->child<GwSlider>(kIndicatorChild);
    if (indicator != nullptr) {
        indicator->set_start(0.0);
        indicator->set_end(maximum);
        indicator->set_value(0.0);
    }
    return indicator;
}

}  // namespace

void BaseActivMessage::ShowMessage(int number) { SetMessageText(GetActivMessageText(number)); }

void BaseActivMessage::SetMessageString(const dstring& text) { SetChildText(window_, text.Text()); }

void BaseActivMessage::ShowText(const char* text) { SetMessageText(text); }

void BaseActivMessage::SetMessageText(const char* text) { SetChildText(window_, text); }

const char* BaseActivMessage::GetActivMessageText(int number) {
    // Callers take a C string, kept until the next call.
    static std::string text;
    char buffer[kMessageTextSize];
    const std::string key = platform::Format(kActivMessageKeyFormat, static_cast<unsigned>(number));
    // The number is formatted into the key for the activity section, and " ..." is appended to the
    // text found. The static string keeps the returned pointer valid only until the next call from
    // any object.
    text = platform::Format("%s ...", GetMessageText(buffer, kActivMessagesSection, key.c_str(), kMessageTextSize));
    return text.c_str();
}

// The cursor change and the log entry happen on every call, even when another activity window is
// already open.
void BaseActivMessage::Create(const char* text, GwCore* owner, const char* definition, bool animationsOff) {
    animationsOff_ = animationsOff;
    window_.reset();
    // Restored by the destructor whether or not a window opens.
    savedCursor_ = GwCore::global_cursor();
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    // An owner that is not a valid child is replaced by the main window.
    owner_ = GwRcMgr::is_valid_child(owner) ? owner : GetMainWindow();
    const std::string ownerId = owner_ != nullptr ? owner_->identifier() : "";
    TheDataLogger().WriteEntry("Active Message from " + ownerId + ":\t" + (text != nullptr ? text : ""));
    // Only one activity window at a time. A nested object stops here without a window, with
    // opened_ and ownerDisabled_ left unset.
    if (ActivityWindowOpen) return;
    ActivityWindowOpen = true;
    GwCore* window = GwRcMgr::load(owner_, definition, 1);
    window_ = window;
    // Tells the destructor and ProgressMessage::SetValue whether this object opened a window.
    opened_ = window != nullptr;
    if (window == nullptr) {
        // A definition that cannot be loaded must not block every later
        // activity window of the run.
        ActivityWindowOpen = false;
        return;
    }
    window->set_modality(kWindowModality);
    TheWindowHandler().Add(window, 1, nullptr, nullptr, 0);
    SetChildText(window, text);
    window->show();
    if (GwMedia* icon = animationsOff_ ? nullptr : WaitIcon(window_)) {
        icon->stop();
        icon->set_clip(kAnimationClip);
        icon->rewind();
        icon->play();
        icon->start_timer(kAnimationReplayMs);
    }
    if (owner_ != nullptr) {
        owner_->disable();
        ownerDisabled_ = true;
    }
    // Pending events are processed so the window is shown before the caller's work starts.
    GwProcessPendingEvents();
}

// Tears down in order: cursor, owner, animation, window, pending events when a main window exists,
// the handler entry, the flag, then a busy wait of kActivityCloseWaitMs.
BaseActivMessage::~BaseActivMessage() {
    GwCore::set_global_cursor(savedCursor_);
    // Only the object that disabled the owner enables it again, so a nested
    // windowless object leaves the owner disabled while the outer window runs.
    if (ownerDisabled_ && owner_ != nullptr) owner_->enable();
    if (!opened_) return;
    if (GwMedia* icon = animationsOff_ ? nullptr : WaitIcon(window_)) {
        icon->stop_timer();
        icon->stop();
        icon->set_clip(kNoAnimationClip);
    }
    if (GwCore* window = window_) window->destroy();
    if (GetMainWindow() != nullptr) GwProcessPendingEvents();
    TheWindowHandler().DeleteWindow(window_);
    // Clearing the flag lets the next Create open a window again.
    ActivityWindowOpen = false;
    platform::BusyWait(kActivityCloseWaitMs);
    window_.reset();
}

ActivMessage::ActivMessage(int number, GwCore* owner) {
    Create(GetActivMessageText(number),
           owner,
           AnimationOff ? kNonAnimatedStateMessage : kAnimatedStateMessage,
           AnimationOff);
}

ActivMessage::ActivMessage(const char* text, GwCore* owner) {
    Create(text, owner, AnimationOff ? kNonAnimatedStateMessage : kAnimatedStateMessage, AnimationOff);
}

ProgressMessage::ProgressMessage(int number, double maximum, GwCore* owner)
    : text_(GetActivMessageText(number)), maximum_(maximum), givenOwner_(owner) {
    CreateProgress();
}

ProgressMessage::ProgressMessage(const char* text, double maximum, GwCore* owner)
    : text_(text), maximum_(maximum), givenOwner_(owner) {
    CreateProgress();
}

// When Create opens no window, indicator_ stays null and SetValue tries this again while opened_
// is false.
void ProgressMessage::CreateProgress() {
    Create(
        text_.Text(), givenOwner_, AnimationOff ? kNonAnimatedProgressMessage : kProgressMessageWindow, AnimationOff);
    if (window_ == nullptr) return;
    indicator_ = StartedIndicator(window_, maximum_);
    GwProcessPendingEvents();
}

void ProgressMessage::SetValue(double value) {
    if (!opened_) CreateProgress();
    if (indicator_ == nullptr) return;
    indicator_->set_value(value);
    GwProcessPendingEvents();
}

void ProgressMessage::SetMinimum(unsigned n) {
    if (indicator_ != nullptr) indicator_->set_start(n);
}

void ProgressMessage::SetMaximum(unsigned n) {
    if (indicator_ != nullptr) indicator_->set_end(n);
}

void ProgressMessage::SetStep(unsigned step) {
    // The step is kept only while an indicator exists; GetStep gives 0 otherwise.
    if (indicator_ != nullptr) step_ = static_cast<int>(step);
}

void ProgressMessage::SetValue(unsigned value) {
    if (indicator_ != nullptr) SetValue(static_cast<double>(value));
}

void ProgressMessage::StepIt() {
    // The sum of value and step passes through uint32_t before it is set: value 10 with step 5
    // gives 15.
    if (indicator_ != nullptr) SetValue(static_cast<double>(static_cast<uint32_t>(GetValue() + step_)));
}

void ProgressMessage::StepBy(unsigned n) {
    // GetValue is converted to unsigned first, so n is added in unsigned arithmetic.
    if (indicator_ != nullptr) SetValue(static_cast<double>(static_cast<uint32_t>(GetValue()) + n));
}

int ProgressMessage::GetValue() { return indicator_ != nullptr ? ToInt(indicator_->value()) : 0; }

int ProgressMessage::GetMinimum() { return indicator_ != nullptr ? ToInt(indicator_->start()) : 0; }

int ProgressMessage::GetMaximum() { return indicator_ != nullptr ? ToInt(indicator_->end()) : 0; }

int ProgressMessage::GetStep() { return indicator_ != nullptr ? step_ : 0; }

CancellableProgressMessage::CancellableProgressMessage(int number, double maximum, GwCore* owner) {
    // Always without animation, loaded from the cancellable definition.
    Create(GetActivMessageText(number), owner, kCancellableProgressMessage, true);
    if (window_ == nullptr) return;
    indicator_ = StartedIndicator(window_, maximum);
    cancel_ = window_->child(kCancelChild);
    // The object's pointer is passed as user data so OnCancel can set cancelled_ on it.
    if (GwCore* cancel = cancel_) cancel->set_callback(GwCB_ACTIVATE, OnCancel, GwUD(static_cast<void*>(this)));
    GwProcessPendingEvents();
}

CancellableProgressMessage::~CancellableProgressMessage() {
    // The button outlives nothing of this object's, but its window may be
    // kept a moment by the toolkit: it must not reach this object then.
    if (GwCore* cancel = cancel_) cancel->set_callback(GwCB_ACTIVATE, nullptr);
}

// Unlike ProgressMessage::SetValue, this never opens a window. Pumping events delivers a click on
// Cancel during the caller's loop.
void CancellableProgressMessage::SetValue(double value) {
    if (GwSlider* indicator = indicator_) indicator->set_value(value);
    Pump();
}

void CancellableProgressMessage::Pump() { GwProcessPendingEvents(); }

// Sets cancelled_, disables the button and shows the "Cancelling" text at once. The caller still
// has to poll for the flag.
int CancellableProgressMessage::OnCancel(GwCore* widget, GwEvent*, GwUD userData) {
    auto* self = userData.pointer_as<CancellableProgressMessage>();
    if (self == nullptr) return 1;
    self->cancelled_ = true;
    // Said at once: the step under way may take a moment to end.
    if (widget != nullptr) widget->disable();
    self->SetMessageText(self->GetActivMessageText(kCancellingActivity));
    return 1;
}

int CB_Info_StartVideo(GwCore* widget, GwEvent*, GwUD) {
    // Replays the wait animation only while the widget, its frame and the main window are shown
    // and not minimized. Otherwise the timer is stopped and 0 is returned.
    if (widget == nullptr || !GwRcMgr::is_valid_child(widget)) return 0;
    GwCore* main = GetMainWindow();
    const bool mainShown = main != nullptr && GwRcMgr::is_valid_child(main) && main->is_visible() &&
                           main->frame_state() != GwSTATE_MINIMIZED;
    if (widget->is_visible() && mainShown && widget->frame()->frame_state() != GwSTATE_MINIMIZED) {
        // Read before stopping, so the restarted timer keeps the same period.
        const uint32_t interval = widget->timer_interval();
        widget->stop_timer();
        if (GwMedia* icon = AnimationOff ? nullptr : WaitIcon(widget->frame())) {
            icon->rewind();
            icon->play();
        }
        widget->start_timer(interval);
        return 1;
    }
    widget->stop_timer();
    return 0;
}
