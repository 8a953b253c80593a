/*
 * Handles the compare window, its options window and the report that a compare writes.
 * CB_ShowCompare chooses the device or the file side by whether a device is online and reloads the
 * options from the main profile. The three file choosers fill a named text field and remember
 * their directory in one process-wide state that a reset hook empties. CB_CompareOk opens the
 * report file, and WriteReport fills it: set 1 is the device's data or a file, loaded into the
 * shared compare base, and set 2 is the active base's defaults or another file. ShowReport then
 * starts the external editor or opens the result window. The options callbacks move
 * TheCompareBase().Options to and from the options window's toggles, and CB_HideCompare saves them
 * to the profile.
 */
#include "paratools/compare/compare_window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/main/window_call_context.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "parameters/values/dstring.h"
#include "paratools/compare/para_compare_base.h"
#include "paratools/print/device_link.h"
#include "paratools/print/print_date.h"
#include "paratools/print/text_output_file.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/system/program_start.h"
#include "platform/system/system_error.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"

namespace {

constexpr int kDeviceReadActivity = 3;
// The compare base is pointed at this file set before a device copy, so the device's texts and
// strings land here and never in a file set the user chose as set 1 earlier.
constexpr char kDeviceCopyFileSet[] = "..\\TMP\\Compare.00D";
// Numbers of main message texts for the report header; Label fills kDeviceSide and kDefaults with
// type name and version, kFileSide with path, type name and version.
enum Label : int {
    kReportTitle = 90,
    kSet1 = 91,
    kSet2 = 92,
    kDeviceSide = 94,
    kFileSide = 95,
    kDefaults = 96,
    kDifferences = 97
};

// The directories the three file choosers remember for the program's run.
struct CompareWindowState {
    std::string ParaBaseDirectory;
    std::string FileDirectory;
    std::string EditorDirectory;
};
// A function-local static, made on first use and shared by every chooser call until the reset hook
// below replaces it.
CompareWindowState& TheCompareWindowState() {
    static CompareWindowState state;
    return state;
}
// The lambda puts all three remembered directories back to empty, so each chooser starts again in
// its first directory.
platform::ResetHook CompareWindowResetHook([] { TheCompareWindowState() = CompareWindowState{}; });

// Null when the child is missing or is not a toggle; IsOn reads that as off.
GwToggle* Toggle(GwCore* frame, const char* name) { return dynamic_cast<GwToggle*>(frame->child(name)); }
bool IsOn(GwCore* frame, const char* name) {
    GwToggle* t = Toggle(frame, name);
    return t != nullptr && t->is_checked();
}
// A missing widget gives an empty text, which WriteReport treats like an empty path.
std::string TextOf(GwCore* frame, const char* name) {
    GwCore* w = frame->child(name);
    return w != nullptr ? w->text() : std::string();
}

std::string TitleText(const char* key) {
    char text[kMessageTextSize];
    GetMessageText(text, kTitlesSection, key, kMessageTextSize);
    return text;
}

// A file chooser whose choice goes into the widget named by the caller's
// user data.
int ChooseInto(GwCore* widget, const GwUD& userData, const char* titleKey, const char* filter, std::string& remembered,
               const std::string& firstDir) {
    GwFileSelector chooser(widget->frame());
    chooser.set_title(TitleText(titleKey));
    chooser.set_filter(filter);
    // Starts in the directory of the last choice made this run, or in firstDir while none was
    // made.
    chooser.set_directory(remembered.empty() ? firstDir : remembered);
    // A cancel or a bad selection returns 0 and changes neither the remembered directory nor the
    // target field.
    if (!chooser.go() || !chooser.selection_ok()) return 0;
    remembered = chooser.directory();
    // The user data names the target widget in the chooser's frame; without such a widget the
    // directory is still remembered and 1 returned.
    if (GwCore* target = widget->frame()->child(userData.string())) target->set_text(chooser.selection());
    return 1;
}

std::string TypeName(ParaBase& base) {
    // Starts at 0, which is the value GetDeviceTypeName receives when the read does not set it.
    uint16_t type = 0;
    base.GetValueU16(kDeviceCodeParameter, &type);
    return GetDeviceTypeName(type);
}
std::string Version(ParaBase& base) { return base.FormatStoredValue(kFirmwareVersionParameter, 0, false); }
// FormatChecked fills the numbered message text with args in order; only the formatted text is
// kept.
std::string Label(int n, const std::vector<platform::FormatArg>& args) {
    return platform::FormatChecked(MainMessageText(n), args).text;
}

// Writes the report; false when it ended early. The device's read lets
// events run: a compare window closed, the devices uncoupled or another
// device made active meanwhile ends the report without a box.
bool WriteReport(WindowCallContext& call, GwCore* frame, TextOutputFile& out) {
    // Set 1 always goes through the shared compare base, whose Options also name the report file
    // and the viewer.
    ParaCompareBase& side1 = TheCompareBase();
    out.Put(MainMessageText(kReportTitle) + " " + PrintDateText() + "\n\n");
    if (IsOn(frame, "Toggle1_Device")) {
        // Nothing is read from a device that is not there. The base is held
        // for the read where its owner shares it (the application object
        // does), so an uncoupling meanwhile frees nothing under it.
        ServicesHooks* hooks = GetServicesHooks();
        // A shared reference when the services hooks give one, else the raw active base, so the
        // read works without an owner that shares it.
        const std::shared_ptr<ParaBase> held = hooks != nullptr ? hooks->ActiveParaBaseRef() : nullptr;
        ParaBase* active = held != nullptr ? held.get() : ToolsActiveBase();
        // The comma expression shows the box and then returns false.
        if (!ToolsHaveOnlineDevice() || active == nullptr) return ShowErrorMessage(kNoParaBaseMessage, frame), false;
        // The read runs inside call.Transfer, and the activity message lives only as long as the
        // read.
        const DeviceResult<int> read = call.Transfer([&] {
            ActivMessage activity(kDeviceReadActivity, frame);
            return active->ReadBusData(false);
        });
        // Checked before Ok, so that after a change of world no error box uses the frame or the
        // base the read began with.
        if (read.Changed()) return false;
        if (!read.Ok()) {
            // The box goes through call.Confirm; its answer is not used.
            [[maybe_unused]] const Answer told =
                call.Confirm([&] { return ShowErrorMessageFor(kParaBaseErrorMessage, active, frame); });
            return false;
        }
        // The copy writes the device's value texts and strings into the compare
        // base's own file set: never into a file set compared before.
        side1.InitFile(kDeviceCopyFileSet);
        if (side1.CopyBase(*active) != kParaOk) return ShowErrorMessageFor(kParaBaseErrorMessage, &side1, frame), false;
        out.Put(MainMessageText(kSet1) + ":\t\t" + Label(kDeviceSide, {TypeName(side1), Version(side1)}) + "\n");
    } else {
        const std::string path = TextOf(frame, "File1");
        // An empty File1 ends the report without a box, and the caller then shows no report.
        if (path.empty()) return false;
        side1.InitFile(path.c_str());
        if (side1.ReadFileBase() != kParaOk) return ShowErrorMessageFor(kParaBaseErrorMessage, &side1, frame), false;
        out.Put(MainMessageText(kSet1) + ":\t\t" + Label(kFileSide, {path, TypeName(side1), Version(side1)}) + "\n");
    }
    // Starts as an empty base, which the defaults branch replaces with a copy of the active base.
    auto side2 = std::make_unique<ParaBase>();
    const std::string differences = "\n\n" + MainMessageText(kDifferences) + ":\n-------------\n";
    if (IsOn(frame, "Toggle2_DeviceDefault")) {
        ParaBase* active = ToolsActiveBase();
        if (!ToolsHaveOnlineDevice() || active == nullptr) return ShowErrorMessage(kNoParaBaseMessage, frame), false;
        // A copy of the active base, not read from the bus; a copy without a loaded table ends the
        // report with a box.
        side2 = std::make_unique<ParaBase>(*active);
        if (!side2->TableLoaded) return ShowErrorMessageFor(kParaBaseErrorMessage, side2.get(), frame), false;
        out.Put(MainMessageText(kSet2) + ":\t\t" + Label(kDefaults, {TypeName(*side2), Version(*side2)}) + differences);
        // The compare's result becomes whether the report counts as complete.
        return CompareWithDefaults(side1, *side2, out.get());
    }
    const std::string path = TextOf(frame, "File2");
    if (path.empty()) return false;
    side2->InitFile(path.c_str());
    if (side2->ReadFileBase() != kParaOk) return ShowErrorMessageFor(kParaBaseErrorMessage, side2.get(), frame), false;
    out.Put(MainMessageText(kSet2) + ":\t\t" + Label(kFileSide, {path, TypeName(*side2), Version(*side2)}) +
            differences);
    return CompareBases(side1, *side2, out.get());
}

void ShowReport(GwCore* frame) {
    const CompareOptions& o = TheCompareBase().Options;
    if (o.ExternEditor) {
        // The argument list repeats the editor as its first entry and then gives the report path,
        // each quoted so paths with blanks stay whole; a failed start shows errno's reason.
        if (platform::StartProgram(o.Editor, {"\"" + o.Editor + "\"", "\"" + o.OutFile + "\""}, false) != 0)
            ShowErrorTextBox(std::strerror(errno), frame);
        return;
    }
    // An open result window is closed first, so the window loaded next shows the new report.
    TheWindowHandler().CloseByName(kCompareResultWindow);
    GwCore* window = GwRcMgr::load(GetMainWindow(), kCompareResultWindow);
    if (window == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, frame);
        return;
    }
    // The report is loaded from the closed file into the Report field; without that field the
    // window opens empty.
    if (auto* text = dynamic_cast<GwEdit*>(window->child("Report"))) text->set_text_file(o.OutFile);
    TheWindowHandler().Add(window, 1);
    window->show();
}

