#include "net/CPmcLocalTables.h"

#include <cstdio>
#include <new>

#include "net/CPmcAgentBackend.h"
#include "net/CPmcIpHelpBackend.h"
#include "util/PmcStatus.h"

CPmcLocalTables::~CPmcLocalTables() { delete backend_; }

int32_t CPmcLocalTables::load_backend(int32_t kind) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (backend_) return 0;
  if (kind == kAuto) {
    if (load_backend(kIpHelp) == 0) return 0;
    return load_backend(kExtensionAgent);
  }
  IPmcTableBackend* b = nullptr;
  if (kind == kIpHelp)
    b = new (std::nothrow) CPmcIpHelpBackend(iphelp_);
  else if (kind == kExtensionAgent)
    b = new (std::nothrow) CPmcAgentBackend(agent_);
  else
    return pmc::kBadArgument;
  if (!b) return pmc::kNoMemory;
  int32_t st = b->load();
  if (st != 0) {
    delete b;
    return st;
  }
  backend_ = b;
  kind_ = kind;
  return 0;
}

int32_t CPmcLocalTables::route_table(PmcRouteTable* out) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!out) return pmc::kBadArgument;
  return backend_ ? backend_->route_table(out) : pmc::kNoCurrent;
}

int32_t CPmcLocalTables::interface_count(uint32_t* out) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!out) return pmc::kBadArgument;
  *out = 0;
  return backend_ ? backend_->interface_count(out) : pmc::kNoCurrent;
}

int32_t CPmcLocalTables::interface_table(PmcInterfaceTable* out) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!out) return pmc::kBadArgument;
  return backend_ ? backend_->interface_table(out) : pmc::kNoCurrent;
}

int32_t CPmcLocalTables::address_table(PmcAddressTable* out) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!out) return pmc::kBadArgument;
  return backend_ ? backend_->address_table(out) : pmc::kNoCurrent;
}

void CPmcLocalTables::release_cache() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  addresses_.clear();
  have_addresses_ = false;
  load_backend(kAuto);
}

int32_t CPmcLocalTables::interface_address(uint32_t if_index, uint32_t* address) {
  if (!have_addresses_) {
    int32_t st = address_table(&addresses_);
    if (st != 0) return st;
    have_addresses_ = true;
  }
  for (const PmcAddressEntry& e : addresses_)
    if (e.if_index == if_index) {
      *address = e.address;
      return 0;
    }
  return pmc::kBadArgument;
}

int32_t CPmcLocalTables::find_route_source(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  if (!destination || !out || !destination->is_valid()) return pmc::kBadArgument;
  *out = nullptr;
  if (destination->get_protocol() != IPmcNetworkAddress::kIpv4) return pmc::kNotSupported;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  release_cache();
  PmcRouteTable routes;
  int32_t st = route_table(&routes);
  if (st != 0) return st;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(destination->get_host(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4) return pmc::kBadArgument;
  uint32_t dest = a << 24 | b << 16 | c << 8 | d;
  // A host route decides; then the longest prefix, whose interface address is
  // looked up as soon as it becomes the best; then the default route.
  const PmcRouteEntry* chosen = nullptr;
  uint32_t source = 0;
  bool have_source = false;
  for (const PmcRouteEntry& r : routes)
    if (r.destination == dest) {
      chosen = &r;
      break;
    }
  if (!chosen) {
    uint32_t best_mask = 0;
    for (const PmcRouteEntry& r : routes) {
      if (r.mask > best_mask && (dest & r.mask) == (r.mask & r.destination)) {
        best_mask = r.mask;
        if ((st = interface_address(r.if_index, &source)) != 0) {
          addresses_.clear();
          have_addresses_ = false;
          return st;
        }
        have_source = true;
      }
    }
  }
  if (!chosen && !have_source)
    for (const PmcRouteEntry& r : routes)
      if (r.destination == 0) {
        chosen = &r;
        break;
      }
  if (!chosen && !have_source) return pmc::kFail;
  if (!have_source && (st = interface_address(chosen->if_index, &source)) != 0) {
    addresses_.clear();
    have_addresses_ = false;
    return st;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", source >> 24, (source >> 16) & 0xFF, (source >> 8) & 0xFF,
                source & 0xFF);
  IPmcNetworkAddress* result = pmc_create_network_address(&st);
  if (!result) return st;
  if ((st = result->set_address(text, destination->get_protocol(), destination->get_port())) != 0) {
    result->destroy();
    return st;
  }
  *out = result;
  addresses_.clear();
  have_addresses_ = false;
  return 0;
}

int32_t pmc_find_route_source(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  static std::mutex lock;
  static CPmcLocalTables* tables = nullptr;
  std::lock_guard<std::mutex> hold(lock);
  if (!tables) {
    tables = new (std::nothrow) CPmcLocalTables;
    if (!tables) return pmc::kNoMemory;
  }
  return tables->find_route_source(destination, out);
}
