// The last page of the IP, wireless and fax roads: the collected settings
// as read-only rich text (keys and pass phrases masked), and Apply, which
// stages them in the plug-in with Set and sends them with "Send Settings".
// A failed step is asked about and repeated alone.
#pragma once
#include <string>
#include <string_view>

#include "classlib/bitmap.h"
#include "config/ipaddresssettings.h"
#include "config/pluginrecords.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxrichedit.h"
#include "uxstatictext.h"

constexpr UINT kConfirmConfigTemplate = 206;
constexpr int kConfirmBackId = 1011, kConfirmTitleId = 1194, kConfirmTextId = 1087, kConfirmApplyId = 1027;

// The text's point size at a screen's horizontal dots per inch: 1056 / dpi
// rounded up; a screen that reports no density counts as 96 dpi.
int ConfirmFontSizeForDpi(int dpi);

class CConfirmConfigDlg : public CWizardPage {
 public:
  CConfirmConfigDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Rebuilds m_strConfirmText from the application's records and shows it.
  void ShowConfirmText();
  // The text of the road's records, without showing it.
  void BuildConfirmText();
  void OnClickedApply();
  void OnClickedBack();

  void AppendLabel(UINT id);
  void AppendLine(UINT id);
  void AppendValueLine(std::u16string_view value);
  void AppendFaxChoice(int kind, const FAX_SETTING_PAIR& pair);
  void AppendNumberLine(unsigned long number);
  int GetConfirmFontSize() const;
  // 1 try the step again, 0 end the wizard.
  int AskRetry(std::u16string_view name, UINT id);
  // 1 return to the page, 2 exit.
  int AskExitQuestion();

  std::u16string m_strConfirmText;
  UXStyle::CUXStaticText m_title;
  UXStyle::CUXButtonHelper m_btnApply;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXRichEdit m_richText;
  CBitmap m_scrollSkin;

 private:
  void AppendIPBlock(const CIPAddressSettings& ip);
  void AppendWirelessBlock();
  void AppendFaxBlock();
  // Runs `step` until it succeeds or the user ends the wizard; FALSE then.
  template <typename Step>
  BOOL UntilDone(Step step, std::u16string_view name, UINT id);
  void FocusRemembered();
  void Leave(int next);
};
