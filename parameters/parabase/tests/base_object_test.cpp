// The base object itself: construction, progress slots, error messages from
// the message file (and from hostile or missing texts), and the write lock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "parameters/parabase/tests/parabase_fixture.h"

namespace {

using parabasetest::Define;
using parabasetest::ParaBaseTest;

// Adds nothing of its own, so each test here runs with the setup and teardown that ParaBaseTest
// gives it.
class BaseObjectTest : public ParaBaseTest {};

// A base whose message templates are given by the test.
class TemplateBase : public ParaBase {
public:
    using ParaBase::SetMessage;
    // Returns tmpl for every code, so a test can hand any template to the message formatting of
    // ParaBase; the returned pointer is only good while tmpl is unchanged.
    const char* GetErrorText(int) const override { return tmpl.c_str(); }
    std::string tmpl;
};

TEST_F(BaseObjectTest, EmptyBaseHasNoBusNoFilesAndItsScratchPaths) {
    // Set to true before the base is built, so the check below shows that building a ParaBase
    // resets it to false.
    DevicesUncoupled = true;
    ParaBase base;
    EXPECT_FALSE(DevicesUncoupled);
    EXPECT_EQ(base.GetBus(), nullptr);
    EXPECT_EQ(base.TableLoaded, 0);
    EXPECT_EQ(base.CurrentParameter, 0);
    for (int i = 0; i < kFilePathCount; ++i) EXPECT_STREQ(base.GetPath(i), "");
    // The scratch paths are fixed relative names and do not follow from the empty file paths
    // checked above.
    EXPECT_STREQ(base.GetScratchPath(0), "..\\TMP\\Scope.HEX");
    EXPECT_STREQ(base.GetScratchPath(1), "..\\TMP\\Scope.DAT");
    EXPECT_STREQ(base.GetScratchPath(2), "..\\TMP\\Scope.SDC");
    EXPECT_FALSE(base.IsPresent(0));

    // A 400-character path is cut to kParaPathSize - 1 characters, which leaves room for the
    // terminator.
    base.SetPath(kDFilePath, std::string(400, 'p').c_str());
    EXPECT_EQ(std::strlen(base.GetPath(kDFilePath)), size_t{kParaPathSize - 1});
}

TEST_F(BaseObjectTest, CancelRequestStopsTheNextProgressStepOnce) {
    ParaBase base;
    EXPECT_TRUE(base.ContinueProgress(10.0f));
    // A pending cancel makes only the next step return false and resets CancelRequested to 0, so
    // the step after it goes on again.
    base.CancelRequested = 1;
    EXPECT_FALSE(base.ContinueProgress(20.0f));
    EXPECT_EQ(base.CancelRequested, 0);
    EXPECT_TRUE(base.ContinueProgress(30.0f));
}

TEST_F(BaseObjectTest, MessageTemplatesComeFromTheMessageFile) {
    ParaBase base;
    EXPECT_STREQ(base.GetErrorText(6), "There's no valid parameter on number %d");
    EXPECT_STREQ(base.GetErrorText(0x10019), "No bus attached to this parameterbase");
    Define(base, {.number = 17, .name = "MODE", .type = kTypeUsign8, .maximum = 3});
    EXPECT_EQ(base.SetValueU32(17, 4), kParaOutOfRange);
    // 4 is above the maximum of 3, so the call returns kParaOutOfRange and the template is filled
    // with the number, the name and the value.
    EXPECT_STREQ(base.MessageBuffer, "New Value for parameter 17-MODE  (4 ) is out of valid range");
}

TEST_F(BaseObjectTest, WithoutMessageFileTheProgramsOwnTextsAreUsed) {
    // With the application files closed there is no message file, so both messages below come from
    // the built-in texts.
    CloseApplicationFiles();
    ParaBase base;
    uint32_t v = 0;
    EXPECT_EQ(base.GetValueU32(7, &v), kParaNoParameter);
    EXPECT_STREQ(base.MessageBuffer, "There's no valid parameter on number 7");
    Define(base, {.number = 7, .name = "SPEED", .type = kTypeInt16});
    // The parameter is INT16 but is read through the U32 getter, so the mismatch message names
    // both types.
    EXPECT_EQ(base.GetValueU32(7, &v), kParaTypeMismatch);
    EXPECT_STREQ(base.MessageBuffer,
                 "Mismatch by type (INT16) of parameter 7-SPEED and type of delivered variable "
                 "((usign32)) of actual function");
}

TEST_F(BaseObjectTest, HostileTemplatesNeverReachTheFormatterUnchecked) {
    struct Case {
        const char* tmpl;
        const char* message;  // of GetValueU32 on an absent parameter 9
    };
    // A template is used only when its conversions fit the single integer argument, as in the two
    // cases that give "No. 9" and "Number 9!"; the other templates here yield the built-in text.
    const Case cases[] = {
        {"%s%s%s%s%n", "There's no valid parameter on number 9"},  // falls back to the own text
        {"No. %d", "No. 9"},
        {"%d %d", "There's no valid parameter on number 9"},
        {"%p", "There's no valid parameter on number 9"},
        {"Number %u!", "Number 9!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        // A fresh base for each case, so a message from one case cannot carry over into the next.
        TemplateBase base;
        base.tmpl = c.tmpl;
        uint32_t v = 0;
        EXPECT_EQ(base.GetValueU32(9, &v), kParaNoParameter);
        EXPECT_STREQ(base.MessageBuffer, c.message);
    }
    // A code without own text keeps the checked text; a huge field stays in
    // the buffer.
    TemplateBase base;
    base.tmpl = "%4000s|%s";
    EXPECT_EQ(base.WriteBusParameter(1, 0, 1), kParaNoBus);
    // The rejected template is stored as literal text and never formatted, so "%4000s|%s" comes
    // out unchanged.
    EXPECT_EQ(std::string(base.MessageBuffer), "%4000s|%s");
    Define(base, {.number = 1, .name = "A", .type = kTypeUsign8});
    base.tmpl = "%4000s";
    base.SetMessage(kParaEmptyGroup, {"x"});
    // Filled in, %4000s would give 4000 characters; the message stops at kMessageBufferSize - 1
    // characters.
    EXPECT_EQ(std::strlen(base.MessageBuffer), size_t{kMessageBufferSize - 1});
}

TEST(ParaWriteLock, OnlyTheHolderChangesTheLock) {
    ParaWriteLock lock;
    EXPECT_FALSE(lock.IsHeld());
    // While nobody holds the lock, both Protect and AllowNextWrite fail.
    EXPECT_FALSE(lock.Protect(5, 10));
    EXPECT_FALSE(lock.AllowNextWrite(5));
    ASSERT_TRUE(lock.Acquire(5));
    // While owner 5 holds the lock, owner 6 can neither take it nor protect anything nor release
    // it.
    EXPECT_FALSE(lock.Acquire(6));
    EXPECT_FALSE(lock.Protect(6, 10));
    EXPECT_FALSE(lock.Release(6));
    EXPECT_TRUE(lock.Protect(5, 10));
    // Number 10 is accepted for protection while 1000 is refused.
    EXPECT_FALSE(lock.Protect(5, 1000));
    EXPECT_TRUE(lock.IsProtected(10));
    EXPECT_FALSE(lock.IsProtected(11));
    EXPECT_FALSE(lock.IsProtected(-1));
    // A write permission exists only after the holder allows it, and a single take uses it up.
    EXPECT_FALSE(lock.TakeWritePermission());
    EXPECT_TRUE(lock.AllowNextWrite(5));
    EXPECT_TRUE(lock.TakeWritePermission());
    EXPECT_FALSE(lock.TakeWritePermission());
    // Releasing clears the holder and the protection of 10, so owner 6 can then acquire the lock.
    EXPECT_TRUE(lock.Release(5));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.IsProtected(10));
    EXPECT_TRUE(lock.Acquire(6));
}

}  // namespace
