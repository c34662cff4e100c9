// The page that installs a printer on a port the computer has already: a
// model list (with more than one model) and the spooler's ports. Next makes
// the chosen port the installation target.
#pragma once
#include <string>
#include <vector>

#include "config/modelsetting.h"
#include "config/pluginrecords.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxcombobox.h"
#include "uxstatictext.h"

constexpr UINT kAddPrinterExpTemplate = 1860;
constexpr int kExpTitleId = 1095, kExpModelLabelId = 1245, kExpModelId = 1787, kExpModel2Id = 1831,
              kExpPortLabelId = 1256, kExpPortId = 1249, kExpBackId = 1011, kExpNextId = 1027;

class CAddPrinterExpDlg : public CWizardPage {
 public:
  CAddPrinterExpDlg() : CAddPrinterExpDlg(kAddPrinterExpTemplate) {}

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void EnumExistingPorts();
  void FillPortList();
  virtual void OnClickedNext();
  void OnClickedBack();
  // The chosen port with trailing blanks removed.
  std::u16string PortText() const;
  // A port named like \\server\printer.
  static BOOL IsNetworkPath(const std::u16string& port);

  std::vector<CString> m_vecPorts;
  int m_nModelIndex = 0;

  UXStyle::CUXStaticText m_title, m_labelModel, m_labelPort;
  UXStyle::CUXComboBox m_comboModel, m_comboModel2, m_comboPort;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXButtonHelper m_btnNext;

 protected:
  explicit CAddPrinterExpDlg(UINT templateId);
  virtual void OnShown();
  virtual void OnSelchangeModel();
  // The two records of the chosen port: what the install thread uses and the plain copy.
  void BuildTargets(const std::u16string& printerName, BOOL uncSuffix, WIZARD_TARGET& install,
                    WIZARD_TARGET& plain) const;
  // The driver mask of the models the target names, and page 40 when such a
  // model has one driver and no quick-setup installer for the page's language.
  void ApplyModelOfTarget();
};
