// The state of the one parameter editor window: the edited base and how it is
// edited, the keypad-group records of its tree, the list source and the search
// criteria, the children of its window and the dialogs it opened.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_ref.h"

class DeviceSetupContext;
class GwCore;
class WindowCallContext;
class GwMultiList;
class GwToggle;
class GwTree;
class ParaBase;
struct ParameterEntry;

// Slots of the keypad-group table; a base that reports more groups has the
// first 128 in the tree and the group lists.
inline constexpr int kMaxKeypadGroupRecords = 128;
inline constexpr int kListColumns = 7;
// Where the editor list takes its parameters from.
inline constexpr int kSourceKeypadGroup = 0;
inline constexpr int kSourceSearch = 1;
inline constexpr int kSourceEmpty = 2;
inline constexpr int kSourceUserGroup = 3;
// Poll record of the list timer: maximum, interval at 9600 baud, minimum.
inline constexpr uint32_t kListPollMaximumMs = 100000;
inline constexpr uint32_t kListPollWeightMs = 400;
inline constexpr uint32_t kListPollMinimumMs = 150;
inline constexpr uint32_t kFirstTickMs = 500;

// One dialog the editor opened: the value dialog of a parameter's element
// ("ParaEdit") or the field dialog of an array parameter ("ParaField"). It
// holds what it shows by number, never by an entry of a table (the editor's
// table is replaced when the device is made active again), and the device it
// was opened on, so that its OK writes that parameter of that device or
// nothing.
struct ParameterDialog {
    enum class Kind { kValue, kField };
    Kind Type = Kind::kValue;
    int Number = 0;
    int Element = 0;
    // The device the dialog was opened on (the editor's Device then).
    std::weak_ptr<ParaBase> Device;
    // The dialog, once it took the record (from inside its load).
    GwRef<> Window;
    bool Loaded = false;
    // Whether the user level lets the value be written (value dialog).
    bool Editable = false;
    // The value is chosen from the parameter's value texts (value dialog).
    bool UsesValueTexts = false;
};

struct KeypadGroupRecord {
    char Name[20] = {};
    char MenuText[128] = {};
    int32_t GroupNumber = 0;
};

struct ParameterEditorState {
    ParameterEditorState();
    ~ParameterEditorState();
    ParameterEditorState(const ParameterEditorState&) = delete;
    ParameterEditorState& operator=(const ParameterEditorState&) = delete;

    std::array<KeypadGroupRecord, kMaxKeypadGroupRecords> Groups{};
    uint16_t GroupCount = 0;
    uint16_t LastGroup = 0;
    uint16_t GroupIndex = 0;
    int Source = kSourceKeypadGroup;
    int PreviousSource = kSourceKeypadGroup;
    int KeypadGroup = 0;
    int OnlyEditable = 0;
    int CyclicUpdate = 0;
    // Shared with their owners while the editor is open: a context that its
    // owner retires (the device activated again) stays until the editor
    // follows the new one.
    std::shared_ptr<ParaBase> Base;
    std::shared_ptr<DeviceSetupContext> Context;
    std::shared_ptr<DeviceSetupContext> OwnContext;  // Offline and File mode
    // The device the editor edits: online the base the program holds for the
    // active device, else the editor's own copy of the base it was opened on.
    // Its dialogs act only while it is still theirs.
    std::weak_ptr<ParaBase> Device;
    // Online, the editor works on the active device's setup context, which
    // an activation of the device replaces: the program hands the new one
    // here (ParameterEditorFollower), and the editor takes it with its base.
    // Empty ones (the device was uncoupled) leave the editor on no device.
    void FollowActiveDevice(const std::shared_ptr<DeviceSetupContext>& setup, const std::shared_ptr<ParaBase>& device);
    uint8_t ValueTextOption = 0;
    bool WholeList = false;
    bool Initialised = false;
    int UserGroup = 0;
    std::string DialogName = "ParaEdit";

