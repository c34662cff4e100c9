#include "templatedlg.h"

#include <algorithm>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "classlib/dc.h"
#include "classlib/module.h"
#include "platform/winmodule.h"
#include "platform/winprocess.h"
#include "platform/winresource.h"
#include "platform/winsecurity.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "uxeditbox.h"
#include "uxskin.h"

namespace {

CString Localized(std::u16string_view name, UINT id, LANGID language) {
  return CString(GetLocalizedString(name, id, language).c_str());
}

int CountFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, intptr_t found) {
  *reinterpret_cast<int*>(found) = 1;
  return 0;
}

}  // namespace

void RegisterPageDialogClass() {
  WNDCLASSW wc{};
  if (!GetClassInfoW(AfxGetResourceHandle(), u"#32770", &wc)) return;
  wc.lpszClassName = kPageClassName;
  RegisterClassW(&wc);  // a second registration fails harmlessly
}

UXStyle::CUXMessageBoxButtons LocalizedMessageBoxCaptions(LANGID language) {
  UXStyle::CUXMessageBoxButtons c;
  c.m_strOK = Localized(u"IDS_BTN_OK", 518, language);
  c.m_strCancel = Localized(u"IDS_BTN_CANCEL", 507, language);
  c.m_strYes = Localized(u"IDS_YES", 807, language);
  c.m_strNo = Localized(u"IDS_NO", 649, language);
  c.m_strReturn = Localized(u"IDS_RETURN", 667, language);
  c.m_strExit = Localized(u"IDS_EXIT", 575, language);
  return c;
}

BOOL IsFontInstalled(const LOGFONTW& lf) {
  HDC dc = CreateCompatibleDC(nullptr);
  int found = 0;
  LOGFONTW query = lf;
  EnumFontFamiliesExW(dc, &query, &CountFace, reinterpret_cast<intptr_t>(&found), 0);
  DeleteDC(dc);
  return found ? TRUE : FALSE;
}

DWORD SilentModeThreadProc(void* page) {
  auto* p = static_cast<CTemplateDlg*>(page);
  if (theApp.m_bSilentMode && p) ::PostMessageW(p->m_hWnd, WM_RUN_AS_SILENT_MODE, 0, 0);
  return 0;
}

BOOL IsUserAdministrator() { return IsUserAnAdmin(); }

CTemplateDlg::CTemplateDlg(UINT templateId)
    : CUXDialog(templateId), m_nTemplateId(templateId), m_wLanguage(theApp.m_wUILanguage) {
  m_strTitle = theApp.m_bWebPack ? Localized(u"IDS_TITLE_APP_WEBPACK", 1838, m_wLanguage)
                                 : Localized(u"IDS_TITLE_APP", 796, m_wLanguage);
}

CTemplateDlg::~CTemplateDlg() {
  m_background.DeleteObject();
  m_titleFont.DeleteObject();
  if (m_pLogo) {
    if (m_pLogo->m_hWnd) m_pLogo->DestroyWindow();
    delete m_pLogo;
  }
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
  }
}

INT_PTR CTemplateDlg::DoModal() {
  RegisterPageDialogClass();
  HMODULE module = AfxGetResourceHandle();
  HRSRC found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(m_nTemplateId), m_wLanguage);
  if (!found) found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(m_nTemplateId), kLangEnglish);
  if (!found) return IDCANCEL;
  HGLOBAL data = LoadResource(module, found);
  const void* locked = data ? LockResource(data) : nullptr;
  if (!locked) return IDCANCEL;
  InitModalIndirect(static_cast<const DLGTEMPLATE*>(locked), m_pParent);
  return CDialog::DoModal();
}

