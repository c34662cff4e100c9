#include "selectapdlg.h"

#include <cstring>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "app/waitdlg.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/usbwaitthread.h"
#include "config/inifile.h"
#include "platform/winsync.h"
#include "uxskinscrollwnd.h"

namespace {

struct SecurityText {
  const char16_t* name;
  UINT id;
};
constexpr SecurityText kSecurity[] = {{u"IDS_PROTOCOL_NOSECURITY", 1699},
                                      {u"IDS_PROTOCOL_WEP", 1698},
                                      {u"IDS_PROTOCOL_WPAPSKAES", 1697},
                                      {u"IDS_PROTOCOL_WPAPSKMIX", 1696}};

}  // namespace

CSelectAPDlg::CSelectAPDlg() : CWizardPage(kSelectAPTemplate) { m_bFocusOnEveryActivation = FALSE; }

CSelectAPDlg::~CSelectAPDlg() { AbandonScan(); }

void CSelectAPDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kSelectAPTitleId, m_title);
  DDX_Control(dx, kSelectAPListId, m_listAP);
  DDX_Control(dx, kSelectAPRefreshId, m_btnRefresh);
  DDX_Control(dx, kSelectAPNextId, m_btnNext);
  DDX_Control(dx, kSelectAPBackId, m_btnBack);
  DDX_Control(dx, kSelectAPLinkId, m_linkAddAP);
}

BOOL CSelectAPDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  LayoutControls();
  InitControls();
  m_nFocusCtrlID = kSelectAPNextId;
  return TRUE;
}

void CSelectAPDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kSelectAPTitleId, u"IDS_STATIC_DLG_TLT_SELECT_AP", 703, language);
  SetLocalizedDlgItemText(m_hWnd, kSelectAPGuideId, u"IDS_STATIC_ADDAP_GUIED", 672, language);
  SetLocalizedDlgItemText(m_hWnd, kSelectAPLinkId, u"IDS_BTN_ADD_AP", 502, language);
  SetLocalizedDlgItemText(m_hWnd, kSelectAPNextId, u"IDS_BTN_NEXT", 517, language);
  const std::u16string link = u"<a>" + GetLocalizedString(u"IDS_BTN_ADD_AP", 1007, language) + u"</a>";
  ::SetWindowTextW(m_linkAddAP.m_hWnd, link.c_str());
  m_title.SetFontSize(23);
  m_toolTip.Create(this, TRUE);
  m_toolTip.EnableParentNotify(TRUE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnRefresh.SetBitmaps(312, 309, 310, 342, 0);
  m_linkAddAP.SetFontHeight(19);
  m_listAP.SetTextFont(13, TRUE);
  if (m_scrollSkin.LoadBitmap(2089)) UXStyle::AttachSkinScroll(&m_listAP, m_scrollSkin);
  m_listAP.m_wUILanguage = language;
  m_listAP.InitStyles();
  m_signalImages.Create(24, 24, ILC_COLOR24, 0, 3);
  for (UINT id : {1544u, 1543u, 1545u}) {
    CBitmap picture;
    if (picture.LoadBitmap(id)) m_signalImages.Add(picture, ::GetSysColor(COLOR_WINDOW));
  }
  m_listAP.SetImageList(m_signalImages, LVSIL_SMALL);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  int ssid = 370, security = 236, signal = 110;
  if (client.right - client.left > 0) {
    const int w = 760 - client.left;
    ssid = w * 50 / 100;
    signal = w * 15 / 100;
    security = w - ssid - signal - 34 > 0 ? w - ssid - signal - 34 : 236;
  }
  m_listAP.InsertLocalizedColumn(1540, 0, ssid, LVCFMT_LEFT);
  m_listAP.InsertLocalizedColumn(1541, 1, security, LVCFMT_LEFT);
  m_listAP.InsertLocalizedColumn(1542, 2, signal, 18);
  SetLocalizedDlgItemText(m_hWnd, kSelectAPRefreshId, u"IDS_BTN_REFRESH", 520, language);
  SetToolTipCenteredText(m_toolTip, &m_btnRefresh, u"IDS_TITLE_TOOLTIP_REFRESH_BUTTON", 1866, language, 80);
}

void CSelectAPDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  Place(m_btnRefresh.m_hWnd, 850, 220, 47, 47);
  Place(m_linkAddAP.m_hWnd, 580, 420, 300, 25);
  Place(m_listAP.m_hWnd, 115, 220, 730, 200);
}

