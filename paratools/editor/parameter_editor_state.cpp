/*
 * Keeps the program's single parameter editor state in a function-local module record, together
 * with the search marks that carry over from one search to the next. Creating the state also
 * registers a follower, so an online editor takes over a new setup context when the active device
 * is activated again. The state's methods mark parameters in the base's table according to the
 * list source (keypad group, search, empty or user group), write that source to the main profile,
 * and fill the list with one row per parameter, or one per array element when fields are expanded.
 * Device reads and writes run through the caller's WindowCallContext with the base held by a
 * shared pointer. A changed world ends them with false and no box. A dialog record is added before
 * its dialog loads, and the dialog claims it from inside that load.
 */
#include "paratools/editor/parameter_editor_state.h"

#include "app/main/window_call_context.h"

#include <cstdio>
#include <cstring>

#include "app/main/editor_context.h"
#include "app/services/app_files.h"
#include "app/services/device_error.h"
#include "app/services/message_text.h"
#include "app/services/user_level.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_description_file.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/tree/gw_tree.h"
#include "toolkit/tree/gw_tree_entry.h"

namespace {

// Editor is empty while no editor is open; SearchListed is indexed by table entry, not by
// parameter number.
struct EditorModuleState {
    std::unique_ptr<ParameterEditorState> Editor;
    // Parameters listed by the search before the current one, so that
    // successive searches add up.
    std::array<bool, kParameterCount> SearchListed{};
};

// A function-local static, built on first use, so it exists before any caller at namespace scope
// can reach it.
EditorModuleState& State() {
    static EditorModuleState state;
    return state;
}

constexpr int kEditTextLength = 64;

// An entry is listed only when it has a number and both its valid and transfer fields are nonzero;
// a null entry never is.
bool IsListable(const ParameterEntry* e) { return e != nullptr && e->number != 0 && e->valid != 0 && e->transfer != 0; }

// For example, device class 3000 gives the profile section "PCHOOSE_LIST_3000".
std::string ListSection(unsigned deviceClass) { return platform::Format("PCHOOSE_LIST_%u", deviceClass); }

}  // namespace

// Starts at 0 and returns to 0 only through ResetParameterEditorState; dropping or replacing the
// state leaves it as it is.
uint16_t NextListRow = 0;

ParameterEditorState* GetParameterEditor() { return State().Editor.get(); }

namespace {

// The follower does nothing while no editor state exists, so the program may hand over contexts at
// any time.
void FollowInOpenEditor(const std::shared_ptr<DeviceSetupContext>& setup, const std::shared_ptr<ParaBase>& device) {
    if (ParameterEditorState* s = State().Editor.get()) s->FollowActiveDevice(setup, device);
}

}  // namespace

// Replacing an existing state destroys the old one, and with it all of its dialog records; the
// follower is registered again on each call.
ParameterEditorState* MakeParameterEditorState() {
    State().Editor = std::make_unique<ParameterEditorState>();
    SetParameterEditorFollower(FollowInOpenEditor);
    return State().Editor.get();
}
// Unlike the reset below, this keeps NextListRow and the carried-over search marks.
void DropParameterEditorState() { State().Editor.reset(); }
void ResetParameterEditorState() {
    State().Editor.reset();
    NextListRow = 0;
    State().SearchListed.fill(false);
}

namespace {

platform::ResetHook ResetState(ResetParameterEditorState);

}  // namespace

// code starts at 0, so if the read leaves it untouched the result is 0, the value the header gives
// for a base without a code.
uint32_t StoredDeviceCode(const ParaBase& base) {
    uint16_t code = 0;
    base.GetValueU16(kDeviceCodeParameter, &code);
    return code;
}

ParameterEditorState::ParameterEditorState() = default;
ParameterEditorState::~ParameterEditorState() = default;

