// The resolver over the Winsock 2 name functions.
#pragma once
#include "net/CPmcResolverShared.h"

class CPmcResolver final : public CPmcResolverShared {
 public:
  explicit CPmcResolver(NPmcSocketAPI* sockets = nullptr, NPmcIpHelpAPI* iphelp = nullptr)
      : CPmcResolverShared(sockets, iphelp) {}

  int32_t to_numeric_host(const char* text, IPmcByteString** out) override;
  int32_t get_protocol(const char* text, int32_t* protocol) override;
  int32_t resolve_host(const char* text, CPmcAddressList** out) override;
  int32_t get_host_name(const char* text, IPmcByteString** out) override;
  int32_t get_local_address(int32_t protocol, IPmcNetworkAddress** out) override;
  int32_t get_service_port(const char* service, int32_t protocol, uint16_t* port) override;

 private:
  int32_t protocol_of(const char* text, int32_t* protocol);
  int32_t numeric(const char* text, WS_ADDRINFO** out);
  // The name getnameinfo gives (with flags) for a numeric address text.
  int32_t host_of(const char* text, int flags, char* host, size_t size);
};
