#include "uxprogressbar.h"

#include <algorithm>
#include <cstdlib>

#include "classlib/dc.h"
#include "platform/wsprintf.h"
#include "uxdc.h"

namespace UXStyle {

namespace {

int channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

CUXProgressBar::CUXProgressBar()
    : m_crBk(GetSysColor(COLOR_BTNFACE)),
      m_crBarText(GetSysColor(COLOR_CAPTIONTEXT)),
      m_crBkText(GetSysColor(COLOR_BTNTEXT)) {
  BOOL gradient = FALSE;
  SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
  m_colors = {GetSysColor(COLOR_ACTIVECAPTION),
              GetSysColor(gradient ? COLOR_GRADIENTACTIVECAPTION : COLOR_ACTIVECAPTION)};
}

void CUXProgressBar::PreSubclassWindow() {
  CProgressCtrl::PreSubclassWindow();
  m_crBk = 0xD8D8D8;
  m_colors = {0x8D8300, 0x8D8300};
  SetStep(1);
}

void CUXProgressBar::SetMargins(int left, int top, int right, int bottom) {
  m_nLeft = left, m_nTop = top, m_nRight = right, m_nBottom = bottom;
}

RECT CUXProgressBar::SpanRect(const DrawInfo& info, Span s) const {
  const RECT& in = info.inset;
  const bool reverse = (info.style & kReverse) != 0;
  if (info.style & PBS_VERTICAL)
    return reverse ? RECT{in.left, in.top + s.start, in.right, in.top + s.end}
                   : RECT{in.left, in.bottom - s.end, in.right, in.bottom - s.start};
  return reverse ? RECT{in.right - s.end, in.top, in.right - s.start, in.bottom}
                 : RECT{in.left + s.start, in.top, in.left + s.end, in.bottom};
}

void CUXProgressBar::CalcBar(const DrawInfo& info, Span bar, Span clip) {
  const size_t n = m_colors.size();
  if (n < 2) return;
  const double w = static_cast<double>(bar.end - bar.start) / static_cast<double>(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    Span part{bar.start + static_cast<int>(w * static_cast<double>(i)),
              i + 2 == n ? bar.end : bar.start + static_cast<int>(w * static_cast<double>(i + 1))};
    if (part.end < clip.start) continue;
    DrawBar(info, part, Span{std::max(part.start, clip.start), std::min(part.end, clip.end)}, m_colors[i],
            m_colors[i + 1]);
    if (part.end >= clip.end) break;
  }
}

void CUXProgressBar::DrawBar(const DrawInfo& info, Span segment, Span clip, COLORREF start, COLORREF end) {
  const int d[3] = {channel(end, 0) - channel(start, 0), channel(end, 8) - channel(start, 8),
                    channel(end, 16) - channel(start, 16)};
  const int length = segment.end - segment.start;
  int steps = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  steps = std::max(1, std::min(steps, length));
  const double width = static_cast<double>(length) / steps;
  for (int i = 0; i < steps; ++i) {
    Span band{segment.start + static_cast<int>(width * i),
              i + 1 == steps ? segment.end : segment.start + static_cast<int>(width * (i + 1))};
    if (band.end < clip.start) continue;
    band.start = std::max(band.start, clip.start);
    band.end = std::min(band.end, clip.end);
    const COLORREF c = RGB(channel(start, 0) + static_cast<int>(i * (static_cast<double>(d[0]) / steps)),
                           channel(start, 8) + static_cast<int>(i * (static_cast<double>(d[1]) / steps)),
                           channel(start, 16) + static_cast<int>(i * (static_cast<double>(d[2]) / steps)));
    const RECT r = SpanRect(info, band);
    if (r.right > r.left && r.bottom > r.top) {
      HBRUSH br = CreateSolidBrush(c);
      FillRect(info.dc, &r, br);
      DeleteObject(br);
    }
    if (band.end >= clip.end) break;
  }
}

void CUXProgressBar::ClipBar(const DrawInfo& info, Span span, const CString& text, POINT origin) {
  const RECT r = SpanRect(info, span);
  if (r.right <= r.left || r.bottom <= r.top) return;
  const int saved = SaveDC(info.dc);
  IntersectClipRect(info.dc, r.left, r.top, r.right, r.bottom);
  TextOutW(info.dc, origin.x, origin.y, text.GetString(), text.GetLength());
  RestoreDC(info.dc, saved);
}

void CUXProgressBar::DrawBarText(const DrawInfo& info, Span whole, Span filled) {
  const DWORD mode = info.style & kTextMask;
  if (!mode) return;
  CString text = GetWindowText();
  if (text.IsEmpty()) {
    WCHAR buf[32];
    int value = info.pos;
    if (mode == kPercent) {
      // An empty range is 0 % rather than a division by zero.
      value = info.upper == info.lower
                  ? 0
                  : static_cast<int>((static_cast<long long>(info.pos) - info.lower) * 100 / (info.upper - info.lower));
    }
    wsprintfW(buf, mode == kPercent ? u"%d%%" : u"%d", value);
    text = CString(buf);
  }
  if (text.IsEmpty()) return;
  HDC dc = info.dc;
  HFONT font = GetFont();
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, m_crBarText);
  const UINT oldAlign = SetTextAlign(dc, TA_BOTTOM | TA_CENTER);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  SIZE size{0, 0};
  POINT offset{0, 0};
  switch (lf.lfEscapement / 10) {
    case 0: size = extent, offset = {0, extent.cy}; break;
    case 90: size = {extent.cy, extent.cx}, offset = {extent.cy, 0}; break;
    case 180: size = extent, offset = {0, -extent.cy}; break;
    case 270: size = {extent.cy, extent.cx}, offset = {-extent.cy, 0}; break;
    default: break;
  }
  bool draw = true;
  RECT around = SpanRect(info, whole);
  if (info.style & kTextOnBar) {
    around = SpanRect(info, filled);
    const bool vertical = (info.style & PBS_VERTICAL) != 0;
    draw = vertical ? around.bottom - around.top >= size.cy : around.right - around.left >= size.cx;
  }
  if (draw) {
    const POINT origin{(around.left + around.right) / 2 + offset.x / 2, (around.top + around.bottom) / 2 + offset.y / 2};
    if (m_crBarText == m_crBkText) {
      ClipBar(info, whole, text, origin);
    } else {
      ClipBar(info, filled, text, origin);
      SetTextColor(dc, m_crBkText);
      ClipBar(info, Span{filled.end, whole.end}, text, origin);
      ClipBar(info, Span{whole.start, filled.start}, text, origin);
    }
  }
  SetTextAlign(dc, oldAlign);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void CUXProgressBar::Paint() {
  CPaintDC paint(this);
  RECT client;
  GetClientRect(&client);
  const int pos = GetPos();
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  CUXDC dc(&paint);
  HBRUSH bk = CreateSolidBrush(m_crBk);
  ::FillRect(dc, &client, bk);
  DeleteObject(bk);
  const RECT inset{client.left + m_nLeft, client.top + m_nTop, client.right - m_nRight, client.bottom - m_nBottom};
  const DrawInfo info{dc.m_hDC, inset, GetStyle(), pos, lower, upper};
  if (lower > pos || pos > upper) return;
  const int length = (info.style & PBS_VERTICAL) ? inset.bottom - inset.top : inset.right - inset.left;
  // An empty range fills nothing rather than dividing by zero.
  const int filled = upper == lower ? 0
                                    : static_cast<int>(static_cast<double>(pos - lower) * length /
                                                       static_cast<double>(upper - lower));
  CalcBar(info, Span{0, filled}, Span{0, filled});
  DrawBarText(info, Span{0, length}, Span{0, filled});
  HPEN pen = CreatePen(PS_SOLID, 2, 0xFFFFFF);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, inset.left, inset.top, nullptr);
  LineTo(dc, inset.right, inset.top);
  LineTo(dc, inset.right, inset.bottom);
  LineTo(dc, inset.left, inset.bottom);
  LineTo(dc, inset.left, inset.top);
  SelectObject(dc, old);
  DeleteObject(pen);
}

BOOL CUXProgressBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case PBM_SETBARCOLOR: {
      const COLORREF second = static_cast<COLORREF>(lParam);
      m_colors = {second, wParam ? static_cast<COLORREF>(wParam) : second};
      Invalidate();
      *result = static_cast<LRESULT>(CLR_DEFAULT);
      return TRUE;
    }
    case PBM_SETBKCOLOR:
      m_crBk = static_cast<COLORREF>(lParam);
      Invalidate();
      *result = static_cast<LRESULT>(CLR_DEFAULT);
      return TRUE;
    case WM_ERASEBKGND: *result = TRUE; return TRUE;
    case WM_PAINT:
      Paint();
      *result = 0;
      return TRUE;
    default: break;
  }
  return CProgressCtrl::OnWndMsg(message, wParam, lParam, result);
}

}  // namespace UXStyle
