// The adapters of the widget kinds, one accessor each (see
// renderer/screen_adapter.h); renderer/adapters/adapter_table.cpp picks the
// one for a widget.
#pragma once

#include "renderer/screen_adapter.h"
#include "toolkit/core/gw_item_list.h"

class QAbstractItemView;

namespace screen {

const Adapter& FrameWindowAdapter();
const Adapter& DockingPaneAdapter();
const Adapter& DockingContainerAdapter();
const Adapter& ContainerAdapter();
const Adapter& ControlAdapter();
const Adapter& LabelAdapter();
const Adapter& PictureAdapter();
// A media widget shows a wait animation while its clip plays.
const Adapter& MediaAdapter();
const Adapter& LineEditAdapter();
const Adapter& TextAdapter();
const Adapter& PushButtonAdapter();
const Adapter& ToggleAdapter();
const Adapter& SliderAdapter();
const Adapter& GaugeAdapter();
const Adapter& MenuBarAdapter();
const Adapter& ToolBarAdapter();
const Adapter& ToolAdapter();
const Adapter& MultiListAdapter();
const Adapter& ComboAdapter();
const Adapter& SelectionListAdapter();
const Adapter& ToggleListAdapter();
const Adapter& TreeAdapter();
const Adapter& SheetAdapter();
// A sheet's cell editor lies over the current cell as its view shows it;
// false for other widgets.
bool PlaceSheetEditor(const GwCore* widget, const QWidget* q, QRect* r);
// Whether the widget holds the keyboard on the screen: the model's focus
// widget, except that a sheet that edits a cell hands it to its editor.
bool HoldsScreenFocus(const GwCore* widget);
// A list view keeps the keys held when a row is pressed: Ctrl and Shift
// decide how the click that follows selects.
void WatchClickKeys(QAbstractItemView* view);
GwItemList::SelectWay ClickWay(const QAbstractItemView* view);
// A right click on a list view's rows (or below them) reaches the list as
// its mouse event, with the row and the place in the list; a popup that
// the list's binding opens comes up where the pointer is.
void ConnectContextClick(QAbstractItemView* view, GwItemList* list);
// After a key moved a list view's current row (the arrows, Page Up and
// Down, Home, End), the list selects that row as a click would: alone, or
// with Shift as a range from where the selection began; with Ctrl only the
// cursor moves. So Return acts on the row the user sees highlighted.
void SelectKeyedRow(QAbstractItemView* view, GwItemList* list, int before, Qt::KeyboardModifiers keys);
// A list view's selection style for a list of single or multiple selection.
void SetSelectionStyle(QAbstractItemView* view, bool multiple);
const Adapter& TabBookAdapter();
const Adapter& ScrolledContainerAdapter();
const Adapter& DrawingAdapter();

}  // namespace screen
