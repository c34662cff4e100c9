/*
 * Offers one fixed address setup, IPv4 by DHCP, and sends the user on to the confirmation, to the
 * detailed IP page or back. InitControls stores both modes in theApp while it fills the labels, so
 * the choice stands before a button is pressed. Next copies those modes, the chosen printer's
 * address and this computer's mask and gateway into either the IP or the wireless record, as
 * theApp.m_flow decides. Each button handler works out a page code and passes it to Leave, which
 * closes the page.
 */
#include "defaultipsetdlg.h"

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/inifile.h"

namespace {

// The chosen printer's IPv4 address with this computer's mask and gateway.
void FillIPPart(CIPAddressSettings& s, const std::u16string& mask, const std::u16string& gateway) {
  s.nAddressMode = theApp.m_nIPMode;
  s.nIPv4Mode = theApp.m_nIPv4Mode;
  s.strIPv4Address = theApp.m_curTarget.szIPv4Address;
  s.strSubnetMask = mask;
  s.strDefaultGateway = gateway;
  // The spare field carries the printer's MAC address. OnClickedAdvanced fills the same field, so
  // in the IP and wireless flows it is set whichever way the user goes on.
  s.strSpare = theApp.m_curTarget.szMacAddress;
}

}  // namespace

CDefaultIPSetDlg::CDefaultIPSetDlg() : CWizardPage(kDefaultIPTemplate) { m_nFocusCtrlID = kDefaultIPNextId; }

void CDefaultIPSetDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kDefaultIPTitleId, m_title);
  DDX_Control(dx, kDefaultIPNextId, m_btnNext);
  DDX_Control(dx, kDefaultIPBackId, m_btnBack);
  DDX_Control(dx, kDefaultIPAdvancedId, m_btnAdvanced);
  DDX_Control(dx, kDefaultIPHeadingId, m_heading);
  DDX_Control(dx, kDefaultIPModeLabelId, m_labelMode);
  DDX_Control(dx, kDefaultIPTypeLabelId, m_labelType);
  DDX_Control(dx, kDefaultIPModeId, m_valueMode);
  DDX_Control(dx, kDefaultIPTypeId, m_valueType);
}

// The base call comes first: standard dialog start-up runs DoDataExchange, which binds the control
// members to their windows, and the two calls after it work on those members.
BOOL CDefaultIPSetDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  return TRUE;
}

// Besides the texts, this settles the address choice. Each mode is stored next to the label that
// shows it, so a change to one needs the same change to the other, or the page would show
// something different from what Next records.
void CDefaultIPSetDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPTitleId, u"IDS_STATIC_DLG_TLT_DEFAULT_IPSET", 691, language);
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPHeadingId, u"IDS_STATIC_LABEL_IPSET", 724, language);
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPModeLabelId, u"IDS_STATIC_LABEL_IPMODE", 723, language);
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPTypeLabelId, u"IDS_STATIC_LABEL_IPV4TYPE", 725, language);
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPAdvancedId, u"IDS_BTN_ADVANCED", 503, language);
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPNextId, u"IDS_BTN_NEXT", 517, language);
  m_title.SetFontSize(23);
  m_btnAdvanced.SetColorScheme(0);
  m_btnAdvanced.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  // The only choice this page offers: IPv4 by DHCP.
  theApp.m_nIPMode = IP_MODE_IPV4;
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPModeId, u"IDS_IPMODE_IPV4", 1671, language);
  theApp.m_nIPv4Mode = IPV4_MODE_DHCP;
  SetLocalizedDlgItemText(m_hWnd, kDefaultIPTypeId, u"IDS_TYPE_DHCP", 1673, language);
}

void CDefaultIPSetDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  Place(m_btnAdvanced, 120, 480, 160, 40);
  Place(m_heading, 115, 213, 300, 25);
  Place(m_labelMode, 115, 293, 300, 25);
  Place(m_valueMode, 297, 293, 80, 25);
  Place(m_labelType, 115, 330, 300, 25);
  Place(m_valueType, 297, 330, 80, 25);
}

