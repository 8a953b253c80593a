/*
 * Drives the debug watch window. At show time it loads the active device's symbol cache into the
 * name combo, restores the stored watch rows of the device's type class from the profile, and
 * starts the list's refresh timer. Choosing a MAP file builds a new MapSymbolFile, refills the
 * names behind a progress window, and moves each row to its symbol's new address or drops it. Rows
 * are added by name or by hex address after the type dialog, and exit writes every row back before
 * the window is deleted. All handlers share one DebugWatchState, and windows are looked up again
 * after anything that runs events.
 */
#include "service/debugwatch/debug_watch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "app/services/window_surroundings.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "service/debugwatch/debug_watch_testing.h"
#include "service/debugwatch/watch_types.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// Delay handed to the list's start_timer when the window is shown.
constexpr uint32_t kFirstRefreshMs = 500;
// Progress of the symbol load moves every this many names.
constexpr int kProgressEvery = 50;
// Longest texts taken from a stored row or key (with the terminator).
constexpr size_t kAddressTextSize = 31;
// A stored address of 40 characters comes back as its first 31; a type is cut to 63 the same way.
constexpr size_t kStoredAddressSize = 32;
constexpr size_t kStoredTypeSize = 64;

constexpr char kDirectoriesSection[] = "Directories";
constexpr char kSymbolDirKey[] = "DebugSymbolDir";
constexpr char kDefaultSymbolDir[] = "..\\FIRMDATA";
// The %d takes the active device type class, so each class keeps its own stored list.
constexpr char kStoredListSection[] = "DEBUG_Addresses_%d";
// The %d is the row index from 0; restoring stops at the first index without an address key.
constexpr char kAddressKey[] = "Address%d";
constexpr char kTypeKey[] = "DataType%d";
constexpr char kStatusField[] = "State1";

constexpr char kChooseMapTitle[] = "MAP-Datei wählen";
constexpr char kMapFilter[] = "*.map|*.map|";
constexpr char kLoadingSymbols[] = "Lade Symbolinformationen ...";
constexpr char kUpdatingAddresses[] = "Update der Symboladressen ...";
constexpr char kInvalidSymbolFile[] = "Die Symboldatei ist ungültig";

// One state for the whole program, created on first use and shared by every handler.
DebugWatchState& State() {
    static DebugWatchState state;
    return state;
}

// The hook replaces the state with a default one: Symbols is dropped and CurrentType and SymbolDir
// go back to their initial values.
const platform::ResetHook kResetDebugWatch([] { State() = DebugWatchState(); });

// Null-tolerant, so callbacks can chain lookups without checking each step.
GwCore* FrameOf(GwCore* widget) { return widget != nullptr ? widget->frame() : nullptr; }

GwCore* ChildOf(GwCore* window, const char* name) { return window != nullptr ? window->child(name) : nullptr; }

void ClearStatusField(const WindowSurroundings& call) {
    GwCore* main = call.GetMainWindow();
    if (GwCore* field = main != nullptr ? main->child(kStatusField) : nullptr) field->set_text("");
}

// Yields the profile positioned on the type-class section, or null when there is no program view,
// no profile, or the section can't be selected. Only storing passes create as true, so loading
// never creates an empty section.
GwProfile* StoredListSection(const WindowCallContext& call, bool create) {
    ProgramView* main = call.Program();
    GwProfile* profile = MainProfile();
    if (main == nullptr || profile == nullptr) return nullptr;
    const std::string section = platform::Format(kStoredListSection, main->GetActiveDeviceTypeClass());
    return profile->select_section(section.c_str(), create) ? profile : nullptr;
}

// For example, Row("1A2B", "speed", "T") gives "1A2B|speed|T|", which leaves the value cell empty
// for the refresh to fill.
std::string Row(const std::string& address, const std::string& name, const std::string& type) {
    return address + "|" + name + "|" + type + "|";
}

// Runs the type dialog over the call's window; the chosen button sets
// CurrentType.
void RunTypeDialog(const WindowSurroundings& call) {
    // When the dialog can't be loaded, an error is shown and CurrentType keeps its value.
    GwCore* dialog = GwRcMgr::load(call.Owner(), kDebugOptionsDialog, 1);
    if (dialog == nullptr) {
        ShowErrorMessage(kWindowMissingMessage);
        return;
    }
    dialog->go();
    // The dialog may already be gone after its modal run, so it is destroyed only while still
    // alive.
    if (dialog->is_alive()) dialog->destroy();
}

