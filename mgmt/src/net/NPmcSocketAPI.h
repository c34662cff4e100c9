// The socket library bound at run time by the Windows names of its entries.
// Every socket call of the library goes through this table.
#pragma once
#include <cstdint>
#include <mutex>

#include "platform/winsock.h"

// Looks an entry of a loaded library up by name (null when missing, with the
// reason as the last error).
typedef FARPROC (*PmcProcSource)(const char* name);

struct NPmcSocketAPI {
  PFN_WSAStartup WSAStartup = nullptr;
  PFN_WSACleanup WSACleanup = nullptr;
  PFN_WSAGetLastError WSAGetLastError = nullptr;
  PFN_socket socket = nullptr;
  PFN_bind bind = nullptr;
  PFN_htons htons = nullptr;
  PFN_ntohs ntohs = nullptr;
  PFN_getsockname getsockname = nullptr;
  PFN_gethostname gethostname = nullptr;
  PFN_gethostbyname gethostbyname = nullptr;
  PFN_getsockopt getsockopt = nullptr;
  PFN_setsockopt setsockopt = nullptr;
  PFN_inet_addr inet_addr = nullptr;
  PFN_inet_ntoa inet_ntoa = nullptr;
  PFN_sendto sendto = nullptr;
  PFN_recvfrom recvfrom = nullptr;
  PFN_select select = nullptr;
  PFN_closesocket closesocket = nullptr;
  PFN_gethostbyaddr gethostbyaddr = nullptr;
  PFN_getservbyname getservbyname = nullptr;
  PFN_htonl htonl = nullptr;
  PFN_ntohl ntohl = nullptr;
  PFN_connect connect = nullptr;
  PFN_listen listen = nullptr;
  PFN_ioctlsocket ioctlsocket = nullptr;
  PFN_recv recv = nullptr;
  PFN_send send = nullptr;
  PFN_accept accept = nullptr;
  PFN___WSAFDIsSet WSAFDIsSet = nullptr;
  // Waiting uses poll: select's descriptor sets have a size limit.
  PFN_WSAPoll WSAPoll = nullptr;
  // The Winsock 2 name functions, when the library has them.
  PFN_getaddrinfo getaddrinfo = nullptr;
  PFN_getnameinfo getnameinfo = nullptr;
  PFN_freeaddrinfo freeaddrinfo = nullptr;
  bool has_getaddrinfo = false;

  // Binds every entry from the source: 0, or -10 when a required one is missing.
  int32_t set_api(PmcProcSource source);
};

// The process-wide table, bound on first use from the platform's socket layer.
NPmcSocketAPI& pmc_socket_api();
int32_t pmc_socket_load();
bool pmc_socket_is_loaded();
bool pmc_socket_has_getaddrinfo();
// Version 0x0202 or 0x0101; -10 (logged) when the start-up fails.
int32_t pmc_socket_startup(uint16_t version);
void pmc_socket_cleanup();
