/*
 * Shows a text popup when the mouse rests on a registered window. Messages enter through
 * RelayEvent, which finds the tool under the pointer and requests its tip; a timer then shows it
 * if the mouse has not moved on. ShowTip sizes and places the window and builds its region and
 * background, from which WM_PAINT composes the picture. m_nState ties the steps together: 0 to 1
 * on showing, through 3 back to 0 on popping, or straight to 0 in HideTip. Create must succeed
 * first, as RelayEvent ignores messages without a window.
 */
#include "uxtooltip.h"

#include <algorithm>
#include <cstring>

#include "classlib/module.h"
#include "platform/present.h"
#include "uxdrawmanager.h"
#include "uxskin.h"

namespace UXStyle {

namespace {

constexpr UINT_PTR kTimerDelay = 256, kTimerPop = 257, kTimerHiding = 259, kTimerIdle = 260;
constexpr WCHAR kClassName[] = u"CUXToolTip";

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
void OffsetRect(RECT* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

// A 32-bit DIB section selected into a memory DC like `like`.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  DWORD* bits = nullptr;
  Surface(HDC like, int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = std::max(w, 1);
    // A negative height stores rows from the top down, so pixel (x, y) is bits[y * w + x], which
    // CaptureBackground relies on. Sizes are raised to at least 1 because CreateDIBSection rejects
    // zero.
    bi.bmiHeader.biHeight = -std::max(h, 1);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bitmap = CreateDIBSection(like, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<DWORD*>(p);
    dc = CreateCompatibleDC(like);
    if (dc && bitmap) old = SelectObject(dc, bitmap);
  }
  // Gives the bitmap away (deselected); the caller deletes it.
  HBITMAP Release() {
    // A bitmap must leave the DC before it can be deleted. Clearing both members makes the
    // destructor free only the DC.
    if (dc && old) SelectObject(dc, old);
    old = nullptr;
    HBITMAP b = bitmap;
    bitmap = nullptr;
    return b;
  }
  ~Surface() {
    if (dc && old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
  }
  bool ok() const { return dc && bitmap && bits; }
};

}  // namespace

CUXToolTip::CUXToolTip() {
  m_hBorderBrush = CreateSolidBrush(kPaletteBorder);
  WNDCLASSW wc{};
  if (!GetClassInfoW(nullptr, kClassName, &wc)) {
    wc = WNDCLASSW{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kClassName;
    if (!RegisterClassW(&wc)) AfxThrowResourceException();
  }
}

CUXToolTip::~CUXToolTip() {
  if (m_hWnd) DestroyWindow();
  m_tools.clear();
  if (m_hBorderBrush) DeleteObject(m_hBorderBrush);
  if (m_hBackground) DeleteObject(m_hBackground);
  if (m_hCaptured) DeleteObject(m_hCaptured);
  if (m_hRegion) DeleteObject(m_hRegion);
}

BOOL CUXToolTip::Create(CWnd* page, BOOL balloon) {
  m_hOwner = page ? page->m_hWnd : nullptr;
  HWND h = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, u"", WS_POPUP, 0, 0, 0, 0, m_hOwner, nullptr,
                           nullptr, nullptr);
  if (!h) return FALSE;
  if (!SubclassWindow(h)) {
    ::DestroyWindow(h);
    return FALSE;
  }
  SetBalloon(balloon);
  m_renderer.SetNotifyWindow(m_hWnd, kHotLinkChanged, 0);
  KillTimer(kTimerIdle);
  SetTimer(kTimerIdle, 100);
  return TRUE;
}

void CUXToolTip::SetBalloon(BOOL balloon) {
  // Zero corners give square edges in both forms, replacing the fields' initial 10. A plain box
  // has no pointer either: with height 0 the window equals the body and CreateTipRegion adds no
  // triangle.
  m_nCornerWidth = m_nCornerHeight = 0;
  if (balloon) {
    m_nPaddingX = m_nPaddingY = 12;
    m_nPointerWidth = m_nPointerHeight = 16;
    m_nPointerMargin = 26;
  } else {
    m_nPaddingX = 3;
    m_nPaddingY = 1;
    m_nPointerWidth = m_nPointerHeight = m_nPointerMargin = 0;
  }
}

void CUXToolTip::AddTool(CWnd* window, const CString& text, const RECT* rect, int id) {
  if (!window || !window->m_hWnd) return;
  CUXToolInfo ti;
  ti.id = id;
  ti.rect = rect ? *rect : RECT{};
  ti.text = text;
  std::vector<CUXToolInfo>& list = m_tools[window->m_hWnd];
  // Window and rectangle together identify a tool, so adding the same pair again replaces its text
  // and id. The mask stays 0, which leaves the look and behaviour to the defaults in ShowTip.
  for (CUXToolInfo& t : list)
    if (SameRect(t.rect, ti.rect)) {
      t = ti;
      return;
    }
  list.push_back(ti);
}

void CUXToolTip::SetBorder(COLORREF colour, int width, int height) {
  if (m_hBorderBrush) DeleteObject(m_hBorderBrush);
  m_hBorderBrush = CreateSolidBrush(colour);
  m_nBorderWidth = width;
  m_nBorderHeight = height;
}

BOOL CUXToolTip::DestroyWindow() {
  HideTip();
  if (!m_hWnd) return FALSE;
  KillTimer(kTimerIdle);
  return CWnd::DestroyWindow();
}

void CUXToolTip::DrawBorder(HDC dc, HRGN region) {
  FrameRgn(dc, region, m_hBorderBrush, m_nBorderWidth, m_nBorderHeight);
}

// ---- Relaying ----

void CUXToolTip::RelayEvent(MSG* msg) {
  if (!msg || !m_hWnd) return;
  POINT screen = msg->pt;
  // Messages in this range carry client coordinates in lParam, and the casts to short keep
  // negative ones negative. WM_MOUSEWHEEL lies outside it and uses msg->pt, since its lParam is
  // already in screen coordinates.
  if (msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONDBLCLK && msg->hwnd) {
    screen = POINT{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &screen);
  }
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      // Windows can send WM_MOUSEMOVE with the pointer at rest, for example when a window appears
      // under it. Without this test the tip's own appearance could disturb it.
      if (screen.x == m_ptLastMouse.x && screen.y == m_ptLastMouse.y) return;
      m_ptLastMouse = screen;
      // These bits come from the last tip painted. 8 keeps the tip while the mouse is over it.
      // Within the same tool, 2 makes it follow the mouse, else 4 leaves it alone, else 1 requests
      // it anew, else it pops. The default 12 is 8 + 4.
      const int behaviour = m_curTool.behaviour;
      if (IsCursorOverTip() && !(behaviour & 2)) {
        if (!(behaviour & 8)) Pop();
        return;
      }
      POINT client = screen;
      ::ScreenToClient(m_hOwner, &client);
      HWND window = nullptr;
      CUXToolInfo tool;
      if (!FindTool(client, &window, &tool)) {
        // Forgetting the tool lets its tip show again on return. The delay timer is killed
        // separately because Pop acts only in state 1 and would leave a waiting request alive.
        m_hCurToolWnd = nullptr;
        m_curTool.rect = RECT{};
        KillTimer(kTimerDelay);
        Pop();
        return;
      }
      if (window == m_hCurToolWnd && SameRect(tool.rect, m_curTool.rect)) {
        if (behaviour & 2) {
          MoveTip(screen);
          return;
        }
        if (behaviour & 4) return;
        if (!(behaviour & 1)) {
          Pop();
          return;
        }
      }
      RequestTip(window, tool, TRUE);
      return;
    }
    case WM_LBUTTONDOWN:
      if (IsCursorOverTip()) {
        POINT p = screen;
        ::ScreenToClient(m_hWnd, &p);
        m_renderer.OnClick(p);
      }
      HideTip();
      return;
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MOUSEWHEEL:
      HideTip();
      return;
    default:
      return;
  }
}

BOOL CUXToolTip::IsCursorOverTip() const {
  if (!m_hWnd || !::IsWindow(m_hWnd) || !::IsWindowVisible(m_hWnd)) return FALSE;
  POINT p{};
  GetCursorPos(&p);
  return ::WindowFromPoint(p) == m_hWnd;
}

BOOL CUXToolTip::FindTool(POINT client, HWND* window, CUXToolInfo* tool) {
  POINT screen = client;
  ::ClientToScreen(m_hOwner, &screen);
  HWND under = ::WindowFromPoint(screen);
  if (!under || under == m_hWnd) return FALSE;
  HWND parent = ::GetParent(under);
  if (!parent) return FALSE;
  HWND candidate = nullptr;
  WCHAR cls[16] = {};
  ::GetClassNameW(parent, cls, 16);
  std::u16string name(cls);
  // Only eight letters are compared, so ComboBoxEx32 matches too. In a drop-down combo the pointer
  // can be over a child window, while the tool is looked up under the combo itself.
  name = name.substr(0, 8);
  for (char16_t& c : name)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  const DWORD parentStyle = DWORD(GetWindowLongPtrW(parent, GWL_STYLE));
  if (name == u"combobox" && (parentStyle & 0xF) == CBS_DROPDOWN) {
    candidate = parent;
  } else {
    POINT p = screen;
    ::ScreenToClient(under, &p);
    // WindowFromPoint passes over disabled controls. ChildWindowFromPoint does find them, and the
    // enabled test then refuses them a tip; where no child lies at the point it returns `under`
    // itself.
    candidate = ::ChildWindowFromPoint(under, p);
    if (!candidate || !::IsWindowEnabled(candidate)) return FALSE;
  }
  auto it = m_tools.find(candidate);
  if (it == m_tools.end() || it->second.empty()) return FALSE;
  const std::vector<CUXToolInfo>& list = it->second;
  // An empty rectangle means the whole window only as the sole entry. Beside other tools it never
  // matches, because Inside is false for every point; among overlapping rectangles the first one
  // added wins.
  if (list.size() == 1 && EmptyRect(list[0].rect)) {
    *window = candidate;
    *tool = list[0];
    return TRUE;
  }
  POINT p = screen;
  ::ScreenToClient(candidate, &p);
  for (const CUXToolInfo& t : list)
    if (Inside(t.rect, p)) {
      *window = candidate;
      *tool = t;
      return TRUE;
    }
  return FALSE;
}

void CUXToolTip::RequestTip(HWND window, const CUXToolInfo& tool, BOOL delay) {
  m_bPending = 0;
  Pop();
  m_hReqToolWnd = window;
  m_reqTool = tool;
  // Pop normally returns the state to 0 within the call. If hiding is still in progress, the
  // request is parked and the end of the kTimerHiding step starts it.
  if (m_nState != 0) {
    m_bPending = 1;
    m_bPendingWithDelay = delay && m_nInitialDelay;
    return;
  }
  if (delay) {
    SetTimer(kTimerDelay, UINT(m_nInitialDelay));
  } else {
    OnTimer(kTimerDelay);
  }
}

void CUXToolTip::Pop() {
  if (m_nState == 1) OnTimer(kTimerPop);
}

void CUXToolTip::ForgetCurrentTool() {
  // Without bit 1 the tool stays current after its tip is hidden. Under the default behaviour a
  // click therefore keeps the tip away until the mouse leaves the tool.
  if (m_curTool.behaviour & 1) {
    m_hCurToolWnd = nullptr;
    m_curTool.rect = RECT{};
  }
}

void CUXToolTip::HideTip() {
  // Unlike Pop, this works in any state: it also cancels a running delay and starts no parked
  // request. The loop covers ids 256 to 259 and leaves kTimerIdle alone.
  m_nState = 0;
  if (!m_hWnd) return;
  for (UINT_PTR id = kTimerDelay; id <= kTimerHiding; ++id) KillTimer(id);
  if (::IsWindowVisible(m_hWnd)) {
    ForgetCurrentTool();
    ShowWindow(SW_HIDE);
  }
}

void CUXToolTip::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTimerDelay: {
      KillTimer(kTimerDelay);
      POINT p{};
      GetCursorPos(&p);
      // m_ptLastMouse is the last relayed position. A difference means the mouse has moved without
      // RelayEvent hearing of it, so the request is dropped.
      if (p.x == m_ptLastMouse.x && p.y == m_ptLastMouse.y) {
        if (m_nState == 0) {
          m_nState = 1;
          ShowTip(m_ptLastMouse);
        }
      } else if (m_nState == 1) {
        OnTimer(kTimerPop);
      }
      return;
    }
    case kTimerPop:
      KillTimer(kTimerDelay);
      KillTimer(258);
      KillTimer(kTimerPop);
      if (m_nState != 3) {
        m_nState = 3;
        // Starting at 100 hides the window within this call: 100 is at least 80, so t is 100 and
        // no fade frame is painted. A lower value such as 40 would paint a frame at 60.
        m_nTransparency = 100;
        OnTimer(kTimerHiding);
      }
      return;
    case kTimerHiding: {
      const int t = m_nTransparency >= 80 ? 100 : m_nTransparency + 20;
      m_nTransparency = BYTE(t);
      if (t < 100) {
        HDC dc = GetDC(m_hWnd);
        PaintTip(dc, t);
        ReleaseDC(m_hWnd, dc);
        return;
      }
      KillTimer(kTimerHiding);
      ForgetCurrentTool();
      ShowWindow(SW_HIDE);
      m_nState = 0;
      if (m_bPending) {
        m_bPending = 0;
        if (m_bPendingWithDelay) SetTimer(kTimerDelay, UINT(m_nInitialDelay));
        else OnTimer(kTimerDelay);
      }
      return;
    }
    default:
      return;
  }
}

