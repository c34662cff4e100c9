// "Browse for Printer": one of the existing ports, listed as "PORT (DESC)";
// and the shell's printer browser, which has nothing to browse here.
#pragma once
#include <string>
#include <vector>

#include "uidialog.h"

class CUISelPrinterDlg : public CUIDialog {
 public:
  CUISelPrinterDlg() : CUIDialog(137) {}
  void SetPortFilter(int filter) { m_nFilter = filter; }
  const std::u16string& GetPortName() const { return m_strPort; }
  // The shell's printer browser rooted at the network: true with a path.
  bool BrowsePrinter(HWND owner, std::u16string& path);

 protected:
  void OnInitDialog() override;
  bool OnCommand(WORD id, WORD code) override;

 private:
  int m_nFilter = -1;
  std::u16string m_strPort;
  std::vector<std::u16string> m_Ports;
};
