#include "device/net_connect.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <deque>
#include <latch>
#include <system_error>
#include <thread>

#include "config/text_util.h"
#include "config/trace_log.h"
#include "device/concurrent_jobs.h"
#include "device/snmp_query.h"
#include "device/winsock_api.h"
#include "documents/pjl_secrets.h"
#include "platform/codepage.h"
#include "platform/iphlpapi.h"
#include "platform/wintime.h"

namespace probe {

namespace {

constexpr char kSysObjectId[] = "1.3.6.1.2.1.1.2.0";
constexpr char kPhysAddress[] = "1.3.6.1.2.1.2.2.1.6.1";

}  // namespace

std::map<int32_t, std::u16string> GetLocalAddressMap() {
  std::map<int32_t, std::u16string> map;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return map;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ifa_addr->sa_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
      map[1] = FromAnsi(text);
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr, text, sizeof text);
      map[5] = FromAnsi(text);
    }
  }
  freeifaddrs(list);
  return map;
}

CNetConnect::CNetConnect(const CTraceLog* trace) : trace_(trace) {}

CNetConnect::~CNetConnect() { Close(); }

template <typename... A>
void CNetConnect::Trace(const char16_t* format, const A&... args) const {
  if (!trace_) return;
  TraceStream stream = trace_->OpenStream();
  trace_->WriteLine(stream, true, format, args...);
}

bool CNetConnect::Start() {
  WSADATA data;
  if (!Winsock().complete || Winsock().WSAStartup(0x0202, &data) != 0) return false;
  ++started_;
  return true;
}

void CNetConnect::Close() {
  if (socket_ != INVALID_SOCKET) {
    ULONG off = 0;
    Winsock().ioctlsocket(socket_, static_cast<LONG>(ws::kFionbio), &off);
    Winsock().closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  for (; started_ > 0; --started_) Winsock().WSACleanup();
}

BOOL CNetConnect::Connect(const std::u16string& address) {
  Trace(u"    %s start", u"CNetConnect::Connect");
  Trace(u"sIPAddress : %s", address);
  std::string narrow;
  if (!WideToAnsi(address, &narrow) || narrow.empty()) return FALSE;
  WS_ADDRINFO hints{};
  hints.ai_family = ws::kAfUnspec;
  hints.ai_socktype = ws::kSockStream;
  WS_ADDRINFO* found = nullptr;
  char port[8];
  std::snprintf(port, sizeof port, "%u", static_cast<unsigned>(port_));
  if (Winsock().getaddrinfo(narrow.c_str(), port, &hints, &found) != 0) {
    Trace(u"getaddrinfo fail");
    return FALSE;
  }
  for (WS_ADDRINFO* a = found; a; a = a->ai_next) {
    SOCKET s = Winsock().socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    ULONG blocking = 0;
    if (Winsock().ioctlsocket(s, static_cast<LONG>(ws::kFionbio), &blocking) == 0 &&
        Winsock().connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
      socket_ = s;
      Trace(u"Connect successful");
      Winsock().freeaddrinfo(found);
      return TRUE;
    }
    // Each failed socket is closed before the next address is tried.
    Winsock().closesocket(s);
  }
  Winsock().freeaddrinfo(found);
  Trace(u"Not connect to printer");
  Trace(u"    %s end", u"CNetConnect::Connect");
  return FALSE;
}

BOOL CNetConnect::Send() {
  Trace(u"    %s start", u"CNetConnect::Send");
  // Wireless keys never reach the trace.
  const std::u16string shown = RedactPjlSecrets(pjl_.Request());
  Trace(u"sSendMsg: %s", shown);
  std::string bytes;
  if (!WideToAnsi(pjl_.Request(), &bytes)) return FALSE;
  Trace(u"sSendMsg after converted: %s", shown);
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = Winsock().send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n == SOCKET_ERROR || n == 0) return FALSE;
    sent += static_cast<size_t>(n);
  }
  Trace(u"    %s end", u"CNetConnect::Send");
  return TRUE;
}

int CNetConnect::WaitReadable(uint32_t ms) { return WaitSocket(socket_, true, ms); }

void CNetConnect::Pause(uint32_t ms) { Sleep(ms); }

BOOL CNetConnect::Receive() {
  // A reply may come in many segments: it is read whole, not one recv's worth.
  std::string bytes;
  pjl_.SetResponse(u"");
  for (;;) {
    const int ready = WaitReadable(kIdleMs);
    if (ready < 0) return FALSE;
    if (ready == 0) break;
    char chunk[1024];
    const int n = Winsock().recv(socket_, chunk, sizeof chunk, 0);
    if (n == SOCKET_ERROR) {
      pjl_.SetResponse(u"");
      return FALSE;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > kMaxReplyBytes) {
      pjl_.SetResponse(u"");
      return FALSE;
    }
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.back() == '\f') break;
  }
  // Converted once: a reply read in many pieces costs no more than one.
  pjl_.SetResponse(FromAnsi(bytes));
  return bytes.empty() ? FALSE : TRUE;
}

