// The host with the real editor control: the editor's commands that save a
// program into the device and read it back reach the drive through the
// host's event callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/services/window_handler.h"
#include "parameters/parabase/para_base.h"
#include "platform/com/com_registry.h"
#include "platform/system/dynamic_library.h"
#include "plchost/plc_editor_host.h"
#include "plchost/tests/plc_host_fixture.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace plchosttest {
namespace {

using Texts = std::vector<std::string>;

constexpr char kSaveInDevice[] = "PlcEditorDialog/Menu32784";
constexpr char kReadFromDevice[] = "PlcEditorDialog/Menu32783";
constexpr char kDecodeWindow[] = "DecodeProgressDialog";
constexpr uint32_t kDecodeDelayMs = 100;

class PlcEndToEndTest : public PlcHostTest {
protected:
    void SetUp() override {
        PlcHostTest::SetUp();
        ASSERT_EQ(platform::RegisterServer(platform::ExecutableDirectory() + "/libSindel.so"), platform::S_OK);
        gwtest::SetDefaultModalResult(GwRESULT_OK);
    }
    // The control's editor window goes with the control, before the
    // toolkit's widgets are cleared.
    void TearDown() override {
        if (GwCore* window = PlcEditorWindow()) {
            ClosePlcEditorControl();
            window->destroy();
        }
        PlcHostTest::TearDown();
    }
    static void ExpectDecode() {
        gwtest::ScriptModal({kDecodeWindow, [](GwCore*) { gwtest::Advance(kDecodeDelayMs); }, std::nullopt});
    }
    void OpenEditorOn(const std::string& source) {
        ExpectDecode();
        OpenFromDeviceWindow();
        ASSERT_NE(PlcEditorWindow(), nullptr);
        gwtest::Replace("PlcEditorDialog/Edit", source);
        ClearCaptures();
        MarkBoxes();
    }
    Texts LoadTraffic() {
        Texts texts;
        for (const std::string& text : Drive().Capture().TelegramTexts()) {
            if (text.rfind("W 20450", 0) == 0 || text.rfind("R 20452", 0) == 0 || text.rfind("W 20468", 0) == 0)
                texts.push_back(text);
            if (text.rfind("W 706", 0) == 0 && text.substr(7, 5) == "00000") texts.push_back(text.substr(0, 7));
        }
        return texts;
    }
};

const std::string kProgram =
    "%TEXT(Demo)\r\nDEF H001 = Speed\r\nEND\r\n%P00\r\nN10 SET H1 = 5\r\nN20 JMP (H1 = 0) END\r\nN25 JMP "
    "N10\r\nEND\r\n";

// The editor's window belongs to the host window it lies in: it comes up
// over the host, inside the screen, and the host's close request (its
// title-bar close) closes it too.
TEST_F(PlcEndToEndTest, TheEditorsWindowLiesOverItsHostAndClosesWithIt) {
    OpenEditorOn(kProgram);
    GwCore* host = PlcEditorWindow();
    GwCore* editor = gwtest::Find("PlcEditorDialog");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), host);
    const GwRect at = host->rect();
    EXPECT_EQ(editor->position().x, at.x + 24);
    EXPECT_EQ(editor->position().y, at.y + 24);

    gwtest::AnswerBox(GwRESULT_NO);  // the changed program is let go
    ASSERT_TRUE(gwtest::Close(host));
    EXPECT_EQ(gwtest::Find("PlcEditorDialog"), nullptr);
    EXPECT_FALSE(host->is_visible());
    EXPECT_LT(TheWindowHandler().IndexOf(host), 0);
}

// A changed program is not dropped by the host window's close request: the
// editor asks first. Cancel keeps both windows and the program; No lets it
// go and both windows close.
TEST_F(PlcEndToEndTest, ClosingTheHostWithAChangedProgramAsksFirst) {
    OpenEditorOn(kProgram);
    GwCore* host = PlcEditorWindow();
    gwtest::Type("PlcEditorDialog/Edit", "N30 END\n");
    gwtest::AnswerBox(GwRESULT_CANCEL);
    EXPECT_FALSE(gwtest::Close(host));
    ASSERT_NE(gwtest::Find("PlcEditorDialog"), nullptr);
    EXPECT_NE(gwtest::Find("PlcEditorDialog/Edit")->text().find("N30 END"), std::string::npos);
    EXPECT_TRUE(host->is_visible());
    EXPECT_GE(TheWindowHandler().IndexOf(host), 0);
    EXPECT_EQ(NewBoxTexts(), Texts{"question: Do you like to save the changed process programme ?"});

    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_TRUE(gwtest::Close(host));
    EXPECT_EQ(gwtest::Find("PlcEditorDialog"), nullptr);
    EXPECT_FALSE(host->is_visible());
    EXPECT_LT(TheWindowHandler().IndexOf(host), 0);
    EXPECT_EQ(NewBoxTexts(), Texts(2, "question: Do you like to save the changed process programme ?"));
}

