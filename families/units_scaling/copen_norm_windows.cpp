/*
 * Fills and reacts to the Copen unit and exponent lists of a scaling window, composes the
 * position, velocity and acceleration unit texts from their selections, and stores the chosen
 * codes and exponents into the device before the window's standard take-over. The show callbacks
 * read the current value through the parameter number held in each list's auxiliary text. The
 * select callbacks recompose the texts and mark the changed fields. A separate factor check reads
 * a fixed parameter list, computes reduced position and velocity factors, lowers exponents until
 * both fit and stores them with read-back. Every device access goes through the caller's
 * WindowCallContext, and a changed window or device stops the rest of that call.
 */
#include "families/units_scaling/copen_norm_windows.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "devicewin/parameter_widgets/conditions.h"
#include "devicewin/services/device_window.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_take.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/local_parameter_list.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "families/units_scaling/copen_units.h"
#include "families/units_scaling/scaling_frame.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_ud.h"

namespace {

// Message numbers shown when no factor can be formed and after the check has lowered exponents.
constexpr int kNoFactorMessage = 121;
constexpr int kExponentsLoweredMessage = 122;
// Bounds checked by NormCheck::Fits: each term of a reduced factor may be at most
// kLargestFactorTerm, and numerator divided by denominator at most kLargestFactorRatio.
constexpr double kLargestFactorTerm = 4294967295.0;
constexpr double kLargestFactorRatio = 65535.0;

// Device parameter numbers. The ratio and factor ones are used with elements 0 and 1 (see
// kNormParameters), the unit and exponent ones with element 0.
constexpr int kPositionExponent = 780;
constexpr int kPositionUnitCode = 781;
constexpr int kVelocityExponent = 782;
constexpr int kVelocityUnitCode = 783;
constexpr int kAccelerationExponent = 784;
constexpr int kAccelerationUnitCode = 785;
constexpr int kPositionFactorBase = 786;
constexpr int kVelocityRatio = 787;
constexpr int kCommonRatio = 788;
constexpr int kLengthRatio = 789;
constexpr int kPositionFactor = 790;
constexpr int kVelocityFactor = 791;
constexpr int kVelocityFactorCopy = 794;
constexpr int kPositionText = 792;
constexpr int kVelocityText = 793;
constexpr int kAccelerationText = 796;
constexpr int kTuningBase = 803;
constexpr int kTuningPercent = 852;

// Order matters: index i pairs with the i-th exponent list and quantity in ComposeCopenUnitTexts.
constexpr const char* kUnitTextNames[] = {kPositionTextName, kVelocityTextName, kAccelerationTextName};

GwCombo* ListOf(GwCore* widget, const char* name) {
    return widget != nullptr ? widget->frame_child<GwCombo>(name) : nullptr;
}

// -1 also stands for a missing list, so the callers' range checks treat it as nothing selected.
int SelectedRow(GwCombo* list) { return list != nullptr ? list->first_selected() : -1; }

// Reads the parameter numbered by the list's auxiliary text. Nothing when
// the text is empty (*result 0), the read failed (error shown, *result 1)
// or the world changed during the read (no box, *result 1).
std::optional<double> ReadAuxParameter(WindowCallContext& call, GwCore* list, int* result) {
    *result = 0;
    if (list->aux_text().empty()) return std::nullopt;
    *result = 1;
    WindowDevice device = call.Device();
    // The aux text holds a parameter number in decimal; std::atoi gives 0 for text that does not
    // start with digits.
    const DeviceResult<double> value = device.ReadDouble(std::atoi(list->aux_text().c_str()));
    if (value.Changed()) return std::nullopt;
    if (!value.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, ScalingFrameOf(list));
        return std::nullopt;
    }
    return *value;
}

// Missing fields are skipped, but frame itself must not be null.
void SetEditable(GwCore* frame, bool editable) {
    for (const char* name : kUnitTextNames) {
        if (GwCore* field = frame->frame_child(name)) field->set_editable(editable);
    }
}

}  // namespace

