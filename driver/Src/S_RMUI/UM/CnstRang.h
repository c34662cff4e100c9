// Range checks of the items whose bounds the model's data file gives.
#pragma once
#include "CnstUtil.h"
#include "platform/wintypes.h"

// How the page shows an item's range: decimals n (divisor 10^n), a unit
// conversion of the page (multiplier / divisor applied to both bounds), the
// control's flag 0x400 and the sheet's inch display.
struct CNSTRANGEVIEW {
  INT decimals;
  INT convertMul;  // 0: no conversion
  INT convertDiv;
  INT inchControl;
  INT inchDisplay;
};
// The page side answers for the control that shows the item on the current
// tab: 1 with the view, 0 when there is no such control.
typedef int (*CNSTRANGEVIEWPROC)(HWND page, WORD item, CNSTRANGEVIEW* view);
void CnstRang_SetViewProc(CNSTRANGEVIEWPROC proc);

// 4 in range (written), 3 out of range (box shown), 6 no range rule, 1 failure.
int CnstRang_CheckRange(HWND page, const CNSTCONTEXT* ctx, const ITEMVALUE* value, CNSTCHANGED* changed);
// The bounds of a range item from its definition record: 0, 1 failure.
int CnstRang_GetBounds(const CNSTCONTEXT* ctx, WORD item, INT* minimum, INT* maximum);
// Tenths of a millimetre to hundredths of an inch, rounded.
INT CnstRang_MmToInch100(INT v);
