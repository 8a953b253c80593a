// The motor database browser of families 4 and 5 on a virtual drive: the
// tree over a motor directory on disk, the directory chooser, the properties
// window over a motor file read offline, and the take of the motor data
// group into the drive.
#include "families/motor_setup/motor_database.h"
#include "families/setup_contexts/setup_context_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/motor_setup/motor_tree_entries.h"
#include "parameters/parabase/on_off_base.h"
#include "platform/files/registry_store.h"
#include "sim/drive_table.h"
#include "testsupport/test_env.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"
#include "toolkit/tree/gw_tree.h"

namespace devicewintest {
namespace {

constexpr int kRatedCurrent = 852;
constexpr int kRatedSpeed = 157;
constexpr int kPoles = 158;
constexpr int kVoltage = 156;
constexpr int kMotorType4 = 857;
constexpr int kMotorType5 = 839;
constexpr int kLockedMotor = 860;  // motor data the drive does not take

// The windows of both browsers, as the setup windows' definitions hold them.
std::string MotorWindows() {
    std::string text =
        "bitmaps {\n FMotor_o = 16, 16, \"pictures/FMotor_o.png\"\n FMotor_c = 16, 16, \"pictures/FMotor_c.png\"\n"
        " TMotor = 16, 16, \"pictures/TMotor.png\"\n}\n";
    for (const std::string n : {"4", "5"}) {
        text += "dialogframe " + n +
                "_NewMotor {\n rect = 0, 0, 300, 400\n tree MotorTree { rect = 0, 0, 280, 300 }\n" +
                " button Take { }\n}\n";
        text += "dialogframe " + n + "_Other {\n rect = 0, 0, 300, 400\n button Take { }\n}\n";
        text += "popup " + n + "_ChangeMotDir { menuitem Dir { text = \"Directory\"; on activate = M" + n +
                "_SetNewDir } }\n";
        text += "popup " + n + "_MotorPopup {\n menuitem Props { text = \"Properties\"; on activate = M" + n +
                "_ShowMotorProperties \"" + n + "_MotorProps\" }\n menuitem Take { text = \"Take\"; on activate = CB_" +
                n + "_TakeMotor }\n}\n";
        text += "dialogframe " + n + "_MotorProps {\n rect = 0, 0, 300, 300\n edit _PN_153 { }\n edit _PN_" +
                (n == "4" ? "857" : "839") +
                " { }\n edit _PN_852 { }\n edit _PN_158 { }\n edit _PN_157 { }\n edit _PN_156 { }\n}\n";
    }
    return text;
}

const GwFuncDesc kMotorCallbacks[] = {
    {"M4_SetNewDir", WithCallContext<M4_SetNewDir>},
    {"M5_SetNewDir", WithCallContext<M5_SetNewDir>},
    {"M4_ShowMotorProperties", WithCallContext<M4_ShowMotorProperties>},
    {"M5_ShowMotorProperties", WithCallContext<M5_ShowMotorProperties>},
    {"CB_4_TakeMotor", WithCallContext<CB_4_TakeMotor>},
    {"CB_5_TakeMotor", WithCallContext<CB_5_TakeMotor>},
    {nullptr, nullptr},
};

class MotorDatabaseTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        auto motor = [&table](int number, const char* name, const char* type, uint32_t value) {
            sim::DriveParameter* p = table.PutFullRange(number, name, type, value);
            p->sc_group = kMotorDataGroup;
            return p;
        };
        sim::DriveParameter* ident = table.Find(kIdentMode);
        ident->sc_group = kMotorDataGroup;
        ident->flags |= sim::kFlagValueTexts;
        ident->value_texts = {{0, "Off"}, {1, "Auto"}, {2, "Manual"}};
        motor(kRatedSpeed, "NSPD", "USIGN16", 1000);
        motor(kPoles, "POLES", "USIGN8", 2);
        motor(kVoltage, "VOLT", "USIGN16", 230);
        motor(kMotorType5, "MTYP5", "USIGN16", 1);
        sim::DriveParameter* current = motor(kRatedCurrent, "IRATE", "FLOAT32", maintest::FloatBits(1.0f));
        current->minimum = maintest::FloatBits(0.0f);
        current->maximum = maintest::FloatBits(100.0f);
        motor(kMotorType4, "MTYP4", "USIGN16", 1);
        motor(kLockedMotor, "MLOCK", "USIGN16", 1)->write_level = 15;
        table.Find(kList)->sc_group = 1;  // in the data set, not motor data
        // The download handshake and its end mark.
        sim::DriveParameter* handshake = table.PutFullRange(sim::kHandshakeParameter, "DLHS", "INT16", 0);
        handshake->minimum = static_cast<uint32_t>(-32768);
        handshake->maximum = 32767;
        table.PutFullRange(15, "DLEND", "USIGN8", 0)->maximum = 1;
        table.handshake.enabled = true;
        return table;
    }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        GwRcMgr::use_func_desc(kMotorCallbacks);
        ASSERT_TRUE(GwRcMgr::use_text(MotorWindows(), "motors.cgw"));
        directory_ = testsupport::RuntimePath("MOTORS").string();
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_ + "/a/b/c");
        WriteMotor("a/x.00D", 3500);
        WriteMotor("z.00D", 4000);
        // Named as a motor but for the case of its extension.
        testsupport::WriteFile(directory_ + "/y.00d", "not a motor");
        for (int family : {4, 5}) TheMotorDatabaseState(family)->Directory = directory_;
    }

    // A motor file of the drive's table with its own rated speed, 852 = 2.5,
    // the motor type 2, and 156 not valid (not part of the motor's data).
    void WriteMotor(const std::string& relative, int speed) {
        OnOffBase file(*main_->ActiveParaBase(), false);
        file.GetEntry(kRatedSpeed)->value = speed;
        file.GetEntry(kRatedCurrent)->value = static_cast<int32_t>(maintest::FloatBits(2.5f));
        file.GetEntry(kIdentMode)->value = 2;
        file.GetEntry(kMotorType4)->value = 2;
        file.GetEntry(kMotorType5)->value = 2;
        file.GetEntry(kLockedMotor)->value = 7;
        file.GetEntry(kList)->value = 7;
        file.GetEntry(kVoltage)->valid = 0;
        file.InitFile((directory_ + "/" + relative).c_str());
        ASSERT_EQ(file.WriteFileBase(), 0) << file.MessageBuffer;
    }
    std::string MotorPath(const std::string& relative) { return directory_ + "\\" + relative; }

    // The take window of a family on a setup window with `context`, its
    // tree shown.
    GwCore* OpenNewMotor(int family, DeviceSetupContext* context) {
        OpenWindow("button Refresh { }", MakeContext(true));
        GwCore* window = GwRcMgr::load(window_, (std::to_string(family) + "_NewMotor").c_str());
        EXPECT_NE(window, nullptr);
        AttachSetupContext(window, context);
        window->show();
        (family == 4 ? WithCallContext<M4_ShowMotorTree>
                     : WithCallContext<M5_ShowMotorTree>)(Tree(window), nullptr, GwUD());
        return window;
    }
    static GwTree* Tree(GwCore* window) { return window->frame_child<GwTree>(kMotorTreeName); }
    // Every file of the run-time tree outside the motor directory and the
    // log folder, and the registry store, with their contents: where a
    // profile would keep a choice.
    std::map<std::string, std::string> ProfileFiles() const {
        std::map<std::string, std::string> files;
        const std::filesystem::path root = testsupport::RuntimePath("");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = std::filesystem::relative(entry.path(), root).string();
            if (relative.rfind("MOTORS", 0) == 0 || relative.rfind("TMP", 0) == 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[relative] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        std::ifstream registry(platform::TheRegistry().path(), std::ios::binary);
        files["registry"] = std::string(std::istreambuf_iterator<char>(registry), {});
        return files;
    }
    static void Select(GwCore* window, const std::string& id) {
        ASSERT_TRUE(gwtest::SelectTreeEntry(Tree(window), id));
    }

    std::string directory_;
};

