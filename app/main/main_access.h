// The whole application object, for the program's own code: the object
// itself and what makes and ends it, the buses and the options, the main
// window's device lists, the tests. Window code sees the program as its
// view (app/main/program_view.h) and does not include this header: the door
// check refuses it there, but for the few places its list explains.
#pragma once

#include "app/main/main_object.h"

// The application object, or null before CreateMainObject and after
// DestroyMainObject.
Main* GetMain();
