/*
 * Runs the parameter print wizard. It starts on a start page for format, comment and destination.
 * Optional assistant pages 1 to 3 set columns and font, groups and levels, and sort, cluster and
 * mark. A preview window and a run then print, or write a text or spreadsheet file. All callbacks
 * share one process-wide PrintWizardState reached through State(), which a reset hook restores to
 * its defaults. OfferPrintBase must come before the start page is created. CB0_CreatePrintPara0
 * then fixes the base and creates the settings that every later callback checks for null. The base
 * is held weakly and locked again at each step, because it may go during any wait for the user or
 * the device.
 */
#include "paratools/print/print_wizard.h"

#include <algorithm>

#include "app/main/window_call_context.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/wait.h"
#include "parameters/parabase/para_base.h"
#include "paratools/print/external_viewers.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_toggle_list.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/draw/gw_printer.h"
#include "toolkit/profile/gw_profile.h"

namespace {

constexpr int kSettingsFileMessage = 12343;
constexpr unsigned kReplaceFileQuestion = 2979;
constexpr int kDeviceReadActivity = 3;
constexpr int kPrintingActivity = 12;
constexpr uint32_t kPageWaitMs = 100;
// Row 5 of the levels list (level 5) stands for the highest level when the user has it. Users
// above this level may also open the assistant for any format.
constexpr int kExpandableUserLevel = 5;

constexpr char kPage1[] = "PrintPara1";
constexpr char kPage2[] = "PrintPara2";
constexpr char kPage3[] = "PrintPara3";
constexpr char kCommentWindow[] = "ParaComment";
constexpr char kPreviewWindow[] = "ShowParaPrint";
constexpr char kFrameDefinition[] = "PrintFrame";
constexpr char kPropertiesDefinition[] = "ParaProperties";

PrintWizardState& State() {
    static PrintWizardState state;
    return state;
}

// Restores a default-constructed state, dropping settings, jobs and both base references.
platform::ResetHook ResetState([] { State() = PrintWizardState{}; });

template <typename T>
T* Find(GwCore* frame, const char* name) {
    // Gives null both for a null frame and for a child that is missing or of another type.
    return frame != nullptr ? dynamic_cast<T*>(frame->child(name)) : nullptr;
}

bool IsOn(GwCore* frame, const char* name) {
    auto* t = Find<GwToggle>(frame, name);
    return t != nullptr && t->is_checked();
}

void ClosePage(GwCore* page) {
    // Destroys the page only while the resource manager still knows it, so a page already gone is
    // not destroyed twice.
    if (page != nullptr && GwRcMgr::is_valid_child(page)) page->destroy();
}

// Error message 7 and the page closed.
int Refuse(GwCore* page) {
    ShowErrorMessage(kWindowMissingMessage, page);
    ClosePage(page);
    return 1;
}

// The base being printed for one step, or null once it went: then error
// message 6 (no data) is shown and the page closed.
std::shared_ptr<ParaBase> BaseForStep(GwCore* page) {
    std::shared_ptr<ParaBase> base = State().base.Lock();
    if (base == nullptr) {
        ShowErrorMessage(kNoParaBaseMessage, page);
        ClosePage(page);
    }
    return base;
}

// Loads the next page with the base as its user data instead of `page`.
int GoToPage(GwCore* page, const char* next) {
    const std::shared_ptr<ParaBase> base = BaseForStep(page);
    if (base == nullptr) return 1;
    // The next page is loaded under the same parent. If loading fails, the current page stays open
    // so the user can go on from it.
    GwCore* window = GwRcMgr::load(page->parent(), next);
    if (window == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, page);
        return 1;
    }
    // The base goes to the next page as its user data. The old page is closed only after the new
    // one exists.
    window->set_user_data(GwUD(static_cast<void*>(base.get())));
    ClosePage(page);
    window->show();
    return 1;
}

// Child 0 of a hidden definition; null when it cannot be loaded.
GwCore* LoadDefinitionContent(const char* name, GwCore** window) {
    *window = GwRcMgr::load(nullptr, name);
    return *window != nullptr ? (*window)->child(0) : nullptr;
}

