// The menu bar, toolbars and their tools. A tool shows its picture at the
// size its definition declares (or its piece of the toolbar's picture
// strip, "image N"), with its text as tooltip; a tool without a picture
// shows its whole text. The toolbar lays its shown tools out in a
// row, each as wide as it needs.
#include <QIcon>
#include <QMenuBar>
#include <QToolButton>
#include <cstdlib>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_pictures.h"
#include "renderer/screen_text.h"
#include "toolkit/menus/gw_menu_item.h"

namespace screen {
namespace {

constexpr int kToolWidth = 28;

class MenuBarAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override {
        // The bar keeps the model's height: its titles sit tight.
        auto* bar = new QMenuBar(parent);
        bar->setStyleSheet("QMenuBar { padding: 0px; } QMenuBar::item { padding: 1px 6px; }");
        return bar;
    }
};

constexpr int kSeparatorWidth = 6;
constexpr char kStripPiece[] = "torvanStripPiece";

// A separator between groups of tools: a tool with no name, text or tip.
bool IsSeparator(const GwCore* tool) {
    return tool->name().empty() && tool->text().empty() && tool->tip_text().empty() && tool->icon().empty();
}

// Piece `index` of a toolbar's picture strip, whose pieces are square.
QPixmap StripPiece(const GwCore* tool) {
    const std::string& aux = tool->aux_text();
    const GwCore* toolbar = tool->parent();
    if (aux.rfind("image ", 0) != 0 || toolbar == nullptr || toolbar->icon().empty()) return QPixmap();
    const int index = std::atoi(aux.c_str() + 6);
    const QPixmap strip = BitmapImage(toolbar->icon());
    const int side = strip.height();
    if (strip.isNull() || side <= 0 || index < 0 || (index + 1) * side > strip.width()) return QPixmap();
    return strip.copy(index * side, 0, side, side);
}

class ToolBarAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override { return new QWidget(parent); }
    void Sync(GwCore* toolbar, QWidget*) const override {
        int x = 0;
        for (GwCore* child : toolbar->children()) {
            const Shown* shown = Screen::Instance()->Find(child);
            if (shown == nullptr || !shown->widget || !child->is_class(GwTOOL_CLASS) || !child->is_shown()) continue;
            // A piece of the toolbar's strip is a small picture: its tool
            // is as narrow as the picture, so a toolbar of many tools shows
            // them all at its window's size.
            const auto* button = qobject_cast<const QToolButton*>(shown->widget.data());
            int width = std::max(kToolWidth - 2, shown->widget->sizeHint().width());
            if (IsSeparator(child))
                width = kSeparatorWidth - 2;
            else if (button != nullptr && button->property(kStripPiece).toBool())
                width = button->iconSize().width() + 6;
            shown->widget->setGeometry(x, 2, width, std::max(toolbar->height() - 4, 8));
            x += width + 2;
        }
    }
};

class ToolAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override {
        auto* tool = new QToolButton(parent);
        tool->setAutoRaise(true);
        // As on a desktop's toolbars, tools take clicks, never the keyboard.
        tool->setFocusPolicy(Qt::NoFocus);
        return tool;
    }
    void Connect(GwCore* widget, QWidget* q) const override {
        QObject::connect(static_cast<QToolButton*>(q),
                         &QToolButton::clicked,
                         [tool = GwRef(static_cast<GwMenuItem*>(widget))] { Act(tool, [&] { tool->choose(); }); });
    }
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* tool = static_cast<QToolButton*>(q);
        if (IsSeparator(widget)) return;
        QPixmap icon = BitmapImage(widget->icon().empty() ? widget->name() : widget->icon());
        const bool piece = icon.isNull() && !(icon = StripPiece(widget)).isNull();
        tool->setProperty(kStripPiece, piece);
        const std::string caption = !widget->text().empty() ? widget->text() : widget->tip_text();
        if (!icon.isNull()) {
            tool->setIcon(QIcon(icon));
            tool->setIconSize(icon.size());
            tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            tool->setText(ToScreen(caption));
            tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        tool->setToolTip(ToScreen(!widget->tip_text().empty() ? widget->tip_text() : caption));
    }
};

}  // namespace

const Adapter& MenuBarAdapter() { return AdapterInstance<MenuBarAdapterImpl>(); }

const Adapter& ToolBarAdapter() { return AdapterInstance<ToolBarAdapterImpl>(); }

const Adapter& ToolAdapter() { return AdapterInstance<ToolAdapterImpl>(); }

}  // namespace screen