// The window is found again by name, so a row for a window closed meanwhile is silently dropped.
void AppendRow(const WindowSurroundings& call, const std::string& row) {
    if (GwMultiList* list = WatchListOf(FindWatchWindow(call))) list->add_row(row);
}

// Every stored row comes back, so that the next exit stores it again: with
// its symbol's name where the symbols know its address, with an empty name
// (as a row entered by address is) where they do not or none are loaded, and
// with the current type where the profile names none.
void RestoreStoredRows(const WindowCallContext& call, GwMultiList& list, const MapSymbolFile* symbols) {
    GwProfile* profile = StoredListSection(call, false);
    if (profile == nullptr) return;
    for (int i = 0;; ++i) {
        const std::string addressKey = platform::Format(kAddressKey, i);
        const std::string typeKey = platform::Format(kTypeKey, i);
        if (!profile->key_exists(addressKey.c_str())) break;
        const std::string address = std::string(profile->read(addressKey.c_str())).substr(0, kStoredAddressSize - 1);
        // An empty address value skips that index but does not end the loop; only a missing key
        // does.
        if (address.empty()) continue;
        const std::string type = profile->key_exists(typeKey.c_str())
                                     ? std::string(profile->read(typeKey.c_str())).substr(0, kStoredTypeSize - 1)
                                     : State().CurrentType;
        std::optional<std::string> name;
        if (symbols != nullptr && symbols->IsValid()) {
            // An address without leading hex digits is looked up as 0.
            name = symbols->FindNameByAddress(ParseHexAddress(address).value_or(0));
        }
        // A type key that exists but is empty also falls back to CurrentType.
        list.add_row(Row(address, name.value_or(""), type.empty() ? State().CurrentType : type));
    }
}

void StoreWatchList(const WindowCallContext& call) {
    GwMultiList* list = WatchListOf(call.Window());
    GwProfile* profile = StoredListSection(call, true);
    if (list == nullptr || profile == nullptr) return;
    // The section is cleared first, so rows deleted since the last store go away: with five stored
    // rows and three listed, keys 3 and 4 are removed.
    profile->clear_section();
    for (int i = 0; i < list->row_count(); ++i) {
        profile->write(platform::Format(kAddressKey, i).c_str(),
                       list->cell(i, kAddressColumn, kAddressTextSize).c_str());
        profile->write(platform::Format(kTypeKey, i).c_str(), list->cell(i, kTypeColumn).c_str());
    }
}

// The symbol names in cache order without later duplicates, with the
// progress window moving over the reading, the sorting out and the filling.
// The progress runs events, so the window is looked up after each step.
void FillSymbolNames(const WindowSurroundings& call, MapSymbolFile& symbols) {
    const int n = symbols.CountLines();
    // The total is 3n: reading, sorting out and filling each advance over a range of n. Here n is
    // the count from CountLines, which can differ from the number of names actually read.
    ProgressMessage progress(kLoadingSymbols, 3.0 * n, FindWatchWindow(call));
    std::vector<std::string> read;
    for (std::optional<std::string> name = symbols.First(); name; name = symbols.Next()) {
        // The bar moves only at every 50th name (0, 50, 100 …) so the progress window's event runs
        // stay rare.
        if (static_cast<int>(read.size()) % kProgressEvery == 0) progress.SetValue(static_cast<double>(read.size()));
        read.push_back(std::move(*name));
    }
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < read.size(); ++i) {
        // The second phase is offset by n, so its values continue where the reading stopped.
        if (static_cast<int>(i) % kProgressEvery == 0) progress.SetValue(static_cast<double>(n + static_cast<int>(i)));
        // Later duplicates are blanked rather than erased, so indices stay aligned with the
        // progress; blanks are skipped when filling.
        if (!seen.insert(read[i]).second) read[i].clear();
    }
    if (GwCombo* names = SymbolNamesOf(FindWatchWindow(call))) names->delete_all();
    for (size_t i = 0; i < read.size(); ++i) {
        if (static_cast<int>(i) % kProgressEvery == 0) {
            progress.SetValue(static_cast<double>(2 * n + static_cast<int>(i)));
        }
        // The combo is looked up again for each name because the progress may have let the window
        // close. In that case the fill stops and the status field is left as it was.
        GwCombo* names = SymbolNamesOf(FindWatchWindow(call));
        if (names == nullptr) return;
        if (!read[i].empty()) names->append(read[i]);
    }
    if (GwCombo* names = SymbolNamesOf(FindWatchWindow(call)); names != nullptr && names->count() > 0) {
        // The first name is preselected only when at least one name was added.
        names->select_item(0);
    }
    ClearStatusField(call);
}

