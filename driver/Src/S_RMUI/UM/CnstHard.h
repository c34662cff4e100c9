// The checks of the constraint handler that the model's rules do not cover:
// fixed ranges, installed options, the stamp count, the clearing proposal
// for item 297 and the paper-fit test.
#pragma once
#include "CnstUtil.h"
#include "platform/wintypes.h"

// One further setting a resolution writes when it is applied. value: a
// tracked block with the number, or the tracked text itself for type 6.
struct EXTRASETTING {
  SHORT id;
  SHORT type;
  void* value;
};

// What a check hands the resolution: the two lines of a clearing proposal
// and its extra settings, all tracked; freed with CnstHard_FreeProposal.
struct CNSTPROPOSAL {
  WCHAR* line1;
  WCHAR* line2;
  INT extraCount;
  EXTRASETTING* extras;
};
void CnstHard_FreeProposal(CNSTPROPOSAL* p);

// mode 1 writes the value when it passes; 0 only checks. Status 1, 2, 3, 4,
// 6 (no check for the item) or 10.
int CnstHard_CheckItem(int mode, HWND page, HANDLE printer, const CNSTCONTEXT* ctx, const ITEMVALUE* value,
                       CNSTPROPOSAL* proposal, CNSTCHANGED* changed);
// 2 no memory (nothing kept), 1 item 297 unreadable, 0 built.
int CnstHard_BuildClearingProposal(const CNSTCONTEXT* ctx, CNSTPROPOSAL* proposal);
// 0 fits, 13 does not fit, 14 fits with room to spare (ids: a new
// 0-terminated list of the items the box names), 1 failure.
int CnstHard_EvaluatePaperFit(const CNSTCONTEXT* ctx, WORD changed, WORD** ids);
// 4, 3 (cancelled in mode 0, or no text) or 1.
int CnstHard_CheckPaperFit(int mode, HWND page, const CNSTCONTEXT* ctx, const ITEMVALUE* value);
