// A program file named in a chooser that offers existing files and new
// names: an existing file is taken as it is, a new name becomes an empty
// file, so that the editor opened on it starts an empty program and saves it
// under the name the user gave.
#pragma once

#include <string>

class GwCore;

// False, after an error box over `parent` that names the file and the
// system's reason, when a new file cannot be made.
bool MakeEmptyFileIfNew(const std::string& path, GwCore* parent);
