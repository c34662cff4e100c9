// What the USB connect and disconnect pages share: the wait for a printer on
// the cable, started each time the page is shown and let go when it is
// hidden or goes, the flow's road from the wait's result, and Back.
#pragma once
#include <memory>

#include "config/usbwaitthread.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr int kUsbConnectBackId = 1011;

class CConnectTemplateDlg : public CWizardPage {
 public:
  CConnectTemplateDlg(UINT templateId, BOOL waitForRemoval);
  ~CConnectTemplateDlg() override;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Enter does not close the page: only a result or a button leads on.
  void OnOK() override {}
  BOOL WaitForOwnWork() override;
  void OnConfirmExitBegin() override;
  void OnConfirmExitEnd(int button) override;

  // The flow's wait, when none runs.
  void StartWaitThread();
  // Lets the wait go at once: it ends on its own and what it finds later
  // is dropped.
  void StopWaitThread();
  void OnUSBDeviceResult(LPARAM result);
  void OnUSBNoWlanModule();
  void OnClickedBack();
  BOOL IsWaiting() const { return m_run != nullptr; }

  BOOL m_bWaitForRemoval;

 protected:
  void Leave(int next);
  // The template's picture control.
  int m_nPictureId = 0;

 private:
  // The run the page waits for, once its worker has posted; null otherwise.
  std::shared_ptr<UsbWaitRun> TakeFinishedRun();
  std::shared_ptr<UsbWaitRun> m_run;
  HANDLE m_hWaitThread = nullptr;
  BOOL m_bWaitPaused = FALSE;
};
