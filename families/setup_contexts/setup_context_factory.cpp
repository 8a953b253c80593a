/*
 * Builds the concrete setup context class for a device family number over a copy of the given
 * base, online or offline, and hands the caller sole ownership. Families 5, 6 and 7 share one
 * class, and every family not listed gives null, which callers must test for.
 */
#include "families/setup_contexts/setup_context_factory.h"

#include "families/setup_contexts/marlo_setup_context.h"
#include "families/setup_contexts/pesco_setup_context.h"
#include "families/setup_contexts/ruvex_setup_context.h"
#include "families/setup_contexts/zov_setup_context.h"

std::unique_ptr<DeviceSetupContext> CreateSetupContextForFamily(int family, GwCore* window, const ParaBase& base,
                                                                bool online) {
    switch (family) {
        case 3:
            return std::make_unique<MarloSetupContext>(window, base, online);
        case 4:
            return std::make_unique<RuvexSetupContext>(window, base, online);
        case 5:
        case 6:
        case 7:
            return std::make_unique<PescoSetupContext>(window, base, online);
        case 8:
            return std::make_unique<ZovSetupContext>(window, base, online);
        default:
            return nullptr;
    }
}
