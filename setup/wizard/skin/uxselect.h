// Scoped changes of one DC setting, undone when the object ends.
#pragma once
#include "classlib/dc.h"
#include "classlib/font.h"

namespace UXStyle {

class CUXSelect {
 public:
  explicit CUXSelect(CDC* dc) : m_pDC(dc) {}
  CUXSelect(const CUXSelect&) = delete;
  CUXSelect& operator=(const CUXSelect&) = delete;
  virtual ~CUXSelect() = default;

 protected:
  CDC* m_pDC;
};

class CUXSelBkMode : public CUXSelect {
 public:
  CUXSelBkMode(CDC* dc, int mode) : CUXSelect(dc), m_old(dc ? dc->SetBkMode(mode) : 0) {}
  ~CUXSelBkMode() override {
    if (m_old) m_pDC->SetBkMode(m_old);
  }

 private:
  int m_old;  // 0: nothing to restore
};

class CUXSelTextColor : public CUXSelect {
 public:
  CUXSelTextColor(CDC* dc, COLORREF c) : CUXSelect(dc), m_old(dc ? dc->SetTextColor(c) : CLR_INVALID) {}
  ~CUXSelTextColor() override {
    if (m_old != CLR_INVALID) m_pDC->SetTextColor(m_old);
  }

 private:
  COLORREF m_old;
};

class CUXSelTextAlign : public CUXSelect {
 public:
  CUXSelTextAlign(CDC* dc, UINT align) : CUXSelect(dc), m_old(dc ? dc->SetTextAlign(align) : GDI_ERROR) {}
  ~CUXSelTextAlign() override {
    if (m_old != GDI_ERROR) m_pDC->SetTextAlign(m_old);
  }

 private:
  UINT m_old;
};

class CUXFont : public CFont {};

// Selects a font made from the description and deletes it afterwards.
class CUXSelFont : public CUXSelect {
 public:
  CUXSelFont(CDC* dc, const LOGFONTW* lf) : CUXSelect(dc) {
    if (dc && lf && m_font.CreateFontIndirect(lf)) m_old = dc->SelectObject(&m_font);
  }
  ~CUXSelFont() override {
    if (m_old) m_pDC->SelectObject(m_old);
    m_font.DeleteObject();
  }

 private:
  CUXFont m_font;
  HGDIOBJ m_old = nullptr;
};

}  // namespace UXStyle
