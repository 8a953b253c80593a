// The family-5 norm windows on the virtual drive: the unit lists, taking the
// choices, the factor check with its lowering of the exponents, the changes
// between the pages, and the shipped definitions driven as a user would.
#include "families/units_scaling/copen_norm_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_windows/tests/shipped_definitions.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_ud.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// The default window body that most tests open. Tests that cut a widget out find it by its exact
// text and length ("combo AccelerationIndex { }" is 27 characters, "edit _PN_793 { }" is 16), so
// any change to the spacing here breaks those replacements.
constexpr char kNormWindow[] =
    "combo PositionUnit { }\n combo PositionIndex { }\n combo VelocityIndex { }\n combo AccelerationIndex { }\n"
    " edit PositionUnitNote { }\n edit PositionIndexNote { }\n edit VelocityIndexNote { }\n"
    " edit AccelerationIndexNote { }\n edit _PN_792 { }\n edit _PN_793 { }\n edit _PN_796 { }\n button Check { }";

// Fixture for the family-5 norm windows. It adds the norm parameters to the virtual drive and
// provides helpers to open the window, fill and pick the lists, and read back the telegrams,
// marked fields and message boxes.
class CopenNormTest : public DeviceWindowTest {
public:
    // Builds the drive table used by every test. 780, 782 and 784 are INT16 exponents from -18 to
    // 18 starting at 0; 781, 783 and 785 are unit codes starting at 1; 786 starts at 1; the arrays
    // hold {1, 1}; 792, 793 and 796 are texts; 803 is 2 and 852 is 150.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        for (int number : {780, 782, 784}) {
            sim::DriveParameter* p = table.PutFullRange(number, ("E" + std::to_string(number)).c_str(), "INT16", 0);
            // The limits are uint32_t, so -18 is stored as its two's-complement bit pattern. For
            // the same reason the tests compare only the low bits of a negative exponent.
            p->minimum = static_cast<uint32_t>(-18);
            p->maximum = 18;
        }
        for (int number : {781, 783, 785})
            table.PutFullRange(number, ("U" + std::to_string(number)).c_str(), "USIGN8", 1);
        table.PutFullRange(786, "F786", "USIGN32", 1);
        for (int number : {787, 788, 789, 790, 791, 794}) {
            sim::DriveParameter* p = table.PutFullRange(number, ("A" + std::to_string(number)).c_str(), "USIGN32", 0);
            // Each of these parameters is a two-element array. The checks read and write
            // `elements`, not `value`.
            p->flags |= sim::kFlagArray;
            p->elements = {1, 1};
        }
        for (int number : {792, 793, 796})
            table.PutFullRange(number, ("T" + std::to_string(number)).c_str(), "STRING", 0);
        table.PutFullRange(803, "TREF", "USIGN16", 2);
        // The fixture without 852 clears this flag in its constructor, so its table has no 852.
        if (with852_) table.PutFullRange(852, "TPCT", "USIGN16", 150);
        for (int number : {432, 476, 482})
            table.PutFullRange(number, ("X" + std::to_string(number)).c_str(), "USIGN16", 0);
        return table;
    }
    // Dereferences the lookup without a null check, so only numbers put into the table by
    // MakeTable may be passed.
    sim::DriveParameter& P(int number) { return *Drive().Table().Find(number); }
    // Opens `body` with a context made from true and returns the "Check" button, which is the
    // widget the check callbacks are called from.
    GwCore* Open(const std::string& body = kNormWindow) {
        OpenWindow(body, MakeContext(true));
        return W("Check");
    }
    // Opens the window and fills its lists from the drive's values.
    void OpenFilled(const std::string& body = kNormWindow) {
        Open(body);
        FillLists();
    }
    // Each list learns its parameter number through its aux text before its show callback runs,
    // because the show callbacks read that text. Lists cut out of the body are skipped.
    // "PositionUnit" gets the unit callback and the other lists get the exponent callback.
    void FillLists() {
        const std::pair<const char*, const char*> lists[] = {
            {"PositionUnit", "781"}, {"PositionIndex", "780"}, {"VelocityIndex", "782"}, {"AccelerationIndex", "784"}};
        for (auto [name, number] : lists) {
            GwCore* list = window_->child(name);
            if (list == nullptr) continue;
            list->set_aux_text(number);
            if (std::string(name) == "PositionUnit") {
                WithCallContext<CB_CopenUnitShow>(list, nullptr, GwUD());
            } else {
                WithCallContext<CB_CopenIndexShow>(list, nullptr, GwUD());
            }
        }
    }
    // Leaves "AccelerationIndex" alone. Only the velocity choice callback moves it.
    void Select(int unitRow, int positionRow, int velocityRow) {
        List("PositionUnit")->select_item(unitRow);
        List("PositionIndex")->select_item(positionRow);
        List("VelocityIndex")->select_item(velocityRow);
    }
    // The codes of the parameters written since the capture was cleared.
    std::vector<int> Written() {
        std::vector<int> written;
        for (const std::string& heard : Heard()) {
            // `rfind(..., 0) == 0` is a prefix test. `substr(4, 3)` takes the three digits after
            // "W 20", so "W 20783..." gives 783; this only works for three-digit parameter
            // numbers. A refused write is still heard, so it is still listed.
            if (heard.rfind("W 20", 0) == 0) written.push_back(std::stoi(heard.substr(4, 3)));
        }
        return written;
    }
    // Names the unit-text fields carrying the changed mark, always in the order 792, 793, 796, so
    // expected vectors must follow that order.
    std::vector<std::string> Marked() {
        std::vector<std::string> marked;
        for (const char* name : {"_PN_792", "_PN_793", "_PN_796"}) {
            GwCore* field = window_->child(name);
            if (field != nullptr && IsWidgetChanged(field)) marked.push_back(name);
        }
        return marked;
    }
    // Clears the changed marks so the next choice's assertions see only the marks that choice set.
    void Unmark() {
        for (const char* name : {"_PN_792", "_PN_793", "_PN_796"}) {
            if (GwCore* field = window_->child(name)) SetWidgetChanged(field, false);
        }
    }
    bool with852_ = true;
    // Null when the widget is missing or is not a combo.
    GwCombo* List(const char* name) { return dynamic_cast<GwCombo*>(W(name)); }
    // The boxes recorded since the last MarkBoxes, each as "kind: text", so one assertion checks
    // both severity and wording.
    std::vector<std::string> Boxes() {
        std::vector<std::string> boxes;
        for (const GwBoxRecord& box : NewBoxes()) boxes.push_back(box.kind + ": " + box.text);
        return boxes;
    }
};

