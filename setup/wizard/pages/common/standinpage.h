// A page whose code is not built yet: it says so in the log and on its
// frame, fails a silent run with 1603, and ends the wizard when left.
#pragma once
#include "wizardpage.h"

constexpr UINT kStandInTemplate = 4000;
constexpr int kStandInTextId = 1001;

class CStandInPage : public CWizardPage {
 public:
  explicit CStandInPage(int code) : CWizardPage(kStandInTemplate), m_nCode(code) {}
  BOOL OnInitDialog() override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;

  int m_nCode;
};
