/*
 * Shows the settings gathered in theApp as one text and, on Apply, writes them to the printer.
 * theApp.m_flow picks the road in three places that must agree: the text built, the request sent
 * and the page Back leads to. The text is assembled in m_strConfirmText by the Append helpers and
 * rebuilt whenever the page is shown. Apply runs in two steps, staging and sending, each wrapped
 * in UntilDone, which asks through AskRetry after a failure. Once UntilDone returns FALSE the page
 * has already been closed.
 */
#include "confirmconfigdlg.h"

#include <algorithm>
#include <cstdio>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/configplugin.h"
#include "config/faxtables.h"
#include "config/requestxml.h"
#include "platform/wingdi.h"
#include "uxmessagebox.h"
#include "uxskin.h"
#include "uxskinscrollwnd.h"

namespace {

constexpr COLORREF kTextColour = RGB(10, 10, 10);


// Only ASCII letters change, which covers the hexadecimal digits of a MAC address.
std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

// The MAC address of a printer changed in this run, once whatever its case.
void RememberConfigured(const std::u16string& mac) {
  auto& macs = theApp.m_arrConfiguredMacs;
  // Both sides are lowered for the comparison alone. The list keeps the spelling that came first:
  // after 00:1A, a 00:1a adds nothing.
  const std::u16string key = Lower(mac);
  if (std::none_of(macs.begin(), macs.end(), [&](const std::u16string& m) { return Lower(m) == key; }))
    macs.push_back(mac);
}

// A list without a choice keeps the printer's own word for a code that no
// table row has.
std::u16string StoredText(const FAX_SETTING_PAIR& pair) {
  // The scan stops at the field's end as well as at a zero, so a completely filled field without a
  // terminator is read correctly.
  size_t n = 0;
  while (n < std::size(pair.szText) && pair.szText[n]) ++n;
  return std::u16string(pair.szText, n);
}

// The same bounded read for a field passed as a pointer, which no longer knows its size; `width`
// counts characters, not bytes.
std::u16string FixedText(const char16_t* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n]) ++n;
  return std::u16string(field, n);
}

}  // namespace

int ConfirmFontSizeForDpi(int dpi) {
  const float divisor = dpi > 0 ? static_cast<float>(dpi) : 96.0f;
  const float points = 1056.0f / divisor;
  // The cast drops the fraction and the next line adds one if there was any: 96 dpi gives exactly
  // 11, 120 dpi gives 8.8 and so 9, 144 dpi gives 7.33 and so 8.
  int whole = static_cast<int>(points);
  if (static_cast<float>(whole) < points) ++whole;
  return whole;
}

CConfirmConfigDlg::CConfirmConfigDlg() : CWizardPage(kConfirmConfigTemplate) {
  // Every activation gives the focus back to Apply or the control clicked last.
  m_bFocusOnEveryActivation = TRUE;
}

void CConfirmConfigDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kConfirmTitleId, m_title);
  DDX_Control(dx, kConfirmApplyId, m_btnApply);
  DDX_Control(dx, kConfirmTextId, m_richText);
  DDX_Control(dx, kConfirmBackId, m_btnBack);
}

BOOL CConfirmConfigDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  // FocusRemembered goes to this control after a message box, so it must name one that exists on
  // the page.
  m_nFocusCtrlID = kConfirmApplyId;
  return TRUE;
}

void CConfirmConfigDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kConfirmTitleId, u"IDS_STATIC_DLG_TLT_CONFIRM_CONFIG", 686, language);
  m_title.SetFontSize(23, TRUE);
  SetLocalizedDlgItemText(m_hWnd, kConfirmApplyId, u"IDS_BTN_APPLY", 505, language);
  m_btnApply.SetColorScheme(1);
  m_btnApply.SetTextFont(14, FALSE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  // Loaded once; running InitControls again keeps the bitmap already held, which the scroll frame
  // uses.
  if (!m_scrollSkin.GetSafeHandle()) m_scrollSkin.LoadBitmap(2089);
}

void CConfirmConfigDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnApply.m_hWnd, 740, 480, 160, 40);
  Place(m_richText.m_hWnd, 120, 220, 775, 230);
  // The skinned scroll frame takes the text's place: wrapped once it is there.
  UXStyle::AttachSkinScroll(&m_richText, m_scrollSkin);
}

// Ends without a line break, so that the value appended next stands on the same line. The name is
// looked up with find, which adds no entry to the map for an unknown id; such an id goes on with
// an empty name.
void CConfirmConfigDlg::AppendLabel(UINT id) {
  std::u16string text;
  auto it = theApp.m_mapResourceNames.find(id);
  const std::u16string name = it == theApp.m_mapResourceNames.end() ? std::u16string() : it->second;
  LoadLocalizedString(name, id, &text, GetPageLanguage());
  m_strConfirmText += text;
}

void CConfirmConfigDlg::AppendLine(UINT id) {
  AppendLabel(id);
  m_strConfirmText += u"\r\n";
}

// A code shows as the localized label of its table row.
void CConfirmConfigDlg::AppendFaxChoice(int kind, const FAX_SETTING_PAIR& pair) {
  if (const FAX_TABLE_ENTRY* row = FaxTableEntryFromCode(kind, pair.nValue))
    AppendLine(static_cast<UINT>(row->label));
  else
    AppendValueLine(StoredText(pair));
}

void CConfirmConfigDlg::AppendValueLine(std::u16string_view value) {
  m_strConfirmText += value;
  m_strConfirmText += u"\r\n";
}

void CConfirmConfigDlg::AppendNumberLine(unsigned long number) {
  // The largest 64-bit number has 20 digits, so 24 characters hold it with its terminator. The
  // digits are plain ASCII and can be widened one by one.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lu", number);
  for (const char* p = digits; *p; ++p) m_strConfirmText += static_cast<char16_t>(*p);
  m_strConfirmText += u"\r\n";
}

int CConfirmConfigDlg::GetConfirmFontSize() const {
  // A null window gives the device context of the whole screen, which has to be released again.
  // Without one, 0 is passed on and counts as 96 dpi.
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return ConfirmFontSizeForDpi(dpi);
}

// The addresses come from `ip`, but the IP mode and the IPv4 mode come from theApp, whichever road
// called. Dual mode writes both the IPv4 and the IPv6 part; an unknown mode writes neither, and
// its empty value line only ends the line that the label began.
void CConfirmConfigDlg::AppendIPBlock(const CIPAddressSettings& ip) {
  AppendLine(545);
  AppendLabel(546);
  switch (theApp.m_nIPMode) {
    case IP_MODE_DUAL: AppendLine(1670); break;
    case IP_MODE_IPV4: AppendLine(1671); break;
    case IP_MODE_IPV6: AppendLine(1672); break;
    default: AppendValueLine(u""); break;
  }
  const int mode = theApp.m_nIPMode;
  if (mode == IP_MODE_DUAL || mode == IP_MODE_IPV4) {
    AppendLine(550);
    AppendLabel(551);
    switch (theApp.m_nIPv4Mode) {
      case IPV4_MODE_DHCP: AppendLine(1673); break;
      case IPV4_MODE_MANUAL: AppendLine(1674); break;
      case IPV4_MODE_AUTONET: AppendLine(1675); break;
      default: AppendValueLine(u""); break;
    }
    // Address, mask and gateway are written for the manual mode alone; for the others the stored
    // strings may not be what the printer will use.
    if (theApp.m_nIPv4Mode == IPV4_MODE_MANUAL) {
      AppendLabel(547);
      AppendValueLine(ip.strIPv4Address);
      AppendLabel(549);
      AppendValueLine(ip.strSubnetMask);
      AppendLabel(548);
      AppendValueLine(ip.strDefaultGateway);
    }
  }
  if (mode == IP_MODE_DUAL || mode == IP_MODE_IPV6) {
    AppendLine(554);
    AppendLabel(555);
    if (ip.bIPv6Manual == 1) {
      AppendLine(557);
      AppendLabel(552);
      AppendValueLine(ip.strIPv6Address);
      AppendLabel(553);
      AppendValueLine(ip.strIPv6Gateway);
    } else {
      AppendLine(556);
    }
  }
}