void ParameterEditorState::FollowActiveDevice(const std::shared_ptr<DeviceSetupContext>& setup,
                                              const std::shared_ptr<ParaBase>& device) {
    // Only an online editor without a context of its own follows the active device; offline and
    // file editors keep their copy.
    if (Mode != kEditorModeOnline || OwnContext != nullptr) return;
    // This comparison has to come before Device is overwritten on the next line, or it would
    // always compare the new device with itself.
    const bool sameDevice = device != nullptr && device == Device.lock();
    // Device is taken even when the new setup has no table, so the dialogs of the old device stop
    // acting on it while Base and Context stay as they were.
    Device = device;
    std::shared_ptr<ParaBase> table = setup != nullptr ? setup->WeakBase().lock() : nullptr;
    if (table == nullptr) return;
    const std::shared_ptr<ParaBase> previous = Base;
    Context = setup;
    Base = std::move(table);
    if (sameDevice && previous != nullptr) {
        // The same parameters stay listed: the new table takes the marks of
        // the one it replaces, and the list its rows as they are.
        for (int n = 0; n < kParameterCount; ++n) {
            ParameterEntry* to = Base->GetEntry(n);
            const ParameterEntry* from = previous->GetEntry(n);
            if (to != nullptr && from != nullptr) to->markA = from->markA;
        }
        return;
    }
    // A different device means different parameters, so the list and the keypad-group tree are
    // built again from the new table.
    RebuildSelection();
    BuildGroupTree();
}

// Only claimed records whose window still exists match; for a field dialog the element is ignored.
ParameterDialog* ParameterEditorState::FindDialog(ParameterDialog::Kind type, int number, int element) {
    for (const std::unique_ptr<ParameterDialog>& d : Dialogs) {
        if (!d->Loaded || d->Type != type || d->Number != number || d->Window == nullptr) continue;
        if (type == ParameterDialog::Kind::kField || d->Element == element) return d.get();
    }
    return nullptr;
}

// After the purge, the new record is the only one not yet loaded, so the next ClaimDialog is sure
// to pick it. The dialog is bound to the device the editor edits now.
ParameterDialog* ParameterEditorState::AddDialog(ParameterDialog::Kind type, int number, int element) {
    // A record whose load failed or never asked for it goes first, and one
    // whose dialog is gone.
    std::erase_if(Dialogs,
                  [](const std::unique_ptr<ParameterDialog>& d) { return !d->Loaded || d->Window == nullptr; });
    auto d = std::make_unique<ParameterDialog>();
    d->Type = type;
    d->Number = number;
    d->Element = element;
    d->Device = Device;
    Dialogs.push_back(std::move(d));
    return Dialogs.back().get();
}

ParameterDialog* ParameterEditorState::DialogOf(const GwCore* window) {
    if (window == nullptr) return nullptr;
    for (const std::unique_ptr<ParameterDialog>& d : Dialogs) {
        if (d->Window.get() == window) return d.get();
    }
    return nullptr;
}

// An existing record is returned first, so a second callback from the same dialog cannot take the
// pending record of another dialog.
ParameterDialog* ParameterEditorState::ClaimDialog(GwCore* window) {
    if (window == nullptr) return nullptr;
    if (ParameterDialog* d = DialogOf(window)) return d;
    for (const std::unique_ptr<ParameterDialog>& d : Dialogs) {
        if (!d->Loaded) {
            d->Window = window;
            d->Loaded = true;
            return d.get();
        }
    }
    return nullptr;
}

// A pending record (Loaded false) survives, since its dialog is still loading and has no window to
// compare.
void ParameterEditorState::ForgetDialog(GwCore* window) {
    std::erase_if(Dialogs, [window](const std::unique_ptr<ParameterDialog>& d) {
        GwCore* open = d->Window.get();
        return d->Loaded && (open == nullptr || open == window);
    });
}

// An expired weak pointer locks to null and fails the test, and so does a dialog from before a
// device change, even when the parameter number is the same.
bool ParameterEditorState::IsOnItsDevice(const ParameterDialog& dialog) const {
    const std::shared_ptr<ParaBase> device = dialog.Device.lock();
    return device != nullptr && device == Device.lock() && Base != nullptr;
}

std::string ParameterEditorState::EditText(const char* key) {
    // The buffer has room for kEditTextLength characters plus a terminator and starts zeroed.
    char text[kEditTextLength + 1] = {};
    GetMessageText(text, "ParaEdit", key, kEditTextLength);
    return text;
}

