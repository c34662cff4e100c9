/*
 * Sets up a small page with a title, a tree and three buttons, and closes it with the cancel id.
 * OnInitDialog runs the base first, then sets texts and fonts, then positions, and last makes the
 * page the window that the tree notifies. OnWndMsg leads the cancel and close buttons to OnCancel
 * and paints the background itself.
 */
#include "destinationfolderuns.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"

namespace {

void PlaceAndPaint(HWND control, int x, int y, int w, int h) {
  ::MoveWindow(control, x, y, w, h, TRUE);
  ::UpdateWindow(control);
}

}  // namespace

CDestinationFolderUns::CDestinationFolderUns() : CWizardPage(kDestinationFolderUnsTemplate) { m_bMinimized = 0; }

void CDestinationFolderUns::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kUnsCloseId, m_btnClose);
  DDX_Control(dx, kUnsApplyId, m_btnApply);
  DDX_Control(dx, kUnsCancelId, m_btnCancel);
  DDX_Control(dx, kUnsTitleId, m_title);
  DDX_Control(dx, kUnsTreeId, m_tree);
}

BOOL CDestinationFolderUns::OnInitDialog() {
  // The steps below use the controls' window handles, so DoDataExchange must have bound the
  // members by the time this returns.
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  m_tree.SetOwnerToNotify(this);
  return TRUE;
}

void CDestinationFolderUns::InitControls() {
  EnableDragMove(1);
  ::MoveWindow(m_hWnd, 0, 0, 700, 475, TRUE);
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kUnsTitleId, u"IDC_TEXT_SELECT_UNC", 791, language);
  SetLocalizedDlgItemText(m_hWnd, kUnsApplyId, u"IDS_BTN_APPLY", 505, language);
  SetLocalizedDlgItemText(m_hWnd, kUnsCancelId, u"IDS_BTN_CANCEL", 507, language);
  m_title.SetFontSize(23);
  m_btnApply.SetColorScheme(0);
  m_btnCancel.SetColorScheme(0);
  m_btnClose.SetCaptionButtonKind(4);
}

void CDestinationFolderUns::LayoutControls() {
  PlaceAndPaint(m_title.m_hWnd, 39, 49, 556, 32);
  PlaceAndPaint(m_tree.m_hWnd, 39, 100, 402, 200);
  // 680 plus 20 is the page width of 700 set in InitControls, so the button sits flush in the
  // corner; change both together.
  PlaceAndPaint(m_btnClose.m_hWnd, 680, 0, 20, 20);
  PlaceAndPaint(m_btnApply.m_hWnd, 415, 424, 90, 32);
  PlaceAndPaint(m_btnCancel.m_hWnd, 515, 424, 90, 32);
}

void CDestinationFolderUns::OnCancel() { EndDialog(kUnsCancelId); }

BOOL CDestinationFolderUns::PreTranslateMessage(MSG* msg) {
  // Only moves the focus to Cancel. The key itself still goes on to the base class, whereas the
  // destination-folder page closes at once.
  if ((msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) ||
      (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4))
    ::SetFocus(m_btnCancel.m_hWnd);
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CDestinationFolderUns::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // The notification code is not looked at, so a command sent by an accelerator matches as well
    // as a click.
    const int id = LOWORD(wParam);
    if (id == IDOK || id == kUnsApplyId) {
      *result = 0;
      return TRUE;
    }
    if (id == kUnsCancelId || id == kUnsCloseId) {
      OnCancel();
      *result = 0;
      return TRUE;
    }
  }
  if (message == 1124) {
    *result = 0;
    return TRUE;
  }
  if (message == WM_ERASEBKGND) {
    // White with a grey frame, as the destination-folder page: the band of
    // the full-sized pages would run under this small page's title.
    HDC dc = reinterpret_cast<HDC>(wParam);
    RECT r{};
    GetClientRect(&r);
    // Both brushes live for this one message only, and the frame follows the fill so that it stays
    // visible.
    HBRUSH white = ::CreateSolidBrush(0xFFFFFF), frame = ::CreateSolidBrush(0xB1B1B1);
    ::FillRect(dc, &r, white);
    ::FrameRect(dc, &r, frame);
    ::DeleteObject(white);
    ::DeleteObject(frame);
    *result = TRUE;
    return TRUE;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