// One factor check. P780 is written to both 780 and 782. New780 is compared in its low 16 bits
// only. P790 and New789 are the arrays expected after the check.
struct FactorCase {
    const char* Name;
    uint32_t P786;
    std::vector<uint32_t> P789;
    int P780;
    int Result;
    std::vector<std::string> Boxes;
    std::vector<uint32_t> P790;
    uint32_t New780;
    std::vector<uint32_t> New789;
};

// The expected values fit 790 holding 786 over 789[0] as a reduced fraction: 4096/10 gives {2048,
// 5}. When the factor exceeds 65535, each step lowering 780 multiplies 789[0] by 10. From -3 to -6
// makes 789[0] 1000, and 70000/1000 gives {70, 1}. At -18 nothing can be lowered, so the error box
// is shown and all values stay as they were.
TEST_F(CopenNormTest, FactorCheckStoresOrLowersTheExponent) {
    const FactorCase cases[] = {
        {"reduced", 4096, {10, 1}, 0, 1, {}, {2048, 5}, 0, {10, 1}},
        {"at the limit", 65535, {1, 1}, 0, 1, {}, {65535, 1}, 0, {1, 1}},
        {"lowered",
         70000,
         {1, 1},
         0,
         0,
         {"info: The units were adapted!"},
         {7000, 1},
         static_cast<uint32_t>(-1),
         {10, 1}},
        {"from 3",
         70000,
         {1, 1},
         3,
         0,
         {"info: The units were adapted!"},
         {7, 1},
         static_cast<uint32_t>(-1),
         {10000, 1}},
        {"from -3",
         70000,
         {1, 1},
         -3,
         0,
         {"info: The units were adapted!"},
         {70, 1},
         static_cast<uint32_t>(-6),
         {1000, 1}},
        {"from -18",
         70000,
         {1, 1},
         -18,
         0,
         {"error: The unit cannot be represented!"},
         {1, 1},
         static_cast<uint32_t>(-18),
         {1, 1}},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every input is set before each case, because a check writes 780, 789 and 790 back into
        // the shared drive.
        P(786).value = c.P786;
        P(789).elements = c.P789;
        P(790).elements = {1, 1};
        P(780).value = static_cast<uint32_t>(c.P780);
        P(782).value = static_cast<uint32_t>(c.P780);
        P(781).value = 1;
        GwCore* check = Open();
        MarkBoxes();
        EXPECT_EQ(WithCallContext<CB_TakeAndCheckNorm>(check, nullptr, GwUD()), c.Result);
        EXPECT_EQ(Boxes(), c.Boxes);
        EXPECT_EQ(P(790).elements, c.P790);
        // 780 is INT16, so the masked compare treats -1 stored as 0xFFFF and -1 as uint32_t as
        // equal.
        EXPECT_EQ(P(780).value & 0xFFFF, c.New780 & 0xFFFF);
        EXPECT_EQ(P(789).elements, c.New789);
        // Each case needs a fresh window because the check may change the window's state.
        window_->destroy();
    }
    // The lowered case recomposed the unit texts.
    P(786).value = 70000;
    P(789).elements = {1, 1};
    P(780).value = 0;
    P(782).value = 0;
    Open();
    Drive().ClearCapture();
    WithCallContext<CB_TakeAndCheckNorm>(W("Check"), nullptr, GwUD());
    // The list was read once.
    const std::vector<std::string> heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "R 20786"), 1);
    EXPECT_EQ(P(791).elements, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(P(794).elements, (std::vector<uint32_t>{1, 1}));
    // 781 is still 1 from the last case, so 780 lowered to -1 makes "dm". 782 stays 0, and the
    // velocity and acceleration texts come back with a leading space.
    EXPECT_EQ(P(792).text, "dm");
    EXPECT_EQ(P(793).text, " m/s");
    EXPECT_EQ(P(796).text, " m/s2");
}

