#pragma once
#include "classlib/gdiobject.h"

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { Attach(::CreateSolidBrush(colour)); }
  BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
  operator HBRUSH() const { return m_hObject; }  // NOLINT
};
