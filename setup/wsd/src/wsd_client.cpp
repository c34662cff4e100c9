/*
 * Finds devices by multicast, reads their metadata over HTTP and turns them into fixed-size
 * records. exchange does the network part for both Probe and Resolve: it sends on one socket per
 * usable adapter address, collects the answers until a deadline and merges them by endpoint. An
 * XAddr becomes usable only when its host is an address that an answer for the device came from,
 * and FetchMetadata contacts only those. SearchPrinters runs the whole chain and drops devices
 * that give no metadata.
 */
#include "wsd/wsd_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "device/tvq_dll.h"
#include "platform/utf.h"

namespace wsd {

namespace {

constexpr uint16_t kPort = 3702;
constexpr char kGroup4[] = "239.255.255.250";
constexpr char kGroup6[] = "ff02::c";
constexpr long kHttpTimeoutMs = 5000;
// Adapters probed at most; each gets a socket of its own.
constexpr size_t kMaxSockets = 64;
// Devices kept from one search at most.
constexpr size_t kMaxDevices = 1024;

// Changes only the 26 ASCII letters, whatever the locale, so bytes of UTF-8 text stay as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// A descriptor together with the group address to send to. It is a plain value that may be copied;
// the Sockets object that holds it closes the descriptor.
struct Socket {
  int fd = -1;
  sockaddr_storage group{};
  socklen_t groupLength = 0;
};

// Owns the descriptors for the length of one exchange. Copying is disabled because two owners
// would close the same descriptors. A failed set-up shows only as an empty list, which callers
// must check.
class Sockets {
 public:
  Sockets() { open(); }
  ~Sockets() {
    for (Socket& s : all_) close(s.fd);
  }
  Sockets(const Sockets&) = delete;
  Sockets& operator=(const Sockets&) = delete;
  std::vector<Socket>& all() { return all_; }

 private:
  void open() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return;
    // The system lists an adapter once for each of its addresses. The IPv6 group is reached by
    // interface index, so one socket per index is enough and a second would only repeat the probe.
    // IPv4 sockets are bound to an address and made for each one.
    std::vector<unsigned> v6Done;
    for (ifaddrs* i = list; i && all_.size() < kMaxSockets; i = i->ifa_next) {
      if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_MULTICAST))
        continue;
      if (i->ifa_addr->sa_family == AF_INET) {
        open4(*reinterpret_cast<const sockaddr_in*>(i->ifa_addr));
      } else if (i->ifa_addr->sa_family == AF_INET6) {
        const unsigned index = if_nametoindex(i->ifa_name);
        if (index == 0 || std::find(v6Done.begin(), v6Done.end(), index) != v6Done.end()) continue;
        v6Done.push_back(index);
        open6(index);
      }
    }
    freeifaddrs(list);
  }
  void open4(const sockaddr_in& local) {
    Socket s;
    s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return;
    sockaddr_in bindTo = local;
    // Port 0 lets the system pick a free port. Answers come back to that port, so 3702 itself need
    // not be free on this host.
    bindTo.sin_port = 0;
    // One hop keeps the request on the local link.
    const unsigned char ttl = 1;
    if (bind(s.fd, reinterpret_cast<const sockaddr*>(&bindTo), sizeof bindTo) != 0 ||
        setsockopt(s.fd, IPPROTO_IP, IP_MULTICAST_IF, &local.sin_addr, sizeof local.sin_addr) != 0 ||
        setsockopt(s.fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) {
      // Not yet in the list, so the destructor would not close it.
      close(s.fd);
      return;
    }
    sockaddr_in g{};
    g.sin_family = AF_INET;
    g.sin_port = htons(kPort);
    inet_pton(AF_INET, kGroup4, &g.sin_addr);
    std::memcpy(&s.group, &g, sizeof g);
    s.groupLength = sizeof g;
    all_.push_back(s);
  }
  void open6(unsigned index) {
    Socket s;
    s.fd = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return;
    const int hops = 1, on = 1;
    // The adapter has to be named explicitly, because a link-local group is the same address on
    // every link.
    if (setsockopt(s.fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0 ||
        setsockopt(s.fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof index) != 0 ||
        setsockopt(s.fd, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof hops) != 0) {
      close(s.fd);
      return;
    }
    sockaddr_in6 g{};
    g.sin6_family = AF_INET6;
    g.sin6_port = htons(kPort);
    // The scope id ties the link-local group to this adapter in the destination address too.
    g.sin6_scope_id = index;
    inet_pton(AF_INET6, kGroup6, &g.sin6_addr);
    std::memcpy(&s.group, &g, sizeof g);
    s.groupLength = sizeof g;
    all_.push_back(s);
  }
  std::vector<Socket> all_;
};

// A failed send is ignored, so an adapter that cannot send does not keep the others from being
// searched.
void send(const Socket& s, const std::string& message) {
  (void)sendto(s.fd, message.data(), message.size(), 0, reinterpret_cast<const sockaddr*>(&s.group), s.groupLength);
}

// Compares resolved names, so the prefix chosen by the device plays no part.
bool hasType(const Match& m, const QName& type) {
  return std::find(m.types.begin(), m.types.end(), type) != m.types.end();
}

// The XAddrs offered so far whose host answered for the device.
void admit(FoundDevice* d) {
  // Built anew each time, because an address learned from a later answer can admit an XAddr that
  // was offered earlier and did not qualify then.
  d->xaddrs.clear();
  for (const std::string& x : d->offered)
    if (XAddrOfSource(x, d->sources)) d->xaddrs.push_back(x);
}

// Numeric text without a zone, or an empty string for another address family.
std::string sourceText(const sockaddr_storage& from) {
  char text[INET6_ADDRSTRLEN] = {};
  if (from.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&from)->sin_addr, text, sizeof text);
  else if (from.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&from)->sin6_addr, text, sizeof text);
  return text;
}