// Lowering 780 by one step multiplies 789[0] by 10: up to 429496729 the
// product still fits 32 bits and both are stored; one more and neither is
// stored, message 121 is shown and the drive keeps its values.
TEST_F(CopenNormTest, LoweringStopsWhereTheRescaledLengthWouldOverflow) {
    P(786).value = 70000;
    P(790).elements = {1, 1};
    P(780).value = 0;
    P(782).value = 0;
    P(781).value = 1;
    // 429496729 × 10 = 4294967290 still fits below 4294967295, so the lowering is stored. 789[1]
    // is not scaled, and 70000/10 puts {7000, 1} into 790.
    P(789).elements = {429496729, 429496729};
    Open();
    Drive().ClearCapture();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_TakeAndCheckNorm>(W("Check"), nullptr, GwUD()), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"info: The units were adapted!"}));
    // 0xFFFF is the exponent -1 in 16 bits.
    EXPECT_EQ(P(780).value & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(P(789).elements, (std::vector<uint32_t>{4294967290u, 429496729}));
    EXPECT_EQ(P(790).elements, (std::vector<uint32_t>{7000, 1}));
    window_->destroy();

    P(780).value = 0;
    // 429496730 × 10 = 4294967300 exceeds 32 bits, so this run must store nothing.
    P(789).elements = {429496730, 429496730};
    P(790).elements = {1, 1};
    // A copy of the six parameters taken before the check. The loop below compares both `value`
    // and `elements` of each against the state after the check.
    const std::vector<sim::DriveParameter> before = {P(780), P(782), P(789), P(790), P(791), P(794)};
    Open();
    Drive().ClearCapture();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_TakeAndCheckNorm>(W("Check"), nullptr, GwUD()), 0);
    // Beyond the error box, not a single write telegram may be sent.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"error: The unit cannot be represented!"}));
    const std::vector<sim::DriveParameter> after = {P(780), P(782), P(789), P(790), P(791), P(794)};
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].number);
        EXPECT_EQ(after[i].value, before[i].value);
        EXPECT_EQ(after[i].elements, before[i].elements);
    }
}

TEST_F(CopenNormTest, ListsShowTheStoredChoiceAndItsNote) {
    // Code 65 is the "Angle" unit at row 6. Exponent -3 is row 21 of the 37 rows, with the note
    // "milli".
    P(781).value = 65;
    P(780).value = static_cast<uint32_t>(-3);
    Open();
    W("PositionUnit")->set_aux_text("781");
    W("PositionIndex")->set_aux_text("780");
    EXPECT_EQ(WithCallContext<CB_CopenUnitShow>(W("PositionUnit"), nullptr, GwUD()), 1);
    EXPECT_EQ(List("PositionUnit")->count(), 10);
    EXPECT_EQ(List("PositionUnit")->first_selected(), 6);
    EXPECT_EQ(W("PositionUnitNote")->text(), "Angle");
    EXPECT_EQ(WithCallContext<CB_CopenIndexShow>(W("PositionIndex"), nullptr, GwUD()), 1);
    EXPECT_EQ(List("PositionIndex")->count(), 37);
    EXPECT_EQ(List("PositionIndex")->first_selected(), 21);
    EXPECT_EQ(W("PositionIndexNote")->text(), "milli");
    // A code the list does not contain leaves row 0 selected.
    P(781).value = 99;
    WithCallContext<CB_CopenUnitShow>(W("PositionUnit"), nullptr, GwUD());
    EXPECT_EQ(List("PositionUnit")->first_selected(), 0);
    // Without a parameter number in the aux text, the show callback returns 0.
    W("VelocityIndex")->set_aux_text("");
    EXPECT_EQ(WithCallContext<CB_CopenIndexShow>(W("VelocityIndex"), nullptr, GwUD()), 0);
    // A failed read: error 5, the list as it was, result 1.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20781"));
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_CopenUnitShow>(W("PositionUnit"), nullptr, GwUD()), 1);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "error: RS232 transmission error in parameter 781-U781 : \nDevice canceled last telegram!"}));
    EXPECT_EQ(List("PositionUnit")->first_selected(), 0);
    EXPECT_EQ(List("PositionUnit")->count(), 10);
}

