// WS-Discovery messages as the WSD component sends and reads them: Probe
// and Resolve out, ProbeMatches, ResolveMatches and a WS-Transfer Get's
// metadata in. Names are matched by namespace URI and local name: the
// prefixes are the sender's, resolved against the xmlns declarations in
// scope, never assumed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wsd {

inline constexpr char kSoap[] = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr char kAddressing[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
inline constexpr char kDiscovery[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
inline constexpr char kDevices[] = "http://schemas.xmlsoap.org/ws/2006/02/devprof";
inline constexpr char kPrint[] = "http://schemas.microsoft.com/windows/2006/08/wdp/print";
inline constexpr char kMex[] = "http://schemas.xmlsoap.org/ws/2004/09/mex";
inline constexpr char kTransferGet[] = "http://schemas.xmlsoap.org/ws/2004/09/transfer/Get";
inline constexpr char kDiscoveryTo[] = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";

// Messages larger than this are not read (a datagram or a metadata reply).
inline constexpr size_t kMaxMessageBytes = 64u << 10;

// A qualified name with its namespace resolved.
struct QName {
  std::string ns;
  std::string local;
  bool operator==(const QName&) const = default;
};

// The device types a search asks for: "wprt:PrintDeviceType" or "wsdp:Device".
enum class ProbeKind { kPrinter, kDevice };
QName ProbeType(ProbeKind kind);

std::string ProbeMessage(ProbeKind kind, const std::string& messageId);
std::string ResolveMessage(const std::string& endpoint, const std::string& messageId);
std::string GetMessage(const std::string& endpoint, const std::string& messageId);

// One ProbeMatch or ResolveMatch.
struct Match {
  std::string endpoint;  // the EndpointReference's Address
  std::vector<QName> types;
  std::vector<std::string> xaddrs;
  bool operator==(const Match&) const = default;
};

// The matches of a ProbeMatches or ResolveMatches message that answers
// `relatesTo` (empty: any). False for anything else or a message that is
// not well-formed.
// `relates`, when given, gets the message's RelatesTo.
bool ParseMatches(const void* data, size_t size, const std::string& relatesTo, std::vector<Match>* out,
                  std::string* relates = nullptr);

struct DeviceMetadata {
  std::string manufacturer;
  std::string modelName;
  std::string friendlyName;
  bool operator==(const DeviceMetadata&) const = default;
};
// The ThisModel and ThisDevice sections of a GetResponse; false when it
// holds neither.
bool ParseMetadata(const void* data, size_t size, DeviceMetadata* out);

// A new "urn:uuid:" message identifier.
std::string NewMessageId();
// "urn:uuid:" and a UUID in its 8-4-4-4-12 form.
bool ValidEndpoint(const std::string& endpoint);
// "WSDPRINT\" + manufacturer + model, blanks as "_".
std::string HardwareId(const DeviceMetadata& metadata);

}  // namespace wsd
