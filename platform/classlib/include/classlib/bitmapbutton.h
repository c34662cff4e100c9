// An owner-drawn button that shows one of four bitmaps: normal, selected
// (pressed), focused and disabled; a missing one falls back to normal.
#pragma once
#include "classlib/bitmap.h"
#include "classlib/button.h"

class CBitmapButton : public CButton {
 public:
  BOOL LoadBitmaps(UINT normal, UINT selected = 0, UINT focus = 0, UINT disabled = 0);
  void SizeToContent();
  void DrawItem(DRAWITEMSTRUCT* item) override;

 protected:
  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
