#include "app/main/editor_context.h"

#include <utility>

#include "platform/base/reset_hooks.h"

ParameterEditorContext& TheParameterEditorContext() {
    static ParameterEditorContext context;
    return context;
}

void SetParameterEditorContext(std::weak_ptr<ParaBase> base, int mode) {
    TheParameterEditorContext() = {std::move(base), mode};
}

namespace {

platform::ResetHook ResetState([] { TheParameterEditorContext() = {}; });

}  // namespace
