/*
 * Draws a picture button with lines of text on top and tracks whether the pointer is over it.
 * AddText collects the texts; DrawItem lets the base class paint the picture and then lays the
 * texts over it in the order they were added. OnWndMsg passes selected mouse messages to the
 * picture button and sends the rest straight to CWnd.
 */
#include "imagebuttonex.h"

#include <cstring>

#include "uxskin.h"

// A left of -1 is stored as 0. Nothing is repainted here, so a text added to a visible button
// appears at its next drawing.
void CImageButtonEx::AddText(const CString& text, int anchor, int offset, int left, UINT formatA, UINT formatB,
                             int pointSize, int lineStep, int bold) {
  m_items.push_back(ButtonTextItem{text, anchor, offset, left == -1 ? 0 : left, formatA, formatB, pointSize, lineStep,
                                   bold});
}

void CImageButtonEx::DrawItem(DRAWITEMSTRUCT* item) {
  CUXButtonImage::DrawItem(item);
  if (!item || !item->hDC) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  dc->SetBkMode(TRANSPARENT);
  RECT c;
  GetClientRect(&c);
  LOGFONTW def{};
  UXStyle::GetDefaultLogFont(&def);
  for (const ButtonTextItem& it : m_items) {
    RECT box{it.left, 0, c.right - c.left, 0};
    // With a client height of 100, an offset of 10 and a line step of 20, a bottom anchor gives a
    // box from 70 to 90, a top anchor one from 10 to 30.
    if (it.anchor == 2) {
      box.bottom = (c.bottom - c.top) - it.offset;
      box.top = box.bottom - it.lineStep;
    } else {
      box.top = it.offset;
      box.bottom = it.offset + it.lineStep;
    }
    const UINT format = it.formatA | it.formatB | DT_SINGLELINE;
    LOGFONTW lf{};
    // Points become pixels at a fixed 96 per inch: 14 points give 19. A positive lfHeight asks for
    // the height of the whole character cell.
    lf.lfHeight = MulDiv(it.pointSize, 96, 72);
    std::memcpy(lf.lfFaceName, def.lfFaceName, sizeof lf.lfFaceName);
    lf.lfWeight = it.bold ? 700 : 400;
    lf.lfCharSet = ANSI_CHARSET;
    // One font member serves all the texts. It can be deleted here because the previous pass put
    // the old font back into the device context.
    m_textFont.DeleteObject();
    m_textFont.CreateFontIndirect(&lf);
    HGDIOBJ old = dc->SelectObject(&m_textFont);
    dc->SetTextColor(0x000000);
    const CString marker(u"{\\n}");
    if (it.text.Find(marker) < 0) {
      dc->DrawText(it.text, &box, format);
    } else {
      std::vector<CString> lines;
      CString rest = it.text;
      for (int at = rest.Find(marker); at >= 0; at = rest.Find(marker)) {
        lines.push_back(rest.Left(at));
        rest = rest.Mid(at + marker.GetLength());
      }
      lines.push_back(rest);
      const int step = it.anchor == 2 ? -it.lineStep : it.lineStep;
      auto draw = [&](const CString& line) {
        // An empty line returns before the box moves, so it takes up no space.
        if (line.IsEmpty()) return;
        RECT b = box;
        dc->DrawText(line, &b, format);
        box.top += step;
        box.bottom += step;
      };
      // From the bottom edge the last line is drawn first and the others stack upwards, which
      // keeps the reading order.
      if (it.anchor == 2)
        for (auto l = lines.rbegin(); l != lines.rend(); ++l) draw(*l);
      else
        for (const CString& l : lines) draw(l);
    }
    dc->SelectObject(old);
  }
}

BOOL CImageButtonEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_MOUSEMOVE:
      *result = 0;
      // The base class gets the first move after the pointer enters; later moves stop here until
      // WM_MOUSELEAVE clears the flag.
      if (!m_bHover) {
        CUXButtonImage::OnWndMsg(message, wParam, lParam, result);
        m_bHover = 1;
      }
      return TRUE;
    case WM_MOUSELEAVE:
      CUXButtonImage::OnWndMsg(message, wParam, lParam, result);
      m_bHover = 0;
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return CUXButtonImage::OnWndMsg(message, wParam, lParam, result);
    default: return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
}
