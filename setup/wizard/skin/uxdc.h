// A flicker-free drawing DC: drawing goes to a memory bitmap that is copied
// to the target when the object ends. A printer DC is drawn on directly.
#pragma once
#include "classlib/bitmap.h"
#include "classlib/dc.h"

class CUXDC : public CDC {
 public:
  CUXDC(CDC* dc, const RECT* rect = nullptr, BOOL copyFirst = FALSE);
  ~CUXDC() override;

 private:
  CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  CDC* m_pDC;
  RECT m_rect{};
  int m_bMemDC = 0;
};