void CTemplateDlg::MakeTitleFont() {
  HDC dc = ::GetDC(m_hWnd);
  LOGFONTW lf{};
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  lf.lfHeight = -MulDiv(30, dpi > 0 ? dpi : 96, 72);
  lf.lfWeight = 400;
  std::u16string face;
  LoadStringResourceEx(kLangEnglish, 1824, &face, nullptr);
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  if (face.empty() || !IsFontInstalled(lf)) {
    LOGFONTW def{};
    UXStyle::GetDefaultLogFont(&def);
    std::copy(std::begin(def.lfFaceName), std::end(def.lfFaceName), lf.lfFaceName);
  }
  // The title shrinks one unit at a time until it fits, but never below the
  // smallest height: a title that fits at none is drawn at that one.
  const int width = kTitleRect.right - kTitleRect.left, height = kTitleRect.bottom - kTitleRect.top;
  for (;;) {
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    RECT measured = kTitleRect;
    DrawTextW(dc, m_strTitle.GetString(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, old);
    const bool fits = measured.right - measured.left <= width && measured.bottom - measured.top <= height;
    if (fits || -lf.lfHeight <= kSmallestTitleHeight) {
      m_titleFont.DeleteObject();
      m_titleFont.Attach(font);
      break;
    }
    DeleteObject(font);
    lf.lfHeight += 1;
  }
  ::ReleaseDC(m_hWnd, dc);
}

BOOL CTemplateDlg::OnInitDialog() {
  CUXDialog::OnInitDialog();
  MakeTitleFont();
  SetWindowText(m_strTitle);
  CWnd* close = GetDlgItem(UXStyle::kCloseButtonId);
  CWnd* minimize = GetDlgItem(UXStyle::kMinimizeButtonId);
  if (close && minimize) {
    m_strClose = Localized(u"IDS_TEXT_CLOSE", 1904, m_wLanguage);
    m_strMinimize = Localized(u"IDS_TEXT_MINIMIZE", 1903, m_wLanguage);
    close->SetWindowText(m_strClose);
    minimize->SetWindowText(m_strMinimize);
  }
  m_strLogo = Localized(u"IDS_TEXT_LOGO", 1905, m_wLanguage);
  m_pLogo = new CStatic;
  const CString logo = CString(u"\n\n\n") + m_strLogo;
  // Transparent: the band shows through around its text.
  if (m_pLogo->CreateEx(WS_EX_TRANSPARENT, u"STATIC", logo.GetString(), WS_CHILD | SS_CENTER, RECT{800, 35, 1020, 75}, this,
                        kLogoControlId)) {
    ::SetWindowPos(m_pLogo->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pLogo->ShowWindow(SW_SHOW);
  }
  if (theApp.m_hAppIcon) SendMessage(WM_SETICON, 1 /* ICON_BIG */, reinterpret_cast<LPARAM>(theApp.m_hAppIcon));
  if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(0xFFFFFF);
  UpdateData(FALSE);
  if (m_background.LoadBitmap(kPageBackgroundBitmap)) {
    BITMAP bm{};
    m_background.GetBitmap(&bm);
    m_nBitmapWidth = bm.bmWidth;
    m_nBitmapHeight = bm.bmHeight;
  }
  return TRUE;
}

LRESULT CTemplateDlg::OnEraseBackground(HDC hdc) {
  OnEraseBkgnd(hdc);
  if (m_background.GetSafeHandle()) {
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, m_background.m_hObject);
    BitBlt(hdc, 0, 0, m_nBitmapWidth, m_nBitmapHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  const int mode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF colour = SetTextColor(hdc, 0xFFFFFF);
  HGDIOBJ font = m_titleFont.GetSafeHandle() ? SelectObject(hdc, m_titleFont.m_hObject) : nullptr;
  RECT title = kTitleRect;
  DrawTextW(hdc, m_strTitle.GetString(), -1, &title, DT_SINGLELINE | DT_VCENTER);
  if (font) SelectObject(hdc, font);
  SetTextColor(hdc, colour);
  SetBkMode(hdc, mode);
  return TRUE;
}

LRESULT CTemplateDlg::OnCtlColor(HDC dc, HWND control, UINT type) {
  if (m_pLogo && control == m_pLogo->m_hWnd) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  if (type == WM_CTLCOLORSTATIC) {
    SetTextColor(dc, 0);
    SetBkColor(dc, 0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);
  }
  return reinterpret_cast<LRESULT>(m_brush.m_hObject);
}

void CTemplateDlg::OnShowWindow(BOOL show, UINT) {
  if (theApp.m_bSilentMode) {
    ShowWindow(SW_HIDE);
    return;
  }
  if (!show) return;
  SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RestoreWindowPosition();
  if (theApp.m_bLastPageMinimized) PostMessage(WM_SYSCOMMAND, 0xF020 /* SC_MINIMIZE */, 0);
  m_shadow.Attach(m_hWnd);
  theApp.DoWaitCursor(0);
}

BOOL CTemplateDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_HELP: *result = TRUE; return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      *result = OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message);
      return TRUE;
    case WM_CLOSE: ConfirmExit(); *result = 0; return TRUE;
    case WM_ERASEBKGND: *result = OnEraseBackground(reinterpret_cast<HDC>(wParam)); return TRUE;
    case WM_SHOWWINDOW:
      *result = Default();
      OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      if (theApp.m_bSilentMode) reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
      *result = Default();
      return TRUE;
    case WM_RUN_AS_SILENT_MODE: *result = OnMessageRunAsSilentMode(wParam, lParam); return TRUE;
    default: break;
  }
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CTemplateDlg::ContinueModal() {
  if (theApp.m_bSilentMode && m_hWnd && IsWindowVisible()) ShowWindow(SW_HIDE);
  return CUXDialog::ContinueModal();
}

BOOL CTemplateDlg::WaitForOwnWork() {
  if (!m_hThread) return FALSE;
  MSG queued;
  for (;;) {
    if (PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    // A worker posts before it ends: once it has ended, what it sent is queued.
    if (WaitForSingleObject(m_hThread, 10) != WAIT_TIMEOUT)
      return PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE) ? TRUE : FALSE;
  }
}

void CTemplateDlg::RestoreWindowPosition() {
  const RECT& last = theApp.m_rcLastPage;
  RECT own;
  GetWindowRect(&own);
  if (last.right != last.left && last.bottom != last.top) {
    ::MoveWindow(m_hWnd, last.left, last.top, own.right - own.left, own.bottom - own.top, TRUE);
    return;
  }
  // Centred on the screen.
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const int w = own.right - own.left, h = own.bottom - own.top;
  ::MoveWindow(m_hWnd, (sw - w) / 2, (sh - h) / 2, w, h, TRUE);
}

void CTemplateDlg::SaveWindowPosition() {
  if (theApp.m_bSilentMode || !m_hWnd) return;
  if (theApp.m_bResetWindowPosition) {
    theApp.m_rcLastPage = RECT{};
    return;
  }
  theApp.m_bLastPageMinimized = ::IsIconic(m_hWnd);
  ShowWindow(SW_SHOWNORMAL);
  GetWindowRect(&theApp.m_rcLastPage);
}

void CTemplateDlg::OnOK() {
  SaveWindowPosition();
  CDialog::OnOK();
}

void CTemplateDlg::OnCancel() { ConfirmExit(); }

void CTemplateDlg::InvalidateStaticChildren() {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (dynamic_cast<CStatic*>(CWnd::FromHandlePermanent(c))) InvalidateRect(c, nullptr, TRUE);
}

void CTemplateDlg::AddLocalizedComboItem(UINT id, UXStyle::CUXComboBox* combo, LPARAM itemData) {
  const std::u16string name = theApp.m_mapResourceNames[id];
  const std::u16string text = GetLocalizedString(name, id, m_wLanguage);
  if (text.empty() || !combo) return;
  const LRESULT at = combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (at >= 0) combo->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), itemData);
}