BOOL CNetConnect::ReceiveAll(PjlCommandBatch* batch) {
  std::string bytes;
  for (;;) {
    const int ready = WaitReadable(kIdleMs);
    if (ready <= 0) break;
    char chunk[1024];
    const int n = Winsock().recv(socket_, chunk, sizeof chunk, 0);
    if (n == SOCKET_ERROR) return FALSE;
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > kMaxReplyBytes) return FALSE;
    bytes.append(chunk, static_cast<size_t>(n));
    // Only a new frame end can complete the batch.
    if (std::memchr(chunk, '\f', static_cast<size_t>(n)) == nullptr) continue;
    pjl_.SetResponse(FromAnsi(bytes));
    if (pjl_.SplitReplies(batch)) return TRUE;
  }
  return FALSE;
}

BOOL CNetConnect::IsValidResponse() { return pjl_.IsAnsweringReply(); }

bool CNetConnect::SendCommand(const std::u16string& address, const std::u16string& command,
                              std::vector<std::u16string>* replies) {
  if (!Start()) return false;
  bool result = false;
  if (Connect(address)) {
    SetCommand(command);
    pjl_.MakeCommand();
    if (Send()) {
      for (int attempt = 0; attempt < kAttempts && !result; ++attempt) {
        if (Receive() && IsValidResponse()) {
          result = true;
        } else {
          Pause(kRetryMs);
        }
      }
    }
  }
  Close();
  if (result && replies) {
    replies->clear();
    pjl_.SetLinePosition(0);
    std::u16string line;
    while (pjl_.GetNextLine(&line)) replies->push_back(line);
  }
  return result;
}

bool CNetConnect::SendCommands(const std::u16string& address, PjlCommandBatch* batch) {
  if (!batch || batch->empty() || !Start()) return false;
  std::u16string joined;
  for (const PjlBatchEntry& e : *batch) {
    joined += e.command;
    if (joined.back() != u'\n') joined += u"\r\n";
  }
  bool result = false;
  if (Connect(address)) {
    SetCommand(joined);
    pjl_.MakeCommand();
    if (Send()) {
      for (int attempt = 0; attempt < kAttempts && !result; ++attempt) {
        Pause(kRetryMs);
        result = ReceiveAll(batch);
      }
    }
  }
  Close();
  return result;
}

bool CNetConnect::SendOnly(const std::u16string& address, const std::u16string& command) {
  if (!Start()) return false;
  bool result = false;
  if (Connect(address)) {
    SetCommand(command);
    pjl_.MakeCommand();
    result = Send();
  }
  Close();
  return result;
}

int32_t CNetConnect::CheckConnection(const std::u16string& address) {
  if (!Start()) return 1;
  const int32_t result = Connect(address) ? 0 : 2;
  Close();
  return result;
}

BOOL CNetConnect::AddLinkLocalRoute(const std::u16string& localAddress) {
  // No route is added: the trace tells whether link-local printers are reachable.
  bool routed = false;
  auto get = reinterpret_cast<PFN_GetIpForwardTable>(pel_iphlpapi_proc("GetIpForwardTable"));
  ULONG size = 0;
  if (get && get(nullptr, &size, FALSE) == ERROR_INSUFFICIENT_BUFFER && size >= sizeof(PEL_IPFORWARDTABLE)) {
    std::vector<uint8_t> buffer(size);
    auto* table = reinterpret_cast<PEL_IPFORWARDTABLE*>(buffer.data());
    if (get(table, &size, FALSE) == ERROR_SUCCESS) {
      for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const PEL_IPFORWARDROW& row = table->table[i];
        const uint32_t dest = ntohl(row.dwForwardDest), mask = ntohl(row.dwForwardMask);
        // A route that covers 169.254.0.0/16 (the default route does not count).
        if (mask != 0 && (0xA9FE0000u & mask) == dest && mask <= 0xFFFF0000u) routed = true;
      }
    }
  }
  Trace(u"AddLinkLocalRoute: 169.254.0.0/16 %s routed (local address %s); route add not started",
        routed ? u"is" : u"is not", localAddress);
  return FALSE;
}

bool CNetConnect::FillSearchHit(const char* address, const uint8_t* value, int32_t length, NetSearchHit* hit) {
  if (length < 0 || length > 255) return false;
  std::memset(hit, 0, sizeof *hit);
  std::snprintf(hit->address, sizeof hit->address, "%.255s", address);
  std::memcpy(hit->sysObjectId, value, static_cast<size_t>(length));
  CSnmpQuery mac;
  mac.Session().SetRemotePort(snmpPort_);
  if (!mac.Open(address, kPhysAddress, 4) || !mac.Run() || mac.GetValueLength() < 6) return false;
  const uint8_t* m = mac.GetValue();
  std::snprintf(hit->macAddress, sizeof hit->macAddress, "%.02X%.02X%.02X%.02X%.02X%.02X", m[0], m[1], m[2], m[3],
                m[4], m[5]);
  return true;
}

