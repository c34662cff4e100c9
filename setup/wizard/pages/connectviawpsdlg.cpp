/*
 * Shows the WPS steps with their pictures and a sentence that holds a clickable caption, and ends
 * with a code for the page to show next. OnInitDialog lays the controls out before InitControls
 * fills them, because the bitmaps are requested at the size of their windows. BuildClickHereText
 * finds the caption in the sentence, and InitControls picks the control class from where the link
 * starts. Clicks come in through OnWndMsg; Next, Back and the link go through Leave, while Cancel
 * calls ConfirmExit.
 */
#include "connectviawpsdlg.h"

#include <vector>

#include "app/localize.h"
#include "app/setuputilityapp.h"

namespace {

// Folds A to Z only, so accented letters still have to match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// An empty part gives npos rather than 0, so an empty caption does not count as found.
size_t FindNoCase(const std::u16string& text, const std::u16string& part) {
  if (part.empty() || part.size() > text.size()) return std::u16string::npos;
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < part.size() && Lower(text[at + i]) == Lower(part[i])) ++i;
    if (i == part.size()) return at;
  }
  return std::u16string::npos;
}

}  // namespace

ClickHereText BuildClickHereText(const std::u16string& sentence, std::u16string caption) {
  // Without the suffix a sentence with "Handmatige instellingen" would still match, but the link
  // would stop two letters short.
  if (caption == u"Handmatige instelling") caption += u"en";
  if (caption.find(u'&') != std::u16string::npos) caption.erase(0, 1);
  size_t at = caption.empty() ? std::u16string::npos : sentence.find(caption);
  // A sentence may write the caption in another case.
  if (at == std::u16string::npos) at = FindNoCase(sentence, caption);
  ClickHereText out;
  if (at == std::u16string::npos) {
    out.text = sentence;
    return out;
  }
  // linkAt counts in the plain sentence, not in the joined text. With the sentence "Or set up now"
  // and the caption "set up", linkAt is 3 and the text becomes "Or ;set up; now".
  out.linkAt = static_cast<int>(at);
  // The link in the sentence's own spelling.
  out.text = sentence.substr(0, at) + u";" + sentence.substr(at, caption.size()) + u";" +
             sentence.substr(at + caption.size());
  // A link at the very start would leave an empty first piece, so its separator goes: "Set up now"
  // becomes "Set up; now", and the link is the first piece.
  if (!out.text.empty() && out.text[0] == u';') out.text.erase(0, 1);
  return out;
}

CConnectViaWPSDlg::CConnectViaWPSDlg() : CWizardPage(kConnectViaWpsTemplate) {}

void CConnectViaWPSDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kWpsAppId, m_app);
  DDX_Control(dx, kWpsTitleId, m_title);
  DDX_Control(dx, kWpsStep1TitleId, m_step1Title);
  DDX_Control(dx, kWpsStep1Id, m_step1);
  DDX_Control(dx, kWpsStep2TitleId, m_step2Title);
  DDX_Control(dx, kWpsStep2Id, m_step2);
  DDX_Control(dx, kWpsNextId, m_btnNext);
  DDX_Control(dx, kWpsCancelId, m_btnCancel);
  DDX_Control(dx, kWpsBackId, m_btnBack);
}

BOOL CConnectViaWPSDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // The pictures take the sizes the layout gives them.
  LayoutControls();
  InitControls();
  UpdateData(FALSE);
  return TRUE;
}

void CConnectViaWPSDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kWpsTitleId, u"IDS_STATIC_DLG_TLT_WPS", 708, language);
  SetLocalizedDlgItemText(m_hWnd, kWpsStep1TitleId, u"IDS_STATIC_WPS_HINT_TITLE", 758, language);
  SetLocalizedDlgItemText(m_hWnd, kWpsStep1Id, u"IDS_STATIC_WPS_HINT", 757, language);
  SetLocalizedDlgItemText(m_hWnd, kWpsStep2TitleId, u"IDS_STATIC_WPS_HINT1_TITLE", 760, language);
  SetLocalizedDlgItemText(m_hWnd, kWpsStep2Id, u"IDS_STATIC_WPS_HINT1", 759, language);
  SetLocalizedDlgItemText(m_hWnd, kWpsNextId, u"IDS_BTN_NEXT", 517, language);
  SetLocalizedDlgItemText(m_hWnd, kWpsCancelId, u"IDS_BTN_CANCEL", 507, language);

  const ClickHereText sentence = BuildClickHereText(GetLocalizedString(u"IDS_BTN_CLICK_HERE", 508, language),
                                                    GetLocalizedString(u"IDS_BTN_MANUAL", 514, language));
  // The head is the link itself when the sentence starts with the caption or
  // is the link as a whole.
  if (sentence.linkAt <= 0) m_pClickHereText = std::make_unique<UXStyle::CUXHyperLink>();
  else m_pClickHereText = std::make_unique<UXStyle::CUXStaticText>();
  // The object takes over the template's control, so text and link pieces are set only once that
  // has worked.
  if (m_pClickHereText->SubclassDlgItem(kWpsClickHereId, this)) {
    m_pClickHereText->SetTextAlign(0xF7, TRUE);
    m_pClickHereText->SetText(CString(sentence.text.c_str()), TRUE);
    m_pClickHereText->SetFontSize(14);
    // The first number is 2 when plain text comes before the link and 1 when the sentence opens
    // with it. With linkAt at -1 no pieces are built, as the hyperlink control then carries the
    // whole sentence.
    if (sentence.linkAt >= 0)
      m_pClickHereText->BuildLinkSegments({sentence.linkAt != 0 ? 2 : 1, 1}, {0, 0});
  }

  // The application name has no text of its own: its white box would cover the band.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_title.SetFontSize(23);
  m_step1Title.SetFontSize(13);
  m_step2Title.SetFontSize(13);
  m_step1.SetFontSize(12);
  m_step2.SetFontSize(12);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  const struct {
    int control;
    UINT bitmap;
  } pictures[] = {{kWpsPicture1Id, 329}, {kWpsPicture2Id, 330}, {kWpsPicture3Id, 331}};
  for (const auto& p : pictures) {
    HWND picture = ::GetDlgItem(m_hWnd, p.control);
    RECT r;
    // The bitmap is requested at the window's own size, so a picture without a window or a
    // rectangle is skipped.
    if (!picture || !::GetWindowRect(picture, &r)) continue;
    // The cache owns the bitmap.
    if (HBITMAP bitmap = theApp.LoadCachedBitmap(p.bitmap, r.right - r.left, r.bottom - r.top))
      ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  }
}

void CConnectViaWPSDlg::LayoutControls() {
  const struct {
    int id, x, y, w, h;
  } places[] = {{kWpsAppId, 118, 67, 200, 80},       {kWpsTitleId, 119, 156, 900, 60},
                {kWpsBackId, 55, 147, 47, 47},       {kWpsNextId, 740, 480, 160, 40},
                {kWpsStep1TitleId, 120, 220, 350, 20}, {kWpsStep1Id, 120, 240, 310, 70},
                {kWpsStep2TitleId, 500, 220, 350, 20}, {kWpsStep2Id, 500, 240, 310, 70},
                {kWpsPicture1Id, 245, 315, 123, 115}, {kWpsPicture2Id, 452, 343, 118, 64},
                {kWpsPicture3Id, 659, 315, 123, 115}, {kWpsClickHereId, 120, 450, 600, 20}};
  for (const auto& p : places)
    if (HWND w = ::GetDlgItem(m_hWnd, p.id)) ::MoveWindow(w, p.x, p.y, p.w, p.h, TRUE);
  // The cancel button is only hidden: InitControls still gives it a text, and OnWndMsg still
  // answers its command with ConfirmExit.
  for (int hidden : {kWpsCancelId, kWpsLinkId})
    if (HWND w = ::GetDlgItem(m_hWnd, hidden)) ::ShowWindow(w, SW_HIDE);
}

// The next page and the window position are stored before OnOK, while the page is still open.
void CConnectViaWPSDlg::Leave(int next) {
  theApp.DoWaitCursor(1);
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CConnectViaWPSDlg::OnClickedNext() { Leave(PAGE_WIRELESS_CONNECTION); }
void CConnectViaWPSDlg::OnClickedBack() { Leave(PAGE_SELECT_WIRELESS_CONNECTION); }
void CConnectViaWPSDlg::OnClickedClickHere() { Leave(PAGE_NONE); }

BOOL CConnectViaWPSDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    // Taken before the press is dispatched, so it names the control that had the focus until then,
    // or 0 when no window had it.
    HWND focus = ::GetFocus();
    m_nFocusCtrlID = focus ? ::GetDlgCtrlID(focus) : 0;
  }
  // Swallowed here, because a dialog would otherwise turn Escape into a cancel command.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  // Calls the skin dialog directly, so an override in a class between it and this page does not
  // run.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CConnectViaWPSDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The link reports its click as WM_NULL with the control id in wParam, not as WM_COMMAND.
  if (message == WM_NULL && wParam == static_cast<WPARAM>(kWpsClickHereId)) {
    OnClickedClickHere();
    *result = 0;
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kWpsNextId: OnClickedNext(); *result = 0; return TRUE;
      case kWpsBackId: OnClickedBack(); *result = 0; return TRUE;
      case kWpsCancelId: ConfirmExit(); *result = 0; return TRUE;
      default: break;
    }
  }
  if (message == WM_SHOWWINDOW) {
    // The base goes first, so the focus given to Next afterwards is the one that stays. wParam is
    // zero when the page is being hidden, and then the focus is left alone.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam)
      if (HWND next = ::GetDlgItem(m_hWnd, kWpsNextId))
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
