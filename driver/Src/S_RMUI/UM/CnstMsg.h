// The option-constraint message boxes: each composes its text, shows it
// under caption 265 with its style through MessageBoxW and frees it.
// 0 shown (or OK), 1 no text to show (or Cancel); the changed-items
// question answers 8 for Cancel.
#pragma once
#include "CnsMkMsg.h"
#include "platform/wintypes.h"

int CnstMsg_ShowRefusal(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, const CNSTCONFLICT* conflict,
                        const WCHAR* const* proposal);
int CnstMsg_AskConflict(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, const CNSTCONFLICT* conflict,
                        const WCHAR* const* proposal);
int CnstMsg_AskChangeNotice(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                            const CNSTCONFLICT* conflict);
int CnstMsg_ShowCannotSelect(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                             const CNSTCONFLICT* conflict);
int CnstMsg_ShowNotAvailable(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, int kind);
int CnstMsg_ShowInfo(HWND owner, const CNSTCONTEXT* ctx, const CNSTCONFLICT* conflict);
int CnstMsg_ShowRange(HWND owner, const CNSTCONTEXT* ctx, WORD item, const WCHAR* name, const void* min,
                      const void* max, long divisor, int form, WORD type);
// flags 0x10: information only, no Cancel.
int CnstMsg_AskPaperFit(HWND owner, const CNSTCONTEXT* ctx, DWORD flags, const ITEMVALUE* changed, const WORD* ids,
                        int count);
int CnstMsg_AskChangedItems(HWND owner, const CNSTCONTEXT* ctx, const WORD* ids, int count);
