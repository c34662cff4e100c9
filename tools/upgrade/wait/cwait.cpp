/*
 * Puts up a small pop-up with a text and an animation while its owner works. The calls go in the
 * order Create, SetText or SetTextID, Draw, the work, Close. The text is painted by Draw alone,
 * since Proc has no WM_PAINT case, so a new text needs another Draw. One object serves one window;
 * its handles are cleared when that window goes, whoever destroys it.
 */
#include "cwait.h"

#include <stdexcept>

#include "lu/state.h"
#include "platform/commctrl.h"
#include "platform/wingdi.h"

namespace {

constexpr char16_t kClass[] = u"TZLUAPP_WAITING";
constexpr UINT kSaveBits = 0x0800;
constexpr int kAnimation = 137;
constexpr int kWidth = 300, kHeight = 80, kSide = 32;

}  // namespace

CWait::CWait() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = kSaveBits;
  wc.lpfnWndProc = &CWait::Proc;
  wc.hCursor = LoadCursorW(nullptr, IDC_WAIT);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(5));
  wc.lpszClassName = kClass;
  // A second CWait in the same process finds the class already registered, which counts as
  // success; nothing here unregisters it.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("the progress window's class cannot be registered");
}

CWait::~CWait() {
  // The handle is null after Close, and also when the owner's end took this window along, so it is
  // not destroyed twice.
  if (m_hWnd) DestroyWindow(m_hWnd);
}

int CWait::Create(HWND owner, HMODULE module, WORD language) {
  if (created_) return 1;
  // Set before the window is made and not cleared by Close, so showing another progress window
  // takes a new object.
  created_ = true;
  m_pParent = owner;
  m_hRes = module;
  m_wLang = language;
  m_hWnd = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_DLGFRAME, 0, 0, kWidth, kHeight, owner, nullptr, nullptr, this);
  if (!m_hWnd) return 0;
  // Shown at once; the showing makes the animation.
  ShowWindow(m_hWnd, SW_SHOW);
  return 1;
}

LRESULT CWait::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<CWait*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (self) {
    if (msg == WM_CREATE) {
      // CreateWindowExW has not returned yet, so the handle must be set here for OnCreate to use.
      self->m_hWnd = h;
      self->OnCreate();
    } else if (msg == WM_SHOWWINDOW && wParam) {
      self->m_hWnd = h;
      self->OnShowWindow();
    } else if (msg == WM_NCDESTROY) {
      self->m_hWnd = nullptr;
      self->m_Animate = nullptr;
    }
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

void CWait::OnCreate() {
  // Centred over the owner, or the screen without one.
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (m_pParent) GetWindowRect(m_pParent, &over);
  // An owner from 100 to 900 across gives x = 100 + (800 - 300) / 2 = 350. Over a narrower owner
  // the offset is negative and the window sticks out on both sides.
  const int x = over.left + (over.right - over.left - kWidth) / 2, y = over.top + (over.bottom - over.top - kHeight) / 2;
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWait::OnShowWindow() {
  // Showing the window again keeps the animation it already has.
  if (m_Animate) return;
  RECT rc;
  GetClientRect(m_hWnd, &rc);
  m_Animate = CreateWindowExW(0, ANIMATE_CLASSW, u"", WS_CHILD | WS_VISIBLE | ACS_CENTER | ACS_TRANSPARENT,
                              rc.right / 8, rc.bottom / 3, kSide, kSide, m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kAnimation)), nullptr, nullptr);
  // The clip is a resource of the program that holds this code.
  if (m_Animate) SendMessageW(m_Animate, ACM_OPENW, 0, static_cast<LPARAM>(kAnimation));
}

void CWait::SetText(const std::u16string& text) {
  m_strText = text;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWait::SetTextID(UINT id) {
  // Needs the module and language that Create stored, so it comes after Create.
  const WCHAR* t = TzLu_GetResString(m_hRes, m_wLang, id);
  SetText(t ? std::u16string(t) : std::u16string());
}

void CWait::Draw() {
  if (!m_hWnd) return;
  HDC dc = GetDC(m_hWnd);
  if (dc) {
    // The font stays the owner's and is not deleted here. An owner that reports none leaves the
    // device context's default font in use.
    HFONT font = m_pParent ? reinterpret_cast<HFONT>(SendMessageW(m_pParent, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    SetBkMode(dc, TRANSPARENT);
    std::u16string text = m_strText;
    DrawTextW(dc, text.data(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The owner's font must be out of the device context before that is released.
    if (old) SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
  }
  // A repeat count of -1 loops until stopped, and the frame range 0 to -1 means from the first to
  // the last.
  if (m_Animate) SendMessageW(m_Animate, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, static_cast<WORD>(-1)));
}

void CWait::Close() {
  if (m_Animate) {
    SendMessageW(m_Animate, ACM_STOP, 0, 0);
    // Opening a null clip makes the control close the one it holds.
    SendMessageW(m_Animate, ACM_OPENW, 0, 0);
  }
  if (m_hWnd) DestroyWindow(m_hWnd);
  // With both handles null, a second Close or the destructor does nothing.
  m_hWnd = nullptr;
  m_Animate = nullptr;
}
