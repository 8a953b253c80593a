// The Qt widgets of the renderer's own that stand for model widgets where a
// plain Qt widget does not do: a frame's window (close requests and the
// window manager's moves go to the model), and the event filter that hands
// keys, clicks and focus to the model.
#pragma once

#include <QFrame>
#include <QObject>
#include <vector>

#include "toolkit/core/gw_ref.h"

class GwCore;

namespace screen {

class FrameWindow : public QFrame {
public:
    FrameWindow(GwCore* model, QWidget* parent);

    // Whether the window is telling the model where the user put it (a
    // place the user chose is kept, even partly off the screen).
    bool FollowingUser() const { return followingUser_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Tab and Shift+Tab go through the window's widgets in the order the
    // user sees them: row by row, left to right.
    bool focusNextPrevChild(bool next) override;

private:
    // Once a shown window is there with its widgets: the keyboard goes to
    // its first field as the user sees them, or to its default button when
    // it has only buttons (a box), unless the program gave the focus to one
    // of its widgets.
    void PlaceFirstFocus();
    // The frame state the window manager gave the window, in the model.
    void FollowWindowManagerState();

    GwRef<> model_;
    bool followingUser_ = false;
    bool firstFocusPlaced_ = false;
};

// Where a window at `r` (its client area) lies wholly inside the work area
// of the screen it is on, its frame and title included; `r` itself when it
// does already. A window larger than the work area keeps its top left
// corner inside.
QRect InsideWorkArea(const QWidget* window, const QRect& r);

// The widgets of a window that Tab reaches, in the order the user sees
// them: by rows from the top, left to right within a row (widgets whose
// tops lie within half the row's height share it).
std::vector<QWidget*> VisualTabOrder(QWidget* window);

// Keys, clicks on widgets without a click of their own, and focus.
class InputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

InputFilter* TheInputFilter();

}  // namespace screen