std::string GetCopenUnitDimensionText(const char* key) {
    // Zero-initialised so the buffer holds an empty, terminated string unless GetMessageText fills
    // it.
    char text[kMessageTextSize] = {};
    GetMessageText(text, kCopenDimensionSection, key, kMessageTextSize);
    return text;
}

void ShowCopenUnitNote(GwCore* frame, const std::string& noteName, int row) {
    GwCore* note = frame != nullptr ? frame->frame_child(noteName) : nullptr;
    // A row of -1 (nothing selected) or one past the table leaves the note's text as it was.
    if (note == nullptr || row < 0 || row >= kCopenUnitRows) return;
    note->set_text(GetCopenUnitDimensionText(CopenUnitTable[row].Dimension));
}

void ShowCopenExponentNote(GwCore* frame, const std::string& noteName, int row) {
    GwCore* note = frame != nullptr ? frame->frame_child(noteName) : nullptr;
    // Same bounds rule as ShowCopenUnitNote, checked against the exponent table.
    if (note == nullptr || row < 0 || row >= kCopenExponentRows) return;
    note->set_text(CopenExponentTable[row].Name);
}

int CB_ShowNorm1(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    GwCore* unitList = widget != nullptr ? widget->frame_child(kPositionUnitName) : nullptr;
    // Returns 1 without reading when there is no setup or no position unit list. An empty aux text
    // returns 0, and a failed or interrupted read returns 1.
    if (call.Setup() == nullptr || unitList == nullptr) return 1;
    int result = 0;
    const std::optional<double> code = ReadAuxParameter(call, unitList, &result);
    if (!code) return result;
    // The unit texts are editable only when the stored code, truncated toward zero, equals the
    // user unit code; e.g. a stored 3.7 counts as 3.
    SetEditable(ScalingFrameOf(widget), std::trunc(*code) == kCopenUserUnitCode);
    // The acceleration exponent list and its note stay hidden, because the acceleration exponent
    // follows the velocity list (see CB_CopenIndexSelect_Velocity).
    for (std::string name : {std::string(kAccelerationIndexName), std::string(kAccelerationIndexName) + kNoteSuffix}) {
        if (GwCore* hidden = widget->frame_child(name)) hidden->hide();
    }
    CB_DvFctShowStandard(call, widget, event, userData);
    return 1;
}

int CB_CopenUnitShow(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* list = dynamic_cast<GwCombo*>(widget);
    if (call.Setup() == nullptr || list == nullptr) return 1;
    int result = 0;
    const std::optional<double> code = ReadAuxParameter(call, list, &result);
    if (!code) return result;
    // The list is refilled from the table on every show, so row numbers always equal
    // CopenUnitTable indices, which CB_CopenTakeIt relies on.
    list->delete_all();
    for (const CopenUnit& unit : CopenUnitTable) list->append(unit.Text);
    // The stored code is mapped back to its table row, which is selected, and the note is set for
    // that row.
    const int row = CopenUnitRowOf(static_cast<int>(std::trunc(*code)));
    list->select_item(row);
    ShowCopenUnitNote(ScalingFrameOf(widget), list->name() + kNoteSuffix, row);
    return 1;
}

int CB_CopenIndexShow(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* list = dynamic_cast<GwCombo*>(widget);
    if (call.Setup() == nullptr || list == nullptr) return 1;
    int result = 0;
    const std::optional<double> exponent = ReadAuxParameter(call, list, &result);
    if (!exponent) return result;
    list->delete_all();
    for (const CopenExponent& row : CopenExponentTable) list->append(row.Text);
    // Same as the unit list, using the exponent table; the exponent is truncated before its row is
    // looked up.
    const int row = CopenExponentRowOf(static_cast<int>(std::trunc(*exponent)));
    list->select_item(row);
    ShowCopenExponentNote(ScalingFrameOf(widget), list->name() + kNoteSuffix, row);
    return 1;
}

