/*
 * Shows the telephone line step of the fax road and, on Next, decides how the printer will be
 * reached. The connections of the first model in the INI data choose between the network search,
 * the method page and USB. On the USB way the page itself finds the printer, makes it current,
 * fetches the fax lists and reads the present settings into theApp before the fax page opens. Back
 * uses the same model's features to choose its destination.
 */
#include "connecttelephonedlg.h"

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/answerxml.h"
#include "config/configplugin.h"
#include "config/inifile.h"
#include "uxmessagebox.h"
#include "app/uihelpers.h"

namespace {

// Takes whichever entry the map holds first. The result is null without INI data or without
// models, so both callers test it before use.
const CModelSetting* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

}  // namespace

CConnectTelephoneDlg::CConnectTelephoneDlg() : CWizardPage(kConnectTelephoneTemplate) {
  m_nFocusCtrlID = kTelephoneNextId;
}

void CConnectTelephoneDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kTelephoneAppId, m_app);
  DDX_Control(dx, kTelephoneTitleId, m_title);
  DDX_Control(dx, kTelephoneNextId, m_btnNext);
  DDX_Control(dx, kTelephoneBackId, m_btnBack);
}

BOOL CConnectTelephoneDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  return TRUE;
}

void CConnectTelephoneDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kTelephoneTitleId, u"IDS_STATIC_DLG_TLT_CONNECT_TELEPHONE_LINE", 687, language);
  SetLocalizedDlgItemText(m_hWnd, kTelephoneNextId, u"IDS_BTN_NEXT", 517, language);
  // The band above already names the application; the empty name box
  // would only cover it.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_title.SetFontSize(23);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

void CConnectTelephoneDlg::LayoutControls() {
  Place(m_app, 118, 67, 200, 80);
  Place(m_title, 119, 156, 800, 30);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  ::MoveWindow(::GetDlgItem(m_hWnd, kTelephonePictureId), 317, 262, 360, 248, TRUE);
}

void CConnectTelephoneDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CConnectTelephoneDlg::ShowNotGet() {
  UXStyle::CUXMessageBoxButtons captions;
  captions.m_strOK = GetLocalizedString(u"IDS_BTN_OK", 518, GetPageLanguage()).c_str();
  const std::u16string text = GetLocalizedString(u"MSG_ERR_NOT_GET", 405, GetPageLanguage());
  // The mask covers the page only while the modal box is open, so it must be removed once the box
  // returns.
  ShowMask(TRUE);
  UXStyle::UXMessageBox(CString(), CString(text.c_str()), captions, 0, this, 0, 18, 14, 40, 0);
  ShowMask(FALSE);
}

void CConnectTelephoneDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = FALSE;
  // Targets of an earlier pass are dropped, as TakeFirstTarget appends to this list.
  theApp.m_vecFoundTargets.clear();
  const CModelSetting* model = FirstModel();
  // Without a model both values are FALSE, which leads to the method page below just as a model
  // with both connections does.
  const BOOL usb = model && model->m_bConnectionUSB, network = model && model->m_bConnectionNET;
  if (network && !usb) {
    theApp.m_nConnectMethod = CONNECT_FAX_NETWORK;
    return Leave(PAGE_SELECT_PRINTER);
  }
  // Network alone has already left, so equal values mean both or neither and the method is still
  // open. What passes this line is USB alone.
  if (usb == network) return Leave(PAGE_SELECT_METHOD);
  theApp.m_nConnectMethod = CONNECT_FAX_USB;
  CPluginClient* client = theApp.m_pPluginClient;
  const std::u16string request = TitleRequest(u"USB Connection");
  // A missing client, a failed enumeration and a count of zero all lead to the page that asks for
  // the cable.
  if (!client || client->EnumTarget(request.c_str()) <= 0) return Leave(PAGE_CONNECT);
  // The order matters: the enumeration provides the target read here, and this call makes that
  // printer current before the lists and settings are requested.
  TakeFirstTarget();
  // A list that already holds codes costs no call, and one that fails stays empty without stopping
  // the road.
  FetchListOnce(theApp.m_faxCountryList, u"Fax Country List", ParseFaxCountryListXml);
  FetchListOnce(theApp.m_faxLineTypeList, u"Fax Line Type List", ParseFaxLineTypeListXml);
  FetchListOnce(theApp.m_faxTonePulseList, u"Fax Tone Pulse List", ParseFaxTonePulseListXml);
  std::u16string reply;
  const ReplyRead read = GetTitledReply(u"Current Fax Settings", reply);
  // No size at all sends the user to the method page, whereas an answer that fails to read or
  // parse only brings a message.
  if (read == ReplyRead::kNoSize) return Leave(PAGE_SELECT_METHOD);
  // The fax page follows with the settings as they stand.
  if (read != ReplyRead::kRead || !ParseCurrentFaxSettingsXml(reply, theApp.m_currentFaxSettings)) ShowNotGet();
  Leave(PAGE_FAX_SETTING);
}

void CConnectTelephoneDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  const CModelSetting* model = FirstModel();
  // Without a model this is FALSE, so Back leads to the welcome page. A model with fax and
  // wireless goes there too; only fax alone returns to the main menu.
  const BOOL faxOnly = model && model->m_bFeatureFax && !model->m_bFeatureIP && !model->m_bFeatureWireless;
  Leave(faxOnly ? PAGE_MAIN_MENU : PAGE_WELCOME);
}

BOOL CConnectTelephoneDlg::PreTranslateMessage(MSG* msg) {
  // Looked up for each message, not just for clicks, so a move with the Tab key is remembered as
  // well.
  HWND focus = ::GetFocus();
  if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  // Past the page base: Escape goes to the dialog as Cancel.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CConnectTelephoneDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    // Posted rather than sent, so the focus moves to Next after the showing has been processed.
    if (wParam)
      if (HWND next = ::GetDlgItem(m_hWnd, kTelephoneNextId))
        ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return handled;
  }
  // The children still exist while the parent handles WM_DESTROY, so the picture can be reached.
  // STM_SETIMAGE with 0 detaches the bitmap and returns it, and only then is it deleted. The
  // message still goes on to the base class below.
  if (message == WM_DESTROY) {
    // The picture the template loaded is the page's to free.
    if (HWND picture = ::GetDlgItem(m_hWnd, kTelephonePictureId))
      if (HGDIOBJ image = reinterpret_cast<HGDIOBJ>(::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0)))
        ::DeleteObject(image);
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kTelephoneNextId: OnClickedNext(); *result = 0; return TRUE;
      case kTelephoneBackId: OnClickedBack(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
