// The partial parameter-base editor: opening it on a file base, moving
// parameters between its trees, marking, saving, closing, and the entry
// dialog.
#include <gtest/gtest.h>

#include "app/mainwindow/main_window.h"
#include "app/services/window_handler.h"
#include "parameters/parabase/entry_record.h"
#include "parameters/parabase/value_text_table.h"
#include "paratools/partbase/part_base_editor.h"
#include "paratools/tree/para_tree.h"
#include "paratools/tree/tests/tree_fixture.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"
#include "toolkit/tree/gw_tree.h"

namespace treetest {
namespace {

using Lines = std::vector<std::string>;

// kPath is the path the editor opens and shows in its title, while kFile names the same file as
// the test environment reads it from disk; Open writes the base to disk only when its path equals
// kPath.
constexpr char kPath[] = "..\\userdata\\part.00D";
constexpr char kFile[] = "userdata/part.00D";
// Widget paths of the two trees inside the editor window "ChooseUsedPara"; Move picks its button
// by comparing the tree path with kUsed.
constexpr char kUsed[] = "ChooseUsedPara/UsedPara";
constexpr char kUnused[] = "ChooseUsedPara/UnusedPara";

// 100 and 101 in "Control" (101 not used), the array 200 in "Motor", 300 in
// "IO" (not used), 120 a choice of value texts, 130 a signed and 140 a
// decimal parameter, both not used.
std::vector<Param> EditorParams() {
    // The outlines in these tests show where each parameter lands: 200 has no keypad group and
    // sits under Menu_0, the two control parameters under Menu_1 and 300 under Menu_2. The drive
    // test sets flags on index 1, so 101 must stay second.
    return {
        {.number = 100, .name = "SPEED", .value = 1500, .kpGroup = kControlGroup, .scGroup = kDriveSC},
        {.number = 101, .name = "TORQ", .kpGroup = kControlGroup, .used = false},
        {.number = 200, .name = "ABC", .elements = 4},
        {.number = 300, .name = "IN1", .kpGroup = kIoGroup, .scGroup = kDriveSC, .used = false},
    };
}

std::vector<Param> DialogParams() {
    // Open adds value texts only when the first parameter is 120, so it must stay first. Parameter
    // 140's value, maximum and minimum are raw 32-bit patterns, and 131 takes the default type,
    // which the typed-value test shows rejecting a negative text.
    return {
        {.number = 120,
         .name = "CHOIC",
         .type = kTypeUsign8,
         .value = 1,
         .maximum = 3,
         .flags = kFlagValueTexts,
         .used = false,
         .kind = '0',
         .defaultValue = 2},
        {.number = 130, .name = "S16", .type = kTypeInt16, .value = 5, .maximum = 1000, .used = false, .minimum = -100},
        {.number = 131, .name = "U16", .value = 5, .maximum = 1000, .used = false},
        {.number = 140,
         .name = "FLT",
         .type = kTypeFloat32,
         .value = 0x3FC00000,
         .maximum = 0x43960000,
         .used = false,
         .minimum = static_cast<int32_t>(0xC1A00000)},
    };
}

class PartBaseTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Registers the editor's callbacks with the resource manager before any test opens an
        // editor; a zero result stops the test in setup.
        ASSERT_NE(GwRcMgr::use_func_desc(PartBaseCallbacks()), 0);
    }

