#include "devicewin/parameter_widgets/value_containers.h"

#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/message_box.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "parameters/parabase/para_base.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_tokens.h"

namespace {

constexpr int kLastRadioButton = 254;

// The present parameter bound to the widget, when the widget is of the
// class T and its window has a context (looked up through the caller's
// device; none once the world changed).
template <typename T>
struct Bound {
    T* Widget = nullptr;
    int Number = 0;
    explicit operator bool() const { return Widget != nullptr; }
};

template <typename T>
Bound<T> BoundWidget(WindowCallContext& call, GwCore* widget) {
    Bound<T> bound;
    auto* typed = dynamic_cast<T*>(widget);
    if (call.Setup() == nullptr || typed == nullptr) return bound;
    const DeviceResult<int> n = call.Device().Exchange([widget](DeviceSession& session) {
        const int number = ParameterFromWidgetName(session, widget->name());
        return number != 0 && session.LookUp().IsPresent(number) ? number : 0;
    });
    if (n.Changed() || *n == 0) return bound;
    bound.Widget = typed;
    bound.Number = *n;
    return bound;
}

// Shows the widget's value (read from the device when online: a wait);
// false once the world changed.
bool ShowValue(WindowDevice& device, GwCore* widget) {
    return !device
                .Exchange([&device, widget](DeviceSession& session) {
                    ShowWidgetValue(session, widget, [&device] { return device.Present(); });
                })
                .Changed();
}

// Minimum and maximum of the parameter as whole numbers; false when the
// range is empty.
bool IntegerRange(const ParaBase* base, int n, int* minimum, int* maximum) {
    double low = 0.0;
    double high = 0.0;
    base->GetMinimumAsDouble(n, &low);
    base->GetMaximumAsDouble(n, &high);
    *minimum = TruncatedValue(low);
    *maximum = TruncatedValue(high);
    return *maximum >= *minimum;
}

// The widget of value v: the parameter's name as the base gives it (padding
// included), "_" and the value's text.
std::string ValueWidgetName(const ParaBase* base, int n, double v) {
    return std::string(base->GetParameterName(n)) + "_" + base->FormatDoubleValue(n, v, false);
}

// Shows the widget of the value `shown` and hides those of every other value
// of the parameter's range.
void ShowOnlyValueWidget(const ParaBase* base, GwCore* widget, int n, int shown) {
    int minimum = 0;
    int maximum = 0;
    if (!IntegerRange(base, n, &minimum, &maximum)) return;
    for (long long v = minimum; v <= maximum; ++v) {
        GwCore* dependent = widget->frame_child(ValueWidgetName(base, n, static_cast<double>(v)));
        if (dependent == nullptr) continue;
        if (v == shown) {
            dependent->show();
        } else {
            dependent->hide();
        }
    }
}

void ShowContainer(GwCore* container, bool shown) {
    if (shown) {
        container->show();
        container->walk_through_children(EnableBoundChild, GwUD());
    } else {
        container->hide();
        container->walk_through_children(DisableBoundChild, GwUD());
    }
}

}  // namespace

int CB_DvFctShowToggleContainer(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    Bound<GwRadioGroup> group = BoundWidget<GwRadioGroup>(call, widget);
    if (!group || userData.string().empty()) return 1;
    WindowDevice device = call.Device();
    if (!ShowValue(device, widget)) return 1;
    const std::vector<std::string> names = GwSplitTokens(userData.string());
    size_t next = 0;
    for (int i = 0; i <= kLastRadioButton && next < names.size(); ++i) {
        auto* button = dynamic_cast<GwToggle*>(widget->child(std::to_string(i)));
        if (button == nullptr || button->parent() != widget) continue;
        GwCore* container = widget->frame_child(names[next++]);
        if (container != nullptr) ShowContainer(container, button->is_checked());
    }
    return 1;
}

