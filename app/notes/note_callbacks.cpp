/*
 * Names the two note callbacks in a static table that ends with a null pair.
 */
#include "app/notes/note_callbacks.h"

#include "app/notes/risk_note.h"

const GwFuncDesc* NotesGeneralCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_DontShowRiskNote_Tuning", CB_DontShowRiskNote_Tuning},
        {"CB_CenterMessage", CB_CenterMessage},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