// Each child text of the frame definition becomes a frame text, in order, and the logo child
// supplies the bitmap. Each properties child gives a caption and its "print_width" attribute; atoi
// turns text that is not a number into 0.
bool LoadFrameAndProperties() {
    PrintWizardState& s = State();
    GwCore* frameWindow = nullptr;
    GwCore* propertiesWindow = nullptr;
    GwCore* texts = LoadDefinitionContent(kFrameDefinition, &frameWindow);
    GwCore* entries = LoadDefinitionContent(kPropertiesDefinition, &propertiesWindow);
    const bool ok = texts != nullptr && entries != nullptr;
    if (ok) {
        s.frame = PrintFrameTexts{};
        for (GwCore* child : texts->children()) s.frame.texts.push_back(child->text());
        if (GwCore* logo = texts->child(kLogoFrameEntry)) s.frame.logoBitmap = logo->attribute_text("bitmap");
        s.properties.clear();
        for (GwCore* child : entries->children())
            s.properties.push_back({child->text(), std::atoi(child->attribute_text("print_width").c_str())});
    }
    // Both hidden windows are destroyed whether or not loading succeeded. When it fails, the
    // previous frame and properties are kept as they were.
    if (frameWindow != nullptr) frameWindow->destroy();
    if (propertiesWindow != nullptr) propertiesWindow->destroy();
    return ok;
}

std::unique_ptr<ParaPrintJob> NewJob(std::shared_ptr<ParaPrintSettings> settings) {
    PrintWizardState& s = State();
    // The job gets the given settings together with the state's current base reference, column
    // properties and frame texts.
    return std::make_unique<ParaPrintJob>(std::move(settings), s.base, s.properties, s.frame);
}

// The body font of the chosen size must exist: a page measured without it
// has no text height to divide by.
bool BodyFontExists() {
    // Without settings, the font of size 0 is the one checked.
    const int size = State().settings != nullptr ? State().settings->FontSize : 0;
    return GwRcMgr::value(platform::Format(kBodyFontFormat, size).c_str()) != nullptr;
}

std::string TitleText(const char* key) {
    char text[kMessageTextSize];
    GetMessageText(text, kTitlesSection, key, kMessageTextSize);
    return text;
}

// A device's stored values are read anew when they are printed, so the page
// shows what the device holds; false, with the warning shown, when the read
// fails. The read lets events run: false, quietly, when the base went
// meanwhile.
bool ReadDeviceValues(const WindowCallContext& call, ParaBase& base, GwCore* page) {
    PrintWizardState& s = State();
    // A base with no bus, or a format that does not print the stored-value column, needs no read
    // and passes.
    if (base.GetBus() == nullptr || !s.settings->PProp[kStoredValueColumn]) return true;
    // The activity message stays up for as long as this object is in scope, which covers the read.
    ActivMessage activity(kDeviceReadActivity, page);
    const int result = base.ReadBusData(false);
    // The page closed while the drive answered ends the step unasked.
    if (s.base.Lock().get() != &base || !call.WindowOpen()) return false;
    if (result == kParaOk) return true;
    ShowWarningMessageFor(kParaBaseErrorMessage, &base, page);
    return false;
}

// The preview from a wizard page (the call's window). The page is the
// call's window: a page closed during a wait ends the step; the base is
// the print's (see PrintBaseRef), which a file print keeps whatever the
// devices do.
void Preview(const WindowCallContext& call) {
    // The steps run in this order: settings and body font, base, device read, preview window, job,
    // modal run. Each step that fails ends the preview with its message.
    GwCore* page = call.Window();
    if (page == nullptr) return;
    PrintWizardState& s = State();
    if (s.settings == nullptr || !BodyFontExists()) {
        ShowErrorMessage(kWindowMissingMessage, page);
        return;
    }
    // The preview shows what a print would: the device's values of now.
    const std::shared_ptr<ParaBase> base = BaseForStep(page);
    if (base == nullptr || !ReadDeviceValues(call, *base, page)) return;
    // GwRef lets the window be checked again after go(), since the window may be destroyed while
    // it runs.
    const GwRef<> window(GwRcMgr::load(page, kPreviewWindow));
    if (window == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, page);
        return;
    }
    // The preview job is replaced before the window runs, so the CB4 callbacks find it.
    s.previewJob = NewJob(s.settings);
    window->go();
    if (window != nullptr) window->destroy();
}

