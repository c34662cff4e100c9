/*
 * Makes GDI pens and passes each new handle to Attach of the CGdiObject base, which m_hObject then
 * exposes as an HPEN.
 */
#pragma once
#include "classlib/gdiobject.h"

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { Attach(::CreatePen(style, width, colour)); }
  BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
  operator HPEN() const { return m_hObject; }  // NOLINT
};
