// The neighbour-table lookup behind ResolveIpNetEntry2.
#pragma once
#include "platform/iphlpapi.h"

DWORD pel_resolve_neighbour(PEL_IPNET_ROW2* row, const WS_SOCKADDR_STORAGE* source);
