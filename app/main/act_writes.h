// The parameters the acts of the families' windows write, each act named as
// its level gate names it (the callback and its argument). What a level may
// do follows from these parameters and the write levels the drive's
// description gives them, not from a list of levels kept by hand.
#pragma once

#include <initializer_list>
#include <vector>

class ParaBase;

// How an act's parameters decide whether a level may do it.
enum class ActWrites {
    // An act that writes each of them (a command and what it starts with):
    // it needs every one writable.
    kEach,
    // A window that edits them one by one: it is of use while one of them
    // is writable (the others show read-only).
    kAny,
};

struct WritingAct {
    const char* callback;
    const char* argument;  // "" for every argument
    ActWrites writes;
    std::vector<int> parameters;
};

// Every act of the families' setup windows and their windows that writes
// parameters (and the main menu's way to the position tables).
const std::vector<WritingAct>& WritingActs();

// The act's row, or null when it writes no parameter of the table.
const WritingAct* FindWritingAct(const char* callback, const char* argument);

// The lowest user level at which `base` lets the act make its writes; 0
// when none of its parameters is in the base or writable at any level.
int LevelOfWrites(const WritingAct& act, const ParaBase& base);