TEST_F(MotorDatabaseTest, TreeShowsFoldersWithMotorsAndMotorsInListingOrder) {
    GwCore* window = OpenNewMotor(4, MakeContext(true));
    GwTree* tree = Tree(window);
    GwTreeEntry* root = tree->entries();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), directory_);
    ASSERT_EQ(root->child_count(), 2);
    GwTreeEntry* folder = root->child(0);
    GwTreeEntry* z = root->child(1);
    EXPECT_EQ(folder->text(), "a");
    EXPECT_EQ(z->text(), "z");
    ASSERT_EQ(folder->child_count(), 1);  // "b" holds no motor
    GwTreeEntry* x = folder->child(0);
    EXPECT_EQ(x->text(), "x");
    EXPECT_EQ(x->user_data().string(), MotorPath("a\\x.00D"));
    EXPECT_EQ(z->user_data().string(), MotorPath("z.00D"));
    EXPECT_EQ(root->user_data().string(), "");
    EXPECT_EQ(folder->user_data().string(), "");
    EXPECT_NE(dynamic_cast<GwTreeFolderMotor*>(folder), nullptr);
    EXPECT_NE(dynamic_cast<GwTreeMotor*>(x), nullptr);

    // Bitmaps: open and closed folders, motors; the directory shows open.
    EXPECT_EQ(gwtest::TreeRows(tree),
              (std::vector<std::string>{directory_ + " [FMotor_o]", "  a [FMotor_c]", "  z [TMotor]"}));
    tree->expand_entry(folder, true);
    EXPECT_EQ(gwtest::TreeRows(tree)[1], "  a [FMotor_o]");
    EXPECT_EQ(gwtest::TreeRows(tree)[2], "    x [TMotor]");

    // Popups: folders the folder popup, motors the motor popup.
    GwCore* folderPopup = window->frame_child("4_ChangeMotDir");
    GwCore* motorPopup = window->frame_child("4_MotorPopup");
    MotorDatabaseState& state = *TheMotorDatabaseState(4);
    ASSERT_NE(state.FolderPopup.get(), nullptr);
    ASSERT_NE(state.MotorPopup.get(), nullptr);
    (void)folderPopup;
    (void)motorPopup;
    EXPECT_EQ(root->popup(), state.FolderPopup.get());
    EXPECT_EQ(folder->popup(), state.FolderPopup.get());
    EXPECT_EQ(x->popup(), state.MotorPopup.get());
    EXPECT_EQ(z->popup(), state.MotorPopup.get());
    EXPECT_TRUE(gwtest::OpenEntryPopup(tree, "x"));
    EXPECT_EQ(tree->selected_entry(), x);
    EXPECT_TRUE(gwtest::OpenEntryPopup(tree, "a"));
}

