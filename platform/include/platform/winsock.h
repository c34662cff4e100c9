// A small Winsock layer over POSIX sockets. Records and numbers are the
// Windows ones (families 2 IPv4, 6 IPX, 23 IPv6; WSA error codes); they are
// converted at the system call. Callers bind the functions by their Windows
// names through pel_winsock_proc, as they would from the socket library.
#pragma once
#include <cstddef>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Declares the numbers, records and function types a caller needs to use sockets in the Windows
// form. A caller asks pel_winsock_proc for an entry by name, casts the FARPROC it gets to the
// matching PFN_ type and calls through that pointer. Addresses, option values and lookup results
// then cross that call in the WS_ records, whose sizes and field order are part of the contract. A
// failed call answers SOCKET_ERROR or INVALID_SOCKET, and WSAGetLastError tells which of the WSA
// codes applies.
typedef uint32_t SOCKET;
// SOCKET is unsigned, so a failed socket or accept must be tested by comparing with this value; a
// test for "less than 0" is never true.
constexpr SOCKET INVALID_SOCKET = 0xFFFFFFFFu;
constexpr int SOCKET_ERROR = -1;

namespace ws {
// Families, types, protocols.
constexpr int kAfUnspec = 0;
constexpr int kAfInet = 2;
constexpr int kAfIpx = 6;
// Not the host's number: Linux uses 10 for IPv6, so a family must be translated in both directions
// and never handed on as it is.
constexpr int kAfInet6 = 23;
constexpr int kSockStream = 1;
constexpr int kSockDgram = 2;
constexpr int kIpprotoIp = 0;
constexpr int kIpprotoUdp = 17;
constexpr int kIpprotoIpv6 = 41;
constexpr int kNsprotoIpx = 1000;
// Socket options.
constexpr int kSolSocket = 0xFFFF;
constexpr int kSoReuseAddr = 0x0004;
constexpr int kSoBroadcast = 0x0020;
constexpr int kSoSndBuf = 0x1001;
constexpr int kSoRcvBuf = 0x1002;
constexpr int kSoError = 0x1007;
constexpr int kIpMulticastIf = 9;
constexpr int kIpMulticastTtl = 10;
constexpr int kIpAddMembership = 12;
// The IPv6 options reuse the IPv4 numbers 9, 10 and 12. Only the level passed with them
// (kIpprotoIp or kIpprotoIpv6) tells them apart, so an option must be looked up by level and name
// together.
constexpr int kIpv6MulticastIf = 9;
constexpr int kIpv6MulticastHops = 10;
constexpr int kIpv6AddMembership = 12;
constexpr int kIpv6V6Only = 27;
// With a 64-bit long this is the positive number 2147772030, but as a 32-bit LONG, the type
// Windows gives an ioctlsocket command, the same bits read as -2147195266. Bring both sides to one
// type before comparing.
constexpr long kFionbio = 0x8004667EL;
// Name-service flags.
constexpr int kAiPassive = 0x1;
constexpr int kAiCanonName = 0x2;
constexpr int kAiNumericHost = 0x4;
constexpr int kNiNoFqdn = 0x1;
constexpr int kNiNumericHost = 0x2;
constexpr int kNiNameReqd = 0x4;
constexpr int kNiNumericServ = 0x8;
constexpr int kNiDgram = 0x10;
// Poll events.
constexpr short kPollRdNorm = 0x0100;
constexpr short kPollRdBand = 0x0200;
// Two bits, 0x0300 together, so test with "& kPollIn" for non-zero rather than for equality. The
// bits clash with those of Linux, where 0x0001 means readable and not an error, so events and
// revents both need translating.
constexpr short kPollIn = kPollRdNorm | kPollRdBand;
constexpr short kPollWrNorm = 0x0010;
constexpr short kPollOut = kPollWrNorm;
constexpr short kPollErr = 0x0001;
constexpr short kPollHup = 0x0002;
constexpr short kPollNval = 0x0004;
constexpr uint32_t kInaddrNone = 0xFFFFFFFFu;
constexpr uint32_t kInaddrAny = 0;
}  // namespace ws

