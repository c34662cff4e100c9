/*
 * Draws a button from up to four bitmaps, one per state. LoadBitmaps fills them, SizeToContent
 * fits the window to the normal one, and DrawItem picks one by item state and copies it unscaled.
 */
#include "classlib/bitmapbutton.h"

#include "classlib/dc.h"

// The old bitmaps go first, so if the normal one fails to load all four are empty. An id of 0
// skips an optional bitmap; a failed one gives FALSE, but the others are still tried.
BOOL CBitmapButton::LoadBitmaps(UINT normal, UINT selected, UINT focus, UINT disabled) {
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  if (!m_bitmap.LoadBitmap(normal)) return FALSE;
  BOOL ok = TRUE;
  if (selected && !m_bitmapSel.LoadBitmap(selected)) ok = FALSE;
  if (focus && !m_bitmapFocus.LoadBitmap(focus)) ok = FALSE;
  if (disabled && !m_bitmapDisabled.LoadBitmap(disabled)) ok = FALSE;
  return ok;
}

void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  if (!m_bitmap.GetBitmap(&bm)) return;
  // SWP_NOMOVE makes the two zeros ignored; just the size changes.
  SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* item) {
  if (!item || !item->hDC) return;
  const CBitmap* use = &m_bitmap;
  // Selected wins over focus, and focus over disabled. A state without a bitmap falls through:
  // pressed and focused with no selected bitmap shows the focus one.
  if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) use = &m_bitmapSel;
  else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) use = &m_bitmapFocus;
  else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) use = &m_bitmapDisabled;
  if (!use->m_hObject) return;
  HDC mem = CreateCompatibleDC(item->hDC);
  HGDIOBJ old = SelectObject(mem, use->m_hObject);
  BITMAP bm{};
  use->GetBitmap(&bm);
  const RECT& r = item->rcItem;
  BitBlt(item->hDC, r.left, r.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // A bitmap must be deselected before it can be deleted or selected into another DC, so the old
  // one goes back first.
  SelectObject(mem, old);
  DeleteDC(mem);
}
