#include "device/snmp_session.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "config/trace_log.h"
#include "device/winsock_api.h"
#include "platform/bcrypt.h"
#include "platform/ntstatus.h"

namespace probe {

namespace {

constexpr char kCommunity[] = "walnut";
constexpr char kBroadcast[] = "255.255.255.255";
constexpr char kAllNodes[] = "ff02::1";

const WinsockApi& Api() { return Winsock(); }

// A fresh id for each request, so that an answer cannot be forged by
// guessing a constant.
int32_t RandomRequestId() {
  uint32_t v = 0;
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&v), sizeof v, BCRYPT_USE_SYSTEM_PREFERRED_RNG) !=
      STATUS_SUCCESS)
    return 1;
  v &= 0x7FFFFFFF;
  return v == 0 ? 1 : static_cast<int32_t>(v);
}

// Cut to the field, always terminated.
void CopyText(char* to, size_t size, const char* from) {
  size_t n = 0;
  while (n + 1 < size && from[n]) {
    to[n] = from[n];
    ++n;
  }
  to[n] = 0;
}

}  // namespace

CSnmpSession::CSnmpSession() : replies_{}, request_{}, reply_{}, datagram_{} {
  WSADATA data;
  started_ = Api().complete && Api().WSAStartup(0x0101, &data) == 0;
  status_ = started_ ? snmpstatus::kOk : snmpstatus::kSocketError;
}

CSnmpSession::~CSnmpSession() {
  CloseSocket();
  if (started_) Api().WSACleanup();
}

int CSnmpSession::Open(const char* address, const char* oid, uint8_t expectedType) {
  CopyText(oidText_, sizeof oidText_, oid ? oid : "");
  expectedType_ = expectedType;
  CopyText(remoteText_, sizeof remoteText_, address && *address ? address : kBroadcast);
  // The adapters, not the host name: Debian maps that to 127.0.1.1.
  ifaddrs* list = nullptr;
  bool found = false;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
      if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
      std::memcpy(localAddress_, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, 4);
      found = true;
    }
    freeifaddrs(list);
  }
  if (!found) {
    status_ = snmpstatus::kNoLocalAddress;
    return -1;
  }
  return 0;
}

bool CSnmpSession::IsGroupTarget() const {
  if (std::strcmp(remoteText_, kBroadcast) == 0) return true;
  // The all-nodes group, also with a zone ("ff02::1%eth0").
  const size_t n = sizeof kAllNodes - 1;
  return std::strncmp(remoteText_, kAllNodes, n) == 0 && (remoteText_[n] == 0 || remoteText_[n] == '%');
}

bool CSnmpSession::BuildRequest() {
  std::memset(&request_, 0, sizeof request_);
  request_.version = 0;
  CopyText(request_.community, sizeof request_.community, kCommunity);
  request_.pduKind = kSnmpGetRequest;
  if (!fixedId_) requestId_ = RandomRequestId();
  request_.requestId = requestId_;
  SnmpVarBind& b = request_.bindings[request_.bindingCount++];
  // Pieces at full stops, commas, blanks and tabs, each one sub-identifier.
  size_t count = 0;
  const char* p = oidText_;
  while (*p) {
    while (*p && std::strchr("., \t", *p)) ++p;
    if (!*p) break;
    if (count == kSnmpMaxSubIds) return false;
    b.name[count++] = static_cast<uint32_t>(std::atol(p));
    while (*p && !std::strchr("., \t", *p)) ++p;
  }
  b.nameLength = static_cast<uint16_t>(count * 4);
  // A placeholder of the expected type holding one zero byte.
  b.valueType = expectedType_;
  b.valueLength = expectedType_ == snmptag::kObjectId ? 0 : 1;
  if (expectedType_ == snmptag::kInteger) b.valueLength = 4;
  return EncodeSnmpMessage(request_, datagram_, sizeof datagram_, &requestLength_);
}

