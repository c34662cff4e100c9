// The platform socket layer's entries the device side uses, bound once by
// their Windows names as a program binds them from the socket library.
#pragma once
#include "platform/winsock.h"

namespace probe {

struct WinsockApi {
  PFN_WSAStartup WSAStartup;
  PFN_WSACleanup WSACleanup;
  PFN_WSAGetLastError WSAGetLastError;
  PFN_socket socket;
  PFN_bind bind;
  PFN_connect connect;
  PFN_setsockopt setsockopt;
  PFN_ioctlsocket ioctlsocket;
  PFN_send send;
  PFN_recv recv;
  PFN_sendto sendto;
  PFN_recvfrom recvfrom;
  PFN_select select;
  PFN_closesocket closesocket;
  PFN_getaddrinfo getaddrinfo;
  PFN_freeaddrinfo freeaddrinfo;
  PFN_getnameinfo getnameinfo;
  PFN_inet_ntoa inet_ntoa;
  // False when any entry is missing; the others are then not to be used.
  bool complete;
};

const WinsockApi& Winsock();

// Waits up to `ms` for the socket to become readable (or writable): 1
// ready, 0 the time passed, -1 the wait failed.
int WaitSocket(SOCKET socket, bool forRead, unsigned ms);

}  // namespace probe