// The page code and the window position are stored before OnOK, because that call ends the dialog.
void CDefaultIPSetDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CDefaultIPSetDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = FALSE;
  // In a flow other than the two below, the code stays as it is here: no record is filled and this
  // same page is asked for again.
  int next = PAGE_DEFAULT_IP_SET;
  if (theApp.m_flow == FLOW_CHANGE_IP || theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    std::u16string mask, gateway;
    // The first output is not wanted, since the address in the record is the printer's and not
    // this computer's. Mask and gateway start empty and go into the record empty if the call does
    // not set them.
    GetAdapterAddresses(nullptr, &mask, &gateway);
    if (theApp.m_flow == FLOW_CHANGE_IP) {
      FillIPPart(theApp.m_ipSettings, mask, gateway);
    } else {
      CWirelessNetworkSettings& w = theApp.m_wirelessSettings;
      FillIPPart(w.ipSettings, mask, gateway);
      // The cast limits the assignment to the base part of the record. The access point data
      // gathered in m_apSettings is copied in, while the fields that CWirelessNetworkSettings adds
      // itself keep their values.
      static_cast<CWirelessCheckInfo&>(w) = theApp.m_apSettings;
      w.nTag = 2;
    }
    // Emptied before the request, so that a failed read leaves no languages from an earlier pass.
    theApp.m_panelLanguages.clear();
    std::u16string reply;
    if (GetTitledReply(u"Panel Language List", reply) == ReplyRead::kRead)
      ParsePanelLanguageListXml(reply, theApp.m_panelLanguages);
    theApp.m_bConfirmFromDefaultIP = TRUE;
    next = PAGE_CONFIRM_CONFIG;
  }
  Leave(next);
}

// Stores the MAC address only. Modes, mask and gateway are not written to the record on this path,
// and in other flows neither record changes.
void CDefaultIPSetDlg::OnClickedAdvanced() {
  theApp.DoWaitCursor(1);
  if (theApp.m_flow == FLOW_CHANGE_IP) theApp.m_ipSettings.strSpare = theApp.m_curTarget.szMacAddress;
  else if (theApp.m_flow == FLOW_CHANGE_WIRELESS)
    theApp.m_wirelessSettings.ipSettings.strSpare = theApp.m_curTarget.szMacAddress;
  Leave(PAGE_IP_SETTING);
}

void CDefaultIPSetDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  // Holds for a flow that is neither wireless nor IP.
  int next = PAGE_SUPPORT_TOOLS;
  if (theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    // The order matters: with both the manual and the open flag set, the manual one wins and the
    // wireless settings page is shown. The password page is what remains for a listed access point
    // that is not open.
    if (theApp.m_nConnectMethod == CONNECT_WIRELESS_NETWORK || theApp.m_bManualAccessPoint) next = PAGE_WIRELESS_SETTING;
    else if (theApp.m_bOpenAccessPoint) next = PAGE_SELECT_AP;
    else next = PAGE_ENTER_AP_PASSWORD;
  } else if (theApp.m_flow == FLOW_CHANGE_IP) {
    // Stays null when there is no INI data or the printer's model is not listed in it. The lookup
    // uses find, which adds no entry for an unknown model.
    const CModelSetting* model = nullptr;
    if (gINIFile) {
      auto it = gINIFile->m_mapModels.find(theApp.m_curTarget.szModel);
      if (it != gINIFile->m_mapModels.end()) model = &it->second;
    }
    // The null test must precede the feature tests, which read through the pointer; an unknown
    // model is treated like one with both USB and network connections. For example, a USB-only
    // model with the IP feature but neither wireless nor fax goes to the main menu, and the same
    // model with fax goes to the support tools page.
    if (theApp.m_nConnectMethod == CONNECT_IP_NETWORK) next = PAGE_SELECT_PRINTER;
    else if (!model || (model->m_bConnectionUSB && model->m_bConnectionNET)) next = PAGE_SELECT_METHOD;
    else if (model->m_bFeatureIP && !model->m_bFeatureWireless && !model->m_bFeatureFax) next = PAGE_MAIN_MENU;
    else next = PAGE_SUPPORT_TOOLS;
  }
  Leave(next);
}

BOOL CDefaultIPSetDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SHOWWINDOW) {
    // The base handles the message first and its answer is returned. The focus change is posted
    // rather than sent, so it takes effect after the current handling has finished.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam)
      if (HWND next = ::GetDlgItem(m_hWnd, kDefaultIPNextId))
        ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return handled;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kDefaultIPNextId: OnClickedNext(); *result = 0; return TRUE;
      case kDefaultIPBackId: OnClickedBack(); *result = 0; return TRUE;
      case kDefaultIPAdvancedId: OnClickedAdvanced(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
