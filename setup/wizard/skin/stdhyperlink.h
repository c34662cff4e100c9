// A standard link control that only gets the skin's font.
#pragma once
#include "classlib/font.h"
#include "classlib/linkctrl.h"

namespace UXStyle {

class CStdHyperLink : public CLinkCtrl {
 public:
  ~CStdHyperLink() override {
    if (m_hWnd) DestroyWindow();
  }
  void SetFontHeight(int height);
  // Taller, never shorter, to the lines its text wraps to at its width:
  // a sentence wider in this system's faces than in the ones a page was
  // laid out for keeps its last line.
  void FitHeightToText();
  const CFont& GetLinkFont() const { return m_font; }

 private:
  CFont m_font;
};

}  // namespace UXStyle