    // Writes the base to the user data folder and opens the editor on it.
    GwCore* Open(std::vector<Param> params, uint16_t typeNumber = 4120, const char* path = kPath) {
        // The four texts "Off", "Slow", "Mid" and "Fast" are added for 120 in this order. The
        // choice test reads them back as the texts of values 0 to 3.
        std::unique_ptr<ParaBase> base = FixtureBase(params, typeNumber);
        if (params.size() > 0 && params[0].number == 120) {
            ValueTextTable& texts = base->GetValueTextTable();
            texts.AddFirstText(120, "Off");
            for (const char* t : {"Slow", "Mid", "Fast"}) texts.AddNextText(120, t);
        }
        base->InitFile(path);
        // Only kPath is written, so other paths never touch written_. A path in a folder that does
        // not exist is left unwritten, and saving to it fails later.
        if (std::string(path) == kPath) {
            EXPECT_EQ(base->WriteFileBase(), 0) << base->MessageBuffer;
            // The bytes as first written; later tests compare against them to show that the file
            // was left alone.
            written_ = testsupport::ReadFile(testsupport::RuntimePath(kFile));
        }
        // Taken before the move, because base is empty afterwards. Tests compare PartBase()
        // against it to check which base the editor holds.
        base_ = base.get();
        GwCore* window = OpenPartBaseEditor(std::move(base));
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Null when the widget at that path is not a tree.
    static GwTree* Tree(const char* path) { return dynamic_cast<GwTree*>(gwtest::Get(path)); }

    // Parameters whose transfer flag is set in the D file.
    static std::vector<int> UsedInFile() {
        // Reads the file as a row of fixed-size entry records, where a record's index is the
        // parameter number. For example, a nonzero transfer byte at 100 * kEntryRecordSize +
        // kTransfer yields 100. A partial record at the end is skipped.
        const std::string bytes = testsupport::ReadFile(testsupport::RuntimePath(kFile));
        std::vector<int> used;
        for (size_t i = 0; i + kEntryRecordSize <= bytes.size(); i += kEntryRecordSize) {
            if (bytes[i + entry_record::kTransfer] != 0) used.push_back(static_cast<int>(i / kEntryRecordSize));
        }
        return used;
    }

    std::vector<int> UsedInBase() const {
        // Reads the marks held in memory rather than the file, in ascending parameter order,
        // skipping numbers the base does not have.
        std::vector<int> used;
        for (int p = 0; p < kParameterCount; ++p) {
            if (base_->IsPresent(p) && base_->GetEntry(p)->transfer != 0) used.push_back(p);
        }
        return used;
    }

    void Move(const char* tree, const char* id) {
        // Any tree path other than kUsed counts as the unused tree, so its node goes to the used
        // side.
        ASSERT_TRUE(gwtest::SelectTreeEntry(tree, id));
        ASSERT_TRUE(gwtest::Click(tree == std::string(kUsed) ? "ChooseUsedPara/ToUnused" : "ChooseUsedPara/ToUsed"));
    }

    // Opens the entry dialog on a node of "UnusedPara".
    GwCore* EditUnused(const char* id) {
        // The dialog is looked up by name and may be null; callers assert on it before use.
        EXPECT_TRUE(gwtest::SelectTreeEntry(kUnused, id));
        EXPECT_TRUE(gwtest::Click("ChooseUsedPara/EditUnused"));
        return gwtest::Find("EntryEdit");
    }

    ParaBase* base_ = nullptr;
    std::string written_;
};

TEST_F(PartBaseTest, OpensOwningTheBaseWithBothTrees) {
    GwCore* window = Open(EditorParams());
    // Without a SetPartialBaseTitle call, the title starts with this text and the file path
    // follows in brackets.
    EXPECT_EQ(GetPartialBaseTitle(), "Partial parameter base");
    EXPECT_EQ(window->title(), "Partial parameter base [..\\userdata\\part.00D]");
    // The editor is registered with the window handler, but not as an online window.
    EXPECT_GE(TheWindowHandler().IndexOf(window), 0);
    EXPECT_FALSE(TheWindowHandler().IsOnlineWindow(window));
    EXPECT_EQ(PartBase(), base_);
    // "part" is the root text: the file name without its folder and extension.
    EXPECT_EQ(Tree(kUsed)->entries()->text(), "part");
    EXPECT_EQ(Outline(Tree(kUsed)),
              Lines({"File",
                     "  Device_-1",
                     "    Menu_0",
                     "      200-ABC",
                     "        200-ABC-0",
                     "        200-ABC-1",
                     "        200-ABC-2",
                     "        200-ABC-3",
                     "    Menu_1",
                     "      100-SPEED"}));
    EXPECT_EQ(Outline(Tree(kUnused)),
              Lines({"File", "  Device_-1", "    Menu_1", "      101-TORQ", "    Menu_2", "      300-IN1"}));
    EXPECT_FALSE(IsPartBaseModified());

    // A later title keeps the first one's text; the first editor goes.
    SetPartialBaseTitle("Teilbasis");
    // This path is not written to disk, but opening it still replaces the editor.
    GwCore* second = Open({{.number = 100, .name = "SPEED"}}, 4120, "..\\userdata\\other.00D");
    EXPECT_FALSE(GwRcMgr::is_valid_child(window));
    EXPECT_EQ(second->title(), "Teilbasis [..\\userdata\\other.00D]");
    // The first editor was unmodified, so replacing it asked nothing.
    EXPECT_TRUE(gwtest::Boxes().empty());
}

TEST_F(PartBaseTest, MovesMakeAndDropFolders) {
    Open(EditorParams());
    // Moving 300 creates Menu_2 on the used side and removes the emptied Menu_2 from the unused
    // side.
    Move(kUnused, "300-IN1");
    EXPECT_EQ(Outline(Tree(kUnused)), Lines({"File", "  Device_-1", "    Menu_1", "      101-TORQ"}));
    EXPECT_EQ(Outline(Tree(kUsed)).back(), "      300-IN1");
    EXPECT_EQ(Outline(Tree(kUsed)).at(Outline(Tree(kUsed)).size() - 2), "    Menu_2");
    // The created folder takes the group's name as its text.
    EXPECT_EQ(FindEntry(Tree(kUsed), "Menu_2")->text(), "IO");
    EXPECT_TRUE(IsPartBaseModified());
    // The marks in the base wait for a save.
    EXPECT_EQ(base_->GetEntry(300)->transfer, 0);

    // An array moves with its elements; the folder it empties goes.
    Move(kUsed, "200-ABC");
    EXPECT_EQ(FindEntry(Tree(kUsed), "Menu_0"), nullptr);
    ASSERT_NE(FindEntry(Tree(kUnused), "200-ABC-3"), nullptr);
    EXPECT_EQ(FindEntry(Tree(kUnused), "200-ABC-3")->parent()->id(), "200-ABC");

    // A folder joins its twin on the other side.
    Move(kUsed, "Menu_1");
    // Moving a folder carries all of its children. 100-SPEED is placed after 101-TORQ in the
    // existing unused Menu_1, and Menu_0 follows.
    EXPECT_EQ(Outline(Tree(kUsed)), Lines({"File", "  Device_-1", "    Menu_2", "      300-IN1"}));
    EXPECT_EQ(Outline(Tree(kUnused)),
              Lines({"File",
                     "  Device_-1",
                     "    Menu_1",
                     "      101-TORQ",
                     "      100-SPEED",
                     "    Menu_0",
                     "      200-ABC",
                     "        200-ABC-0",
                     "        200-ABC-1",
                     "        200-ABC-2",
                     "        200-ABC-3"}));
}

TEST_F(PartBaseTest, RootsDevicesAndElementsDoNotMove) {
    Open(EditorParams());
    const Lines used = Outline(Tree(kUsed));
    const Lines unused = Outline(Tree(kUnused));
    // Move still selects and clicks for each of these nodes; only the unchanged outlines and the
    // unmodified state show the refusal.
    for (const char* id : {"File", "Device_-1", "200-ABC-1"}) {
        SCOPED_TRACE(id);
        Move(kUsed, id);
        EXPECT_EQ(Outline(Tree(kUsed)), used);
        EXPECT_EQ(Outline(Tree(kUnused)), unused);
    }
    EXPECT_FALSE(IsPartBaseModified());
}

TEST_F(PartBaseTest, TreeButtonSelectsAndMovesOnDoubleClick) {
    Open(EditorParams());
    ExpandAll(Tree(kUsed));
    ExpandAll(Tree(kUnused));
    // Flags 0x001 alone only select the node.
    ASSERT_TRUE(gwtest::ClickTreeEntry(kUsed, "100-SPEED", 0x001));
    EXPECT_EQ(Tree(kUsed)->selected_entry()->id(), "100-SPEED");
    EXPECT_NE(FindEntry(Tree(kUsed), "100-SPEED"), nullptr);
    // Adding 0x200 to the same click moves the node across.
    ASSERT_TRUE(gwtest::ClickTreeEntry(kUsed, "100-SPEED", 0x001 | 0x200));
    EXPECT_EQ(FindEntry(Tree(kUsed), "100-SPEED"), nullptr);
    EXPECT_NE(FindEntry(Tree(kUnused), "100-SPEED"), nullptr);
    // Without the button bit nothing moves.
    ASSERT_TRUE(gwtest::ClickTreeEntry(kUnused, "101-TORQ", 0x200));
    // 101-TORQ stays in the unused tree.
    EXPECT_EQ(FindEntry(Tree(kUsed), "101-TORQ"), nullptr);
}

// The trees' popups as the user meets them: a right click opens the node's
// popup, and its items act on that node.
TEST_F(PartBaseTest, TheNodesPopupsActOnTheirNode) {
    Open(EditorParams());
    ExpandAll(Tree(kUsed));
    ExpandAll(Tree(kUnused));
    ASSERT_TRUE(gwtest::OpenEntryPopup(kUnused, "300-IN1"));
    // An entry node's popup offers "TP_Para" items; choosing Move acts on the node that was
    // right-clicked.
    ASSERT_TRUE(gwtest::ChooseMenuItem("TP_Para/Move"));
    EXPECT_EQ(FindEntry(Tree(kUnused), "300-IN1"), nullptr);
    EXPECT_NE(FindEntry(Tree(kUsed), "300-IN1"), nullptr);
    EXPECT_TRUE(IsPartBaseModified());

    ASSERT_TRUE(gwtest::OpenEntryPopup(kUsed, "200-ABC"));
    // An array node's popup is "TP_Field", and its EditValue opens the entry dialog.
    ASSERT_TRUE(gwtest::ChooseMenuItem("TP_Field/EditValue"));
    GwCore* dialog = gwtest::Find("EntryEdit");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->is_visible());

