/*
 * The four state checks share Refuse, so each shows the same error message and answers false;
 * changing Refuse changes all four.
 */
#include "families/setup_contexts/tmp_base_context.h"

#include "app/services/message_box.h"

bool TmpBaseContext::Refuse() {
    ShowErrorMessage(kTmpContextCheckMessage, nullptr);
    return false;
}

bool TmpBaseContext::CheckStatusWordBit() { return Refuse(); }
bool TmpBaseContext::CheckStatusWordBitAlt() { return Refuse(); }
bool TmpBaseContext::CheckModeSelection() { return Refuse(); }
bool TmpBaseContext::CheckModeSelectionAlt() { return Refuse(); }