void ComposeCopenUnitTexts(GwCore* widget) {
    GwCore* frame = ScalingFrameOf(widget);
    if (frame == nullptr) return;
    GwCombo* unitList = ListOf(widget, kPositionUnitName);
    // The third text, acceleration, is composed from the velocity exponent list. This matches
    // CB_CopenTakeIt, which stores the velocity exponent into both exponent parameters.
    GwCombo* lists[] = {
        ListOf(widget, kPositionIndexName), ListOf(widget, kVelocityIndexName), ListOf(widget, kVelocityIndexName)};
    GwCore* fields[3] = {};
    bool complete = unitList != nullptr;
    for (int i = 0; i < 3; ++i) {
        fields[i] = frame->frame_child(kUnitTextNames[i]);
        complete = complete && fields[i] != nullptr && lists[i] != nullptr;
    }
    // The unit list and all three exponent lists and text fields must exist; otherwise an error
    // box is shown and no text changes.
    if (!complete) {
        ShowErrorMessage(kWindowMissingMessage, frame);
        return;
    }
    const int unitRow = SelectedRow(unitList);
    // Editability follows the selected unit row, while ComposeCopenUnitText receives the raw
    // selected rows, -1 included.
    SetEditable(frame, unitRow == kCopenUserUnitRow);
    const CopenQuantity quantities[] = {CopenQuantity::Position, CopenQuantity::Velocity, CopenQuantity::Acceleration};
    for (int i = 0; i < 3; ++i) {
        fields[i]->set_text(ComposeCopenUnitText(unitRow, SelectedRow(lists[i]), quantities[i]));
    }
}

int CB_CopenUnitSelect(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    // Updates the note, recomposes all three texts and marks every one of them changed, since a
    // unit change alters each text.
    ShowCopenUnitNote(
        ScalingFrameOf(widget), widget->name() + kNoteSuffix, SelectedRow(dynamic_cast<GwCombo*>(widget)));
    ComposeCopenUnitTexts(widget);
    for (const char* name : kUnitTextNames) {
        if (GwCore* field = widget->frame_child(name)) SetWidgetChanged(field, true);
    }
    return 1;
}

int CB_CopenIndexSelect(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    ShowCopenExponentNote(
        ScalingFrameOf(widget), widget->name() + kNoteSuffix, SelectedRow(dynamic_cast<GwCombo*>(widget)));
    ComposeCopenUnitTexts(widget);
    const std::string& name = widget->name();
    // Picks the text field from the list's name. The checks run in order, so a name containing
    // both Position and Velocity marks the position text, and a name with none of the three words
    // marks nothing.
    const char* changed = name.find("Position") != std::string::npos       ? kPositionTextName
                          : name.find("Velocity") != std::string::npos     ? kVelocityTextName
                          : name.find("Acceleration") != std::string::npos ? kAccelerationTextName
                                                                           : nullptr;
    if (GwCore* field = changed != nullptr ? widget->frame_child(changed) : nullptr) SetWidgetChanged(field, true);
    return 1;
}

int CB_CopenIndexSelect_Velocity(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    // Copies the velocity exponent row onto the hidden acceleration list and marks the
    // acceleration text, then lets CB_CopenIndexSelect mark the velocity text.
    GwCombo* acceleration = ListOf(widget, kAccelerationIndexName);
    if (call.Setup() == nullptr || acceleration == nullptr) return 1;
    acceleration->select_item(SelectedRow(dynamic_cast<GwCombo*>(widget)));
    if (GwCore* field = widget->frame_child(kAccelerationTextName)) SetWidgetChanged(field, true);
    return CB_CopenIndexSelect(call, widget, event, userData);
}