// Endpoints are compared without regard to letter case. The pointer is valid only until the vector
// grows.
FoundDevice* find(std::vector<FoundDevice>& devices, const std::string& endpoint) {
  for (FoundDevice& d : devices)
    if (sameNoCase(d.endpoint, endpoint)) return &d;
  return nullptr;
}

// Sends the probe (or, with an endpoint, the resolve) and gathers the
// answers until the wait is over (or the one endpoint is resolved).
std::vector<FoundDevice> exchange(ProbeKind kind, const std::string& only, uint32_t waitMs) {
  // With an empty `only`, devices are kept by type and those without an address are resolved along
  // the way. With an endpoint given, only that device is kept and the loop may end early.
  std::vector<FoundDevice> devices;
  Sockets sockets;
  if (sockets.all().empty()) return devices;
  // Identifiers of all requests sent by this call. An answer counts only when it relates to one of
  // them.
  std::vector<std::string> ids;
  const QName wanted = ProbeType(kind);
  const std::string first = NewMessageId();
  ids.push_back(first);
  const std::string message = only.empty() ? ProbeMessage(kind, first) : ResolveMessage(only, first);
  for (const Socket& s : sockets.all()) send(s, message);

  // A steady clock, so a change of the system time neither shortens nor stretches the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  std::vector<pollfd> fds;
  for (const Socket& s : sockets.all()) fds.push_back({s.fd, POLLIN, 0});
  std::vector<char> buffer(kMaxMessageBytes + 1);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // A timeout or an interrupted poll leads back to the deadline check, which is what ends the
    // loop.
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) continue;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & POLLIN)) continue;
      sockaddr_storage from{};
      socklen_t fromLength = sizeof from;
      const ssize_t n = recvfrom(fds[k].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                 &fromLength);
      // A datagram that fills the buffer was cut: not read.
      if (n <= 0 || static_cast<size_t>(n) > kMaxMessageBytes) continue;
      std::vector<Match> matches;
      std::string relates;
      // The parser is asked for any RelatesTo because several requests may be open at once; the
      // comparison with ids follows here. An answer that names no request is dropped.
      if (!ParseMatches(buffer.data(), static_cast<size_t>(n), "", &matches, &relates) || relates.empty() ||
          std::find(ids.begin(), ids.end(), relates) == ids.end())
        continue;
      const std::string source = sourceText(from);
      for (const Match& m : matches) {
        // Looked up before the filter is applied, so the type test concerns new devices only and
        // later answers add to a known one.
        FoundDevice* d = find(devices, m.endpoint);
        if (!d) {
          // A device already matched may resolve without its types.
          if (!only.empty() ? !sameNoCase(m.endpoint, only) : !hasType(m, wanted)) continue;
          // At the limit new devices are passed over, while those already held still gain
          // addresses.
          if (devices.size() >= kMaxDevices) continue;
          devices.emplace_back();
          d = &devices.back();
          d->endpoint = m.endpoint;
          d->types = m.types;
        }
        // The first IPv4 source is kept as the fallback for DeviceIPv4.
        if (d->sourceIPv4.empty() && from.ss_family == AF_INET) d->sourceIPv4 = source;
        // Sources and offered XAddrs are limited to 16 each and stored once, which bounds what a
        // device can add by answering repeatedly.
        if (!source.empty() && d->sources.size() < 16 &&
            std::find(d->sources.begin(), d->sources.end(), source) == d->sources.end())
          d->sources.push_back(source);
        for (const std::string& x : m.xaddrs)
          if (std::find(d->offered.begin(), d->offered.end(), x) == d->offered.end() && d->offered.size() < 16)
            d->offered.push_back(x);
        // Must follow both updates above, since it combines the offered XAddrs with the sources.
        admit(d);
        // The probe's own identifier is already in ids, so the limit of 1024 allows at most 1023
        // resolves in one search.
        if (m.xaddrs.empty() && d->xaddrs.empty() && only.empty() && ids.size() < kMaxDevices) {
          // No address to ask: resolve it on the adapter it answered on.
          const std::string id = NewMessageId();
          ids.push_back(id);
          send(sockets.all()[k], ResolveMessage(m.endpoint, id));
        }
      }
      // The list can hold only the wanted endpoint here, so its first entry is the answer. Without
      // an admitted XAddr the loop goes on, as another answer may bring one.
      if (!only.empty() && !devices.empty() && !devices.front().xaddrs.empty()) return devices;
    }
  }
  return devices;
}

