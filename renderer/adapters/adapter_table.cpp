/*
 * Picks the adapter that creates and updates a widget's screen counterpart. It checks docking
 * frames first, then frames and widgets without a parent, and after that it switches on the
 * widget's kind. Any kind that is not listed falls back to the plain container adapter. The widget
 * must not be null, because it is dereferenced at once.
 */
#include "renderer/adapters/adapters.h"
#include "toolkit/core/gw_core.h"

namespace screen {

const Adapter& AdapterFor(const GwCore* widget) {
    // This test runs before is_frame(), so a docking frame gets the docking pane adapter even if
    // it also counts as a frame.
    if (widget->is_class(GwDOCKINGFRAME_CLASS)) return DockingPaneAdapter();
    // A widget with no parent is shown as a frame window, whatever its kind says.
    if (widget->is_frame() || widget->parent() == nullptr) return FrameWindowAdapter();
    switch (widget->kind()) {
        case GwLABEL_CLASS:
            return LabelAdapter();
        case GwPICTURE_CLASS:
            return PictureAdapter();
        case GwMEDIA_CLASS:
            return MediaAdapter();
        case GwEDIT_CLASS:
        // Plain and formatted edits share the line edit adapter; toggles, check boxes and radio
        // buttons share one adapter, as do gauges and progress bars.
        case GwFORMATEDIT_CLASS:
            return LineEditAdapter();
        case GwTEXT_CLASS:
            return TextAdapter();
        case GwPUSHBUTTON_CLASS:
            return PushButtonAdapter();
        case GwTOGGLE_CLASS:
        case GwCHECK_CLASS:
        case GwRADIO_CLASS:
            return ToggleAdapter();
        case GwSLIDER_CLASS:
            return SliderAdapter();
        case GwGAUGE_CLASS:
        case GwPROGRESS_CLASS:
            return GaugeAdapter();
        case GwMENUBAR_CLASS:
            return MenuBarAdapter();
        case GwTOOLBAR_CLASS:
            return ToolBarAdapter();
        case GwTOOL_CLASS:
            return ToolAdapter();
        case GwMULTILIST_CLASS:
            return MultiListAdapter();
        case GwCOMBO_CLASS:
            return ComboAdapter();
        case GwSELECTIONLIST_CLASS:
            return SelectionListAdapter();
        case GwTOGGLELIST_CLASS:
            return ToggleListAdapter();
        case GwTREE_CLASS:
            return TreeAdapter();
        case GwSPREADSHEET_CLASS:
            return SheetAdapter();
        case GwTABBOOK_CLASS:
            return TabBookAdapter();
        case GwSCROLLEDCONTAINER_CLASS:
            return ScrolledContainerAdapter();
        case GwDRAWING_CLASS:
            return DrawingAdapter();
        case GwDOCKINGCONTAINER_CLASS:
            return DockingContainerAdapter();
        case GwOLECONTROL_CLASS:
            return ControlAdapter();
        // Any kind without a case of its own, including kinds added later, is treated as a plain
        // container.
        default:
            return ContainerAdapter();
    }
}

}  // namespace screen
