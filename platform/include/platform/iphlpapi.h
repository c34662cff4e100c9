// A small IP Helper layer over getifaddrs, the kernel's route table and the
// interfaces' hardware addresses. The records are this layer's own; their
// field names follow the IP Helper tables they stand for. Callers bind the
// functions by their Windows names through pel_iphlpapi_proc.
#pragma once
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "platform/winsock.h"
#include "platform/wintypes.h"


namespace iph {
constexpr DWORD kIfTypeOther = 1;
constexpr DWORD kIfTypeEthernet = 6;
constexpr DWORD kIfTypeLoopback = 24;
constexpr DWORD kIfTypeTunnel = 131;
constexpr DWORD kRouteDirect = 3;
constexpr DWORD kRouteIndirect = 4;
constexpr ULONG kSkipAnycast = 0x2;
constexpr ULONG kSkipMulticast = 0x4;
constexpr ULONG kSkipDnsServer = 0x8;
constexpr ULONG kSkipFriendlyName = 0x20;
}  // namespace iph

struct PEL_IP_ADDR_STRING {
  PEL_IP_ADDR_STRING* Next;
  char IpAddress[16];
  char IpMask[16];
  DWORD Context;
};

// One adapter with its IPv4 addresses.
struct PEL_ADAPTER_INFO {
  PEL_ADAPTER_INFO* Next;
  DWORD Index;
  char AdapterName[260];
  char Description[132];
  UINT AddressLength;
  BYTE Address[8];
  UINT Type;
  PEL_IP_ADDR_STRING IpAddressList;  // "0.0.0.0" when the adapter has none
};

struct PEL_SOCKET_ADDRESS {
  WS_SOCKADDR* lpSockaddr;
  INT iSockaddrLength;
};

struct PEL_UNICAST_ADDRESS {
  PEL_UNICAST_ADDRESS* Next;
  PEL_SOCKET_ADDRESS Address;
  BYTE OnLinkPrefixLength;
};

// One adapter with its unicast addresses of the asked family.
struct PEL_ADAPTER_ADDRESSES {
  PEL_ADAPTER_ADDRESSES* Next;
  DWORD IfIndex;      // IPv4 interface index, 0 without IPv4
  DWORD Ipv6IfIndex;  // IPv6 interface index, 0 without IPv6
  char AdapterName[260];
  PEL_UNICAST_ADDRESS* FirstUnicastAddress;
  BYTE PhysicalAddress[8];
  DWORD PhysicalAddressLength;
  DWORD IfType;
};

// Route table rows; addresses and masks in network order, as stored.
struct PEL_IPFORWARDROW {
  DWORD dwForwardDest;
  DWORD dwForwardMask;
  DWORD dwForwardPolicy;
  DWORD dwForwardNextHop;
  DWORD dwForwardIfIndex;
  DWORD dwForwardType;
  DWORD dwForwardProto;
  DWORD dwForwardAge;
  DWORD dwForwardNextHopAS;
  DWORD dwForwardMetric1;
};
struct PEL_IPFORWARDTABLE {
  DWORD dwNumEntries;
  PEL_IPFORWARDROW table[1];
};

struct PEL_IFROW {
  DWORD dwIndex;
  DWORD dwType;
  DWORD dwPhysAddrLen;
  BYTE bPhysAddr[8];
  DWORD dwDescrLen;
  BYTE bDescr[256];
};
struct PEL_IFTABLE {
  DWORD dwNumEntries;
  PEL_IFROW table[1];
};

struct PEL_IPADDRROW {
  DWORD dwAddr;  // network order
  DWORD dwIndex;
  DWORD dwMask;  // network order
  DWORD dwBCastAddr;
};
struct PEL_IPADDRTABLE {
  DWORD dwNumEntries;
  PEL_IPADDRROW table[1];
};

// One row of the neighbour table (ARP for IPv4, neighbour discovery for
// IPv6). The address is in Windows layout (family 2 or 23).
struct PEL_IPNET_ROW2 {
  WS_SOCKADDR_STORAGE Address;
  DWORD InterfaceIndex;  // 0: any interface
  BYTE PhysicalAddress[32];
  DWORD PhysicalAddressLength;
  DWORD State;  // 5 reachable once resolved
};

typedef DWORD (*PFN_GetBestInterfaceEx)(const WS_SOCKADDR* destination, DWORD* index);
typedef ULONG (*PFN_GetAdaptersInfo)(PEL_ADAPTER_INFO* info, ULONG* size);
typedef ULONG (*PFN_GetAdaptersAddresses)(ULONG family, ULONG flags, void* reserved,
                                          PEL_ADAPTER_ADDRESSES* addresses, ULONG* size);
typedef DWORD (*PFN_GetIpForwardTable)(PEL_IPFORWARDTABLE* table, ULONG* size, BOOL order);
typedef DWORD (*PFN_GetNumberOfInterfaces)(DWORD* count);
typedef DWORD (*PFN_GetIfTable)(PEL_IFTABLE* table, ULONG* size, BOOL order);
typedef DWORD (*PFN_GetIpAddrTable)(PEL_IPADDRTABLE* table, ULONG* size, BOOL order);

// The row's hardware address from the kernel's neighbour table (rtnetlink);
// when the address has no entry, one empty UDP datagram to the host's
// discard port makes the kernel resolve it, and the table is read again for
// up to a second. ERROR_NOT_FOUND when it stays unresolved. The source
// address is not used.
typedef DWORD (*PFN_ResolveIpNetEntry2)(PEL_IPNET_ROW2* row, const WS_SOCKADDR_STORAGE* source);

// The entry with that Windows name, or null with ERROR_PROC_NOT_FOUND.
FARPROC pel_iphlpapi_proc(const char* name);