void ShowOptions(GwCore* frame) {
    const CompareOptions& o = TheCompareBase().Options;
    const char* names[] = {"ActualValues",
                           "FixValues",
                           "NonFixValues",
                           "OnlyDataSetPara",
                           "Level4",
                           "Level5",
                           "Level6",
                           "OutFile",
                           "Editor",
                           "ExternEditor",
                           "TextWindow"};
    // All eleven names are checked before any is touched, so one missing child leaves the window
    // as it was.
    for (const char* name : names)
        if (frame->child(name) == nullptr) {
            ShowErrorMessage(kWindowMissingMessage, frame);
            return;
        }
    Toggle(frame, "ActualValues")->set_checked(o.ActualValues != 0);
    Toggle(frame, "FixValues")->set_checked(o.FixValues != 0);
    Toggle(frame, "NonFixValues")->set_checked(o.NonFixValues != 0);
    Toggle(frame, "OnlyDataSetPara")->set_checked(o.OnlyDataSetPara != 0);
    // Any level other than 5 or 6, such as 0 or 7, checks Level4, and exactly one of the three
    // level toggles ends up checked.
    const char* level = o.Level == 5 ? "Level5" : o.Level == 6 ? "Level6" : "Level4";
    for (const char* l : {"Level4", "Level5", "Level6"}) Toggle(frame, l)->set_checked(std::strcmp(l, level) == 0);
    frame->child("OutFile")->set_text(o.OutFile);
    frame->child("Editor")->set_text(o.Editor);
    Toggle(frame, "ExternEditor")->set_checked(o.ExternEditor != 0);
    Toggle(frame, "TextWindow")->set_checked(o.TextWindow != 0);
    // ContEditor is optional and shown only while the external editor is chosen.
    if (GwCore* editor = frame->child("ContEditor")) o.ExternEditor ? editor->show() : editor->hide();
    // FixValues shows its stored state but can never be changed here; CB_SetCompareOptions still
    // reads it back.
    frame->child("FixValues")->disable();
}

}  // namespace