// WSA error codes this layer reports.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSATYPE_NOT_FOUND = 10109;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;
// The general Windows out-of-memory code, the one value here outside the 10000 and 11000 ranges; a
// range check for socket errors would miss it.
constexpr int WSA_NOT_ENOUGH_MEMORY = 8;

// The pointer stands before the two texts, as in 64-bit Windows; the 32-bit layout has it last.
// The four 16-bit fields fill 8 bytes, so the pointer follows without padding.
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  USHORT iMaxSockets;
  USHORT iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[257];
  char szSystemStatus[129];
};

// Socket addresses in Windows layout; the family is a Windows number.
struct WS_SOCKADDR {
  USHORT sa_family;
  char sa_data[14];
};
struct WS_SOCKADDR_IN {
  USHORT sin_family;
  USHORT sin_port;    // network order
  uint32_t sin_addr;  // network order
  char sin_zero[8];
};
struct WS_SOCKADDR_IN6 {
  USHORT sin6_family;
  USHORT sin6_port;
  ULONG sin6_flowinfo;
  BYTE sin6_addr[16];
  ULONG sin6_scope_id;
};
// Network and node are byte arrays so that nothing needs aligning: 2 + 4 + 6 + 2 gives 14 bytes. A
// 32-bit network field would move to offset 4 and break the size.
struct WS_SOCKADDR_IPX {
  USHORT sa_family;
  BYTE sa_netnum[4];
  BYTE sa_nodenum[6];
  USHORT sa_socket;  // network order
};
// Large enough for each address record above. Use it when the family is not known beforehand, as a
// WS_SOCKADDR of 16 bytes cannot hold the 28 of an IPv6 address.
struct WS_SOCKADDR_STORAGE {
  USHORT ss_family;
  char ss_pad[126];
};
static_assert(sizeof(WS_SOCKADDR) == 16, "sockaddr");
static_assert(sizeof(WS_SOCKADDR_IN) == 16, "sockaddr_in");
static_assert(sizeof(WS_SOCKADDR_IN6) == 28, "sockaddr_in6");
static_assert(sizeof(WS_SOCKADDR_IPX) == 14, "sockaddr_ipx");
static_assert(sizeof(WS_SOCKADDR_STORAGE) == 128, "sockaddr_storage");

// ai_canonname comes before ai_addr, the reverse of the order in glibc, so a system list cannot be
// cast to this type and has to be rebuilt node by node.
struct WS_ADDRINFO {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  size_t ai_addrlen;
  char* ai_canonname;
  WS_SOCKADDR* ai_addr;
  WS_ADDRINFO* ai_next;
};

// Both lists end with a null pointer. Entries of h_addr_list are raw addresses of h_length bytes,
// not texts.
struct WS_HOSTENT {
  char* h_name;
  char** h_aliases;
  SHORT h_addrtype;
  SHORT h_length;
  char** h_addr_list;
};

struct WS_SERVENT {
  char* s_name;
  char** s_aliases;
  char* s_proto;
  // Signed, so cast to USHORT before use: port 9100 (0x238C) in network order reads as 0x8C23 on a
  // little-endian machine, which is negative here.
  SHORT s_port;  // network order
};

constexpr int WS_FD_SETSIZE = 64;
// A counted list, not the bit mask of POSIX: only the first fd_count entries mean anything, and
// the limit of 64 is on how many sockets it holds, not on their values. Set fd_count to 0 before
// filling it.
struct WS_FD_SET {
  UINT fd_count;
  SOCKET fd_array[WS_FD_SETSIZE];
};
struct WS_TIMEVAL {
  LONG tv_sec;
  LONG tv_usec;
};
struct WS_POLLFD {
  SOCKET fd;
  SHORT events;
  SHORT revents;
};
struct WS_IP_MREQ {
  uint32_t imr_multiaddr;
  uint32_t imr_interface;
};
// The interface is an index here, while WS_IP_MREQ names it by its IPv4 address.
struct WS_IPV6_MREQ {
  BYTE ipv6mr_multiaddr[16];
  ULONG ipv6mr_interface;
};
static_assert(sizeof(WS_IP_MREQ) == 8 && sizeof(WS_IPV6_MREQ) == 20, "membership records");

