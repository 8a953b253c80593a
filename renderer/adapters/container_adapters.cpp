// Widgets that only hold others (containers, radio groups, tab pages,
// docking regions) and the controls that are invisible at run time.
#include <QFrame>
#include <QLabel>
#include <algorithm>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_frame.h"

namespace screen {
namespace {

class ContainerAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore* widget, QWidget* parent) const override {
        auto* plain = new QFrame(parent);
        if (auto* container = dynamic_cast<GwContainer*>(widget);
            container != nullptr && container->border() && widget->is_class(GwCONTAINER_CLASS)) {
            plain->setFrameShape(QFrame::NoFrame);
        }
        // A docking region holds panes only in the model; its widget never
        // takes a click meant for what lies under it.
        if (widget->is_class(GwDOCKINGREGION_CLASS)) plain->setAttribute(Qt::WA_TransparentForMouseEvents);
        return plain;
    }

    // A plain container's text names what it holds: above its children
    // when they leave it a line there (a group of options under its title),
    // otherwise at its left, before its first child (a value row of a state
    // pane: "n act", then the value and its unit).
    void Sync(GwCore* widget, QWidget* q) const override {
        if (widget->kind() != GwCONTAINER_CLASS) return;
        auto* caption = q->findChild<QLabel*>("caption", Qt::FindDirectChildrenOnly);
        if (widget->text().empty()) {
            if (caption != nullptr) caption->hide();
            return;
        }
        if (caption == nullptr) {
            caption = new QLabel(q);
            caption->setObjectName("caption");
            caption->lower();
        }
        caption->setText(ToScreen(widget->text()));
        int width = widget->rect().width;
        int top = widget->rect().height;
        for (GwCore* child : widget->children()) {
            width = std::min(width, child->rect().x);
            top = std::min(top, child->rect().y);
        }
        if (top >= caption->fontMetrics().height() && !widget->children().empty())
            caption->setGeometry(0, 0, widget->rect().width, top);
        else
            caption->setGeometry(0, 0, std::max(width, 0), widget->rect().height);
        caption->show();
    }
};

class ControlAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override {
        auto* q = new QWidget(parent);
        q->setAttribute(Qt::WA_DontShowOnScreen);
        return q;
    }
};

}  // namespace

const Adapter& ContainerAdapter() { return AdapterInstance<ContainerAdapterImpl>(); }

const Adapter& ControlAdapter() { return AdapterInstance<ControlAdapterImpl>(); }

}  // namespace screen
