// Containers and pictures that follow the value of one parameter: a radio
// group shows the container of its set button, a check box the container it
// names, a combo box the container or picture named after its value
// (parameter name + "_" + value text).
#pragma once

class GwCore;
class GwUD;
struct GwEvent;
class WindowCallContext;

int CB_DvFctShowToggleContainer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DvFctShowSwitch(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DvFctShowComboboxContainer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DvFctParaChangeComboboxContainer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DvFctShowComboboxPicture(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DvFctShowComboboxContainerAndPicture(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DvFctParaChangeComboboxContainerAndPicture(WindowCallContext& call, GwCore* widget, GwEvent* event,
                                                  GwUD userData);