    ASSERT_TRUE(gwtest::OpenEntryPopup(kUsed, "File"));
    // The root node's "TP_File" popup saves the same way as the File menu.
    ASSERT_TRUE(gwtest::ChooseMenuItem("TP_File/Save"));
    // The file now marks exactly the used tree's parameters, including the moved 300.
    EXPECT_EQ(UsedInFile(), std::vector<int>({100, 200, 300}));
    EXPECT_FALSE(IsPartBaseModified());
    // Chosen once, the popup is closed: its items wait for the next opening.
    EXPECT_FALSE(gwtest::IsVisible("TP_File/Save"));
}

TEST_F(PartBaseTest, SavingMarksExactlyTheUsedTree) {
    Open(EditorParams());
    // As written, the file marks the parameters the fixture created as used, 100 and 200; 101 and
    // 300 are unused.
    EXPECT_EQ(UsedInFile(), std::vector<int>({100, 200}));
    Move(kUnused, "300-IN1");
    Move(kUsed, "100-SPEED");
    ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/File/Save"));
    EXPECT_EQ(UsedInFile(), std::vector<int>({200, 300}));
    EXPECT_FALSE(IsPartBaseModified());
    // A fresh base loaded from disk confirms that the transfer bytes were written, not only held
    // in memory.
    auto reloaded = std::make_unique<ParaBase>(dstring(kPath));
    ASSERT_EQ(reloaded->TableLoaded, 1);
    EXPECT_EQ(reloaded->GetEntry(300)->transfer, 1);
    EXPECT_EQ(reloaded->GetEntry(100)->transfer, 0);
}

