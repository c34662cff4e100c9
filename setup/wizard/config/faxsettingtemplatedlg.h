// The base of the fax settings page: the five lists filled from the
// printer's codes and the fax tables, the header name and fax number with
// their checks, and what Next stores in the application's fax record.
#pragma once
#include <string_view>

#include "classlib/cstring.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxcombobox.h"
#include "uxeditbox.h"
#include "uxstatictext.h"
#include "uxtooltip.h"

constexpr UINT kFaxSettingTemplate = 217;
constexpr int kFaxAppId = 1297, kFaxTitleId = 1202, kFaxNextId = 1027, kFaxBackId = 1011, kFaxHeaderNameId = 1075,
              kFaxNumberId = 1074, kFaxNumberLabelId = 1108, kFaxHiddenMessageId = 1072, kFaxHiddenTitleId = 1073;
// The rows: country, line type, tone/pulse, receive mode, DRPD pattern.
constexpr int kFaxListRows = 5;
constexpr int kFaxListIds[kFaxListRows] = {1056, 1060, 1065, 1063, 1057};
constexpr int kFaxListLabelIds[kFaxListRows] = {1106, 1119, 1122, 1121, 1107};
constexpr int kFaxHeaderLabelId = 1109;
// The help buttons of the five rows, the header name and the fax number.
constexpr int kFaxHelpIds[kFaxListRows + 2] = {1124, 1135, 1141, 1138, 1126, 1129, 1128};
constexpr int kFaxHeaderNameLimit = 23, kFaxNumberLimit = 20;

class CFAXSettingTemplateDlg : public CWizardPage {
 public:
  CFAXSettingTemplateDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // At most 23 printable characters and no double quote, which the
  // printer's command would take as the name's end; empty is valid.
  static BOOL IsValidFaxHeaderName(std::u16string_view name);
  // At most 20 characters of digits, spaces and '+'; empty is valid.
  static BOOL IsValidFaxNumber(std::u16string_view number);

  void SelectCurrentFaxSettings();
  BOOL ValidateFaxInput();
  void SaveFaxSettings();
  void OnClickedBack();

  UXStyle::CUXStaticText m_app, m_title, m_faxNumberLabel, m_hiddenMessage, m_hiddenTitle;
  UXStyle::CUXStaticText m_listLabels[kFaxListRows], m_headerLabel;
  UXStyle::CUXButtonImage m_btnHelp[kFaxListRows + 2];
  UXStyle::CUXComboBox m_lists[kFaxListRows];
  UXStyle::CUXEditBox m_editHeaderName, m_editFaxNumber;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXToolTip m_tipSettings, m_tipFaxNumber;
  CString m_strHeaderName, m_strFaxNumber;

 protected:
  void FillLists();
  void FocusControl(int id);
  void ShowError(const char16_t* name, UINT id, int focus);
  void Leave(int next);
};