TEST_F(MotorDatabaseTest, EveryShowReadsTheDiskAgain) {
    GwCore* window = OpenNewMotor(5, MakeContext(true));
    EXPECT_EQ(Tree(window)->entries()->child_count(), 2);
    WriteMotor("a/b/w.00D", 3000);
    WithCallContext<M5_ShowMotorTree>(Tree(window), nullptr, GwUD());
    GwTreeEntry* a = Tree(window)->entries()->child(0);
    ASSERT_EQ(a->child_count(), 2);
    EXPECT_EQ(a->child(0)->text(), "b");
    EXPECT_EQ(a->child(0)->child(0)->user_data().string(), MotorPath("a\\b\\w.00D"));

    // A directory that cannot be listed: an empty root.
    TheMotorDatabaseState(5)->Directory = directory_ + "\\missing";
    WithCallContext<M5_ShowMotorTree>(Tree(window), nullptr, GwUD());
    EXPECT_EQ(Tree(window)->entries()->text(), directory_ + "/missing");
    EXPECT_EQ(Tree(window)->entries()->child_count(), 0);
    EXPECT_FALSE(DirectoryHasMotors(directory_ + "\\missing"));
    EXPECT_FALSE(DirectoryHasMotors(directory_ + "\\a\\b\\c"));
    EXPECT_TRUE(DirectoryHasMotors(directory_ + "\\a"));
}

TEST_F(MotorDatabaseTest, WindowWithoutContextGetsNoTree) {
    GwCore* window = OpenNewMotor(4, nullptr);
    EXPECT_EQ(Tree(window)->entries(), nullptr);
}

TEST_F(MotorDatabaseTest, NewDirectoryIsChosenAsFolderAndRebuildsTheTree) {
    GwCore* window = OpenNewMotor(4, MakeContext(true));
    GwTreeEntry* before = Tree(window)->entries();
    const size_t requests = GwRecorder::FileRequests().size();
    gwtest::CancelFile();
    EXPECT_EQ(WithCallContext<M4_SetNewDir>(window->child("Take"), nullptr, GwUD()), 0);
    ASSERT_EQ(GwRecorder::FileRequests().size(), requests + 1);
    const GwFileRequest& request = GwRecorder::FileRequests().back();
    EXPECT_EQ(request.id, "id");
    EXPECT_TRUE(request.folder_mode);
    EXPECT_EQ(request.directory, directory_);
    EXPECT_EQ(request.title, "Choose directory");
    EXPECT_EQ(Tree(window)->entries(), before);
    EXPECT_EQ(TheMotorDatabaseState(4)->Directory, directory_);

    const std::string other = directory_ + "/a";
    gwtest::AnswerFile(other);
    const std::map<std::string, std::string> filesBefore = ProfileFiles();
    // Chosen from the folder popup, as the user does.
    ASSERT_TRUE(gwtest::OpenEntryPopup(Tree(window), "a"));
    gwtest::Fire(TheMotorDatabaseState(4)->FolderPopup->child("Dir"), "activate");
    EXPECT_EQ(TheMotorDatabaseState(4)->Directory, other);
    // The choice lives as long as the program: no profile keeps it.
    EXPECT_EQ(ProfileFiles(), filesBefore);
    GwTreeEntry* root = Tree(window)->entries();
    EXPECT_EQ(root->text(), other);
    ASSERT_EQ(root->child_count(), 1);
    EXPECT_EQ(root->child(0)->text(), "x");
    EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);
    // Family 5 keeps its own directory.
    EXPECT_EQ(TheMotorDatabaseState(5)->Directory, directory_);
}

