// The user level each act of the program needs. An act is the callback a
// menu entry, tool, button or key runs (with its argument where one callback
// serves several acts); every place bound to the same act has the same gate.
// An act needs the level of the table below, and an act that writes
// parameters (app/main/act_writes.h) the lowest level at which the device's
// base lets it make its writes. The places follow the level through
// ApplyLevelGates, and the act itself refuses through RefusedForLevel before
// it asks or shows anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

class GwCore;
class ParaBase;

struct ActLevel {
    const char* callback;
    const char* argument;  // "" for every argument
    int level;
};

// Every gated act and its level, lowest level first.
const std::vector<ActLevel>& ActLevels();

// The level the act needs on `base` (its writes counted only with a base);
// 0 when it has no gate.
int LevelOfAct(const std::string& callback, const std::string& argument = std::string(),
               const ParaBase* base = nullptr);
// The level of the act that the widget's activation runs, on the device of
// the widget's window (its setup context's, else the active device's); 0
// when none.
int LevelOfWidget(const GwCore* widget);
// Windows that an act of a level opens, which close when the level falls
// below it.
struct WindowLevel {
    const char* window;
    int level;
};
const std::vector<WindowLevel>& WindowLevels();

// Whether the current user level reaches the act's on the active device.
bool LevelAllowsAct(const char* callback, const char* argument = "");

// When the current level is below the act's on the device of `parent`'s
// window: says so (the level needed and the level in force) in front of
// `parent` and returns true. Nothing else happens then.
bool RefusedForLevel(const char* callback, GwCore* parent, const char* argument = "");

// The widgets in and below `root` bound to a gated act: disabled below their
// level; at or above it enabled again where the gate had disabled them,
// unless `ownRule` says the widget's enabled state is set by a rule of its
// own (which then ran before and counted the level in). A widget that a
// window's own rule disabled (a setup window on a file) stays so.
void ApplyLevelGates(GwCore* root, const std::function<bool(const GwCore*)>& ownRule = {});

// After a change of the level: closes the listed windows whose act needs
// more than the level now in force, and gates the buttons of the others.
void FollowLevelInListedWindows();
