#pragma once
#include "classlib/gdiobject.h"

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* lf) { return Attach(CreateFontIndirectW(lf)); }
  operator HFONT() const { return m_hObject; }  // NOLINT
  int GetLogFont(LOGFONTW* lf) const { return GetObject(sizeof *lf, lf); }
};