unsigned ParameterEditorState::DeviceClass() const {
    if (Base == nullptr) return 0;
    // Integer division rounds down: with the 1000 the header names, code 3457 gives 3000, and a
    // missing code gives 0.
    return StoredDeviceCode(*Base) / kDeviceClassDivisor * kDeviceClassDivisor;
}

bool ParameterEditorState::ReadFromDevice(WindowCallContext& call, GwCore* parent, int number, int element, int count) {
    // Any mode other than 0 (online) counts as success without a device access; a count below 1
    // stands for all of the parameter's values.
    if (Mode != 0 || Base == nullptr) return true;
    if (count < 1) count = Base->GetValueCount(number);
    // Held for the access: the editor may close while the line waits.
    const std::shared_ptr<ParaBase> base = Base;
    const DeviceResult<int> read = call.Transfer([&] { return base->ReadBusParameter(number, element, count); });
    // Once the world has changed, the state may already be destroyed, so the method returns before
    // it touches any member.
    if (read.Changed()) return false;
    if (read.Ok()) return true;
    StopListTimer();
    // The timer stays stopped while the box is up and restarts only on a yes; either way the read
    // counts as failed.
    const Answer go = call.Confirm([&] { return ShowDeviceError(5, base.get(), parent); });
    if (go == Answer::kYes) StartListTimer();
    return false;
}

bool ParameterEditorState::RefreshDescription(WindowCallContext& call, GwCore* parent, int number) {
    // Unlike the read and write, only mode 2 skips this; mode 1 still reads the description from
    // the bus.
    if (Mode == 2 || Base == nullptr) return true;
    const std::shared_ptr<ParaBase> base = Base;
    const DeviceResult<int> read = call.Transfer([&] { return base->ReadBusDescription(number); });
    if (read.Changed()) return false;
    if (read.Ok()) return true;
    StopListTimer();
    ProgramView* main = call.Program();
    // Without a program view no box can be shown, so the timer is restarted straight away and the
    // call fails.
    if (main == nullptr) {
        StartListTimer();
        return false;
    }
    const Answer go = call.Confirm([&] { return main->ShowActiveDeviceError(5, parent); });
    if (go == Answer::kYes) StartListTimer();
    return false;
}

bool ParameterEditorState::WriteToDevice(WindowCallContext& call, int number, GwCore* parent, int element, int count) {
    if (Mode != 0 || Base == nullptr) return true;
    const std::shared_ptr<ParaBase> base = Base;
    const DeviceResult<int> written = call.Transfer([&] { return base->WriteBusParameter(number, element, count); });
    if (written.Changed()) return false;
    if (written.Ok()) return true;
    StopListTimer();
    const Answer go = call.Confirm([&] { return ShowDeviceError(5, base.get(), parent); });
    // After a yes the parameter's value is read back from element 0 over its full count before the
    // timer runs again. If that read sees the world change, the method returns at once and the
    // timer stays stopped.
    if (go == Answer::kYes) {
        // The stored value again as the device holds it.
        if (call.Transfer([&] { return base->ReadBusParameter(number, 0, base->GetValueCount(number)); }).Changed())
            return false;
        StartListTimer();
    }
    return false;
}

void ParameterEditorState::StopListTimer() {
    if (ParaList != nullptr) ParaList->stop_timer();
}

void ParameterEditorState::StartListTimer() {
    // A start is refused once no editor exists, when cyclic update is off, or when there is no
    // list; the first tick comes after kFirstTickMs.
    if (GetParameterEditor() == nullptr || CyclicUpdate == 0 || ParaList == nullptr) return;
    ParaList->start_timer(kFirstTickMs);
}

void ParameterEditorState::RebuildSelection() {
    if (Base == nullptr) return;
    MarkListed();
    SaveListSource();
    FillList();
    // PreviousSource is updated last, because MarkListed compares it with Source to decide whether
    // search results accumulate.
    PreviousSource = Source;
}

