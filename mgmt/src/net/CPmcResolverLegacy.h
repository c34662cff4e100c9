// The resolver over the Winsock 1.1 functions, for a socket library without
// the Winsock 2 name functions. Its text operations only parse.
#pragma once
#include "net/CPmcResolverShared.h"

class CPmcResolverLegacy final : public CPmcResolverShared {
 public:
  explicit CPmcResolverLegacy(NPmcSocketAPI* sockets = nullptr, NPmcIpHelpAPI* iphelp = nullptr)
      : CPmcResolverShared(sockets, iphelp) {}

  int32_t to_numeric_host(const char* text, IPmcByteString** out) override;
  int32_t get_protocol(const char* text, int32_t* protocol) override;
  int32_t resolve_host(const char* text, CPmcAddressList** out) override;
  int32_t get_host_name(const char* text, IPmcByteString** out) override;
  int32_t get_local_address(int32_t protocol, IPmcNetworkAddress** out) override;
  int32_t get_service_port(const char* service, int32_t protocol, uint16_t* port) override;

  // "%u.%u.%u.%u" with nothing after it, each number below 256.
  static bool parse_ipv4(const char* text, uint32_t parts[4]);
};
