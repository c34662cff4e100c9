// The IP interface table behind GetIpInterfaceTable and FreeMibTable.
#pragma once
#include "platform/iphlpapi.h"

DWORD pel_get_ip_interface_table(USHORT family, MIB_IPINTERFACE_TABLE** table);
void pel_free_mib_table(void* memory);