// All four lists get "781" as their number here. The test only needs them filled and does not
// check their stored choices.
TEST_F(CopenNormTest, TakingTheChoicesStoresCodesExponentsAndTexts) {
    Open();
    for (const char* name : {"PositionUnit", "PositionIndex", "VelocityIndex", "AccelerationIndex"})
        W(name)->set_aux_text("781");
    WithCallContext<CB_CopenUnitShow>(W("PositionUnit"), nullptr, GwUD());
    WithCallContext<CB_CopenIndexShow>(W("PositionIndex"), nullptr, GwUD());
    WithCallContext<CB_CopenIndexShow>(W("VelocityIndex"), nullptr, GwUD());
    WithCallContext<CB_CopenIndexShow>(W("AccelerationIndex"), nullptr, GwUD());
    List("PositionUnit")->select_item(1);
    List("PositionIndex")->select_item(21);
    List("VelocityIndex")->select_item(21);
    // The velocity callback also selects row 21 in the acceleration list. That is why the "mm/s2"
    // text and the 784 write appear even though the acceleration list was never picked.
    WithCallContext<CB_CopenIndexSelect_Velocity>(W("VelocityIndex"), nullptr, GwUD());
    WithCallContext<CB_CopenUnitSelect>(W("PositionUnit"), nullptr, GwUD());
    EXPECT_EQ(List("AccelerationIndex")->first_selected(), 21);
    EXPECT_EQ(W("_PN_792")->text(), "mm");
    EXPECT_EQ(W("_PN_793")->text(), "mm/s");
    EXPECT_EQ(W("_PN_796")->text(), "mm/s2");
    for (const char* name : {"_PN_792", "_PN_793", "_PN_796"}) EXPECT_TRUE(IsWidgetChanged(W(name))) << name;
    Drive().ClearCapture();
    MarkBoxes();
    EXPECT_NE(WithCallContext<CB_CopenTakeIt>(W("Check"), nullptr, GwUD()), 0);
    EXPECT_TRUE(Boxes().empty());
    std::vector<std::string> writes;
    for (const std::string& heard : Heard()) {
        if (heard.rfind("W ", 0) == 0) writes.push_back(heard.substr(2, 5));
    }
    // The expected order is unit codes first, then exponents, then the three marked texts.
    EXPECT_EQ(
        writes,
        (std::vector<std::string>{"20781", "20783", "20785", "20780", "20782", "20784", "20792", "20793", "20796"}));
    EXPECT_EQ(P(792).text, "mm");
    EXPECT_EQ(P(784).value & 0xFFFF, static_cast<uint32_t>(-3) & 0xFFFF);
    // Nothing chosen: the text box and nothing stored.
    List("PositionUnit")->select_item(0);
    Drive().ClearCapture();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_CopenTakeIt>(W("Check"), nullptr, GwUD()), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"error: No position unit selected!"}));
    // Not even a read may be heard before the missing choice is reported.
    EXPECT_TRUE(Heard().empty());
}

TEST_F(CopenNormTest, ShowNorm1MakesTheTextsEditableForTheUserUnitOnly) {
    // 255 is the user-defined unit: only then are the three texts editable. For every code the
    // acceleration list and its note are hidden.
    for (auto [code, editable] : {std::pair{255u, true}, std::pair{1u, false}}) {
        SCOPED_TRACE(code);
        P(781).value = code;
        Open();
        W("PositionUnit")->set_aux_text("781");
        EXPECT_EQ(WithCallContext<CB_ShowNorm1>(W("Check"), nullptr, GwUD()), 1);
        for (const char* name : {"_PN_792", "_PN_793", "_PN_796"}) EXPECT_EQ(W(name)->is_editable(), editable) << name;
        EXPECT_FALSE(W("AccelerationIndex")->is_visible());
        EXPECT_FALSE(W("AccelerationIndexNote")->is_visible());
        window_->destroy();
    }
    Open();
    // An empty aux text makes the callback return 0.
    W("PositionUnit")->set_aux_text("");
    EXPECT_EQ(WithCallContext<CB_ShowNorm1>(W("Check"), nullptr, GwUD()), 0);
}

