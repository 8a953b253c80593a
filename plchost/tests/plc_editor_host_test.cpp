// The host's calls of the editor control, observed through the recording
// control: openings from a device window and of a source file, the window
// list's callbacks, the binding of the control and the editor's following of
// the active device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/app_files.h"
#include "app/services/window_handler.h"
#include "families/setup_contexts/plc_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/com/com_variant.h"
#include "plceditor/interface/sindel_ids.h"
#include "plchost/plc_editor_host.h"
#include "plchost/plc_editor_wrapper.h"
#include "plchost/plc_host_state.h"
#include "plchost/tests/plc_host_fixture.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace plchosttest {
namespace {

using Calls = std::vector<std::string>;

// Calls each opening from a device window makes once the control is bound; the first opening puts
// the calls numbered 7 and 8 in front of this list, and the later openings in these tests expect
// the list alone.
const Calls kReopening = {"1", "10 3.1 768", "1", "9 ..\\TMP\\PlcIn.txt", "3", "2"};

TEST_F(PlcHostTest, FirstOpeningBindsTheControlAndOpensTheDeviceProgram) {
    // Each program word gets its own value, 0xA000 plus its index, so the written file shows which
    // word lands where: word 0 becomes the line "0000A000" and word 1 "0000A001".
    for (int i = 0; i < sim::kPlcProgramWords; ++i) Program(0).elements[i] = 0xA000 + i;
    OpenFromDeviceWindow();
    // The calls carrying the output file and the firmware directory come only on this first
    // opening, before the reopening calls.
    Calls first = {"7 ..\\TMP\\PlcOut.txt", "8 ..\\FIRMDATA\\"};
    first.insert(first.end(), kReopening.begin(), kReopening.end());
    EXPECT_EQ(EditorCalls(), first);
    EXPECT_EQ(PlcInBytes().substr(0, 20), "0000A000\r\n0000A001\r\n");
    // Eight hex digits and CRLF make ten bytes a word, so the file holds 768 words, the same
    // length the call "10 3.1 768" carries.
    EXPECT_EQ(PlcInBytes().size(), 768u * 10);
    ASSERT_NE(PlcEditorWindow(), nullptr);
    EXPECT_TRUE(PlcEditorWindow()->is_visible());
    // Binding means the wrapper holds the very child of the editor window that kPlcEditorControl
    // names.
    EXPECT_EQ(ThePlcEditorX().control(), PlcEditorWindow()->child(kPlcEditorControl));
    EXPECT_EQ(PlcParaBase.get(), contexts_.back()->Base.get()) << "the window's base";

    // Kept to check that a second click reuses this window instead of loading another.
    GwCore* window = PlcEditorWindow();
    ClearEditorCalls();
    // A second opening through the device window's button leaves out the two binding calls.
    gwtest::Click(W("Editor"));
    EXPECT_EQ(EditorCalls(), kReopening);
    EXPECT_EQ(PlcEditorWindow(), window) << "the window is reused";
    EXPECT_TRUE(NewBoxTexts().empty());
}

TEST_F(PlcHostTest, VersionAndLengthComeFromTheWindowsBase) {
    struct Case {
        const char* what;
        bool online;
        bool lacksVersion;
        const char* call;
    };
    const Case cases[] = {
        {"online base", true, false, "10 3.1 768"},
        {"offline base, stored values", false, false, "10 2.5 512"},
        {"base without 527 and 528", true, true, "10 0 0"},
    };
    // Each case opens its own device window, so contexts_.back() is that case's context and base.
    for (const Case& c : cases) {
        OpenDeviceWindow(c.online);
        ParaBase* base = contexts_.back()->Base.get();
        // Stored values 2.5 and 512 are set in every case; the online case still expects 3.1 and
        // 768, and the cleared case expects 0 for both.
        base->SetValueDouble(kPlcVersionParameter, 2.5);
        base->SetValueDouble(kPlcArrayLengthParameter, 512);
        if (c.lacksVersion) {
            *base->GetEntry(kPlcVersionParameter) = ParameterEntry{};
            *base->GetEntry(kPlcArrayLengthParameter) = ParameterEntry{};
        }
        ClearEditorCalls();
        gwtest::Click(W("Editor"));
        const Calls calls = EditorCalls();
        // Only that the call with version and length is present is checked, not its place among
        // the others.
        EXPECT_NE(std::find(calls.begin(), calls.end(), std::string(c.call)), calls.end()) << c.what;
    }
}

TEST_F(PlcHostTest, DeviceWithoutPlcProjectOpensNothing) {
    *main_->ActiveParaBase()->GetEntry(468) = ParameterEntry{};
    // With entry 468 emptied the host shows a warning box and stops before any editor call or
    // window.
    OpenFromDeviceWindow();
    EXPECT_EQ(NewBoxTexts(), std::vector<std::string>{"warning: The device holds no PLC project!"});
    EXPECT_TRUE(EditorCalls().empty());
    EXPECT_EQ(PlcEditorWindow(), nullptr);
}

TEST_F(PlcHostTest, SourceFileIsChosenInTheUserDataDirectory) {
    OpenDeviceWindow(true);
    // The next file request is answered with cancel; the callback still returns 1.
    gwtest::CancelFile();
    EXPECT_EQ(WithCallContext<CB_CallPlcProgrammEditor>(W("Editor"), nullptr, GwUD("File")), 1);
    EXPECT_TRUE(EditorCalls().empty());
    EXPECT_EQ(PlcEditorWindow(), nullptr);
    // The last recorded request is the one just cancelled; its fields show the dialog the host
    // asked for.
    const GwFileRequest& cancelled = GwRecorder::FileRequests().back();
    EXPECT_EQ(cancelled.title, "Ablaufprogramm wählen");
    EXPECT_EQ(cancelled.filter, "*.plc|*.plc|");
    EXPECT_EQ(cancelled.directory, GetUserDataDir());
    EXPECT_EQ(cancelled.action, GwFileAction::kOpen);
    EXPECT_EQ(cancelled.mode, GwFILESELECTOR_OPEN_OR_NEW) << "a new name starts a new program";

    // Answering with a path opens it through the call numbered 4, after the two binding calls,
    // since no earlier opening bound the control.
    gwtest::AnswerFile("..\\userdata\\Conveyor.plc");
    WithCallContext<CB_CallPlcProgrammEditor>(W("Editor"), nullptr, GwUD("File"));
    EXPECT_EQ(EditorCalls(),
              (Calls{"7 ..\\TMP\\PlcOut.txt", "8 ..\\FIRMDATA\\", "1", "4 ..\\userdata\\Conveyor.plc", "3", "2"}));

    // Erasing 468 on the active device drops the call numbered 2 from the sequence.
    ClearEditorCalls();
    *main_->ActiveParaBase()->GetEntry(468) = ParameterEntry{};
    gwtest::AnswerFile("..\\userdata\\Conveyor.plc");
    WithCallContext<CB_CallPlcProgrammEditor>(W("Editor"), nullptr, GwUD("File"));
    EXPECT_EQ(EditorCalls(), (Calls{"1", "4 ..\\userdata\\Conveyor.plc", "3"})) << "no project: offline only";
}

// A name that does not exist yet starts an empty program under that name;
// an existing program is opened as it is.
TEST_F(PlcHostTest, ANewSourceNameOpensAnEmptyProgramAndAnExistingOneStays) {
    OpenDeviceWindow(true);
    // The existing program is written here so the case can show it is left unchanged.
    const std::string existing = testsupport::RuntimePath("userdata/Conveyor.plc").string();
    testsupport::WriteFile(existing, "PROGRAM Conveyor\n");
    const std::string fresh = testsupport::RuntimePath("userdata/Fresh.plc").string();
    // Removed first so the fresh name does not exist; it is removed again at the end so later runs
    // start the same way.
    std::filesystem::remove(fresh);
    struct Case {
        const char* answer;
        std::string path;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"..\\userdata\\Fresh.plc", fresh, ""},
        {"..\\userdata\\Conveyor.plc", existing, "PROGRAM Conveyor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ClearEditorCalls();
        gwtest::AnswerFile(c.answer);
        EXPECT_EQ(WithCallContext<CB_CallPlcProgrammEditor>(W("Editor"), nullptr, GwUD("File")), 1);
        ASSERT_TRUE(std::filesystem::exists(c.path));
        EXPECT_EQ(testsupport::ReadFile(c.path), c.content);
        const Calls calls = EditorCalls();
        // The editor receives the dialog's answer as given, relative path and all, not the
        // resolved runtime path.
        EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("4 ") + c.answer), calls.end());
    }
    std::filesystem::remove(fresh);
}

