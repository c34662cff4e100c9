/*
 * Pairs each text builder with a box style and reduces the box's answer to a small status. The
 * builder's text goes straight into Tell or Ask, and both pass it to Show, which frees it, so no
 * caller may use the text afterwards.
 */
#include "CnstMsg.h"

#include "TzPD.h"
#include "platform/winmsgbox.h"
#include "psmem.h"

namespace {

// Shows text (freed here) under caption 265; the box's answer, or 0 when
// there was no text.
int Show(HWND owner, WCHAR* text, UINT style) {
  // The text must come from the psmem allocator, because it is released with psmem_memfree once
  // the box closes.
  if (!text) return 0;
  WCHAR caption[CNSMSG_NAME_CHARS];
  CnsMkMsg_LoadString(TzPD_GetResourceModule(), 265, caption);
  const int answer = MessageBoxW(owner, text, caption, style);
  psmem_memfree(text, __FILE__, __LINE__);
  return answer;
}

// A box with OK alone: 0 once shown.
int Tell(HWND owner, WCHAR* text, UINT style) { return text && Show(owner, text, style) ? 0 : 1; }

// A question: 0 for OK, else `cancel` (also when nothing could be shown).
int Ask(HWND owner, WCHAR* text, UINT style, int cancel) {
  // Missing text gives 1 whatever the cancel code is. The changed-items question can so tell
  // nothing to ask (1) from Cancel (8).
  if (!text) return 1;
  return Show(owner, text, style | MB_OKCANCEL) == IDOK ? 0 : cancel;
}

HMODULE Res() { return TzPD_GetResourceModule(); }

}  // namespace

int CnstMsg_ShowRefusal(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, const CNSTCONFLICT* conflict,
                        const WCHAR* const* proposal) {
  // The same builder serves refusal and question; the flag is 0 here and 1 in CnstMsg_AskConflict.
  return Tell(owner, CnsMkMsg_BuildConflictText(Res(), ctx, changed, conflict, 0, proposal), MB_ICONWARNING);
}

int CnstMsg_AskConflict(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, const CNSTCONFLICT* conflict,
                        const WCHAR* const* proposal) {
  return Ask(owner, CnsMkMsg_BuildConflictText(Res(), ctx, changed, conflict, 1, proposal), MB_ICONINFORMATION, 1);
}

int CnstMsg_AskChangeNotice(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                            const CNSTCONFLICT* conflict) {
  return Ask(owner, CnsMkMsg_BuildChangeNotice(Res(), ctx, changed, conflict), MB_ICONINFORMATION, 1);
}

int CnstMsg_ShowCannotSelect(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                             const CNSTCONFLICT* conflict) {
  return Tell(owner, CnsMkMsg_BuildCannotSelect(Res(), ctx, changed, conflict), MB_ICONWARNING);
}

// kind is the conflict's severity, 10 or 11, when CnstHndl_ResolveConflict calls this.
int CnstMsg_ShowNotAvailable(HWND owner, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, int kind) {
  return Tell(owner, CnsMkMsg_BuildNotAvailable(Res(), ctx, changed, kind), MB_ICONWARNING);
}

int CnstMsg_ShowInfo(HWND owner, const CNSTCONTEXT* ctx, const CNSTCONFLICT* conflict) {
  return Tell(owner, CnsMkMsg_BuildItemSetting(Res(), ctx, conflict), MB_ICONINFORMATION);
}

// min and max point to values whose width follows type: CnstRang_CheckRange passes 16-bit bounds
// with type 2 and 32-bit bounds with type 5.
int CnstMsg_ShowRange(HWND owner, const CNSTCONTEXT* ctx, WORD item, const WCHAR* name, const void* min,
                      const void* max, long divisor, int form, WORD type) {
  return Tell(owner, CnsMkMsg_BuildRangeText(Res(), ctx, item, name, min, max, divisor, form, type), MB_ICONWARNING);
}

int CnstMsg_AskPaperFit(HWND owner, const CNSTCONTEXT* ctx, DWORD flags, const ITEMVALUE* changed, const WORD* ids,
                        int count) {
  WCHAR* text = CnsMkMsg_BuildPaperFitText(Res(), ctx, flags, changed, ids, count);
  // Without a Cancel button the result is 0 as soon as the box was shown.
  if (flags & 0x10) return Tell(owner, text, MB_ICONINFORMATION);
  return Ask(owner, text, MB_ICONINFORMATION, 1);
}

int CnstMsg_AskChangedItems(HWND owner, const CNSTCONTEXT* ctx, const WORD* ids, int count) {
  return Ask(owner, CnsMkMsg_BuildChangedList(Res(), ctx, ids, count), MB_ICONINFORMATION, 8);
}