// Values of the page of groups and levels.
void StorePage2(GwCore* page) {
    ParaPrintSettings& st = *State().settings;
    if (auto* levels = Find<GwToggleList>(page, "Levels")) {
        // The last checked row wins, and row i means level i + 1. For example, rows 0 and 2
        // checked give level 3. With no row checked, UserLevel stays as it was.
        int last = -1;
        for (int i = 0; i < levels->row_count(); ++i)
            if (levels->item_on(i)) last = i;
        if (last >= 0) {
            int level = last + 1;
            if (level == kExpandableUserLevel && GetUserLevel() == kHighestUserLevel) level = kHighestUserLevel;
            st.UserLevel = static_cast<uint16_t>(level);
        }
    }
    st.EditableOnly = IsOn(page, "Editable");
    st.ChangedOnly = IsOn(page, "Changed");
}

void StorePage3(GwCore* page) {
    ParaPrintSettings& st = *State().settings;
    // In both toggle lists, item 1 means on: sort by name, cluster by group.
    if (auto* sort = Find<GwToggleList>(page, "Sort")) st.SortByName = sort->item_on(1);
    if (auto* cluster = Find<GwToggleList>(page, "Cluster")) st.ClusterByGroup = cluster->item_on(1);
    st.MarkChanged = IsOn(page, "MarkChanged");
}

void StoreFontSize(GwCore* page) {
    // A negative index, meaning nothing is selected, is stored as font size 0.
    if (auto* font = Find<GwCombo>(page, "Font")) State().settings->FontSize = std::max(font->selected_index(), 0);
}

int GroupRows() {
    const std::shared_ptr<ParaBase> base = State().base.Lock();
    // Only groups 0 to 127 can be chosen: the format keeps 128 group flags.
    return base != nullptr ? std::min(base->GetKPGroupCount(), kPrintGroupCount) : 0;
}

// The file to write, chosen as a file to save (a new name is taken), with
// the extension "txt"; false when cancelled.
bool ChooseOutputFile(GwCore* page) {
    PrintWizardState& s = State();
    const GwRef<> owner(page);
    // The loop reopens the dialog whenever the user declines to replace an existing file. It also
    // stops with false once the page has gone.
    for (;;) {
        if (!owner) return false;
        GwFileSelector chooser(owner.get());
        chooser.set_title(TitleText("ChooseParaPrintFile"));
        chooser.set_filter("*.TXT");
        chooser.set_mode(GwFILESELECTOR_SAVE);
        chooser.set_directory(s.rememberedDirectory.empty() ? GetUserDataDir() : s.rememberedDirectory);
        if (!chooser.go() || !chooser.selection_ok()) return false;
        GwString drive, dir, name;
        GwSplitpath(chooser.selection().c_str(), &drive, &dir, &name, nullptr);
        // The directory is remembered for the next dialog even when this choice is later turned
        // down.
        s.rememberedDirectory = drive.str() + dir.str();
        // The name loses its extension and gets "txt"; for example, list.csv becomes list.txt.
        // This holds for both file destinations.
        const std::string path = GwMakepath(drive.c_str(), dir.c_str(), name.c_str(), "txt").str();
        // The dialog asked about the name as chosen; with its extension
        // changed it may name another file that exists.
        if (path != chooser.selection() && platform::FileExists(path)) {
            // The replace question is the message text filled in with the shown path, followed by
            // "?".
            const std::string question =
                platform::FormatChecked(GetMessageString(kReplaceFileQuestion, kMainMessagesSection).Text(),
                                        {platform::ShownPath(path)})
                    .text +
                "?";
            if (!ShowQuestionText(question.c_str(), owner.get())) continue;
        }
        s.outputPath = path;
        return true;
    }
}