TEST_F(PlcHostTest, WindowListRaisesAndClosesTheEditor) {
    OpenFromDeviceWindow();
    GwCore* window = PlcEditorWindow();
    WindowHandler& list = TheWindowHandler();
    // A non-negative index means the window is in the list.
    ASSERT_GE(list.IndexOf(window), 0);
    EXPECT_FALSE(list.IsOnlineWindow(window)) << "listed with online flag 0";
    ClearEditorCalls();
    // Activating and closing from the list each reach the control with exactly one call, 6 and 5.
    list.Activate(window);
    EXPECT_EQ(EditorCalls(), Calls{"6"});
    ClearEditorCalls();
    list.Close(window);
    EXPECT_EQ(EditorCalls(), Calls{"5"});
    EXPECT_LT(list.IndexOf(window), 0);
    EXPECT_EQ(PlcEditorWindow(), window) << "the window stays loaded";
    EXPECT_FALSE(window->is_visible());

    // Opening again puts the window back in the list, so the cancel event below has something to
    // remove.
    gwtest::Click(W("Editor"));
    ASSERT_GE(list.IndexOf(window), 0);
    ClearEditorCalls();
    FireEditorEvent(sindel::kPlcOnCancel);
    EXPECT_LT(list.IndexOf(window), 0);
    EXPECT_TRUE(EditorCalls().empty()) << "the control's cancel only unlists the window";
}

