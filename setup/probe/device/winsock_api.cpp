#include "device/winsock_api.h"

namespace probe {

namespace {
template <typename T>
bool Bind(const char* name, T* slot) {
  *slot = reinterpret_cast<T>(pel_winsock_proc(name));
  return *slot != nullptr;
}
}  // namespace

const WinsockApi& Winsock() {
  static const WinsockApi api = [] {
    WinsockApi w{};
    w.complete = Bind("WSAStartup", &w.WSAStartup) && Bind("WSACleanup", &w.WSACleanup) &&
                 Bind("WSAGetLastError", &w.WSAGetLastError) && Bind("socket", &w.socket) &&
                 Bind("bind", &w.bind) && Bind("connect", &w.connect) && Bind("setsockopt", &w.setsockopt) &&
                 Bind("ioctlsocket", &w.ioctlsocket) && Bind("send", &w.send) && Bind("recv", &w.recv) &&
                 Bind("sendto", &w.sendto) && Bind("recvfrom", &w.recvfrom) && Bind("select", &w.select) &&
                 Bind("closesocket", &w.closesocket) && Bind("getaddrinfo", &w.getaddrinfo) &&
                 Bind("freeaddrinfo", &w.freeaddrinfo) && Bind("getnameinfo", &w.getnameinfo) &&
                 Bind("inet_ntoa", &w.inet_ntoa);
    return w;
  }();
  return api;
}

int WaitSocket(SOCKET socket, bool forRead, unsigned ms) {
  WS_FD_SET set{};
  set.fd_count = 1;
  set.fd_array[0] = socket;
  const WS_TIMEVAL wait{static_cast<LONG>(ms / 1000), static_cast<LONG>((ms % 1000) * 1000)};
  const int r = Winsock().select(0, forRead ? &set : nullptr, forRead ? nullptr : &set, nullptr, &wait);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace probe