TEST_F(MotorDatabaseTest, PropertiesShowTheMotorFileOffline) {
    for (int family : {4, 5}) {
        SCOPED_TRACE(family);
        const std::string n = std::to_string(family);
        auto properties =
            family == 4 ? WithCallContext<M4_ShowMotorProperties> : WithCallContext<M5_ShowMotorProperties>;
        GwCore* window = OpenNewMotor(family, MakeContext(true));
        Select(window, "x");
        const std::string name = n + "_MotorProps";
        EXPECT_EQ(properties(window->child("Take"), nullptr, GwUD(name)), 1);
        GwCore* shown = TheWindowHandler().FindByName(name.c_str());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title(), directory_ + "/a/x.00D");
        EXPECT_EQ(shown->child("_PN_852")->text(), "2.50");
        EXPECT_EQ(shown->child("_PN_153")->text(), "Manual");
        EXPECT_EQ(shown->child("_PN_157")->text(), "3500");
        EXPECT_EQ(shown->child(family == 4 ? "_PN_857" : "_PN_839")->text(), "2");
        EXPECT_EQ(shown->child("_PN_158")->text(), "2");
        EXPECT_EQ(shown->modality(), 1);
        EXPECT_EQ(shown->close_mode(), 2);
        EXPECT_FALSE(TheWindowHandler().IsOnlineWindow(shown));
        MotorDatabaseState& state = *TheMotorDatabaseState(family);
        ASSERT_NE(SetupContextOf(shown), nullptr);
        EXPECT_EQ(SetupContextOf(shown).get(), state.Context.get());
        EXPECT_FALSE(state.Context->Base->IsOnline());
        EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);

        // Again for z: the listed window is closed and loaded afresh.
        Select(window, "z");
        ClearCaptures();
        properties(window->child("Take"), nullptr, GwUD(name));
        GwCore* again = TheWindowHandler().FindByName(name.c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(GwRcMgr::is_valid_child(shown));
        EXPECT_EQ(again->child("_PN_157")->text(), "4000");
        EXPECT_TRUE(Heard().empty());  // offline: the file only

        // A folder selected: loaded, never shown.
        Select(window, "a");
        properties(window->child("Take"), nullptr, GwUD(name));
        EXPECT_EQ(TheWindowHandler().FindByName(name.c_str()), nullptr);
        window_->destroy();
    }
}

TEST_F(MotorDatabaseTest, DamagedMotorFileGivesError5ForTheMotorBase) {
    struct Case {
        int family;
    };
    for (const Case c : {Case{4}, Case{5}}) {
        SCOPED_TRACE(c.family);
        testsupport::WriteFile(directory_ + "/z.00D", "damaged");
        GwCore* window = OpenNewMotor(c.family, MakeContext(true));
        Select(window, "z");
        MarkBoxes();
        const std::string name = std::to_string(c.family) + "_MotorProps";
        (c.family == 4 ? WithCallContext<M4_ShowMotorProperties>
                       : WithCallContext<M5_ShowMotorProperties>)(window->child("Take"), nullptr, GwUD(name));
        EXPECT_EQ(TheWindowHandler().FindByName(name.c_str()), nullptr);
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Device access error");
        EXPECT_NE(boxes[0].text.find(MotorParameterBase(c.family).MessageBuffer), std::string::npos) << boxes[0].text;

        // The take from the take window: error 5 and result 0; the window stays.
        MarkBoxes();
        ClearCaptures();
        EXPECT_EQ((c.family == 4 ? WithCallContext<CB_4_TakeMotor>
                                 : WithCallContext<CB_5_TakeMotor>)(window->child("Take"), nullptr, GwUD()),
                  0);
        EXPECT_EQ(NewBoxes().size(), 1u);
        EXPECT_FALSE(NewBoxes().empty() || NewBoxes()[0].parent != "MainWindow.DevWin." + window->name());
        EXPECT_TRUE(GwRcMgr::is_valid_child(window));
        EXPECT_TRUE(Heard().empty());
        window_->destroy();
    }
}

