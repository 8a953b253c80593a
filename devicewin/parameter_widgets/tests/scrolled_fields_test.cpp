// Scrolled array fields: the item count, and rows bound again as they scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/parameter_widgets/scrolled_fields.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "toolkit/core/gw_scrolled_container.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace scrolled_fields_test {

// Alias through which the tests read the drive table back after a scroll; MakeTable fills 100
// elements, so element 12 holds 112.
constexpr int kField = kWordField;  // element i = 100 + i

// Fixture whose drive holds a 100-element word field; each test opens a scrolled container whose
// rows bind to that field's elements.
class ScrolledFieldTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        std::vector<uint32_t> elements;
        for (uint32_t i = 0; i < 100; ++i) elements.push_back(100 + i);
        PutWordField(table, elements);
        return table;
    }
    // A field of `rows` rows (an "Index" label and an edit of element i
    // each) that promises `visible` rows.
    GwScrolledContainer* OpenField(int rows, int visible) {
        // The scroll handler is what gwtest::Scroll runs in the scrolling test; visible may exceed
        // rows, which the missing-row test relies on.
        std::string body = "scrolledcontainer Field {\n visible_items = " + std::to_string(visible) +
                           "\n on show = CB_DvFctShowObject\n on scroll = CB_HandleScrolledFieldPara\n";
        for (int i = 0; i < rows; ++i) {
            body += " container Row" + std::to_string(i) + " { label Index { }\n formatedit Val_PN_420[" +
                    std::to_string(i) + "] { } }\n";
        }
        body += "}\nbutton BT_TakeIt { }\n";
        OpenCase(true, body, "Field");
        return dynamic_cast<GwScrolledContainer*>(W("Field"));
    }
    // Child 0 of a row is its Index label and child 1 its edit, per OpenField's layout; the result
    // reads as name=text.
    std::string Cell(GwScrolledContainer* field, int row, int child) {
        return field->row(row)->child(child)->name() + "=" + field->row(row)->child(child)->text();
    }
};

TEST_F(ScrolledFieldTest, TheItemCountIsTheElementCountLessTheOffset) {
    GwScrolledContainer* field = OpenField(5, 5);
    // User data "420,2" names the field and an offset of 2, so the count is 100 - 2 = 98; without
    // the offset it is all 100.
    EXPECT_EQ(WithCallContext<CB_ShowScrolledFieldPara>(field, nullptr, GwUD("420,2")), 1);
    EXPECT_EQ(field->item_count(), 98);
    EXPECT_EQ(WithCallContext<CB_ShowScrolledFieldPara>(field, nullptr, GwUD("420")), 1);
    EXPECT_EQ(field->item_count(), 100);
    // A count set beforehand survives a call on kSpeed, which is not an array.
    field->set_item_count(7);
    WithCallContext<CB_ShowScrolledFieldPara>(field, nullptr, GwUD(std::to_string(kSpeed) + ",0"));
    EXPECT_EQ(field->item_count(), 7) << "not an array";
}

TEST_F(ScrolledFieldTest, ScrollingStoresTheChangedRowsThenBindsTheRowsAnew) {
    GwScrolledContainer* field = OpenField(5, 5);
    WithCallContext<CB_ShowScrolledFieldPara>(field, nullptr, GwUD("420"));
    GwCore* edited = W("Val_PN_420[2]");
    // Element 2 is edited and marked changed before scrolling, so the scroll must store it under
    // element 2 before rebinding the rows to elements 10 to 14.
    edited->set_text("77");
    SetWidgetChanged(edited, true);
    ASSERT_TRUE(gwtest::Scroll(field, 10));
    EXPECT_EQ(Drive().Table().Find(kField)->elements[2], 77u) << "stored under its old element";
    EXPECT_EQ(Drive().Table().Find(kField)->elements[12], 112u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string element = std::to_string(10 + i);
        EXPECT_EQ(Cell(field, i, 0), "Index=" + element);
        // Rebinding drops the Val prefix: row i shows index 10+i, and its edit becomes
        // _PN_420[10+i] with the drive's value 110+i.
        EXPECT_EQ(Cell(field, i, 1), "_PN_420[" + element + "]=" + std::to_string(110 + i)) << "shown anew";
    }
    EXPECT_TRUE(field->is_shown());
}

TEST_F(ScrolledFieldTest, AnOffsetMovesTheElements) {
    GwScrolledContainer* field = OpenField(5, 5);
    WithCallContext<CB_ShowScrolledFieldPara>(field, nullptr, GwUD("420,2"));
    field->set_first_visible(10);
    // The handler's user data repeats the offset 2: with first visible 10, row 0 binds element
    // 10+2 = 12 (value 112) and row 4's label reads 10+4+2 = 16.
    EXPECT_EQ(WithCallContext<CB_HandleScrolledFieldPara>(field, nullptr, GwUD("2")), 1);
    EXPECT_EQ(Cell(field, 0, 1), "_PN_420[12]=112");
    EXPECT_EQ(Cell(field, 4, 0), "Index=16");
}

TEST_F(ScrolledFieldTest, AMissingRowEndsWithTheRowsBeforeItBound) {
    GwScrolledContainer* field = OpenField(3, 5);
    WithCallContext<CB_ShowScrolledFieldPara>(field, nullptr, GwUD("420"));
    field->set_first_visible(4);
    // Three rows against five visible: the handler returns 0, but rows 0 to 2 already hold
    // elements 4 to 6.
    EXPECT_EQ(WithCallContext<CB_HandleScrolledFieldPara>(field, nullptr, GwUD()), 0);
    EXPECT_EQ(field->row(0)->child(1)->name(), "_PN_420[4]");
    EXPECT_EQ(field->row(2)->child(1)->name(), "_PN_420[6]");
}

TEST_F(ScrolledFieldTest, RebindingNamesTheBoundParameterAndElement) {
    struct Case {
        const char* name;
        const char* rebound;
    };
    // Rebinding to element 4 replaces the index and drops the prefix of a bound name; a name
    // without an index, or without a binding, keeps its name.
    const Case cases[] = {
        {"Temp_PN_x5[0]", "_PN_7[4]"},  // 300 holds 2
        {"Val_PN_420[9]", "_PN_420[4]"},
        {"Val_PN_420", "Val_PN_420"},  // no element index
        {"Plain[3]", "Plain[3]"},      // not bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GwCore* widget = OpenCase(true, std::string("label ") + c.name + " { }", c.name);
        WindowCallContext call(widget);
        RebindRowWidget(call, widget, 4);
        EXPECT_EQ(widget->name(), c.rebound);
    }
    // The same name in a window opened without a context is left as it is.
    OpenWindow("label Temp_PN_x5[0] { }", nullptr);
    WindowCallContext call(W("Temp_PN_x5[0]"));
    RebindRowWidget(call, W("Temp_PN_x5[0]"), 4);
    EXPECT_EQ(W("Temp_PN_x5[0]")->name(), "Temp_PN_x5[0]") << "no context";
}

}  // namespace scrolled_fields_test
}  // namespace
}  // namespace devicewintest
