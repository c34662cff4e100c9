// The wait box a page shows while it works: one centred line over the
// page, no way for the user to close it; the page ends it.
#pragma once
#include "platform/winnls.h"
#include "uxdialog.h"
#include "uxstatictext.h"

constexpr UINT kWaitTemplate = 1534;
constexpr int kWaitTextId = 1535;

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
  // The worker whose end the box waits for (its messages close the box).
  HANDLE m_hWork = nullptr;
  LANGID m_wLanguage;
  CString m_strMessage;

 private:
  void Place();
};