// Each store lets events run: once the window closed, its setup window was
// opened again or the device changed, nothing more is stored and no box
// follows.
int CB_CopenTakeIt(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 0;
    WindowDevice device = call.Device();
    GwCore* frame = ScalingFrameOf(widget);
    // Stores one value into each number in turn. It stops silently at the first changed world, or
    // with an error box at the first failed store, and returns whether all were stored.
    auto stored = [&](std::initializer_list<int> numbers, double value) {
        for (int number : numbers) {
            const DeviceResult<int> result = device.Store(number, value);
            if (result.Changed()) return false;
            if (!result.Ok()) {
                (void)device.DeviceError(kParaBaseErrorMessage, frame);
                return false;
            }
        }
        return true;
    };
    GwCombo* unitList = ListOf(widget, kPositionUnitName);
    if (unitList != nullptr) {
        const int row = SelectedRow(unitList);
        // Row 0 and -1 count as nothing selected; only rows 1 to kCopenUnitRows-1 are stored.
        if (row <= 0 || row >= kCopenUnitRows) {
            ShowErrorTextBox("No position unit selected!", frame);
            return 0;
        }
        const double code = CopenUnitTable[row].Code;
        // The one selected unit code goes to all three unit-code parameters.
        if (!stored({kPositionUnitCode, kVelocityUnitCode, kAccelerationUnitCode}, code)) return 0;
    }
    if (GwCombo* list = ListOf(widget, kPositionIndexName)) {
        const int row = SelectedRow(list);
        if (row <= 0 || row >= kCopenExponentRows) {
            ShowErrorTextBox("No position exponent selected!", frame);
            return 0;
        }
        if (!stored({kPositionExponent}, CopenExponentTable[row].Exponent)) return 0;
    }
    if (GwCombo* list = ListOf(widget, kVelocityIndexName)) {
        const int row = SelectedRow(list);
        if (row <= 0 || row >= kCopenExponentRows) {
            ShowErrorTextBox("No velocity exponent selected!", frame);
            return 0;
        }
        // The velocity exponent is stored for acceleration as well.
        if (!stored({kVelocityExponent, kAccelerationExponent}, CopenExponentTable[row].Exponent)) return 0;
    }
    // Only with a table unit, not the user row, are the three texts taken here, each through an
    // exchange with the device session.
    if (unitList != nullptr && SelectedRow(unitList) != kCopenUserUnitRow) {
        for (const char* name : kUnitTextNames) {
            // A taken text is not taken again with the window's other values.
            GwCore* field = widget->frame_child(name);
            if (field == nullptr) continue;
            const DeviceResult<int> taken =
                device.Exchange([field](DeviceSession& session) { return TakeWidgetValue(session, field, false); });
            // A changed world stops the take-over before CB_DvFctTakeIt runs.
            if (taken.Changed()) return 0;
            if (*taken != 0) SetWidgetChanged(field, false);
        }
    }
    // Every early exit above returns 0, so CopenTakeItAndHide keeps the window visible in those
    // cases.
    return CB_DvFctTakeIt(call, widget, event, userData);
}

int CopenTakeItAndHide(GwCore* widget, GwEvent* event, GwUD userData) {
    // Held as a GwRef and tested afterwards, since the take-over lets events run that may close
    // the frame. The frame is hidden only when the take-over returned nonzero.
    GwRef<> frame = ScalingFrameOf(widget);
    const int result = WithCallContext<CB_CopenTakeIt>(widget, event, userData);
    if (result != 0 && frame) frame->hide();
    return result;
}

int CB_CopenOK_AndChangeDeviceWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    // The take-over's result is not checked: unless the world changed, the device window is
    // changed even after a refused value.
    CopenTakeItAndHide(widget, event, userData);
    // A window closed or a device changed during the take-over is left as
    // the change left it.
    if (!call.Unchanged()) return 1;
    return CB_ChangeDeviceWindow(widget, event, userData);
}

int CB_ChangeDeviceWindow(GwCore* widget, GwEvent* event, GwUD userData) {
    GwCore* frame = ScalingFrameOf(widget);
    if (frame == nullptr) return 1;
    // caller is held as a GwRef because opening the parent's device window may close the widget;
    // it is closed only if it still exists.
    GwRef<> caller = widget;
    if (frame->parent() != nullptr) WithCallContext<CB_CallDeviceWindow>(frame->parent(), event, userData);
    if (caller) CB_CloseDeviceWindow(caller, event, userData);
    return 1;
}

