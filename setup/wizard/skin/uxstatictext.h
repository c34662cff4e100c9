// The skin's label: its own font, colours and alignment, a mnemonic shown
// only once the keyboard is in use, and a row of plain and link segments
// built from a ";"-separated text.
#pragma once
#include <vector>

#include "classlib/dc.h"
#include "classlib/font.h"
#include "classlib/staticctl.h"

namespace UXStyle {

// Posted to the parent on a left-button release (wParam 2, the screen point).
constexpr UINT kStaticClickedMessage = 1325;
// A link activated with the space bar (wParam the control id).
constexpr UINT kLinkSpaceMessage = 1234;

class CUXStaticText : public CStatic {
 public:
  CUXStaticText();
  ~CUXStaticText() override;

  void SetText(const CString& text, BOOL redraw = TRUE);
  CString GetText() const { return m_strText; }
  HFONT GetTextFont() const { return static_cast<HFONT>(m_font.m_hObject); }
  void SetFontSize(int pointSize, BOOL redraw = TRUE);
  void SetBold(BOOL bold, BOOL redraw = TRUE);
  void SetFaceName(const CString& face, BOOL redraw = TRUE);
  void SetUnderline(BOOL underline, BOOL redraw = TRUE);
  void UpdateFont(BOOL redraw = TRUE);
  void SetTextAlign(int flags, BOOL redraw = TRUE);
  int GetTextAlign() const { return m_nAlign; }
  void SetBackgroundColor(COLORREF c, BOOL redraw = TRUE);
  void SetTextColor(COLORREF c, BOOL redraw = TRUE);
  void SetBackgroundColor2(COLORREF c, BOOL redraw = TRUE);
  void SetTextColor2(COLORREF c, BOOL redraw = TRUE);
  COLORREF GetBackgroundColor() const { return m_crBack; }
  COLORREF GetTextColor() const { return m_crText; }
  void SetVisible(int visible) { m_bVisible = visible; }
  CUXStaticText* GetNextSegment() const { return m_pNext; }
  const LOGFONTW& GetLogFont() const { return m_lf; }
  void BuildLinkSegments(const std::vector<int>& kinds, const std::vector<int>& second);
  void LayoutLinkSegments();

  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  virtual void DrawLabel(CDC* dc, CString text, RECT* r, int alignment);

 protected:
  void Redraw();
  void OnPaint();
  int TextWidth(const CString& text) const;
  // Sends a message to every chained segment.
  void SendToSegments(UINT message, WPARAM wParam, LPARAM lParam);

  COLORREF m_crBack = 0xFFFFFF;
  COLORREF m_crBack2 = 0xFFFFFF;
  COLORREF m_crText = 0x0A0A0A;
  COLORREF m_crText2 = 0x0A0A0A;
  int m_bVisible = 1;
  LOGFONTW m_lf{};
  CFont m_font;
  int m_nAlign = 9;
  CString m_strText;
  CString m_strSource;
  int m_nPointSize = 14;
  CUXStaticText* m_pNext = nullptr;
  HCURSOR m_hCursor = nullptr;
};

}  // namespace UXStyle
