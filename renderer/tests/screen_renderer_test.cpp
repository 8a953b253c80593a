// The renderer on Qt's offscreen platform: what the user does on the Qt
// widgets reaches the model, and what the model holds shows, without a
// display. Each case pins a fault that a user met on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "renderer/screen_adapter.h"
#include "renderer/screen_drawing.h"
#include "renderer/screen_renderer.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_label.h"
#include "toolkit/core/gw_media.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_screen.h"
#include "toolkit/core/gw_scrolled_container.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_toggle_list.h"
#include "toolkit/docking/gw_docking.h"
#include "toolkit/docking/gw_tab_book.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/menus/gw_menu_item.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"
#include "toolkit/tree/gw_tree.h"

namespace screen {
QStringList NameFilters(const std::string& filter);
std::vector<std::string> Findings(GwCore* frame);
bool Locate(const std::string& name, QRect* rect);
}  // namespace screen

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "renderer_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        screen_ = new screen::Screen();
        GwAttachObserver(screen_);
        GwAttachObserver(GwRecorder::Observer());
        GwSetInteraction(screen_);
        ASSERT_TRUE(GwRcMgr::use(TORVAN_SCREEN_FIXTURE));
    }
    void TearDown() override {
        for (GwCore* frame : GwStackingOrder()) frame->destroy();
        GwAnnounceCreatedWidgets();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GwSetInteraction(nullptr);
        GwDetachObserver(screen_);
        GwDetachObserver(GwRecorder::Observer());
        delete screen_;
    }
    GwCore* Load(const char* name) {
        GwCore* window = GwRcMgr::load(nullptr, name, 1);
        EXPECT_NE(window, nullptr) << name;
        if (window != nullptr) window->show();
        GwAnnounceCreatedWidgets();
        return window;
    }
    template <typename T = QWidget>
    T* Shown(GwCore* widget) {
        GwAnnounceCreatedWidgets();
        const screen::Shown* shown = screen_->Find(widget);
        return shown != nullptr ? qobject_cast<T*>(shown->widget.data()) : nullptr;
    }
    // Runs Qt's loop until `done`, at most a generous while.
    static bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    screen::Screen* screen_ = nullptr;
};

// The panes of a docking container lie in its docking areas, below the
// frame's menu bar and toolbar, opaque and with their captions; a click on
// the menu bar's title reaches the menu bar, never a pane over it.
TEST_F(Renderer, DockingPanesLieInTheDockingAreasBelowTheBars) {
    GwCore* main = Load("TestMain");
    auto* work = new GwDockingContainer("WorkArea", main, GwRect{0, 0, 640, 456});
    auto* pane = new GwDockingFrame(work->region(GwDOCK_LEFT), "NetPane", GwRect{0, 0, 160, 300});
    pane->set_text("Network");
    auto* other = new GwDockingFrame(work->region(GwDOCK_LEFT), "Messages", GwRect{0, 300, 160, 100});
    pane->show();
    other->show();
    GwAnnounceCreatedWidgets();

    QWidget* window = Shown(main);
    QWidget* area = Shown(work);
    QWidget* paneWidget = Shown(pane);
    auto* bar = Shown<QMenuBar>(main->child("MenuBar"));
    ASSERT_NE(paneWidget, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(paneWidget->isWindow());
    EXPECT_EQ(paneWidget->parentWidget(), area);
    EXPECT_TRUE(paneWidget->isVisible());
    EXPECT_TRUE(paneWidget->autoFillBackground());
    EXPECT_GE(paneWidget->geometry().top(), 48) << "below the menu bar and the toolbar";
    EXPECT_EQ(paneWidget->geometry().left(), 0);
    EXPECT_GE(paneWidget->width(), 160);
    EXPECT_LE(Shown(other)->geometry().bottom(), area->height());
    EXPECT_GT(Shown(other)->geometry().top(), paneWidget->geometry().top());
    auto* caption = paneWidget->findChild<QLabel*>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Network");
    const QRect file = bar->actionGeometry(bar->actions().first());
    EXPECT_EQ(window->childAt(bar->mapTo(window, file.center())), bar);

    // Hidden, shown and floating as the model says.
    pane->hide();
    EXPECT_FALSE(paneWidget->isVisible());
    pane->show();
    EXPECT_TRUE(paneWidget->isVisible());
    pane->set_standalone_rect({300, 200, 200, 150});
    pane->set_attached(false);
    EXPECT_TRUE(paneWidget->isWindow());
    EXPECT_EQ(paneWidget->geometry(), QRect(300, 200, 200, 150));
    pane->set_attached(true);
    EXPECT_FALSE(paneWidget->isWindow());
    EXPECT_EQ(paneWidget->parentWidget(), area);
}

// A pane smaller than its content scrolls it; a value row names its value
// at its left; the work area's own container is the background beside the
// panes, not a block at its small model rectangle.
TEST_F(Renderer, PanesScrollTheirContentBesideTheWorkAreasBackground) {
    GwCore* main = Load("TestMain");
    auto* work = new GwDockingContainer("WorkArea", main, GwRect{0, 48, 640, 400});
    auto* background = new GwContainer("NormalerContainer", work, GwRect{10, 10, 20, 20});
    background->set_background("#808080");
    auto* pane = new GwDockingFrame(work->region(GwDOCK_LEFT), "Values", GwRect{0, 0, 200, 100});
    pane->set_text("Values");
    auto* row = new GwContainer("nist", pane, GwRect{4, 4, 232, 20});
    row->set_text("n act");
    auto* value = new GwLabel("value", row);
    value->set_rect({90, 0, 80, 20});
    value->set_text("1500");
    auto* lastLabel = new GwLabel("Last", pane);
    lastLabel->set_rect({4, 700, 300, 20});
    lastLabel->set_text("last");
    pane->show();
    GwAnnounceCreatedWidgets();

    QWidget* area = Shown(work);
    QWidget* paneWidget = Shown(pane);
    ASSERT_NE(paneWidget, nullptr);
    auto* client = paneWidget->findChild<QScrollArea*>("client");
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Until([&] { return client->verticalScrollBar()->maximum() > 0; }));
    EXPECT_GT(client->horizontalScrollBar()->maximum(), 0) << "the last label is wider than the pane";
    client->verticalScrollBar()->setValue(client->verticalScrollBar()->maximum());
    QWidget* last = Shown(pane->child("Last"));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(
        client->viewport()->rect().intersects(QRect(last->mapTo(client->viewport(), QPoint(0, 0)), last->size())))
        << "the last row scrolls into view";

    // A content container of the pane fills its view.
    auto* content = new GwContainer("Content", pane, GwRect{0, 0, 50, 40});
    content->show();
    GwAnnounceCreatedWidgets();
    EXPECT_EQ(Shown(content)->width(), client->widget()->width());

    auto* caption = Shown(row)->findChild<QLabel*>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "n act");
    EXPECT_TRUE(caption->isVisibleTo(Shown(row)));
    EXPECT_EQ(caption->geometry(), QRect(0, 0, 90, 20)) << "before the value";

    QWidget* back = Shown(background);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geometry().left(), paneWidget->geometry().right() + 1);
    EXPECT_EQ(back->geometry().right(), area->width() - 1);
    EXPECT_EQ(back->geometry().bottom(), area->height() - 1);
    EXPECT_GT(back->height(), 200) << "not the 20 x 20 block";
    pane->hide();
    EXPECT_EQ(back->geometry().left(), 0) << "the background takes the room of a hidden pane";
}

// A click at the start of a line of a text whose lines end in "\r\n"
// puts the model's caret at that line's start, so typing lands there.
TEST_F(Renderer, AClickAtALinesStartPutsTheCaretThere) {
    GwCore* dialog = Load("Editing");
    auto* edit = new GwEdit("Program", dialog, GwTEXT_CLASS);
    edit->set_rect({10, 240, 300, 50});
    edit->set_text("VAR A\r\nLOAD A\r\nEND\r\n");
    edit->show();
    auto* plain = Shown<QPlainTextEdit>(edit);
    ASSERT_NE(plain, nullptr);
    for (int line : {1, 2}) {
        SCOPED_TRACE(line);
        QTextCursor cursor(plain->document()->findBlockByNumber(line));
        plain->setTextCursor(cursor);
        EXPECT_EQ(edit->cursor_position(), line == 1 ? 7 : 15) << "after the line end before it";
    }
}

// A list's last column is never narrower than its longest line: the line
// gets a horizontal scroll bar instead of being cut.
TEST_F(Renderer, LongListLinesScrollSideways) {
    GwCore* dialog = Load("Editing");
    auto* plain = new GwMultiList("Messages", dialog);
    plain->set_rect({10, 240, 200, 50});
    plain->show();
    auto* columns = static_cast<GwMultiList*>(dialog->child("Rows"));
    const std::string longText(120, 'W');
    plain->add_row("short");
    plain->add_row("Line 12: " + longText);
    columns->add_row("1|" + longText);
    for (GwMultiList* list : {plain, columns}) {
        SCOPED_TRACE(list->name());
        auto* view = Shown<QTreeView>(list);
        ASSERT_NE(view, nullptr);
        const int last = view->model()->columnCount() - 1;
        ASSERT_TRUE(Until([&] { return view->horizontalScrollBar()->maximum() > 0; }));
        EXPECT_GE(view->columnWidth(last), view->fontMetrics().horizontalAdvance(QString::fromStdString(longText)));
    }
    // Short lines fill the view: no bar, the row as wide as the view.
    plain->clear();
    plain->add_row("short");
    auto* view = Shown<QTreeView>(plain);
    ASSERT_TRUE(Until([&] { return view->horizontalScrollBar()->maximum() == 0; }));
    EXPECT_GE(view->columnWidth(0), view->viewport()->width());
}

// A list whose columns carry titles shows them in a header; one whose
// columns have none shows its entries only, with no empty header row above
// them that would read as an entry.
TEST_F(Renderer, OnlyTitledColumnsShowAHeader) {
    GwCore* dialog = Load("Editing");
    auto* choices = static_cast<GwMultiList*>(dialog->child("Choices"));
    for (const char* row : {"Frequency", "Speed", "Torque"}) choices->add_row(row);
    struct Case {
        const char* list;
        bool header;
    };
    for (const Case& c : {Case{"Rows", true}, Case{"Choices", false}}) {
        SCOPED_TRACE(c.list);
        auto* view = Shown<QTreeView>(dialog->child(c.list));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(!view->isHeaderHidden(), c.header);
    }
    auto* view = Shown<QTreeView>(choices);
    ASSERT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Frequency");
}