TEST_F(CopenNormTest, CalculatedReferenceValue) {
    Open();
    // With 803 at 2 and 852 at 150 in the table, the field shows "3.000000".
    EXPECT_EQ(WithCallContext<CB_1_200_ShowCalcTREFvalue>(W("_PN_792"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("_PN_792")->text(), "3.000000");
    // A condition in the user data shows or hides the field first.
    EXPECT_EQ(WithCallContext<CB_1_200_ShowCalcTREFvalue>(W("_PN_792"), nullptr, GwUD("803 > 5")), 1);
    EXPECT_FALSE(W("_PN_792")->is_visible());
    EXPECT_EQ(W("_PN_792")->text(), "3.000000");
    WithCallContext<CB_1_200_ShowCalcTREFvalue>(W("_PN_792"), nullptr, GwUD("803 < 5"));
    EXPECT_TRUE(W("_PN_792")->is_visible());
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20852").Times(sim::kForever));
    MarkBoxes();
    WithCallContext<CB_1_200_ShowCalcTREFvalue>(W("_PN_792"), nullptr, GwUD());
    EXPECT_EQ(W("_PN_792")->text(), "???");
}

using Callback = int (*)(GwCore*, GwEvent*, GwUD);

struct ChoiceCase {
    const char* List;
    Callback Select;
    int Row;
    std::vector<std::string> Marked;
    const char* Note;  // the list's note after the choice
};

// The cases run in order on one window, so each starts from the choices left by the one before. An
// exponent choice marks only its own text. The velocity variant also mirrors its row into the
// acceleration list and marks 796. A unit choice marks all three texts. Row 18 has an empty note,
// while rows 15, 20 and 24 show kilo, centi and micro.
TEST_F(CopenNormTest, ChoicesMarkTheirUnitTextsAndFollowTheLists) {
    const ChoiceCase cases[] = {
        {"PositionIndex", WithCallContext<CB_CopenIndexSelect>, 15, {"_PN_792"}, "kilo"},
        {"VelocityIndex", WithCallContext<CB_CopenIndexSelect>, 24, {"_PN_793"}, "micro"},
        {"AccelerationIndex", WithCallContext<CB_CopenIndexSelect>, 18, {"_PN_796"}, ""},
        {"VelocityIndex", WithCallContext<CB_CopenIndexSelect_Velocity>, 20, {"_PN_793", "_PN_796"}, "centi"},
        {"PositionUnit", WithCallContext<CB_CopenUnitSelect>, 2, {"_PN_792", "_PN_793", "_PN_796"}, "Revolutions"},
    };
    OpenFilled();
    // Unit row 1 and both exponent rows 21 are the starting choices the cases change.
    Select(1, 21, 21);
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::string(c.List) + " row " + std::to_string(c.Row));
        Unmark();
        List(c.List)->select_item(c.Row);
        MarkBoxes();
        EXPECT_EQ(c.Select(W(c.List), nullptr, GwUD()), 1);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Marked(), c.Marked);
        EXPECT_EQ(W(std::string(c.List) + "Note")->text(), c.Note);
    }
    // The velocity choice mirrored its row; the texts follow the lists.
    EXPECT_EQ(List("AccelerationIndex")->first_selected(), 20);
    // Position row 15 (kilo) with unit row 2 (Revolutions) gives "krev". The velocity row 20
    // (centi) was mirrored into acceleration, so both speed texts start with "crev".
    EXPECT_EQ(W("_PN_792")->text(), "krev");
    EXPECT_EQ(W("_PN_793")->text(), "crev/s");
    EXPECT_EQ(W("_PN_796")->text(), "crev/s2");
    EXPECT_FALSE(W("_PN_792")->is_editable());
    // The user unit: editable and empty texts, whatever the exponents.
    List("PositionUnit")->select_item(9);
    WithCallContext<CB_CopenUnitSelect>(W("PositionUnit"), nullptr, GwUD());
    for (const char* name : {"_PN_792", "_PN_793", "_PN_796"}) {
        EXPECT_TRUE(W(name)->is_editable()) << name;
        EXPECT_EQ(W(name)->text(), "") << name;
    }
    EXPECT_EQ(W("PositionUnitNote")->text(), "Defined by the user");
}

TEST_F(CopenNormTest, ChoicesInAWindowWithoutTheirWidgets) {
    // Without "AccelerationIndex" the velocity choice does nothing.
    std::string body = kNormWindow;
    body.replace(body.find("combo AccelerationIndex { }"), 27, "");
    OpenFilled(body);
    Select(1, 21, 21);
    WithCallContext<CB_CopenUnitSelect>(W("PositionUnit"), nullptr, GwUD());
    Unmark();
    // A sentinel text: if the callback wrote the note, this value would be gone.
    W("VelocityIndexNote")->set_text("as before");
    List("VelocityIndex")->select_item(18);
    EXPECT_EQ(WithCallContext<CB_CopenIndexSelect_Velocity>(W("VelocityIndex"), nullptr, GwUD()), 1);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(W("_PN_793")->text(), "mm/s");
    EXPECT_EQ(W("VelocityIndexNote")->text(), "as before");
    window_->destroy();
    // Without "_PN_793" the texts cannot be composed: message 7.
    body = kNormWindow;
    body.replace(body.find("edit _PN_793 { }"), 16, "");
    OpenFilled(body);
    Select(1, 21, 21);
    MarkBoxes();
    WithCallContext<CB_CopenUnitSelect>(W("PositionUnit"), nullptr, GwUD());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"error: A window or one of its elements could not be loaded!"}));
    // The position text stays empty, so nothing was composed before the missing field was found.
    EXPECT_EQ(W("_PN_792")->text(), "");
}

// Refused is the telegram code the drive rejects. When it is empty, no fault is added.
struct TakeCase {
    const char* Name;
    int UnitRow;
    int PositionRow;
    int VelocityRow;
    const char* Refused;  // telegram code, or empty
    int Result;
    std::vector<std::string> Boxes;
    std::vector<int> Written;
};

