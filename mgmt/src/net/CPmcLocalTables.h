// The computer's own IPv4 route, interface and address tables, read through
// IP Helper or, when that is not usable, through the MIB-II extension agent;
// and the source-address lookup built on them.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/CPmcNetworkAddress.h"
#include "net/NPmcSocketAPI.h"
#include "platform/winmodule.h"

// Addresses and masks in host order.
struct PmcRouteEntry {
  uint32_t destination, mask, next_hop, type, if_index;
};
struct PmcInterfaceEntry {
  std::string description;
  uint32_t if_index, if_type;
};
struct PmcAddressEntry {
  uint32_t if_index, mask, broadcast, address;
};

using PmcRouteTable = std::vector<PmcRouteEntry>;
using PmcInterfaceTable = std::vector<PmcInterfaceEntry>;
using PmcAddressTable = std::vector<PmcAddressEntry>;

class IPmcTableBackend {
 public:
  virtual ~IPmcTableBackend() = default;
  virtual int32_t load() = 0;
  virtual int32_t route_table(PmcRouteTable* out) = 0;
  virtual int32_t interface_count(uint32_t* out) = 0;
  virtual int32_t interface_table(PmcInterfaceTable* out) = 0;
  virtual int32_t address_table(PmcAddressTable* out) = 0;
};

class CPmcLocalTables {
 public:
  // Kind codes of the backends.
  static constexpr int32_t kAuto = 0;
  static constexpr int32_t kExtensionAgent = 1;
  static constexpr int32_t kIpHelp = 2;

  // iphelp: where the IP Helper entries come from; agent: the agent module's name.
  explicit CPmcLocalTables(PmcProcSource iphelp = nullptr, const char* agent = "inetmib1.dll")
      : iphelp_(iphelp), agent_(agent) {}
  ~CPmcLocalTables();
  CPmcLocalTables(const CPmcLocalTables&) = delete;
  CPmcLocalTables& operator=(const CPmcLocalTables&) = delete;

  int32_t route_table(PmcRouteTable* out);
  int32_t interface_count(uint32_t* out);
  int32_t interface_table(PmcInterfaceTable* out);
  int32_t address_table(PmcAddressTable* out);
  int32_t load_backend(int32_t kind);
  int32_t backend_kind() const { return kind_; }
  // The local IPv4 address whose route leads to the destination.
  int32_t find_route_source(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out);
  void release_cache();

 private:
  int32_t interface_address(uint32_t if_index, uint32_t* address);

  std::recursive_mutex lock_;
  PmcProcSource iphelp_;
  std::string agent_;
  IPmcTableBackend* backend_ = nullptr;
  int32_t kind_ = 0;
  PmcAddressTable addresses_;
  bool have_addresses_ = false;
};

// The process-wide lookup (created on first use).
int32_t pmc_find_route_source(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out);