// A click selects without rebuilding the rows, so the second click of a
// double click lands on the same row and reaches the model's double click
// with that row.
TEST_F(Renderer, DoubleClickReachesTheModelWithItsRow) {
    GwCore* dialog = Load("Editing");
    auto* list = static_cast<GwMultiList*>(dialog->child("Rows"));
    for (const char* row : {"1|one", "2|two", "3|three"}) list->add_row(row);
    int activated = -1;
    list->bind(GwCB_ACTIVATE, [&activated](GwCore*, GwEvent* event) {
        activated = event->row;
        return 1;
    });
    auto* view = Shown<QTreeView>(list);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 3);
    const QPersistentModelIndex second(view->model()->index(1, 0));
    const QPoint at = view->visualRect(second).center();

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(list->is_selected(1));
    EXPECT_TRUE(second.isValid()) << "the rows were rebuilt";
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(activated, 1);

    // Rows added and cells set by the program keep the selection.
    list->set_cell(1, 1, "TWO");
    list->add_row("4|four");
    EXPECT_TRUE(second.isValid());
    EXPECT_EQ(view->model()->rowCount(), 4);
    EXPECT_EQ(view->model()->index(1, 1).data().toString(), "TWO");
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, QModelIndex()));
    list->deselect_all();
    EXPECT_FALSE(view->selectionModel()->isRowSelected(1, QModelIndex()));
}

// A right click on a list reaches the list's mouse binding with the second
// button, the row and the place, and the popup that binding opens comes up
// where the pointer is, its items acting; a right click keeps a selection
// that holds its row, and the double click stays the first button's.
TEST_F(Renderer, ARightClickOnAListOpensItsPopupUnderThePointer) {
    GwCore* dialog = Load("Editing");
    // Room on the screen for the popup beside the list.
    dialog->set_position({50, 50});
    auto* list = static_cast<GwMultiList*>(dialog->child("Rows"));
    for (const char* row : {"1|one", "2|two", "3|three"}) list->add_row(row);
    struct Heard {
        int button, clicks, row, x, y;
    };
    std::vector<Heard> heard;
    std::vector<std::string> chosen;
    GwRef<> popup;
    list->bind(GwCB_MOUSE, [&](GwCore* w, GwEvent* event) {
        heard.push_back({event->button, event->click_count, event->row, event->x, event->y});
        if ((event->button & 1) != 0) return 1;
        if (popup != nullptr) popup->destroy();
        popup = GwRcMgr::load(w->frame(), "RowPopup", 1);
        for (const char* item : {"Mark", "Drop"})
            popup->child(item)->bind(GwCB_ACTIVATE, [&chosen, item](GwCore* c, GwEvent*) {
                chosen.push_back(
                    item + std::string(" ") +
                    std::to_string(static_cast<GwMultiList*>(c->frame()->child("Rows"))->selected_rows().size()));
                return 1;
            });
        popup->open_menu();
        return 1;
    });
    int activated = -1;
    list->bind(GwCB_ACTIVATE, [&activated](GwCore*, GwEvent* event) {
        activated = event->row;
        return 1;
    });
    auto* view = Shown<QTreeView>(list);
    ASSERT_NE(view, nullptr);
    QWindow* window = view->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    auto menu = [&]() -> QMenu* {
        const screen::Shown* shown = popup != nullptr ? screen_->Find(popup.get()) : nullptr;
        return shown != nullptr ? shown->menu.data() : nullptr;
    };
    auto rightClick = [&](QPoint inViewport) {
        const QPoint global = view->viewport()->mapToGlobal(inViewport);
        QCursor::setPos(global);
        QTest::mouseClick(window, Qt::RightButton, {}, window->mapFromGlobal(global));
    };

    struct Step {
        const char* what;
        std::vector<int> selectedBefore;
        int row;  // -1: below the rows
        std::vector<int> selectedAfter;
    };
    const Step steps[] = {
        {"on a row not selected", {0}, 1, {1}},
        {"on a row of the selection", {0, 2}, 2, {0, 2}},
        {"below the rows", {1}, -1, {1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        list->deselect_all();
        for (int row : step.selectedBefore) list->select(row);
        heard.clear();
        chosen.clear();
        const QPoint at = step.row >= 0 ? view->visualRect(view->model()->index(step.row, 1)).center()
                                        : QPoint(40, view->viewport()->height() - 5);
        rightClick(at);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].button, 2);
        EXPECT_EQ(heard[0].clicks, 1);
        EXPECT_EQ(heard[0].row, step.row);
        // The place is in the list's own coordinates, below its header.
        const QPoint place = view->viewport()->mapFrom(view, QPoint(heard[0].x, heard[0].y));
        EXPECT_GT(heard[0].y, view->viewport()->y());
        EXPECT_EQ(view->indexAt(place).row(), step.row);
        EXPECT_EQ(view->viewport()->mapToGlobal(place), QCursor::pos());
        EXPECT_EQ(list->selected_rows(), step.selectedAfter);
        ASSERT_TRUE(Until([&] { return menu() != nullptr && menu()->isVisible(); })) << "no popup on the screen";
        EXPECT_EQ(menu()->geometry().topLeft(), QCursor::pos()) << "not under the pointer";
        QAction* drop = nullptr;
        for (QAction* action : menu()->actions())
            if (action->text() == "Drop rows") drop = action;
        ASSERT_NE(drop, nullptr);
        drop->trigger();
        EXPECT_EQ(chosen, std::vector<std::string>{"Drop " + std::to_string(step.selectedAfter.size())});
        EXPECT_FALSE(popup->is_shown());
        EXPECT_TRUE(Until([&] { return !menu()->isVisible(); }));
    }

    // The double click opens its row and opens no popup.
    heard.clear();
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(activated, 1);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().button, 1);
    EXPECT_EQ(heard.back().clicks, 2);
}

// The line edit edits as a desktop's does and hands its text to the model,
// which shows it in its own form.
TEST_F(Renderer, LineEditsEditNatively) {
    GwCore* dialog = Load("Editing");
    auto* free = static_cast<GwEdit*>(dialog->child("Free"));
    auto* line = Shown<QLineEdit>(free);
    ASSERT_NE(line, nullptr);
    free->set_text("12345");
    free->set_cursor_position(0);
    line->setFocus();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
    EXPECT_EQ(line->cursorPosition(), 5) << "the caret goes where the click was";
    free->set_tip_text("a change of the model that is not the text");
    EXPECT_EQ(line->cursorPosition(), 5);
    QTest::keyClick(line, Qt::Key_Home);
    QTest::keyClicks(line, "0");
    EXPECT_EQ(free->text(), "012345");
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, "6");
    EXPECT_EQ(free->text(), "0123456");
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, "x");
    EXPECT_EQ(free->text(), "x");

    auto* hex = static_cast<GwEdit*>(dialog->child("Hex"));
    auto* hexLine = Shown<QLineEdit>(hex);
    const size_t beeps = GwRecorder::EffectsOf("beep").size();
    hexLine->setFocus();
    QTest::keyClicks(hexLine, "1g2");
    // A number field keeps every key for its reader, in the field's own form.
    EXPECT_EQ(hex->text(), "1G2H");
    EXPECT_EQ(hexLine->text(), "1G2H");
    EXPECT_EQ(GwRecorder::EffectsOf("beep").size() - beeps, 0u);

    // A read-only field takes neither typing nor the focus, and looks it.
    free->set_text("1024");
    free->set_read_only(true);
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(line->palette().color(QPalette::Base), line->palette().color(QPalette::Window));
    QTest::keyClicks(line, "9");
    EXPECT_EQ(free->text(), "1024");
    free->set_read_only(false);
    EXPECT_NE(line->focusPolicy(), Qt::NoFocus);
}

// What the keys of "HeldKey" heard: a button code, or 0 for an activation.
std::vector<int> g_keyEvents;

int HearKey(GwCore*, GwEvent* event, GwUD) {
    g_keyEvents.push_back(event != nullptr && event->type == GwCB_BUTTON ? event->reason : 0);
    return 1;
}

// A key held down (a jog key) hears its press with the focus on it and its
// release, also when the mouse is let go beside it; a plain button still
// hears one click.
TEST_F(Renderer, AHeldKeyHearsItsPressAndItsRelease) {
    g_keyEvents.clear();
    GwCore* dialog = Load("HeldKey");
    GwCore* jog = dialog->child("Jog");
    GwCore* plain = dialog->child("Plain");
    jog->set_callback(GwCB_BUTTON, HearKey);
    plain->set_callback(GwCB_ACTIVATE, HearKey);
    auto* key = Shown<QPushButton>(jog);
    ASSERT_NE(key, nullptr);
    QTest::mousePress(key, Qt::LeftButton, {}, key->rect().center());
    EXPECT_EQ(g_keyEvents, std::vector<int>{GwBUTTON_DOWN});
    EXPECT_TRUE(jog->has_focus());
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(key->width() + 40, key->height() / 2));
    EXPECT_EQ(g_keyEvents, (std::vector<int>{GwBUTTON_DOWN, GwBUTTON_UP}));

    g_keyEvents.clear();
    auto* button = Shown<QPushButton>(plain);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(g_keyEvents, std::vector<int>{0});
}

// A drop-down box's height in a definition holds its open list: closed, the
// box is one line high at its place; other widgets keep their height.
TEST_F(Renderer, ADropDownBoxIsOneLineHigh) {
    GwCore* dialog = Load("Editing");
    auto* combo = static_cast<GwCombo*>(dialog->child("Pick"));
    for (const char* item : {"one", "two", "three"}) combo->append(item);
    auto* box = Shown<QComboBox>(combo);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(combo->rect().height, 150);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->geometry().topLeft(), QPoint(320, 10));
    EXPECT_EQ(box->height(), box->sizeHint().height());
    EXPECT_LT(box->height(), 2 * box->fontMetrics().lineSpacing() + 16);
    EXPECT_EQ(Shown(dialog->child("Rows"))->height(), 160);
    EXPECT_EQ(Shown(dialog->child("Free"))->height(), 24);
}

// A unit set on an edit shows after its text, in a margin the text keeps
// clear of, and is never part of the text.
TEST_F(Renderer, AnEditShowsItsUnitBesideTheText) {
    GwCore* dialog = Load("Editing");
    auto* free = static_cast<GwEdit*>(dialog->child("Free"));
    auto* line = Shown<QLineEdit>(free);
    ASSERT_NE(line, nullptr);
    free->set_text("12");
    EXPECT_EQ(line->textMargins().right(), 0);
    free->set_suffix("1/min");
    EXPECT_GE(line->textMargins().right(), line->fontMetrics().horizontalAdvance("1/min"));
    EXPECT_EQ(line->text(), "12");
    line->setFocus();
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, "3");
    EXPECT_EQ(free->text(), "123");
    free->set_suffix("");
    EXPECT_EQ(line->textMargins().right(), 0);
}

// A field marked not available is drawn greyed and takes no typing, whatever
// the program's own enabled state; when the mark goes, that state holds again.
// Greyed, it shows none of its own colours (a lamp lit before, a state bar).
TEST_F(Renderer, AFieldNotAvailableIsGreyedApartFromItsEnabledState) {
    GwCore* dialog = Load("Editing");
    auto* free = static_cast<GwEdit*>(dialog->child("Free"));
    auto* line = Shown<QLineEdit>(free);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isEnabled());
    free->set_foreground("green");
    free->set_background("red");
    EXPECT_EQ(line->palette().color(QPalette::Active, QPalette::Text), QColor("green"));
    EXPECT_EQ(line->palette().color(QPalette::Active, QPalette::Base), QColor("red"));
    free->set_unavailable(true);
    EXPECT_FALSE(line->isEnabled());
    EXPECT_TRUE(free->is_enabled());
    EXPECT_NE(line->palette().color(QPalette::Disabled, QPalette::Text), QColor("green"));
    EXPECT_NE(line->palette().color(QPalette::Disabled, QPalette::Base), QColor("red"));
    free->set_unavailable(false);
    EXPECT_TRUE(line->isEnabled());
    free->disable();
    free->set_unavailable(true);
    free->set_unavailable(false);
    EXPECT_FALSE(line->isEnabled());
}

