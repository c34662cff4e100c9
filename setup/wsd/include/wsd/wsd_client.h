// The WS-Discovery client of the WSD component: a Probe on UDP 3702 to
// 239.255.255.250 and ff02::c on every adapter that is up, the
// ProbeMatches and ResolveMatches that come back within the wait, the
// metadata of each device by a WS-Transfer Get over HTTP, and the records
// the plug-in reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "wsd/ws_discovery.h"

namespace wsd {

// One device that answered.
struct FoundDevice {
  std::string endpoint;
  std::vector<QName> types;
  // The XAddrs that lead back to the device itself: those whose host is an
  // address one of its answers came from (over either family).
  std::vector<std::string> xaddrs;
  std::vector<std::string> offered;  // all XAddrs its answers gave
  std::vector<std::string> sources;  // numeric addresses its answers came from
  std::string sourceIPv4;  // where an answer came from over IPv4
  DeviceMetadata metadata;
  bool hasMetadata = false;
};

// The devices of that type that answer within `waitMs`; a device whose
// match carries no XAddrs is resolved within the same wait.
std::vector<FoundDevice> Probe(ProbeKind kind, uint32_t waitMs);
// The device of that endpoint, found by Resolve (or, failing that, by a
// printer Probe) within `waitMs`.
bool Resolve(const std::string& endpoint, uint32_t waitMs, FoundDevice* out);

// A WS-Transfer Get to the first XAddr that answers: http only, no
// redirects, at most kMaxMessageBytes, 5 s each.
bool FetchMetadata(FoundDevice* device);
// The metadata reply of one URL, or false (a scheme other than http, an
// HTTP status other than 200, a reply too large or too slow).
bool HttpPost(const std::string& url, const std::string& body, std::string* reply);

// The numeric host of an "http://" URL in its canonical text (IPv6 without
// brackets and zone); empty for any other URL, a host name or a user part.
std::string XAddrHost(const std::string& url);
// Whether the URL's host is one of `sources` (canonical numeric texts):
// a device's XAddrs may only send the installer back to the device.
bool XAddrOfSource(const std::string& url, const std::vector<std::string>& sources);
// The canonical numeric text of an address text ("" when it is none).
std::string CanonicalAddress(const std::string& address);

// The device's IPv4 address: an XAddr's host, else where it answered from.
std::string DeviceIPv4(const FoundDevice& device);

// One record of the result file and of GetFirstWSDData/GetNextWSDData.
struct WsdRecord {
  char16_t deviceName[260];
  char16_t deviceId[260];
  char16_t address[260];
  char16_t macAddress[260];
  uint32_t extra;
};
static_assert(sizeof(WsdRecord) == 2084, "the WSD result record");

// The printers a search finds: FriendlyName, endpoint, IPv4 address and
// MAC address (the neighbour table's). `manufacturer`, when not empty,
// keeps the devices whose metadata names that maker (letter case aside).
std::vector<WsdRecord> SearchPrinters(const std::string& manufacturer, uint32_t waitMs);
WsdRecord MakeRecord(const FoundDevice& device, const std::string& mac);

}  // namespace wsd
