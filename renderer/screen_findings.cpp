// What the screen check looks for in a window as it shows: a text wider or
// higher than its widget (cut at the widget's edge), a widget that sticks
// out of the widget it lies in (cut at its parent's edge), and widgets that
// lie over each other. Also a picture of a window, for the check's captures.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <algorithm>
#include <string>
#include <vector>

#include "renderer/screen_renderer.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace screen {
namespace {

// The text as the screen draws it: a mnemonic's "&" takes no room.
QString Drawn(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace('\x01', '&');
    return text;
}

std::string Describe(GwCore* widget, QWidget* q) {
    const QRect r = q->geometry();
    return widget->identifier() + "\t" + std::to_string(r.x()) + "," + std::to_string(r.y()) + "," +
           std::to_string(r.width()) + "," + std::to_string(r.height());
}

// Why a widget's own text does not fit it (empty when it fits).
std::string CutText(QWidget* q) {
    const QFontMetrics metrics = q->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(q)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return std::string();
        const QRect inside = label->contentsRect();
        const QString text = Drawn(label->text());
        if (label->wordWrap()) {
            // A word wider than the label is broken inside itself.
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
                if (metrics.horizontalAdvance(word) > inside.width()) return "word \"" + FromScreen(word) + "\" wider";
            }
            if (label->heightForWidth(inside.width()) > inside.height() + 1) return "text higher than the label";
            return std::string();
        }
        const QStringList lines = text.split('\n');
        for (const QString& line : lines) {
            if (metrics.horizontalAdvance(line) > inside.width()) return "text wider than the label";
        }
        if (lines.size() * metrics.lineSpacing() > inside.height() + metrics.leading() + 1)
            return "text higher than the label";
        return std::string();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(q)) {
        if (button->text().isEmpty()) return std::string();
        const int text = metrics.horizontalAdvance(Drawn(button->text()));
        int room = button->width();
        if (qobject_cast<QCheckBox*>(q) != nullptr || qobject_cast<QRadioButton*>(q) != nullptr) {
            QStyleOptionButton option;
            option.initFrom(button);
            const bool check = qobject_cast<QCheckBox*>(q) != nullptr;
            room -= q->style()->pixelMetric(
                        check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, &option, q) +
                    q->style()->pixelMetric(
                        check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, q);
        } else {
            // The button's frame and the room the style keeps around its text.
            room -= 8;
        }
        if (!button->icon().isNull()) room -= button->iconSize().width();
        if (text > room) return "text wider than the button";
        if (metrics.height() > button->height()) return "text higher than the button";
    }
    return std::string();
}

// A spreadsheet's caption cells (title rows and columns) that the column cuts
// and that show no tooltip.
void CutCaptions(GwCore* widget, QWidget* q, std::vector<std::string>* found) {
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    auto* view = qobject_cast<QTableView*>(q);
    if (sheet == nullptr || view == nullptr || view->model() == nullptr) return;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (row >= sheet->title_rows() && column >= sheet->title_columns()) continue;
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            if (text.isEmpty() || view->isColumnHidden(column)) continue;
            // The cell's own margin on either side of its text.
            const int room =
                view->columnWidth(column) - 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            // Wrapped at its blanks into the row's height, or on one line.
            const QFontMetrics metrics = view->fontMetrics();
            bool fits = metrics.horizontalAdvance(text) <= room;
            if (!fits && view->wordWrap()) {
                fits = metrics.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, text).height() <=
                       view->rowHeight(row);
                for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
                    fits = fits && metrics.horizontalAdvance(word) <= room;
            }
            if (!fits) {
                // A tooltip that shows the whole caption keeps it readable;
                // noted apart, for the windows whose captions must show whole.
                const bool tip = !index.data(Qt::ToolTipRole).isNull();
                found->push_back(widget->identifier() + "\tcaption \"" + FromScreen(text) + "\" cut at row " +
                                 std::to_string(row) + " column " + std::to_string(column) +
                                 (tip ? ", whole in its tooltip" : ""));
            }
        }
    }
}

bool IsLeaf(const GwCore* widget) {
    return !(widget->is_class(GwCONTAINER_CLASS) || widget->is_class(GwRADIOGROUP_CLASS) ||
             widget->is_class(GwSCROLLEDCONTAINER_CLASS) || widget->is_class(GwTABBOOK_CLASS) ||
             widget->is_class(GwTABPAGE_CLASS) || widget->is_class(GwDOCKINGCONTAINER_CLASS) ||
             widget->is_class(GwDOCKINGREGION_CLASS));
}

void Look(Screen* screen, QWidget* q, std::vector<std::string>* found) {
    std::vector<std::pair<GwCore*, QWidget*>> children;
    for (QObject* object : q->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow() || !child->isVisible()) continue;
        GwCore* model = screen->ModelOf(child);
        if (model == nullptr || !GwRcMgr::is_valid_child(model)) {
            // A container's caption, which the renderer shows for the
            // container's text.
            GwCore* owner = screen->ModelOf(q);
            if (owner != nullptr && qobject_cast<QLabel*>(child) != nullptr) {
                const std::string cut = CutText(child);
                if (!cut.empty()) found->push_back(Describe(owner, child) + "\tcaption: " + cut);
            }
            // A Qt part of the renderer's own (a scroll area's viewport): its
            // model widgets lie further down.
            Look(screen, child, found);
            continue;
        }
        children.emplace_back(model, child);
    }
    const QRect inside = q->rect();
    for (size_t i = 0; i < children.size(); ++i) {
        auto [model, child] = children[i];
        const std::string cut = CutText(child);
        if (!cut.empty()) found->push_back(Describe(model, child) + "\t" + cut);
        CutCaptions(model, child, found);
        const QRect r = child->geometry();
        if (!inside.contains(r) && !r.intersected(inside).isEmpty())
            found->push_back(Describe(model, child) + "\tcut by its parent's edge (" + std::to_string(inside.width()) +
                             "x" + std::to_string(inside.height()) + ")");
        for (size_t j = i + 1; j < children.size(); ++j) {
            auto [other, otherQ] = children[j];
            // A container may lie under leaves as their background or frame;
            // two leaves, or two containers, never lie over each other.
            if (IsLeaf(model) != IsLeaf(other)) continue;
            // An empty container (a client area kept at the window's size)
            // shows nothing another widget could hide.
            if ((!IsLeaf(model) && model->children().empty()) || (!IsLeaf(other) && other->children().empty()))
                continue;
            const QRect both = r.intersected(otherQ->geometry());
            if (both.width() > 1 && both.height() > 1)
                found->push_back(Describe(model, child) + "\tlies over " + Describe(other, otherQ));
        }
        Look(screen, child, found);
    }
}

}  // namespace

// The findings in the window of a model frame, one a line: the widget's
// identifier, its place in its parent and what is wrong.
std::vector<std::string> Findings(GwCore* frame) {
    std::vector<std::string> found;
    Screen* screen = Screen::Instance();
    const Shown* shown = screen != nullptr ? screen->Find(frame) : nullptr;
    if (shown == nullptr || !shown->widget || !shown->widget->isVisible()) return found;
    Look(screen, shown->widget, &found);
    return found;
}

// A picture of the window of a model frame, as the screen shows its inside.
bool Capture(GwCore* frame, const std::string& path) {
    Screen* screen = Screen::Instance();
    const Shown* shown = screen != nullptr ? screen->Find(frame) : nullptr;
    if (shown == nullptr || !shown->widget || !shown->widget->isVisible()) return false;
    return shown->widget->grab().save(ToScreen(path), "PNG");
}

}  // namespace screen
