// The wizard's progress bar: painted flicker-free, a flat background, the
// filled part as a gradient of colours, an optional centred text that
// changes colour where it crosses the filled edge, a white two-pixel frame.
#pragma once
#include <vector>

#include "classlib/font.h"
#include "classlib/progressctrl.h"

namespace UXStyle {

class CUXProgressBar : public CProgressCtrl {
 public:
  // Style bits the drawing reads.
  static constexpr DWORD kReverse = 0x2000, kTextMask = 0x300, kPercent = 0x100, kPosition = 0x200,
                         kTextOnBar = 0x1000;
  struct DrawInfo {
    HDC dc;
    RECT inset;
    DWORD style;
    int pos, lower, upper;
  };
  // Positions along the bar, from its start.
  struct Span {
    int start, end;
  };

  CUXProgressBar();
  void SetMargins(int left, int top, int right, int bottom);

  void PreSubclassWindow() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  virtual void CalcBar(const DrawInfo& info, Span bar, Span clip);
  virtual void DrawBar(const DrawInfo& info, Span segment, Span clip, COLORREF start, COLORREF end);
  virtual void DrawBarText(const DrawInfo& info, Span whole, Span filled);
  virtual void ClipBar(const DrawInfo& info, Span span, const CString& text, POINT origin);

  std::vector<COLORREF> m_colors;
  COLORREF m_crBk;
  COLORREF m_crBarText;
  COLORREF m_crBkText;
  CFont m_font;
  int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;

 private:
  void Paint();
  RECT SpanRect(const DrawInfo& info, Span s) const;
};

}  // namespace UXStyle