void ParameterEditorState::MarkListed() {
    if (Base == nullptr) return;
    switch (Source) {
        case kSourceKeypadGroup:
            if (WholeList) {
                Base->SelectAll(false);
            } else {
                Base->DeselectAll(false);
                Base->SelectByKeypadGroup(KeypadGroup, false);
            }
            break;
        case kSourceSearch: {
            // When the previous list was a search, its listed entries are remembered and added
            // back at the end. Searching for number 5 and then for a name part thus lists 5 along
            // with the name matches.
            if (PreviousSource == kSourceSearch) {
                for (int n = 0; n < kParameterCount; ++n) {
                    const ParameterEntry* e = Base->GetEntry(n);
                    State().SearchListed[n] = IsListable(e) && e->markA != 0;
                }
            } else {
                State().SearchListed.fill(false);
            }
            Base->DeselectAll(false);
            bool any = false;
            // An empty or non-numeric number gives 0 and takes no part; a return of 0 from
            // SelectParameter counts as a hit.
            const int number = std::atoi(SearchNumber);
            if (number > 0) any = Base->SelectParameter(number, false) == 0;
            // A group criterion below 0 is unset. When earlier criteria already picked something,
            // the group only narrows that choice; otherwise it picks the group's members.
            auto narrow = [&](int criterion, bool scGroup) {
                if (criterion < 0) return;
                if (any) {
                    for (int n = 0; n < kParameterCount; ++n) {
                        const ParameterEntry* e = Base->GetEntry(n);
                        if (e == nullptr || e->number == 0 || e->valid == 0) continue;
                        if ((scGroup ? e->SCGroup : e->KPGroup) != criterion) Base->DeselectParameter(n, false);
                    }
                } else if (scGroup) {
                    Base->SelectBySCGroup(criterion, false);
                } else {
                    Base->SelectByKeypadGroup(criterion, false);
                }
                any = true;
            };
            narrow(SearchSCGroup, true);
            narrow(SearchKPGroup, false);
            if (SearchName[0] != '\0') {
                // A name given alone filters the whole table, since nothing was picked before it.
                if (!any) Base->SelectAll(false);
                for (int n = 0; n < kParameterCount; ++n) {
                    const ParameterEntry* e = Base->GetEntry(n);
                    if (e == nullptr || e->number == 0 || e->valid == 0) continue;
                    // The name field need not be terminated, so at most kEntryNameSize characters
                    // are read; the match is a case-sensitive substring search.
                    const std::string name(e->name, strnlen(e->name, kEntryNameSize));
                    if (name.find(SearchName) == std::string::npos) Base->DeselectParameter(n, false);
                }
            }
            for (int n = 0; n < kParameterCount; ++n) {
                if (State().SearchListed[n]) Base->SelectParameter(n, false);
            }
            break;
        }
        case kSourceEmpty:
            Base->DeselectAll(false);
            break;
        case kSourceUserGroup: {
            Base->DeselectAll(false);
            GwProfile* profile = MainProfile();
            // Section "Group<user group>_<device class>"; each key's value is a parameter number,
            // and values that are not positive are skipped.
            const std::string section = platform::Format("Group%d_%d", UserGroup, static_cast<int>(DeviceClass()));
            if (profile != nullptr && profile->select_section(section.c_str())) {
                for (int i = 0; i < profile->key_count(); ++i) {
                    const int number = std::atoi(profile->value(i));
                    if (number > 0) Base->SelectParameter(number, false);
                }
            }
            break;
        }
        default:
            break;
    }
    // Every source is then cut down to the user's level: the write level when only editable
    // parameters are wanted, else the read level.
    if (OnlyEditable != 0) {
        Base->RestrictSelectionToWriteLevel(GetUserLevel(), false);
    } else {
        Base->RestrictSelectionToReadLevel(GetUserLevel(), false);
    }
}