int CB_DvFctShowSwitch(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    Bound<GwToggle> box = BoundWidget<GwToggle>(call, widget);
    if (!box || userData.string().empty()) return 1;
    WindowDevice device = call.Device();
    if (!ShowValue(device, widget)) return 1;
    GwCore* container = widget->frame_child(userData.string());
    if (container == nullptr) return 1;
    if (box.Widget->is_checked()) {
        container->enable();
        container->show();
    } else {
        container->disable();
        container->hide();
    }
    return 1;
}

namespace {

// The combo box's value picks the one container shown; false once the world
// changed.
bool ShowComboboxContainer(WindowCallContext& call, GwCore* widget) {
    Bound<GwCombo> combo = BoundWidget<GwCombo>(call, widget);
    if (!combo) return call.Unchanged();
    WindowDevice device = call.Device();
    if (!ShowValue(device, widget)) return false;
    double value = 0.0;
    const DeviceResult<int> read = device.Exchange(
        [&](DeviceSession& session) { return session.Took(ReadShownValue(session, combo.Number, &value)); });
    if (read.Changed()) return false;
    if (!read.Ok()) return device.DeviceError(kParaBaseErrorMessage, widget->frame()) != Answer::kChanged;
    return !device
                .Exchange([&](DeviceSession& session) {
                    ShowOnlyValueWidget(&session.LookUp(), widget, combo.Number, TruncatedValue(value));
                })
                .Changed();
}

// The picture named by the user data shows the combo box's value.
void ShowComboboxPicture(WindowCallContext& call, GwCore* widget, const GwUD& userData) {
    Bound<GwCombo> combo = BoundWidget<GwCombo>(call, widget);
    if (!combo || userData.string().empty()) return;
    WindowDevice device = call.Device();
    if (!ShowValue(device, widget)) return;
    auto* picture = widget->frame_child<GwPicture>(userData.string());
    if (picture == nullptr) return;
    const DeviceResult<std::string> bitmap = device.Exchange([&](DeviceSession& session) {
        const std::string name = session.LookUp().GetParameterName(combo.Number);
        return name + "_" + session.LookUp().FormatStoredValue(combo.Number, 0, false);
    });
    if (bitmap.Changed()) return;
    picture->set_bitmap(*bitmap);
    // Hidden and shown again, so that it redraws with the new bitmap.
    picture->hide();
    picture->show();
}

// The parameter-change callback (a write: a wait) within the caller's
// context, then the container of the selected value; false once the world
// changed.
bool ParaChangeComboboxContainer(WindowCallContext& call, GwCore* widget, GwEvent* event, const GwUD& userData) {
    Bound<GwCombo> combo = BoundWidget<GwCombo>(call, widget);
    if (!combo) return call.Unchanged();
    CB_DvFctParaChange(call, widget, event, userData);
    return !call.Device()
                .Exchange([&](DeviceSession& session) {
                    int minimum = 0;
                    int maximum = 0;
                    IntegerRange(&session.LookUp(), combo.Number, &minimum, &maximum);
                    ShowOnlyValueWidget(
                        &session.LookUp(), widget, combo.Number, minimum + combo.Widget->first_selected());
                })
                .Changed();
}

}  // namespace

int CB_DvFctShowComboboxContainer(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    static_cast<void>(ShowComboboxContainer(call, widget));
    return 1;
}

int CB_DvFctParaChangeComboboxContainer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    static_cast<void>(ParaChangeComboboxContainer(call, widget, event, userData));
    return 1;
}

int CB_DvFctShowComboboxPicture(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    ShowComboboxPicture(call, widget, userData);
    return 1;
}

int CB_DvFctShowComboboxContainerAndPicture(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    if (ShowComboboxContainer(call, widget)) ShowComboboxPicture(call, widget, userData);
    return 1;
}

int CB_DvFctParaChangeComboboxContainerAndPicture(WindowCallContext& call, GwCore* widget, GwEvent* event,
                                                  GwUD userData) {
    if (!ParaChangeComboboxContainer(call, widget, event, userData)) return 1;
    return CB_DvFctParaChange(call, widget, event, userData);
}
