// A tab book: a tab row over its pages; only the active page shows. A click
// on a tab is the model's page selection.
#include <QTabBar>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_text.h"
#include "toolkit/docking/gw_tab_book.h"

namespace screen {
namespace {

QTabBar* TabsOf(QWidget* q) { return q->findChild<QTabBar*>("tabs", Qt::FindDirectChildrenOnly); }

class TabBookAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override {
        auto* book = new QWidget(parent);
        auto* bar = new QTabBar(book);
        bar->setObjectName("tabs");
        return book;
    }

    void Connect(GwCore* widget, QWidget* q) const override {
        QTabBar* bar = TabsOf(q);
        QObject::connect(bar, &QTabBar::tabBarClicked, [bar, book = GwRef(static_cast<GwTabBook*>(widget))](int index) {
            if (index < 0) return;
            GwCore* page = PageOf(bar, index);
            Act(book, [&] { book->user_select_page(page); });
            if (book != nullptr) Screen::Instance()->Sync(book);
        });
    }

    // The active page and the tab row's place; the tabs as they are, unless
    // the pages included differ from them.
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* book = static_cast<GwTabBook*>(widget);
        QTabBar* bar = TabsOf(q);
        Screen::Applying applying;
        if (!TabsFollow(book, bar)) ShowTabs(book, bar);
        int current = -1;
        for (int i = 0; i < bar->count(); ++i) {
            auto* page = PageOf(bar, i);
            if (page == book->active_page()) current = i;
            const QString text = ToScreen(page->text());
            if (bar->tabText(i) != text) bar->setTabText(i, text);
        }
        if (bar->currentIndex() != current) bar->setCurrentIndex(current);
        const QRect row(0, 0, widget->width(), kTabRowHeight);
        if (bar->geometry() != row) bar->setGeometry(row);
        for (GwCore* page : book->children()) {
            const Shown* pageShown = Screen::Instance()->Find(page);
            const bool visible = page->is_shown() && page == book->active_page();
            if (pageShown != nullptr && pageShown->widget && pageShown->widget->isVisibleTo(q) != visible)
                pageShown->widget->setVisible(visible);
        }
    }

    // Pages included or left out: the tab row follows them.
    void Content(GwCore* widget, QWidget* q, const GwContentChange*) const override { Sync(widget, q); }

private:
    static GwCore* PageOf(const QTabBar* bar, int index) {
        return reinterpret_cast<GwCore*>(bar->tabData(index).value<quintptr>());
    }

    // Whether the tabs stand for the included pages, in their order.
    static bool TabsFollow(GwTabBook* book, const QTabBar* bar) {
        int i = 0;
        for (GwCore* page : book->children()) {
            if (!book->is_page_included(page)) continue;
            if (i >= bar->count() || PageOf(bar, i) != page) return false;
            ++i;
        }
        return i == bar->count();
    }

    static void ShowTabs(GwTabBook* book, QTabBar* bar) {
        Screen::Applying applying;
        while (bar->count() > 0) bar->removeTab(0);
        for (GwCore* page : book->children()) {
            if (!book->is_page_included(page)) continue;
            const int index = bar->addTab(ToScreen(page->text()));
            bar->setTabData(index, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(page)));
        }
    }
};

}  // namespace

const Adapter& TabBookAdapter() { return AdapterInstance<TabBookAdapterImpl>(); }

}  // namespace screen