void ParameterEditorState::SaveListSource() {
    GwProfile* profile = MainProfile();
    const std::string section = ListSection(DeviceClass());
    if (Source == kSourceSearch) {
        // The search is saved only after initialisation and not for the whole list; the cleared
        // section gets a "SearchMask" type and one key per listed entry, with the index as both
        // key and value.
        if (Initialised && !WholeList && profile != nullptr && Base != nullptr) {
            profile->select_section(section.c_str(), true);
            profile->clear_section();
            profile->write("Type", "SearchMask");
            for (int n = 0; n < kParameterCount; ++n) {
                const ParameterEntry* e = Base->GetEntry(n);
                if (IsListable(e) && e->markA != 0) {
                    const std::string key = std::to_string(n);
                    profile->write(key.c_str(), key.c_str());
                }
            }
            if (ParaGroup != nullptr) ParaGroup->set_text("Suchmaske");
        }
    } else if (Source == kSourceUserGroup) {
        if (ParaGroup != nullptr && UserGroupItem != nullptr) {
            const std::string text = UserGroupItem->text();
            // The label is the item's text without its first character, followed by the group
            // number.
            ParaGroup->set_text((text.empty() ? std::string() : text.substr(1)) + " " + std::to_string(UserGroup));
        }
    } else if (Source == kSourceKeypadGroup) {
        if (Initialised && profile != nullptr) {
            profile->select_section(section.c_str(), true);
            profile->clear_section();
            // For the whole list the section is left empty after clearing.
            if (!WholeList) {
                profile->write("Type", "Menu");
                profile->write_int("KeyPadGroup", KeypadGroup);
                profile->write_int("ActID", GroupIndex);
            }
        }
        // The label is set only when GroupIndex is within the 128 record slots, so a stale index
        // cannot read past Groups.
        if (!WholeList && ParaGroup != nullptr && GroupIndex < kMaxKeypadGroupRecords) {
            ParaGroup->set_text(Groups[GroupIndex].MenuText);
        }
    }
}

void ParameterEditorState::FillList() {
    if (ParaList == nullptr || Base == nullptr) return;
    // The wait object lives until the list is filled.
    GwWaitObject wait;
    ParaList->clear();
    // With fields expanded, the list's sorting is saved and turned off so element rows stay in
    // order; otherwise fixed sorting types are set and rows sort by column 0.
    if (ExpandFields != 0) {
        for (int c = 0; c < kListColumns; ++c) {
            SavedSorting[c] = ParaList->sorting_type(c);
            ParaList->set_sorting_type(c, 0);
        }
        SavedSortColumn = ParaList->sort_column();
    } else {
        for (int c = 0; c < kListColumns; ++c) ParaList->set_sorting_type(c, c == 0 ? 3 : c == 2 ? 0 : 1);
        ParaList->set_sort_column(0);
    }
    const int level = GetUserLevel();
    for (int n = 0; n < kParameterCount; ++n) {
        const ParameterEntry* e = Base->GetEntry(n);
        if (!IsListable(e) || e->markA == 0) continue;
        const bool isArray = (e->flags & kFlagArray) != 0;
        // Only an array with expanded fields gets one row per stored value; every other parameter
        // gets a single row.
        const int rows = ExpandFields != 0 && isArray ? Base->GetValueCount(n) : 1;
        const std::string name = Base->GetParameterName(n);
        const std::string unit = Base->GetParameterUnit(n);
        const std::string description = Base->GetParameterDescription(n);
        // A folder icon marks a collapsed array; after that the choice is, in order: unchecked
        // kind, writable at the user's level, read-only.
        const char* icon = isArray && ExpandFields == 0     ? "foldc"
                           : e->kind == kKindUnchecked      ? "pt_ipara"
                           : Base->IsWriteAllowed(n, level) ? "pt_epara"
                                                            : "pt_nepar";
        for (int j = 0; j < rows; ++j) {
            std::string text = description;
            // In multi-row output an element row shows its value name only when that name differs
            // from the element's index, so element 2 named "2" stays blank; the first row also
            // carries the description.
            if (rows > 1) {
                text.clear();
                if (Context != nullptr) {
                    dstring named;
                    Context->GetValueText(named, n, j);
                    const std::string s = named.Text();
                    if (!s.empty() && s != std::to_string(j)) text = " -> " + s;
                }
                if (j == 0) text = description + text;
            }
            const std::string value = Base->FormatStoredValue(n, j, false);
            // Columns: index, name, element, text, value, unit, icon. RefreshVisibleValues reads
            // columns 0, 2 and 4 back from this layout.
            ParaList->add_row(platform::Format("%u|%s|%d|%s|%s|%s|%s",
                                               static_cast<unsigned>(n),
                                               name.c_str(),
                                               j,
                                               text.c_str(),
                                               value.c_str(),
                                               unit.c_str(),
                                               icon));
        }
    }
    ParaList->scroll_to(0);
}

