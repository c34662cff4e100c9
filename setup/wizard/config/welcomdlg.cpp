/*
 * Shows the choices the printer model offers and, on Next, turns the checked one into a flow, a
 * connection method and the page to go to. ModelOffer is read afresh by the set-up, layout, show
 * and Next steps, so they agree on what is visible and what is possible. Next hands the IP and
 * wireless choices to NextIp and NextWireless, which may enumerate USB devices on the spot, while
 * fax goes straight to its page. The results are left in theApp for the pages that follow, and
 * Leave closes the page.
 */
#include "welcomdlg.h"

#include <algorithm>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "config/requestxml.h"

namespace {

void HideAndDisable(HWND control) {
  ::EnableWindow(control, FALSE);
  ::ShowWindow(control, SW_HIDE);
}

}  // namespace

CWelcomDlg::CWelcomDlg() : CWizardPage(kWelcomTemplate) { m_bMinimized = 0; }

CWelcomDlg::Offer CWelcomDlg::ModelOffer() {
  Offer offer;
  // Only the first model of the map counts. With no settings or an empty map every field stays
  // FALSE, which hides the three choices and disables Next.
  if (!gINIFile || gINIFile->m_mapModels.empty()) return offer;
  const CModelSetting& model = gINIFile->m_mapModels.begin()->second;
  offer.ip = model.m_bFeatureIP;
  offer.wireless = model.m_bFeatureWireless;
  offer.fax = model.m_bFeatureFax;
  offer.usb = model.m_bConnectionUSB;
  offer.network = model.m_bConnectionNET;
  return offer;
}

void CWelcomDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kWelcomAppId, m_app);
  DDX_Control(dx, kWelcomHeadingId, m_heading);
  DDX_Control(dx, kWelcomInstructionId, m_instruction);
  DDX_Control(dx, kWelcomNextId, m_btnNext);
  DDX_Control(dx, kWelcomIpId, m_radioIp);
  DDX_Control(dx, kWelcomFaxId, m_radioFax);
  DDX_Control(dx, kWelcomWirelessId, m_radioWireless);
  DDX_Control(dx, kWelcomIpTextId, m_textIp);
  DDX_Control(dx, kWelcomWirelessTextId, m_textWireless);
  DDX_Control(dx, kWelcomFaxTextId, m_textFax);
  DDX_Control(dx, kWelcomBackId, m_btnBack);
}

BOOL CWelcomDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  m_nFocusCtrlID = kWelcomIpId;
  // IP is the starting choice; the branches below correct it when the model does not offer IP.
  // Wireless and fax without IP are left to OnShow.
  m_radioIp.SetCheck(1);
  const Offer offer = ModelOffer();
  // With IP not offered, the one choice the model offers is taken; with
  // none offered there is nothing to go on with.
  if (!offer.ip && offer.wireless != offer.fax) {
    // For a fax-only model, IP is unchecked, fax is checked and the focus id becomes the fax
    // radio's.
    m_radioIp.SetCheck(0);
    (offer.wireless ? m_radioWireless : m_radioFax).SetCheck(1);
    m_nFocusCtrlID = offer.wireless ? kWelcomWirelessId : kWelcomFaxId;
  } else if (!offer.ip && !offer.wireless && !offer.fax) {
    m_radioIp.SetCheck(0);
    m_nFocusCtrlID = 0;
    ::EnableWindow(m_btnNext.m_hWnd, FALSE);
  }
  // The focus goes to the checked choice when the page is shown; the
  // template's first control may be a hidden one.
  return FALSE;
}

void CWelcomDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kWelcomHeadingId, u"IDS_STATIC_CONFIG_PRINTER", 676, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomInstructionId, u"IDS_STATIC_SELECT_CONFIG", 737, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomNextId, u"IDS_BTN_NEXT", 517, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomIpId, u"IDS_RADIO_IP", 657, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomFaxId, u"IDS_RADIO_FAX", 656, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomWirelessId, u"IDS_RADIO_WIRELESS", 666, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomIpTextId, u"IDS_STATIC_CONFIG_IP", 675, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomFaxTextId, u"IDS_STATIC_CONFIG_FAX", 674, language);
  SetLocalizedDlgItemText(m_hWnd, kWelcomWirelessTextId, u"IDS_STATIC_CONFIG_WIRELESS", 677, language);
  const Offer offer = ModelOffer();
  // A choice that is not offered is disabled as well as hidden, so the keyboard cannot reach it
  // either.
  if (!offer.fax) {
    HideAndDisable(m_radioFax.m_hWnd);
    HideAndDisable(m_textFax.m_hWnd);
  }
  if (!offer.wireless) {
    HideAndDisable(m_radioWireless.m_hWnd);
    HideAndDisable(m_textWireless.m_hWnd);
  }
  if (!offer.ip) {
    HideAndDisable(m_radioIp.m_hWnd);
    HideAndDisable(m_textIp.m_hWnd);
  }
  // The band above already names the application.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_app.SetFontSize(50);
  m_heading.SetFontSize(23);
  m_instruction.SetFontSize(14);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  for (UXStyle::CUXRadioButton* r : {&m_radioIp, &m_radioFax, &m_radioWireless}) {
    r->SetMarkImages(r);
    r->SetFontSize(14, TRUE);
  }
  // These explanations are given their text and font but stay hidden for every model.
  for (UXStyle::CUXStaticText* t : {&m_textIp, &m_textWireless, &m_textFax}) {
    t->SetFontSize(14);
    ::ShowWindow(t->m_hWnd, SW_HIDE);
  }
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CWelcomDlg::LayoutControls() {
  Place(m_app.m_hWnd, 118, 67, 200, 80);
  Place(m_heading.m_hWnd, 119, 156, 800, 30);
  Place(m_instruction.m_hWnd, 119, 204, 800, 20);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  const Offer offer = ModelOffer();
  // The rows are 59 pixels apart. When two choices are offered they close up into the first two
  // rows: wireless and fax without IP go to 267 and 326. A single choice keeps its own row, so fax
  // alone stays at 385.
  int ip = 267, wireless = 326, fax = 385;
  if (offer.ip && offer.wireless && !offer.fax) {
    ip = 267, wireless = 326;
  } else if (offer.ip && offer.fax && !offer.wireless) {
    ip = 267, fax = 326;
  } else if (offer.wireless && offer.fax && !offer.ip) {
    wireless = 267, fax = 326;
  }
  Place(m_radioIp.m_hWnd, 118, ip, 500, 25);
  Place(m_radioWireless.m_hWnd, 118, wireless, 500, 25);
  Place(m_radioFax.m_hWnd, 118, fax, 500, 25);
  Place(m_textIp.m_hWnd, 155, 292, 300, 25);
  Place(m_textWireless.m_hWnd, 155, 345, 300, 25);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  // The page offers no way back.
  ::ShowWindow(m_btnBack.m_hWnd, SW_HIDE);
  ::EnableWindow(m_btnBack.m_hWnd, FALSE);
}

int CWelcomDlg::CheckedChoice() const {
  if (m_radioIp.GetCheck() == 1) return kWelcomIpId;
  if (m_radioWireless.GetCheck() == 1) return kWelcomWirelessId;
  if (m_radioFax.GetCheck() == 1) return kWelcomFaxId;
  return 0;
}

