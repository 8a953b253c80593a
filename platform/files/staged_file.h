// A file written under a temporary name beside its target and put in place
// only when it is complete: the one way the program replaces files. The new
// bytes reach the disk before the rename, a replaced file keeps its
// permissions, and an uncommitted file is removed when the object ends, so a
// failed write never destroys or half-writes the old file. Several staged
// files can be committed together, so a set of files changes all at once.
// A file its owner made read-only is never replaced, whoever runs the
// program: its mode bits are respected here, not only by the system (which
// lets the superuser write anything and lets anyone rename over a file in a
// folder they may write).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The steps of a staged write that reach the file system.
enum class StagedStep {
    kCreate,  // the temporary file is made beside the target
    kWrite,   // bytes go into it
};
// Test seam: asked before each step with the target's native path; a
// non-zero errno it returns fails the step as the system would have failed
// it (ENOSPC at kWrite for a full file system, EACCES at kCreate for a
// folder without write rights). Before every test there is none.
void SetStagedFileFault(std::function<int(const std::string& target, StagedStep step)> fault);

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file for `path` (the program's path form); false,
    // with the system's reason in `error` when given, if it cannot be made
    // or `path` is a read-only file (EACCES).
    bool Open(std::string_view path, std::string* error = nullptr);
    // Appends bytes; false once a write has failed.
    bool Write(std::string_view bytes, std::string* error = nullptr);
    // Brings the bytes written so far to the disk; false, with the reason,
    // when they could not all be written (a full file system may say so
    // only here). Commit does it too: calling it first for each file of a
    // set leaves only the renames to Commit, so a set that cannot be
    // written completely changes none of its files.
    bool Flush(std::string* error = nullptr);
    // Puts the file in place; false when the data could not be written
    // completely or the rename failed (the target is then unchanged).
    bool Commit(std::string* error = nullptr);
    // Removes the temporary file without touching the target.
    void Discard();

    // The path as given to Open.
    const std::string& Path() const { return path_; }

private:
    bool Fail(int error_number, std::string* error);

    std::string path_;
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int failed_errno_ = 0;
    bool flushed_ = false;
};

}  // namespace platform
