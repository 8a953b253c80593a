// Fuzz target of the definition-file reader and the window loader: any
// bytes give windows or an error, never a crash; the same text read twice
// gives the same definitions, and a window loaded by a name is that name's.
// The same bytes also write a definition text, which must read as exactly
// the windows written and load them with the children written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/fuzz/same_definitions.h"
#include "toolkit/core/fuzz/written_definitions.h"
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

    const std::vector<GwKind> frames = {GwAPPLFRAME_CLASS, GwDIALOGFRAME_CLASS};
    const std::vector<GwKind> widgets = {GwCONTAINER_CLASS,
                                         GwLABEL_CLASS,
                                         GwEDIT_CLASS,
                                         GwPUSHBUTTON_CLASS,
                                         GwCHECK_CLASS,
                                         GwSLIDER_CLASS,
                                         GwMULTILIST_CLASS,
                                         GwCOMBO_CLASS,
                                         GwPICTURE_CLASS,
                                         GwTEXT_CLASS,
                                         GwRADIOGROUP_CLASS,
                                         GwRADIO_CLASS};
    gwfuzz::RequireReadAsWritten(gwfuzz::DefinitionWriter(data, size, frames, widgets).Write(), 49);
    return 0;
}