int CB_ShowCompare(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget->frame();
    GwToggle* device1 = Toggle(frame, "Toggle1_Device");
    GwToggle* file1 = Toggle(frame, "Toggle1_File");
    GwCore* cont1 = frame->child("ContFile1");
    GwToggle* defaults2 = Toggle(frame, "Toggle2_DeviceDefault");
    GwToggle* file2 = Toggle(frame, "Toggle2_File");
    GwCore* cont2 = frame->child("ContFile2");
    // A missing widget still returns 1; the global cursor is reset to 0 on both paths.
    if (!device1 || !file1 || !cont1 || !defaults2 || !file2 || !cont2) {
        GwCore::set_global_cursor(0);
        ShowErrorMessage(kWindowMissingMessage, frame);
        return 1;
    }
    // Online: the device side is chosen and enabled, File1's field hidden, and the defaults side
    // enabled; offline, both device choices are disabled.
    if (ToolsHaveOnlineDevice()) {
        device1->set_checked(true);
        file1->set_checked(false);
        cont1->hide();
        device1->enable();
        defaults2->enable();
    } else {
        device1->disable();
        defaults2->disable();
        file1->set_checked(true);
        cont1->show();
    }
    // Set 2 always starts as a file, whichever side 1 takes.
    defaults2->set_checked(false);
    file2->set_checked(true);
    cont2->show();
    // Reloading on each show overwrites options that were set in memory but not yet saved by
    // CB_HideCompare.
    LoadCompareOptions(TheCompareBase().Options, MainProfile(), kCompareSettingsSection);
    GwCore::set_global_cursor(0);
    return 1;
}