void PrintPages(ParaPrintJob& job) {
    // Printed pages go to the user data folder, whoever started the program.
    const std::string& userData = GetUserDataDir();
    // An empty user data path falls back to the current directory.
    GwSetPrintOutputDirectory(userData.empty() ? "." : userData);
    GwPrinterContext printer(GetMainWindow());
    // Cancelling the print dialog ends the print before any page is made.
    if (!printer.print_dialog()) return;
    ActivMessage activity(kPrintingActivity);
    // The device must be set up before the document starts, because the pages are measured from
    // it.
    job.SetupPrintDevice(printer);
    if (!printer.start_document(kPrintDocumentName)) return;
    bool more = false;
    if (printer.start_page()) {
        // The first page is drawn without a preview measurement. The result says whether more
        // pages follow.
        more = job.DrawFirstPage(printer, nullptr);
        printer.end_page();
        char text[kMessageTextSize];
        GetMessageText(text,
                       kActivMessagesSection,
                       platform::Format(kActivMessageKeyFormat, kPrintingActivity).c_str(),
                       kMessageTextSize);
        // From page 2 on, the activity text is the message followed by the page number, for
        // example "… 2". Each page waits kPageWaitMs first, which lets events run.
        for (int n = 2; more; ++n) {
            // A page that cannot be started stops the loop, but the document is still ended below.
            if (!printer.start_page()) break;
            activity.SetMessageText((std::string(text) + " " + std::to_string(n)).c_str());
            WaitMilliseconds(kPageWaitMs);
            // The device went during the pause: the list cannot be finished,
            // and a list cut short would read as whole on paper.
            if (job.BaseGone()) {
                printer.abort_document();
                return;
            }
            more = job.DrawNextPage(printer);
            printer.end_page();
        }
    }
    // An error box appears only when ending the document fails and the printer reports a text.
    if (!printer.end_document() && !printer.last_error().empty()) ShowErrorTextBox(printer.last_error().c_str());
}

}  // namespace

PrintWizardState& ThePrintWizard() { return State(); }

void OfferPrintBase(const std::shared_ptr<ParaBase>& base, const CallWorld& world) {
    // The offer records the base with its call world. CB0_CreatePrintPara0 later accepts it only
    // if it is still alive and matches the page's user data.
    State().offered = PrintBaseRef(base, world);
}

void RunParaPrint(const WindowCallContext& call) {
    GwCore* page = call.Window();
    if (page == nullptr) return;
    PrintWizardState& s = State();
    // Held for the run: a wizard opened again during its waits makes
    // settings of its own.
    const std::shared_ptr<ParaPrintSettings> settings = s.settings;
    if (settings == nullptr) return;
    ParaPrintSettings& st = *settings;
    // Only the printer destination (0) needs the body font; file output does not.
    if (s.destination == 0 && !BodyFontExists()) {
        ShowErrorMessage(kWindowMissingMessage, page);
        return;
    }
    // Each step below may wait for the user or the device, and the base may
    // go meanwhile; the job then finds it gone and makes no page and no file.
    // The user may close the page during a wait as well, which ends the run
    // as its Cancel would.
    if (const std::shared_ptr<ParaBase> base = BaseForStep(page);
        base == nullptr || !ReadDeviceValues(call, *base, page))
        return;
    // Saves the format index, comment flag and destination, which CB0_CreatePrintPara0 reads back
    // the next time.
    if (GwProfile* profile = MainProfile();
        profile != nullptr && profile->select_section(kUserPrintDefinesSection, true)) {
        profile->write_int("ParaPrintFormat", s.formatIndex);
        profile->write_int("ParaPrintComment", st.IncludeComment);
        profile->write_int("Destination", s.destination);
    }
    // Destinations 1 (spreadsheet) and 2 (text) need a file; cancelling the chooser ends the run.
    if ((s.destination == 1 || s.destination == 2) && !ChooseOutputFile(page)) return;
    if (!call.WindowOpen()) return;
    if (st.IncludeComment) {
        // The comment is cleared first. If the comment window is missing or closed without
        // CB0_SetComment, the print carries no comment.
        st.Comment.clear();
        if (const GwRef<> comment(GwRcMgr::load(page, kCommentWindow)); comment != nullptr) {
            comment->go();
            if (comment != nullptr) comment->destroy();
        } else {
            ShowErrorMessage(kWindowMissingMessage, page);
        }
        if (!call.WindowOpen()) return;
    }
    // The job is made before the page closes, so it holds the settings and base reference of this
    // run.
    s.printJob = NewJob(settings);
    ClosePage(page);
    // Made on a base that went during the waits: the run ends here.
    if (!s.printJob->IsValid()) return;
    ParaPrintJob& job = *s.printJob;
    if (s.destination == 2) {
        // The text viewer opens only when the file was written. For the spreadsheet, only a
        // failure to start the program shows an error.
        if (job.WriteTextFile(s.outputPath)) OpenInTextViewer(s.outputPath);
    } else if (s.destination == 1) {
        if (job.WriteSpreadsheetFile(s.outputPath) && !OpenInSpreadsheetProgram(s.outputPath))
            ShowErrorText(kSpreadsheetStartFailedText);
    } else {
        PrintPages(job);
    }
}