void CConfirmConfigDlg::AppendWirelessBlock() {
  const CWirelessNetworkSettings& w = theApp.m_wirelessSettings;
  AppendLine(570);
  AppendLabel(566);
  AppendValueLine(w.strSSID);
  AppendLabel(568);
  if (w.nNetworkType == 0) AppendLine(803);
  else if (w.nNetworkType == 1) AppendLine(802);
  else AppendValueLine(u"");
  AppendLine(565);
  AppendLabel(563);
  // The key itself never reaches the page: always eight asterisks.
  switch (w.nEncryption) {
    case 1: AppendLine(1699); break;
    // The only encryption with a key index. Index 0 shows a text of its own and any other index
    // its number, so a stored 2 appears as "2".
    case 2:
      AppendLine(1698);
      AppendLabel(558);
      if (w.nKeyIndex == 0) AppendLine(571);
      else AppendNumberLine(static_cast<unsigned long>(w.nKeyIndex));
      AppendLabel(569);
      AppendLine(562);
      break;
    // Both cases share the masked key line and differ only in the name shown.
    case 3:
    case 4:
      AppendLine(w.nEncryption == 3 ? 1697 : 1696);
      AppendLabel(560);
      AppendLine(562);
      break;
    default: AppendValueLine(u""); break;
  }
}

void CConfirmConfigDlg::AppendFaxBlock() {
  const FAX_SETTINGS& fax = theApp.m_currentFaxSettings;
  AppendLine(544);
  AppendLabel(539);
  AppendFaxChoice(kFaxCountry, fax.country);
  AppendLabel(559);
  AppendFaxChoice(kFaxLineType, fax.lineType);
  AppendLabel(567);
  AppendFaxChoice(kFaxTonePulse, fax.tonePulse);
  AppendLabel(564);
  AppendFaxChoice(kFaxReceiveMode, fax.receiveMode);
  // The pattern has a meaning only in this receive mode, so a stored one is not shown for the
  // others.
  if (fax.receiveMode.nValue == kFaxReceiveModeDRPD) {
    AppendLabel(540);
    AppendFaxChoice(kFaxDRPDPattern, fax.drpdPattern);
  }
  // Read with a bound because a full field may lack its terminator. An empty result shows text 541
  // instead of a bare label.
  const std::u16string header = FixedText(fax.szHeaderName, std::size(fax.szHeaderName));
  const std::u16string number = FixedText(fax.szFaxNumber, std::size(fax.szFaxNumber));
  AppendLabel(542);
  if (header.empty()) AppendLine(541);
  else AppendValueLine(header);
  AppendLabel(543);
  if (number.empty()) AppendLine(541);
  else AppendValueLine(number);
}

void CConfirmConfigDlg::BuildConfirmText() {
  // Cleared first, or each showing would add the text once more. The wireless road uses the IP
  // record inside its own settings, not theApp.m_ipSettings; an unknown flow leaves the text
  // empty.
  m_strConfirmText.clear();
  switch (theApp.m_flow) {
    case FLOW_CHANGE_IP: AppendIPBlock(theApp.m_ipSettings); break;
    case FLOW_CHANGE_FAX: AppendFaxBlock(); break;
    case FLOW_CHANGE_WIRELESS:
      AppendWirelessBlock();
      AppendIPBlock(theApp.m_wirelessSettings.ipSettings);
      break;
    default: break;
  }
}

