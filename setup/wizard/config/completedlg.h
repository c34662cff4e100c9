// The end of a configuration road: a closing text chosen by how the printer
// was reached, Finish back to the support tools and, for some roads,
// Configure another printer back to the printer choice. The computer's
// hosted network is not touched: this system has no WLAN API to start one.
#pragma once
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kCompleteTemplate = 205;
constexpr int kCompleteTitleId = 1193, kCompletePrintId = 1156, kCompleteTextId = 1092, kCompleteAnotherId = 1032,
              kCompleteFinishId = 1027;

class CCompleteDlg : public CWizardPage {
 public:
  CCompleteDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedFinish();
  void OnClickedConfigureAnother();
  // The closing text for a way the printer was reached (m_nConfigMethod).
  std::u16string ClosingText(int method) const;

  UXStyle::CUXStaticText m_title, m_text;
  UXStyle::CUXButtonHelper m_btnFinish, m_btnAnother;

 private:
  void OnShow();
  void Leave(int next);
};
