/*
 * Drives the debug watch window through the toolkit test driver and checks what it records: file
 * requests, widget texts, message boxes and profile values. The tests cover choosing a MAP file
 * and refreshing the watched rows, conversion errors and the invalid-file note, storing the watch
 * list in the "DEBUG_Addresses_5000" profile section at exit and restoring it at the next show, a
 * show without a device, and adding and deleting rows from symbols and typed addresses. Each test
 * starts from the DebugWatchTest fixture, which supplies the cache, MAP file and helper accessors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/app_files.h"
#include "app/services/window_handler.h"
#include "service/debugwatch/debug_watch.h"
#include "service/debugwatch/debug_watch_testing.h"
#include "service/debugwatch/tests/debug_watch_fixture.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace watchtest {
namespace {

using Strings = std::vector<std::string>;

// The nine cache names in file order, less the second "pos_actual", which the window leaves out.
const Strings kDistinctNames = {
    "motor_speed", "pos_actual", "pos_target", "far_kind_ok", "right_only", "edge_left", "edge_right", "exact_68"};

std::string ProfileValue(const char* section, const char* key) {
    GwProfile* profile = MainProfile();
    if (profile == nullptr || !profile->select_section(section) || !profile->key_exists(key)) return "<none>";
    return profile->read(key);
}

// Texts a widget of the named window was given, in order.
Strings TextsIn(const std::string& window, const std::string& what = "text") {
    Strings texts;
    for (const GwEffect& effect : gwtest::Effects(what)) {
        // Widgets are matched by their path containing the window's name, so every child of that
        // window counts.
        if (effect.widget.find(window) != std::string::npos) texts.push_back(effect.value);
    }
    return texts;
}

class DebugWatchWindowTest : public DebugWatchTest {};

TEST_F(DebugWatchWindowTest, ANewMapFileFillsTheNamesAndMovesTheWatchedRows) {
    InstallMapFile();
    GwCore* window = OpenWatch();
    ASSERT_NE(window, nullptr);
    // Rows are "address|name|type|value"; the address column is rewritten from the new cache.
    List(window)->add_row("1|pos_target|int16|7");
    List(window)->add_row("2|gone|word|");
    // An address with no name: the refresh drops it, as the expectation below shows.
    List(window)->add_row("F01236||word|");

    // The answer is queued before the click because the chooser opens inside it.
    gwtest::AnswerFile(kMapProgramPath);
    ASSERT_TRUE(gwtest::Click(window->child("MapFile")));

    const GwFileRequest& request = GwRecorder::FileRequests().back();
    EXPECT_EQ(request.title, "MAP-Datei wählen");
    EXPECT_NE(request.filter.find("*.map"), std::string::npos);
    EXPECT_EQ(request.directory, "..\\FIRMDATA");
    // The chosen directory is stored with a trailing backslash, unlike the one the chooser was
    // given.
    EXPECT_EQ(ProfileValue("Directories", "DebugSymbolDir"), "..\\FIRMDATA\\");
    // The cache is compared byte for byte with the golden file.
    EXPECT_EQ(TreeFile(kCacheFile), TestFile("golden/MAPFILE_5_V2_15.TMP"));

    // The later "pos_actual" is dropped; the first name is selected.
    EXPECT_EQ(SymbolNames(window), kDistinctNames);
    EXPECT_EQ(SymbolNamesOf(window)->selected_index(), 0);
    EXPECT_EQ(SymbolNamesOf(window)->text(), "motor_speed");
    // A row keeps its type and gets its symbol's new address; rows whose
    // name is gone (or that never had one) go.
    EXPECT_EQ(Rows(window), (Strings{"00F01238|pos_target|int16|"}));

    const Strings shown = TextsIn("ProgressMessage");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Lade Symbolinformationen ..."), shown.end());
    const Strings activity = TextsIn("StateMessage");
    EXPECT_NE(std::find(activity.begin(), activity.end(), "Update der Symboladressen ..."), activity.end());
    // Nine cache lines: reading, sorting out and filling each start a third.
    EXPECT_EQ(TextsIn("ProgressMessage", "value"), (Strings{"0", "0", "9", "18"}));
    // No box was shown for the whole conversion.
    EXPECT_TRUE(gwtest::Boxes().empty());

    // The next chooser starts where the last one ended.
    gwtest::CancelFile();
    ASSERT_TRUE(gwtest::Click(window->child("MapFile")));
    // The second request starts from the profile value written by the first choice.
    EXPECT_EQ(GwRecorder::FileRequests().back().directory, "..\\FIRMDATA\\");
}

TEST_F(DebugWatchWindowTest, ConversionErrorsShowTheirTextThenTheInvalidFileNote) {
    GwCore* window = OpenWatch();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* name;
        // With cacheBlocked, the map text "" stands for copying the fixture MAP file, so only the
        // write of the cache can fail.
        const char* map;  // null: no MAP file
        bool cacheBlocked;
        const char* error;
    };
    const Case cases[] = {
        {"no MAP file", nullptr, false, "Cannot open File ´..\\FIRMDATA\\fw215.map´!"},
        {"cache not creatable", "", true, "Cannot create File ´..\\TMP\\MAPFILE_5_V2_15.TMP´!"},
        {"no symbol table", "Interrupt table:\n", false, "Bad format of mapfile ´..\\FIRMDATA\\fw215.map´ !"},
        {"no interrupt table",
         "Symbol table   :\nx........ 0001 00F01234h VAR\n",
         false,
         "Bad format of mapfile ´..\\FIRMDATA\\fw215.map´ !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's MAP file, so the "no MAP file" case and every later one
        // start clean.
        RemoveTreeFile(kMapFile);
        if (c.map != nullptr) WriteTreeFile(kMapFile, *c.map != '\0' ? c.map : TestFile("fixtures/fw215.map"));
        // A directory at the cache file's path makes replacing the file fail.
        if (c.cacheBlocked) std::filesystem::create_directories(testsupport::RuntimePath(kCacheFile));
        // Only the boxes this case adds are compared, since the window stays open across cases.
        const size_t before = gwtest::Boxes().size();
        gwtest::AnswerFile(kMapProgramPath);
        ASSERT_TRUE(gwtest::Click(window->child("MapFile")));
        const Strings all = BoxTexts();
        // Each failure gives its error box first, then the note that the symbol file is invalid.
        EXPECT_EQ(Strings(all.begin() + static_cast<long>(before), all.end()),
                  (Strings{std::string("error: ") + c.error, "info: Die Symboldatei ist ungültig"}));
        EXPECT_FALSE(DebugWatchStateForTesting().Symbols->IsValid());
        // remove_all deletes the blocking directory or a cache the case wrote, so the next case
        // starts without either.
        std::filesystem::remove_all(testsupport::RuntimePath(kCacheFile));
    }
}

TEST_F(DebugWatchWindowTest, ExitStoresTheListAndTheNextShowRestoresEveryRow) {
    InstallCache();
    GwCore* window = OpenWatch();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SymbolNames(window), kDistinctNames);
    EXPECT_TRUE(List(window)->is_timer_running());
    EXPECT_EQ(List(window)->timer_interval(), 500u);
    List(window)->add_row("00F01238|pos_target|word|5");
    List(window)->add_row("00F01300|io_buffer|byte|");
    List(window)->add_row("F01230||usign8|");
    GwProfile* profile = MainProfile();
    ASSERT_TRUE(profile->select_section("DEBUG_Addresses_5000", true));
    // A stale key written beforehand shows that the exit rewrites the whole section rather than
    // adding to it.
    profile->write("Address7", "00F01234");

    ASSERT_TRUE(gwtest::Close(window));
    ASSERT_TRUE(profile->select_section("DEBUG_Addresses_5000"));
    // Three rows with two keys each; Address7 is gone.
    EXPECT_EQ(profile->key_count(), 6);
    const std::pair<const char*, const char*> stored[] = {
        {"Address0", "00F01238"},
        {"DataType0", "word"},
        {"Address1", "00F01300"},
        {"DataType1", "byte"},
        {"Address2", "F01230"},
        {"DataType2", "usign8"},
    };
    for (const auto& [key, value] : stored) EXPECT_EQ(ProfileValue("DEBUG_Addresses_5000", key), value) << key;
    EXPECT_EQ(TheWindowHandler().FindByName(kDebugWatchFrame), nullptr);
    // Closing removes the window from the handler, leaving none.
    EXPECT_EQ(TheWindowHandler().Count(), 0);

    window = OpenWatch();
    ASSERT_NE(window, nullptr);
    // A row whose address has no symbol comes back without a name, so that
    // the next exit does not drop it.
    EXPECT_EQ(Rows(window), (Strings{"00F01238|pos_target|word|", "00F01300||byte|", "F01230|pos_actual|usign8|"}));
    EXPECT_EQ(SymbolNames(window), kDistinctNames);  // shown again: no name twice
    EXPECT_TRUE(gwtest::Boxes().empty());
}

// Without symbols the stored list still comes back (a row without its type
// takes the current one), and the next exit stores it again.
TEST_F(DebugWatchWindowTest, WithoutACacheTheStoredListComesBackAndStays) {
    // The true argument creates the section when it is missing.
    MainProfile()->select_section("DEBUG_Addresses_5000", true);
    MainProfile()->write("Address0", "1000");
    MainProfile()->write("Address1", "00F01238");
    MainProfile()->write("DataType1", "int16");
    GwCore* window = OpenWatch();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SymbolNames(window).empty());
    // "Address0" has no "DataType0", so its row takes the current type, "word".
    EXPECT_EQ(Rows(window), (Strings{"1000||word|", "00F01238||int16|"}));
    EXPECT_TRUE(gwtest::Boxes().empty());
    // The show leaves the cursor as the arrow.
    EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);

    ASSERT_TRUE(gwtest::Close(window));
    const std::pair<const char*, const char*> stored[] = {
        {"Address0", "1000"}, {"DataType0", "word"}, {"Address1", "00F01238"}, {"DataType1", "int16"}};
    for (const auto& [key, value] : stored) EXPECT_EQ(ProfileValue("DEBUG_Addresses_5000", key), value) << key;
    window = OpenWatch();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Rows(window), (Strings{"1000||word|", "00F01238||int16|"}));
}

TEST_F(DebugWatchWindowTest, WithoutADeviceTheShowSaysSoOnce) {
    InstallCache();
    // Uncoupling before the show exercises the show-time check.
    main_->UncoupleDevice(maintest::kAddress);
    GwCore* window = OpenWatch();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(BoxTexts(), (Strings{"info: No device is online!"}));
    EXPECT_TRUE(SymbolNames(window).empty());
    // Without a device the refresh timer is never started.
    EXPECT_FALSE(List(window)->is_timer_running());
}

TEST_F(DebugWatchWindowTest, SymbolsAndAddressesBecomeRows) {
    InstallCache();
    GwCore* window = OpenWatch();
    ASSERT_NE(window, nullptr);

    // The dialog closed without a choice keeps "word".
    gwtest::AnswerModal(GwRESULT_CANCEL, kDebugOptionsDialog);
    ASSERT_TRUE(gwtest::Click(window->child("SetSymbol")));
    // The first symbol is selected at the show, so its name and address form the row.
    EXPECT_EQ(Rows(window), (Strings{"00F01234|motor_speed|word|"}));

    ASSERT_TRUE(gwtest::Select(window->child(kSymbolNameField), 2));
    // Selecting a name fills in its address.
    EXPECT_EQ(gwtest::Text(window->child(kSymbolAddressField)), "00F01238");
    ChooseType("int16");
    ASSERT_TRUE(gwtest::Click(window->child("SetSymbol")));
    EXPECT_EQ(Rows(window).back(), "00F01238|pos_target|int16|");
    // A chosen type becomes the current one for the next rows.
    EXPECT_EQ(DebugWatchStateForTesting().CurrentType, "int16");

    // An address without a symbol asks for the type and watches it unnamed.
    ASSERT_TRUE(gwtest::Replace(window->child(kSymbolAddressField), "F01236"));
    ChooseType("word");
    ASSERT_TRUE(gwtest::Click(window->child("SetAddress")));
    EXPECT_EQ(Rows(window).back(), "F01236||word|");
    // An unnamed address also clears the name field.
    EXPECT_EQ(SymbolNamesOf(window)->text(), "");

    // A symbol's address shows its name and adds nothing.
    ASSERT_TRUE(gwtest::Replace(window->child(kSymbolAddressField), "f01238"));
    ASSERT_TRUE(gwtest::Click(window->child("SetAddress")));
    EXPECT_EQ(SymbolNamesOf(window)->text(), "pos_target");
    EXPECT_EQ(Rows(window).size(), 3u);
    // Every queued answer was used, so the symbol's address did not open the type dialog.
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);

    // Delete takes the selected row, and nothing without a selection.
    ASSERT_TRUE(gwtest::Select(window->child(kWatchList), 1));
    ASSERT_TRUE(gwtest::Click(window->child("DeleteSymbol")));
    EXPECT_EQ(Rows(window), (Strings{"00F01234|motor_speed|word|", "F01236||word|"}));
    List(window)->deselect_all();
    // A click with no row selected deletes nothing.
    ASSERT_TRUE(gwtest::Click(window->child("DeleteSymbol")));
    EXPECT_EQ(Rows(window).size(), 2u);
    EXPECT_TRUE(gwtest::Boxes().empty());
}

}  // namespace
}  // namespace watchtest
