// The option-constraint handler of the pages: every picked value passes it.
// It runs the module's own checks, resolves the conflict record the
// settings library filled (apply, refuse, ask, inform), applies the
// consequences and hands back the ids of every item that changed.
#pragma once
#include "CnstHard.h"
#include "CnstHndl.h"
#include "platform/wintypes.h"

// 4 applied (*out: a new 0-terminated list), 3 not applied, 10 refused after
// a warning, 1 failure, 2 no memory; 0 for items 7 and 295 without a value.
int CnstHndl_HandleItemChange(HWND page, HANDLE printer, CDDDFINFO* data, void* devmode, void* printerData, WORD item,
                              WORD type, const void* value, WORD** out, CNSTCONFLICT* conflict);
// 0 OK, 8 Cancel, 1 nothing to ask.
int CnstHndl_ConfirmChangedItems(HWND page, CDDDFINFO* data, void* devmode, void* printerData, const WORD* ids,
                                 int count);
int CnstHndl_ResolveConflict(HWND page, const CNSTCONTEXT* ctx, const ITEMVALUE* value, const CNSTPROPOSAL* proposal,
                             CNSTCHANGED* changed, const CNSTCONFLICT* conflict);
// 4, or 1 on failure.
int CnstHndl_ApplyResolution(HWND page, const CNSTCONTEXT* ctx, const ITEMVALUE* value,
                             const CNSTPROPOSAL* proposal, CNSTCHANGED* changed, const CNSTCONFLICT* conflict);
