// The standard TCP/IP port monitor's dialog: the printer's address and the
// port's name, which follows the address ("IP_" and the address) until the
// user types a name of their own. The port sends raw data to port 9100.
#pragma once
#include "portdlg.h"

class CTcpPortDlg : public CPortDlg {
 public:
  explicit CTcpPortDlg(HMODULE module);

 protected:
  void OnInit() override;
  void OnChange(int id) override;
  bool Ready() const override;
  std::vector<BYTE> Input() const override;

 private:
  bool m_ownName = false;  // the user typed the port name
  bool m_filling = false;  // the name is being set from the address
};
