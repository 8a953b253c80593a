// Status LEDs over parameter conditions.
#include <gtest/gtest.h>

#include <string>

#include "app/main/window_call_dispatch.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/parameter_widgets/status_leds.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Fixture with two USIGN8 array parameters, 10 and 11, whose elements the tests set directly in
// the drive table before opening an LED.
class LedTest : public DeviceWindowTest {
public:
    // 10 and 11: USIGN8 arrays of 4.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        for (int n : {10, 11}) {
            sim::DriveParameter* p = table.PutFullRange(n, n == 10 ? "LA" : "LB", "USIGN8", 0);
            p->minimum = 0;
            p->maximum = 255;
            p->flags |= sim::kFlagArray;
            p->elements = {0, 0, 0, 0};
        }
        return table;
    }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        // Registers every bitmap name the LED callbacks set, including LED_NONE, which OpenLed
        // starts from.
        for (const char* name : {"LED_ON", "LED_OFF", "LED_ERR", "LED_HIDE", "LED_NONE"})
            GwRcMgr::add_bitmap(name, 8, 8);
    }
    // A window with one LED of that condition; its bitmap after one tick.
    GwPicture* OpenLed(const std::string& condition, bool online = true) {
        // The condition goes in the picture's user_data; MarkBoxes follows the open, so NewBoxes
        // counts only boxes raised by the callback run afterwards.
        OpenWindow("picture SwitchLED { bitmap = \"LED_NONE\"; user_data = \"" + condition + "\" }",
                   MakeContext(online));
        MarkBoxes();
        return dynamic_cast<GwPicture*>(W("SwitchLED"));
    }
    // Writes element k of parameter n straight into the drive's table, not through the device.
    void Set(int n, int k, uint32_t v) { Drive().Table().Find(n)->elements[static_cast<size_t>(k)] = v; }
};

TEST_F(LedTest, ThePictureFollowsTheCondition) {
    struct Case {
        const char* condition;
        bool extended;
        uint32_t a;  // 10[0], or 10[2] for the indexed cases
        uint32_t b;  // 11 likewise
        const char* picture;
    };
    // Plain conditions run through CB_Timer_ShowLED, prefixed ones through the extended callback;
    // with both terms holding, "10=1;11=0" and "H10=1&11=1" give LED_OFF, while "S10=1&11=1" gives
    // LED_ON.
    const Case cases[] = {
        {"10=1;11=0", false, 1, 0, "LED_OFF"},
        {"10=1;11=0", false, 1, 1, "LED_ON"},
        {"10=1;11=0", false, 0, 0, "LED_ON"},
        {"S10=1|11=1", true, 0, 1, "LED_ON"},
        {"S10=1|11=1", true, 0, 0, "LED_OFF"},
        {"S10=1&11=1", true, 1, 0, "LED_OFF"},
        {"S10=1&11=1", true, 1, 1, "LED_ON"},
        {"H10=1&11=1", true, 1, 1, "LED_OFF"},
        {"H10=1&11=1", true, 0, 1, "LED_ON"},
        {"X10=1", true, 0, 0, "LED_ON"},
        {"S10[2]=1&11=0", true, 1, 0, "LED_ON"},
        {"S10[2]=1&11=0", true, 1, 1, "LED_OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition + std::string(" ") + std::to_string(c.a) + std::to_string(c.b));
        // Indexed conditions test element 2, the others element 0; every element is first set to
        // 9, which matches neither 0 nor 1, so only element k can satisfy a term and no earlier
        // case's value carries over.
        const int k = std::string(c.condition).find('[') != std::string::npos ? 2 : 0;
        for (int i = 0; i < 4; ++i) {
            Set(10, i, 9);
            Set(11, i, 9);
        }
        Set(10, k, c.a);
        Set(11, k, c.b);
        GwPicture* led = OpenLed(c.condition);
        if (c.extended) {
            WithCallContext<CB_Timer_ShowLED_Extended>(window_, nullptr, GwUD());
        } else {
            WithCallContext<CB_Timer_ShowLED>(window_, nullptr, GwUD());
        }
        EXPECT_EQ(led->bitmap(), c.picture);
        EXPECT_TRUE(NewBoxes().empty());
    }
}

TEST_F(LedTest, SyntaxErrorsWarnAndLeaveThePicture) {
    // An index left open raises one warning naming the object and the callback, and the bitmap
    // stays LED_NONE.
    GwPicture* led = OpenLed("S10[2=1");
    WithCallContext<CB_Timer_ShowLED_Extended>(window_, nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "warning");
    EXPECT_EQ(NewBoxes()[0].text,
              "SYSTEMERROR:\nSyntax error (fieldindex definition) in userdata of object SwitchLED used by function "
              "CB_Timer_ShowLED_Extended!\n\nIn case of recurrence call manufactor please!");
    EXPECT_EQ(led->bitmap(), "LED_NONE");

    // A '+' between terms is not a link character the extended walk accepts, so it warns and
    // leaves the picture.
    led = OpenLed("S10=1+11=1");
    WithCallContext<CB_Timer_ShowLED_Extended>(window_, nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text,
              "SYSTEMERROR:\nInvalid link char in function Walk_ShowLED_Extended!\nIn case of recurrence call "
              "manufactor please!");
    EXPECT_EQ(led->bitmap(), "LED_NONE");

    // A 257-character condition leaves the picture unchanged under both callbacks.
    led = OpenLed(std::string(257, '1'));
    WithCallContext<CB_Timer_ShowLED>(window_, nullptr, GwUD());
    WithCallContext<CB_Timer_ShowLED_Extended>(window_, nullptr, GwUD());
    EXPECT_EQ(led->bitmap(), "LED_NONE") << "a text of 257 characters is ignored";
}

TEST_F(LedTest, AbsentAndUnreadableParameters) {
    // Parameter 13 is absent from the table: the LED gets LED_HIDE and drops out of the window's
    // child lookup, and a later tick sends nothing and sets no bitmap.
    GwPicture* led = OpenLed("10=1;13=0");
    WithCallContext<CB_Timer_ShowLED>(window_, nullptr, GwUD());
    EXPECT_EQ(led->bitmap(), "LED_HIDE");
    EXPECT_EQ(window_->child("SwitchLED"), nullptr);
    led->set_bitmap("LED_NONE");
    Drive().ClearCapture();
    WithCallContext<CB_Timer_ShowLED>(window_, nullptr, GwUD());
    EXPECT_EQ(led->bitmap(), "LED_NONE") << "not polled again";
    EXPECT_TRUE(Heard().empty());

    // A read refused by the drive gives LED_ERR and one error box under either answer; only an OK
    // answer keeps the LED in the window.
    for (int answer : {GwRESULT_OK, 2}) {
        SCOPED_TRACE(answer);
        led = OpenLed("S10=1");
        Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("700100000001").Times(sim::kForever));
        gwtest::AnswerBox(answer);
        WithCallContext<CB_Timer_ShowLED_Extended>(window_, nullptr, GwUD());
        EXPECT_EQ(led->bitmap(), "LED_ERR") << ::testing::PrintToString(Heard());
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].kind, "error");
        EXPECT_EQ(window_->child("SwitchLED") != nullptr, answer == GwRESULT_OK);
    }
}

}  // namespace
}  // namespace devicewintest