int32_t CNetConnect::SearchBroadcast(int32_t firstIndex, int32_t protocol) {
  if (firstIndex < 0 || firstIndex >= kMaxHits) return 0;
  if (!hits_) hits_.reset(new (std::nothrow) NetSearchHit[kMaxHits]());
  if (!hits_) return 0;
  return SearchInto(hits_.get(), firstIndex, protocol);
}

int32_t CNetConnect::SearchInto(NetSearchHit* hits, int32_t firstIndex, int32_t protocol,
                                const std::function<void()>& sent, const HitFound& found) {
  if (firstIndex < 0 || firstIndex >= kMaxHits) return 0;
  CSnmpQuery query;
  query.Session().SetTrace(trace_);
  query.Session().SetSentHook(sent);
  query.Session().SetRemotePort(snmpPort_);
  if (protocol == 1) {
    if (!query.Open("", kSysObjectId, 6)) return 0;
    if (!routeChecked_) {
      const uint8_t* local = query.GetLocalAddress();
      char text[16];
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", local[0], local[1], local[2], local[3]);
      AddLinkLocalRoute(FromAnsi(text));
      routeChecked_ = true;
    }
  } else if (protocol == 2) {
    if (!query.Open("ff02::1", kSysObjectId, 6)) return 0;
  } else {
    return 0;
  }
  // Each answering device is asked its MAC address as soon as its answer is
  // in, a few devices at once, while the search waits for the rest: the
  // questions take place within the search's wait for silence, not after it.
  // A deque, so that the records being filled stay put while more are added.
  struct Answer {
    std::string address;
    std::vector<uint8_t> value;
    int32_t length = 0;
    NetSearchHit hit{};
    bool good = false;
  };
  std::deque<Answer> answers;
  JobQueue asks(kMacWorkers);
  query.Session().SetReplyHook([&](const SnmpReplyEntry& e, int32_t) {
    const int32_t length = e.valueLength;
    answers.push_back({e.sourceAddress, std::vector<uint8_t>(e.value, e.value + (length > 0 && length <= 255 ? length : 0)),
                       length, {}, false});
    Answer* a = &answers.back();
    asks.Add([this, a, protocol, &found] {
      a->good = FillSearchHit(a->address.c_str(), a->value.data(), a->length, &a->hit);
      if (!a->good) return;
      a->hit.protocol = protocol;
      if (found) found(a->hit);
    });
  });
  const bool answered = query.Run();
  asks.Finish();
  if (!answered) return 0;
  // The hits in the order of the sorted replies.
  int32_t stored = 0;
  const CSnmpSession& session = query.Session();
  for (int32_t i = 0; i < session.ReplyCount() && firstIndex + stored < kMaxHits; ++i) {
    const Answer& a = answers[static_cast<size_t>(session.ReplyArrival(i))];
    if (!a.good) continue;
    hits[static_cast<size_t>(firstIndex + stored)] = a.hit;
    ++stored;
  }
  return stored;
}

int32_t CNetConnect::Discover(int32_t kind, std::vector<NetSearchHit>* hits) {
  if (!hits || (kind != 1 && kind != 2)) return -1;
  const int32_t n = SearchBroadcast(0, kind);
  hits->assign(hits_ ? hits_.get() : nullptr, hits_ ? hits_.get() + n : nullptr);
  return n;
}

void CNetConnect::DiscoverBoth(std::vector<NetSearchHit>* ipv4, std::vector<NetSearchHit>* ipv6) {
  DiscoverBothAsFound(ipv4, ipv6, nullptr);
}

void CNetConnect::DiscoverBothAsFound(std::vector<NetSearchHit>* ipv4, std::vector<NetSearchHit>* ipv6,
                                      const HitFound& found) {
  // Each search ends with 2 s of silence: waited out together, not in turn.
  // Neither starts its wait before both requests are out, so the two waits
  // overlap however late the second thread gets a processor. A search that
  // stops before sending arrives on its way out.
  std::vector<NetSearchHit> six(static_cast<size_t>(kMaxHits));
  std::vector<NetSearchHit> four(static_cast<size_t>(kMaxHits));
  std::latch bothSent(2);
  auto search = [&](NetSearchHit* hits, int32_t protocol) {
    bool arrived = false;
    const int32_t n = SearchInto(
        hits, 0, protocol,
        [&] {
          if (arrived) return;
          arrived = true;
          bothSent.arrive_and_wait();
        },
        found);
    if (!arrived) bothSent.count_down();
    return n;
  };
  int32_t found6 = 0, found4 = 0;
  std::thread beside;
  try {
    beside = std::thread([&] { found6 = search(six.data(), 2); });
  } catch (const std::system_error&) {
    found6 = SearchInto(six.data(), 0, 2, nullptr, found);
    found4 = SearchInto(four.data(), 0, 1, nullptr, found);
  }
  if (beside.joinable()) {
    found4 = search(four.data(), 1);
    beside.join();
  }
  four.resize(found4 > 0 ? static_cast<size_t>(found4) : 0);
  *ipv4 = std::move(four);
  six.resize(found6 > 0 ? static_cast<size_t>(found6) : 0);
  *ipv6 = std::move(six);
}

}  // namespace probe
