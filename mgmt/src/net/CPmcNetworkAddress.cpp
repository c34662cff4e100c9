#include "net/CPmcNetworkAddress.h"

#include <cstring>
#include <new>
#include <string>

#include "net/IPmcResolver.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

int32_t pmc_protocol_from_family(int32_t family) {
  switch (uint16_t(family)) {
    case 2: return IPmcNetworkAddress::kIpv4;
    case 6: return IPmcNetworkAddress::kIpx;
    case 23: return IPmcNetworkAddress::kIpv6;
    default: return IPmcNetworkAddress::kNone;
  }
}

int32_t pmc_family_from_protocol(int32_t protocol) {
  switch (protocol) {
    case IPmcNetworkAddress::kNone: return 0;
    case IPmcNetworkAddress::kIpv4: return 2;
    case IPmcNetworkAddress::kIpx: return 6;
    case IPmcNetworkAddress::kIpv6: return 23;
    default: return protocol;
  }
}

CPmcNetworkAddress::~CPmcNetworkAddress() {
  if (host_) host_->destroy();
}

int32_t CPmcNetworkAddress::normalised(const char* text, IPmcByteString** out) {
  std::string copy(text);
  for (char& c : copy)
    if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
  int32_t st = 0;
  IPmcByteString* s = pmc_create_byte_string(&st);
  if (!s) return st;
  st = s->assign(copy.data(), uint32_t(copy.size()));
  if (st != 0) {
    s->destroy();
    return st;
  }
  *out = s;
  return 0;
}

int32_t CPmcNetworkAddress::set_address(const char* text, int32_t protocol, uint16_t port) {
  if (!text) return pmc::kBadArgument;
  IPmcByteString* host = nullptr;
  int32_t st = normalised(text, &host);
  if (st != 0) return st;
  if (port != 0) port_ = port;
  if (protocol != 0) protocol_ = protocol;
  if (host_) host_->destroy();
  host_ = host;
  return 0;
}

int32_t CPmcNetworkAddress::set_address_string(const char* text) {
  if (!text) return pmc::kBadArgument;
  IPmcByteString* host = nullptr;
  int32_t st = normalised(text, &host);
  if (st != 0) return st;
  int32_t protocol = 0;
  st = pmc_get_protocol(text, &protocol);
  if (st != 0) {
    host->destroy();
    return st;
  }
  if (protocol_ != 0 && protocol_ != protocol) {
    host->destroy();
    return pmc::kBadArgument;
  }
  if (protocol_ == 0) protocol_ = protocol;
  if (host_) host_->destroy();
  host_ = host;
  return 0;
}

int32_t CPmcNetworkAddress::get_address(IPmcByteString** host, int32_t* protocol, uint16_t* port) const {
  if (!host) return pmc::kBadArgument;
  *host = nullptr;
  if (host_) host_->clone(host);
  if (protocol) *protocol = protocol_;
  if (port) *port = port_;
  return 0;
}

const char* CPmcNetworkAddress::get_host() const {
  return host_ && host_->length() ? host_->data() : nullptr;
}

bool CPmcNetworkAddress::is_equal(const IPmcNetworkAddress* other) const {
  if (!other) return false;
  bool same = false;
  if (pmc_is_same_host(other->get_host(), get_host(), &same) != 0 || !same) return false;
  if (other->get_protocol() != protocol_) return false;
  return other->get_port() == 0 || other->get_port() == port_;
}

int32_t CPmcNetworkAddress::clone(IPmcNetworkAddress** out) const {
  if (!out) return pmc::kBadArgument;
  *out = nullptr;
  auto* copy = new (std::nothrow) CPmcNetworkAddress;
  if (!copy) return pmc::kBadArgument;
  int32_t st = copy->set_address(get_host(), protocol_, port_);
  if (st != 0) {
    copy->destroy();
    return st;
  }
  *out = copy;
  return 0;
}

bool CPmcNetworkAddress::is_valid() const {
  bool valid = false;
  return pmc_is_valid_host(get_host(), &valid) == 0 && valid;
}

int32_t CPmcNetworkAddress::resolve() {
  IPmcByteString* numeric = nullptr;
  int32_t st = pmc_to_numeric_host(get_host(), &numeric);
  if (st != 0) return st;
  if (!numeric) return pmc::kNoMemory;
  if (!host_) {
    host_ = numeric;
    return 0;
  }
  st = host_->assign(numeric->data(), numeric->length());
  numeric->destroy();
  return st;
}

IPmcNetworkAddress* pmc_create_network_address(int32_t* status) {
  auto* a = new (std::nothrow) CPmcNetworkAddress;
  pmc::put_status(status, a ? 0 : pmc::kNoMemory);
  return a;
}

IPmcNetworkAddress* pmc_create_network_address_from_string(const char* text, uint16_t port, int32_t* status) {
  auto* a = new (std::nothrow) CPmcNetworkAddress;
  if (!a) {
    pmc::put_status(status, pmc::kNoMemory);
    return nullptr;
  }
  int32_t protocol = 0;
  int32_t st = pmc_get_protocol(text, &protocol);
  if (st != 0) {
    a->destroy();
    pmc::put_status(status, st);
    return nullptr;
  }
  pmc::put_status(status, a->set_address(text, protocol, port));
  return a;
}