// Leaving a line edit for another program's window confirms what was typed
// once, as leaving it for another widget of ours does; a menu opening over
// it does not.
TEST_F(Renderer, LeavingALineEditForAnotherProgramConfirmsItsText) {
    GwCore* dialog = Load("Editing");
    auto* free = static_cast<GwEdit*>(dialog->child("Free"));
    auto* line = Shown<QLineEdit>(free);
    ASSERT_NE(line, nullptr);
    std::vector<std::string> confirmed;
    free->bind(GwCB_CONFIRM, [&confirmed](GwCore* edit, GwEvent*) {
        confirmed.push_back(edit->text());
        return 1;
    });
    line->setFocus();
    QTest::keyClicks(line, "Axis-X");
    ASSERT_EQ(free->text(), "Axis-X");
    const auto leave = [line](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(line, &out);
    };
    leave(Qt::PopupFocusReason);
    EXPECT_TRUE(confirmed.empty());
    leave(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(confirmed, std::vector<std::string>{"Axis-X"});
    EXPECT_FALSE(free->has_unconfirmed_input());
    leave(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(confirmed.size(), 1u) << "nothing typed since";
}

// A model's modal run is a Qt event loop that ends when the model ends the
// run; with two dialogs up, each one's buttons end its own run.
TEST_F(Renderer, ModalRunsEndWithTheirOwnButtons) {
    GwCore* outer = GwRcMgr::load(nullptr, "Ask", 1);
    int inner = 0;
    QTimer::singleShot(0, [&] {
        GwCore* second = GwRcMgr::load(nullptr, "Ask", 1);
        QTimer::singleShot(0, [this, second] { Shown<QPushButton>(second->child("No"))->click(); });
        inner = second->go();
        QTimer::singleShot(0, [this, outer] { Shown<QPushButton>(outer->child("Yes"))->click(); });
    });
    EXPECT_EQ(outer->go(), 6);
    EXPECT_EQ(inner, 7);
}

// One notch of the wheel, turned towards the user, at a point of a widget.
void WheelDown(QWidget* widget, QPointF at) {
    QWheelEvent wheel(
        at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

// A click as the user makes it: through the window system, so a window
// that a modal window blocks does not get it.
void UserClick(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = window->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

// Does `act` from Qt's loop once `ready` holds, as a user waits for a box
// before clicking; after a generous while it ends the innermost run with
// -1 instead, so a box that never comes up fails the test and does not
// hang it.
void WhenReady(const std::function<bool()>& ready, const std::function<void()>& act) {
    auto* timer = new QTimer();
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, ready, act] {
        if (ready()) {
            timer->stop();
            timer->deleteLater();
            act();
        } else if (++*tries > 2000) {
            timer->stop();
            timer->deleteLater();
            if (GwCore* top = GwActiveWindow()) top->end_modal(-1);
        }
    });
    timer->start(5);
}

// Runs Qt's loop as a program's main loop does (it waits between events,
// so the toolkit's timers are armed) until `done`, at most a generous while.
bool Waited(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

// A box the program opens comes up in front, active and modal above
// everything else of the program, whatever is open and wherever it was
// opened from, and returns the button the user clicked (or the default one
// the user took with Return); a window behind it never gets that input.
TEST_F(Renderer, BoxesAnswerTheUsersButtonWhereverTheyAreOpened) {
    enum class From { kActivityWindow, kTimer, kModalDialog };
    enum class Answer { kSecondButton, kReturn };
    struct Case {
        const char* what;
        From from;
        const char* box;
        Answer answer;
    };
    const Case cases[] = {
        {"box under an activity window", From::kActivityWindow, "AskBox", Answer::kSecondButton},
        {"dialog under an activity window", From::kActivityWindow, "Ask", Answer::kSecondButton},
        {"Return under an activity window", From::kActivityWindow, "AskBox", Answer::kReturn},
        {"box from a timer", From::kTimer, "AskBox", Answer::kSecondButton},
        {"box from a modal dialog", From::kModalDialog, "AskBox", Answer::kSecondButton},
        {"dialog from a modal dialog", From::kModalDialog, "Ask", Answer::kSecondButton},
        {"Return in a modal dialog", From::kModalDialog, "AskBox", Answer::kReturn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GwCore* main = Load("TestMain");
        GwCore* busy = nullptr;
        int stopClicks = 0;
        if (c.from == From::kActivityWindow) {
            busy = GwRcMgr::load(main, "Busy", 1);
            busy->child("BusyStop")->bind(GwCB_ACTIVATE, [&stopClicks](GwCore*, GwEvent*) {
                ++stopClicks;
                return 1;
            });
            busy->show();
            main->disable();
            GwAnnounceCreatedWidgets();
        }
        GwRef<> box;
        QPointer<QWidget> boxWidget;
        bool wasActive = false;
        bool wasModal = false;
        bool behindBlocked = false;
        auto boxUp = [&] {
            if (box.get() == nullptr || !box->is_shown()) return false;
            QWidget* q = Shown(box.get());
            return q != nullptr && q->isVisible() && QApplication::activeWindow() == q;
        };
        auto answer = [&] {
            boxWidget = Shown(box.get());
            wasActive = QApplication::activeWindow() == boxWidget;
            wasModal = QApplication::activeModalWidget() == boxWidget;
            QWidget* behind = busy != nullptr ? Shown(busy) : Shown(main);
            behindBlocked = behind != nullptr && behind->windowHandle() != nullptr &&
                            QGuiApplication::modalWindow() != behind->windowHandle();
            if (busy != nullptr) UserClick(Shown(busy->child("BusyStop")));
            if (c.answer == Answer::kReturn)
                QTest::keyClick(boxWidget->windowHandle(), Qt::Key_Return);
            else
                UserClick(Shown(box->child("No")));
        };
        auto open = [&] {
            GwCore* made = GwRcMgr::load(busy != nullptr ? busy : main, c.box, 1);
            box = made;
            WhenReady(boxUp, answer);
            // As the program's boxes are: ended with their run.
            const int result = made->go();
            made->destroy();
            return result;
        };
        int answered = 0;
        int outerAnswer = 0;
        switch (c.from) {
            case From::kActivityWindow:
                answered = open();
                break;
            case From::kTimer:
                main->bind(GwCB_TIMER, [&](GwCore* w, GwEvent*) {
                    w->stop_timer();
                    answered = open();
                    return 1;
                });
                main->start_timer(1);
                // The timer comes due on the tests' virtual clock.
                if (auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::TheClock())) clock->AdvanceMs(5);
                ASSERT_TRUE(Waited([&] { return answered != 0; }));
                break;
            case From::kModalDialog: {
                GwCore* outer = GwRcMgr::load(main, "Ask", 1);
                GwRef<> outerRef(outer);
                QTimer::singleShot(0, [&] {
                    answered = open();
                    WhenReady([&] { return outerRef.get() != nullptr && Shown(outerRef.get())->isVisible(); },
                              [&] { UserClick(Shown(outerRef->child("Yes"))); });
                });
                outerAnswer = outer->go();
                EXPECT_EQ(outerAnswer, 6) << "the outer dialog answers its own button";
                break;
            }
        }
        EXPECT_EQ(answered, 7);
        EXPECT_TRUE(wasActive) << "the box is the active window";
        EXPECT_TRUE(wasModal) << "the box is the modal window in front";
        EXPECT_TRUE(behindBlocked);
        EXPECT_EQ(stopClicks, 0) << "the activity window took a click meant for the box";
        if (busy != nullptr) busy->destroy();
        main->destroy();
        GwAnnounceCreatedWidgets();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Return answers a box with the button it names default, else its first
// one (OK, Yes), and Escape with its cancel button where it has one; a box
// without one closes, which answers cancel.
TEST_F(Renderer, ReturnAndEscapeAnswerABox) {
    struct Case {
        const char* box;
        Qt::Key key;
        int result;
        const char* clicked;  // the button whose binding ran, "" for none
    };
    const Case cases[] = {
        {"ErrorBox", Qt::Key_Return, GwRESULT_OK, "OK"},
        {"ErrorBox", Qt::Key_Escape, GwRESULT_CANCEL, "Quit"},
        {"QuestionBox", Qt::Key_Return, GwRESULT_YES, "Yes"},
        {"QuestionBox", Qt::Key_Escape, GwRESULT_CANCEL, ""},
        {"AskBox", Qt::Key_Return, GwRESULT_NO, "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + (c.key == Qt::Key_Return ? " Return" : " Escape"));
        GwCore* main = Load("TestMain");
        GwCore* box = GwRcMgr::load(main, c.box, 1);
        ASSERT_NE(box, nullptr);
        GwRef<> boxRef(box);
        std::string clicked;
        for (GwCore* child : box->children()) {
            if (!child->is_class(GwPUSHBUTTON_CLASS)) continue;
            child->bind(GwCB_ACTIVATE, [&clicked](GwCore* w, GwEvent*) {
                clicked = w->name();
                return 1;
            });
        }
        WhenReady(
            [&] {
                QWidget* q = boxRef != nullptr ? Shown(boxRef.get()) : nullptr;
                return q != nullptr && q->isVisible() && QApplication::activeWindow() == q;
            },
            [&] {
                QTest::keyClick(Shown(boxRef.get())->windowHandle(), c.key);
                // A box that the key left open fails the case instead of
                // hanging the test.
                WhenReady([left = GwRef<>(boxRef)] { return left == nullptr || !left->is_shown(); }, [] {});
            });
        const int result = box->go();
        if (boxRef != nullptr) box->destroy();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(clicked, c.clicked);
        main->destroy();
        GwAnnounceCreatedWidgets();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A box is centred over the window it belongs to and as high as its text
// needs.
TEST_F(Renderer, BoxesAreCentredOverTheirWindowAndHoldTheirText) {
    GwCore* main = Load("TestMain");
    // The window system may move it by its frame; the box centres on
    // where it lies.
    Until([&] { return screen::ToQRect(main->rect()) == Shown(main)->geometry() && main->position().x != 0; });
    GwCore* box = GwRcMgr::load(main, "AskBox", 1);
    std::string text;
    for (int i = 0; i < 12; ++i) text += "Die Parameter des Satzes werden in das Gerät geschrieben. ";
    box->child("Message")->set_text(text + "Möchten Sie fortfahren?");
    QRect boxRect;
    QRect boxModel;
    GwRect owner;
    bool textFits = false;
    WhenReady([&] { return Shown(box) != nullptr && Shown(box)->isVisible(); },
              [&] {
                  boxRect = Shown(box)->geometry();
                  boxModel = screen::ToQRect(box->rect());
                  owner = main->rect();
                  auto* text = Shown<QLabel>(box->child("Message"));
                  textFits = text != nullptr && text->height() >= text->heightForWidth(text->width());
                  const QRect button = Shown(box->child("Yes"))->geometry();
                  EXPECT_GE(button.top(), text->geometry().bottom()) << "the buttons lie below the text";
                  EXPECT_LE(button.bottom(), Shown(box)->height());
                  UserClick(Shown(box->child("Yes")));
              });
    EXPECT_EQ(box->go(), 6);
    EXPECT_TRUE(textFits);
    EXPECT_EQ(boxRect, boxModel);
    EXPECT_EQ(boxModel.x(), owner.x + (owner.width - boxModel.width()) / 2);
    EXPECT_EQ(boxModel.y(), owner.y + (owner.height - boxModel.height()) / 2);
}

// A frame whose definition gives no size, or one smaller than its
// children, comes up holding them with the toolkit's margin, centred, and
// never narrower than its title; a frame built in code the same.
TEST_F(Renderer, FramesComeUpAsLargeAsTheirChildrenNeed) {
    GwCore* unsized = Load("Unsized");
    const GwRect r = unsized->rect();
    EXPECT_EQ(r.width, 330 + kGwFrameMargin);
    EXPECT_EQ(r.height, 326 + kGwFrameMargin);
    const GwDimension screenSize = GwScreenSize();
    EXPECT_EQ(r.x, (screenSize.width - r.width) / 2);
    EXPECT_EQ(r.y, (screenSize.height - r.height) / 2);
    QWidget* window = Shown(unsized);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(r.width, r.height));
    EXPECT_TRUE(window->rect().contains(Shown(unsized->child("ZoomCancel"))->geometry()));

    auto* built = new GwDialogFrame("Built", nullptr, false, "A rather long title of a window built in code");
    (new GwLabel("Small", built))->set_rect({5, 5, 20, 20});
    built->show();
    const int titleNeeds = built->text_width(built->title()) + kGwTitleButtonsWidth;
    EXPECT_EQ(built->width(), titleNeeds);
    EXPECT_EQ(built->height(), 25 + kGwFrameMargin);
    EXPECT_EQ(Shown(built)->width(), titleNeeds);

    // A frame given enough room keeps its size, also shown again.
    GwCore* ask = Load("Ask");
    ask->hide();
    ask->show();
    EXPECT_EQ(ask->rect(), (GwRect{200, 200, 300, 120}));
}

// The children of a window follow its edges as their anchors say when the
// user resizes or maximises it; a window that cannot grow keeps its size
// and offers no maximise button.
TEST_F(Renderer, ChildrenFollowTheWindowsSize) {
    GwCore* window = Load("Stretching");
    QWidget* q = Shown(window);
    ASSERT_NE(q, nullptr);
    auto follows = [&](int w, int h) {
        EXPECT_EQ(Shown(window->child("Picture"))->geometry(), QRect(0, 0, w, h - 40));
        EXPECT_EQ(Shown(window->child("Close"))->geometry().topLeft(), QPoint(w - 100, h - 32));
        EXPECT_EQ(Shown(window->child("Note"))->geometry().topLeft(), QPoint(10, h - 30));
    };
    // Through the window system, as the window manager resizes.
    q->windowHandle()->resize(600, 450);
    ASSERT_TRUE(Until([&] { return window->dimension() == GwDimension{600, 450}; }));
    follows(600, 450);
    q->showMaximized();
    ASSERT_TRUE(Until([&] { return window->width() == q->width() && window->height() == q->height(); }));
    follows(q->width(), q->height());
    q->showNormal();
    q->windowHandle()->resize(300, 200);
    ASSERT_TRUE(Until([&] { return window->dimension() == GwDimension{300, 200}; }));
    follows(300, 200);
    // Through the model: maximise and restore.
    window->maximize();
    follows(window->width(), window->height());
    window->restore();
    follows(window->width(), window->height());

    GwCore* fixed = Load("Fixed");
    QWidget* f = Shown(fixed);
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(f->minimumSize(), QSize(300, 200));
    EXPECT_EQ(f->maximumSize(), QSize(300, 200));
    EXPECT_TRUE(q->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// A window the user cannot resize keeps the size the program gave it when
// the window manager reports another one: a box grown to its text after the
// window manager placed it at its first size keeps its buttons inside.
TEST_F(Renderer, AWindowOfFixedSizeKeepsTheProgramsSizeAgainstTheWindowManager) {
    GwCore* fixed = Load("Fixed");
    QWidget* f = Shown(fixed);
    ASSERT_NE(f, nullptr);
    fixed->set_height(260);
    ASSERT_TRUE(Until([&] { return f->height() == 260; }));
    // The window manager's answer to the first size, arriving late.
    f->windowHandle()->resize(300, 200);
    ASSERT_TRUE(Until([&] { return f->windowHandle()->height() == 260 && f->height() == 260; }))
        << "window " << f->height() << ", model " << fixed->height();
    EXPECT_EQ(fixed->dimension(), (GwDimension{300, 260}));
}

// A list knows the rows its view shows, whatever its definition said and
// however the view came to them: a stretched window, the keys moving the
// highlighted row past the bottom, the wheel. A program that refreshes the
// rows a list shows reaches every row on the screen.
TEST_F(Renderer, AListKnowsTheRowsItsViewShows) {
    GwCore* window = Load("Polled");
    auto* list = static_cast<GwMultiList*>(window->child("Values"));
    for (int i = 0; i < 60; ++i) list->add_row(std::to_string(i) + "|value");
    auto* view = Shown<QTreeView>(list);
    ASSERT_NE(view, nullptr);
    // The rows the view shows, a row cut at the bottom counted.
    auto shown = [view] {
        const QModelIndex top = view->indexAt(QPoint(2, 2));
        int count = 0;
        for (int r = top.row(); r >= 0 && r < view->model()->rowCount(); ++r) {
            if (view->visualRect(view->model()->index(r, 0)).top() >= view->viewport()->height()) break;
            ++count;
        }
        return std::make_pair(top.row(), count);
    };
    auto agrees = [&] { return shown() == std::make_pair(list->first_visible(), list->visible_count()); };

    ASSERT_TRUE(Until(agrees)) << shown().second << " rows shown, the list counts " << list->visible_count();
    EXPECT_GT(list->visible_count(), 5);
    Shown(window)->windowHandle()->resize(320, 500);
    ASSERT_TRUE(Until([&] { return agrees() && list->visible_count() > 15; }))
        << shown().second << " rows shown, the list counts " << list->visible_count();

    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    for (int i = 0; i < 30; ++i) QTest::keyClick(view, Qt::Key_Down);
    ASSERT_TRUE(Until([&] { return agrees() && list->first_visible() > 0; }))
        << "the view's top row " << shown().first << ", the list's " << list->first_visible();
    WheelDown(view->viewport(), QPointF(50, 50));
    ASSERT_TRUE(Until(agrees)) << "the view's top row " << shown().first << ", the list's " << list->first_visible();
}

// Captions of lists and sheets that their column's width cuts are read
// whole in their tooltips; cells that are no captions have none.
TEST_F(Renderer, CaptionsShowTheirWholeTextInATooltip) {
    GwCore* views = Load("Views");
    auto* sheet = static_cast<GwSpreadSheet*>(views->child("Sheet"));
    sheet->set_column_count(2);
    sheet->set_row_count(3);
    sheet->set_title_rows(1);
    sheet->set_title_columns(1);
    sheet->set_contents(0, 1, "Positioning mode");
    sheet->set_contents(1, 0, "Home position");
    sheet->set_contents(1, 1, "120");
    QAbstractItemModel* cells = Shown<QTableView>(sheet)->model();
    EXPECT_EQ(cells->index(0, 1).data(Qt::ToolTipRole).toString(), "Positioning mode");
    EXPECT_EQ(cells->index(1, 0).data(Qt::ToolTipRole).toString(), "Home position");
    EXPECT_FALSE(cells->index(1, 1).data(Qt::ToolTipRole).isValid());

    GwCore* editing = Load("Editing");
    QAbstractItemModel* rows = Shown<QTreeView>(editing->child("Rows"))->model();
    EXPECT_EQ(rows->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Name");
}

// A wait window shows its text and nothing else in words: the clip runs as
// an animation while the model plays it, and its file name never shows.
TEST_F(Renderer, AWaitWindowShowsItsTextAndAnimationWithoutTheClipsName) {
    GwCore* waiting = Load("Waiting");
    waiting->child("Message")->set_text("Loading the motor database ...");
    auto* clip = static_cast<GwMedia*>(waiting->child("WaitIcon"));
    QWidget* animation = Shown(clip);
    ASSERT_NE(animation, nullptr);
    const auto wordsShown = [&] {
        QStringList words;
        for (const QLabel* label : Shown(waiting)->findChildren<QLabel*>())
            if (!label->text().isEmpty()) words << label->text();
        return words.join(" | ").toStdString();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool playing;
    };
    const std::vector<Step> steps = {
        {"loaded", [] {}, false},
        {"played", [&] { clip->play(); }, true},
        {"new clip", [&] { clip->set_clip("IdentMot.avi"); }, false},
        {"replayed", [&] { clip->rewind(), clip->play(); }, true},
        {"stopped", [&] { clip->stop(); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(wordsShown(), "Loading the motor database ...") << step.what;
        EXPECT_EQ(animation->property("playing").toBool(), step.playing) << step.what;
    }
}

// The selector says open, save or folder; the dialog follows, with every
// filter pattern whole.
TEST_F(Renderer, FileDialogsFollowTheRequestsAction) {
    struct Case {
        GwFileAction action;
        const char* filter;
        QFileDialog::AcceptMode accept;
        QFileDialog::FileMode mode;
        QStringList filters;
    };
    const Case cases[] = {
        {GwFileAction::kOpen, "*.??D", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, {"*.??D"}},
        {GwFileAction::kSave,
         "Parameter files (*.00D)|*.00D|All files (*.*)|*|",
         QFileDialog::AcceptSave,
         QFileDialog::AnyFile,
         {"Parameter files (*.00D)", "All files (*)"}},
        {GwFileAction::kOpen,
         "Parameter files (*.00d *.01d *.prg)|*.00d;*.01d;*.prg|",
         QFileDialog::AcceptOpen,
         QFileDialog::ExistingFile,
         {"Parameter files (*.00d *.01d *.prg)"}},
        {GwFileAction::kOpen,
         "Sources|*.plc;*.PL?|",
         QFileDialog::AcceptOpen,
         QFileDialog::ExistingFile,
         {"Sources (*.plc *.PL?)"}},
        {GwFileAction::kFolder, "", QFileDialog::AcceptOpen, QFileDialog::Directory, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(screen::NameFilters(c.filter), c.filters);
        GwFileRequest request;
        request.title = "Choose";
        request.filter = c.filter;
        request.action = c.action;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->acceptMode(), c.accept);
            EXPECT_EQ(dialog->fileMode(), c.mode);
            if (!c.filters.isEmpty()) {
                EXPECT_EQ(dialog->nameFilters(), c.filters);
            }
            dialog->reject();
        });
        std::string path;
        EXPECT_FALSE(screen_->ChooseFile(request, &path));
        EXPECT_TRUE(seen);
    }
}

// A tree's rows follow its change records: a click, a selection by the
// program, an entry added or removed touch only their rows, so the row under
// the pointer stays for a double click; an entry that program code took out
// without a record is never read again, and the rows are read anew.
TEST_F(Renderer, TreeRowsFollowTheTreesRecords) {
    GwCore* dialog = Load("Views");
    auto* tree = static_cast<GwTree*>(dialog->child("Groups"));
    auto* root = new GwTreeEntry(GwUD(), "root", 0);
    auto* motors = new GwTreeEntry(GwUD(), "Motors", 0);
    auto* limits = new GwTreeEntry(GwUD(), "Limits", 0);
    auto* currents = new GwTreeEntry(GwUD(), "Currents", 1);
    root->add_child(motors);
    root->add_child(limits);
    limits->add_child(currents);
    ASSERT_TRUE(tree->set_entries(root));
    tree->expand_entry(root, true);
    tree->expand_entry(limits, true);
    int selects = 0;
    const GwTreeEntry* activated = nullptr;
    tree->bind(GwCB_SELECT, [&selects](GwCore*, GwEvent*) {
        ++selects;
        return 1;
    });
    tree->bind(GwCB_ACTIVATE, [&activated](GwCore*, GwEvent* event) {
        activated = static_cast<const GwTreeEntry*>(event->data);
        return 1;
    });

    auto* view = Shown<QTreeView>(tree);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 1) << "the root is the one top row";
    const QPersistentModelIndex top(model->index(0, 0));
    EXPECT_EQ(top.data().toString(), "root");
    EXPECT_TRUE(view->isExpanded(top));
    ASSERT_EQ(model->rowCount(top), 2);
    const QPersistentModelIndex first(model->index(0, 0, top));
    const QPersistentModelIndex second(model->index(1, 0, top));
    EXPECT_EQ(first.data().toString(), "Motors");
    EXPECT_TRUE(view->isExpanded(second));
    const QModelIndex child = model->index(0, 0, second);
    EXPECT_EQ(child.data().toString(), "Currents");

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    EXPECT_EQ(tree->selected_entry(), motors);
    EXPECT_EQ(selects, 1) << "one click, one select";
    EXPECT_TRUE(first.isValid()) << "the rows were rebuilt";
    // A double click: a click, then the second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(child).center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(child).center());
    EXPECT_EQ(activated, currents);

    auto* drives = new GwTreeEntry(GwUD(), "Drives", 0);
    ASSERT_TRUE(tree->add_entry(root, drives));
    EXPECT_EQ(model->rowCount(top), 3);
    EXPECT_TRUE(first.isValid());
    EXPECT_TRUE(view->isExpanded(second)) << "an added entry leaves the others open";
    tree->select_entry(drives);
    EXPECT_EQ(view->currentIndex().data().toString(), "Drives");
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 1);

    // Closed by the user: the model's entry; by the program: the view's row.
    view->collapse(second);
    EXPECT_FALSE(limits->is_shown());
    tree->expand_entry(limits, true);
    EXPECT_TRUE(view->isExpanded(second));

    ASSERT_TRUE(tree->delete_entry(limits));
    EXPECT_EQ(model->rowCount(top), 2);
    EXPECT_TRUE(first.isValid());
    EXPECT_EQ(model->index(1, 0, top).data().toString(), "Drives");

    // Taken out and deleted without a record: not read, then read anew.
    root->loose_child(motors);
    delete motors;
    EXPECT_FALSE(first.data().isValid());
    EXPECT_TRUE(Until([&] { return model->rowCount(model->index(0, 0)) == 1; }));
    EXPECT_EQ(model->index(0, 0, model->index(0, 0)).data().toString(), "Drives");
    EXPECT_EQ(view->currentIndex().data().toString(), "Drives") << "the tree's selection after the new reading";

    // The root is a row like the others: a click selects it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(0, 0)).center());
    EXPECT_EQ(tree->selected_entry(), root);

    tree->set_entries(nullptr);
    EXPECT_EQ(model->rowCount(), 0);
}

// A spreadsheet's cells follow its records: a cell set, rows added or taken
// away at the end keep the other cells and the current one; a click makes a
// cell current, a double click edits an editable cell and is the default
// action on another.
TEST_F(Renderer, SheetCellsFollowTheSheetsRecords) {
    GwCore* dialog = Load("Views");
    auto* sheet = static_cast<GwSpreadSheet*>(dialog->child("Sheet"));
    sheet->set_column_count(3);
    sheet->set_row_count(4);
    sheet->set_contents(1, 1, "x");
    auto* view = Shown<QTableView>(sheet);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 4);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->index(1, 1).data().toString(), "x");
    const QPersistentModelIndex kept(model->index(1, 2));
    sheet->set_current_cell(1, 2);
    EXPECT_EQ(view->currentIndex(), QModelIndex(kept));

    sheet->set_contents(2, 0, "y");
    sheet->set_row_count(6);
    EXPECT_TRUE(kept.isValid()) << "the cells were rebuilt";
    EXPECT_EQ(model->rowCount(), 6);
    EXPECT_EQ(model->index(2, 0).data().toString(), "y");
    EXPECT_EQ(view->currentIndex(), QModelIndex(kept));
    sheet->set_row_count(2);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(kept.isValid());
    EXPECT_EQ(model->index(1, 1).data().toString(), "x");

    int defaults = 0;
    sheet->bind(GwCB_DEFAULT, [&defaults](GwCore*, GwEvent* event) {
        defaults = event->row * 10 + event->column + 1;
        return 1;
    });
    sheet->row_attribute(0)->editable = false;
    const QRect cell = view->visualRect(model->index(0, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    int row = -1, column = -1;
    EXPECT_TRUE(sheet->current_cell(&row, &column));
    EXPECT_EQ(row * 10 + column, 2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(defaults, 3) << "the default action with row 0, column 2";
    EXPECT_FALSE(sheet->cell_has_focus());
    const QPoint editable = view->visualRect(model->index(1, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, editable);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, editable);
    EXPECT_TRUE(sheet->cell_has_focus()) << "an editable cell is edited";
    EXPECT_EQ(sheet->editor()->text(), "x");
}

// A cell is edited as in a desktop spreadsheet: typing starts the edit with
// the typed text in an editor over the cell, Return hands the value to the
// sheet's callback and into the cell, Escape leaves the cell as it was, F2
// edits the cell's own text, and the arrow keys move the current cell.
TEST_F(Renderer, SheetCellsAreEditedByTypingAndReturn) {
    GwCore* dialog = Load("Views");
    auto* sheet = static_cast<GwSpreadSheet*>(dialog->child("Sheet"));
    sheet->set_column_count(3);
    sheet->set_row_count(4);
    sheet->set_contents(1, 1, "10");
    sheet->set_contents(2, 1, "20");
    std::vector<std::string> heard;
    sheet->bind(GwCB_SPREADSHEET, [&heard, sheet = GwRef(sheet)](GwCore*, GwEvent* event) {
        heard.push_back(std::to_string(event->reason) + " " + std::to_string(event->row) + "," +
                        std::to_string(event->column) + " " + sheet->editor()->text());
        return 1;
    });
    auto* view = Shown<QTableView>(sheet);
    ASSERT_NE(view, nullptr);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window(), 10000));
    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
    auto editorLine = [&] { return Shown<QLineEdit>(sheet->editor()); };

    QTest::keyClick(view, Qt::Key_4);
    ASSERT_TRUE(sheet->cell_has_focus()) << "typing starts an edit";
    ASSERT_NE(editorLine(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    EXPECT_TRUE(editorLine()->isVisible());
    EXPECT_TRUE(editorLine()->hasFocus());
    EXPECT_EQ(editorLine()->text(), "42") << "the typed text replaces the cell's";
    const QRect cell = view->visualRect(view->model()->index(1, 1)).translated(view->viewport()->pos());
    EXPECT_EQ(editorLine()->geometry(), cell) << "the editor lies over its cell";
    QTest::keyClick(editorLine(), Qt::Key_Return);
    EXPECT_EQ(heard, (std::vector<std::string>{"1 1,1 42", "2 1,1 42"}));
    EXPECT_EQ(sheet->contents(1, 1), "42");
    EXPECT_EQ(view->model()->index(1, 1).data().toString(), "42");
    EXPECT_FALSE(sheet->cell_has_focus());
    EXPECT_TRUE(view->hasFocus()) << "the keys go back to the cells";

    heard.clear();
    QTest::keyClick(view, Qt::Key_Down);
    int row = -1, column = -1;
    ASSERT_TRUE(sheet->current_cell(&row, &column));
    EXPECT_EQ(row * 10 + column, 21) << "Down moves to the next row";
    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_TRUE(sheet->cell_has_focus());
    EXPECT_EQ(editorLine()->text(), "20") << "F2 edits the cell's own text";
    QTest::keyClicks(editorLine(), "5");
    QTest::keyClick(editorLine(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->cell_has_focus());
    EXPECT_EQ(sheet->contents(2, 1), "20") << "Escape leaves the cell as it was";
    EXPECT_EQ(heard, (std::vector<std::string>{"3 2,1 205"}));
    EXPECT_TRUE(dialog->is_visible()) << "Escape ended the edit, not the dialog";
}

// A picture larger than its drawing scrolls: bars over the model's range,
// the picture drawn from the scroll position on, a move of a bar the user's
// scroll, and the bars follow the model's picture size and position.
TEST_F(Renderer, APictureLargerThanItsDrawingScrolls) {
    GwCore* dialog = Load("Views");
    auto* drawing = static_cast<GwDrawing*>(dialog->child("Page"));
    drawing->bind(GwCB_EXPOSE, [](GwCore* widget, GwEvent*) {
        GwDeviceContext* dc = static_cast<GwDrawing*>(widget)->device_context();
        dc->set_pen("red", 0, 3);
        dc->draw_line(0, 150, 400, 150);
        return 1;
    });
    auto* view = dynamic_cast<screen::DrawingView*>(Shown(drawing));
    ASSERT_NE(view, nullptr);
    QScrollBar* across = view->HorizontalBar();
    QScrollBar* down = view->VerticalBar();
    EXPECT_FALSE(down->isVisible()) << "a picture of the widget's size";

    drawing->set_picture_size({400, 300});
    drawing->invalidate();
    EXPECT_TRUE(across->isVisible());
    EXPECT_TRUE(down->isVisible());
    EXPECT_EQ(across->maximum(), 200);
    EXPECT_EQ(down->maximum(), 200);
    auto redAt = [view](int x, int y) { return view->grab().toImage().pixelColor(x, y) == QColor(Qt::red); };
    EXPECT_FALSE(redAt(50, 30));

    down->setValue(120);
    EXPECT_EQ(drawing->scroll_position(), (GwPosition{0, 120}));
    EXPECT_TRUE(redAt(50, 30)) << "the line at 150 shows at 150 - 120";
    down->setValue(500);
    EXPECT_EQ(drawing->scroll_position(), (GwPosition{0, 200}));

    down->setValue(0);
    WheelDown(view, QPointF(50, 50));
    EXPECT_GT(drawing->scroll_position().y, 0) << "the wheel scrolls the picture down";

    ASSERT_TRUE(drawing->user_scroll({150, 40}));
    EXPECT_EQ(across->value(), 150);
    EXPECT_EQ(down->value(), 40);
    drawing->set_picture_size({150, 80});
    EXPECT_FALSE(across->isVisible());
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(drawing->scroll_position(), (GwPosition{0, 0}));
}

}  // namespace

// A dialog whose only way out is its Close button closes on it and on
// Escape, wherever the keys are (the window, a read-only text, a field), as
// the title bar's close does (its close mode ends it).
TEST_F(Renderer, EscapeAndTheCloseButtonCloseADialog) {
    for (const char* where : {"", "Intro", "Note", "Close button"}) {
        SCOPED_TRACE(where);
        GwRef<> dialog(Load("Properties"));
        QWidget* window = Shown(dialog.get());
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(Until([&] { return QApplication::activeWindow() == window; }));
        if (std::string(where) == "Close button")
            UserClick(Shown(dialog->child("Close")));
        else if (where[0] == '\0')
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        else
            QTest::keyClick(Shown(dialog->child(where)), Qt::Key_Escape);
        EXPECT_EQ(dialog.get(), nullptr) << "the dialog is still open";
    }
}

// A click selects its row alone in a list of one choice and in one of
// several; Ctrl adds a row to several and takes it away, Shift selects a
// range; the double click opens the row that was clicked.
TEST_F(Renderer, AClickSelectsItsRowAloneCtrlAndShiftAddRows) {
    GwCore* editing = Load("Editing");
    auto* list = static_cast<GwMultiList*>(editing->child("Rows"));
    for (const char* row : {"1|one", "2|two", "3|three", "4|four"}) list->add_row(row);
    int opened = -1;
    list->bind(GwCB_ACTIVATE, [&opened, list](GwCore*, GwEvent*) {
        opened = list->first_selected();
        return 1;
    });
    auto* view = Shown<QTreeView>(list);
    ASSERT_NE(view, nullptr);
    auto at = [view](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
    auto selected = [list] { return list->selected_rows(); };

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(2));
    EXPECT_EQ(selected(), std::vector<int>{2}) << "a plain click added its row";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(0));
    EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
    EXPECT_EQ(selected(), std::vector<int>{0});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(3));
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(view->selectionModel()->isRowSelected(r, QModelIndex()), r >= 1) << "row " << r;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(3));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at(3));
    EXPECT_EQ(opened, 3) << "the double click opened another row than its own";

    GwCore* choices = Load("Choices");
    for (const char* name : {"One", "Several"}) {
        SCOPED_TRACE(name);
        auto* combo = static_cast<GwCombo*>(choices->child(name));
        auto* items = Shown<QListWidget>(combo);
        ASSERT_NE(items, nullptr);
        for (int row : {0, 2})
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(row)).center());
        EXPECT_EQ(combo->selected_rows(), std::vector<int>{2});
        EXPECT_EQ(items->selectedItems().size(), 1);
    }
}

// Choices that exclude each other show as radio buttons and keep one on,
// on the screen as in the model: toggles of the radio indicator and the
// rows of a list of one choice.
TEST_F(Renderer, RadioChoicesKeepOneOn) {
    GwCore* choices = Load("Choices");
    auto* enter = static_cast<GwToggle*>(choices->child("Enter"));
    auto* zero = static_cast<GwToggle*>(choices->child("Zero"));
    enter->set_checked(true);
    auto* enterButton = Shown<QRadioButton>(enter);
    auto* zeroButton = Shown<QRadioButton>(zero);
    ASSERT_NE(enterButton, nullptr) << "drawn as a check box";
    ASSERT_NE(zeroButton, nullptr);
    int zeroChanges = 0;
    zero->bind(GwCB_CHANGE, [&zeroChanges](GwCore*, GwEvent*) {
        ++zeroChanges;
        return 1;
    });
    zeroButton->click();
    EXPECT_TRUE(zero->is_checked());
    EXPECT_FALSE(enter->is_checked());
    EXPECT_TRUE(zeroButton->isChecked());
    EXPECT_FALSE(enterButton->isChecked());
    zeroButton->click();
    EXPECT_TRUE(zeroButton->isChecked()) << "a click on the chosen one keeps it";
    EXPECT_EQ(zeroChanges, 1);

    auto* sort = static_cast<GwToggleList*>(choices->child("Sort"));
    sort->set_item_on(0, true);
    auto* rows = Shown<QListWidget>(sort);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->item(0)->checkState(), Qt::Checked);
    rows->item(1)->setCheckState(Qt::Checked);  // as the user's click on its check does
    ASSERT_TRUE(Until([&] { return sort->item_on(1); }));
    EXPECT_FALSE(sort->item_on(0));
    EXPECT_EQ(rows->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(rows->item(1)->checkState(), Qt::Checked);

    // Drawn as radio buttons: the indicator differs from the check box of a
    // list of several choices in the same state.
    auto* columns = static_cast<GwToggleList*>(choices->child("Columns"));
    columns->set_item_on(1, true);
    auto* checks = Shown<QListWidget>(columns);
    ASSERT_NE(checks, nullptr);
    auto indicator = [](QListWidget* list, int row) {
        const QRect item = list->visualItemRect(list->item(row));
        return list->viewport()->grab(QRect(item.topLeft(), QSize(item.height(), item.height()))).toImage();
    };
    EXPECT_NE(indicator(rows, 1), indicator(checks, 1)) << "a list of one choice shows check boxes";
    for (int row = 0; row < checks->count(); ++row)
        EXPECT_TRUE(checks->item(row)->data(Qt::CheckStateRole).isValid()) << "row " << row << " shows no check box";
}

// A double click on a tree entry with children, on its name, opens or
// closes it once, also when its callback opened it already; an entry
// its callback took away is left alone.
TEST_F(Renderer, ADoubleClickOnATreeEntryOpensOrClosesIt) {
    GwCore* dialog = Load("Views");
    auto* tree = static_cast<GwTree*>(dialog->child("Groups"));
    auto* root = new GwTreeEntry(GwUD(), "root", 0);
    auto* motors = new GwTreeEntry(GwUD(), "Motors", 0);
    auto* limits = new GwTreeEntry(GwUD(), "Limits", 0);
    root->add_child(motors);
    root->add_child(limits);
    motors->add_child(new GwTreeEntry(GwUD(), "M1", 1));
    limits->add_child(new GwTreeEntry(GwUD(), "Current", 1));
    ASSERT_TRUE(tree->set_entries(root));
    tree->expand_entry(root, true);
    auto* view = Shown<QTreeView>(tree);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    const QPersistentModelIndex top(model->index(0, 0));
    auto doubleClick = [&](int row) {
        const QPoint at = view->visualRect(model->index(row, 0, top)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    };

    doubleClick(0);
    EXPECT_TRUE(motors->is_shown());
    EXPECT_TRUE(view->isExpanded(model->index(0, 0, top)));
    doubleClick(0);
    EXPECT_FALSE(motors->is_shown());
    EXPECT_FALSE(view->isExpanded(model->index(0, 0, top)));

    // The callback opens the entry itself: it stays open.
    tree->bind(GwCB_ACTIVATE, [tree](GwCore*, GwEvent* event) {
        tree->expand_entry(static_cast<GwTreeEntry*>(event->data), true);
        return 1;
    });
    doubleClick(1);
    EXPECT_TRUE(limits->is_shown()) << "opened by its callback and closed again";
    EXPECT_TRUE(view->isExpanded(model->index(1, 0, top)));

    // The callback deletes the entry: nothing more happens to it.
    tree->bind(GwCB_ACTIVATE, [tree](GwCore*, GwEvent* event) {
        tree->delete_entry(static_cast<GwTreeEntry*>(event->data));
        return 1;
    });
    doubleClick(0);
    EXPECT_EQ(model->rowCount(top), 1);
    EXPECT_EQ(model->index(0, 0, top).data().toString(), "Limits");
}

// Keyboard only: the arrows move a tree's highlight in the model, whose
// select binding hears each move as it hears a click (the parameter editor's
// list follows its group tree so), and the view shows where it is.
TEST_F(Renderer, TheArrowsInATreeSelectAsAClickDoes) {
    GwCore* dialog = Load("Views");
    auto* tree = static_cast<GwTree*>(dialog->child("Groups"));
    auto* root = new GwTreeEntry(GwUD(), "root", 0);
    auto* motors = new GwTreeEntry(GwUD(), "Motors", 0);
    auto* limits = new GwTreeEntry(GwUD(), "Limits", 0);
    root->add_child(motors);
    root->add_child(limits);
    ASSERT_TRUE(tree->set_entries(root));
    tree->expand_entry(root, true);
    tree->select_entry(root);
    std::vector<std::string> selected;
    tree->bind(GwCB_SELECT, [&selected](GwCore*, GwEvent* event) {
        selected.push_back(static_cast<GwTreeEntry*>(event->data)->text());
        return 1;
    });
    auto* view = Shown<QTreeView>(tree);
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(selected, (std::vector<std::string>{"Motors", "Limits", "Motors", "root"}));
    EXPECT_EQ(tree->selected_entry(), root);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(tree->selected_entry(), limits);
    const QModelIndex current = view->selectionModel()->currentIndex();
    EXPECT_EQ(current.data().toString(), "Limits");
    EXPECT_TRUE(view->selectionModel()->isSelected(current));
}

// Combos, selection lists, toggle lists and tab books follow their records
// in place: items added, removed or changed by the program leave the other
// items, the selection and the scroll position as they were.
TEST_F(Renderer, ItemsFollowTheirRecordsAndKeepSelectionAndScrollPosition) {
    GwCore* editing = Load("Editing");
    auto* pick = static_cast<GwCombo*>(editing->child("Pick"));
    for (const char* item : {"a", "b", "c"}) pick->append(item);
    pick->select_item(1);
    auto* box = Shown<QComboBox>(pick);
    ASSERT_NE(box, nullptr);
    const QPersistentModelIndex chosen(box->model()->index(1, 0));
    pick->append("d");
    pick->insert("top", 0);
    EXPECT_TRUE(chosen.isValid()) << "the items were filled anew";
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(box->currentText(), "b");
    pick->delete_item(0);
    EXPECT_EQ(box->currentText(), "b");
    EXPECT_EQ(box->itemText(3), "d");

    GwCore* choices = Load("Choices");
    auto* several = static_cast<GwCombo*>(choices->child("Several"));
    for (int i = 0; i < 60; ++i) several->append("item " + std::to_string(i));
    several->select(40);
    auto* list = Shown<QListWidget>(several);
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    several->append("last");
    several->delete_item(0);
    EXPECT_EQ(bar->value(), scrolled) << "the list was filled anew";
    const int row = several->first_selected();
    ASSERT_EQ(row, 39);
    EXPECT_TRUE(list->item(row)->isSelected());
    EXPECT_EQ(list->item(row)->text(), "item 37");
    EXPECT_EQ(list->selectedItems().size(), 1);

    auto* columns = static_cast<GwToggleList*>(choices->child("Columns"));
    columns->set_row_count(40);
    auto* rows = Shown<QListWidget>(columns);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->count(), 40);
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    const int rowsScrolled = rows->verticalScrollBar()->value();
    QListWidgetItem* kept = rows->item(39);
    columns->set_item_on(39, true);
    ASSERT_EQ(rows->item(39), kept) << "the rows were filled anew";
    EXPECT_EQ(kept->checkState(), Qt::Checked);
    EXPECT_EQ(rows->verticalScrollBar()->value(), rowsScrolled);
    columns->set_row_count(3);
    ASSERT_TRUE(Until([&] { return rows->count() == 3; }));

    auto* book = static_cast<GwTabBook*>(choices->child("Pages"));
    auto* tabs = Shown(book)->findChild<QTabBar*>("tabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    int tabChanges = 0;
    QObject::connect(tabs, &QTabBar::currentChanged, [&tabChanges](int) { ++tabChanges; });
    book->set_rect({10, 190, 320, 120});
    book->disable();
    book->enable();
    EXPECT_EQ(tabChanges, 0) << "the tabs were made anew";
    EXPECT_EQ(tabs->count(), 2);
    book->include_page(book->child("First"), false);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Second");
}

// The pump wakes for what the toolkit has due through the toolkit's notice
// of a new timer, never by polling: a pump that came due while program code
// waited is put off without a retry and armed once that wait is over.
TEST_F(Renderer, ThePumpWakesOnTheToolkitsNoticeWithoutPolling) {
    auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::TheClock());
    ASSERT_NE(clock, nullptr);
    GwCore* dialog = Load("Ask");
    ASSERT_TRUE(Until([&] { return !screen_->PumpArmed(); }));
    int ticks = 0;
    dialog->bind(GwCB_TIMER, [&ticks](GwCore* w, GwEvent*) {
        w->stop_timer();
        ++ticks;
        return 1;
    });
    dialog->start_timer(1);
    EXPECT_TRUE(screen_->PumpArmed()) << "a new timer did not wake the pump";
    clock->AdvanceMs(5);
    ASSERT_TRUE(Until([&] { return ticks == 1; }));

    // Program code waits inside a button's callback, pumping Qt, while the
    // pump comes due.
    bool putOff = false;
    bool retried = true;
    dialog->child("Yes")->bind(GwCB_ACTIVATE, [&](GwCore*, GwEvent*) {
        dialog->start_timer(1);
        clock->AdvanceMs(5);
        QElapsedTimer bound;
        bound.start();
        // The notice arms the pump; its Qt timer fires in this wait.
        while (!putOff && bound.elapsed() < 5000) {
            screen_->ProcessEvents();
            putOff = !screen_->PumpArmed();
        }
        retried = screen_->PumpArmed();
        return 1;
    });
    Shown<QPushButton>(dialog->child("Yes"))->click();
    EXPECT_TRUE(putOff);
    EXPECT_FALSE(retried) << "the pump polls while the program waits";
    EXPECT_EQ(ticks, 1) << "the toolkit's pump ran from inside program code's wait";
    EXPECT_TRUE(screen_->PumpArmed()) << "the pump put off is armed again after the wait";
    EXPECT_TRUE(Until([&] { return ticks == 2; }));
}

// Program code that pumps inside a callback which input started within
// another pump (a menu click taken while a poll waited on the line, then a
// long download) still has its windows painted: what is due in Qt runs in
// the inner pump too.
TEST_F(Renderer, APumpInsideAPumpKeepsTheWindowsPainted) {
    bool innerDone = false;
    bool dueRanInside = false;
    QTimer::singleShot(0, [&] {
        bool due = false;
        QTimer::singleShot(0, [&due] { due = true; });
        QElapsedTimer bound;
        bound.start();
        while (!due && bound.elapsed() < 5000) screen_->ProcessEvents();
        dueRanInside = due;
        innerDone = true;
    });
    QElapsedTimer bound;
    bound.start();
    while (!innerDone && bound.elapsed() < 10000) screen_->ProcessEvents();
    ASSERT_TRUE(innerDone);
    EXPECT_TRUE(dueRanInside) << "the inner pump ran nothing";
}

// The wheel over the rows of a scrolled container (the rows leave it to
// their container) scrolls it as its bar does: the model's first visible
// item moves and its scroll binding fires.
TEST_F(Renderer, TheWheelOverARowScrollsItsContainer) {
    GwCore* dialog = Load("Scrolling");
    auto* rows = static_cast<GwScrolledContainer*>(dialog->child("Rows"));
    int scrolled = -1;
    rows->bind(GwCB_SCROLL, [&scrolled](GwCore*, GwEvent* event) {
        scrolled = event->value;
        return 1;
    });
    QWidget* box = Shown(rows);
    ASSERT_NE(box, nullptr);
    WheelDown(box, QPointF(20, 40));
    EXPECT_GT(rows->first_visible(), 0) << "the wheel over a row did not scroll";
    EXPECT_EQ(scrolled, rows->first_visible());
}

// The keys move a list's highlighted row and the list selects it, so Return
// opens the row the user sees, once; Shift extends the selection from where
// it began, Ctrl moves the cursor alone. A sheet acts on the cell the keys
// made current; a selection list selects as a list does.
TEST_F(Renderer, ReturnInAListActsOnTheHighlightedRowOnce) {
    GwCore* dialog = Load("Editing");
    auto* list = static_cast<GwMultiList*>(dialog->child("Rows"));
    for (const char* row : {"1|one", "2|two", "3|three", "4|four"}) list->add_row(row);
    std::vector<int> activated;
    list->bind(GwCB_ACTIVATE, [&activated](GwCore*, GwEvent* event) {
        activated.push_back(event->row);
        return 1;
    });
    auto* view = Shown<QTreeView>(list);
    ASSERT_NE(view, nullptr);
    // A row the program selected is not where the keys go on from.
    list->select(3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(list->selected_rows(), std::vector<int>{2});
    EXPECT_TRUE(view->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_FALSE(view->selectionModel()->isRowSelected(3, QModelIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(activated, std::vector<int>{2});

    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(list->selected_rows(), (std::vector<int>{1, 2}));
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list->selected_rows(), (std::vector<int>{1, 2}));

    // In a sheet Return acts on the cell the arrows made current: the default
    // action with a cell that is not editable, the edit of one that is.
    GwCore* views = Load("Views");
    auto* sheet = static_cast<GwSpreadSheet*>(views->child("Sheet"));
    sheet->set_column_count(2);
    sheet->set_row_count(3);
    sheet->set_contents(2, 0, "7");
    sheet->row_attribute(1)->editable = false;
    std::vector<int> defaults;
    sheet->bind(GwCB_DEFAULT, [&defaults](GwCore*, GwEvent* event) {
        defaults.push_back(event->row * 10 + event->column);
        return 1;
    });
    auto* table = Shown<QTableView>(sheet);
    ASSERT_NE(table, nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(defaults, std::vector<int>{11});
    EXPECT_FALSE(sheet->cell_has_focus());
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Left);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_TRUE(sheet->cell_has_focus()) << "the editable cell 2,0 is not edited";
    EXPECT_EQ(sheet->editor()->text(), "7");
    EXPECT_EQ(defaults.size(), 1u);

    GwCore* choices = Load("Choices");
    auto* one = static_cast<GwCombo*>(choices->child("One"));
    auto* oneView = Shown<QListWidget>(one);
    ASSERT_NE(oneView, nullptr);
    QTest::mouseClick(oneView->viewport(), Qt::LeftButton, {}, oneView->visualItemRect(oneView->item(0)).center());
    QTest::keyClick(oneView, Qt::Key_Down);
    EXPECT_TRUE(one->is_selected(1));
    EXPECT_FALSE(one->is_selected(0));
}

// Return presses the button that has the focus; in a field without an
// action of its own it presses the window's default button.
TEST_F(Renderer, ReturnPressesTheFocusedButtonElseTheDefault) {
    struct Case {
        const char* focus;
        const char* pressed;
    };
    for (const Case& c : {Case{"ResetLoad", "ResetLoad"}, Case{"Copy", "Copy"}, Case{"Field", "Values"}}) {
        SCOPED_TRACE(c.focus);
        GwCore* keys = Load("Keys");
        std::vector<std::string> pressed;
        for (GwCore* child : keys->children()) {
            if (!child->is_class(GwPUSHBUTTON_CLASS)) continue;
            child->bind(GwCB_ACTIVATE, [&pressed](GwCore* w, GwEvent*) {
                pressed.push_back(w->name());
                return 1;
            });
        }
        QWidget* target = Shown(keys->child(c.focus));
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(pressed, std::vector<std::string>{c.pressed});
        keys->destroy();
        GwAnnounceCreatedWidgets();
    }
}

// Tab goes through a window's fields and buttons row by row, left to right,
// whatever the order of their definition, and Shift+Tab back; the field
// left with Tab takes its typed value (its confirm binding runs, its key
// binding hears Tab).
TEST_F(Renderer, TabFollowsTheVisualOrderAndTakesTheTypedValue) {
    GwCore* keys = Load("Keys");
    QWidget* window = Shown(keys);
    window->activateWindow();
    ASSERT_TRUE(Until([&] { return QApplication::activeWindow() == window; }));
    auto* field = static_cast<GwEdit*>(keys->child("Field"));
    std::vector<std::string> confirmed;
    std::vector<int> heard;
    field->bind(GwCB_CONFIRM, [&confirmed](GwCore* w, GwEvent*) {
        confirmed.push_back(w->text());
        return 1;
    });
    field->bind(GwCB_KEY, [&heard](GwCore*, GwEvent* event) {
        heard.push_back(event->key);
        return 1;
    });
    // The window's first field has the keyboard when it opens.
    ASSERT_TRUE(Until([&] { return QApplication::focusWidget() == Shown(field); }));
    QTest::keyClicks(Shown(field), "12");
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(GwCore::focus_widget() != nullptr ? GwCore::focus_widget()->name() : "(none)");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Copy", "Values", "ResetError", "ResetLoad", "Bus", "Field"}));
    EXPECT_EQ(confirmed, std::vector<std::string>{"12"});
    EXPECT_EQ(heard, std::vector<int>{GwKEY_TAB});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(GwCore::focus_widget(), keys->child("Bus"));
}

// A page whose text changes shows the new text on its tab.
TEST_F(Renderer, AChangedTabCaptionShows) {
    GwCore* choices = Load("Choices");
    GwCore* pages = choices->child("Pages");
    auto* tabs = Shown(pages)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    pages->child("Second")->set_text("Program 2 (changed)");
    EXPECT_EQ(tabs->tabText(1), "Program 2 (changed)");
    EXPECT_EQ(tabs->tabText(0), "First");
}

// A toolbar of the PLC editor's nineteen tools and eight separators, each
// tool a piece of the toolbar's picture strip with a long tip, shows every
// tool whole at its window's width, below the window's menu bar, which
// lies above the client area: the window is as much higher, the model's
// size stays.
TEST_F(Renderer, AToolBarAtItsWindowsWidthShowsEveryTool) {
    GwCore* window = Load("Tools");
    GwCore* bar = window->child("ToolBar");
    const bool separatorAfter[] = {false,
                                   false,
                                   true,
                                   false,
                                   false,
                                   true,
                                   false,
                                   true,
                                   false,
                                   true,
                                   true,
                                   true,
                                   false,
                                   false,
                                   true,
                                   false,
                                   true,
                                   false,
                                   false};
    std::vector<GwCore*> tools;
    for (int i = 0; i < 19; ++i) {
        auto* tool = new GwTool(GwTOOL_CLASS, "Tool" + std::to_string(32768 + i), bar);
        tool->set_tip_text("Read PLC program from file (device setting)");
        tool->set_aux_text("image " + std::to_string(i));
        tool->show();
        tools.push_back(tool);
        if (separatorAfter[i]) (new GwTool(GwTOOL_CLASS, "", bar))->show();
    }
    QWidget* barWidget = Shown(bar);
    ASSERT_NE(barWidget, nullptr);
    ASSERT_LE(barWidget->geometry().right(), Shown(window)->width());
    QWidget* menu = Shown(window->child("MenuBar"));
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(barWidget->geometry().top(), menu->geometry().bottom()) << "the toolbar lies in the menu's row";
    EXPECT_GT(Shown(window->child("Program"))->geometry().top(), barWidget->geometry().bottom());
    EXPECT_EQ(Shown(window)->height(), 200 + menu->height());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(window->dimension(), (GwDimension{536, 200}));
    for (GwCore* tool : tools) {
        SCOPED_TRACE(tool->name());
        auto* button = Shown<QToolButton>(tool);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << "no picture";
        EXPECT_TRUE(button->isVisibleTo(Shown(window)));
        EXPECT_LE(button->geometry().right(), barWidget->width() - 1) << "cut at the toolbar's edge";
        EXPECT_EQ(button->toolTip(), "Read PLC program from file (device setting)");
    }
}

// A box centred over a window at the screen's left edge opens wholly inside
// the screen's work area, and the model hears where it lies.
TEST_F(Renderer, ABoxOverAWindowAtTheScreensEdgeOpensInsideTheScreen) {
    GwCore* owner = Load("Fixed");
    owner->set_position({0, 200});
    GwCore* box = GwRcMgr::load(owner, "AskBox", 1);
    box->center();
    ASSERT_LT(box->position().x, 0) << "the box would not stick out";
    QRect outer;
    GwPosition heard{-1, -1};
    QRect inner;
    WhenReady([&] { return Shown(box) != nullptr && Shown(box)->isVisible(); },
              [&] {
                  Until([&] { return box->position().x >= 0; });
                  outer = Shown(box)->frameGeometry();
                  inner = Shown(box)->geometry();
                  heard = box->position();
                  UserClick(Shown(box->child("Yes")));
              });
    EXPECT_EQ(box->go(), GwRESULT_YES);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(outer)) << "box at " << outer.x() << "," << outer.y();
    EXPECT_EQ(heard, (GwPosition{inner.x(), inner.y()}));
}

// The window manager's restore of a maximised window (its button, a double
// click on the title) is the model's: the window stays restored.
TEST_F(Renderer, AMaximisedWindowIsRestoredByTheWindowManager) {
    GwCore* main = Load("TestMain");
    main->maximize();
    QWidget* window = Shown(main);
    ASSERT_TRUE(Until([&] { return window->isMaximized(); }));
    // As the window manager does: through the window system.
    window->windowHandle()->setWindowStates(Qt::WindowNoState);
    // The program changes the window meanwhile; that puts no state on it.
    main->set_title("Main (restored)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->frame_state() == GwSTATE_NORMAL; }, 10000));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(window->isMaximized());
    // Maximised again by the window manager: the model has the window's place.
    window->windowHandle()->setWindowStates(Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->frame_state() == GwSTATE_MAXIMIZED; }, 10000));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(screen::ToQRect(main->rect()), window->geometry());
}
// A window the program minimises goes to the task bar and stays mapped:
// an unmapped window is forgotten by the window manager, and the windows it
// owns would no longer be kept above it (the next box over it raised it over
// them). Brought back, it is as the program has it; its own window stays
// shown throughout.
TEST_F(Renderer, AMinimisedWindowStaysOnTheScreenWithTheWindowsItOwns) {
    GwCore* main = Load("TestMain");
    GwCore* owned = GwRcMgr::load(main, "Fixed", 1);
    owned->show();
    QWidget* window = Shown(main);
    QWidget* ownedWindow = Shown(owned);
    ASSERT_NE(ownedWindow, nullptr);
    ASSERT_TRUE(Until([&] { return window->isVisible() && ownedWindow->isVisible(); }));
    ASSERT_EQ(ownedWindow->parentWidget(), window) << "its window stands over its owner's";
    struct Case {
        const char* what;
        std::function<void()> act;
        bool minimized;
        bool maximized;
    };
    const Case cases[] = {
        {"minimised", [&] { main->minimize(); }, true, false},
        {"restored", [&] { main->restore(); }, false, false},
        {"maximised", [&] { main->maximize(); }, false, true},
        {"minimised while maximised", [&] { main->minimize(); }, true, false},
        {"maximised again", [&] { main->maximize(); }, false, true},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_TRUE(Until([&] { return window->isMinimized() == c.minimized && window->isMaximized() == c.maximized; }))
            << c.what;
        EXPECT_TRUE(window->isVisible()) << c.what << ": the window is never taken off the screen";
        EXPECT_TRUE(ownedWindow->isVisible()) << c.what;
    }
}

// A box grown for its text keeps its size when the window manager reports
// the size it had before it grew (a box cannot be resized by the user): its
// buttons stay inside it.
TEST_F(Renderer, AGrownBoxKeepsItsSizeOverAnOlderSizeReported) {
    GwCore* main = Load("TestMain");
    GwCore* box = GwRcMgr::load(main, "AskBox", 1);
    const int definitionHeight = box->height();
    std::string text;
    for (int i = 0; i < 8; ++i) text += "The device's parameters were written to a file on the disk. ";
    box->child("Message")->set_text(text);
    int grown = 0;
    int after = 0;
    bool inside = false;
    WhenReady([&] { return Shown(box) != nullptr && Shown(box)->isVisible() && box->height() > definitionHeight; },
              [&] {
                  grown = box->height();
                  QWidget* window = Shown(box);
                  // As the window manager reports a size the window had.
                  window->windowHandle()->resize(window->width(), definitionHeight);
                  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                  after = box->height();
                  const GwRect yes = box->child("Yes")->rect();
                  inside = yes.y + yes.height <= box->height();
                  // Then the size the window has now.
                  window->windowHandle()->resize(window->width(), grown);
                  Until([&] { return window->height() == grown; });
                  UserClick(Shown(box->child("Yes")));
              });
    EXPECT_EQ(box->go(), GwRESULT_YES);
    EXPECT_GT(grown, definitionHeight);
    EXPECT_EQ(after, grown);
    EXPECT_TRUE(inside);
}

// The model's guess of a maximised window's size (the work area) is larger
// than the client area where the window manager's frame and title take their
// part: the model has the client area the window got, also when it is
// maximised again while it is.
TEST_F(Renderer, AMaximisedWindowHasTheClientAreaTheWindowGot) {
    const GwDimension screenSize = GwScreenSize();
    GwSetScreenSize({screenSize.width + 40, screenSize.height + 30});
    GwCore* main = Load("TestMain");
    main->maximize();
    QWidget* window = Shown(main);
    ASSERT_TRUE(Until([&] { return window->isMaximized(); }));
    const bool got = Until([&] { return screen::ToQRect(main->rect()) == window->geometry(); });
    EXPECT_TRUE(got) << main->width() << "x" << main->height() << " for " << window->width() << "x" << window->height();
    main->maximize();
    EXPECT_TRUE(Until([&] { return screen::ToQRect(main->rect()) == window->geometry(); }));
    GwSetScreenSize(screenSize);
}

namespace {

// A window closed by hiding and a second one of the same definition share
// their identifiers: the screen check's locate finds the one on the screen.
TEST_F(Renderer, LocateFindsTheShownWindowOfTwoWithOneIdentifier) {
    GwCore* first = Load("HeldKey");
    GwCore* second = Load("HeldKey");
    ASSERT_EQ(first->child("Jog")->identifier(), second->child("Jog")->identifier());
    first->hide();
    second->move(40, 50);
    const std::string jog = second->child("Jog")->identifier();
    QRect r;
    ASSERT_TRUE(Until([&] { return screen::Locate(jog, &r) && r.size() == QSize(100, 26); }));
    EXPECT_EQ(r.topLeft(), Shown(second->child("Jog"))->mapToGlobal(QPoint(0, 0)));
    second->hide();
    ASSERT_TRUE(Until([&] { return !Shown(second->child("Jog"))->isVisible(); }));
    EXPECT_FALSE(screen::Locate(jog, &r));
}

// The screen check's look at a window: a word wider than its label, a widget
// sticking out of its container and buttons over each other are found; a
// text that fits, a group's title above its option, sheet captions that
// wrap into a taller caption row and a narrow selection list beside the
// sheet (kept at its own width) are not.
TEST_F(Renderer, TheLookAtAWindowFindsCutTextsAndWidgetsOverEachOther) {
    GwCore* window = Load("Findings");
    ASSERT_NE(window, nullptr);
    auto* sheet = window->child<GwSpreadSheet>("Sheet");
    sheet->set_row_count(4);
    sheet->set_column_count(2);
    sheet->set_title_rows(1);
    sheet->set_title_columns(1);
    sheet->set_column_width(0, 12);
    sheet->set_column_width(1, 100);
    sheet->set_contents(0, 1, "Positioning program variables");
    for (int row = 1; row < 4; ++row) sheet->set_contents(row, 0, "T3" + std::to_string(row));
    auto* view = Shown<QTableView>(sheet);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Until([&] { return view->isVisible(); }));
    QCoreApplication::processEvents();

    std::vector<std::string> found = screen::Findings(window);
    auto about = [&](const std::string& id, const std::string& what) {
        for (const std::string& line : found) {
            if (line.find(window->identifier() + "." + id + "\t") != std::string::npos &&
                line.find(what) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(about("LongWord", "word \"Identification\" wider")) << testing::PrintToString(found);
    EXPECT_TRUE(about("Box.Sticking", "cut by its parent's edge")) << testing::PrintToString(found);
    EXPECT_TRUE(about("First", "lies over " + window->identifier() + ".Second")) << testing::PrintToString(found);
    EXPECT_EQ(found.size(), 3u) << testing::PrintToString(found);

    // The group's title above its option, across the group.
    auto* caption = Shown(window->child("Group"))->findChild<QLabel*>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->geometry(), QRect(0, 0, 180, 24));
    // The caption column as wide as "T31", the last column giving it up;
    // the caption row as high as its wrapped caption.
    EXPECT_GE(view->columnWidth(0), view->fontMetrics().horizontalAdvance("T31"));
    EXPECT_EQ(view->columnWidth(0) + view->columnWidth(1), 112);
    EXPECT_GE(view->rowHeight(0), 2 * view->fontMetrics().lineSpacing());
    EXPECT_EQ(Shown(window->child("Sizes"))->width(), 130);
}

}  // namespace
