#include "uxcombobox.h"

#include <algorithm>

#include "classlib/dc.h"
#include "classlib/module.h"
#include "uxskin.h"
#include "uxskinscrollwnd.h"

namespace UXStyle {

namespace {

constexpr COLORREF kSelection = 0xD77819;
constexpr int kVisibleRows = 5;

void line(HDC dc, int width, COLORREF colour, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

CUXComboBox::~CUXComboBox() {
  if (m_hScrollBitmap) DeleteObject(m_hScrollBitmap);
}

void CUXComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(m_hWnd, &info)) m_hList = info.hwndList, m_hEdit = info.hwndItem;
  m_hScrollBitmap = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2089));
  // Without the bitmap the bars are still there, only without their images.
  if (m_hList && !CUXSkinScrollWnd::FromControl(m_hList)) AttachSkinScroll(CWnd::FromHandle(m_hList), m_hScrollBitmap);
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof m_lf, &m_lf);
  LOGFONTW face{};
  GetDefaultLogFont(&face);
  for (size_t i = 0; i < LF_FACESIZE; ++i) m_lf.lfFaceName[i] = face.lfFaceName[i];
  m_lf.lfHeight = MulDiv(14, 96, 72);
  m_lf.lfCharSet = ANSI_CHARSET;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  RedrawWindow();
  SetFont(m_font, TRUE);
  SetItemSize(200, 20);
  const DWORD kind = GetStyle() & 3;
  m_bEditable = kind == CBS_DROPDOWN ? 1 : 0;
}

void CUXComboBox::SubclassParts() {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(m_hWnd, &info)) m_hList = info.hwndList, m_hEdit = info.hwndItem;
  SetItemSize(200, 20);
  SendMessage(CB_SETEXTENDEDUI, TRUE);
}

void CUXComboBox::SetItemSize(int width, int height) {
  m_nItemWidth = std::max(m_nItemWidth, width);
  m_nItemHeight = std::max(m_nItemHeight, height);
  SetItemHeight(-1, static_cast<UINT>(m_nItemHeight));
  // The rows of a fixed-height list share one height: set for the rows to come too.
  for (int i = 0, n = std::max(GetCount(), 1); i < n; ++i) SetItemHeight(i, static_cast<UINT>(m_nItemHeight));
}

void CUXComboBox::MeasureItem(MEASUREITEMSTRUCT* item) {
  item->itemWidth = static_cast<UINT>(m_nItemWidth);
  item->itemHeight = static_cast<UINT>(m_nItemHeight);
}

SIZE CUXComboBox::GetDropDownSize() {
  const int n = GetCount();
  SIZE s{0, n > kVisibleRows ? kVisibleRows * m_nItemHeight + 5 : n * (m_nItemHeight + 1)};
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, m_font.m_hObject);
  int widest = 0;
  for (int i = 0; i < n; ++i) {
    CString t;
    GetLBText(i, t);
    SIZE e{};
    GetTextExtentPoint32W(dc, t.GetString(), t.GetLength(), &e);
    widest = std::max<int>(widest, e.cx);
  }
  SIZE zero{};
  GetTextExtentPoint32W(dc, u"0", 1, &zero);
  SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  s.cx = widest + zero.cx + (n > kVisibleRows ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  s.cx = std::max<LONG>(s.cx, m_nItemWidth);
  m_nDropHeight = s.cy;
  return s;
}

// The window the dropped list lies in: the skinned bars' frame (the parent
// of the list's parent) once wrapped, else the list itself.
HWND CUXComboBox::ListFrame() const {
  if (!m_hList || !IsWindow(m_hList)) return nullptr;
  if (HWND limit = ::GetParent(m_hList); limit && (GetWindowLongPtrW(m_hList, GWL_STYLE) & WS_CHILD))
    if (HWND frame = ::GetParent(limit)) return frame;
  return m_hList;
}

// The focus on the combo or, when editable, on its edit.
bool CUXComboBox::HasFocus() const {
  HWND f = ::GetFocus();
  return f && (f == m_hWnd || ::IsChild(m_hWnd, f));
}