bool CSnmpSession::CreateSocket() {
  const WinsockApi& ws = Api();
  if (!started_) return false;
  char port[8];
  std::snprintf(port, sizeof port, "%u", static_cast<unsigned>(remotePort_));
  WS_ADDRINFO hints{};
  hints.ai_family = ws::kAfUnspec;
  hints.ai_socktype = ws::kSockDgram;
  hints.ai_protocol = ws::kIpprotoUdp;
  WS_ADDRINFO* found = nullptr;
  if (ws.getaddrinfo(remoteText_, port, &hints, &found) != 0) return false;
  const bool allNodes = std::strncmp(remoteText_, kAllNodes, sizeof kAllNodes - 1) == 0 && IsGroupTarget();
  for (WS_ADDRINFO* a = found; a && socket_ == INVALID_SOCKET; a = a->ai_next) {
    SOCKET s = ws.socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    ULONG on = 1;
    const int one = 1;
    bool ok = ws.ioctlsocket(s, static_cast<LONG>(ws::kFionbio), &on) == 0 &&
              ws.setsockopt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<const char*>(&one), sizeof one) == 0;
    if (ok && IsGroupTarget()) {
      // Every device of the subnet answers at once: room for all of their
      // answers while the collecting thread is kept waiting by a loaded
      // machine. Best effort; the system may cap it.
      const int room = 1 << 20;
      ws.setsockopt(s, ws::kSolSocket, ws::kSoRcvBuf, reinterpret_cast<const char*>(&room), sizeof room);
    }
    if (ok && allNodes) {
      // Agents answer the group search to port 161.
      WS_SOCKADDR_IN6 any{};
      any.sin6_family = ws::kAfInet6;
      any.sin6_port = htons(remotePort_);
      if (ws.bind(s, reinterpret_cast<const WS_SOCKADDR*>(&any), sizeof any) != 0) {
        const int error = ws.WSAGetLastError();
        status_ = snmpstatus::kMulticastBind;
        ok = false;
        if (trace_) {
          TraceStream stream = trace_->OpenStream();
          trace_->WriteLine(stream, true,
                            u"SnmpSession: UDP port %u cannot be bound (error %d): the IPv6 search finds nothing",
                            static_cast<unsigned>(remotePort_), error);
        }
      }
    }
    if (!ok || a->ai_addrlen > sizeof remote_) {
      ws.closesocket(s);
      continue;
    }
    socket_ = s;
    std::memset(&remote_, 0, sizeof remote_);
    std::memcpy(&remote_, a->ai_addr, a->ai_addrlen);
    remoteLength_ = static_cast<int>(a->ai_addrlen);
    status_ = snmpstatus::kOk;
  }
  ws.freeaddrinfo(found);
  return socket_ != INVALID_SOCKET;
}

