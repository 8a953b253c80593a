// Lays out the run-time tree that the program's relative paths assume:
// bin/ (the working directory) beside TMP/, FIRMDATA/, DRIVEDAT/, LANGUAGE/
// and the user-data folder, with the files the install step puts there.
#pragma once

#include <filesystem>

namespace testsupport {

// Copies the tree that the build laid out from ui/ (the same layout as the
// install step) to `root`, and makes sure the standard folders exist.
void MakeRuntimeTree(const std::filesystem::path& root);

// A fresh, empty folder named `stem` plus a unique ending, for a process's
// run-time tree; empty when none could be made (errno tells why). It lies in
// memory where the machine has a memory file system with room: the program
// syncs each file it saves (profiles, base caches, logs) to its device, and
// on a disk every test would wait for those syncs.
std::filesystem::path MakeScratchFolder(const char* stem);

}  // namespace testsupport
