// Winsock entries over POSIX sockets. Windows numbers in, Linux numbers at
// the system call, Windows numbers out.
#include "platform/winsock.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/winerror.h"

namespace {
thread_local int t_wsa_error = 0;
std::atomic<int> g_startups{0};

void set_wsa(int code) { t_wsa_error = code; }

int wsa_from_errno(int e) {
  switch (e) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: case EINPROGRESS: return WSAEWOULDBLOCK;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

void set_from_errno() { set_wsa(wsa_from_errno(errno)); }

int wsa_from_eai(int e) {
  switch (e) {
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_BADFLAGS: return WSAEINVAL;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_MEMORY: return WSA_NOT_ENOUGH_MEMORY;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
    case EAI_SERVICE: return WSATYPE_NOT_FOUND;
    case EAI_SOCKTYPE: return WSAESOCKTNOSUPPORT;
    case EAI_SYSTEM: return wsa_from_errno(errno);
    default: return WSANO_RECOVERY;
  }
}

int family_to_linux(int f) {
  switch (f) {
    case ws::kAfUnspec: return AF_UNSPEC;
    case ws::kAfInet: return AF_INET;
    case ws::kAfInet6: return AF_INET6;
    case ws::kAfIpx: return AF_IPX;
    default: return -1;
  }
}

int family_from_linux(int f) {
  switch (f) {
    case AF_INET: return ws::kAfInet;
    case AF_INET6: return ws::kAfInet6;
    case AF_IPX: return ws::kAfIpx;
    default: return ws::kAfUnspec;
  }
}

// Windows-layout address -> Linux one. IPv4 and IPv6 share their layout apart
// from the family field; anything else cannot reach the kernel.
bool to_linux(const WS_SOCKADDR* in, int length, sockaddr_storage* out, socklen_t* outlen) {
  if (!in || length < int(sizeof(USHORT))) return false;
  std::memset(out, 0, sizeof *out);
  if (in->sa_family == ws::kAfInet && length >= int(sizeof(WS_SOCKADDR_IN))) {
    std::memcpy(out, in, sizeof(sockaddr_in));
    out->ss_family = AF_INET;
    *outlen = sizeof(sockaddr_in);
    return true;
  }
  if (in->sa_family == ws::kAfInet6 && length >= int(sizeof(WS_SOCKADDR_IN6))) {
    std::memcpy(out, in, sizeof(sockaddr_in6));
    out->ss_family = AF_INET6;
    *outlen = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

// Linux address -> Windows layout; false when it does not fit.
bool from_linux(const sockaddr_storage* in, socklen_t inlen, WS_SOCKADDR* out, int* outlen) {
  if (!out || !outlen) return false;
  size_t need = in->ss_family == AF_INET6 ? sizeof(WS_SOCKADDR_IN6) : sizeof(WS_SOCKADDR_IN);
  if (in->ss_family != AF_INET && in->ss_family != AF_INET6) return false;
  if (*outlen < int(need) || inlen < need) return false;
  std::memcpy(out, in, need);
  out->sa_family = USHORT(family_from_linux(in->ss_family));
  *outlen = int(need);
  return true;
}

bool option_to_linux(int level, int name, int* llevel, int* lname) {
  if (level == ws::kSolSocket) {
    *llevel = SOL_SOCKET;
    switch (name) {
      case ws::kSoReuseAddr: *lname = SO_REUSEADDR; return true;
      case ws::kSoBroadcast: *lname = SO_BROADCAST; return true;
      case ws::kSoSndBuf: *lname = SO_SNDBUF; return true;
      case ws::kSoRcvBuf: *lname = SO_RCVBUF; return true;
      case ws::kSoError: *lname = SO_ERROR; return true;
      default: return false;
    }
  }
  if (level == ws::kIpprotoIp) {
    *llevel = IPPROTO_IP;
    switch (name) {
      case ws::kIpMulticastIf: *lname = IP_MULTICAST_IF; return true;
      case ws::kIpMulticastTtl: *lname = IP_MULTICAST_TTL; return true;
      case ws::kIpAddMembership: *lname = IP_ADD_MEMBERSHIP; return true;
      default: return false;
    }
  }
  if (level == ws::kIpprotoIpv6) {
    *llevel = IPPROTO_IPV6;
    switch (name) {
      case ws::kIpv6MulticastIf: *lname = IPV6_MULTICAST_IF; return true;
      case ws::kIpv6MulticastHops: *lname = IPV6_MULTICAST_HOPS; return true;
      case ws::kIpv6AddMembership: *lname = IPV6_JOIN_GROUP; return true;
      case ws::kIpv6V6Only: *lname = IPV6_V6ONLY; return true;
      default: return false;
    }
  }
  return false;
}

int fd_of(SOCKET s) { return s > uint32_t(INT_MAX) ? -1 : int(s); }

// The pending ICMP report stays in the error queue after recvfrom has told
// about it; drain it so that the next wait does not wake for it again.
void drain_error_queue(int fd) {
  char data[64];
  char control[512];
  for (int i = 0; i < 16; ++i) {
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
  }
}

int WSAStartup_(WORD version, WSADATA* data) {
  BYTE major = BYTE(version & 0xFF);
  if (!data) return WSAEFAULT;
  std::memset(data, 0, sizeof *data);
  data->wVersion = major >= 2 ? 0x0202 : version;
  data->wHighVersion = 0x0202;
  std::strcpy(data->szDescription, "pel sockets");
  std::strcpy(data->szSystemStatus, "Running");
  if (major < 1) return WSAVERNOTSUPPORTED;
  ++g_startups;
  return 0;
}

int WSACleanup_() {
  int n = g_startups.load();
  while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {
  }
  if (n <= 0) {
    set_wsa(WSANOTINITIALISED);
    return SOCKET_ERROR;
  }
  return 0;
}

int WSAGetLastError_() { return t_wsa_error; }

SOCKET socket_(int family, int type, int protocol) {
  int lf = family_to_linux(family);
  if (lf < 0 || family == ws::kAfUnspec) {
    set_wsa(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  if (family == ws::kAfIpx) protocol = 0;  // NSPROTO_IPX means the kernel's default
  int fd = ::socket(lf, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    set_from_errno();
    return INVALID_SOCKET;
  }
  if (type == SOCK_DGRAM) {
    // ICMP reports (port unreachable) reach the next receive, as on Windows.
    int on = 1;
    if (lf == AF_INET) setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    if (lf == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on);
  }
  return SOCKET(fd);
}

int bind_(SOCKET s, const WS_SOCKADDR* address, int length) {
  sockaddr_storage sa;
  socklen_t len = 0;
  if (!to_linux(address, length, &sa, &len)) {
    set_wsa(address && (address->sa_family == ws::kAfInet || address->sa_family == ws::kAfInet6)
                ? WSAEFAULT : WSAEAFNOSUPPORT);
    return SOCKET_ERROR;
  }
  if (::bind(fd_of(s), reinterpret_cast<sockaddr*>(&sa), len) != 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  return 0;
}

USHORT htons_(USHORT v) { return htons(v); }
USHORT ntohs_(USHORT v) { return ntohs(v); }
ULONG htonl_(ULONG v) { return htonl(v); }
ULONG ntohl_(ULONG v) { return ntohl(v); }

int getsockname_(SOCKET s, WS_SOCKADDR* address, int* length) {
  sockaddr_storage sa;
  socklen_t len = sizeof sa;
  if (::getsockname(fd_of(s), reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  if (!from_linux(&sa, len, address, length)) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  return 0;
}

int gethostname_(char* name, int length) {
  if (!name || length <= 0) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (::gethostname(name, size_t(length)) != 0) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  name[length - 1] = 0;
  return 0;
}

// Per-thread result of the Winsock 1.1 lookups, as Windows keeps it.
struct HostEntry {
  WS_HOSTENT entry{};
  std::string name;
  std::vector<uint32_t> addresses;
  std::vector<char*> list;
  char* aliases[1] = {nullptr};
};
thread_local HostEntry t_host;

WS_HOSTENT* fill_host(const std::string& name, const std::vector<uint32_t>& addresses) {
  t_host.name = name;
  t_host.addresses = addresses;
  t_host.list.clear();
  for (uint32_t& a : t_host.addresses) t_host.list.push_back(reinterpret_cast<char*>(&a));
  t_host.list.push_back(nullptr);
  t_host.entry.h_name = t_host.name.data();
  t_host.entry.h_aliases = t_host.aliases;
  t_host.entry.h_addrtype = ws::kAfInet;
  t_host.entry.h_length = 4;
  t_host.entry.h_addr_list = t_host.list.data();
  return &t_host.entry;
}

WS_HOSTENT* gethostbyname_(const char* name) {
  if (!name) {
    set_wsa(WSAEFAULT);
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* res = nullptr;
  int r = ::getaddrinfo(name, nullptr, &hints, &res);
  if (r != 0) {
    set_wsa(wsa_from_eai(r));
    return nullptr;
  }
  std::vector<uint32_t> addresses;
  std::string canon = res->ai_canonname ? res->ai_canonname : name;
  for (addrinfo* p = res; p; p = p->ai_next)
    addresses.push_back(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(res);
  return fill_host(canon, addresses);
}

WS_HOSTENT* gethostbyaddr_(const char* address, int length, int family) {
  if (!address || length != 4 || family != ws::kAfInet) {
    set_wsa(address ? WSAEAFNOSUPPORT : WSAEFAULT);
    return nullptr;
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  std::memcpy(&sa.sin_addr, address, 4);
  char host[NI_MAXHOST];
  int r = ::getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                        NI_NAMEREQD);
  if (r != 0) {
    set_wsa(wsa_from_eai(r));
    return nullptr;
  }
  uint32_t a;
  std::memcpy(&a, address, 4);
  return fill_host(host, {a});
}

struct ServEntry {
  WS_SERVENT entry{};
  std::string name, proto;
  char* aliases[1] = {nullptr};
};
thread_local ServEntry t_serv;

WS_SERVENT* getservbyname_(const char* name, const char* proto) {
  if (!name) {
    set_wsa(WSAEFAULT);
    return nullptr;
  }
  servent se;
  servent* result = nullptr;
  char buf[1024];
  if (getservbyname_r(name, proto, &se, buf, sizeof buf, &result) != 0 || !result) {
    set_wsa(WSANO_DATA);
    return nullptr;
  }
  t_serv.name = result->s_name;
  t_serv.proto = result->s_proto ? result->s_proto : "";
  t_serv.entry.s_name = t_serv.name.data();
  t_serv.entry.s_aliases = t_serv.aliases;
  t_serv.entry.s_proto = t_serv.proto.data();
  t_serv.entry.s_port = SHORT(result->s_port);
  return &t_serv.entry;
}

int getsockopt_(SOCKET s, int level, int name, char* value, int* length) {
  int ll = 0, ln = 0;
  if (!value || !length || *length < 0) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (!option_to_linux(level, name, &ll, &ln)) {
    set_wsa(WSAENOPROTOOPT);
    return SOCKET_ERROR;
  }
  socklen_t len = socklen_t(*length);
  if (::getsockopt(fd_of(s), ll, ln, value, &len) != 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  if (ll == SOL_SOCKET && ln == SO_ERROR && len == sizeof(int)) {
    int e;
    std::memcpy(&e, value, sizeof e);
    e = e ? wsa_from_errno(e) : 0;
    std::memcpy(value, &e, sizeof e);
  }
  *length = int(len);
  return 0;
}

int setsockopt_(SOCKET s, int level, int name, const char* value, int length) {
  int ll = 0, ln = 0;
  if (!value || length < 0) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (!option_to_linux(level, name, &ll, &ln)) {
    set_wsa(WSAENOPROTOOPT);
    return SOCKET_ERROR;
  }
  if (::setsockopt(fd_of(s), ll, ln, value, socklen_t(length)) != 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  return 0;
}

uint32_t inet_addr_(const char* text) {
  if (!text) return ws::kInaddrNone;
  in_addr a;
  if (::inet_aton(text, &a) == 0) return ws::kInaddrNone;
  return a.s_addr;
}

thread_local char t_ntoa[16];
char* inet_ntoa_(uint32_t address) {
  const BYTE* b = reinterpret_cast<const BYTE*>(&address);
  std::snprintf(t_ntoa, sizeof t_ntoa, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return t_ntoa;
}

int sendto_(SOCKET s, const char* data, int length, int flags, const WS_SOCKADDR* to, int tolen) {
  sockaddr_storage sa;
  socklen_t len = 0;
  if (length < 0 || (!data && length)) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (!to_linux(to, tolen, &sa, &len)) {
    set_wsa(to ? WSAEAFNOSUPPORT : WSAEFAULT);
    return SOCKET_ERROR;
  }
  ssize_t n = ::sendto(fd_of(s), data, size_t(length), flags | MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&sa), len);
  if (n < 0) {
    int e = errno;
    if (e == ECONNREFUSED) drain_error_queue(fd_of(s));
    set_wsa(e == ECONNREFUSED ? WSAECONNRESET : wsa_from_errno(e));
    return SOCKET_ERROR;
  }
  return int(n);
}

int recvfrom_(SOCKET s, char* buffer, int length, int flags, WS_SOCKADDR* from, int* fromlen) {
  if (!buffer || length < 0) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  ssize_t n = ::recvfrom(fd_of(s), buffer, size_t(length), flags, reinterpret_cast<sockaddr*>(&sa), &len);
  if (n < 0) {
    // A datagram answered by ICMP port unreachable: Windows says WSAECONNRESET.
    int e = errno;
    if (e == ECONNREFUSED) drain_error_queue(fd_of(s));
    set_wsa(e == ECONNREFUSED ? WSAECONNRESET : wsa_from_errno(e));
    return SOCKET_ERROR;
  }
  if (from && fromlen && !from_linux(&sa, len, from, fromlen)) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  return int(n);
}

short poll_to_linux(short e) {
  short r = 0;
  if (e & ws::kPollRdNorm) r |= POLLIN;
  if (e & ws::kPollRdBand) r |= POLLPRI;
  if (e & ws::kPollWrNorm) r |= POLLOUT;
  return r;
}

short poll_from_linux(short e) {
  short r = 0;
  if (e & POLLIN) r |= ws::kPollRdNorm;
  if (e & POLLPRI) r |= ws::kPollRdBand;
  if (e & POLLOUT) r |= ws::kPollWrNorm;
  if (e & POLLERR) r |= ws::kPollErr;
  if (e & POLLHUP) r |= ws::kPollHup;
  if (e & POLLNVAL) r |= ws::kPollNval;
  return r;
}

int WSAPoll_(WS_POLLFD* fds, ULONG count, INT timeout) {
  if (!fds && count) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::vector<pollfd> p(count);
  for (ULONG i = 0; i < count; ++i) p[i] = {fd_of(fds[i].fd), poll_to_linux(fds[i].events), 0};
  int r;
  do {
    r = ::poll(p.data(), nfds_t(count), timeout < 0 ? -1 : timeout);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  for (ULONG i = 0; i < count; ++i) fds[i].revents = poll_from_linux(p[i].revents);
  return r;
}

// select over Windows descriptor arrays, through poll: no 1024 limit.
int select_(int, WS_FD_SET* readfds, WS_FD_SET* writefds, WS_FD_SET* exceptfds, const WS_TIMEVAL* timeout) {
  std::vector<pollfd> p;
  struct Ref {
    WS_FD_SET* set;
    short ev;
  };
  for (Ref r : {Ref{readfds, POLLIN}, Ref{writefds, POLLOUT}, Ref{exceptfds, POLLPRI}}) {
    if (!r.set) continue;
    if (r.set->fd_count > WS_FD_SETSIZE) {
      set_wsa(WSAEINVAL);
      return SOCKET_ERROR;
    }
    for (UINT i = 0; i < r.set->fd_count; ++i) p.push_back({fd_of(r.set->fd_array[i]), r.ev, 0});
  }
  if (p.empty()) {
    set_wsa(WSAEINVAL);
    return SOCKET_ERROR;
  }
  int ms = -1;
  if (timeout) {
    long long t = (long long)timeout->tv_sec * 1000 + timeout->tv_usec / 1000;
    ms = t < 0 ? 0 : t > INT_MAX ? INT_MAX : int(t);
  }
  int r;
  do {
    r = ::poll(p.data(), p.size(), ms);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  for (pollfd& q : p)
    if (q.revents & POLLNVAL) {
      set_wsa(WSAENOTSOCK);
      return SOCKET_ERROR;
    }
  size_t k = 0;
  int total = 0;
  for (Ref r2 : {Ref{readfds, POLLIN}, Ref{writefds, POLLOUT}, Ref{exceptfds, POLLPRI}}) {
    if (!r2.set) continue;
    UINT kept = 0;
    UINT n = r2.set->fd_count;
    for (UINT i = 0; i < n; ++i, ++k) {
      short want = r2.ev == POLLIN ? short(POLLIN | POLLERR | POLLHUP) : r2.ev;
      if (p[k].revents & want) r2.set->fd_array[kept++] = r2.set->fd_array[i];
    }
    r2.set->fd_count = kept;
    total += int(kept);
  }
  return total;
}

int closesocket_(SOCKET s) {
  if (::close(fd_of(s)) != 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  return 0;
}

int connect_(SOCKET s, const WS_SOCKADDR* address, int length) {
  sockaddr_storage sa;
  socklen_t len = 0;
  if (!to_linux(address, length, &sa, &len)) {
    set_wsa(WSAEAFNOSUPPORT);
    return SOCKET_ERROR;
  }
  if (::connect(fd_of(s), reinterpret_cast<sockaddr*>(&sa), len) != 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  return 0;
}

int listen_(SOCKET s, int backlog) {
  if (::listen(fd_of(s), backlog) != 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  return 0;
}

int ioctlsocket_(SOCKET s, LONG command, ULONG* argument) {
  if (!argument) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (uint32_t(command) == uint32_t(ws::kFionbio)) {
    int flags = ::fcntl(fd_of(s), F_GETFL);
    if (flags < 0 || ::fcntl(fd_of(s), F_SETFL, *argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) {
      set_from_errno();
      return SOCKET_ERROR;
    }
    return 0;
  }
  set_wsa(WSAEINVAL);
  return SOCKET_ERROR;
}

int recv_(SOCKET s, char* buffer, int length, int flags) {
  if (!buffer || length < 0) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  ssize_t n = ::recv(fd_of(s), buffer, size_t(length), flags);
  if (n < 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  return int(n);
}

int send_(SOCKET s, const char* data, int length, int flags) {
  if ((!data && length) || length < 0) {
    set_wsa(WSAEFAULT);
    return SOCKET_ERROR;
  }
  ssize_t n = ::send(fd_of(s), data, size_t(length), flags | MSG_NOSIGNAL);
  if (n < 0) {
    set_from_errno();
    return SOCKET_ERROR;
  }
  return int(n);
}

SOCKET accept_(SOCKET s, WS_SOCKADDR* address, int* length) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  int fd = ::accept4(fd_of(s), reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
  if (fd < 0) {
    set_from_errno();
    return INVALID_SOCKET;
  }
  if (address && length) from_linux(&sa, len, address, length);
  return SOCKET(fd);
}

int WSAFDIsSet_(SOCKET s, WS_FD_SET* set) {
  if (!set) return 0;
  for (UINT i = 0; i < set->fd_count && i < WS_FD_SETSIZE; ++i)
    if (set->fd_array[i] == s) return 1;
  return 0;
}

// One block per entry: the record, then the address.
int getaddrinfo_(const char* node, const char* service, const WS_ADDRINFO* hints, WS_ADDRINFO** result) {
  if (!result) {
    set_wsa(WSAEFAULT);
    return WSAEFAULT;
  }
  *result = nullptr;
  addrinfo h{};
  if (hints) {
    int f = family_to_linux(hints->ai_family);
    if (f < 0 || f == AF_IPX) {
      set_wsa(WSAEAFNOSUPPORT);
      return WSAEAFNOSUPPORT;
    }
    h.ai_family = f;
    h.ai_flags = hints->ai_flags & (AI_PASSIVE | AI_CANONNAME | AI_NUMERICHOST);
    h.ai_socktype = hints->ai_socktype;
    h.ai_protocol = hints->ai_protocol;
  }
  addrinfo* res = nullptr;
  int r = ::getaddrinfo(node, service, hints ? &h : nullptr, &res);
  if (r != 0) {
    int code = wsa_from_eai(r);
    set_wsa(code);
    return code;
  }
  WS_ADDRINFO** tail = result;
  for (addrinfo* p = res; p; p = p->ai_next) {
    if (p->ai_family != AF_INET && p->ai_family != AF_INET6) continue;
    size_t alen = p->ai_family == AF_INET6 ? sizeof(WS_SOCKADDR_IN6) : sizeof(WS_SOCKADDR_IN);
    size_t clen = p->ai_canonname ? std::strlen(p->ai_canonname) + 1 : 0;
    auto* block = static_cast<char*>(std::calloc(1, sizeof(WS_ADDRINFO) + sizeof(WS_SOCKADDR_STORAGE) + clen));
    if (!block) {
      ::freeaddrinfo(res);
      for (WS_ADDRINFO* q = *result; q;) {
        WS_ADDRINFO* next = q->ai_next;
        std::free(q);
        q = next;
      }
      *result = nullptr;
      set_wsa(WSA_NOT_ENOUGH_MEMORY);
      return WSA_NOT_ENOUGH_MEMORY;
    }
    auto* e = reinterpret_cast<WS_ADDRINFO*>(block);
    e->ai_flags = p->ai_flags;
    e->ai_family = family_from_linux(p->ai_family);
    e->ai_socktype = p->ai_socktype;
    e->ai_protocol = p->ai_protocol;
    e->ai_addrlen = alen;
    e->ai_addr = reinterpret_cast<WS_SOCKADDR*>(block + sizeof(WS_ADDRINFO));
    std::memcpy(e->ai_addr, p->ai_addr, alen);
    e->ai_addr->sa_family = USHORT(e->ai_family);
    if (clen) {
      e->ai_canonname = block + sizeof(WS_ADDRINFO) + sizeof(WS_SOCKADDR_STORAGE);
      std::memcpy(e->ai_canonname, p->ai_canonname, clen);
    }
    *tail = e;
    tail = &e->ai_next;
  }
  ::freeaddrinfo(res);
  if (!*result) {
    set_wsa(WSAHOST_NOT_FOUND);
    return WSAHOST_NOT_FOUND;
  }
  return 0;
}

void freeaddrinfo_(WS_ADDRINFO* list) {
  while (list) {
    WS_ADDRINFO* next = list->ai_next;
    std::free(list);
    list = next;
  }
}

int getnameinfo_(const WS_SOCKADDR* address, int length, char* host, DWORD hostlen, char* service,
                 DWORD servicelen, int flags) {
  sockaddr_storage sa;
  socklen_t len = 0;
  if (!to_linux(address, length, &sa, &len)) {
    int code = address ? WSAEAFNOSUPPORT : WSAEFAULT;
    set_wsa(code);
    return code;
  }
  int lf = 0;
  if (flags & ws::kNiNoFqdn) lf |= NI_NOFQDN;
  if (flags & ws::kNiNumericHost) lf |= NI_NUMERICHOST;
  if (flags & ws::kNiNameReqd) lf |= NI_NAMEREQD;
  if (flags & ws::kNiNumericServ) lf |= NI_NUMERICSERV;
  if (flags & ws::kNiDgram) lf |= NI_DGRAM;
  int r = ::getnameinfo(reinterpret_cast<sockaddr*>(&sa), len, host, host ? hostlen : 0, service,
                        service ? servicelen : 0, lf);
  if (r != 0) {
    int code = wsa_from_eai(r);
    set_wsa(code);
    return code;
  }
  // Zones as numbers ("fe80::1%3"), the form the addresses carry everywhere;
  // the C library writes the interface name.
  char* percent = host ? std::strchr(host, '%') : nullptr;
  if (percent && sa.ss_family == AF_INET6) {
    uint32_t scope = reinterpret_cast<sockaddr_in6*>(&sa)->sin6_scope_id;
    size_t used = size_t(percent - host);
    int n = std::snprintf(percent, hostlen - used, "%%%u", scope);
    if (n < 0 || size_t(n) >= hostlen - used) {
      set_wsa(WSAEFAULT);
      return WSAEFAULT;
    }
  }
  return 0;
}

struct Entry {
  const char* name;
  FARPROC proc;
};

#define PEL_WS(name, fn) {name, reinterpret_cast<FARPROC>(&fn)}
const Entry kEntries[] = {
    PEL_WS("WSAStartup", WSAStartup_),     PEL_WS("WSACleanup", WSACleanup_),
    PEL_WS("WSAGetLastError", WSAGetLastError_), PEL_WS("socket", socket_),
    PEL_WS("bind", bind_),                 PEL_WS("htons", htons_),
    PEL_WS("ntohs", ntohs_),               PEL_WS("getsockname", getsockname_),
    PEL_WS("gethostname", gethostname_),   PEL_WS("gethostbyname", gethostbyname_),
    PEL_WS("getsockopt", getsockopt_),     PEL_WS("setsockopt", setsockopt_),
    PEL_WS("inet_addr", inet_addr_),       PEL_WS("inet_ntoa", inet_ntoa_),
    PEL_WS("sendto", sendto_),             PEL_WS("recvfrom", recvfrom_),
    PEL_WS("select", select_),             PEL_WS("closesocket", closesocket_),
    PEL_WS("gethostbyaddr", gethostbyaddr_), PEL_WS("getservbyname", getservbyname_),
    PEL_WS("htonl", htonl_),               PEL_WS("ntohl", ntohl_),
    PEL_WS("connect", connect_),           PEL_WS("listen", listen_),
    PEL_WS("ioctlsocket", ioctlsocket_),   PEL_WS("recv", recv_),
    PEL_WS("send", send_),                 PEL_WS("accept", accept_),
    PEL_WS("__WSAFDIsSet", WSAFDIsSet_),   PEL_WS("WSAPoll", WSAPoll_),
    PEL_WS("getaddrinfo", getaddrinfo_),   PEL_WS("getnameinfo", getnameinfo_),
    PEL_WS("freeaddrinfo", freeaddrinfo_),
};
#undef PEL_WS
}  // namespace

FARPROC pel_winsock_proc(const char* name) {
  if (name)
    for (const Entry& e : kEntries)
      if (!std::strcmp(e.name, name)) return e.proc;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

int pel_winsock_startup_count() { return g_startups.load(); }
