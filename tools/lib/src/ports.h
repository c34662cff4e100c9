// The record the Standard TCP/IP monitor's "AddPort" takes, as the engine
// builds it from a port name and a _TZLU_TCPIP_INFO.
#pragma once
#include <vector>

#include "lu/tzluini.h"

namespace lu {

// The 1068 bytes of PORT_DATA_2 in Windows' layout. False, nothing built,
// when a text does not fit its field (name 63, host 127, community and queue
// 32 characters): a cut name would make another port.
bool tcp_port_data(const WCHAR* port, const _TZLU_TCPIP_INFO& info, std::vector<BYTE>& out);

}  // namespace lu
