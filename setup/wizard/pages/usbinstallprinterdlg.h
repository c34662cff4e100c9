// The printer names of the USB installation: a printer name and a share
// name proposed for the one printer found on the cable, checked against the
// naming rules and this computer's printers and shares, and handed to the
// progress page.
#pragma once
#include <string>
#include <vector>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxeditbox.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kUsbInstallPrinterTemplate = 1890;
constexpr int kUsbShareId = 1047, kUsbNameLabelId = 1891, kUsbShareLabelId = 1892, kUsbPrinterTitleId = 1893,
              kUsbNameEditId = 1894, kUsbShareEditId = 1895, kUsbPrinterBackId = 1011, kUsbInstallId = 1023;
constexpr size_t kUsbPrinterNameLimit = 60, kUsbShareNameLimit = 70;

class CUSBInstallPrinterDlg : public CWizardPage {
 public:
  CUSBInstallPrinterDlg() : CWizardPage(kUsbInstallPrinterTemplate) {}

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;

  void PrepareDefaultNames();
  void UpdateShareControls();
  void OnClickedShare();
  void OnEnChangeEditPrintername();
  void OnEnChangeEditSharename();
  BOOL ValidateNames();
  void OnClickedInstall();
  void OnClickedBack();
  // The page's name rules: those of the printer settings page, 60 characters at most.
  static BOOL IsValidUsbPrinterName(const std::u16string& name);

  int m_nSelectedIndex = 0;
  std::vector<int> m_vecRowShareFlags;
  std::vector<std::u16string> m_vecRowShareNames;
  std::u16string m_strPrinterName, m_strShareName;

  UXStyle::CStdCheckBox m_checkShare;
  UXStyle::CUXStaticText m_nameLabel, m_shareLabel, m_title;
  UXStyle::CUXEditBox m_editPrinterName, m_editShareName;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXButtonHelper m_btnInstall;

 private:
  // Rows exist only when the default names were prepared for a found printer.
  BOOL HasRow() const { return !m_vecRowShareFlags.empty(); }
  BOOL IsRowShared() const { return HasRow() && m_vecRowShareFlags[0] == 1; }
  // The names to check: the targets' names, or the edit's name without a target.
  std::vector<std::u16string> PrinterNames() const;
  void Message(std::u16string_view name, UINT id, HWND edit);
};