// The writes of a take of motor x: the handshake around the motor data the
// drive takes (860 is beyond its write level, 156 not valid in the file, 20
// not motor data), the polls, then the end mark.
std::vector<std::string> MotorTake() {
    return {"W 20080=FFFFFFFF",
            "W 20153=2",
            "W 20157=DAC",
            "W 20158=2",
            "W 20839=2",
            "W 20852=40200000",
            "W 20857=2",
            "W 20080=FFFFFFFE",
            "R 20080",
            "W 20015=1"};
}

TEST_F(MotorDatabaseTest, TakeWritesTheMotorDataGroupThenClosesTheWindow) {
    for (int family : {4, 5}) {
        SCOPED_TRACE(family);
        GwCore* window = OpenNewMotor(family, MakeContext(true));
        GwCore* parent = window_;
        Select(window, "x");
        ClearCaptures();
        MarkBoxes();
        EXPECT_EQ((family == 4 ? WithCallContext<CB_4_TakeMotor>
                               : WithCallContext<CB_5_TakeMotor>)(window->child("Take"), nullptr, GwUD()),
                  1);
        EXPECT_EQ(Heard(), MotorTake());
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].kind, "info");
        EXPECT_EQ(NewBoxes()[0].text, "The motor data of x were written into the device!");
        OnOffBase& motor = MotorParameterBase(family);
        for (int number : {kIdentMode, kRatedSpeed, kPoles, kMotorType4, kMotorType5, kRatedCurrent, kLockedMotor}) {
            EXPECT_EQ(motor.GetEntry(number)->transfer, 1) << number;
        }
        for (int number : {kVoltage, kList, kSpeed}) EXPECT_EQ(motor.GetEntry(number)->transfer, 0) << number;
        EXPECT_EQ(Drive().Table().Find(kRatedSpeed)->value, 3500u);
        EXPECT_EQ(Drive().Table().Find(kList)->value, 5u);
        EXPECT_FALSE(GwRcMgr::is_valid_child(window));
        EXPECT_TRUE(GwRcMgr::is_valid_child(parent));
        parent->destroy();
    }
}

// The motor popup as the user meets it: the tree opens it on a motor, and its
// items open the motor's properties and take the motor into the drive.
TEST_F(MotorDatabaseTest, TheMotorPopupOpensThePropertiesAndTakesTheMotor) {
    for (int family : {4, 5}) {
        SCOPED_TRACE(family);
        const std::string name = std::to_string(family) + "_MotorProps";
        GwCore* window = OpenNewMotor(family, MakeContext(true));
        GwCore* parent = window_;
        ASSERT_TRUE(gwtest::OpenEntryPopup(Tree(window), "x"));
        GwCore* popup = TheMotorDatabaseState(family)->MotorPopup.get();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(gwtest::ChooseMenuItem(popup->child("Props")));
        GwCore* shown = TheWindowHandler().FindByName(name.c_str());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->is_visible());
        EXPECT_EQ(shown->title(), directory_ + "/a/x.00D");
        EXPECT_EQ(shown->child("_PN_157")->text(), "3500");
        TheWindowHandler().Close(shown);

        MarkBoxes();
        ASSERT_TRUE(gwtest::OpenEntryPopup(Tree(window), "z"));
        ASSERT_TRUE(gwtest::ChooseMenuItem(popup->child("Take")));
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].text, "The motor data of z were written into the device!");
        EXPECT_EQ(Drive().Table().Find(kRatedSpeed)->value, 4000u);
        EXPECT_FALSE(GwRcMgr::is_valid_child(window));
        parent->destroy();
    }
}

TEST_F(MotorDatabaseTest, TakeWithoutAnOnlineTargetWritesNothing) {
    // Offline target: closed without a write.
    GwCore* window = OpenNewMotor(4, MakeContext(false));
    Select(window, "x");
    ClearCaptures();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_4_TakeMotor>(window->child("Take"), nullptr, GwUD()), 1);
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(GwRcMgr::is_valid_child(window));
    // The user learns that nothing reached a drive.
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The motor data of x were not written: the device is not online!");

    // A folder or nothing selected: nothing written, and the user is asked
    // to choose a motor.
    for (const std::string chosen : {"a", ""}) {
        SCOPED_TRACE(chosen);
        window = OpenNewMotor(4, MakeContext(true));
        if (!chosen.empty()) Select(window, chosen);
        ClearCaptures();
        MarkBoxes();
        EXPECT_EQ(WithCallContext<CB_4_TakeMotor>(window->child("Take"), nullptr, GwUD()), 1);
        EXPECT_TRUE(Heard().empty());
        EXPECT_TRUE(GwRcMgr::is_valid_child(window));
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].kind, "info");
        EXPECT_EQ(NewBoxes()[0].text, "Choose a motor in the tree first!");
    }

    // The context that built the tree is gone (its setup window made anew):
    // no drive is written to, the window closes as for a missing target.
    Select(window, "x");
    AttachSetupContext(window, MakeContext(true));
    contexts_.erase(contexts_.end() - 3);
    ClearCaptures();
    EXPECT_EQ(WithCallContext<CB_4_TakeMotor>(window->child("Take"), nullptr, GwUD()), 1);
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(GwRcMgr::is_valid_child(window));
}

