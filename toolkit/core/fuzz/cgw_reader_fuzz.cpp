// Fuzz target of the definition-file reader and the window loader: any
// bytes give windows or an error, never a crash; the same text read twice
// gives the same definitions, and a window loaded by a name is that name's.
#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/fuzz/same_definitions.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_definition.h"
#include "toolkit/core/gw_rcmgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const GwParseResult parsed = gwfuzz::ParseTwice(text);
    if (parsed.ok && GwRcMgr::use_text(text, "fuzz.cgw")) {
        GwRcMgr::set_language(49);
        for (const auto& window : parsed.file.windows) {
            GwCore* w = GwRcMgr::load(nullptr, window->name.c_str(), 1);
            if (w == nullptr) continue;
            gwfuzz::RequireNamed(*w, window->name);
            w->show();
            w->destroy();
        }
    }
    GwRcMgr::reset();
    return 0;
}
