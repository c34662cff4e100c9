#include "uxdc.h"

CUXDC::CUXDC(CDC* dc, const RECT* rect, BOOL copyFirst) : m_pDC(dc) {
  if (!dc || !dc->m_hDC) return;
  if (dc->IsPrinting()) {
    m_bPrinting = TRUE;
    m_hDC = dc->m_hDC;
    m_hAttribDC = dc->m_hAttribDC;
    return;
  }
  if (rect) m_rect = *rect;
  else dc->GetClipBox(&m_rect);
  if (!CreateCompatibleDC(dc)) return;
  m_bMemDC = 1;
  m_bitmap.CreateCompatibleBitmap(dc->m_hDC, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (copyFirst)
    BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, dc, m_rect.left,
           m_rect.top, SRCCOPY);
}

CUXDC::~CUXDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this, m_rect.left,
                  m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
    DeleteDC();
  } else {
    // Borrowed handles: the printer DC stays its owner's.
    m_hDC = m_hAttribDC = nullptr;
  }
  m_bitmap.DeleteObject();
}