void CSnmpSession::CloseSocket() {
  if (socket_ == INVALID_SOCKET) return;
  ULONG off = 0;
  Api().ioctlsocket(socket_, static_cast<LONG>(ws::kFionbio), &off);
  Api().closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

int CSnmpSession::Wait(bool forRead, int slices) {
  // One-second slices; a count of 0 waits without end.
  for (int i = 0; slices == 0 || i < slices; ++i) {
    const int r = WaitSocket(socket_, forRead, 1000);
    if (r < 0) return -1;
    if (r > 0) return 1;
  }
  return -3;
}

bool CSnmpSession::Send() {
  const int sent = Api().sendto(socket_, reinterpret_cast<const char*>(datagram_), static_cast<int>(requestLength_),
                                0, reinterpret_cast<const WS_SOCKADDR*>(&remote_), remoteLength_);
  if (sent > 0) return true;
  if (sent < 0 && Api().WSAGetLastError() == WSAEWOULDBLOCK) {
    const int w = Wait(false, 2);
    status_ = w == 1 ? snmpstatus::kOk : w == -3 ? snmpstatus::kTimedOut : snmpstatus::kSocketError;
  } else {
    status_ = snmpstatus::kSocketError;
  }
  return false;
}

size_t CSnmpSession::ReceiveOne(WS_SOCKADDR_STORAGE* from) {
  int fromLength = sizeof *from;
  const int got = Api().recvfrom(socket_, reinterpret_cast<char*>(datagram_), sizeof datagram_, 0,
                                 reinterpret_cast<WS_SOCKADDR*>(from), &fromLength);
  if (got > 0) return static_cast<size_t>(got);
  if (got < 0 && Api().WSAGetLastError() == WSAEWOULDBLOCK) {
    // One attempt is one datagram or one silence: once readable, the
    // datagram is read in the same attempt.
    const int w = Wait(true, 2);
    status_ = w == 1 ? snmpstatus::kOk : w == -3 ? snmpstatus::kTimedOut : snmpstatus::kSocketError;
    if (w == 1) {
      fromLength = sizeof *from;
      const int again = Api().recvfrom(socket_, reinterpret_cast<char*>(datagram_), sizeof datagram_, 0,
                                       reinterpret_cast<WS_SOCKADDR*>(from), &fromLength);
      if (again > 0) return static_cast<size_t>(again);
    }
  } else {
    status_ = snmpstatus::kSocketError;
  }
  return 0;
}

bool CSnmpSession::FromTarget(const WS_SOCKADDR_STORAGE& from) const {
  // The storage is only 2-byte aligned: the records are copied out.
  if (from.ss_family != remote_.ss_family) return false;
  if (from.ss_family == ws::kAfInet) {
    WS_SOCKADDR_IN a, b;
    std::memcpy(&a, &from, sizeof a);
    std::memcpy(&b, &remote_, sizeof b);
    return a.sin_port == b.sin_port && a.sin_addr == b.sin_addr;
  }
  if (from.ss_family == ws::kAfInet6) {
    WS_SOCKADDR_IN6 a, b;
    std::memcpy(&a, &from, sizeof a);
    std::memcpy(&b, &remote_, sizeof b);
    return a.sin6_port == b.sin6_port && std::memcmp(a.sin6_addr, b.sin6_addr, 16) == 0;
  }
  return false;
}

void CSnmpSession::KeepReply(const SnmpVarBind& b, const WS_SOCKADDR_STORAGE& from, int fromLength) {
  SnmpReplyEntry& e = replies_[replyCount_];
  std::memset(&e, 0, sizeof e);
  if (expectedType_ == snmptag::kOctetString) {
    if (b.valueLength > sizeof e.value) return;  // refused, not cut: a cut MAC would be wrong
    std::memcpy(e.value, b.value, b.valueLength);
    e.valueLength = b.valueLength;
  } else {
    // Signed decimal numbers joined by full stops, cut to the entry.
    char text[kSnmpMaxSubIds * 12 + 1] = {};
    size_t used = 0;
    const size_t count = b.valueLength / 4;
    for (size_t i = 0; i < count && i < kSnmpValueBytes / 4; ++i) {
      int32_t v;
      std::memcpy(&v, b.value + i * 4, 4);
      used += static_cast<size_t>(std::snprintf(text + used, sizeof text - used, i ? ".%d" : "%d", v));
      if (used >= sizeof text) break;
    }
    if (expectedType_ == snmptag::kInteger) {
      e.integerValue = static_cast<int32_t>(std::atol(text));
    } else {
      const size_t length = std::strlen(text) < sizeof e.value - 1 ? std::strlen(text) : sizeof e.value - 1;
      std::memcpy(e.value, text, length);
      e.valueLength = static_cast<int32_t>(length);
    }
  }
  char host[1025];
  if (Api().getnameinfo(reinterpret_cast<const WS_SOCKADDR*>(&from), fromLength, host, sizeof host, nullptr, 0,
                        ws::kNiNumericHost) == 0) {
    CopyText(e.sourceAddress, sizeof e.sourceAddress, host);
  } else if (from.ss_family == ws::kAfInet) {
    WS_SOCKADDR_IN v4;
    std::memcpy(&v4, &from, sizeof v4);
    CopyText(e.sourceAddress, sizeof e.sourceAddress, Api().inet_ntoa(v4.sin_addr));
  }
  // A device whose answer was duplicated on the way is one device.
  for (int32_t i = 0; i < replyCount_; ++i)
    if (e.sourceAddress[0] && std::strcmp(replies_[i].sourceAddress, e.sourceAddress) == 0) return;
  valueStored_ = true;
  arrival_[replyCount_] = static_cast<int16_t>(replyCount_);
  ++replyCount_;
  if (replyHook_) replyHook_(e, replyCount_ - 1);
}

void CSnmpSession::Collect() {
  std::memset(&reply_, 0, sizeof reply_);
  valueStored_ = false;
  replyCount_ = 0;
  const bool group = IsGroupTarget();
  // Every receive takes an attempt, answer or not; duplicated answers take
  // attempts too, so there is room for each kept reply to come four times.
  // The collection ends at its time-out: a host that keeps sending others
  // cannot hold it open.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(collectTimeoutMs_);
  for (int attempt = 0; attempt < kSnmpRepliesKept * 4 && std::chrono::steady_clock::now() < deadline; ++attempt) {
    WS_SOCKADDR_STORAGE from{};
    const size_t size = ReceiveOne(&from);
    if (size == 0) {
      if (status_ == snmpstatus::kTimedOut) break;
      continue;
    }
    if (!DecodeSnmpMessage(datagram_, size, &reply_)) continue;
    if (reply_.pduKind != kSnmpGetResponse || reply_.requestId != request_.requestId) continue;
    // Anyone on the path could answer a unicast query: only the target counts.
    if (!group && !FromTarget(from)) continue;
    if (reply_.errorStatus != 0 || reply_.bindingCount == 0) continue;
    const int32_t before = replyCount_;
    const int fromLength = from.ss_family == ws::kAfInet6 ? sizeof(WS_SOCKADDR_IN6) : sizeof(WS_SOCKADDR_IN);
    KeepReply(reply_.bindings[0], from, fromLength);
    if (replyCount_ == before) continue;
    if (replyCount_ == kSnmpRepliesKept || !group) break;
  }
  SortReplies();
}

void CSnmpSession::SortReplies() {
  // Textual order of the addresses; an address that is a prefix of an
  // earlier one stays behind it.
  for (int32_t k = 0; k + 1 < replyCount_; ++k) {
    for (int32_t j = k + 1; j < replyCount_; ++j) {
      const char* a = replies_[k].sourceAddress;
      const char* b = replies_[j].sourceAddress;
      for (size_t i = 0; a[i]; ++i) {
        if (!b[i]) break;
        if (a[i] != b[i]) {
          if (static_cast<signed char>(a[i]) > static_cast<signed char>(b[i])) {
            SnmpReplyEntry t = replies_[k];
            replies_[k] = replies_[j];
            replies_[j] = t;
            std::swap(arrival_[k], arrival_[j]);
          }
          break;
        }
      }
    }
  }
}

int CSnmpSession::Run() {
  if (!CreateSocket()) return -1;
  if (BuildRequest()) {
    if (!Send()) status_ = snmpstatus::kSendFailed;
  }
  if (sentHook_) sentHook_();
  Collect();
  CloseSocket();
  return valueStored_ ? 0 : -1;
}

}  // namespace probe