// Storing stops at the first problem, and whatever was written before it stays on the drive. The
// codes go out before a missing position exponent is noticed, and 780 as well before a missing
// velocity exponent. A refused 783 ends the run after its attempt, and that attempt is still heard
// as a write.
TEST_F(CopenNormTest, TakingStopsAtAMissingChoiceOrARefusedStore) {
    const TakeCase cases[] = {
        {"no position exponent", 1, 0, 21, "", 0, {"error: No position exponent selected!"}, {781, 783, 785}},
        {"no velocity exponent", 1, 21, 0, "", 0, {"error: No velocity exponent selected!"}, {781, 783, 785, 780}},
        {"783 refused",
         1,
         21,
         21,
         "20783",
         0,
         {"error: RS232 transmission error in parameter 783-U783 : \nInvalid writeaccess to parameter!"},
         {781, 783}},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenFilled();
        Select(c.UnitRow, c.PositionRow, c.VelocityRow);
        WithCallContext<CB_CopenUnitSelect>(W("PositionUnit"), nullptr, GwUD());
        // Tests only the first character to detect an empty code.
        if (*c.Refused != '\0') Drive().AddFault(sim::DriveFault::Nak(sim::kStatusWriteAccess).For(c.Refused));
        Drive().ClearCapture();
        MarkBoxes();
        EXPECT_EQ(WithCallContext<CB_CopenTakeIt>(W("Check"), nullptr, GwUD()), c.Result);
        EXPECT_EQ(Boxes(), c.Boxes);
        EXPECT_EQ(Written(), c.Written);
        window_->destroy();
    }
}

// After taking the user unit, 781 and 785 hold 255. Only the two texts marked as changed are
// written, so 796 is left out of the list.
TEST_F(CopenNormTest, UserUnitTextsAreTakenAsTheWindowsOtherValues) {
    OpenFilled();
    Select(9, 21, 21);
    WithCallContext<CB_CopenUnitSelect>(W("PositionUnit"), nullptr, GwUD());
    Unmark();
    // Typed by the user: two of the three texts.
    W("_PN_792")->set_text("dots");
    SetWidgetChanged(W("_PN_792"), true);
    W("_PN_793")->set_text("dots/s");
    SetWidgetChanged(W("_PN_793"), true);
    Drive().ClearCapture();
    EXPECT_NE(WithCallContext<CB_CopenTakeIt>(W("Check"), nullptr, GwUD()), 0);
    EXPECT_EQ(Written(), (std::vector<int>{781, 783, 785, 780, 782, 784, 792, 793}));
    EXPECT_EQ(P(781).value, 255u);
    EXPECT_EQ(P(785).value, 255u);
    EXPECT_EQ(P(792).text, "dots");
    EXPECT_EQ(P(793).text, "dots/s");
}

struct PageCase {
    const char* Name;
    uint32_t P786;
    int P780;
    bool Closed;       // closed through the parent's refresh
    bool UnitsOpened;  // "5_Norm1" opened in its place
};

// Two pages loaded with use_text under the name "norm-pages.cgw": the units page with its lists
// and texts, and a factor page with only an OK button.
constexpr char kNormPages[] =
    "dialogframe 5_Norm1 {\n rect = 0, 0, 400, 300\n combo PositionUnit { }\n combo PositionIndex { }\n"
    " combo VelocityIndex { }\n combo AccelerationIndex { }\n edit _PN_792 { }\n edit _PN_793 { }\n"
    " edit _PN_796 { }\n button OK { }\n}\n"
    "dialogframe 5_Norm2 {\n rect = 0, 0, 400, 300\n button OK { }\n}\n";

// OK on the factor page always closes it, and the page reference is expected to read empty
// afterwards. When the factor could be stored, the caller is redrawn: 4096 over 789[0] of 1 shows
// "4096". When the exponent was lowered, or cannot be represented at -18, "5_Norm1" is opened
// under the same caller instead.
TEST_F(CopenNormTest, FactorPageOkClosesOrReturnsToTheUnits) {
    ASSERT_TRUE(GwRcMgr::use_text(kNormPages, "norm-pages.cgw"));
    const PageCase cases[] = {
        {"stored", 4096, 0, true, false},
        {"exponent lowered", 70000, 0, false, true},
        {"no factor", 70000, -18, false, true},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        P(786).value = c.P786;
        P(789).elements = {1, 1};
        P(790).elements = {1, 1};
        P(780).value = static_cast<uint32_t>(c.P780);
        P(782).value = static_cast<uint32_t>(c.P780);
        // The caller is registered with the window handler so that the page opened from it finds
        // its parent and its refresh.
        GwRef<> caller = OpenWindow("button Open { }\n edit Factor_PN_790[0] { }\n on show = CB_DvFctShowStandard",
                                    MakeContext(true));
        TheWindowHandler().Add(caller.get(), 1);
        WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("5_Norm2"));
        GwRef<> page = TheWindowHandler().FindByName("5_Norm2");
        ASSERT_TRUE(page);
        MarkBoxes();
        EXPECT_EQ(WithCallContext<CB_OkAndCheckNorm>(page->child("OK"), nullptr, GwUD()), 1);
        EXPECT_EQ(TheWindowHandler().FindByName("5_Norm2"), nullptr);
        EXPECT_FALSE(page);
        GwCore* units = TheWindowHandler().FindByName("5_Norm1");
        EXPECT_EQ(units != nullptr, c.UnitsOpened);
        if (units != nullptr) {
            EXPECT_EQ(units->parent(), caller.get());
        }
        // The caller was redrawn with the stored factor.
        if (c.Closed) {
            EXPECT_EQ(caller->child("Factor_PN_790[0]")->text(), "4096");
        }
        TheWindowHandler().CloseAll();
        caller->destroy();
    }
}

