// One button per additional software of the model; a click starts that
// software's installer from the medium as the administrator, and the page
// stays so that several can be started one after another.
#pragma once
#include <string>
#include <vector>

#include "config/modelsetting.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kSoftwareInstallTemplate = 237;
constexpr int kSoftwareInstallTitleId = 1198, kSoftwareInstallTextId = 1238, kSoftwareInstallBackId = 1011;
constexpr int kSoftwareButtonIds[5] = {1016, 1017, 811, 808, 810};

class CSoftwareInstallDlg : public CWizardPage {
 public:
  CSoftwareInstallDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedBack();
  void OnClickedSoftwareEntry(int index);
  // The installer of an entry for the UI language: the first path, replaced
  // by each later one of that language.
  static std::u16string EntryPath(const SOFTWARE_ENTRY& entry, int language);

  UXStyle::CUXStaticText m_title, m_text;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXButtonHelper m_buttons[5];
  std::vector<UXStyle::CUXButtonHelper*> m_vecSoftwareButtons;
};
