#include "lprportdlg.h"

#include "portui_ids.h"

CLprPortDlg::CLprPortDlg(HMODULE module) : CPortDlg(module, IDD_LPRPORT, u"LPR Port") {}

void CLprPortDlg::OnInit() {
  Limit(IDC_ADDRESS, 127);
  Limit(IDC_QUEUE, 32);
}

bool CLprPortDlg::Ready() const { return !Field(IDC_ADDRESS).empty() && !Field(IDC_QUEUE).empty(); }

std::vector<BYTE> CLprPortDlg::Input() const { return NameInput(Field(IDC_ADDRESS) + u":" + Field(IDC_QUEUE)); }