TEST_F(CopenNormTest, UnitsOkTakesThenChangesToTheFactorPage) {
    ASSERT_TRUE(GwRcMgr::use_text(kNormPages, "norm-pages.cgw"));
    // Row 1 stores the three codes and three exponents. No unit choice callback ran, so no text is
    // marked and no text is written. Row 0 shows the error and writes nothing. In both cases the
    // units page is replaced by "5_Norm2" under the caller.
    for (int unitRow : {1, 0}) {
        SCOPED_TRACE(unitRow);
        GwRef<> caller = OpenWindow("button Open { }", MakeContext(true));
        TheWindowHandler().Add(caller.get(), 1);
        WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("5_Norm1"));
        GwRef<> units = TheWindowHandler().FindByName("5_Norm1");
        ASSERT_TRUE(units);
        // Points the fixture's window at the opened units page so FillLists, W and Select act on
        // it.
        window_ = units.get();
        FillLists();
        Select(unitRow, 21, 21);
        Drive().ClearCapture();
        MarkBoxes();
        EXPECT_EQ(WithCallContext<CB_CopenOK_AndChangeDeviceWindow>(W("OK"), nullptr, GwUD("5_Norm2")), 1);
        EXPECT_EQ(
            Boxes(),
            unitRow == 0 ? std::vector<std::string>{"error: No position unit selected!"} : std::vector<std::string>{});
        EXPECT_EQ(Written().size(), unitRow == 0 ? 0u : 6u);
        EXPECT_FALSE(units);
        GwCore* page = TheWindowHandler().FindByName("5_Norm2");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parent(), caller.get());
        EXPECT_TRUE(page->is_visible());
        TheWindowHandler().CloseAll();
        caller->destroy();
    }
    // Changing alone: the named window opens from the caller's parent and the
    // calling window closes.
    GwRef<> caller = OpenWindow("button Open { }", MakeContext(false));
    // This caller is made with a false context and added with 0, so the window it opens is
    // expected not to be an online window.
    TheWindowHandler().Add(caller.get(), 0);
    WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("5_Norm2"));
    GwRef<> page = TheWindowHandler().FindByName("5_Norm2");
    ASSERT_TRUE(page);
    // CB_ChangeDeviceWindow is called directly, without WithCallContext.
    EXPECT_EQ(CB_ChangeDeviceWindow(page->child("OK"), nullptr, GwUD("5_Norm1")), 1);
    EXPECT_FALSE(page);
    GwCore* units = TheWindowHandler().FindByName("5_Norm1");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->parent(), caller.get());
    EXPECT_FALSE(TheWindowHandler().IsOnlineWindow(units));
}

TEST_F(CopenNormTest, FactorCheckWithAFailedListRead) {
    P(786).value = 4096;
    P(790).elements = {1, 1};
    Open();
    // 432 can never be read. The check reports that once, returns 1, and leaves 790 untouched.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20432").Times(sim::kForever));
    Drive().ClearCapture();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_TakeAndCheckNorm>(W("Check"), nullptr, GwUD()), 1);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "error: RS232 transmission error in parameter 432-X432 : \nDevice canceled last telegram!"}));
    // The take-over's refresh, then the list once up to the failed read;
    // nothing written.
    const std::vector<std::string> heard = Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "R 20432");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "R 20786"), 1);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(P(790).elements, (std::vector<uint32_t>{1, 1}));
}

TEST_F(CopenNormTest, AFailedStoreWhileLoweringEndsTheCheck) {
    // The drive refuses exponents below 0, so the lowering from 0 to -1
    // cannot be stored: the check ends there instead of lowering again.
    P(786).value = 70000;
    P(789).elements = {1, 1};
    P(790).elements = {1, 1};
    P(780).value = 0;
    P(782).value = 0;
    // A minimum of 0 makes the drive refuse the lowered exponent -1.
    P(780).minimum = 0;
    Open();
    Drive().ClearCapture();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_TakeAndCheckNorm>(W("Check"), nullptr, GwUD()), 0);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "error: RS232 transmission error in parameter 780-E780 : \nInvalid new value for parameter!"}));
    EXPECT_EQ(P(780).value, 0u);
    EXPECT_EQ(P(789).elements, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(P(790).elements, (std::vector<uint32_t>{1, 1}));
}