void CSelectAPDlg::FocusControl(int id) {
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

void CSelectAPDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CSelectAPDlg::ShowWarning(const char16_t* name, UINT id) {
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, u"IDS_WARNING_TITLE", 805, 0, 0, 40);
  ShowMask(FALSE);
}

void CSelectAPDlg::StartScan() {
  if (m_run) return;  // one scan at a time
  theApp.m_pfnWaitForWorkers = WaitForConfigWorkers;
  auto run = std::make_shared<AccessPointScanRun>();
  run->page = m_hWnd;
  run->readProtocols = theApp.m_wirelessProtocolList.codes ? FALSE : TRUE;
  m_hScanThread = AccessPointScanThread(run);
  if (m_hScanThread) m_run = std::move(run);
}

void CSelectAPDlg::AbandonScan() {
  if (m_run) {
    m_run->abandoned.store(true);
    m_run->gate.Resume();
    m_run.reset();
  }
  if (m_pWaitDlg && m_pWaitDlg->m_hWnd) {
    m_pWaitDlg->m_hWork = nullptr;
    m_pWaitDlg->OnOK();
  }
  if (m_hScanThread) {
    ::CloseHandle(m_hScanThread);
    m_hScanThread = nullptr;
  }
}

void CSelectAPDlg::OnScanBegin() {
  // A begin of a run the page has let go, or a second one, is not shown.
  if (!m_run || m_pWaitDlg) return;
  m_listAP.DeleteAllItems();
  m_rowEntries.clear();
  const std::u16string text = GetLocalizedString(u"IDS_AP_WAIT_MSG", 1668, GetPageLanguage());
  CWaitDlg box(this, GetPageLanguage(), CString(text.c_str()));
  box.m_hWork = m_hScanThread;
  m_pWaitDlg = &box;
  box.DoModal();
  m_pWaitDlg = nullptr;
}

void CSelectAPDlg::OnScanEnd(WPARAM count, LPARAM result) {
  if (!m_run || !m_run->done.load()) return;
  if (m_hScanThread) {
    ::WaitForSingleObject(m_hScanThread, INFINITE);
    ::CloseHandle(m_hScanThread);
    m_hScanThread = nullptr;
  }
  const std::shared_ptr<AccessPointScanRun> run = std::move(m_run);
  theApp.m_vecAccessPoints = run->points;
  if (run->protocols.codes && !theApp.m_wirelessProtocolList.codes)
    theApp.m_wirelessProtocolList = std::move(run->protocols);
  if (m_pWaitDlg && m_pWaitDlg->m_hWnd) {
    m_pWaitDlg->m_hWork = nullptr;
    m_pWaitDlg->OnOK();
  }
  if (count) {
    FillAccessPointList();
    FocusControl(kSelectAPNextId);
    return;
  }
  if (result == 2) ShowWarning(u"MSG_ERR_AP_LISTNUM_ERR", 1782);
  else ShowWarning(u"MSG_ERR_AP_LISTNUM_ZERO", 416);
}

void CSelectAPDlg::FillAccessPointList() {
  const LANGID language = GetPageLanguage();
  m_listAP.DeleteAllItems();
  m_rowEntries.clear();
  int row = 0;
  for (size_t i = 0; i < theApp.m_vecAccessPoints.size(); ++i) {
    const ACCESS_POINT& ap = theApp.m_vecAccessPoints[i];
    if (ap.dwSecurity < 1 || ap.dwSecurity > 4) continue;
    const SecurityText& security = kSecurity[ap.dwSecurity - 1];
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char16_t*>(u"");
    m_listAP.InsertItem(&item);
    m_listAP.SetItemText(row, 0, CString(ap.szSSID));
    m_listAP.SetItemText(row, 1, CString(GetLocalizedString(security.name, security.id, language).c_str()));
    LVITEMW image{};
    image.mask = LVIF_IMAGE;
    image.iItem = row;
    image.iSubItem = 2;
    image.iImage = ap.nSignal >= 1 && ap.nSignal <= 3 ? ap.nSignal - 1 : -1;
    m_listAP.SetItem(&image);
    m_rowEntries.push_back(i);
    ++row;
  }
  if (!theApp.m_vecAccessPoints.empty() && row > 0) {
    m_listAP.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listAP.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
  }
}

