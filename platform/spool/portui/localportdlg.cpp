#include "localportdlg.h"

#include "portui_ids.h"

CLocalPortDlg::CLocalPortDlg(HMODULE module) : CPortDlg(module, IDD_LOCALPORT, u"Local Port") {}

// The longest name the monitor takes.
void CLocalPortDlg::OnInit() { Limit(IDC_PORTNAME, 259); }

bool CLocalPortDlg::Ready() const { return !Field(IDC_PORTNAME).empty(); }

std::vector<BYTE> CLocalPortDlg::Input() const { return NameInput(Field(IDC_PORTNAME)); }