    // The dialogs the editor opened, one per parameter and element (value
    // dialogs) or per parameter (field dialogs).
    std::vector<std::unique_ptr<ParameterDialog>> Dialogs;
    // The record of an open dialog of that kind, number and element (any
    // element for a field dialog); null when there is none.
    ParameterDialog* FindDialog(ParameterDialog::Kind type, int number, int element);
    // A record for a dialog about to be loaded; the dialog's first callback,
    // which runs inside the load, takes it (ClaimDialog).
    ParameterDialog* AddDialog(ParameterDialog::Kind type, int number, int element);
    // The record of `window`; null when it has none.
    ParameterDialog* DialogOf(const GwCore* window);
    // The record of `window`, else the one being loaded, which becomes
    // `window`'s; null when neither.
    ParameterDialog* ClaimDialog(GwCore* window);
    // Forgets the record of `window` (it closed), and records whose dialog
    // is gone.
    void ForgetDialog(GwCore* window);
    // Whether `dialog` was opened on the device the editor edits now and
    // that device is still there: only then does it read or write.
    bool IsOnItsDevice(const ParameterDialog& dialog) const;

    // Search criteria and the search window.
    int16_t SearchSCGroup = -1;
    int16_t SearchKPGroup = -1;
    char SearchName[6] = {};
    char SearchNumber[4] = {};
    bool SearchConfirmed = false;
    int IsNumberState = 0;
    int IsNameState = 0;
    int IsKPGroupState = 0;
    int IsSCGroupState = 0;
    GwRef<> SearchWindow;
    bool FirstSearchShow = true;
    bool SearchListUsed = false;

    // Children of the editor window.
    GwRef<> Window;
    GwRef<GwMultiList> ParaList;
    GwRef<GwTree> GroupTree;
    GwRef<> ParaGroup;
    GwRef<GwToggle> OnlyEditablePara;
    GwRef<GwToggle> ParaUpdate;
    GwRef<> ValueTextLang;
    GwRef<> UserGroupItem;
    GwRef<> StoreDevice;
    GwRef<> Save;
    GwRef<> SaveAsDevice;
    GwRef<> StateOnline;
    GwRef<> StateUpdate;
    GwRef<> StateOnlyEditable;
    GwRef<> StateLevel;
    GwRef<> StateChanged;

    std::array<int, kListColumns> SavedSorting{};
    int SavedSortColumn = 0;
    int ExpandFields = 0;
    int Mode = 0;
    bool Changed = false;

    // Device access of the editor, in the caller's context: nothing outside
    // Online mode; a failure stops the list timer while its box is shown.
    // True on success. An access lets events run: once the call's world
    // changed (the editor or its dialog closed, the devices changed) the
    // answer is false, no box is shown, and the state may be gone: the
    // caller then touches nothing of it.
    bool ReadFromDevice(WindowCallContext& call, GwCore* parent, int number, int element, int count);
    bool RefreshDescription(WindowCallContext& call, GwCore* parent, int number);
    bool WriteToDevice(WindowCallContext& call, int number, GwCore* parent, int element, int count);
    void StopListTimer();
    void StartListTimer();
    // Marks what the list source lists, saves the source and fills the list.
    void RebuildSelection();
    // Marks what the list source lists in the table.
    void MarkListed();
    void FillList();
    // Rewrites the value texts of the visible rows that changed.
    void RefreshVisibleValues();
    // The device class of the edited base (parameter 91 rounded down to a
    // multiple of 1000).
    unsigned DeviceClass() const;
    // The keypad-group records and the tree.
    void BuildGroupTree();
    // Writes the list source into "PCHOOSE_LIST_<class>" and names it in
    // ParaGroup.
    void SaveListSource();
    // The "ParaEdit" text of `key` (at most 64 characters).
    static std::string EditText(const char* key);
};

// The stored device code (parameter 91) of a base; 0 without one.
uint32_t StoredDeviceCode(const ParaBase& base);

// The editor of the program, null while none is open.
ParameterEditorState* GetParameterEditor();
// Index of the next list row the list timer reads.
extern uint16_t NextListRow;
// Ends an open editor's state without closing windows (tests).
void ResetParameterEditorState();
// Makes a new state (replacing an old one); the editor callbacks own it.
ParameterEditorState* MakeParameterEditorState();
void DropParameterEditorState();