struct Reply {
  // Borrowed from the caller of HttpPost and must outlive the transfer.
  std::string* text;
  bool tooLarge = false;
};

// Called by libcurl for each piece of the body. The size is tested before appending, so the text
// never exceeds the limit. Returning fewer bytes than were given makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  Reply* reply = static_cast<Reply*>(user);
  const size_t n = size * count;
  if (reply->text->size() + n > kMaxMessageBytes) {
    reply->tooLarge = true;
    return 0;
  }
  reply->text->append(data, n);
  return n;
}

// Global set-up of libcurl happens once per process, even when several threads make the first
// request.
std::once_flag g_curl;

}  // namespace

std::vector<FoundDevice> Probe(ProbeKind kind, uint32_t waitMs) { return exchange(kind, {}, waitMs); }

// Leaves out untouched on failure. A device that answered but has no admitted XAddr counts as not
// found, since there would be nowhere to read its metadata from.
bool Resolve(const std::string& endpoint, uint32_t waitMs, FoundDevice* out) {
  if (!ValidEndpoint(endpoint)) return false;
  const auto start = std::chrono::steady_clock::now();
  std::vector<FoundDevice> found = exchange(ProbeKind::kPrinter, endpoint, waitMs);
  if (found.empty() || found.front().xaddrs.empty()) {
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Prevents the unsigned subtraction from wrapping: 3004 ms spent of 3000 leaves 0.
    const uint32_t left = spent >= waitMs ? 0 : waitMs - static_cast<uint32_t>(spent);
    found.clear();
    for (FoundDevice& d : exchange(ProbeKind::kPrinter, {}, left))
      if (sameNoCase(d.endpoint, endpoint)) found.push_back(std::move(d));
  }
  if (found.empty() || found.front().xaddrs.empty()) return false;
  *out = std::move(found.front());
  return true;
}

// A false result may leave part of a body in reply, so its text is meaningful only on success.
bool HttpPost(const std::string& url, const std::string& body, std::string* reply) {
  if (url.compare(0, 7, "http://") != 0) return false;
  std::call_once(g_curl, [] { curl_global_init(CURL_GLOBAL_NOTHING); });
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  reply->clear();
  Reply sink{reply};
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/soap+xml; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  // A redirect is not followed, and its status then fails the test for 200. Otherwise a device
  // could send the request on to a host that was never admitted.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // The device answers on the link; no proxy of the environment is asked.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kHttpTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kHttpTimeoutMs);
  // Keeps libcurl from using signals for timeouts, which would affect the whole process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Refuses a reply by its announced length before the body is read; collect holds the same limit
  // for a reply that announces none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxMessageBytes));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps only the pointer, so body has to stay alive until the transfer is over. The
  // length is set separately and does not depend on a terminator.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The header list is used during the transfer and may be freed only after it.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK && status == 200 && !sink.tooLarge;
}

// Tries the admitted XAddrs in order and moves on when the request fails or the reply holds no
// metadata. Each attempt carries a message identifier of its own.
bool FetchMetadata(FoundDevice* device) {
  for (const std::string& url : device->xaddrs) {
    std::string reply;
    if (!HttpPost(url, GetMessage(device->endpoint, NewMessageId()), &reply)) continue;
    if (ParseMetadata(reply.data(), reply.size(), &device->metadata)) {
      device->hasMetadata = true;
      return true;
    }
  }
  return false;
}

// Parses and prints the address again, so different spellings of the same one compare equal as
// strings. Anything that is not numeric gives an empty string.
std::string CanonicalAddress(const std::string& address) {
  std::string host = address.substr(0, address.find('%'));
  char text[INET6_ADDRSTRLEN] = {};
  in_addr a4{};
  in6_addr a6{};
  if (inet_pton(AF_INET, host.c_str(), &a4) == 1) return inet_ntop(AF_INET, &a4, text, sizeof text) ? text : "";
  if (inet_pton(AF_INET6, host.c_str(), &a6) == 1) {
    // An IPv4-mapped address is the IPv4 device.
    if (IN6_IS_ADDR_V4MAPPED(&a6)) {
      // The last four of the 16 bytes hold the IPv4 address, already in network order.
      std::memcpy(&a4, a6.s6_addr + 12, 4);
      return inet_ntop(AF_INET, &a4, text, sizeof text) ? text : "";
    }
    return inet_ntop(AF_INET6, &a6, text, sizeof text) ? text : "";
  }
  return {};
}