void CUXToolTip::NotifyParent() {
  if (!m_hWnd || !m_hNotify) return;
  UXTOOLTIPNOTIFY n{};
  n.hdr.hwndFrom = m_hWnd;
  n.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
  n.hdr.code = kToolTipShowCode;
  n.hwndTool = m_hReqToolWnd;
  // The handler gets pointers to the live request and SendMessageW waits for it, so its changes to
  // the tool apply to this very tip. Changing the point does not move the tip, as ShowTip holds
  // its own copy. EnableParentNotify copies m_hOwner, so it belongs after Create.
  n.pt = &m_ptLastMouse;
  n.ti = &m_reqTool;
  SendMessageW(m_hNotify, WM_NOTIFY, WPARAM(n.hdr.idFrom), reinterpret_cast<LPARAM>(&n));
}

// ---- Showing ----

void CUXToolTip::ShowTip(POINT point) {
  CUXToolInfo& ti = m_reqTool;
  // A clear mask bit means the default applies. Defaults are filled in before NotifyParent, so the
  // handler sees the resolved values and can still change them, or supply or empty the text tested
  // below.
  if (!(ti.mask & 1)) ti.styles = m_nDefaultStyles;
  if (!(ti.mask & 4)) std::copy(m_defaultColours, m_defaultColours + 3, ti.colours);
  if (!(ti.mask & 8)) ti.placement = m_nDefaultPlacement;
  if (!(ti.mask & 0x10)) ti.behaviour = m_nDefaultBehaviour;
  if (!(ti.mask & 0x20)) ti.transparency = m_nDefaultTransparency;
  NotifyParent();
  if (ti.text.IsEmpty()) return;

  HDC dc = GetDC(m_hWnd);
  std::copy(m_rendererMargins, m_rendererMargins + 4, m_renderer.m_margins);
  const int maxWidth = m_renderer.m_nMaxWidth;
  // The width limit is narrowed for this measurement only and put back afterwards; otherwise each
  // tip would be narrower than the last.
  m_renderer.m_nMaxWidth = maxWidth - 2 * m_nPaddingX;
  SIZE size{};
  m_renderer.MeasureText(dc, ti.text.GetString(), &size);
  m_renderer.m_nMaxWidth = maxWidth;

  // With balloon padding 12 and a measured 200 by 40, the text rectangle is 176 by 88 and the body
  // 200 by 112; the text then moves to (12, 12).
  m_rcText = RECT{0, 0, size.cx - 2 * m_nPaddingX, size.cy + 4 * m_nPaddingY};
  m_rcBody = RECT{0, 0, m_rcText.right + 2 * m_nPaddingX, m_rcText.bottom + 2 * m_nPaddingY};
  OffsetRect(&m_rcText, m_nPaddingX, m_nPaddingY);

  RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  m_nPlacement = ComputePlacement(ti.placement, point, screen, m_rcBody, m_nPointerWidth, m_nPointerHeight,
                                  m_nPointerMargin, &m_ptOffset, &m_rcWindow);
  const int h = m_nPointerHeight;
  // With the pointer on top (0 to 2) or on the left (32 to 34) the body moves over to make room.
  // Otherwise the pointer lies past the body's far edge and nothing moves.
  if (m_nPlacement <= 2) {
    OffsetRect(&m_rcText, 0, h);
    OffsetRect(&m_rcBody, 0, h);
  } else if (m_nPlacement >= 32 && m_nPlacement <= 34) {
    OffsetRect(&m_rcText, h, 0);
    OffsetRect(&m_rcBody, h, 0);
  }
  CreateTipRegion(m_nPlacement, m_ptOffset, Width(m_rcWindow), Height(m_rcWindow));

  // The background: the body's fill, the pointer's strip tiled from the
  // body's edge row or column.
  Surface bg(dc, Width(m_rcWindow), Height(m_rcWindow));
  if (bg.ok()) {
    CUXDrawManager dm;
    RECT all{0, 0, Width(m_rcWindow), Height(m_rcWindow)};
    HBRUSH white = CreateSolidBrush(ti.colours[0]);
    FillRect(bg.dc, &all, white);
    DeleteObject(white);
    dm.FillGradient(bg.dc, ti.effect, m_rcBody, ti.colours[0], ti.colours[1], ti.colours[2]);
    const int w = Width(m_rcWindow), hh = Height(m_rcWindow);
    if (h > 0) {
      if (m_nPlacement <= 2)
        dm.TileBitmap(bg.dc, 0, 0, w, m_rcBody.top, bg.dc, 0, m_rcBody.top + 1, w, 1);
      else if (m_nPlacement >= 16 && m_nPlacement <= 18)
        dm.TileBitmap(bg.dc, 0, m_rcBody.bottom, w, hh - m_rcBody.bottom, bg.dc, 0, m_rcBody.bottom - 2, w, 1);
      else if (m_nPlacement >= 32 && m_nPlacement <= 34)
        dm.TileBitmap(bg.dc, 0, 0, m_rcBody.left, hh, bg.dc, m_rcBody.left + 1, 0, 1, hh);
      else
        dm.TileBitmap(bg.dc, m_rcBody.right, 0, w - m_rcBody.right, hh, bg.dc, m_rcBody.right - 2, 0, 1, hh);
    }
    if (m_hBackground) DeleteObject(m_hBackground);
    m_hBackground = bg.Release();
  }
  ReleaseDC(m_hWnd, dc);

  m_nTransparency = ti.transparency;
  // SetWindowRgn hands the region over to the system, so it gets a copy; m_hRegion stays owned
  // here for the border and clipping in PaintTip.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, m_hRegion, nullptr, RGN_COPY);
  SetWindowRgn(m_hWnd, copy, FALSE);
  if (!::IsWindowVisible(m_hWnd)) CaptureBackground(POINT{point.x - m_ptOffset.x, point.y - m_ptOffset.y});
  SetWindowPos(HWND_TOPMOST, point.x - m_ptOffset.x, point.y - m_ptOffset.y, Width(m_rcWindow), Height(m_rcWindow),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate(FALSE);
}

void CUXToolTip::MoveTip(POINT point) {
  SetWindowPos(nullptr, point.x - m_ptOffset.x, point.y - m_ptOffset.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CUXToolTip::ComputePlacement(int placement, POINT pt, const RECT& screen, RECT body, int pointerWidth, int h,
                                 int m, POINT* offset, RECT* window) {
  (void)pointerWidth;
  const int L = screen.left, T = screen.top, R = screen.right, B = screen.bottom;
  RECT W = body;
  // A placement is a side plus a position along it. Side 0 puts the tip below the mouse, 16 above,
  // 32 to the right and 48 to the left; position 0 has the pointer near the start, 1 near the end,
  // 2 centred. So 17 is above the mouse with the pointer near the right end.
  const int group = placement & ~0xF, along = placement & 0xF;
  if (group == 0 || group == 16) W.bottom += h;
  else W.right += h;
  const int ww = Width(W), wh = Height(W);
  int g = group, a = along;
  // Along the edge: near the start, near the end, centred.
  auto fit = [m](int a0, int p, int size, int lo, int hi) {
    if (a0 == 0) {
      // With width 200, margin 26 and a screen from 0 to 1920, a mouse at 1850 would put the right
      // edge at 2024. Position 1 starts at 1676 and fits; failing that, the tip is centred.
      if (p + size - m > hi) return p - size + m >= lo ? 1 : 2;
    } else if (a0 == 1) {
      if (p + m - size < lo) return p - m + size <= hi ? 0 : 2;
    } else if (a0 == 2) {
      if (p - lo <= m) return 0;
      if (hi - p <= m) return 1;
    }
    return a0;
  };
  if (g == 0 || g == 16) {
    a = fit(a, pt.x, ww, L, R);
    // The side flips at most once. A 128 high tip wanted above a mouse at y 100 would start at
    // -28, so it goes below.
    if (g == 0 && pt.y + wh > B) g = 16;
    else if (g == 16 && pt.y - wh < T) g = 0;
  } else {
    if (g == 32 && pt.x + ww > R) g = 48;
    else if (g == 48 && pt.x - ww < L) g = 32;
    a = fit(a, pt.y, wh, T, B);
  }
  // The pointer's offset along its edge: near the start, near the end or
  // centred, and kept on the screen.
  auto stem = [a, m](int nearEdge, int farEdge, int size, int p, int lo, int hi) {
    int o;
    if (a == 0) {
      o = nearEdge + m;
    } else if (a == 1) {
      o = farEdge - m;
    } else {
      o = size / 2;
      // A centred window slides back on screen while the pointer stays at the mouse: 200 wide at
      // 1850 would end at 1950, so the offset grows from 100 to 130 and the window spans 1720 to
      // 1920.
      if (p + size / 2 <= hi && p - size / 2 < lo) o = p - lo;
      else if (p + size / 2 > hi && p - size / 2 >= lo) o = 2 * (size / 2) + p - hi;
    }
    if (a == 0 || a == 2) {
      if (p - o < lo) o = p - lo;
    } else if (p - o + size > hi) {
      o = p + size - hi;
    }
    return o;
  };
  POINT o{0, 0};
  if (g == 0 || g == 16) {
    o.y = g == 0 ? W.top : W.bottom;
    o.x = stem(W.left, W.right, ww, pt.x, L, R);
  } else {
    o.x = g == 32 ? W.left : W.right;
    o.y = stem(W.top, W.bottom, wh, pt.y, T, B);
  }
  *offset = o;
  *window = W;
  return g + a;
}

void CUXToolTip::CreateTipRegion(int placement, POINT offset, int width, int height) {
  const int h = m_nPointerHeight, m = m_nPointerMargin, pw = m_nPointerWidth;
  RECT body{0, 0, width, height};
  const int group = placement & ~0xF, along = placement & 0xF;
  POINT base1{}, base2{};
  if (group == 0 || group == 16) {
    int y;
    if (group == 0) {
      body.top += h;
      y = body.top;
    } else {
      body.bottom -= h;
      y = body.bottom;
    }
    int x1, x2;
    // With margin 26 and pointer width 16 the base runs from 26 to 42, mirrored for position 1.
    // The triangle's point is `offset`, so it leans when ComputePlacement has moved that towards
    // an edge.
    if (along == 0) x1 = m, x2 = m + pw;
    else if (along == 1) x1 = width - m, x2 = width - m - pw;
    else x1 = offset.x - pw / 2, x2 = offset.x + pw / 2;
    base1 = POINT{x1, y};
    base2 = POINT{x2, y};
  } else {
    int x;
    if (group == 32) {
      body.left += h;
      x = body.left;
    } else {
      body.right -= h;
      x = body.right;
    }
    int y1, y2;
    if (along == 0) y1 = m, y2 = m + pw;
    else if (along == 1) y1 = height - m, y2 = height - m - pw;
    else y1 = offset.y - pw / 2, y2 = offset.y + pw / 2;
    base1 = POINT{x, y1};
    base2 = POINT{x, y2};
  }
  HRGN region = CreateRoundRectRgn(body.left, body.top, body.right + 1, body.bottom + 1, m_nCornerWidth, m_nCornerHeight);
  if (pw && h) {
    POINT triangle[3] = {offset, base1, base2};
    HRGN pointer = CreatePolygonRgn(triangle, 3, ALTERNATE);
    CombineRgn(region, region, pointer, RGN_OR);
    DeleteObject(pointer);
  }
  if (m_hRegion) DeleteObject(m_hRegion);
  m_hRegion = region;
}

// ---- Painting ----

void CUXToolTip::CaptureBackground(POINT at) {
  if (m_hCaptured || !m_hOwner) return;
  // What the window layer composed under the tip, taken before the first tip
  // shows (the owner's picture holds its visible pop-ups): the owner's own
  // pixels. Kept for every later tip.
  HWND top = GetAncestor(m_hOwner, 2);  // GA_ROOT;
  PelFrame frame;
  RECT ownerRect{};
  ::GetWindowRect(top, &ownerRect);
  const int w = Width(m_rcWindow), h = Height(m_rcWindow);
  HDC screen = GetDC(nullptr);
  Surface s(screen, w, h);
  ReleaseDC(nullptr, screen);
  if (!s.ok()) return;
  std::fill(s.bits, s.bits + size_t(w) * size_t(h), 0xFFFFFFu);
  const RECT tip{at.x, at.y, at.x + w, at.y + h};
  if (top && pel_render(top, frame))
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Converts screen to picture coordinates: with the tip at x 474 and the top window at 300,
        // column 0 comes from column 174. Pixels outside the picture stay white.
        const int fx = tip.left - ownerRect.left + x, fy = tip.top - ownerRect.top + y;
        if (fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height)
          s.bits[size_t(y) * size_t(w) + size_t(x)] = frame.pixels[size_t(fy) * size_t(frame.width) + size_t(fx)];
      }
  m_hCaptured = s.Release();
}

void CUXToolTip::PaintTip(HDC dc, int transparency) {
  const int w = Width(m_rcWindow), h = Height(m_rcWindow);
  if (!dc || w <= 0 || h <= 0) return;
  // The tip is drawn on one surface and blended onto a second, and a single BitBlt puts the result
  // on screen, so no half-drawn stage shows.
  Surface tip(dc, w, h);
  if (!tip.ok()) return;
  if (m_hBackground) {
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, m_hBackground);
    BitBlt(tip.dc, 0, 0, w, h, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
  }
  m_renderer.Draw(tip.dc, m_rcText);
  if (m_hBorderBrush && m_nBorderWidth && m_nBorderHeight && m_hRegion) DrawBorder(tip.dc, m_hRegion);

  Surface out(dc, w, h);
  if (!out.ok()) return;
  if (m_hCaptured) {
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, m_hCaptured);
    BitBlt(out.dc, 0, 0, w, h, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
  }
  // The region keeps the blend off the area beside the pointer, where the captured picture stays.
  // Transparency 0 passes 100 to AlphaBlit, and 20 passes 80.
  if (m_hRegion) SelectClipRgn(out.dc, m_hRegion);
  CUXDrawManager().AlphaBlit(out.dc, 0, 0, w, h, tip.dc, 0, 0, 100 - std::min(transparency, 100));
  SelectClipRgn(out.dc, nullptr);
  BitBlt(dc, 0, 0, w, h, out.dc, 0, 0, SRCCOPY);
}

void CUXToolTip::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWnd, &ps);
  // A request becomes the current tool only once its tip is painted. Until then RelayEvent treats
  // each move over it as a new request, which restarts the delay.
  m_hCurToolWnd = m_hReqToolWnd;
  m_curTool = m_reqTool;
  PaintTip(dc, m_nTransparency);
  EndPaint(m_hWnd, &ps);
}

