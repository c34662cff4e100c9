// The local port monitor's dialog: one port name.
#pragma once
#include "portdlg.h"

class CLocalPortDlg : public CPortDlg {
 public:
  explicit CLocalPortDlg(HMODULE module);

 protected:
  void OnInit() override;
  bool Ready() const override;
  std::vector<BYTE> Input() const override;
};
