/*
 * Makes a new file name from the chooser into an empty file, leaves an existing file alone, and
 * shows an error box when creation fails.
 */
#include "app/services/new_program_file.h"

#include "app/services/message_box.h"
#include "platform/files/paths.h"
#include "platform/files/text_file.h"

bool MakeEmptyFileIfNew(const std::string& path, GwCore* parent) {
    if (platform::FileExists(path)) return true;
    std::string error;
    if (platform::ReplaceFile(path, "", &error)) return true;
    const std::string text = "Cannot create the file \"" + path + "\": " + error;
    ShowErrorTextBox(text.c_str(), parent);
    return false;
}