TEST_F(MotorDatabaseTest, TakeFromAnotherWindowUsesTheMotorLastRead) {
    for (int family : {4, 5}) {
        SCOPED_TRACE(family);
        const std::string n = std::to_string(family);
        auto take = family == 4 ? WithCallContext<CB_4_TakeMotor> : WithCallContext<CB_5_TakeMotor>;
        GwCore* window = OpenNewMotor(family, MakeContext(true));
        GwCore* other = GwRcMgr::load(window_, (n + "_Other").c_str());
        other->show();
        // Before any motor was read there is nothing to take: nothing
        // reaches the drive and the user is asked to choose a motor.
        ClearCaptures();
        MarkBoxes();
        EXPECT_EQ(take(other->child("Take"), nullptr, GwUD()), 1);
        EXPECT_TRUE(Heard().empty());
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].text, "Choose a motor in the tree first!");
        EXPECT_TRUE(GwRcMgr::is_valid_child(other));
        other->destroy();

        Select(window, "x");
        (family == 4
             ? WithCallContext<M4_ShowMotorProperties>
             : WithCallContext<M5_ShowMotorProperties>)(window->child("Take"), nullptr, GwUD(n + "_MotorProps"));
        other = GwRcMgr::load(window_, (n + "_Other").c_str());
        other->show();
        ClearCaptures();
        EXPECT_EQ(take(other->child("Take"), nullptr, GwUD()), 1);
        EXPECT_EQ(Heard(), MotorTake());
        window_->destroy();
    }
}

TEST_F(MotorDatabaseTest, FailedWriteShowsError5AndKeepsTheWindow) {
    for (int family : {4, 5}) {
        SCOPED_TRACE(family);
        GwCore* window = OpenNewMotor(family, MakeContext(true));
        Select(window, "x");
        Drive().Table().handshake.busy_polls = sim::kHandshakeBusyForever;
        MarkBoxes();
        EXPECT_EQ((family == 4 ? WithCallContext<CB_4_TakeMotor>
                               : WithCallContext<CB_5_TakeMotor>)(window->child("Take"), nullptr, GwUD()),
                  1);
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // Family 4 names the active device's error, family 5 the target's.
        if (family == 5) {
            EXPECT_NE(boxes[0].text.find("Timeout during data transmission"), std::string::npos) << boxes[0].text;
        }
        EXPECT_EQ(boxes[0].parent, "MainWindow.DevWin." + window->name());
        EXPECT_TRUE(GwRcMgr::is_valid_child(window));
        Drive().Table().handshake.busy_polls = 0;
        window_->destroy();
    }
}

// The take aims at the setup context of the window that built the tree, in
// that call's world. A change of the world before the take (the target's
// context retired, the devices uncoupled, another device made active) leaves
// no target: nothing is written to either drive and no success is claimed.
// A change during the take's write (slow replies let events run; the window
// may close as well) ends the take without a box: what the drive hears after
// the change is at most the rest of that one transfer.
enum class TakeMoment { kBeforeTheTake, kDuringTheWrite };

struct TakeChangeCase {
    int family;
    TakeMoment moment;
    worldchange::Change change;
};

std::string TakeChangeName(const ::testing::TestParamInfo<TakeChangeCase>& info) {
    const char* changes[] = {"WindowClosed", "SetupRetired", "Uncoupled", "OtherDeviceActive"};
    return "Family" + std::to_string(info.param.family) +
           (info.param.moment == TakeMoment::kBeforeTheTake ? "_BeforeTheTake_" : "_DuringTheWrite_") +
           changes[static_cast<int>(info.param.change)];
}

class MotorTakeChangeTest : public MotorDatabaseTest, public ::testing::WithParamInterface<TakeChangeCase> {
public:
    static constexpr int kOtherAddress = 5;
    // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
    // events run after each second.
    MotorTakeChangeTest() {
        if (GetParam().moment == TakeMoment::kDuringTheWrite) baud_ = 1200;
    }
    void SetUp() override {
        MotorDatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        AddKnownDrive(kOtherAddress);
    }
};