int CB0_CreatePrintPara0(GwCore* widget, GwEvent*, GwUD) {
    GwCore* page = widget->frame();
    PrintWizardState& s = State();
    // The user data names the base; its owner came with the offer.
    const std::shared_ptr<ParaBase> base = s.offered.Lock();
    // The start page is refused when the offered base has gone, when it is not the base named by
    // the page's user data, or when its table is not loaded.
    if (base == nullptr || base.get() != page->user_data().pointer_as<ParaBase>() || !base->TableLoaded) {
        ShowErrorMessage(kNoParaBaseMessage, page);
        ClosePage(page);
        return 1;
    }
    s.base = s.offered;
    uint16_t code = 0;
    // `code` stays 0 unless the read fills it. The device-class print profile is then chosen by
    // this value.
    base->GetValueU16(kDeviceCodeParameter, &code);
    s.settings = std::make_shared<ParaPrintSettings>(DeviceClassPrintProfile(code));
    // All six children must exist, because the later callbacks on this page look them up by name.
    for (const char* name : {"Format", "Comment", "Printer", "Ascii", "Excel", "Assi"})
        if (page->child(name) == nullptr) return Refuse(page);
    if (!s.settings->IsValid()) {
        ShowErrorMessage(kSettingsFileMessage, page);
        ClosePage(page);
        return 1;
    }
    auto* formats = Find<GwCombo>(page, "Format");
    formats->delete_all();
    // Fills the format list by walking the settings' format names until an empty name ends the
    // walk.
    for (std::string name = s.settings->FirstFormatName(); !name.empty(); name = s.settings->NextFormatName())
        formats->append(name);
    // Restores the format index, comment flag and destination saved by RunParaPrint.
    if (GwProfile* profile = MainProfile(); profile != nullptr && profile->select_section(kUserPrintDefinesSection)) {
        s.formatIndex = profile->read_int("ParaPrintFormat");
        s.settings->IncludeComment = profile->read_int("ParaPrintComment");
        s.destination = profile->read_int("Destination");
    }
    if (!LoadFrameAndProperties()) return Refuse(page);
    return 1;
}

int CB0_ShowPrintPara0(GwCore* widget, GwEvent*, GwUD) {
    GwCore* page = widget->frame();
    PrintWizardState& s = State();
    if (s.settings == nullptr) return 0;
    auto* formats = Find<GwCombo>(page, "Format");
    if (formats == nullptr) return 0;
    // A remembered index is applied only if it is within the list. The format is then selected by
    // the text of the selected item, or of item 0 when none is selected.
    if (s.formatIndex >= 0 && s.formatIndex < formats->count()) formats->select_item(s.formatIndex);
    const int selected = formats->selected_index();
    s.settings->SelectFormat(formats->item_text(selected >= 0 ? selected : 0));
    if (auto* comment = Find<GwToggle>(page, "Comment")) comment->set_checked(s.settings->IncludeComment != 0);
    const bool spreadsheet = IsSpreadsheetProgramRegistered();
    if (GwCore* excel = page->child("Excel")) excel->set_sensitive(spreadsheet);
    // Text output is shown both for destination 2 and for destination 1 when no spreadsheet
    // program is registered; otherwise 1 shows Excel and 0 shows Printer.
    const char* radio = s.destination == 2 || (s.destination == 1 && !spreadsheet) ? "Ascii"
                        : s.destination == 1                                       ? "Excel"
                                                                                   : "Printer";
    if (auto* on = Find<GwToggle>(page, radio)) on->set_checked(true);
    if (GwCore* assi = page->child("Assi"))
        assi->set_sensitive(s.settings->SectionName == kUserDefinedFormat || GetUserLevel() > kExpandableUserLevel);
    return 1;
}

