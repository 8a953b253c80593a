/*
 * Tests the file helpers: splitting and joining lines, text and binary reads, whole-file
 * replacement, staged files, opening, removing and holding files, and the system error texts.
 * Paths are passed in Windows form, with backslashes and any letter case, while the results are
 * checked on the files actually written under RuntimePath("TMP"), so each test also checks that a
 * path finds an existing file whatever its case. The replacement tests list the TMP folder
 * afterwards to show that neither success nor failure leaves a temporary file behind.
 */
#include "platform/files/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/staged_file.h"
#include "testsupport/test_env.h"

namespace {

using testsupport::ReadFile;
using testsupport::RuntimePath;
using testsupport::WriteFile;
using Lines = std::vector<std::string>;

TEST(SplitLines, AcceptsLfAndCrLf) {
    struct Case {
        const char* text;
        Lines lines;
    };
    // A CR is removed only when it stands directly before an LF, and a final LF does not start an
    // extra empty line, so "\n" is one empty line and "" is none.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},  // last line without LF is kept
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\r\nb", {"a\r", "b"}},  // only one CR before the LF goes
        {"a\rb\n", {"a\rb"}},        // a lone CR is data
        {"tail\r", {"tail\r"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SplitLines(c.text), c.lines) << c.text;
}

TEST(JoinLines, EachLineGetsTheLineEnd) {
    // Every line gets the line end, the last one included; an empty list gives an empty string.
    EXPECT_EQ(platform::JoinLines({"a", "", "b"}, platform::LineEnd::kCrLf), "a\r\n\r\nb\r\n");
    EXPECT_EQ(platform::JoinLines({"a", "b"}, platform::LineEnd::kLf), "a\nb\n");
    EXPECT_EQ(platform::JoinLines({}, platform::LineEnd::kCrLf), "");
}

TEST(ReadFiles, TextReadsDropCrBeforeLfBinaryReadsKeepEverything) {
    const char raw[] = "L1\r\nL2\rX\nL3\r\r\nend\0\xff";
    // sizeof - 1 drops the literal's terminating NUL but keeps the embedded one, giving 19 bytes.
    const std::string bytes(raw, sizeof raw - 1);
    WriteFile(RuntimePath("TMP/Mixed.TXT"), bytes);
    EXPECT_EQ(platform::ReadBinaryFile("..\\tmp\\mixed.txt"), bytes);
    // The two CRs that stand before an LF go, so 19 bytes become 17; the lone CR and the NUL and
    // 0xFF bytes stay.
    EXPECT_EQ(platform::ReadTextFile("..\\tmp\\mixed.txt"), std::string("L1\nL2\rX\nL3\r\nend\0\xff", 17));
    EXPECT_EQ(platform::ReadTextLines("..\\TMP\\MIXED.txt"),
              (Lines{"L1", "L2\rX", "L3\r", std::string("end\0\xff", 5)}));
}

TEST(ReadFiles, MissingFileOrDirectoryIsNull) {
    std::filesystem::create_directories(RuntimePath("TMP/dir"));
    EXPECT_FALSE(platform::ReadBinaryFile("..\\TMP\\none.txt"));
    EXPECT_FALSE(platform::ReadTextFile("..\\TMP\\dir"));
    // Missing files, directories and an empty path all give no value, as opposed to an empty one.
    EXPECT_FALSE(platform::ReadTextLines(""));
}

TEST(ReadFiles, EmptyFileIsEmptyNotNull) {
    WriteFile(RuntimePath("TMP/empty"), "");
    EXPECT_EQ(platform::ReadBinaryFile("..\\TMP\\empty"), "");
    // An empty file gives no lines, which is different from the no-value result of a missing file.
    EXPECT_EQ(platform::ReadTextLines("..\\TMP\\empty"), Lines{});
}

// Sorted so the comparisons do not depend on directory order.
std::vector<std::string> TmpNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(RuntimePath("TMP")))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, CreatesAndReplacesLeavingNoTemporaryFile) {
    // Preset, to show that success leaves the error text alone.
    std::string error = "untouched";
    ASSERT_TRUE(platform::ReplaceFile("..\\TMP\\Out.ini", "first\r\n", &error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(ReadFile(RuntimePath("TMP/Out.ini")), "first\r\n");
    // The other spelling replaces the existing file rather than creating a second one, as the
    // single name in the listing shows.
    ASSERT_TRUE(platform::ReplaceFile("..\\tmp\\OUT.INI", "second"));  // same file, other case
    EXPECT_EQ(ReadFile(RuntimePath("TMP/Out.ini")), "second");
    EXPECT_EQ(TmpNames(), (std::vector<std::string>{"Out.ini"}));
}

TEST(ReplaceFile, KeepsPermissionsOfTheReplacedFile) {
    WriteFile(RuntimePath("TMP/perm"), "old");
    ASSERT_EQ(::chmod(RuntimePath("TMP/perm").c_str(), 0640), 0);
    ASSERT_TRUE(platform::ReplaceFile("..\\TMP\\perm", "new"));
    struct stat st {};
    ASSERT_EQ(::stat(RuntimePath("TMP/perm").c_str(), &st), 0);
    // The new contents get the old file's mode, not a default one.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A file its owner made read-only is not replaced, whoever writes: the
// superuser, whom the system lets write anything, and anyone who may write
// the folder, where the system lets the file be renamed over.
TEST(ReplaceFile, AReadOnlyFileIsLeftAsItIs) {
    WriteFile(RuntimePath("TMP/Torvan.ini"), "[Options]\r\n");
    ASSERT_EQ(::chmod(RuntimePath("TMP/Torvan.ini").c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(platform::ReplaceFile("..\\TMP\\torvan.ini", "[Pos_MainWindow]\r\n", &error));
    // The refusal gives the EACCES text, and the contents, mode and folder listing show nothing
    // was touched.
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(ReadFile(RuntimePath("TMP/Torvan.ini")), "[Options]\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(RuntimePath("TMP/Torvan.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // The mode is set back afterwards so the file can be handled by later tests.
    EXPECT_EQ(TmpNames(), (std::vector<std::string>{"Torvan.ini"}));
    ::chmod(RuntimePath("TMP/Torvan.ini").c_str(), 0644);
}

TEST(ReplaceFile, MissingDirectoryFailsWithSystemReason) {
    std::string error;
    EXPECT_FALSE(platform::ReplaceFile("..\\TMP\\nodir\\f.txt", "x", &error));
    EXPECT_EQ(error, std::strerror(ENOENT));
    // A missing directory is not created.
    EXPECT_FALSE(std::filesystem::exists(RuntimePath("TMP/nodir")));
}

TEST(ReplaceFile, FailedWriteLeavesOldFileIntact) {
    WriteFile(RuntimePath("TMP/locked/keep.txt"), "old contents");
    // A folder without write permission stops the temporary file from being created next to the
    // target.
    ASSERT_EQ(::chmod(RuntimePath("TMP/locked").c_str(), 0500), 0);
    // Root ignores the permission, so the folder is made writable again before skipping.
    if (::geteuid() == 0) {
        ::chmod(RuntimePath("TMP/locked").c_str(), 0700);
        GTEST_SKIP() << "root writes into read-only directories";
    }
    std::string error;
    bool replaced = platform::ReplaceFile("..\\TMP\\LOCKED\\keep.txt", "new", &error);
    ::chmod(RuntimePath("TMP/locked").c_str(), 0700);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(ReadFile(RuntimePath("TMP/locked/keep.txt")), "old contents");
    // Only the original file remains, with no temporary file left in the locked folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(RuntimePath("TMP/locked")),
                            std::filesystem::directory_iterator()),
              1);
}

// A write that fails halfway (here: the file size limit) must not leave a
// shortened file behind.
TEST(ReplaceFile, WriteFailingHalfwayLeavesOldFileIntact) {
    WriteFile(RuntimePath("TMP/keep.txt"), "old contents");
    constexpr rlim_t kLimitBytes = 4;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = kLimitBytes;
    // With SIGXFSZ ignored, a write beyond the size limit fails with EFBIG instead of ending the
    // process; the limit and the handler are restored right after the call.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    // 100 bytes against a 4-byte limit make the write fail partway through.
    bool replaced = platform::ReplaceFile("..\\TMP\\KEEP.TXT", std::string(100, 'n'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(ReadFile(RuntimePath("TMP/keep.txt")), "old contents");
    EXPECT_EQ(TmpNames(), (std::vector<std::string>{"keep.txt"}));
}

TEST(ReplaceFile, TargetThatIsADirectoryStaysAndTemporaryIsRemoved) {
    WriteFile(RuntimePath("TMP/target/inner"), "x");
    std::string error;
    // A directory cannot be replaced by a file; the call fails, the directory's contents stay, and
    // the temporary file is removed.
    EXPECT_FALSE(platform::ReplaceFile("..\\TMP\\target", "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(RuntimePath("TMP/target/inner")), "x");
    EXPECT_EQ(TmpNames(), (std::vector<std::string>{"target"}));
}

TEST(StagedFile, ASetOfFilesChangesOnlyWhenCommitted) {
    WriteFile(RuntimePath("TMP/Scope.SDC"), "old header");
    {
        platform::StagedFile header;
        platform::StagedFile values;
        ASSERT_TRUE(header.Open("..\\TMP\\scope.sdc"));
        ASSERT_TRUE(values.Open("..\\TMP\\Scope.DAT"));
        ASSERT_TRUE(header.Write("new header"));
        ASSERT_TRUE(values.Write("1;2"));
        // Only the values file is committed; the header goes out of scope uncommitted.
        ASSERT_TRUE(values.Commit());
        // The header is dropped uncommitted: it keeps its old bytes.
    }
    EXPECT_EQ(ReadFile(RuntimePath("TMP/Scope.SDC")), "old header");
    EXPECT_EQ(ReadFile(RuntimePath("TMP/Scope.DAT")), "1;2");
    // The uncommitted header leaves neither its new contents nor a temporary file behind.
    EXPECT_EQ(TmpNames(), (std::vector<std::string>{"Scope.DAT", "Scope.SDC"}));
}

TEST(OpenFile, ReadsFindExistingFilesWritesKeepSpelling) {
    WriteFile(RuntimePath("TMP/Scope.SDC"), "abc");
    // Read modes find the existing Scope.SDC whatever the case of the given path.
    std::FILE* f = platform::OpenFile("..\\tmp\\scope.sdc", "rt");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 3u);
    std::fclose(f);
    EXPECT_STREQ(buffer, "abc");

    // Appending through a differently cased path extends the same file.
    f = platform::OpenFile("..\\tmp\\SCOPE.sdc", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("d\n", f);  // text modes write bytes as given
    std::fclose(f);
    EXPECT_EQ(ReadFile(RuntimePath("TMP/Scope.SDC")), "abcd\n");

    // A new file keeps the spelling it was given.
    f = platform::OpenFile("..\\tmp\\New.Dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::exists(RuntimePath("TMP/New.Dat")));
}

TEST(OpenFile, MissingFileFailsWithErrno) {
    errno = 0;
    EXPECT_EQ(platform::OpenFile("..\\TMP\\none", "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // An empty or null mode also gives null.
    EXPECT_EQ(platform::OpenFile("..\\TMP\\none", ""), nullptr);
    EXPECT_EQ(platform::OpenFile("..\\TMP\\none", nullptr), nullptr);
}

TEST(RemoveFile, RemovesFilesOnly) {
    WriteFile(RuntimePath("TMP/Gone.txt"), "x");
    std::filesystem::create_directories(RuntimePath("TMP/dir"));
    EXPECT_TRUE(platform::RemoveFile("..\\tmp\\GONE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(RuntimePath("TMP/Gone.txt")));
    // A second removal fails because the file is gone.
    EXPECT_FALSE(platform::RemoveFile("..\\tmp\\GONE.TXT"));
    // Directories are not removed.
    EXPECT_FALSE(platform::RemoveFile("..\\tmp\\dir"));
    EXPECT_TRUE(std::filesystem::exists(RuntimePath("TMP/dir")));
}

// One holder at a time; the file is created empty, its contents never
// touched, and a path that cannot be a file is no hold.
TEST(HoldFile, OneHolderAtATimeAndTheFileUntouched) {
    // Starts at a value the first hold must change, so the check shows that HoldFile sets the
    // outcome.
    platform::FileHoldOutcome outcome = platform::FileHoldOutcome::kUnavailable;
    {
        std::unique_ptr<platform::FileHold> first = platform::HoldFile("..\\TMP\\Held.txt", &outcome);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(outcome, platform::FileHoldOutcome::kHeld);
        EXPECT_EQ(ReadFile(RuntimePath("TMP/Held.txt")), "");
        // The hold does not stop this plain write, and the failed second hold below leaves the
        // written contents in place.
        WriteFile(RuntimePath("TMP/Held.txt"), "first's");
        // Found regardless of case, as every other open of the file.
        EXPECT_EQ(platform::HoldFile("..\\tmp\\HELD.TXT", &outcome), nullptr);
        EXPECT_EQ(outcome, platform::FileHoldOutcome::kHeldElsewhere);
        EXPECT_EQ(ReadFile(RuntimePath("TMP/Held.txt")), "first's");
    }
    // Leaving the scope released the first hold, so the file can be held again, with its contents
    // unchanged.
    EXPECT_NE(platform::HoldFile("..\\TMP\\Held.txt", &outcome), nullptr);
    EXPECT_EQ(outcome, platform::FileHoldOutcome::kHeld);
    EXPECT_EQ(ReadFile(RuntimePath("TMP/Held.txt")), "first's");

    std::filesystem::create_directories(RuntimePath("TMP/dir"));
    // A directory and a file in a missing folder both report kUnavailable, and the missing folder
    // is not created.
    for (const char* path : {"..\\TMP\\dir", "..\\NOPE\\Held.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::HoldFile(path, &outcome), nullptr);
        EXPECT_EQ(outcome, platform::FileHoldOutcome::kUnavailable);
    }
    EXPECT_FALSE(std::filesystem::exists(RuntimePath("NOPE")));
}

TEST(SystemErrorText, IsTheSystemsText) {
    EXPECT_EQ(platform::SystemErrorText(ENOENT), std::strerror(ENOENT));
    // An unknown error number still gives some text.
    EXPECT_FALSE(platform::SystemErrorText(99999).empty());
}

}  // namespace