TEST_F(PartBaseTest, SaveAsWritesTheChosenFileAndRetitles) {
    Open(EditorParams());
    Move(kUnused, "300-IN1");
    // The file dialog's answer must be queued before the menu item opens the dialog.
    gwtest::AnswerFile("..\\userdata\\copy.00D");
    ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/File/SaveAs"));
    const GwFileRequest& request = GwRecorder::FileRequests().back();
    EXPECT_EQ(request.filter, "*.??D");
    // With no earlier "Save as", the dialog starts in the user data folder.
    EXPECT_EQ(request.directory, "..\\userdata");
    EXPECT_EQ(gwtest::Get("ChooseUsedPara")->title(), "Partial parameter base [..\\userdata\\copy.00D]");
    EXPECT_EQ(std::string(base_->GetPath(kDFilePath)), "..\\userdata\\copy.00D");
    // The original file is left as first written; only the copy gets the new marks, and the base
    // now points at the copy.
    EXPECT_EQ(testsupport::ReadFile(testsupport::RuntimePath(kFile)), written_);
    auto copy = std::make_unique<ParaBase>(dstring("..\\userdata\\copy.00D"));
    EXPECT_EQ(copy->GetEntry(300)->transfer, 1);
    EXPECT_FALSE(IsPartBaseModified());
}

