#include "stdhyperlink.h"

#include <cstring>

namespace UXStyle {

void CStdHyperLink::SetFontHeight(int height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = 400;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = 0x20;  // FF_SWISS
  std::memcpy(lf.lfFaceName, u"Segoe UI", sizeof u"Segoe UI");
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  if (m_hWnd) SetFont(m_font, TRUE);
}

}  // namespace UXStyle
