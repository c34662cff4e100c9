// The end-user agreement shown from the configured rich-text file; the
// installation roads go on only once the accept box is ticked.
#pragma once
#include <string>

#include "classlib/bitmap.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxrichedit.h"
#include "uxstatictext.h"

constexpr UINT kLicenseTemplate = 224;
constexpr int kLicenseTitleId = 1232, kLicenseAcceptId = 1051, kLicenseNextId = 1027, kLicenseBackId = 1011,
              kLicenseTextId = 1174;

class CLicenseAgreementDlg : public CWizardPage {
 public:
  CLicenseAgreementDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The licence file of the UI language, else the language-neutral one,
  // made absolute against the program's folder; empty when none exists.
  std::u16string GetLicenseFilePath() const;
  void OnClickedAccept();
  void OnClickedNext();
  void OnClickedBack();

  UXStyle::CUXStaticText m_title;
  UXStyle::CStdCheckBox m_checkAccept;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXRichEdit m_richText;
  CBitmap m_scrollSkin;

 private:
  BOOL Ticked() const;
  void FocusControl(int id);
};