void CConfirmConfigDlg::ShowConfirmText() {
  BuildConfirmText();
  ::SetWindowTextW(m_richText.m_hWnd, u"");
  m_richText.AppendText(CString(m_strConfirmText.c_str()), kTextColour, FALSE, FALSE, FALSE);
  LOGFONTW lf{};
  UXStyle::GetDefaultLogFont(&lf);
  // Face and size apply to the selection, so all the text must be in place and selected before
  // they are set. The SetSel after them drops the selection and returns to the top.
  m_richText.SetSel(0, -1);
  m_richText.SetSelectionFace(CString(lf.lfFaceName));
  m_richText.SetSelectionFontSize(GetConfirmFontSize());
  m_richText.SetSel(0, 0);
  UpdateData(FALSE);
}

void CConfirmConfigDlg::FocusRemembered() {
  // WM_NEXTDLGCTL moves the default button's frame along with the focus, which a plain SetFocus
  // would not do. With no remembered id, or no such control, nothing is sent.
  if (HWND back = m_nFocusCtrlID ? ::GetDlgItem(m_hWnd, m_nFocusCtrlID) : nullptr)
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(back), TRUE);
}

int CConfirmConfigDlg::AskExitQuestion() {
  // Brings a minimized page back first, so that the question appears over a visible window.
  ShowWindow(SW_SHOWNORMAL);
  const LANGID language = GetPageLanguage();
  const std::u16string message = GetLocalizedString(u"IDS_MSG_EXIT_CONFIRM", 644, language);
  const int answer = UXStyle::UXMessageBox(CString(), CString(message.c_str()), LocalizedMessageBoxCaptions(language),
                                           5000, this, 0, 14, 14, 80, 0);
  FocusRemembered();
  return answer;
}

int CConfirmConfigDlg::AskRetry(std::u16string_view name, UINT id) {
  const LANGID language = GetPageLanguage();
  const std::u16string message = GetLocalizedString(name, id, language);
  UXStyle::CUXMessageBoxButtons captions;
  captions.m_strRetry = CString(GetLocalizedString(u"IDS_BTN_RETRY", 1774, language).c_str());
  captions.m_strCancel = CString(GetLocalizedString(u"IDS_BTN_CANCEL", 507, language).c_str());
  for (;;) {
    // The mask is taken off again before the exit question opens, so each round of the loop leaves
    // it off. Example: Cancel followed by Return starts a new round, Cancel followed by Exit
    // returns 0.
    ShowMask(TRUE);
    const int answer = UXStyle::UXMessageBox(CString(), CString(message.c_str()), captions, 5, this, 0, 18, 14);
    ShowMask(FALSE);
    // The page is repainted at once, because the repeated step runs on this thread and would
    // otherwise hold up painting until it ends.
    if (answer == 1) {
      ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      return 1;
    }
    // Cancel: Return asks again; Exit, or a question that could not be
    // asked, ends the wizard rather than asking without end.
    if (AskExitQuestion() != 1) return 0;
  }
}

// Leave has already ended the dialog when this returns FALSE, so a caller must return at once and
// must not set another next page. A step that succeeds the first time asks nothing.
template <typename Step>
BOOL CConfirmConfigDlg::UntilDone(Step step, std::u16string_view name, UINT id) {
  while (!step())
    if (!AskRetry(name, id)) {
      Leave(PAGE_NONE);
      return FALSE;
    }
  return TRUE;
}

void CConfirmConfigDlg::Leave(int next) {
  m_nNextDlg = next;
  // The position has to be read while the window is still up; OnOK then ends the dialog.
  SaveWindowPosition();
  OnOK();
}

