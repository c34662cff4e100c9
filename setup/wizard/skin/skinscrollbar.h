// A scroll bar drawn from a skin bitmap of 9 x 3 square cells (arrows, thumb
// and track of both kinds, the corner; rows normal, hot, pressed). It keeps
// its own scroll state and tells its parent what the user asks for, as the
// system's bar does.
#pragma once
#include "classlib/scrollbar.h"

class CSkinScrollBar : public CScrollBar {
 public:
  // Parts, numbered by the scroll code each sends.
  enum { kUpArrow = 0, kDownArrow = 1, kTrackBefore = 2, kTrackAfter = 3, kThumb = 5 };
  struct Layout {
    int length;  // along the bar
    int arrow;   // each arrow's length
    int track;   // between the arrows
    int thumb;   // 0: none
    int offset;  // the thumb's start within the track
  };

  // Cell size = width / 9; the bar becomes one cell thick.
  void SetBitmap(HBITMAP bitmap);
  BOOL IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }
  Layout GetLayout() const;
  // The part at a client point, or -1.
  int HitTest(POINT p) const;
  RECT GetPartRect(int part) const;
  int GetPos() const { return m_nPos; }
  BOOL IsDragging() const { return m_bDrag; }

  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void DrawCell(HDC dc, HDC src, const RECT& r, int column, int row) const;
  void DrawThumb(HDC dc, HDC src, const RECT& r, int row) const;
  void SendScroll(int code, int pos = 0);
  int LastPos() const;

  HBITMAP m_hBmp = nullptr;
  int m_nWidth = 0;      // cell size
  int m_nRowHeight = 0;  // bitmap height / 3
  int m_nLength = 0;
  int m_nMin = 0, m_nMax = 0, m_nPage = 0, m_nPos = 0, m_nTrackPos = -1;
  int m_bDrag = 0;
  POINT m_ptDrag{};
  int m_nDragPos = 0;
  int m_nClicked = -1;
  int m_bAutoRepeat = 0;
  int m_nHot = -1;
  int m_bOutside = 0;
  int m_bTrackLeave = 0;
  POINT m_ptLast{};  // the pointer's last place, for the repeat timer
};
