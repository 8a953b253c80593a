// The position-table editor "PosTabEditor": the four table parameters of a
// Ruvex drive as spreadsheets, edited on the active device or in a file.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_ref.h"

class GwCore;
class GwSpreadSheet;
class ParaBase;
class WindowCallContext;

// Poll record of the sheet timer.
inline constexpr uint32_t kSheetPollMaximumMs = 100000;
inline constexpr uint32_t kSheetPollWeightMs = 1000;
inline constexpr uint32_t kSheetPollMinimumMs = 500;
inline constexpr int kPosTabSheets = 4;
inline constexpr int kPosTabDeviceClass = 4;

struct PosTabEditorState {
    PosTabEditorState();
    ~PosTabEditorState();
    std::string FilePath;
    bool FileMode = false;
    bool CyclicUpdate = false;
    uint8_t DeviceClass = 0;
    bool Changed = false;
    GwRef<> SaveDevice;
    GwRef<> OptCycle;
    GwRef<> StatOffline;
    GwRef<> StatChanged;
    GwRef<> StatCycle;
    std::array<GwRef<GwSpreadSheet>, kPosTabSheets> Sheets{};
    // Shared: the active device's base stays while the table is open, even
    // after another device became active.
    std::shared_ptr<ParaBase> Base;
    std::shared_ptr<ParaBase> OwnBase;  // file mode
    GwRef<> Frame;
};

PosTabEditorState* GetPosTabEditor();
// Index of the sheet the cyclic update reads next.
extern int NextPosTabSheet;
void ResetPosTabEditorState();

// The parameter behind each sheet.
int PosTabSheetParameter(int sheet);
// Reads a cell text as the table parameter's value, by the reader of every
// typed value: wholly a number of the parameter's form, within minimum and
// maximum. False for any other text.
bool ReadPosTabCell(ParaBase& base, int number, const std::string& text, double* value);
bool IsValidPosTabCell(ParaBase& base, int number, const std::string& text);

int CB_CreatePosTabEditor(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ShowPosTabEditor(GwCore* widget, GwEvent* event, GwUD userData);
int CB_CreateSheet(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ShowSheet(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ResizeSheets(GwCore* widget, GwEvent* event, GwUD userData);
int CB_SpreadSheet(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_FocusOutSheet(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DeselectOtherSheets(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_SetCyleTimer(GwCore* widget, GwEvent* event, GwUD userData);
int CB_TimerPosTabUpdate(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ValueCycle(GwCore* widget, GwEvent* event, GwUD userData);
int CB_CheckDevice(GwCore* widget, GwEvent* event, GwUD userData);
int CB_SavePosTabToDevice(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_SavePosTabToFile(GwCore* widget, GwEvent* event, GwUD userData);
int CB_SaveChanges(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

// The window list's close of the editor: as the user's (the edit in a cell
// ended, the store question asked when something changed).
void ClosePosTabEditorAsTheUser();