// Rows whose symbol is still known get its new address; the others go.
void UpdateRowAddresses(const WindowSurroundings& call, const MapSymbolFile& symbols) {
    GwMultiList* list = WatchListOf(FindWatchWindow(call));
    // An empty list returns before the activity message, so nothing is shown.
    if (list == nullptr || list->row_count() == 0) return;
    ActivMessage activity(kUpdatingAddresses, FindWatchWindow(call));
    // The list is fetched again because creating the activity message can run events.
    list = WatchListOf(FindWatchWindow(call));
    // The index advances only for a kept row: deleting row i shifts the next row into i.
    for (int i = 0; list != nullptr && i < list->row_count();) {
        const std::optional<std::string> address = symbols.FindAddressByName(list->cell(i, kNameColumn));
        if (!address) {
            list->delete_row(i);
            continue;
        }
        list->set_cell(i, kAddressColumn, *address);
        // The old value belongs to the old address, so it is cleared until the refresh reads the
        // new one.
        list->set_cell(i, kValueColumn, "");
        ++i;
    }
}

}  // namespace

// A read-only view of the shared state for the tests.
const DebugWatchState& DebugWatchStateForTesting() { return State(); }

GwCore* FindWatchWindow(const WindowSurroundings& call) { return call.Windows().FindByName(kDebugWatchFrame); }

GwMultiList* WatchListOf(GwCore* window) {
    return window != nullptr ? window->child<GwMultiList>(kWatchList) : nullptr;
}

GwCombo* SymbolNamesOf(GwCore* window) {
    return window != nullptr ? window->child<GwCombo>(kSymbolNameField) : nullptr;
}

// For example, device family 3 with version tag "12" gives "..\TMP\MAPFILE_3_V12.TMP".
std::string SymbolCachePath(ProgramView& main) {
    return platform::Format("..\\TMP\\MAPFILE_%d_V%s.TMP", main.GetActiveDeviceFamily(), main.GetVersionTag().Text());
}

std::string DebugSymbolDir() {
    GwProfile* profile = MainProfile();
    // The section is selected without creating it, so a missing section or key yields the default
    // directory.
    if (profile != nullptr && profile->select_section(kDirectoriesSection) && profile->key_exists(kSymbolDirKey)) {
        return profile->read(kSymbolDirKey);
    }
    return kDefaultSymbolDir;
}

void LoadDebugWatch(WindowCallContext& call) {
    ProgramView* main = call.Program();
    GwCore* window = call.Window();
    // Without a program view or an active device, only the info box is shown, before the cursor
    // changes.
    if (main == nullptr || !call.ActiveDevice().Present()) {
        ShowInfoMessage(kNoParaBaseMessage, window);
        return;
    }
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    // Tracks the window, so the code can tell whether it survived the events run by a box.
    const GwRef<> alive(window);
    DebugWatchState& state = State();
    // The symbols are replaced at every load by a file over the device's cache path; SymbolDir is
    // refreshed from the profile at the same time.
    state.Symbols = std::make_shared<MapSymbolFile>(SymbolCachePath(*main));
    state.SymbolDir = DebugSymbolDir();
    if (state.Symbols->IsValid()) {
        // Only an empty cache shows a box (which runs events); then there is
        // nothing to fill in and no stored row has a symbol.
        std::vector<std::string> read;
        for (std::optional<std::string> name = state.Symbols->First(); name; name = state.Symbols->Next()) {
            read.push_back(std::move(*name));
        }
        if (GwCombo* names = read.empty() ? nullptr : SymbolNamesOf(window)) {
            for (const std::string& name : read) {
                // A name already in the combo, for example from an earlier show, is not appended
                // again; the first occurrence keeps its place.
                if (names->find(name) < 0) names->append(name);
            }
            if (names->count() > 0) names->select_item(0);
        }
        ClearStatusField(call);
    }
    // The box of an empty cache runs events: the window may be gone since.
    if (GwMultiList* list = alive ? WatchListOf(window) : nullptr) RestoreStoredRows(call, *list, state.Symbols.get());
    // The normal cursor is restored even when the window is gone.
    GwCore::set_global_cursor(GwCURSOR_ARROW);
}