int CB0_NewFormat(GwCore* widget, GwEvent*, GwUD) {
    PrintWizardState& s = State();
    auto* formats = dynamic_cast<GwCombo*>(widget);
    if (formats == nullptr || s.settings == nullptr) return 0;
    s.formatIndex = formats->selected_index();
    s.settings->SelectFormat(formats->item_text(s.formatIndex));
    // Here the assistant's sensitivity depends only on whether the newly chosen format is the
    // user-defined one.
    if (GwCore* assi = widget->frame()->child("Assi"))
        assi->set_sensitive(s.settings->SectionName == kUserDefinedFormat);
    return 1;
}

static int SetDestination(GwCore* widget, int destination) {
    // A toggle that is unchecked leaves the destination alone, so only the button turned on sets
    // it: 0 printer, 1 spreadsheet, 2 text.
    if (auto* t = dynamic_cast<GwToggle*>(widget); t != nullptr && t->is_checked()) State().destination = destination;
    return 1;
}
int CB0_SetPrinter(GwCore* widget, GwEvent*, GwUD) { return SetDestination(widget, 0); }
int CB0_SetExcel(GwCore* widget, GwEvent*, GwUD) { return SetDestination(widget, 1); }
int CB0_SetAscii(GwCore* widget, GwEvent*, GwUD) { return SetDestination(widget, 2); }

int CB0_IncludeComment(GwCore* widget, GwEvent*, GwUD) {
    auto* t = dynamic_cast<GwToggle*>(widget);
    if (t == nullptr || State().settings == nullptr) return 0;
    State().settings->IncludeComment = t->is_checked();
    return 1;
}

int CB0_SetComment(GwCore* widget, GwEvent*, GwUD) {
    GwCore* window = widget->frame();
    if (State().settings != nullptr)
        if (GwCore* text = window->child("Comment")) State().settings->Comment = text->text();
    window->end_modal(1);
    return 1;
}

int CB0_StartAssi(GwCore* widget, GwEvent*, GwUD) { return GoToPage(widget->frame(), kPage1); }

int CB0_StartPrint(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    RunParaPrint(call);
    return 1;
}

int CB0_ShowPrint(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    Preview(call);
    return 1;
}

int CB1_CreatePrintPara1(GwCore* widget, GwEvent*, GwUD) {
    GwCore* page = widget->frame();
    auto* list = Find<GwToggleList>(page, "PropList");
    auto* font = Find<GwCombo>(page, "Font");
    if (list == nullptr || font == nullptr || State().settings == nullptr) return Refuse(page);
    // One row per column property; each row is filled in by CB1_SetRowProp.
    list->set_row_count(static_cast<int>(State().properties.size()));
    font->select_item(State().settings->FontSize);
    // A property count other than kPrintColumnCount shows a message, but the page stays open.
    if (State().properties.size() != kPrintColumnCount) ShowErrorMessage(kWindowMissingMessage, page);
    return 1;
}

int CB1_ShowPrintPara1(GwCore* widget, GwEvent*, GwUD) {
    auto* font = Find<GwCombo>(widget->frame(), "Font");
    if (font == nullptr || State().settings == nullptr) return 0;
    font->select_item(State().settings->FontSize);
    return 1;
}

int CB1_SetRowProp(GwCore* widget, GwEvent* event, GwUD) {
    auto* row = dynamic_cast<GwToggle*>(widget);
    const int i = event != nullptr ? event->row : -1;
    PrintWizardState& s = State();
    if (row == nullptr || s.settings == nullptr || i < 0 || i >= static_cast<int>(s.properties.size())) return 0;
    row->set_text(s.properties[i].caption);
    // Rows beyond kPrintColumnCount have no PProp slot and are shown unchecked.
    row->set_checked(i < kPrintColumnCount && s.settings->PProp[i] != 0);
    row->set_callback(GwCB_CHANGE, CB1_SaveRowProp);
    return 1;
}

static int SelectAllColumns(GwCore* widget, int on) {
    auto* list = Find<GwToggleList>(widget->frame(), "PropList");
    PrintWizardState& s = State();
    if (list == nullptr || s.settings == nullptr) return 0;
    const int count = std::min(static_cast<int>(s.properties.size()), kPrintColumnCount);
    for (int i = 0; i < count; ++i) {
        s.settings->PProp[i] = on;
        // Updates the row so it shows the new flag.
        list->update_row(i);
    }
    return 1;
}
int CB1_SelectAll(GwCore* widget, GwEvent*, GwUD) { return SelectAllColumns(widget, 1); }
int CB1_SelectNone(GwCore* widget, GwEvent*, GwUD) { return SelectAllColumns(widget, 0); }

