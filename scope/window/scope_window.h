// The oscilloscope window "DigitalScope": the drive's recorder set up (four
// channels, trigger, time base), started, stopped, triggered by hand, read
// and handed to the plot window or an outside plot tool, recordings repeated
// automatically, recorder setups saved and loaded, and the live values of the
// channel variables. All device work goes through one ScopeRecorder on a
// copy of the active device's parameter base.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "scope/recorder/scope_base.h"
#include "scope/recorder/scope_recorder.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_ref.h"

class GwCore;
class WindowCallContext;

inline constexpr char kScopeWindowName[] = "DigitalScope";
inline constexpr char kScopeChooserWindowName[] = "ChooseScopeEntry";
inline constexpr char kScopeVariableListName[] = "ScopeVariableList";

// The window's children, in the order CB_CreateScope looks them up.
enum ScopeWidget {
    kTrigCh0,
    kTrigCh1,
    kTrigCh2,
    kTrigCh3,
    kTrigLevel,
    kPreTrigVal,
    kChActiv0,
    kChActiv1,
    kChActiv2,
    kChActiv3,
    kChVal0,
    kChVal1,
    kChVal2,
    kChVal3,
    kChAct0,
    kChAct1,
    kChAct2,
    kChAct3,
    kChActTimer,
    kTmBaseVal,
    kFlashTmVal,
    kFlashTmFix,
    kTmBaseFix,
    kTrigModeRis,
    kTrigModeFall,
    kTrigModeBoth,
    kTrigModeAuto,
    kScopeStartButton,
    kScopeStopButton,
    kScopeReadButton,
    kStateField,
    kSlider,
    kUserTriggerButton,
    kScopeSetupButton,
    kAutoScopeButton,
    kAutoScopeStopButton,
    kSpecialPage,
    kScopeWidgetCount
};
extern const char* const kScopeWidgetNames[kScopeWidgetCount];

// What a recording start does: one recording, repeated recordings, or
// repeated recordings each into its own numbered files.
inline constexpr int kScopeSingleRecording = 0;
inline constexpr int kScopeRepeatedRecordings = 1;
inline constexpr int kScopeNumberedRecordings = 2;

// What a test reads of the window's state; the state itself belongs to the
// window's units.
struct ScopeWindowView {
    bool RecordingBusy = false;
    bool StopRequested = false;
    bool Repeat = false;
    bool RestorePending = false;
    int SerialMode = kScopeSingleRecording;
    int EngineSerial = 0;
    std::string RecordingFolder;
    std::shared_ptr<ScopeBase> Base;
    const ScopeRecorder* Engine = nullptr;
};
ScopeWindowView ScopeWindowNow();

// What the window lends its engine's parameter base.
ScopeWindowLink& TheScopeWindowLink();

int CB_CreateScope(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ShowScope(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ScopeDestroy(GwCore* widget, GwEvent* event, GwUD userData);

// Timers: the channel display, one live value per tick, and the start, stop
// and read buttons of the page "Special".
int CB_Scope_UpdateAct(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_Scope_StartActValTimer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ActUpdate(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ShowSpecialPage(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_TimerSpecialPage(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

// Trigger, times and channels.
int CB_Scope_UpdateTrigger(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_Scope_UpdateTime(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_TrigChan(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_TrigLevel(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_SetTrigMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_PreTrigVal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_TmBaseVal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_FlashTmVal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_SetFlashTmEditable(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ChActiv(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

// The variable chooser "ChooseScopeEntry".
int CB_ChVal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_CreateScopeVariableList(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ShowScopeVariableList(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ScopeListDefault(GwCore* widget, GwEvent* event, GwUD userData);

// The recorder and the recording loop.
int CB_StartDeviceScope(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_StopDeviceScope(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ReadDeviceScope(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_UserTrigger(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ScopeStartSerialOverwrite(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ScopeSetSerial(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ScopeStopSerial(GwCore* widget, GwEvent* event, GwUD userData);

// Recorder setup files (".scs").
int CB_ScopeSetupWrite(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ScopeSetupRead(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

// Every callback of the oscilloscope window and its chooser under its name,
// ended by the null entry; the program joins it into its general table.
const GwFuncDesc* ScopeWindowCallbacks();
