// The user level each act of the program needs. An act is the callback a
// menu entry, tool, button or key runs (with its argument where one callback
// serves several acts); every place bound to the same act has the same gate.
// The places follow the level through ApplyLevelGates, and the act itself
// refuses through RefusedForLevel before it asks or shows anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

class GwCore;

struct ActLevel {
    const char* callback;
    const char* argument;  // "" for every argument
    int level;
};

// Every gated act and its level, lowest level first.
const std::vector<ActLevel>& ActLevels();

// The level the act needs; 0 when it has no gate.
int LevelOfAct(const std::string& callback, const std::string& argument = std::string());
// The level of the act that the widget's activation runs; 0 when none.
int LevelOfWidget(const GwCore* widget);
// Windows that an act of a level opens, which close when the level falls
// below it.
struct WindowLevel {
    const char* window;
    int level;
};
const std::vector<WindowLevel>& WindowLevels();

// Whether the current user level reaches the act's.
bool LevelAllowsAct(const char* callback, const char* argument = "");

// When the current level is below the act's: says so (the level needed and
// the level in force) in front of `parent` and returns true. Nothing else
// happens then.
bool RefusedForLevel(const char* callback, GwCore* parent, const char* argument = "");

// The widgets in and below `root` bound to a gated act: disabled below their
// level; at or above it enabled, unless `ownRule` says the widget's enabled
// state is set by a rule of its own (which then ran before and counted the
// level in).
void ApplyLevelGates(GwCore* root, const std::function<bool(const GwCore*)>& ownRule = {});

// After a change of the level: closes the listed windows whose act needs
// more than the level now in force, and gates the buttons of the others.
void FollowLevelInListedWindows();