int CB1_SaveRowProp(GwCore* widget, GwEvent*, GwUD) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    PrintWizardState& s = State();
    if (toggle == nullptr || s.settings == nullptr) return 0;
    const int count = std::min(static_cast<int>(s.properties.size()), kPrintColumnCount);
    // The column is found by its caption. With repeated captions, the highest index wins; a
    // caption that matches nothing changes nothing and returns 0.
    for (int i = count - 1; i >= 0; --i)
        if (s.properties[i].caption == toggle->text()) {
            s.settings->PProp[i] = toggle->is_checked();
            return 1;
        }
    return 0;
}

int CB1_Next(GwCore* widget, GwEvent*, GwUD) {
    if (State().settings == nullptr) return 0;
    StoreFontSize(widget->frame());
    return GoToPage(widget->frame(), kPage2);
}

int CB1_ShowPrint(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (State().settings == nullptr) return 0;
    StoreFontSize(widget->frame());
    Preview(call);
    return 1;
}

int CB2_CreatePrintPara2(GwCore* widget, GwEvent*, GwUD) {
    GwCore* page = widget->frame();
    auto* groups = Find<GwToggleList>(page, "Groups");
    auto* levels = Find<GwToggleList>(page, "Levels");
    auto* changed = Find<GwToggle>(page, "Changed");
    auto* editable = Find<GwToggle>(page, "Editable");
    PrintWizardState& s = State();
    if (!groups || !levels || !changed || !editable || s.settings == nullptr) return Refuse(page);
    ParaPrintSettings& st = *s.settings;
    groups->set_row_count(GroupRows());
    const int current = GetUserLevel();
    // The format's level is clamped to the user's level. For example, user 3 with format level 5
    // gives 3: row 2 is checked and rows 3 onward are disabled.
    st.UserLevel = static_cast<uint16_t>(std::min<int>(st.UserLevel, current));
    for (int i = 0; i < levels->row_count(); ++i) {
        levels->set_item_on(i, st.UserLevel == i + 1 && i < current);
        levels->enable_item(i, i < current);
    }
    // The highest level has no row of its own, so it checks the last row.
    if (st.UserLevel == kHighestUserLevel && levels->row_count() > 0)
        levels->set_item_on(levels->row_count() - 1, true);
    editable->set_checked(st.EditableOnly != 0);
    changed->set_checked(st.ChangedOnly != 0);
    return 1;
}

int CB2_SetRowGroup(GwCore* widget, GwEvent* event, GwUD) {
    auto* row = dynamic_cast<GwToggle*>(widget);
    const int g = event != nullptr ? event->row : -1;
    PrintWizardState& s = State();
    const std::shared_ptr<ParaBase> base = s.base.Lock();
    if (row == nullptr || s.settings == nullptr || base == nullptr || g < 0 || g >= GroupRows()) return 0;
    // Rows show translated group names, and CB2_SaveRowGroup matches rows by this text.
    row->set_text(TranslatedGroupName(*base, g));
    row->set_checked(s.settings->Group[g] != 0);
    row->set_callback(GwCB_CHANGE, CB2_SaveRowGroup);
    return 1;
}

static int SelectAllGroups(GwCore* widget, int on) {
    auto* list = Find<GwToggleList>(widget->frame(), "Groups");
    PrintWizardState& s = State();
    if (list == nullptr || s.settings == nullptr) return 0;
    for (int g = 0; g < GroupRows(); ++g) {
        s.settings->Group[g] = on;
        list->update_row(g);
    }
    return 1;
}
int CB2_SelectAll(GwCore* widget, GwEvent*, GwUD) { return SelectAllGroups(widget, 1); }
int CB2_SelectNone(GwCore* widget, GwEvent*, GwUD) { return SelectAllGroups(widget, 0); }