BOOL CUXToolTip::OnSetCursor() {
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(m_hWnd, &p);
  if (!m_renderer.OnSetCursor(p)) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  return TRUE;
}

void CUXToolTip::OnHotLinkChanged() {
  if (!m_bRedrawOnHotLink || !m_hWnd || !::IsWindowVisible(m_hWnd)) return;
  HDC dc = GetDC(m_hWnd);
  // Painting directly instead of invalidating shows the link's new look at once and leaves the
  // current tool untouched.
  PaintTip(dc, 0);
  ReleaseDC(m_hWnd, dc);
}

BOOL CUXToolTip::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      *result = 0;
      return TRUE;
    case WM_TIMER:
      if (wParam >= kTimerDelay && wParam <= kTimerIdle) {
        OnTimer(wParam);
        *result = 0;
        return TRUE;
      }
      break;
    case WM_SETCURSOR:
      *result = OnSetCursor();
      return TRUE;
    case WM_ACTIVATEAPP:
      *result = Default();
      // The window is topmost and would otherwise stay above the program being switched to.
      if (!wParam) HideTip();
      return TRUE;
    case kHotLinkChanged:
      OnHotLinkChanged();
      *result = 0;
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL: {
      MSG m{};
      m.hwnd = m_hWnd;
      m.message = message;
      m.wParam = wParam;
      m.lParam = lParam;
      GetCursorPos(&m.pt);
      // The tip relays its own mouse messages, so moves and clicks on it follow the same rules as
      // those on the page; the base class still gets them afterwards.
      RelayEvent(&m);
      break;
    }
    default:
      break;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

}  // namespace UXStyle