std::string XAddrHost(const std::string& url) {
  if (url.size() <= 7 || url.compare(0, 7, "http://") != 0) return {};
  // The authority ends at the first slash, question mark or hash, whichever comes first, or at the
  // end of the URL.
  const size_t end = url.find_first_of("/?#", 7);
  const std::string authority = url.substr(7, end == std::string::npos ? std::string::npos : end - 7);
  // A user part puts the real host after it; a backslash or a control
  // character is read differently by different URL parsers.
  for (char c : authority)
    if (c == '@' || c == '\\' || static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return {};
  std::string host, port;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return {};
    host = authority.substr(1, close - 1);
    const std::string rest = authority.substr(close + 1);
    // Only a port may follow the closing bracket.
    if (!rest.empty() && rest[0] != ':') return {};
    port = rest.empty() ? "" : rest.substr(1);
    // The zone as a URL writes it ("%25eth0").
    const size_t zone = host.find('%');
    if (zone != std::string::npos) host.resize(zone);
    in6_addr a6{};
    // Brackets must enclose an IPv6 address and a host without them must be IPv4, so host names
    // fail here without a name lookup.
    if (inet_pton(AF_INET6, host.c_str(), &a6) != 1) return {};
  } else {
    const size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    port = colon == std::string::npos ? "" : authority.substr(colon + 1);
    in_addr a4{};
    if (inet_pton(AF_INET, host.c_str(), &a4) != 1) return {};
  }
  // The port is checked for form only and is not returned. The test makes sure that nothing but
  // digits stands behind the host.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return {};
  return CanonicalAddress(host);
}

bool XAddrOfSource(const std::string& url, const std::vector<std::string>& sources) {
  const std::string host = XAddrHost(url);
  // Without this test an unusable URL and a source that is no address would both be empty strings
  // and match.
  if (host.empty()) return false;
  for (const std::string& s : sources)
    if (CanonicalAddress(s) == host) return true;
  return false;
}

// XAddrs with an IPv6 host are passed over. The result is empty when no XAddr is IPv4 and no
// answer came over IPv4.
std::string DeviceIPv4(const FoundDevice& device) {
  for (const std::string& url : device.xaddrs) {
    const std::string host = XAddrHost(url);
    in_addr a{};
    if (!host.empty() && inet_pton(AF_INET, host.c_str(), &a) == 1) return host;
  }
  return device.sourceIPv4;
}

WsdRecord MakeRecord(const FoundDevice& device, const std::string& mac) {
  WsdRecord r;
  // Clears the whole record, so every field is terminated and its unused tail is zero when the
  // record is written out as raw bytes. The extra field keeps this zero.
  std::memset(&r, 0, sizeof r);
  auto put = [](char16_t (&field)[260], const std::string& text) {
    std::u16string wide;
    pel::utf8_to_utf16(text, wide);
    // At most 259 of the 260 units are filled; the last stays zero as the terminator.
    const size_t n = std::min<size_t>(wide.size(), 259);
    std::memcpy(field, wide.data(), n * sizeof(char16_t));
  };
  put(r.deviceName,
      device.metadata.friendlyName.empty() ? device.metadata.modelName : device.metadata.friendlyName);
  put(r.deviceId, device.endpoint);
  put(r.address, DeviceIPv4(device));
  put(r.macAddress, mac);
  return r;
}

// Metadata is read after the wait is over, one device after another, so a search can last well
// beyond waitMs: each unresponsive XAddr may add up to 5 seconds.
std::vector<WsdRecord> SearchPrinters(const std::string& manufacturer, uint32_t waitMs) {
  std::vector<WsdRecord> out;
  probe::CTvqDll neighbours(u"");
  for (FoundDevice& d : Probe(ProbeKind::kPrinter, waitMs)) {
    // Applies even without a maker filter, so a printer that answers the probe but gives no
    // metadata is not listed.
    if (!FetchMetadata(&d)) continue;
    if (!manufacturer.empty() && !sameNoCase(d.metadata.manufacturer, manufacturer)) continue;
    const std::string address = DeviceIPv4(d);
    // Without an IPv4 address there is nothing to look up; the record is still made, with both
    // fields empty.
    const std::string mac = address.empty() ? std::string() : neighbours.GetMacAddrFromIP(address, 2);
    out.push_back(MakeRecord(d, mac));
  }
  return out;
}

}  // namespace wsd
