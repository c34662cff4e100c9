// The small white notice that the software needs the .NET Framework, with
// a link to where it is had and OK, which goes on with the software page
// or the main menu.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"
#include "whitehyperlink.h"

constexpr UINT kNetFrameworkTemplate = 1732;
constexpr int kNetMessageId = 1731, kNetLinkId = 1127, kNetOkId = 1;

class CNetFramework : public CWizardPage {
 public:
  explicit CNetFramework(CWnd* parent = nullptr);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedOK();
  void OnClickedInformationLink();

  UXStyle::CUXStaticText m_message;
  CWhiteHyperLink m_link;
  UXStyle::CUXButtonHelper m_btnOK;

 private:
  HWND ParentWindow() const;
  void OnShowWindow();
  void OnSize();
  BOOL m_bPlacing = FALSE;
};