void CSelectAPDlg::OnClickedNext() {
  theApp.m_bBackPressed = FALSE;
  const int row = static_cast<int>(m_listAP.SendMessage(LVM_GETSELECTIONMARK, 0, 0));
  if (row < 0 || static_cast<size_t>(row) >= m_rowEntries.size() ||
      m_rowEntries[static_cast<size_t>(row)] >= theApp.m_vecAccessPoints.size()) {
    ShowWarning(u"MSG_ERR_UNSELECTED_AP", 1546);
    return;
  }
  theApp.DoWaitCursor(1);
  theApp.m_selectedAccessPoint = theApp.m_vecAccessPoints[m_rowEntries[static_cast<size_t>(row)]];
  const ACCESS_POINT& chosen = theApp.m_selectedAccessPoint;
  CWirelessCheckInfo& settings = theApp.m_apSettings;
  if (chosen.dwSecurity >= 1 && chosen.dwSecurity <= 4) settings.nEncryption = static_cast<int>(chosen.dwSecurity);
  settings.strSSID = chosen.szSSID;
  settings.nNetworkType = 0;
  settings.nKeyIndex = 0;
  settings.strWEPKey.clear();
  settings.strPassphrase.clear();
  FetchListOnce(theApp.m_ipModeList, u"IP Mode List", ParseIPModeListXml);
  FetchListOnce(theApp.m_ipv4ModeList, u"IPv4 Mode List", ParseIPv4ModeListXml);
  Leave(chosen.dwSecurity == 1 ? PAGE_DEFAULT_IP_SET : PAGE_ENTER_AP_PASSWORD);
}

void CSelectAPDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  int next = PAGE_SOFTWARE_INSTALL;
  if (theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    next = PAGE_SELECT_METHOD;
    const CModelSetting* model = nullptr;
    if (gINIFile) {
      const auto found = gINIFile->m_mapModels.find(std::u16string(theApp.m_curTarget.szModel));
      if (found != gINIFile->m_mapModels.end()) model = &found->second;
    }
    if (model && !(model->m_bConnectionUSB && model->m_bConnectionNET))
      next = model->m_bFeatureWireless && !model->m_bFeatureIP && !model->m_bFeatureFax ? PAGE_MAIN_MENU : PAGE_WELCOME;
  }
  Leave(next);
}

void CSelectAPDlg::OnClickedRefresh() {
  StartScan();
  FocusControl(kSelectAPRefreshId);
}

void CSelectAPDlg::OnAddAccessPoint() {
  theApp.DoWaitCursor(1);
  theApp.m_bManualAccessPoint = TRUE;
  Leave(PAGE_WIRELESS_SETTING);
}

void CSelectAPDlg::OnConfirmExitBegin() {
  CWizardPage::OnConfirmExitBegin();
  if (m_run) m_run->gate.Pause();
}

void CSelectAPDlg::OnConfirmExitEnd(int button) {
  if (m_run) m_run->gate.Resume();
  CWizardPage::OnConfirmExitEnd(button);
}

BOOL CSelectAPDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && ::GetFocus() == m_linkAddAP.m_hWnd) {
    OnAddAccessPoint();
    return TRUE;
  }
  if (msg->message == WM_LBUTTONUP) {
    RECT r;
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    if (::GetWindowRect(m_linkAddAP.m_hWnd, &r) && at.x >= r.left && at.x < r.right && at.y >= r.top &&
        at.y < r.bottom) {
      OnAddAccessPoint();
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

LRESULT CSelectAPDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NULL && wParam == static_cast<WPARAM>(kSelectAPLinkId)) OnAddAccessPoint();
  return CWizardPage::WindowProc(message, wParam, lParam);
}

BOOL CSelectAPDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_APSCAN_BEGIN: OnScanBegin(); *result = 0; return TRUE;
    case WM_APSCAN_END: OnScanEnd(wParam, lParam); *result = 0; return TRUE;
    case WM_APP + 1:
    case WM_USER + 1: *result = 0; return TRUE;
    case WM_SHOWWINDOW: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      if (wParam) StartScan();
      else AbandonScan();
      return handled;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kSelectAPRefreshId: OnClickedRefresh(); *result = 0; return TRUE;
          case kSelectAPBackId: OnClickedBack(); *result = 0; return TRUE;
          case kSelectAPNextId: OnClickedNext(); *result = 0; return TRUE;
          default: break;
        }
      }
      break;
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
