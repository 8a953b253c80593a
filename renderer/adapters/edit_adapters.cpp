// Edits: a one-line edit edits natively (caret, selection, Home, End, copy
// and paste are the line edit's own) and hands its whole text to the model,
// which applies its format and limits; a multi-line text shows the model's.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_edit.h"

namespace screen {
namespace {

// The line edit of a model edit. It remembers the cursor and select-all
// state the model last put on it, so a sync puts on it only what the
// program set, never the model's cursor over the user's caret.
class ModelLineEdit : public QLineEdit {
public:
    ModelLineEdit(GwEdit* edit, QWidget* parent) : QLineEdit(parent), edit_(edit) {}

    int markedCursor = -1;
    bool markedAll = false;

    // The unit drawn at the right end, outside the text's margin.
    void SetSuffix(const QString& suffix) {
        if (suffix == suffix_) return;
        suffix_ = suffix;
        const int width = suffix_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(suffix_) + 2 * kSuffixGap;
        setTextMargins(0, 0, width, 0);
        update();
    }
    const QString& Suffix() const { return suffix_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (suffix_.isEmpty()) return;
        QPainter painter(this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::PlaceholderText));
        const QRect area = rect().adjusted(0, 0, -kSuffixGap - 2, 0);
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, suffix_);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Leaving for another widget of ours reaches the model through the
        // widget that takes the focus.
    }

private:
    static constexpr int kSuffixGap = 4;
    GwRef<GwEdit> edit_;
    QString suffix_;
};

class LineEditAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore* widget, QWidget* parent) const override {
        return new ModelLineEdit(static_cast<GwEdit*>(widget), parent);
    }

    void Connect(GwCore* widget, QWidget* q) const override {
        auto* line = static_cast<ModelLineEdit*>(q);
        QObject::connect(
            line, &QLineEdit::textEdited, [line, edit = GwRef(static_cast<GwEdit*>(widget))](const QString& text) {
                Act(edit, [&] { edit->user_edit(FromScreen(text), static_cast<int>(line->cursorPosition())); });
                // What the model refused or put in its own form shows as the
                // model has it.
                if (edit != nullptr && line->text() != ToScreen(edit->text())) {
                    Screen::Applying applying;
                    line->setText(ToScreen(edit->text()));
                    line->setCursorPosition(edit->cursor_position());
                }
            });
    }

    void Sync(GwCore* widget, QWidget* q) const override {
        auto* edit = static_cast<GwEdit*>(widget);
        auto* line = static_cast<ModelLineEdit*>(q);
        line->setEchoMode(edit->is_password() ? QLineEdit::Password : QLineEdit::Normal);
        // A read-only field takes no focus and looks like one: the window's
        // colour behind its text.
        const bool readOnly = edit->is_read_only();
        if (line->isReadOnly() != readOnly) {
            line->setReadOnly(readOnly);
            line->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
            line->setBackgroundRole(readOnly ? QPalette::Window : QPalette::Base);
            QPalette palette = line->palette();
            palette.setBrush(QPalette::Base, readOnly ? line->palette().window() : QApplication::palette().base());
            line->setPalette(palette);
        }
        line->SetSuffix(ToScreen(edit->suffix()));
        const QString own = ToScreen(edit->text());
        if (line->text() != own) {
            line->setText(own);
            line->markedCursor = -1;
            line->markedAll = false;
        }
        const int cursor = edit->cursor_position();
        const bool all = edit->all_selected();
        if (line->markedCursor != cursor || line->markedAll != all) {
            if (all)
                line->selectAll();
            else
                line->setCursorPosition(std::min(cursor, static_cast<int>(own.size())));
            line->markedCursor = cursor;
            line->markedAll = all;
        }
    }
};

// Where a place in the model's text (a byte offset; a line ends in "\r\n"
// or "\n") lies in the text shown, where a line break is one character.
int ScreenPosition(const std::string& text, int offset) {
    const std::string before =
        text.substr(0, static_cast<size_t>(std::clamp(offset, 0, static_cast<int>(text.size()))));
    const QString shown = ToScreen(before);
    return static_cast<int>(shown.size() - shown.count(QStringLiteral("\r\n")));
}

// The model's offset of a place in the text shown.
int ModelOffset(const std::string& text, int position) {
    int low = 0;
    int high = static_cast<int>(text.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (ScreenPosition(text, middle) < position)
            low = middle + 1;
        else
            high = middle;
    }
    // Between the "\r" and the "\n" of a line end is no place of the text
    // shown: the place there is the next line's start.
    if (low > 0 && low < static_cast<int>(text.size()) && text[low - 1] == '\r' && text[low] == '\n') ++low;
    return low;
}

// A multi-line text: it moves its caret and selection on its own (click,
// arrows, Home, Ctrl+Home, ...) and tells the model where they are; the
// model edits the text (typed keys reach it through the input filter), so
// the view never edits by itself.
class TextAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override {
        auto* plain = new QPlainTextEdit(parent);
        plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        return plain;
    }

    void Connect(GwCore* widget, QWidget* q) const override {
        auto* plain = static_cast<QPlainTextEdit*>(q);
        auto* edit = dynamic_cast<GwEdit*>(widget);
        if (edit == nullptr) return;
        QObject::connect(plain, &QPlainTextEdit::cursorPositionChanged, [plain, edit = GwRef(edit)] {
            if (edit == nullptr) return;
            const QTextCursor cursor = plain->textCursor();
            const std::string& text = edit->text();
            Act(edit, [&] { edit->set_cursor_position(ModelOffset(text, cursor.position())); });
        });
    }

    void Sync(GwCore* widget, QWidget* q) const override {
        auto* plain = static_cast<QPlainTextEdit*>(q);
        auto* edit = dynamic_cast<GwEdit*>(widget);
        const bool readOnly = edit == nullptr || edit->is_read_only();
        plain->setReadOnly(readOnly);
        // The view's own editing stays off: every edit goes through the model.
        plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        const QString text = ToScreen(widget->text());
        const bool changed =
            plain->toPlainText() != QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (changed) {
            // The new text keeps the part in view.
            const int across = plain->horizontalScrollBar()->value();
            const int down = plain->verticalScrollBar()->value();
            plain->setPlainText(text);
            plain->horizontalScrollBar()->setValue(across);
            plain->verticalScrollBar()->setValue(down);
        }
        if (edit == nullptr) return;
        const int caret = ScreenPosition(edit->text(), edit->cursor_position());
        QTextCursor cursor = plain->textCursor();
        if (changed || (cursor.position() != caret && !cursor.hasSelection())) {
            cursor.setPosition(std::min(caret, static_cast<int>(plain->document()->characterCount()) - 1));
            plain->setTextCursor(cursor);
            plain->ensureCursorVisible();
        }
    }
};

}  // namespace

const Adapter& LineEditAdapter() { return AdapterInstance<LineEditAdapterImpl>(); }

const Adapter& TextAdapter() { return AdapterInstance<TextAdapterImpl>(); }

}  // namespace screen