BOOL CTemplateDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN || msg->message == WM_KEYDOWN || msg->wParam == 9) InvalidateStaticChildren();
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    ConfirmExit();
    return TRUE;
  }
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  if (msg->message == WM_LBUTTONUP) {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    if (id == UXStyle::kCloseButtonId || id == UXStyle::kMinimizeButtonId) {
      POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      ::ClientToScreen(msg->hwnd, &at);
      bool inside = false;
      for (int button : {UXStyle::kCloseButtonId, UXStyle::kMinimizeButtonId}) {
        RECT r;
        if (HWND b = ::GetDlgItem(m_hWnd, button); b && ::GetWindowRect(b, &r))
          inside = inside || (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom);
      }
      if (!inside)
        if (HWND back = ::GetDlgItem(m_hWnd, m_nFocusCtrlID)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL,
                                                                             reinterpret_cast<WPARAM>(back), 1);
    }
  }
  return CUXDialog::PreTranslateMessage(msg);
}

void CTemplateDlg::ConfirmExit() {
  OnConfirmExitBegin();
  SaveWindowPosition();
  ShowWindow(SW_SHOWNORMAL);
  const CString message = Localized(u"IDS_MSG_EXIT_CONFIRM", 644, m_wLanguage);
  const int button = UXStyle::UXMessageBox(CString(), message, LocalizedMessageBoxCaptions(m_wLanguage), 5000, this,
                                           0, 14, 14, 80, 0);
  OnConfirmExitEnd(button);
}

void CTemplateDlg::OnConfirmExitEnd(int button) {
  if (button == 1) {
    HWND back = m_nFocusCtrlID ? ::GetDlgItem(m_hWnd, m_nFocusCtrlID) : nullptr;
    if (!back) return;
    if (dynamic_cast<UXStyle::CUXEditBox*>(CWnd::FromHandlePermanent(back))) ::SetFocus(back);
    else ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(back), TRUE);
  } else if (button == 2) {
    m_nNextDlg = 0;
    SaveWindowPosition();
    CDialog::OnOK();
  }
}

int RestartAsAdministrator(CTemplateDlg* page, const std::u16string& parameters, int next) {
  if (IsUserAdministrator()) {
    page->m_nNextDlg = next;
    page->SaveWindowPosition();
    page->CDialog::OnOK();
    return 0;
  }
  WCHAR path[260] = {};
  if (!GetModuleFileNameW(nullptr, path, 260) || !path[0]) return 3;
  theApp.m_hInstanceMutex.Release();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = page->m_hWnd;
  info.lpVerb = u"runas";
  info.lpFile = path;
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) {
    if (info.hProcess) {
      theApp.m_dwElevatedProcessId = GetProcessId(info.hProcess);
      CloseHandle(info.hProcess);
    }
    page->m_nNextDlg = 0;
    page->SaveWindowPosition();
    page->CDialog::OnOK();
    return 1;
  }
  theApp.ReacquireInstanceMutex();
  ShowLocalizedMessageBox(page->GetPageLanguage(), page->m_hWnd, u"MSG_ERR_NOT_ADMIN", 400, u"IDS_ERR_TITLE", 574, 0,
                          0, 40);
  return 2;
}