int CB_CreateDebug(GwCore* widget, GwEvent*, GwUD) {
    GwCore* window = FrameOf(widget);
    for (const char* name : {kSymbolNameField, kSymbolAddressField, kWatchList}) {
        // At most one error box is shown, for the first missing child, and creation goes on either
        // way.
        if (ChildOf(window, name) == nullptr) {
            ShowErrorMessage(kWindowMissingMessage, window);
            break;
        }
    }
    return 1;
}

int CB_ShowDebug(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    GwCore* window = call.Window();
    // Cleared first so that the rows restored by the load don't pile onto those of an earlier
    // show.
    if (GwMultiList* list = WatchListOf(window)) list->clear();
    // Information 6 without a device comes from the load, once.
    LoadDebugWatch(call);
    // The load's box lets events run: the refresh starts only for the device
    // the window was shown for.
    if (!call.ActiveDevice().Present()) return 1;
    // The window is found again by name because the load's box may have closed it.
    if (GwMultiList* list = WatchListOf(call.Windows().FindByName(kDebugWatchFrame)))
        list->start_timer(kFirstRefreshMs);
    return 1;
}

int CB_NewMapFile(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    if (main == nullptr) return 1;
    DebugWatchState& state = State();
    // Before any show, the chooser starts in the profile's directory.
    if (state.SymbolDir.empty()) state.SymbolDir = DebugSymbolDir();
    GwFileSelector chooser(call.Window());
    chooser.set_title(kChooseMapTitle);
    chooser.set_filter(kMapFilter);
    chooser.set_directory(state.SymbolDir);
    chooser.set_mode(GwFILESELECTOR_OPEN);
    // A cancelled chooser or an empty selection leaves the symbols and the stored directory as
    // they were.
    if (!chooser.go() || chooser.selection().empty()) return 1;
    // The chosen directory is remembered in the state and in the profile for the next chooser.
    state.SymbolDir = chooser.directory();
    if (GwProfile* profile = MainProfile(); profile != nullptr && profile->select_section(kDirectoriesSection, true)) {
        profile->write(kSymbolDirKey, state.SymbolDir.c_str());
    }
    // The old symbols are released before the new file is built over the same cache path.
    state.Symbols.reset();
    // Held here: a show while the progress runs events may replace it.
    const std::shared_ptr<MapSymbolFile> symbols =
        std::make_shared<MapSymbolFile>(chooser.selection(), SymbolCachePath(*main));
    state.Symbols = symbols;
    // An invalid file stays in the state; names and rows are left untouched and only the info text
    // is shown.
    if (!symbols->IsValid()) {
        ShowInfoText(kInvalidSymbolFile, FindWatchWindow(call));
        return 1;
    }
    // Names are filled before the rows move, and each step finds the window again for itself.
    FillSymbolNames(call, *symbols);
    UpdateRowAddresses(call, *symbols);
    return 1;
}

int CB_ExitDebug(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    GwCore* window = call.Window();
    // The list is stored before the window is deleted, since storing reads the rows from that
    // window.
    StoreWatchList(call);
    // The timer is stopped so it can't fire for the deleted window.
    if (GwMultiList* list = WatchListOf(window)) list->stop_timer();
    call.Windows().DeleteWindow(window);
    return 1;
}