// The callbacks the shipped norm windows bind beside the device windows' own.
const GwFuncDesc kNormCallbacks[] = {
    {"CB_ShowNorm1", WithCallContext<CB_ShowNorm1>},
    {"CB_CopenUnitShow", WithCallContext<CB_CopenUnitShow>},
    {"CB_CopenUnitSelect", WithCallContext<CB_CopenUnitSelect>},
    {"CB_CopenIndexShow", WithCallContext<CB_CopenIndexShow>},
    {"CB_CopenIndexSelect", WithCallContext<CB_CopenIndexSelect>},
    {"CB_CopenIndexSelect_Velocity", WithCallContext<CB_CopenIndexSelect_Velocity>},
    {"CB_CopenTakeIt", WithCallContext<CB_CopenTakeIt>},
    {"CB_CopenOK_AndChangeDeviceWindow", WithCallContext<CB_CopenOK_AndChangeDeviceWindow>},
    {"CB_TakeAndCheckNorm", WithCallContext<CB_TakeAndCheckNorm>},
    {"CB_OkAndCheckNorm", WithCallContext<CB_OkAndCheckNorm>},
    {"CB_1_200_ShowCalcTREFvalue", WithCallContext<CB_1_200_ShowCalcTREFvalue>},
    {nullptr, nullptr},
};

TEST_F(CopenNormTest, ShippedWindowsGoFromTheUnitsToTheFactorsAndBack) {
    // Registers the norm callbacks so the shipped "pesco.cgw" can bind them by name. Starting
    // point: unit 1 ("m"), exponent -3 ("milli"), 4096 over {10, 1}, and a stored factor of {2048,
    // 5}.
    GwRcMgr::use_func_desc(kNormCallbacks);
    ASSERT_TRUE(UseShippedFiles({"pesco.cgw"}));
    P(781).value = 1;
    P(780).value = static_cast<uint32_t>(-3);
    P(782).value = static_cast<uint32_t>(-3);
    P(786).value = 4096;
    P(789).elements = {10, 1};
    P(790).elements = {2048, 5};
    GwRef<> caller = OpenWindow("button Open { }", MakeContext(true));
    TheWindowHandler().Add(caller.get(), 1);
    WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("5_Norm1"));
    GwRef<> units = TheWindowHandler().FindByName("5_Norm1");
    ASSERT_TRUE(units);
    // Shown: the stored choices, their notes, the acceleration list hidden.
    EXPECT_EQ(gwtest::Text(units->child("PositionUnit")), "m");
    EXPECT_EQ(gwtest::Text(units->child("PositionUnitNote")), "Length");
    EXPECT_EQ(gwtest::Text(units->child("PositionIndexNote")), "milli");
    EXPECT_FALSE(units->child("AccelerationIndex")->is_visible());
    EXPECT_FALSE(units->child("_PN_792")->is_editable());

    // "Next" stores the choices and opens the factors in its place.
    Drive().ClearCapture();
    // No unit choice callback ran, so the six writes are codes and exponents only, with no texts.
    EXPECT_TRUE(gwtest::Click(units->child("OK")));
    EXPECT_EQ(Written(), (std::vector<int>{781, 783, 785, 780, 782, 784}));
    EXPECT_FALSE(units);
    GwRef<> factors = TheWindowHandler().FindByName("5_Norm2");
    ASSERT_TRUE(factors);
    EXPECT_EQ(factors->parent(), caller.get());
    EXPECT_EQ(gwtest::Text(factors->child("_PN_790[0]")), "2048");

    // A typed resolution too large for the position factor: the exponent is
    // lowered, and OK goes back to the units with the finer unit.
    EXPECT_TRUE(gwtest::Replace(factors->child("_PN_786"), "700000"));
    MarkBoxes();
    EXPECT_TRUE(gwtest::Click(factors->child("OK")));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"info: The units were adapted!"}));
    EXPECT_EQ(P(786).value, 700000u);
    // Only the low byte is compared, and -6 matches in it.
    EXPECT_EQ(P(780).value & 0xFF, static_cast<uint32_t>(-6) & 0xFF);
    EXPECT_EQ(P(789).elements, (std::vector<uint32_t>{10000, 1}));
    EXPECT_EQ(P(792).text, "um");
    EXPECT_FALSE(factors);
    // The earlier reference read empty once the units page closed, so the newly opened one is
    // looked up again.
    units = TheWindowHandler().FindByName("5_Norm1");
    ASSERT_TRUE(units);
    EXPECT_EQ(gwtest::Text(units->child("PositionIndex")), "E-6");
    EXPECT_EQ(gwtest::Text(units->child("PositionIndexNote")), "micro");
}

class CopenNormWithout852Test : public CopenNormTest {
public:
    // Set in the constructor so the table built for this fixture has no 852.
    CopenNormWithout852Test() { with852_ = false; }
};

TEST_F(CopenNormWithout852Test, CalculatedReferenceValueNeedsBothParameters) {
    Open();
    W("_PN_792")->set_text("x");
    EXPECT_EQ(WithCallContext<CB_1_200_ShowCalcTREFvalue>(W("_PN_792"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("_PN_792")->text(), "???");
}

}  // namespace
}  // namespace devicewintest
