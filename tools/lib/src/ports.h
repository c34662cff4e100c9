// The records the port monitors take and give, as the engine builds and
// reads them from a _TZLU_TCPIP_INFO.
#pragma once
#include <vector>

#include "lu/tzluini.h"

namespace lu {

// The 1068 bytes of PORT_DATA_2 in Windows' layout. False, nothing built,
// when a text does not fit its field (name 63, host 127, community and queue
// 32 characters): a cut name would make another port.
bool tcp_port_data(const WCHAR* port, const _TZLU_TCPIP_INFO& info, std::vector<BYTE>& out);

// The maker's 9x port form: the address, protocol, queue and server port of
// a port (1), or 0 when the port has no address there. The other members
// stay as they were.
int qpu_tcpip_info(const WCHAR* port, _TZLU_TCPIP_INFO* info);

}  // namespace lu