TEST_F(PlcHostTest, OnlyAnOleControlNamedExactlySoIsBound) {
    // Three frames, each breaking the binding rule: the name in lower case, a button instead of an
    // OLE control, and an OLE control with an extra X in its name inside a container.
    ASSERT_TRUE(GwRcMgr::use_text(R"(
dialogframe WrongName { olecontrol plceditorcontrol { wrapper = PlcEditorX } }
dialogframe NotOle { button PlcEditorControl { text = "x" } }
dialogframe Nested { container Box { olecontrol PlcEditorControlX { wrapper = PlcEditorX } } }
)",
                                  "plc_bind.cgw"));
    for (const char* name : {"WrongName", "NotOle", "Nested"}) {
        GwCore* window = GwRcMgr::load(mainWindow_, name, 1);
        ASSERT_NE(window, nullptr) << name;
        // The creation callback returns 1 even when it finds nothing to bind.
        EXPECT_EQ(cb_create_PLCEditor(window, nullptr, GwUD()), 1);
        EXPECT_EQ(ThePlcEditorX().control(), nullptr) << name;
        // Each window is destroyed before the next frame is loaded.
        window->destroy();
    }
    EXPECT_TRUE(EditorCalls().empty());
}

TEST_F(PlcHostTest, EditorFollowsTheActiveDevice) {
    // Before any editor window exists the update makes no call.
    UpdatePlcEditorOnline();
    EXPECT_TRUE(EditorCalls().empty()) << "no editor loaded";
    OpenFromDeviceWindow();
    ClearEditorCalls();
    // With the device active and its project present the update yields the calls 3 and 2 and an
    // online title naming the device.
    ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
    UpdatePlcEditorOnline();
    EXPECT_EQ(EditorCalls(), (Calls{"3", "2"}));
    const std::string device = main_->GetActiveDeviceLabel();
    EXPECT_EQ(PlcEditorWindow()->title(), "PLC editor - online with " + device);
    ClearEditorCalls();
    *main_->ActiveParaBase()->GetEntry(468) = ParameterEntry{};
    // Without entry 468 only the call numbered 3 follows.
    UpdatePlcEditorOnline();
    EXPECT_EQ(EditorCalls(), Calls{"3"});
    // Offline, the window says why its device transfers are off.
    EXPECT_EQ(PlcEditorWindow()->title(),
              "PLC editor - offline: the active device " + device + " holds no PLC project");
    // With every device uncoupled the title gives the other offline reason.
    main_->UncoupleAllDevices();
    UpdatePlcEditorOnline();
    EXPECT_EQ(PlcEditorWindow()->title(), "PLC editor - offline: no device online");
}

TEST_F(PlcHostTest, ContextDestructionDropsTheWindowsBase) {
    OpenFromDeviceWindow();
    ASSERT_EQ(PlcParaBase.get(), contexts_.back()->Base.get());
    // Destroying the window and its contexts leaves PlcParaBase pointing at no base.
    window_->destroy();
    contexts_.clear();
    EXPECT_EQ(PlcParaBase.get(), nullptr);
    ClearEditorCalls();
    // Without a window or base the opener falls back to the active device: the call numbered 10
    // carries 0 and 0, and the rest of the reopening sequence is unchanged.
    WithCallContext<CB_CallPlcProgrammEditor>(nullptr, nullptr, GwUD());
    EXPECT_EQ(EditorCalls(), (Calls{"1", "10 0 0", "1", "9 ..\\TMP\\PlcIn.txt", "3", "2"}))
        << "the program comes from the active device";
}

}  // namespace
}  // namespace plchosttest
