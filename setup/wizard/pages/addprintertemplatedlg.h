// What the two add-printer pages share: a printer the search did not list,
// typed in by address and port name, by network path or as the parallel
// port, checked against the printers already added and the spooler's ports,
// and handed to the discovery page's lists. A silent run fills the page from
// the command line and presses Next by itself.
#pragma once
#include <string>

#include "config/modelsetting.h"
#include "config/pluginrecords.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxcombobox.h"
#include "uxeditbox.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"
#include "uxtooltip.h"

constexpr int kAddTitleId = 1095, kAddModelLabelId = 1245, kAddModelId = 1787, kAddModel2Id = 1831,
              kAddPortTypeLabelId = 1288, kAddPortTypeId = 1062, kAddAddressLabelId = 1272, kAddAddressId = 1076,
              kAddPortLabelId = 1287, kAddPortId = 1082, kAddBrowseId = 1679, kAddAddressInfoId = 1896,
              kAddHelpId = 1899, kAddBackId = 1011, kAddNextId = 1027;
constexpr int kPortTypeTcp = 0, kPortTypeUnc = 1, kPortTypeLpt = 2;
constexpr int kAddressLimit = 128, kPortNameLimit = 40, kNetworkPathLimit = 240;

size_t ModelCount();
// A web package whose configuration lists no model.
BOOL UnspecifiedModelCase();
const CModelSetting* FindModel(const std::u16string& key);
// The selected entry's text of a combo box, empty without one.
std::u16string ComboText(const CWnd& combo);
std::u16string FullModelName(const std::u16string& key, const CModelSetting& model);

class CAddPrinterTemplateDlg : public CWizardPage {
 public:
  explicit CAddPrinterTemplateDlg(UINT templateId);

  void DoDataExchange(CDataExchange* dx) override = 0;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;
  virtual void ResetPortType();

  virtual void OnClickedNext();
  void OnClickedBack();
  virtual void OnSelchangePortType();
  void OnSelchangeModel();
  void OnChangeIPAddress();
  void OnClickedIPInfo();
  void BrowseNetworkPath();
  void UpdatePortNameLimit();
  // TRUE when the page may go on; in a silent run a failed check clears
  // m_bInputValid instead of showing a box.
  BOOL ValidateInput();
  // 1 when only a network path is taken, else the port-type list's choice
  // (-1 without one).
  int CurrentPortType() const;
  // The name the new printer gets from the model chosen.
  virtual std::u16string PrinterName() const;

  static BOOL IsHostNameText(const std::u16string& text);
  static BOOL IsIPv6OrDigits(const std::u16string& text);
  static BOOL IsPortNameInManualTargets(const std::u16string& port, const std::u16string& address);
  // Another standard port of that name that reaches another address.
  static BOOL IsPortNameInSpooler(const std::u16string& port, const std::u16string& address);
  static std::u16string GetStandardPortIPAddress(const std::u16string& port);

  CString m_strIPAddress, m_strPortName, m_strModelName, m_strUNCPath;
  BOOL m_bModelFound = FALSE;
  BOOL m_bInputValid = TRUE;
  BOOL m_bUNCOnly = FALSE;
  int m_nModelIndex = 0;
  int m_nLastPortType = 0;

  UXStyle::CUXStaticText m_title, m_labelModel, m_labelPortType, m_labelAddress, m_labelPort;
  UXStyle::CUXComboBox m_comboModel, m_comboModel2, m_comboPortType;
  UXStyle::CUXEditBox m_editAddress, m_editPort;
  UXStyle::CStdHyperLink m_linkBrowse;
  UXStyle::CStdCheckBox m_checkAddressInfo;
  UXStyle::CUXButtonImage m_btnHelp, m_btnBack;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXToolTip m_toolTip;

 protected:
  // The texts' exchange both pages make after binding their controls.
  void ExchangeTexts(CDataExchange* dx);
  // The rows of a page with a model list; the two-level page always has them.
  virtual BOOL HasModelRows() const;
  // The address-information check box and its help button.
  virtual BOOL HasAddressInfo() const { return TRUE; }
  virtual void OnShown();
  // TCP/IP, and the network path and the parallel port when the model takes them.
  void FillPortTypeList(const CModelSetting* model);
  // The model of the page's choice: the only one, or the one the list names.
  const CModelSetting* ChosenModel() const;
  void FillModelCombo();
  void SelectPortType(int type);
  void Message(std::u16string_view name, UINT id);
  void FocusAndSelect(CWnd& edit);
  // The target of the page's fields, appended where the discovery page reads it.
  WIZARD_TARGET BuildTarget(const std::u16string& printerName, int type, BOOL community) const;
  void AddToFoundLists(const WIZARD_TARGET& target);

 private:
  BOOL IsPointIn(HWND control, const MSG* msg) const;
  // The text last copied from the address; the port name follows while it holds that.
  std::u16string m_copiedPort;
};