TEST_F(PlcEndToEndTest, SaveIntoTheDeviceLoadsAndStartsTheProgram) {
    OpenEditorOn(kProgram);
    ExpectDecode();
    gwtest::ChooseMenuItem(kSaveInDevice);
    const Texts traffic = LoadTraffic();
    ASSERT_GE(traffic.size(), 4u);
    EXPECT_EQ(traffic[0], "W 20450=0");
    EXPECT_EQ(traffic[1], "W 70600");
    EXPECT_NE(std::find(traffic.begin(), traffic.end(), "R 20452"), traffic.end());
    EXPECT_NE(std::find(traffic.begin(), traffic.end(), "W 20450=1"), traffic.end());
    EXPECT_EQ(Program(0).elements[0], 0xAEu) << "the program head comes first";
    EXPECT_EQ(Drive().Table().Find(468)->text, "Demo");
    EXPECT_TRUE(NewBoxTexts().empty());
}

TEST_F(PlcEndToEndTest, SaveIsRefusedWithoutProjectOrWhileRunning) {
    // Only the project name may reach the drive: nothing of the program.
    auto programTraffic = [this] {
        Texts texts;
        for (const std::string& text : LoadTraffic())
            if (text.rfind("W 20468", 0) != 0) texts.push_back(text);
        return texts;
    };
    OpenEditorOn(kProgram);
    Drive().Table().Find(403)->value = 0x3000;  // running
    ExpectDecode();
    gwtest::ChooseMenuItem(kSaveInDevice);
    EXPECT_EQ(NewBoxTexts(), Texts{"info: The active device is running. Stop it first!"});
    EXPECT_TRUE(programTraffic().empty());

    Drive().Table().Find(403)->value = 0;
    *main_->ActiveParaBase()->GetEntry(468) = ParameterEntry{};
    MarkBoxes();
    ClearCaptures();
    ExpectDecode();
    gwtest::ChooseMenuItem(kSaveInDevice);
    // The project name the editor reports afterwards fails on the base
    // without 468.
    EXPECT_EQ(NewBoxTexts(),
              (Texts{"error: The device holds no PLC project!", "error: There's no valid parameter on number 468!"}));
    EXPECT_TRUE(programTraffic().empty());
}

TEST_F(PlcEndToEndTest, ReadFromTheDeviceShowsTheDecodedProgram) {
    OpenEditorOn(kProgram);
    ExpectDecode();
    gwtest::ChooseMenuItem(kSaveInDevice);
    OpenEditorOn("");
    gwtest::AnswerBox(GwRESULT_NO);  // the emptied text is not saved
    ExpectDecode();
    gwtest::ChooseMenuItem(kReadFromDevice);
    const std::string shown = gwtest::Text("PlcEditorDialog/Edit");
    EXPECT_NE(shown.find("N010 SET H001 = 5\r\nN020 JMP (H001 = 0) END\r\nN030 JMP N010\r\nEND"), std::string::npos)
        << shown;
}

// A drive whose programme memory is cleared holds no programme: reading it
// says so, decodes nothing and leaves the text as it is.
TEST_F(PlcEndToEndTest, ReadingADeviceWithoutAProgrammeSaysSoAndKeepsTheText) {
    OpenEditorOn(kProgram);
    const std::string before = gwtest::Text("PlcEditorDialog/Edit");
    for (int k = 0; k < 3; ++k) std::fill(Program(k).elements.begin(), Program(k).elements.end(), 0u);
    gwtest::ChooseMenuItem(kReadFromDevice);
    const Texts boxes = NewBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The device holds no programme. The text is left as it is."), std::string::npos)
        << boxes[0];
    EXPECT_EQ(boxes[0].find("error"), std::string::npos) << boxes[0];
    EXPECT_EQ(gwtest::Text("PlcEditorDialog/Edit"), before);
}

TEST_F(PlcEndToEndTest, FailedReadShowsTheEditorsMessage) {
    OpenEditorOn("");
    Drive().AddFault(sim::DriveFault::Nak(0x0008).For("706000000099").Times(sim::kForever));
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::ChooseMenuItem(kReadFromDevice);
    const Texts boxes = NewBoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "error: No valied path data found for programme file.");
}

TEST_F(PlcEndToEndTest, ReadWithoutProjectLeavesTheEditorAlone) {
    OpenEditorOn("");
    *main_->ActiveParaBase()->GetEntry(468) = ParameterEntry{};
    gwtest::ChooseMenuItem(kReadFromDevice);
    EXPECT_EQ(NewBoxTexts(), Texts{"error: The device holds no PLC project!"});
}

}  // namespace
}  // namespace plchosttest