int CB_SearchParaBase(GwCore* widget, GwEvent*, GwUD userData) {
    return ChooseInto(
        widget, userData, "ChooseParaBaseFile", "*.00d", TheCompareWindowState().ParaBaseDirectory, GetUserDataDir());
}

int CB_SearchFile(GwCore* widget, GwEvent*, GwUD userData) {
    return ChooseInto(widget, userData, "ChooseFile", "*.txt", TheCompareWindowState().FileDirectory, "..\\TMP");
}

int CB_SearchEditor(GwCore* widget, GwEvent*, GwUD userData) {
    return ChooseInto(widget, userData, "ChooseCompareEditor", "*.*", TheCompareWindowState().EditorDirectory, ".\\");
}

int CB_CompareOk(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget->frame();
    // With File2 chosen but empty, nothing happens, not even the opening of the report file.
    if (IsOn(frame, "Toggle2_File") && TextOf(frame, "File2").empty()) return 1;
    const std::string path = TheCompareBase().Options.OutFile;
    TextOutputFile out(path);
    if (!out.IsOpen()) {
        // A report that cannot be written is said, not skipped in silence.
        ShowErrorTextBox(platform::ErrorWithCause("\"" + path + "\"", errno).c_str(), frame);
        return 1;
    }
    const bool complete = WriteReport(call, frame, out);
    // Closed before the report is shown, so the editor or result window reads the whole file.
    out.Close();
    // Shown only when the report is complete and the compare window still exists, so a closed
    // frame is never used.
    if (complete && call.WindowOpen()) ShowReport(frame);
    return 1;
}

int CB_HideCompare(GwCore* widget, GwEvent*, GwUD) {
    // The window is deleted before the options are saved; the saved options are what the next
    // CB_ShowCompare loads.
    TheWindowHandler().DeleteWindow(widget->frame());
    GwProfile* profile = MainProfile();
    SaveCompareOptions(TheCompareBase().Options, profile, kCompareSettingsSection);
    return 1;
}

int CB_ShowCompareOptions(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget->frame();
    // The same callback also serves a button in the options window itself, where it only refreshes
    // the fields.
    if (frame->name() != kCompareOptionsWindow) {
        // Called from the compare window: open its options window.
        GwCore* options = GwRcMgr::load(frame, kCompareOptionsWindow);
        if (options == nullptr) {
            ShowErrorMessage(kWindowMissingMessage, frame);
            return 0;
        }
        TheWindowHandler().Add(options, 0);
        ShowOptions(options);
        options->show();
        return 1;
    }
    ShowOptions(frame);
    return 1;
}

int CB_SetCompareOptions(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget->frame();
    CompareOptions& o = TheCompareBase().Options;
    o.ActualValues = IsOn(frame, "ActualValues");
    o.FixValues = IsOn(frame, "FixValues");
    o.NonFixValues = IsOn(frame, "NonFixValues");
    o.OnlyDataSetPara = IsOn(frame, "OnlyDataSetPara");
    // Later level toggles win: with Level4 and Level6 both on, Level is 6; with none on, Level
    // keeps its value.
    if (IsOn(frame, "Level4")) o.Level = 4;
    if (IsOn(frame, "Level5")) o.Level = 5;
    if (IsOn(frame, "Level6")) o.Level = 6;
    o.OutFile = TextOf(frame, "OutFile");
    o.Editor = TextOf(frame, "Editor");
    o.ExternEditor = IsOn(frame, "ExternEditor");
    o.TextWindow = IsOn(frame, "TextWindow");
    // The options change only in memory and reach the profile when the compare window hides; the
    // options window is hidden, not deleted.
    frame->hide();
    return 1;
}

int CB_ResetCompareOptions(GwCore* widget, GwEvent*, GwUD) {
    // Default options go into memory at once and are shown in the window.
    TheCompareBase().Options = CompareOptions{};
    ShowOptions(widget->frame());
    return 1;
}

int CB_HideCompareOptions(GwCore* widget, GwEvent*, GwUD) {
    // Under each of its three names it deletes whatever frame the pressed widget sits in.
    TheWindowHandler().DeleteWindow(widget->frame());
    return 1;
}
