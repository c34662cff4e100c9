#include "connecttemplatedlg.h"

#include <unistd.h>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "platform/winsync.h"

namespace {

// Moves a list the worker read into the application's while that has none.
void TakeList(CodeArray& into, CodeArray& read) {
  if (!into.codes && read.codes) into = std::move(read);
}

}  // namespace

CConnectTemplateDlg::CConnectTemplateDlg(UINT templateId, BOOL waitForRemoval)
    : CWizardPage(templateId), m_bWaitForRemoval(waitForRemoval) {}

CConnectTemplateDlg::~CConnectTemplateDlg() { StopWaitThread(); }

void CConnectTemplateDlg::StartWaitThread() {
  if (m_run) return;
  // The page loop waits for stopped workers before the plug-in goes.
  theApp.m_pfnWaitForWorkers = WaitForConfigWorkers;
  auto run = std::make_shared<UsbWaitRun>();
  run->page = m_hWnd;
  run->kind = theApp.m_flow == FLOW_CHANGE_IP    ? UsbWaitKind::kIP
              : theApp.m_flow == FLOW_CHANGE_FAX ? UsbWaitKind::kFax
                                                 : UsbWaitKind::kWireless;
  run->waitForRemoval = m_bWaitForRemoval;
  run->target = theApp.m_curTarget;
  run->readIPModes = theApp.m_ipModeList.codes ? FALSE : TRUE;
  run->readIPv4Modes = theApp.m_ipv4ModeList.codes ? FALSE : TRUE;
  run->readFaxCountries = theApp.m_faxCountryList.codes ? FALSE : TRUE;
  run->readFaxLineTypes = theApp.m_faxLineTypeList.codes ? FALSE : TRUE;
  run->readFaxTonePulses = theApp.m_faxTonePulseList.codes ? FALSE : TRUE;
  m_hWaitThread = UsbWaitThread(run);
  if (m_hWaitThread) m_run = std::move(run);
}

void CConnectTemplateDlg::StopWaitThread() {
  if (m_run) {
    m_run->Stop();
    m_run.reset();
  }
  m_bWaitPaused = FALSE;
  if (m_hWaitThread) {
    ::CloseHandle(m_hWaitThread);
    m_hWaitThread = nullptr;
  }
}

BOOL CConnectTemplateDlg::WaitForOwnWork() {
  if (!m_hWaitThread) return CWizardPage::WaitForOwnWork();
  MSG queued;
  for (;;) {
    if (::PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    // The worker posts before it ends: once it has ended, what it sent is queued.
    if (::WaitForSingleObject(m_hWaitThread, 10) != WAIT_TIMEOUT)
      return ::PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE) ? TRUE : FALSE;
  }
}

std::shared_ptr<UsbWaitRun> CConnectTemplateDlg::TakeFinishedRun() {
  // A message of a run the page has let go, or of an earlier one, is late.
  if (!m_run || !m_run->done.load()) return nullptr;
  if (m_hWaitThread) {
    ::WaitForSingleObject(m_hWaitThread, INFINITE);
    ::CloseHandle(m_hWaitThread);
    m_hWaitThread = nullptr;
  }
  m_bWaitPaused = FALSE;
  std::shared_ptr<UsbWaitRun> run = std::move(m_run);
  // What the worker read becomes the application's only now, on the
  // page's thread.
  theApp.m_vecFoundTargets.clear();
  if (run->targetRead) {
    if (run->kind == UsbWaitKind::kWireless) theApp.m_curTarget = run->target;
    else theApp.m_vecFoundTargets.push_back(run->target);
  }
  TakeList(theApp.m_ipModeList, run->ipModes);
  TakeList(theApp.m_ipv4ModeList, run->ipv4Modes);
  TakeList(theApp.m_faxCountryList, run->faxCountries);
  TakeList(theApp.m_faxLineTypeList, run->faxLineTypes);
  TakeList(theApp.m_faxTonePulseList, run->faxTonePulses);
  if (run->faxSettingsRead) theApp.m_currentFaxSettings = run->faxSettings;
  return run;
}

void CConnectTemplateDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  CDialog::OnOK();
}

void CConnectTemplateDlg::OnUSBDeviceResult(LPARAM result) {
  if (!TakeFinishedRun()) return;
  theApp.DoWaitCursor(1);
  const int found = static_cast<int>(result);
  int next = PAGE_NONE;
  switch (theApp.m_flow) {
    case FLOW_CHANGE_IP: next = found == 0 ? PAGE_CONNECT : found == 1 ? PAGE_DEFAULT_IP_SET : PAGE_DISCONNECT; break;
    case FLOW_CHANGE_FAX: next = PAGE_FAX_SETTING; break;
    default:
      // The other roads that reach the page (the quick setup's USB choice)
      // wait for a wireless device as the wireless road does, and go on as it does.
      next = found == -1  ? PAGE_SELECT_METHOD
             : found == 0 ? PAGE_CONNECT
             : found == 1 ? PAGE_SELECT_AP
                          : PAGE_DISCONNECT;
      break;
  }
  Leave(next);
}

void CConnectTemplateDlg::OnUSBNoWlanModule() {
  if (!TakeFinishedRun()) return;
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", 1662,
                          u"MSG_ERR_NOT_CONNECT_WLMODULE", 1531, 0, 0, 40);
  ShowMask(FALSE);
  // The page stays without a wait until the user goes back or leaves.
}

void CConnectTemplateDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  const CModelSetting* model =
      gINIFile && !gINIFile->m_mapModels.empty() ? &gINIFile->m_mapModels.begin()->second : nullptr;
  int next;
  if (model && model->m_bConnectionUSB && model->m_bConnectionNET) next = PAGE_SELECT_METHOD;
  else if (model && (model->m_bFeatureIP != model->m_bFeatureWireless) && !model->m_bFeatureFax) next = PAGE_MAIN_MENU;
  else next = theApp.m_flow == FLOW_CHANGE_FAX ? PAGE_CONNECT_TELEPHONE : PAGE_WELCOME;
  Leave(next);
}

void CConnectTemplateDlg::OnConfirmExitBegin() {
  if (!m_run) return CWizardPage::OnConfirmExitBegin();
  m_run->gate.Pause();
  m_bWaitPaused = TRUE;
}

void CConnectTemplateDlg::OnConfirmExitEnd(int button) {
  if (m_bWaitPaused && button == 2) {
    // The worker, held at its gate, makes no other call; Terminate waits
    // for the one it may be in.
    if (theApp.m_pPluginClient) theApp.m_pPluginClient->Terminate();
    theApp.m_log = pelsetup::TraceStream();
    ::_exit(0);
  }
  if (m_bWaitPaused && button == 1) {
    m_bWaitPaused = FALSE;
    if (m_run) m_run->gate.Resume();
  }
  CWizardPage::OnConfirmExitEnd(button);
}

BOOL CConnectTemplateDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_SHOWWINDOW: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      StopWaitThread();
      if (wParam) StartWaitThread();
      return handled;
    }
    case WM_USB_DEVICE_RESULT: OnUSBDeviceResult(lParam); *result = 0; return TRUE;
    case WM_USB_NO_WLAN_MODULE: OnUSBNoWlanModule(); *result = 0; return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kUsbConnectBackId && HIWORD(wParam) == BN_CLICKED) {
        OnClickedBack();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_DESTROY:
      // The picture the template loaded is the page's to free.
      if (HWND picture = m_nPictureId ? ::GetDlgItem(m_hWnd, m_nPictureId) : nullptr)
        if (HGDIOBJ image = reinterpret_cast<HGDIOBJ>(::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0)))
          ::DeleteObject(image);
      break;
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