// driveUsed and driveUnused are the base's marks after DriveUsed and after DriveUnused, compared
// through UsedInBase.
struct DriveCase {
    const char* what;
    uint16_t typeNumber;
    int scMaximum;
    std::vector<int> driveUsed;
    std::vector<int> driveUnused;
};

TEST_F(PartBaseTest, DriveMarkingTakesTheDriveParameters) {
    // In the third case, a maximum of 1 on parameter 11 leaves both menu items without effect: the
    // marks stay as opened and the editor is not modified.
    const DriveCase cases[] = {
        {"SC group named DRIVE", 4120, 3, {100, 300}, {8, 11, 91, 101, 200}},
        {"kind 3: the entry flag", 3100, 3, {101}, {8, 11, 91, 100, 200, 300}},
        {"no group named DRIVE", 4120, 1, {100, 200}, {100, 200}},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Param> params = EditorParams();
        // Sets flags on 101, which the kind-3 case (type number 3100) then takes as its only drive
        // parameter.
        params[1].flags = 0x01;
        Open(params, c.typeNumber);
        base_->GetEntry(11)->maximum = c.scMaximum;
        ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/DriveUsed"));
        EXPECT_EQ(UsedInBase(), c.driveUsed);
        ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/DriveUnused"));
        EXPECT_EQ(UsedInBase(), c.driveUnused);
        EXPECT_EQ(IsPartBaseModified(), c.scMaximum != 1);
        // The trees show the marks.
        GwTree* used = Tree(kUsed);
        for (int p : c.driveUnused) {
            if (p < 100) continue;  // no SC group: never in a tree
            // The marks still set after DriveUnused must show in the used tree under the
            // parameter's number-name id.
            EXPECT_NE(FindEntry(used, (std::to_string(p) + "-" + base_->GetParameterName(p)).c_str()), nullptr) << p;
        }
        // Answering No discards the changes, so the next case opens a fresh editor. A default
        // answer also fits the case where nothing changed and no box comes.
        gwtest::SetDefaultBoxAnswer(GwRESULT_NO, "question");
        ASSERT_TRUE(gwtest::Close("ChooseUsedPara"));
    }
}

TEST_F(PartBaseTest, MassMarkingRebuildsBothTrees) {
    Open(EditorParams());
    ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/AllUsed"));
    // AllUsed rebuilds both trees; the unused side keeps only its root and device.
    EXPECT_EQ(Outline(Tree(kUnused)), Lines({"File", "  Device_-1"}));
    // Parameters 8, 11 and 91 are in no tree but are marked too.
    EXPECT_EQ(UsedInBase(), std::vector<int>({8, 11, 91, 100, 101, 200, 300}));
    ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/AllUnused"));
    EXPECT_EQ(Outline(Tree(kUsed)), Lines({"File", "  Device_-1"}));
    EXPECT_TRUE(UsedInBase().empty());
    EXPECT_TRUE(IsPartBaseModified());
}