// Function types of the entries, by Windows name.
typedef int (*PFN_WSAStartup)(WORD version, WSADATA* data);
typedef int (*PFN_WSACleanup)();
typedef int (*PFN_WSAGetLastError)();
typedef SOCKET (*PFN_socket)(int family, int type, int protocol);
typedef int (*PFN_bind)(SOCKET s, const WS_SOCKADDR* address, int length);
typedef USHORT (*PFN_htons)(USHORT v);
typedef USHORT (*PFN_ntohs)(USHORT v);
typedef int (*PFN_getsockname)(SOCKET s, WS_SOCKADDR* address, int* length);
typedef int (*PFN_gethostname)(char* name, int length);
typedef WS_HOSTENT* (*PFN_gethostbyname)(const char* name);
typedef int (*PFN_getsockopt)(SOCKET s, int level, int name, char* value, int* length);
typedef int (*PFN_setsockopt)(SOCKET s, int level, int name, const char* value, int length);
typedef uint32_t (*PFN_inet_addr)(const char* text);
typedef char* (*PFN_inet_ntoa)(uint32_t address);
typedef int (*PFN_sendto)(SOCKET s, const char* data, int length, int flags, const WS_SOCKADDR* to,
                          int tolen);
typedef int (*PFN_recvfrom)(SOCKET s, char* buffer, int length, int flags, WS_SOCKADDR* from,
                            int* fromlen);
typedef int (*PFN_select)(int nfds, WS_FD_SET* readfds, WS_FD_SET* writefds, WS_FD_SET* exceptfds,
                          const WS_TIMEVAL* timeout);
typedef int (*PFN_closesocket)(SOCKET s);
typedef WS_HOSTENT* (*PFN_gethostbyaddr)(const char* address, int length, int family);
typedef WS_SERVENT* (*PFN_getservbyname)(const char* name, const char* proto);
typedef ULONG (*PFN_htonl)(ULONG v);
typedef ULONG (*PFN_ntohl)(ULONG v);
typedef int (*PFN_connect)(SOCKET s, const WS_SOCKADDR* address, int length);
typedef int (*PFN_listen)(SOCKET s, int backlog);
typedef int (*PFN_ioctlsocket)(SOCKET s, LONG command, ULONG* argument);
typedef int (*PFN_recv)(SOCKET s, char* buffer, int length, int flags);
typedef int (*PFN_send)(SOCKET s, const char* data, int length, int flags);
typedef SOCKET (*PFN_accept)(SOCKET s, WS_SOCKADDR* address, int* length);
// Membership means searching the set's list for the socket, which is why this is a function and
// not a bit test.
typedef int (*PFN___WSAFDIsSet)(SOCKET s, WS_FD_SET* set);
typedef int (*PFN_WSAPoll)(WS_POLLFD* fds, ULONG count, INT timeout);
typedef int (*PFN_getaddrinfo)(const char* node, const char* service, const WS_ADDRINFO* hints,
                               WS_ADDRINFO** result);
typedef int (*PFN_getnameinfo)(const WS_SOCKADDR* address, int length, char* host, DWORD hostlen,
                               char* service, DWORD servicelen, int flags);
// Takes the head of a list from getaddrinfo. The host and service lookups have no such entry, so
// their callers must not free what they get.
typedef void (*PFN_freeaddrinfo)(WS_ADDRINFO* list);

// The entry of the socket layer with that Windows name, or null with
// ERROR_PROC_NOT_FOUND as the last error.
FARPROC pel_winsock_proc(const char* name);
// Start-ups not yet matched by a clean-up (the layer only counts them).
int pel_winsock_startup_count();
