// The wait box a page shows while it works: one centred line over the
// page, no way for the user to close it; the page ends it.
#pragma once
#include "platform/winnls.h"
#include "uxdialog.h"
#include "uxprogressbar.h"
#include "uxstatictext.h"

constexpr UINT kWaitTemplate = 1534;
constexpr int kWaitTextId = 1535;
constexpr int kWaitProgressId = 1536;
constexpr UINT_PTR kWaitProgressTimer = 1537;
// The bar moves one step each kWaitStepMs; without a time-out it fills in
// kWaitCycleSteps steps and starts again.
constexpr UINT kWaitStepMs = 200;
constexpr int kWaitCycleSteps = 50;

class CWaitDlg : public UXStyle::CUXDialog {
 public:
  CWaitDlg(CWnd* parent, LANGID language, const CString& message)
      : CUXDialog(kWaitTemplate, parent), m_wLanguage(language), m_strMessage(message) {}
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Without input the box still waits for the work it stands for.
  BOOL WaitForOwnWork() override;

  UXStyle::CUXStaticText m_text;
  // The bar under the text: a user sees the work go on. It fills over
  // m_nTimeOutSeconds (never quite to the end) when the page gives the
  // work's time-out, else it runs through and starts again.
  UXStyle::CUXProgressBar m_progress;
  int m_nTimeOutSeconds = 0;
  // The worker whose end the box waits for (its messages close the box).
  HANDLE m_hWork = nullptr;
  LANGID m_wLanguage;
  CString m_strMessage;

 private:
  void Place();
  void StartProgress();
  void StepProgress();
};
