// The tools beside the installation: the driver creation tools shipped on
// the medium, the IP address and wireless settings of a printer (which need
// administrator rights and may restart the wizard elevated), and two
// documents. Started elevated with a setting's request, the page runs that
// setting at once.
#pragma once
#include <string>

#include "config/modelsetting.h"
#include "config/pluginrecords.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kSupportToolsTemplate = 210;
constexpr int kToolsIPId = 1743, kToolsDriverToolId = 1742, kToolsVPDLToolId = 1849, kToolsWirelessId = 1744,
              kToolsTitleId = 1207, kToolsInstructionId = 1186, kToolsLinkHeadingId = 1205,
              kToolsProductInfoId = 1738, kToolsManualId = 1739, kToolsBackId = 1011, kToolsSeparatorId = 1208;
constexpr UINT kToolsSeparatorBitmap = 1208;

// Choosing one path of a language list for a UI language.
// The first entry, replaced by the first later one of the language.
std::u16string DefaultFirstPath(const LangValueList& list, int language);
// The language's entry, else (or when blank) the plain one; trimmed.
std::u16string LanguageOrNeutralPath(const LangValueList& list, int language);
// The language's entry, else (or when empty) the first entry.
std::u16string LanguageOrFirstPath(const LangValueList& list, int language);

class CSupportToolsDlg : public CWizardPage {
 public:
  CSupportToolsDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedBack();
  void OnClickedIPAddressSetting();
  void OnClickedWirelessSetting();
  void OnClickedDriverCreateTool();
  void OnClickedDriverCreateToolVPDL();
  void OnClickedProductInfo();
  void OnClickedModelSpecificManual();

  UXStyle::CUXButtonHelper m_btnIP, m_btnDriverTool, m_btnVPDLTool, m_btnWireless;
  UXStyle::CUXStaticText m_title, m_instruction, m_linkHeading;
  UXStyle::CStdHyperLink m_linkProductInfo, m_linkManual;
  UXStyle::CUXButtonImage m_btnBack, m_separator;
  BOOL m_bBusy = FALSE;

 private:
  const CModelSetting* FirstModel() const;
  // FALSE when the page stays: the user is no administrator (restarted
  // elevated, refused or told so).
  BOOL EnsureAdministrator(const char16_t* request);
  // Reads the first USB target into the found list; FALSE without one.
  BOOL ReadFirstUsbTarget(WIZARD_TARGET& target);
  void FetchModeLists();
  void Leave(int next);
  BOOL m_bLeft = FALSE;
};
