#include "tcpportdlg.h"

#include <algorithm>
#include <cstring>

#include "platform/tcpxcv.h"
#include "portui_ids.h"

namespace {
void put(WCHAR* field, size_t count, const std::u16string& text) {
  const size_t n = std::min(text.size(), count - 1);
  std::copy_n(text.begin(), n, field);
  field[n] = 0;
}
}  // namespace

CTcpPortDlg::CTcpPortDlg(HMODULE module) : CPortDlg(module, IDD_TCPPORT, u"Standard TCP/IP Port") {}

// The record's fields, without their terminators.
void CTcpPortDlg::OnInit() {
  Limit(IDC_ADDRESS, 127);
  Limit(IDC_PORTNAME, 63);
}

void CTcpPortDlg::OnChange(int id) {
  if (id == IDC_PORTNAME && !m_filling) {
    m_ownName = !Field(IDC_PORTNAME).empty();
  } else if (id == IDC_ADDRESS && !m_ownName) {
    const std::u16string address = Field(IDC_ADDRESS);
    m_filling = true;
    SetDlgItemTextW(m_hWnd, IDC_PORTNAME, address.empty() ? u"" : (u"IP_" + address).substr(0, 63).c_str());
    m_filling = false;
  }
}

bool CTcpPortDlg::Ready() const { return !Field(IDC_ADDRESS).empty() && !Field(IDC_PORTNAME).empty(); }

std::vector<BYTE> CTcpPortDlg::Input() const {
  PORT_DATA_2 d{};
  put(d.sztPortName, 64, Field(IDC_PORTNAME));
  put(d.sztHostAddress, 128, Field(IDC_ADDRESS));
  put(d.sztSNMPCommunity, 33, u"public");
  d.dwVersion = 2;
  d.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  d.cbSize = sizeof d;
  d.dwPortNumber = 9100;
  d.dwSNMPDevIndex = 1;
  std::vector<BYTE> bytes(sizeof d);
  std::memcpy(bytes.data(), &d, sizeof d);
  return bytes;
}