int CB_SetSymbol(GwCore* widget, GwEvent*, GwUD) {
    const WindowSurroundings call(widget);
    // The dialog is modal: the name cannot change while it runs.
    GwCombo* names = SymbolNamesOf(call.Window());
    // The name is read before the dialog, which decides only the type.
    const std::string name = names != nullptr ? names->text() : std::string();
    RunTypeDialog(call);
    const MapSymbolFile* symbols = State().Symbols.get();
    const std::optional<std::string> address = symbols != nullptr ? symbols->FindAddressByName(name) : std::nullopt;
    // With no symbols loaded, or a name they don't know, the dialog still runs but no row is
    // added.
    if (address) AppendRow(call, Row(*address, name, State().CurrentType));
    return 1;
}

int CB_SetShowType(GwCore* widget, GwEvent*, GwUD) {
    // Empty text is ignored, so CurrentType never becomes empty.
    if (widget != nullptr && !widget->text().empty()) State().CurrentType = widget->text();
    return 1;
}

int CB_SetAddress(GwCore* widget, GwEvent*, GwUD) {
    const WindowSurroundings call(widget);
    GwCore* window = call.Window();
    GwCore* field = ChildOf(window, kSymbolAddressField);
    const std::string text = field != nullptr ? field->text() : std::string();
    if (text.empty()) return 1;
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    // Only the leading hex digits count, keeping their low 32 bits: "1a2bzz" gives 0x1A2B, and
    // "zz" gives 0.
    const uint32_t address = ParseHexAddress(text).value_or(0);
    const MapSymbolFile* symbols = State().Symbols.get();
    const std::optional<std::string> name = symbols != nullptr ? symbols->FindNameByAddress(address) : std::nullopt;
    ClearStatusField(call);
    // The combo shows the symbol's name, or is cleared when the address has none.
    if (GwCombo* names = SymbolNamesOf(window)) names->set_text(name.value_or(""));
    GwCore::set_global_cursor(GwCURSOR_ARROW);
    // A known address only shows its name. An unknown one goes through the type dialog and becomes
    // a row with an empty name.
    if (name) return 1;
    RunTypeDialog(call);
    // The address is written back in upper-case hex, so "1a2bzz" becomes the row address "1A2B".
    AppendRow(call, Row(platform::Format("%lX", address), "", State().CurrentType));
    return 1;
}

int CB_DeleteSymbol(GwCore* widget, GwEvent*, GwUD) {
    GwMultiList* list = WatchListOf(FrameOf(widget));
    // With no selected row the index is negative and nothing is deleted.
    if (list != nullptr && list->selected_index() >= 0) list->delete_row(list->selected_index());
    return 1;
}

int CB_ShowAddress(GwCore* widget, GwEvent*, GwUD) {
    GwCore* window = FrameOf(widget);
    GwCore* field = ChildOf(window, kSymbolAddressField);
    if (field == nullptr) return 1;
    // Cleared first, so the field stays empty when no symbols are loaded or the selected name is
    // unknown.
    field->set_text("");
    GwCombo* names = SymbolNamesOf(window);
    const MapSymbolFile* symbols = State().Symbols.get();
    if (names == nullptr || symbols == nullptr) return 1;
    if (const std::optional<std::string> address = symbols->FindAddressByName(names->selection_text())) {
        field->set_text(*address);
    }
    return 1;
}

const GwFuncDesc* DebugWatchCallbacks() {
    // Static, so the returned pointer stays valid. WithCallContext adapts the handlers that take a
    // WindowCallContext to the plain callback form.
    static const GwFuncDesc table[] = {
        {"CB_CreateDebug", CB_CreateDebug},
        {"CB_ShowDebug", WithCallContext<CB_ShowDebug>},
        {"CB_NewMapFile", WithCallContext<CB_NewMapFile>},
        {"CB_ExitDebug", WithCallContext<CB_ExitDebug>},
        {"CB_SetSymbol", CB_SetSymbol},
        {"CB_SetShowType", CB_SetShowType},
        {"CB_SetAddress", CB_SetAddress},
        {"CB_UpdateDbList", WithCallContext<CB_UpdateDbList>},
        {"CB_DeleteSymbol", CB_DeleteSymbol},
        {"CB_ShowAddress", CB_ShowAddress},
        {nullptr, nullptr},
    };
    return table;
}