void ParameterEditorState::RefreshVisibleValues() {
    if (ParaList == nullptr || Base == nullptr) return;
    const int first = ParaList->first_visible();
    // The end of the visible range is clipped to the row count, so a short list is not read past
    // its last row.
    const int end = std::min(ParaList->row_count(), first + ParaList->visible_count());
    for (int row = first; row < end; ++row) {
        const int number = std::atoi(ParaList->cell(row, 0).c_str());
        const int element = std::atoi(ParaList->cell(row, 2).c_str());
        const std::string value = Base->FormatStoredValue(number, element, false);
        // A cell is rewritten only when its formatted value differs.
        if (ParaList->cell(row, 4) != value) ParaList->set_cell(row, 4, value);
    }
}

namespace {

// A tree entry of the editor's group tree.
class GroupTreeEntry : public GwTreeEntry {
public:
    // The entry carries empty user data; the id set here is the group name or "Root".
    GroupTreeEntry(const char* id, const char* text, int flags) : GwTreeEntry(GwUD(), text, flags) { set_id(id); }
};

}  // namespace

void ParameterEditorState::BuildGroupTree() {
    if (Base == nullptr) return;
    // All 128 records are cleared first, so groups of an earlier base do not remain beyond the new
    // count.
    for (KeypadGroupRecord& r : Groups) r = KeypadGroupRecord{};
    const int count = Base->GetKPGroupCount();
    GroupCount = static_cast<uint16_t>(count);
    // LastGroup is the last index, or 0 for a base without groups.
    LastGroup = static_cast<uint16_t>(count > 0 ? count - 1 : 0);
    ParaDescriptionFile* descriptions = Base->GetDescriptionFile();
    for (int g = 0; g < count && g < kMaxKeypadGroupRecords; ++g) {
        const char* full = Base->GetKPGroupName(g);
        const std::string fullName = full != nullptr ? full : "";
        // The record's name is the group name up to its first space; snprintf cuts name and menu
        // text to their fixed sizes.
        const std::string name = fullName.substr(0, fullName.find(' '));
        std::snprintf(Groups[g].Name, sizeof Groups[g].Name, "%s", name.c_str());
        // Without a description file, the full group name serves as the menu text.
        const char* menu = descriptions != nullptr ? descriptions->GetParaMenuText(fullName.c_str()) : fullName.c_str();
        std::snprintf(Groups[g].MenuText, sizeof Groups[g].MenuText, "%s", menu != nullptr ? menu : "");
        Groups[g].GroupNumber = g;
    }
    if (GroupTree == nullptr) return;
    const char* typeName = GetDeviceTypeName(StoredDeviceCode(*Base));
    auto* root = new GroupTreeEntry("Root", typeName != nullptr ? typeName : "", 0);
    GroupTree->set_entries(root);
    // Marks everything the user may see, so that KPGroupHasMarkedParameter below reflects the
    // user's level. This replaces the table's current marks.
    Base->SelectAll(false);
    if (OnlyEditable != 0) {
        Base->RestrictSelectionToWriteLevel(GetUserLevel(), false);
    } else {
        Base->RestrictSelectionToReadLevel(GetUserLevel(), false);
    }
    for (int g = 0; g < count && g < kMaxKeypadGroupRecords; ++g) {
        if (std::strcmp(Groups[g].Name, "_MENU") == 0) continue;
        if (!Base->KPGroupHasMarkedParameter(g, false)) continue;
        // In only-editable mode the last group reported by the base is left out of the tree.
        if (OnlyEditable != 0 && g == count - 1) continue;
        const std::string text = std::string("(") + Groups[g].Name + ") " + Groups[g].MenuText;
        GroupTree->add_entry(root, new GroupTreeEntry(Groups[g].Name, text.c_str(), 1));
    }
    // The groups show at once, below the device's whole-list root.
    GroupTree->expand_entry(root, true);
}
