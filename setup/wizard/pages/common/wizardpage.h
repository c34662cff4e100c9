// What every page does alike on top of the page base: the minimize button,
// the focus given back after a restore, and the one worker thread that the
// exit question pauses at its gate.
#pragma once
#include <atomic>
#include <functional>

#include "app/templatedlg.h"
#include "pausegate.h"

constexpr UINT kMinimizeCommand = 34466;  // the minimize button 100002, in 16 bits
constexpr UINT kCloseCommand = 34465;     // the close button 100001

class CWizardPage : public CTemplateDlg {
 public:
  // A press anywhere on the page background drags the page.
  explicit CWizardPage(UINT templateId) : CTemplateDlg(templateId) { EnableDragMove(1); }
  ~CWizardPage() override;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnConfirmExitBegin() override;
  void OnConfirmExitEnd(int button) override;

  // Starts the page's worker (at most one at a time); its handle goes to
  // m_hThread, which the page base waits for.
  BOOL StartWorker(std::function<void(CWizardPage&)> work);
  BOOL IsWorkerRunning() const { return m_bWorkerRunning.load(); }
  // For the worker: the gate before each plug-in call and each sleep.
  CPauseGate& Gate() { return m_gate; }

  int m_bMinimized = 0;
  // The second form: every activation puts the focus back.
  BOOL m_bFocusOnEveryActivation = FALSE;

 protected:
  void OnMinimize();

 private:
  static DWORD WorkerProc(void* page);
  std::function<void(CWizardPage&)> m_work;
  std::atomic<bool> m_bWorkerRunning{false};
  BOOL m_bThreadPaused = FALSE;
  CPauseGate m_gate;
};