void CConfirmConfigDlg::OnClickedApply() {
  theApp.DoWaitCursor(1);
  CPluginClient* client = theApp.m_pPluginClient;
  std::u16string request;
  // Both lambdas hold `request` by reference. `stage` sends what the case below built, while
  // `send` replaces it with its own request, so staging after a send needs the text built anew. A
  // missing client makes either step fail and leads to the retry question.
  auto stage = [&] { return client && client->Set(request.c_str()); };
  auto send = [&] {
    request = BuildTitleOnlyXml(u"Send Settings");
    return client && client->Action(request.c_str());
  };
  switch (theApp.m_flow) {
    case FLOW_CHANGE_IP: {
      theApp.m_ipSettings.nTag = 1;
      BuildSetIPAddressSettingsXml(request, theApp.m_ipSettings);
      if (!UntilDone(stage, u"IDS_ERROR_PRINTER_NOT_FOUND", 1775)) return;
      if (!UntilDone(send, u"IDS_ERROR_CANT_CHANGE_PRINTER", 1776)) return;
      // Reached only after the send succeeded: a printer whose change was refused or abandoned is
      // not listed, and m_ipSettingsSent is not overwritten with settings that were merely staged.
      RememberConfigured(theApp.m_ipSettings.strSpare);
      theApp.m_ipSettingsSent = theApp.m_ipSettings;
      Leave(PAGE_COMPLETE);
      return;
    }
    case FLOW_CHANGE_WIRELESS: {
      BuildSetWirelessNetworkSettingsXml(request, theApp.m_wirelessSettings);
      if (!UntilDone(stage, u"IDS_ERROR_PRINTER_NOT_FOUND", 1775)) return;
      // The settings stay staged when the printer has no wireless module;
      // a later Apply stages them again.
      if (!AskWlanOption(theApp.m_curTarget)) {
        // There is no Leave on this path: the page stays open, and the user can press Apply again
        // or go back.
        ShowMask(TRUE);
        ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", 1662,
                                u"IDS_ERR_TITLE", 574, 0x28, 0, 0);
        ShowMask(FALSE);
        FocusRemembered();
        return;
      }
      if (!UntilDone(send, u"IDS_ERROR_CANT_CHANGE_PRINTER", 1776)) return;
      RememberConfigured(theApp.m_wirelessSettings.ipSettings.strSpare);
      theApp.m_ipSettingsSent = theApp.m_wirelessSettings.ipSettings;
      Leave(PAGE_COMPLETE);
      return;
    }
    // Fax settings carry no addresses, so neither the list of configured MAC addresses nor
    // m_ipSettingsSent changes here.
    case FLOW_CHANGE_FAX: {
      BuildSetFaxSettingsXml(request, theApp.m_currentFaxSettings);
      if (!UntilDone(stage, u"IDS_ERROR_PRINTER_NOT_FOUND", 1775)) return;
      if (!UntilDone(send, u"IDS_ERROR_CANT_CHANGE_PRINTER", 1776)) return;
      Leave(PAGE_COMPLETE);
      return;
    }
    // With no known road nothing is sent, and the page closes with m_nNextDlg as it stands.
    default:
      SaveWindowPosition();
      OnOK();
      return;
  }
}

void CConfirmConfigDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  if (theApp.m_flow == FLOW_CHANGE_IP || theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    // The flag serves one Back only. It is cleared as it is used, so a later Back leads to the IP
    // settings page unless the flag has been set again.
    if (theApp.m_bConfirmFromDefaultIP) {
      theApp.m_bConfirmFromDefaultIP = FALSE;
      m_nNextDlg = PAGE_DEFAULT_IP_SET;
    } else {
      m_nNextDlg = PAGE_IP_SETTING;
    }
  } else if (theApp.m_flow == FLOW_CHANGE_FAX) {
    m_nNextDlg = PAGE_FAX_SETTING;
  }
  SaveWindowPosition();
  OnOK();
}

BOOL CConfirmConfigDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SHOWWINDOW) {
    // The base class handles the message first. A nonzero wParam means the page is being shown,
    // and the text is rebuilt then because the records can have changed while it was hidden.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) ShowConfirmText();
    return handled;
  }
  // BN_CLICKED is 0, so other commands with a zero high word pass this test too; the control id
  // decides, and unknown ids go on to the base class.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kConfirmApplyId: OnClickedApply(); *result = 0; return TRUE;
      case kConfirmBackId: OnClickedBack(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