void CWelcomDlg::FocusControl(int id) {
  // WM_NEXTDLGCTL lets the dialog manager move the focus, which keeps the default button in step;
  // a plain SetFocus would not. An id of 0 or one without a control does nothing.
  if (HWND w = id ? ::GetDlgItem(m_hWnd, id) : nullptr)
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

void CWelcomDlg::OnShow() {
  const Offer offer = ModelOffer();
  // Runs at every showing. IP with one other choice goes back to IP, while a model with all three
  // keeps what the user had checked.
  if (offer.ip && (offer.wireless != offer.fax)) {
    m_radioIp.SetCheck(1);
  } else if (!offer.ip && offer.wireless && offer.fax) {
    m_radioIp.SetCheck(0);
    m_radioWireless.SetCheck(1);
    // The hidden IP radio no longer heads the visible choices, so the wireless one is marked as
    // the start of the group that wireless and fax form.
    m_radioWireless.ModifyStyle(0, WS_GROUP);
  }
  FocusControl(CheckedChoice());
}

void CWelcomDlg::OnClickedRadio(int id) {
  m_nFocusCtrlID = id;
  // Any id other than IP or fax counts as wireless; OnWndMsg passes just these three.
  const UXStyle::CUXRadioButton& radio = id == kWelcomIpId ? m_radioIp : id == kWelcomFaxId ? m_radioFax : m_radioWireless;
  if (radio.GetCheck() == 1) ::EnableWindow(m_btnNext.m_hWnd, TRUE);
}

void CWelcomDlg::Leave(int next) {
  // The next page and the window position have to be stored before OnOK, which ends the page.
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

BOOL CWelcomDlg::SelectUsbPrinter() {
  CPluginClient* client = theApp.m_pPluginClient;
  const std::u16string request = TitleRequest(u"USB Connection");
  // Both a failed enumeration (negative) and an empty one (0) count as no printer. TakeFirstTarget
  // relies on the enumeration made here, so the two must stay in this order.
  if (!client || client->EnumTarget(request.c_str()) <= 0) return FALSE;
  theApp.m_curTarget = TakeFirstTarget();
  return TRUE;
}

void CWelcomDlg::NextIp(const Offer& offer) {
  theApp.m_flow = FLOW_CHANGE_IP;
  // A model reached both ways leaves the connection method to the next page. One reached by
  // network alone goes to the printer list, and one with USB alone is looked for right here.
  if (offer.usb && offer.network) return Leave(PAGE_SELECT_METHOD);
  if (offer.network) {
    theApp.m_nConnectMethod = CONNECT_IP_NETWORK;
    return Leave(PAGE_SELECT_PRINTER);
  }
  // With neither connection offered the page leaves with whatever next page is already set.
  if (!offer.usb) return Leave(m_nNextDlg);
  theApp.m_nConnectMethod = CONNECT_IP_USB;
  CPluginClient* client = theApp.m_pPluginClient;
  const std::u16string request = TitleRequest(u"USB Connection");
  if (!client || client->EnumTarget(request.c_str()) <= 0) return Leave(PAGE_CONNECT);
  // The device is taken before the lists are fetched, since the plug-in answers for its current
  // device.
  TakeFirstTarget();
  FetchListOnce(theApp.m_ipModeList, u"IP Mode List", ParseIPModeListXml);
  FetchListOnce(theApp.m_ipv4ModeList, u"IPv4 Mode List", ParseIPv4ModeListXml);
  Leave(PAGE_DEFAULT_IP_SET);
}

void CWelcomDlg::NextWireless(const Offer& offer) {
  theApp.m_flow = FLOW_CHANGE_WIRELESS;
  theApp.m_nSearchMode = 1;
  std::u16string reply;
  std::vector<std::u16string> profiles;
  // A wireless profile the plug-in already knows takes precedence over the connection questions
  // below: the first one is stored and the search page follows, whichever ways the model can be
  // reached.
  if (GetTitledReply(u"Available Wireless Profile", reply) == ReplyRead::kRead && ParseStringListXml(reply, profiles) &&
      !profiles.empty()) {
    // The printer-search page takes 1023 characters of it at most.
    theApp.m_szWirelessProfile = profiles.front().substr(0, 1023);
    return Leave(PAGE_SEARCH_PRINTER);
  }
  if (offer.usb && offer.network) return Leave(PAGE_SELECT_METHOD);
  if (offer.network) {
    theApp.m_nConnectMethod = CONNECT_WIRELESS_NETWORK;
    return Leave(PAGE_SELECT_PRINTER);
  }
  if (!offer.usb) return Leave(m_nNextDlg);
  theApp.m_nConnectMethod = CONNECT_WIRELESS_USB;
  if (!SelectUsbPrinter()) return Leave(PAGE_CONNECT);
  // The printer must have its wireless module before an access point can be chosen. Without it the
  // message below appears and the page stays open.
  if (AskWlanOption(theApp.m_curTarget)) return Leave(PAGE_SELECT_AP);
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", 1662,
                          u"MSG_ERR_NOT_CONNECT_WLMODULE", 1531, 0, 0, 40);
  ShowMask(FALSE);
  // The user stays on the page and chooses again.
  theApp.DoWaitCursor(0);
}

void CWelcomDlg::OnClickedNext() {
  const int choice = CheckedChoice();
  // Nothing checked means nothing to do, and the wait cursor is not yet on.
  if (!choice) return;
  // The wait cursor stays on while the page leaves; the one path that keeps the page open, the
  // missing wireless module, turns it off again.
  theApp.DoWaitCursor(1);
  // Drops the printers of an earlier search, so a user who came back and chose another road does
  // not meet them again.
  theApp.m_vecFoundTargets.clear();
  const Offer offer = ModelOffer();
  if (choice == kWelcomIpId) return NextIp(offer);
  if (choice == kWelcomFaxId) {
    theApp.m_flow = FLOW_CHANGE_FAX;
    return Leave(PAGE_CONNECT_TELEPHONE);
  }
  NextWireless(offer);
}

BOOL CWelcomDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    // The message has not been dispatched yet, so this records the control that had the focus
    // before the click.
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_SPACE || msg->wParam == VK_TAB)) {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    if (msg->wParam == VK_SPACE) {
      // Space works on Next alone; on a radio button it is swallowed, and the checked choice stays
      // as it is.
      if (id != kWelcomNextId) return TRUE;
    } else {
      // Tab goes back and forth between two stops, the checked choice and Next, with or without
      // Shift. From the fax radio it goes to Next, and from Next back to the checked radio. With
      // nothing checked the focus stays put, but the key is still swallowed.
      const int next = id == kWelcomNextId ? CheckedChoice() : kWelcomNextId;
      if (next) {
        m_nFocusCtrlID = next;
        FocusControl(next);
      }
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CWelcomDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kWelcomIpId:
      case kWelcomFaxId:
      case kWelcomWirelessId: OnClickedRadio(LOWORD(wParam)); *result = 0; return TRUE;
      case kWelcomNextId: OnClickedNext(); *result = 0; return TRUE;
      default: break;
    }
  }
  if (message == WM_SHOWWINDOW) {
    // The base class handles the showing first, so the focus OnShow sets is the last one set. A
    // wParam of 0 means the page is being hidden.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) OnShow();
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
