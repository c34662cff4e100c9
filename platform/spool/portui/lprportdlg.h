// The LPR port monitor's dialog: the server and its queue, which make the
// port "server:queue".
#pragma once
#include "portdlg.h"

class CLprPortDlg : public CPortDlg {
 public:
  explicit CLprPortDlg(HMODULE module);

 protected:
  void OnInit() override;
  bool Ready() const override;
  std::vector<BYTE> Input() const override;
};