int CB2_SaveRowGroup(GwCore* widget, GwEvent*, GwUD) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    PrintWizardState& s = State();
    const std::shared_ptr<ParaBase> base = s.base.Lock();
    if (toggle == nullptr || s.settings == nullptr || base == nullptr) return 0;
    // The group is found by its translated name. With repeated names, the highest group number
    // wins.
    for (int g = GroupRows() - 1; g >= 0; --g)
        if (TranslatedGroupName(*base, g) == toggle->text()) {
            s.settings->Group[g] = toggle->is_checked();
            return 1;
        }
    return 0;
}

int CB2_Next(GwCore* widget, GwEvent*, GwUD) {
    if (State().settings == nullptr) return 0;
    StorePage2(widget->frame());
    return GoToPage(widget->frame(), kPage3);
}

int CB2_ShowPrint(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (State().settings == nullptr) return 0;
    StorePage2(widget->frame());
    Preview(call);
    return 1;
}

int CB2_Back(GwCore* widget, GwEvent*, GwUD) { return GoToPage(widget->frame(), kPage1); }

int CB3_CreatePrintPara3(GwCore* widget, GwEvent*, GwUD) {
    GwCore* page = widget->frame();
    auto* sort = Find<GwToggleList>(page, "Sort");
    auto* cluster = Find<GwToggleList>(page, "Cluster");
    auto* mark = Find<GwToggle>(page, "MarkChanged");
    if (!sort || !cluster || !mark || page->child("SaveFormat") == nullptr || State().settings == nullptr)
        return Refuse(page);
    const ParaPrintSettings& st = *State().settings;
    // Checks item 1 for on and item 0 for off, matching what StorePage3 reads back.
    sort->set_item_on(st.SortByName ? 1 : 0, true);
    cluster->set_item_on(st.ClusterByGroup ? 1 : 0, true);
    mark->set_checked(st.MarkChanged != 0);
    return 1;
}

int CB3_Next(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    GwCore* page = widget->frame();
    if (State().settings == nullptr) return 0;
    StorePage3(page);
    // The format is saved only when "SaveFormat" is checked, and after this page's values are
    // stored.
    if (IsOn(page, "SaveFormat")) State().settings->SaveFormat();
    RunParaPrint(call);
    return 1;
}

int CB3_Back(GwCore* widget, GwEvent*, GwUD) {
    if (State().settings == nullptr) return 0;
    StorePage3(widget->frame());
    return GoToPage(widget->frame(), kPage2);
}

int CB3_ShowPrint(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (State().settings == nullptr) return 0;
    StorePage3(widget->frame());
    Preview(call);
    return 1;
}

int CB4_Create(GwCore* widget, GwEvent*, GwUD) {
    auto* drawing = dynamic_cast<GwDrawing*>(widget);
    ParaPrintJob* job = State().previewJob.get();
    if (drawing == nullptr || job == nullptr) return 0;
    GwDeviceContext* dc = drawing->device_context();
    // The device context is locked while the preview job sets it up.
    dc->lock();
    job->SetupPrintDevice(*dc);
    dc->unlock();
    return 1;
}

int CB4_Expose(GwCore* widget, GwEvent*, GwUD) {
    auto* drawing = dynamic_cast<GwDrawing*>(widget);
    PrintWizardState& s = State();
    if (drawing == nullptr || s.previewJob == nullptr) return 0;
    GwDeviceContext* dc = drawing->device_context();
    // Every repaint draws the page anew.
    dc->clear();
    // A separate job measures a page against the default printer, so the preview uses a printer's
    // page size.
    ParaPrintJob measuring(s.settings, s.base, s.properties, s.frame);
    GwPrinterContext printer;
    printer.use_default_printer();
    const auto measure = measuring.MeasurePreviewPage(printer);
    // Without a measurement, the cleared window stays empty.
    if (!measure) return 1;
    s.previewJob->SetupPrintDevice(*dc);
    // The whole page is drawn; the window scrolls over it.
    drawing->set_picture_size(s.previewJob->PreviewPictureSize(*dc, *measure));
    s.previewJob->DrawFirstPage(*dc, &*measure);
    return 1;
}

int CB4_Close(GwCore* widget, GwEvent*, GwUD) {
    // Ending with 0 returns from go() in Preview, which then destroys the window.
    widget->frame()->end_modal(0);
    return 1;
}