void UpdateCopenUnitTexts(WindowCallContext& call, GwCore* parent) {
    WindowDevice device = call.Device();
    bool changed = false;
    // Each lambda records whether its access saw a changed world. Because the && chain stops at
    // the first failure, the last recorded flag belongs to the access that ended the chain.
    auto read = [&](int number, double* value) {
        const DeviceResult<double> result = device.ReadDouble(number);
        changed = result.Changed();
        if (result.Ok()) *value = *result;
        return result.Ok();
    };
    auto store = [&](int number, const std::string& text) {
        const DeviceResult<int> result = device.StoreString(number, dstring(text.c_str()));
        changed = result.Changed();
        return result.Ok();
    };
    double code = 0.0;
    double positionExponent = 0.0;
    double velocityExponent = 0.0;
    bool ok = read(kPositionUnitCode, &code);
    // A user unit code leaves the stored texts untouched; with that code the text fields are the
    // editable ones.
    if (ok && static_cast<int>(std::trunc(code)) == kCopenUserUnitCode) return;
    const int unit = static_cast<int>(std::trunc(code));
    ok = ok && read(kPositionExponent, &positionExponent) &&
         store(kPositionText,
               CopenUnitTextFromCodes(unit, static_cast<int>(std::trunc(positionExponent)), CopenQuantity::Position));
    ok = ok && read(kVelocityExponent, &velocityExponent);
    // The acceleration text also uses the velocity exponent, as CB_CopenTakeIt stores it.
    const int velocity = static_cast<int>(std::trunc(velocityExponent));
    ok = ok && store(kVelocityText, CopenUnitTextFromCodes(unit, velocity, CopenQuantity::Velocity)) &&
         store(kAccelerationText, CopenUnitTextFromCodes(unit, velocity, CopenQuantity::Acceleration));
    // A failure shows the error box only when the world did not change.
    if (!ok && !changed) (void)device.DeviceError(kParaBaseErrorMessage, parent);
}

namespace {

// Loaded into one LocalParameterList by NormCheck::Read, and every entry must be found. Store
// reads back into the same list, so P() sees the values stored during the loop.
const LocalParameter kNormParameters[] = {
    {kVelocityRatio, 0},
    {kVelocityRatio, 1},
    {kCommonRatio, 0},
    {kCommonRatio, 1},
    {kLengthRatio, 0},
    {kLengthRatio, 1},
    {kPositionFactor, 0},
    {kPositionFactor, 1},
    {kVelocityFactor, 0},
    {kVelocityFactor, 1},
    {kVelocityFactorCopy, 0},
    {kVelocityFactorCopy, 1},
    {kPositionFactorBase, 0},
    {kVelocityExponent, 0},
    {kPositionExponent, 0},
    {432, 0},
    {482, 0},
    {476, 0},
};

// One factor calculation over the list, storing into the drive through the
// caller's device handle and reading each stored value back. Every store,
// read and box lets events run: once the caller's world changed the
// calculation stops where it is, with nothing more stored and no box.
class NormCheck {
public:
    NormCheck(WindowCallContext& call, GwCore* frame) : call_(call), frame_(frame) {}

    // Reads the list (it reads itself when made); false when a read failed
    // (error 5 shown, the list empty) or the world changed meanwhile.
    bool Read() {
        if (!call_.Unchanged()) return false;
        list_.emplace(call_.Device(), kNormParameters, static_cast<int>(std::size(kNormParameters)));
        if (list_->Changed()) return false;
        return list_->Count() == static_cast<int>(std::size(kNormParameters));
    }

