// Name resolution and local interface questions, behind one process-wide
// object. Two forms: over the Winsock 2 name functions, or over the older
// Winsock 1.1 ones when the socket library lacks them.
#pragma once
#include <cstdint>

#include "net/CPmcNetworkAddress.h"
#include "util/CPmcList.h"

class IPmcByteString;
using CPmcAddressList = CPmcList<IPmcNetworkAddress, PmcOwningPolicy<IPmcNetworkAddress>>;

class IPmcResolver {
 public:
  virtual int32_t to_numeric_host(const char* text, IPmcByteString** out) = 0;
  virtual int32_t get_protocol(const char* text, int32_t* protocol) = 0;
  virtual int32_t resolve_host(const char* text, CPmcAddressList** out) = 0;
  virtual int32_t get_host_name(const char* text, IPmcByteString** out) = 0;
  virtual int32_t get_local_address(int32_t protocol, IPmcNetworkAddress** out) = 0;
  virtual int32_t get_service_port(const char* service, int32_t protocol, uint16_t* port) = 0;
  virtual int32_t get_source_address(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) = 0;
  virtual int32_t is_transport_available(int32_t protocol, bool* out) = 0;
  virtual int32_t get_adapter_count(int32_t protocol, int32_t* count) = 0;
  virtual int32_t get_mac_address(int32_t protocol, const char* text, IPmcByteString** out) = 0;
  virtual int32_t is_local_mac_address(const char* text, bool* out) = 0;

 protected:
  virtual ~IPmcResolver() = default;
};

// The single instance: the Winsock 2 form when the socket library has its
// name functions, else the Winsock 1.1 form.
int32_t pmc_get_resolver(IPmcResolver** out);
int32_t pmc_to_numeric_host(const char* text, IPmcByteString** out);
int32_t pmc_get_protocol(const char* text, int32_t* protocol);
int32_t pmc_is_valid_host(const char* text, bool* valid);
int32_t pmc_is_same_host(const char* a, const char* b, bool* same);
int32_t pmc_is_transport_available(int32_t protocol, bool* available);

// The IPX text form: 8 hexadecimal digits, ':', 12 hexadecimal digits.
bool pmc_is_ipx_text(const char* text);
// fe80::/10 written as text.
bool pmc_is_link_local_text(const char* text);
// A destination many hosts answer: the limited broadcast, a multicast group
// (IPv4 or IPv6), an address ending in .255 or a local network's broadcast.
bool pmc_is_group_text(const char* text);