TEST_F(PartBaseTest, ClosingAfterAMoveAsksAndNoDiscards) {
    GwCore* window = Open(EditorParams());
    Move(kUnused, "300-IN1");
    // The answer must be queued before Exit asks its question.
    gwtest::AnswerBox(GwRESULT_NO);
    ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/Exit"));
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "question");
    // No discards the changes: the window, its registration and the base all go, and the file
    // stays as first written.
    EXPECT_FALSE(GwRcMgr::is_valid_child(window));
    EXPECT_EQ(TheWindowHandler().IndexOf(window), -1);
    EXPECT_EQ(PartBase(), nullptr);
    EXPECT_EQ(testsupport::ReadFile(testsupport::RuntimePath(kFile)), written_);

    // Yes saves first; an unchanged editor closes without asking.
    Open(EditorParams());
    Move(kUnused, "300-IN1");
    gwtest::AnswerBox(GwRESULT_YES);
    // Yes saves before closing, so the file then marks 300.
    ASSERT_TRUE(gwtest::Close("ChooseUsedPara"));
    EXPECT_EQ(UsedInFile(), std::vector<int>({100, 200, 300}));
    Open(EditorParams());
    ASSERT_TRUE(gwtest::Close("ChooseUsedPara"));
    // Boxes counts across all three closes; two boxes means the unchanged editor closed without
    // asking.
    EXPECT_EQ(gwtest::Boxes().size(), 2u);
}

TEST_F(PartBaseTest, AFailedSaveKeepsTheChangesAndTheWindow) {
    // The path points into a folder that does not exist and is never written, so every save fails.
    GwCore* window = Open(EditorParams(), 4120, "..\\missing\\part.00D");
    Move(kUnused, "300-IN1");
    gwtest::AnswerBox(GwRESULT_OK);
    ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/File/Save"));
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_TRUE(IsPartBaseModified());

    // Closing asks first (answered Yes), the save fails again (its error box answered OK), and the
    // close is refused. That gives three boxes in all: error, question and error.
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_FALSE(gwtest::Close("ChooseUsedPara"));
    EXPECT_EQ(gwtest::Boxes().size(), 3u);
    EXPECT_TRUE(GwRcMgr::is_valid_child(window));
    EXPECT_EQ(PartBase(), base_);
    EXPECT_NE(FindEntry(Tree(kUsed), "300-IN1"), nullptr);
    EXPECT_GE(TheWindowHandler().IndexOf(window), 0);
}

TEST_F(PartBaseTest, ChoiceDialogListsEveryValueAndChangesTheFileBaseOnly) {
    Open(DialogParams());
    GwCore* dialog = EditUnused("120-CHOIC");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->title(), "Parameter value");
    EXPECT_EQ(gwtest::Text("EntryEdit/Name"), "120-CHOIC");
    EXPECT_EQ(gwtest::Text("EntryEdit/Art"), "flüchtig");
    // Minimum 0, maximum 3 and default 2 are shown as their value texts: "Off", "Fast" and "Mid".
    EXPECT_EQ(gwtest::Text("EntryEdit/Min"), "Off");
    EXPECT_EQ(gwtest::Text("EntryEdit/Max"), "Fast");
    EXPECT_EQ(gwtest::Text("EntryEdit/Def"), "Mid");
    auto* list = dynamic_cast<GwCombo*>(gwtest::Get("EntryEdit/ValText"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->is_visible());
    EXPECT_FALSE(gwtest::IsVisible("EntryEdit/Val"));
    Lines items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item_text(i));
    EXPECT_EQ(items, Lines({"Off", "Slow", "Mid", "Fast"}));
    // The stored value 1 preselects the second item, "Slow".
    EXPECT_EQ(list->first_selected(), 1);

    ASSERT_TRUE(gwtest::Select("EntryEdit/ValText", 3));
    // A choice is stored at once, but only in the base in memory: the file is unchanged and the
    // editor counts as unmodified.
    EXPECT_EQ(base_->GetEntry(120)->value, 3);
    EXPECT_EQ(testsupport::ReadFile(testsupport::RuntimePath(kFile)), written_);
    EXPECT_FALSE(IsPartBaseModified());
    ASSERT_TRUE(gwtest::Click("EntryEdit/StdVal"));
    // StdVal restores the default value 2 without asking.
    EXPECT_EQ(base_->GetEntry(120)->value, 2);
    EXPECT_TRUE(gwtest::Boxes().empty());
}

