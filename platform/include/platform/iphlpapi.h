// A small IP Helper layer over getifaddrs, the kernel's route table and the
// interfaces' hardware addresses. The records are this layer's own; their
// field names follow the IP Helper tables they stand for. Callers bind the
// functions by their Windows names through pel_iphlpapi_proc.
#pragma once
#include <cstddef>
#include <cstdint>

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
  PEL_IP_ADDR_STRING GatewayList;    // its first default route's gateway; "0.0.0.0" without one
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
  DWORD OperStatus;  // 1 up, 2 down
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

// The IP interface table in the 64-bit Windows layout (the callers walk it
// by its rows' offsets): one row per interface where the family is enabled.
struct NL_INTERFACE_OFFLOAD_ROD {
  BYTE NlChecksumSupported : 1;
  BYTE NlOptionsSupported : 1;
  BYTE TlDatagramChecksumSupported : 1;
  BYTE TlStreamChecksumSupported : 1;
  BYTE TlStreamOptionsSupported : 1;
  BYTE FastPathCompatible : 1;
  BYTE TlLargeSendOffloadSupported : 1;
  BYTE TlGiantSendOffloadSupported : 1;
};
static_assert(sizeof(NL_INTERFACE_OFFLOAD_ROD) == 1, "one byte of flags");

namespace iph {
constexpr int kScopeLevelInterface = 1;
constexpr int kScopeLevelLink = 2;
constexpr int kScopeLevelCount = 16;
constexpr int kRouterDiscoveryDisabled = 0;
constexpr int kRouterDiscoveryEnabled = 1;
constexpr int kLinkLocalAlwaysOff = 0;
constexpr int kLinkLocalAlwaysOn = 2;
}  // namespace iph

struct MIB_IPINTERFACE_ROW {
  USHORT Family;            // 2 or 23
  uint64_t InterfaceLuid;   // type << 48 | index << 24
  ULONG InterfaceIndex;
  ULONG MaxReassemblySize;
  uint64_t InterfaceIdentifier;
  ULONG MinRouterAdvertisementInterval;
  ULONG MaxRouterAdvertisementInterval;
  BYTE AdvertisingEnabled;
  BYTE ForwardingEnabled;
  BYTE WeakHostSend;
  BYTE WeakHostReceive;
  BYTE UseAutomaticMetric;
  BYTE UseNeighborUnreachabilityDetection;
  BYTE ManagedAddressConfigurationSupported;
  BYTE OtherStatefulConfigurationSupported;
  BYTE AdvertiseDefaultRoute;
  INT RouterDiscoveryBehavior;
  ULONG DadTransmits;
  ULONG BaseReachableTime;  // milliseconds, as the other times
  ULONG RetransmitTime;
  ULONG PathMtuDiscoveryTimeout;
  INT LinkLocalAddressBehavior;
  ULONG LinkLocalAddressTimeout;
  ULONG ZoneIndices[iph::kScopeLevelCount];
  ULONG SitePrefixLength;
  ULONG Metric;
  ULONG NlMtu;
  BYTE Connected;
  BYTE SupportsWakeUpPatterns;
  BYTE SupportsNeighborDiscovery;
  BYTE SupportsRouterDiscovery;
  ULONG ReachableTime;
  NL_INTERFACE_OFFLOAD_ROD TransmitOffload;
  NL_INTERFACE_OFFLOAD_ROD ReceiveOffload;
  BYTE DisableDefaultRoutes;
};
static_assert(offsetof(MIB_IPINTERFACE_ROW, InterfaceLuid) == 8, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, InterfaceIndex) == 16, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, InterfaceIdentifier) == 24, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, AdvertisingEnabled) == 40, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, RouterDiscoveryBehavior) == 52, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, LinkLocalAddressBehavior) == 72, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, ZoneIndices) == 80, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, NlMtu) == 152, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, Connected) == 156, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, ReachableTime) == 160, "Windows layout");
static_assert(offsetof(MIB_IPINTERFACE_ROW, DisableDefaultRoutes) == 166, "Windows layout");
static_assert(sizeof(MIB_IPINTERFACE_ROW) == 168, "Windows layout");

struct MIB_IPINTERFACE_TABLE {
  ULONG NumEntries;
  MIB_IPINTERFACE_ROW Table[1];
};
static_assert(offsetof(MIB_IPINTERFACE_TABLE, Table) == 8, "Windows layout");
static_assert(sizeof(MIB_IPINTERFACE_TABLE) == 176, "Windows layout");

// Family 0 (both, IPv4 rows first), 2 or 23; rows in interface index order.
// The table is freed with FreeMibTable. ERROR_INVALID_PARAMETER for another
// family or no out pointer, ERROR_NOT_FOUND when no interface has the family,
// ERROR_CAN_NOT_COMPLETE when the kernel cannot be asked.
typedef DWORD (*PFN_GetIpInterfaceTable)(USHORT family, MIB_IPINTERFACE_TABLE** table);
typedef void (*PFN_FreeMibTable)(void* memory);

// The entry with that Windows name, or null with ERROR_PROC_NOT_FOUND.
FARPROC pel_iphlpapi_proc(const char* name);