TEST_P(MotorTakeChangeTest, AChangedWorldGetsNoTakeNoBoxAndNoFurtherWrite) {
    const TakeChangeCase c = GetParam();
    const std::string n = std::to_string(c.family);
    const auto take = c.family == 4 ? WithCallContext<CB_4_TakeMotor> : WithCallContext<CB_5_TakeMotor>;
    TestContext* target = MakeContext(true);
    GwCore* window = OpenNewMotor(c.family, target);
    Select(window, "x");
    const uint32_t speedBefore = Drive().Table().Find(kRatedSpeed)->value;
    MarkBoxes();
    ClearCaptures();
    if (c.moment == TakeMoment::kBeforeTheTake) {
        // The motor read by its properties, the take from another window.
        (c.family == 4
             ? WithCallContext<M4_ShowMotorProperties>
             : WithCallContext<M5_ShowMotorProperties>)(window->child("Take"), nullptr, GwUD(n + "_MotorProps"));
        const GwRef<> other(GwRcMgr::load(window_, (n + "_Other").c_str()));
        ASSERT_NE(other, nullptr);
        other->show();
        ApplyWorldChange(c.change, target, kOtherAddress, GwRESULT_OK);
        EXPECT_EQ(take(other->child("Take"), nullptr, GwUD()), 1);
        EXPECT_TRUE(WritesAfterChange().empty()) << ::testing::PrintToString(WritesAfterChange());
        for (const GwBoxRecord& box : NewBoxes()) EXPECT_EQ(box.text.find("were written"), std::string::npos);
    } else {
        Drive().SetReplyDelayUs(1'500'000);
        gwtest::At(1200, [&] {
            // Inside a serial exchange the line refuses another one, so the
            // activation fails; the user cancels its retry boxes.
            ApplyWorldChange(c.change, target, kOtherAddress, GwRESULT_CANCEL);
        });
        EXPECT_EQ(take(window->child("Take"), nullptr, GwUD()), 1);
        Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
        ASSERT_TRUE(changed_) << "the change came during the write";
        EXPECT_EQ(BoxesAfterChange(), 0u);
        const std::vector<std::string> transfer = MotorTake();
        for (const std::string& write : WritesAfterChange()) {
            EXPECT_NE(std::find(transfer.begin(), transfer.end(), write), transfer.end()) << write;
        }
        return;
    }
    EXPECT_EQ(Drive().Table().Find(kRatedSpeed)->value, speedBefore);
}

std::vector<TakeChangeCase> TakeChangeCases() {
    using worldchange::Change;
    std::vector<TakeChangeCase> cases;
    for (int family : {4, 5}) {
        // Closing the setup window closes the take's windows with it.
        for (Change change : {Change::kSetupAgain, Change::kUncouple, Change::kOtherDevice})
            cases.push_back({family, TakeMoment::kBeforeTheTake, change});
        for (Change change : worldchange::kEveryChange) cases.push_back({family, TakeMoment::kDuringTheWrite, change});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryChange, MotorTakeChangeTest, ::testing::ValuesIn(TakeChangeCases()), TakeChangeName);

// The motor database that comes with the installation, taken into the run
// command's servo drive: the motor's data set goes in and the drive answers
// the end of the download, so the take ends without a box.
class ShippedMotorTest : public MotorDatabaseTest {
public:
    sim::DriveTable MakeTable() override {
        std::string error;
        std::optional<sim::DriveTable> table = sim::DriveTable::Load(sim::StockFixturePath("run_drive.tbl"), &error);
        EXPECT_TRUE(table.has_value()) << error;
        if (!table) return DeviceWindowTable();
        table->handshake.enabled = true;
        table->handshake.busy_polls = 1;
        return std::move(*table);
    }
};

TEST_F(ShippedMotorTest, InductionMotorOfTheDatabaseIsTakenIntoTheRunDrive) {
    TheMotorDatabaseState(4)->Directory = "..\\DRIVEDAT";
    GwCore* window = OpenNewMotor(4, MakeContext(true));
    // The folder reads as a path of this system, without its ".." step.
    const std::string root = Tree(window)->entries()->text();
    EXPECT_EQ(root.find('\\'), std::string::npos) << root;
    EXPECT_EQ(root.find(".."), std::string::npos) << root;
    ASSERT_GT(root.size(), 9u);
    EXPECT_EQ(root.front(), '/');
    EXPECT_EQ(root.substr(root.size() - 9), "/DRIVEDAT");
    Select(window, "ASM_2k2W_1430rpm");
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_4_TakeMotor>(window->child("Take"), nullptr, GwUD()), 1);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The motor data of ASM_2k2W_1430rpm were written into the device!");
    EXPECT_EQ(Drive().Table().Find(153)->value, 0u);  // asynchronous
    EXPECT_EQ(Drive().Table().Find(844)->value, 2u);
    EXPECT_EQ(Drive().Table().Find(852)->value, maintest::FloatBits(14.7f));
    EXPECT_EQ(Drive().Table().Find(80)->value, 0u);  // the set taken
    EXPECT_FALSE(GwRcMgr::is_valid_child(window));
}

}  // namespace
}  // namespace devicewintest