TEST_F(PartBaseTest, TypedValuesAreTakenOnlyWhenWhollyANumber) {
    Open(DialogParams());
    // A text that is no number beeps; a number past a limit says so.
    enum Outcome { kTaken, kBeep, kWord };
    // The cases run in order on one base, so stored is the value after each step, and a rejected
    // text keeps the previous case's value. For example, "12abc" leaves the -7 from the case
    // before it. Parameter 140's values are raw bit patterns, compared after the cast.
    const struct {
        const char* id;
        const char* text;
        int number;
        int32_t stored;
        Outcome outcome;
    } cases[] = {
        {"130-S16", "-7", 130, -7, kTaken},
        {"130-S16", "12abc", 130, -7, kBeep},
        {"130-S16", "12.5", 130, -7, kBeep},
        {"130-S16", "1e2", 130, 100, kTaken},
        {"131-U16", "-5", 131, 5, kWord},
        {"131-U16", "42", 131, 42, kTaken},
        {"131-U16", "4 2", 131, 42, kBeep},
        {"131-U16", "", 131, 42, kBeep},
        {"140-FLT", "2.5", 140, 0x40200000, kTaken},
        {"140-FLT", "2.5x", 140, 0x40200000, kBeep},
        {"140-FLT", "0,5", 140, 0x3F000000, kTaken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.text);
        GwCore* dialog = EditUnused(c.id);
        ASSERT_NE(dialog, nullptr);
        auto* val = dynamic_cast<GwEdit*>(gwtest::Get("EntryEdit/Val"));
        ASSERT_TRUE(val->is_visible());
        // Backspace over the whole text empties the field.
        gwtest::Replace(val, *c.text != '\0' ? c.text : "\b");
        // Counted before activation, so only this step's beeps and boxes are checked.
        const size_t beeps = gwtest::Effects("beep").size();
        const size_t boxes = gwtest::Boxes().size();
        // A text rejected with a message shows a box, whose answer must be queued before
        // activation.
        if (c.outcome == kWord) gwtest::AnswerBox(GwRESULT_OK);
        gwtest::Fire(val, "activate");
        EXPECT_EQ(static_cast<int32_t>(base_->GetEntry(c.number)->value), c.stored);
        EXPECT_EQ(gwtest::Boxes().size() - boxes, c.outcome == kWord ? 1u : 0u);
        EXPECT_EQ(gwtest::Effects("beep").size() - beeps, c.outcome == kBeep ? 1u : 0u);
    }
}

TEST_F(PartBaseTest, RebuildingLetsGoOfTheDialogsNode) {
    Open(DialogParams());
    GwCore* dialog = EditUnused("130-S16");
    ASSERT_NE(dialog, nullptr);
    // AllUsed rebuilds the trees and deletes their nodes. The dialog is then hidden, and its user
    // data no longer points at the deleted node.
    ASSERT_TRUE(gwtest::ChooseMenuItem("ChooseUsedPara/AllUsed"));
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_TRUE(dialog->user_data().is_empty());
    // Lets any pending timer of the dialog run; none of them may show a box.
    gwtest::Advance(3000);
    EXPECT_TRUE(gwtest::Boxes().empty());
}

}  // namespace
}  // namespace treetest
