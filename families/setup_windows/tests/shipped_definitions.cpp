/*
 * Helpers for the tests that read the shipped .cgw definition files in TORVAN_UI_DIR/bin: they
 * parse those files with the toolkit's parser, walk nested definitions, or load named files into
 * the resource manager. Parse and load failures are non-fatal test failures, so callers still get
 * whatever parsed or loaded.
 */
#include "families/setup_windows/tests/shipped_definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/main/window_call_dispatch.h"
#include "families/setup_windows/setup_main_window.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_rcmgr.h"

namespace devicewintest {

namespace {

std::string ShippedPath(const std::string& file) { return std::string(TORVAN_UI_DIR) + "/bin/" + file; }

}  // namespace

std::vector<GwDefinitionFile> ShippedDefinitionFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TORVAN_UI_DIR) + "/bin")) {
        if (entry.path().extension() == ".cgw") names.push_back(entry.path().filename().string());
    }
    // The directory iterator gives no fixed order, so sorting keeps the file order, and the test
    // output, the same on every run.
    std::sort(names.begin(), names.end());
    std::vector<GwDefinitionFile> parsed;
    for (const std::string& name : names) {
        GwParseResult result = GwParseDefinitions(testsupport::ReadFile(ShippedPath(name)), name);
        EXPECT_TRUE(result.ok) << name << ":" << result.error_line << " " << result.error;
        // The result is pushed even when parsing failed, so there is one entry for each .cgw file.
        parsed.push_back(std::move(result.file));
    }
    return parsed;
}

std::vector<GwDefinition> ParsedDefinitions(const std::string& text, const std::string& file) {
    const GwParseResult result = GwParseDefinitions(text, file);
    EXPECT_TRUE(result.ok) << file << ":" << result.error_line << " " << result.error;
    std::vector<GwDefinition> definitions;
    // Each top-level definition is copied, so the returned vector does not depend on the parse
    // result's lifetime.
    for (const auto& window : result.file.windows) definitions.push_back(*window);
    return definitions;
}

void ForEachDefinition(const GwDefinition& def, const std::function<void(const GwDefinition&)>& visit) {
    visit(def);
    // Pre-order: a definition is visited before its children, and children in their declared
    // order.
    for (const GwDefinition& child : def.children) ForEachDefinition(child, visit);
}

bool UseShippedFiles(const std::vector<const char*>& files) {
    bool used = true;
    for (const char* file : files) {
        const bool ok = GwRcMgr::use_text(testsupport::ReadFile(ShippedPath(file)), file);
        EXPECT_TRUE(ok) << file;
        // The loop goes on after a failure, so every file that fails to load is reported.
        used = used && ok;
    }
    return used;
}

// Each name is bound to its callback through WithCallContext, and the list ends in a null pair.
const GwFuncDesc kSetupMainCallbacks[] = {
    {"Create_CB_3_SetupMain", WithCallContext<Create_CB_3_SetupMain>},
    {"Create_CB_4_SetupMain", WithCallContext<Create_CB_4_SetupMain>},
    {"Create_CB_5_SetupMain", WithCallContext<Create_CB_5_SetupMain>},
    {"Show_CB_3_SetupMain", WithCallContext<Show_CB_3_SetupMain>},
    {"Show_CB_4_SetupMain", WithCallContext<Show_CB_4_SetupMain>},
    {"Show_CB_5_SetupMain", WithCallContext<Show_CB_5_SetupMain>},
    {nullptr, nullptr},
};

}  // namespace devicewintest
