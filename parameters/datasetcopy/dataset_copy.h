// Copying a drive's data set between a parameter base file and the active
// device, optionally limited to one SC group, with the script text the
// device keeps in parameter 89. Each direction takes two steps: the first
// chooses the file and opens a script window ("Script", "Group" and, towards
// the device, "SaveIt"); the window's button does the copy.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/core/gw_event.h"

class GwCombo;
class GwCore;
class ParaBase;
class dstring;

inline constexpr char kCopyDataToDeviceWindow[] = "3_CopyDataToDevice";
inline constexpr char kCopyDeviceToFileWindow[] = "3_CopyDeviceToFile";

// Device parameters of the copy.
inline constexpr int kScriptParameter = 89;
inline constexpr int kStoreDataSetParameter = 150;  // 1 stores the set permanently
inline constexpr int kPlcRunParameter = 450;        // 0 stops the PLC, 1 starts it
inline constexpr int kPlcStateParameter = 452;
inline constexpr int kPlcWasRunningState = 2;

// The group table: entry 0 stands for "Alle", entry k for the group of the
// k-th list item, then the end mark 0. Room for "Alle", every group a byte can
// name (1 to 255) and the end mark.
inline constexpr int kCopyGroupTableSize = 257;
using CopyGroupTable = std::array<uint8_t, kCopyGroupTableSize>;

// The directions of the copy; each has its remembered folder.
enum class CopyDirection { kToDevice = 0, kToFile = 1 };

// --- first and second steps (callbacks; each returns 1) ---

// Chooses a parameter base file, checks it against the active device and
// opens "3_CopyDataToDevice" with the file's script text and groups.
int RunCopyFileData2Device(GwCore* widget, GwEvent* event, GwUD data);
// The button of "3_CopyDataToDevice": writes the chosen file's data set
// (limited to the chosen group), the script and, when "SaveIt" was ticked, the
// store command into the active device, stopping its PLC project meanwhile.
int CB3_DoCopyFileData2Device(GwCore* widget, GwEvent* event, GwUD data);
// Chooses a target file, reads the device's script text and opens
// "3_CopyDeviceToFile".
int RunCopyDevice2File(GwCore* widget, GwEvent* event, GwUD data);
// The button of "3_CopyDeviceToFile": reads the device's data set and writes
// it as the chosen file set, with the script and the group filter.
int CB3_DoCopyDevice2File(GwCore* widget, GwEvent* event, GwUD data);

// The device write of the copy to the device: the data set of `fileBase`, then
// the script, each retried while the user answers warning 5 with yes. False
// after a "No", and when the device refused the set before writing anything.
// True at once for a file base that is not loaded.
bool WriteFileDataSetToDevice(GwCore* widget, ParaBase& fileBase, const dstring& script);

// The warning that a file set was made for another device type: main message
// 114 as a format for the type names of both device type numbers.
void ShowOtherDeviceTypeWarning(uint16_t fileCode, uint16_t deviceCode, GwCore* parent);

// --- what a copy says ---

// What the check of a chosen file found: a file to go on with, or one the
// user answered with choosing another file, or with giving up.
enum class FileCheck { kUsable, kChooseAnother, kGiveUp };

// Checks the D file of a data set chosen for a copy into the device before
// anything else is asked: an empty file, one cut short and one that is no
// data set each get their own warning (a "Parameter file error", never a
// device access error), which asks whether to choose another file. A
// missing file passes: its load says so.
FileCheck CheckDataSetFileForCopy(const std::string& dPath, GwCore* parent);
// After the file set was read into `file`: its load error as a parameter
// file error that asks whether to choose another file, or info 13 for a set
// that holds no device's data (the user gives up then).
FileCheck CheckLoadedDataSetFile(ParaBase& file, GwCore* parent);
// The load error of `file` as a parameter file error that asks whether to
// choose another file: kChooseAnother for Yes, else kGiveUp.
FileCheck AskAfterFailedLoad(ParaBase& file, GwCore* parent);
// The load error of `file` in a box of `kind` titled as a parameter file
// error.
void ShowDataSetFileError(const ParaBase& file, int kind, GwCore* parent);
// Before the risk note: whether the data set of `dataSet` and the listed
// parameters of `listed` (each when given and loaded) fit `device`, every
// parameter with the device's type and element count. Else a parameter file
// error naming the parameter and both types or sizes, and false: a file that
// does not fit changes nothing in the device.
bool CheckFileFitsDevice(const ParaBase& device, const ParaBase* dataSet, const ParaBase* listed, GwCore* parent);
// The word that ends a copy of the device into the file shown as `shownPath`
// from the base `read` that read the device: done, and which arrays the file
// holds only the first elements of.
void ShowDeviceWrittenToFile(const std::string& shownPath, const ParaBase& read, GwCore* parent);
// After a failed read of the device's data set for a copy into a file:
// whether to read again. A silent device (no answer, the line gone) gives
// one error box with the word that no file was written, and false; any
// other failure asks with error 5, and when that is not confirmed says that
// no file was written.
bool AskReadDataSetAgain(ParaBase& base, GwCore* parent);
// After a failed write of the file set `base` for a copy into a file: a
// parameter file error with OK alone (writing again into the same full disk
// or folder without rights changes nothing) that names the file and the
// system's reason, and that says that no file was written when
// `nothingWritten` (no part of the set was written before).
void ShowFileSetNotWritten(const ParaBase& base, bool nothingWritten, GwCore* parent);
// After a failed data-set write into the device: one warning that says why
// it failed and, where the write had started, that the device holds a
// partly written set (from which parameter on, or that the device did not
// confirm the set) and what to do, asking whether to write the data set
// again; true for Yes. A write that sent nothing asks only whether to write
// the parameters again.
bool AskWriteDataSetAgain(const ParaBase& device, GwCore* parent);
// The closing word of a copy of `path` into `device`: it is done and, when
// the copy wrote the data set loaded in `file` (null when it did not), the
// parameters of the file the device did not take and the file's other
// firmware version, when there are any.
void ShowCopiedIntoDevice(const std::string& path, const ParaBase& device, const ParaBase* file, GwCore* parent);

// --- the group list and its filter ---

// Fills `list` with "Alle" and every SC group of parameter 11 (1 to the low
// byte of its maximum) that is in use in `source`: a group with a parameter
// of the data set (transfer flag set) for the copy to the device, a group
// with any present parameter for the copy to a file. Records the groups in
// the group table, shows 12 items and selects item 0.
void FillGroupList(GwCombo* list, ParaBase& source, CopyDirection direction);
// Clears the transfer flag of every present entry of `base` outside the group
// of list item `item`. Item 0 ("Alle"), no selection (-1) and an item the
// table does not hold leave every flag as it is.
void ApplyCopyGroupFilter(ParaBase& base, int item);

// --- program-wide state ---

// The file the last first step chose (at most 259 characters).
const std::string& ChosenCopyPath();
const CopyGroupTable& CopyGroups();
// The folder a direction's file selector starts in: the user data directory
// until the user ended a choice in another.
std::string RememberedCopyFolder(CopyDirection direction);