    // 1: the factors were stored as they are; 0: an error, exponents were
    // lowered (message 122 shown), or the world changed (see Stopped()).
    int Run() {
        // adapted records that an exponent was lowered in any pass. Each lowering restarts the
        // loop from the position factor, so a velocity retry also recomputes and stores the
        // position factor again.
        bool adapted = false;
        for (;;) {
            // Position factor = L[1]·C[0]·base / (C[1]·L[0]) without exponents, where L is
            // kLengthRatio and C is kCommonRatio; e.g. L = {5, 2}, C = {3, 4} and base 10 give
            // 2·3·10 over 4·5, i.e. 60 over 20, before reduction.
            const std::optional<ReducedFraction> position =
                ReduceFraction(P(kLengthRatio, 1) * P(kCommonRatio, 0) * P(kPositionFactorBase, 0),
                               0,
                               P(kCommonRatio, 1) * P(kLengthRatio, 0),
                               0);
            if (!position) return NoFactor();
            // A factor that does not fit lowers the position exponent. That step multiplies L[0]
            // and so enlarges the denominator on the next pass.
            if (!Fits(*position)) {
                adapted = true;
                if (!LowerPositionExponent()) return 0;
                continue;
            }
            // A failed store is reported and the calculation goes on.
            Store(kPositionFactor, 0, position->Numerator);
            Store(kPositionFactor, 1, position->Denominator);
            if (stopped_) return 0;
            // The velocity factor adds the velocity ratio and both exponents: the velocity
            // exponent goes with the numerator and the position exponent with the denominator.
            const std::optional<ReducedFraction> velocity =
                ReduceFraction(P(kLengthRatio, 1) * P(kCommonRatio, 0) * P(kVelocityRatio, 0),
                               static_cast<int>(std::trunc(P(kVelocityExponent, 0))),
                               P(kCommonRatio, 1) * P(kVelocityRatio, 1) * P(kLengthRatio, 0),
                               static_cast<int>(std::trunc(P(kPositionExponent, 0))));
            if (!velocity) return NoFactor();
            if (!Fits(*velocity)) {
                adapted = true;
                if (!LowerVelocityExponent()) return 0;
                continue;
            }
            Store(kVelocityFactor, 0, velocity->Numerator);
            Store(kVelocityFactor, 1, velocity->Denominator);
            Store(kVelocityFactorCopy, 0, velocity->Numerator);
            Store(kVelocityFactorCopy, 1, velocity->Denominator);
            if (stopped_) return 0;
            // Only a pass without lowering returns 1. After any lowering, message 122 is shown,
            // the unit texts are rebuilt from the new exponents and 0 is returned, so
            // CB_OkAndCheckNorm reopens the Norm1 window.
            if (!adapted) return 1;
            if (call_.Confirm([this] {
                    ShowInfoMessage(kExponentsLoweredMessage, frame_.get());
                    return true;
                }) == Answer::kChanged) {
                stopped_ = true;
                return 0;
            }
            UpdateCopenUnitTexts(call_, frame_.get());
            return 0;
        }
    }

private:
    // Precondition: Read() succeeded, so every listed (number, element) pair is found.
    double P(int number, int element) const { return list_->Value(list_->IndexOf(number, element)); }

    // E.g. 131072/1 has both terms within kLargestFactorTerm but a ratio above 65535, so it does
    // not fit, while 131072/4 does.
    static bool Fits(const ReducedFraction& f) {
        return f.Numerator <= kLargestFactorTerm && f.Denominator <= kLargestFactorTerm &&
               f.Numerator / f.Denominator <= kLargestFactorRatio;
    }

    // Always returns 0, which the lowering helpers turn into false.
    int NoFactor() {
        if (call_.Confirm([this] { return ShowErrorMessage(kNoFactorMessage, frame_.get()); }) == Answer::kChanged)
            stopped_ = true;
        return 0;
    }

    // Stores and reads the value back; a refusal is reported (message 5).
    // False once the world changed (nothing stored, no box).
    bool Store(int number, int element, double value) {
        if (stopped_) return false;
        WindowDevice device = call_.Device();
        const DeviceResult<int> stored = device.Store(number, value, element);
        if (stored.Changed()) {
            stopped_ = true;
            return false;
        }
        if (!stored.Ok()) {
            if (device.ErrorMessage(kParaBaseErrorMessage, frame_.get()) == Answer::kChanged) stopped_ = true;
            return false;
        }
        // Reads the stored value back into the list so that P() returns it on the next pass.
        static_cast<void>(list_->ReadValue(number, element));
        if (list_->Changed()) stopped_ = true;
        return !stopped_;
    }