void CUXComboBox::PlaceList() {
  if (!m_hList || !HasFocus()) return;
  const SIZE s = GetDropDownSize();
  RECT r;
  GetWindowRect(&r);
  ::SetWindowPos(ListFrame(), HWND_TOPMOST, r.left, r.bottom, s.cx, s.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CUXComboBox::HideList() {
  if (HWND frame = ListFrame(); frame && frame != m_hList) ::ShowWindow(frame, SW_HIDE);
  Invalidate();
}

void CUXComboBox::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT c;
  GetClientRect(&c);
  RECT a = c;
  a.bottom -= 1;
  RECT b = c;
  b.top += 2, b.bottom -= 3, b.right -= 2, b.left = b.right - 18;
  const bool enabled = IsWindowEnabled();
  const bool focused = enabled && ::GetFocus() == m_hWnd;
  line(dc, 2, enabled ? 0x8C8C8C : 0xDDDDDD,
       {{a.left - 1, a.top - 1}, {a.right, a.top}, {a.right, a.bottom}, {a.left, a.bottom}, {a.left, a.top}});
  const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
  const COLORREF glyph = enabled ? 0x0A0A0A : 0xB6B6B6;
  line(dc, 2, glyph, {{x - 7, y - 1}, {x - 2, y + 4}, {x + 3, y - 1}});
  line(dc, 1, glyph, {{x - 2, y + 4}, {x - 2, y + 6}});
  RECT t{3, 3, b.left - 3, a.bottom - 3};
  if (m_bEditable && m_hEdit)
    ::SetWindowPos(m_hEdit, nullptr, t.left, t.top, t.right - t.left, t.bottom - t.top, SWP_NOZORDER | SWP_NOACTIVATE);
  CString text;
  const int cur = GetCurSel();
  if (cur >= 0) GetLBText(cur, text);
  HGDIOBJ oldFont = SelectObject(dc, GetFont() ? GetFont() : m_font.m_hObject);
  COLORREF colour;
  if (enabled && focused) {
    HBRUSH br = CreateSolidBrush(kSelection);
    FillRect(dc, &t, br);
    DeleteObject(br);
    colour = 0xFFFFFF;
    DrawFocusRect(dc, &t);
    t.left += 1, t.top += 1, t.right -= 1, t.bottom -= 1;
  } else {
    FillRect(dc, &t, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    colour = enabled ? 0x0A0A0A : 0xB6B6B6;
  }
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.GetString(), text.GetLength(), &t, DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  EndPaint(m_hWnd, &ps);
}

void CUXComboBox::DrawItem(DRAWITEMSTRUCT* item) {
  if (!item || static_cast<int>(item->itemID) < 0) return;
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  const bool enabled = IsWindowEnabled();
  const bool paint = item->itemAction == ODA_DRAWENTIRE || item->itemAction == ODA_SELECT;
  COLORREF text = 0x0A0A0A;
  if (!enabled) {
    text = m_crDisabled;
  } else if (paint) {
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF fill = selected ? kSelection : GetSysColor(COLOR_WINDOW);
    HBRUSH br = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, fill);
    HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
    Rectangle(dc, r.left, r.top, r.right, r.bottom - 1);
    SelectObject(dc, ob), SelectObject(dc, op);
    DeleteObject(br), DeleteObject(pen);
    SetBkColor(dc, fill);
    text = selected ? 0xFFFFFF : 0x0A0A0A;
  }
  CString s;
  GetLBText(static_cast<int>(item->itemID), s);
  SetTextColor(dc, text);
  SetBkMode(dc, TRANSPARENT);
  r.left += 2;
  DrawTextW(dc, s.GetString(), s.GetLength(), &r, DT_VCENTER | DT_SINGLELINE);
}

BOOL CUXComboBox::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SYSKEYDOWN && GetKeyState(VK_MENU) < 0) {
    if (msg->wParam == VK_DOWN || msg->wParam == VK_UP) {
      // Opens the list as a click does.
      msg->message = WM_LBUTTONDOWN;
      msg->wParam = MK_LBUTTON;
      RECT c;
      GetClientRect(&c);
      msg->lParam = MAKELPARAM(c.right - 5, c.bottom / 2);
      msg->hwnd = m_hWnd;
    } else if (msg->wParam == VK_F4) {
      HideList();
    }
  }
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CUXComboBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_PAINT:
      Paint();
      *result = 0;
      return TRUE;
    case WM_SYSCOLORCHANGE: {
      // Back to the place and size the dropped control had.
      RECT r;
      GetWindowRect(&r);
      SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
      HWND parent = ::GetParent(m_hWnd);
      POINT p{r.left, r.top};
      ::ScreenToClient(parent, &p);
      RECT c;
      GetClientRect(&c);
      SetWindowPos(nullptr, p.x, p.y, r.right - r.left, m_nDropHeight + c.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
      *result = 0;
      return TRUE;
    }
    case OCM_COMMAND:
      switch (HIWORD(wParam)) {
        case CBN_DROPDOWN: {
          COMBOBOXINFO info{};
          info.cbSize = sizeof info;
          if (GetComboBoxInfo(m_hWnd, &info)) m_hList = info.hwndList;
          GetDropDownSize();
          PlaceList();
          *result = 0;
          return TRUE;
        }
        case CBN_CLOSEUP:
          if (!HasFocus()) break;
          [[fallthrough]];
        case CBN_KILLFOCUS:
          HideList();
          *result = 0;
          return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return CComboBox::OnWndMsg(message, wParam, lParam, result);
}

}  // namespace UXStyle