namespace devicewintest {
namespace {

// The run command's drives as a user meets them in their setup windows: the
// drive's motor window, the motor database opened from it, and a motor of
// the installation's database taken.
class RunDriveMotorTest : public MotorDatabaseTest {
public:
    explicit RunDriveMotorTest(const char* table = "run_drive.tbl") : table_(table) {}
    sim::DriveTable MakeTable() override {
        std::string error;
        std::optional<sim::DriveTable> table = sim::DriveTable::Load(sim::StockFixturePath(table_), &error);
        EXPECT_TRUE(table.has_value()) << error;
        if (!table) return DeviceWindowTable();
        table->handshake.enabled = true;
        table->handshake.busy_polls = 1;
        return std::move(*table);
    }
    // The motor window with its rated power and current, and the database
    // opened over it on the same context.
    GwCore* OpenDatabaseOverMotorWindow(int family) {
        TheMotorDatabaseState(family)->Directory = "..\\DRIVEDAT";
        TestContext* context = MakeContext(true);
        OpenWindow("edit _PN_154 { }\nedit _PN_158 { }\nedit _PN_852 { }\n", context);
        WithCallContext<CB_DvFctShowStandard>(window_, nullptr, GwUD());
        GwCore* window = GwRcMgr::load(window_, (std::to_string(family) + "_NewMotor").c_str());
        EXPECT_NE(window, nullptr);
        AttachSetupContext(window, context);
        window->show();
        (family == 4 ? WithCallContext<M4_ShowMotorTree>
                     : WithCallContext<M5_ShowMotorTree>)(Tree(window), nullptr, GwUD());
        return window;
    }
    std::string Field(int number) { return window_->child("_PN_" + std::to_string(number))->text(); }

    const char* table_;
};

class SecondRunDriveMotorTest : public RunDriveMotorTest {
public:
    SecondRunDriveMotorTest() : RunDriveMotorTest("run_drive_2.tbl") {}
};

// The servo motor of the database differs from the drive's own: once taken,
// the motor window shows its data, and the drive holds them.
TEST_F(RunDriveMotorTest, TheTakenMotorShowsInTheMotorWindow) {
    GwCore* window = OpenDatabaseOverMotorWindow(4);
    EXPECT_EQ(Field(154), "1.5");
    EXPECT_EQ(Field(158), "4.1");
    Select(window, "SM_7Nm_3000rpm");
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_4_TakeMotor>(window->child("Take"), nullptr, GwUD()), 1);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The motor data of SM_7Nm_3000rpm were written into the device!");
    EXPECT_FALSE(GwRcMgr::is_valid_child(window));
    EXPECT_EQ(Field(154), "2.2");
    EXPECT_EQ(Field(158), "5.6");
    EXPECT_EQ(Field(852), "7");
    EXPECT_EQ(Drive().Table().Find(154)->value, maintest::FloatBits(2.2f));
    EXPECT_EQ(Drive().Table().Find(852)->value, maintest::FloatBits(7.0f));
}

// A motor file of another device type is refused by the drive's data-set
// check: the refusal is the only word, nothing reaches the drive, and the
// database window stays open for another choice.
TEST_F(SecondRunDriveMotorTest, AMotorFileTheDriveRefusesIsNotReportedAsTaken) {
    GwCore* window = OpenDatabaseOverMotorWindow(5);
    Select(window, "ASM_2k2W_1430rpm");
    const uint32_t power = Drive().Table().Find(154)->value;
    ClearCaptures();
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(WithCallContext<CB_5_TakeMotor>(window->child("Take"), nullptr, GwUD()), 1);
    std::vector<std::string> boxes;
    for (const GwBoxRecord& box : NewBoxes()) boxes.push_back(box.text);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The file belongs to device type Ruvex4120, the device is of type Pesco5120", 0), 0u)
        << boxes[0];
    EXPECT_EQ(WritesSince(0), std::vector<std::string>{});
    EXPECT_EQ(Drive().Table().Find(154)->value, power);
    EXPECT_TRUE(GwRcMgr::is_valid_child(window));
    EXPECT_EQ(Field(154), "1.5");
}

}  // namespace
}  // namespace devicewintest