    // The next finer named position exponent, with 789[0] rescaled; false
    // (message 121 or a failed store) ends the calculation. The rescaled
    // length is checked before the exponent is stored.
    bool LowerPositionExponent() {
        const double exponent = P(kPositionExponent, 0);
        const std::optional<int> finer = NextFinerCopenExponent(static_cast<int>(std::trunc(exponent)));
        if (!finer) return NoFactor() != 0;
        // E.g. exponent -3 and next finer -6 give scale 10^3, so L[0] = 5 becomes 5000. The check
        // below refuses an L[0] above kLargestFactorTerm / scale.
        const double scale = std::pow(10.0, std::trunc(exponent - *finer));
        const double length = P(kLengthRatio, 0);
        if (kLargestFactorTerm / scale < length) return NoFactor() != 0;
        // The exponent is stored first; if that store fails, the length is not stored.
        return Store(kPositionExponent, 0, *finer) && Store(kLengthRatio, 0, scale * length);
    }

    bool LowerVelocityExponent() {
        const std::optional<int> finer = NextFinerCopenExponent(static_cast<int>(std::trunc(P(kVelocityExponent, 0))));
        if (!finer) return NoFactor() != 0;
        return Store(kVelocityExponent, 0, *finer);
    }

    WindowCallContext& call_;
    GwRef<> frame_;
    // Made by Read(); it reads through the caller's device handle.
    std::optional<LocalParameterList> list_;
    // Set once the world changed; every later Store does nothing and Run returns 0.
    bool stopped_ = false;
};

// The take-over of the window's values, then the factor check, both for the
// caller's world: a changed world after the take-over checks nothing.
int TakeAndCheckNorm(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    // Without a setup, returns 1 and takes nothing.
    if (call.Setup() == nullptr) return 1;
    CB_DvFctTakeIt(call, widget, event, userData);
    if (!call.Unchanged()) return 1;
    NormCheck check(call, ScalingFrameOf(widget));
    // A failed list read returns 1, the same as a passed check, so OK then closes the window.
    if (!check.Read()) return 1;
    return check.Run();
}

}  // namespace

int CB_TakeAndCheckNorm(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return TakeAndCheckNorm(call, widget, event, userData);
}

int CB_OkAndCheckNorm(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    // Held as a GwRef since the take-over and the boxes let events run that may close the frame.
    GwRef<> frame = ScalingFrameOf(widget);
    const int checked = TakeAndCheckNorm(call, widget, event, userData);
    // A window closed or a device changed meanwhile is left as the change
    // left it.
    if (!call.Unchanged()) return 1;
    // A passed check closes the window and updates the parent. Otherwise the Norm1 window is
    // opened from the parent and this window is closed.
    if (checked != 0) {
        if (frame) CB_CloseDeviceWindow_Update_Parent(frame, event, userData);
        return 1;
    }
    if (!frame) return 1;
    if (frame->parent() != nullptr)
        WithCallContext<CB_CallDeviceWindow>(frame->parent(), event, GwUD(kNorm1WindowName));
    // Checked again because calling the parent's device window may have closed the frame.
    if (frame) CB_CloseDeviceWindow(frame, event, userData);
    return 1;
}

int CB_1_200_ShowCalcTREFvalue(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    // Text user data also runs CB_ShowIf before the value is shown.
    if (userData.is_text()) CB_ShowIf(call, widget, event, userData);
    // Shown when there is no setup, when either parameter is absent or when a read failed.
    std::string text = "???";
    if (call.Setup() != nullptr) {
        WindowDevice device = call.Device();
        const DeviceResult<bool> present = device.Access(
            [](const ParaBase& base) { return base.IsPresent(kTuningBase) && base.IsPresent(kTuningPercent); });
        if (present.Changed()) return 1;
        if (*present) {
            const DeviceResult<double> reference = device.ReadDouble(kTuningBase);
            if (reference.Changed()) return 1;
            // The percent is read only after the base read succeeded; otherwise percent is built
            // from code -1 and value 0.0 without a device read.
            const DeviceResult<double> percent =
                reference.Ok() ? device.ReadDouble(kTuningPercent) : DeviceResult<double>(-1, 0.0);
            if (percent.Changed()) return 1;
            // The value is base × percent / 100, printed with six decimals; e.g. 200 and 50 give
            // 100.000000.
            if (percent.Ok()) text = platform::Format("%lf", *reference * *percent * 0.01);
        }
    } else if (!call.Unchanged()) {
        return 1;
    }
    widget->set_text(text);
    return 1;
}
