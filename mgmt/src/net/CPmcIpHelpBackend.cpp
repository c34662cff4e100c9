#include "net/CPmcIpHelpBackend.h"

#include <arpa/inet.h>

#include <memory>
#include <new>

#include "util/PmcStatus.h"

namespace {
// Asks for the size, then reads the table into a block of that size.
template <class Table, class Fn>
int32_t read_table(Fn fn, std::unique_ptr<uint8_t[]>* block) {
  ULONG size = 0;
  DWORD r = fn(nullptr, &size, TRUE);
  if (r != ERROR_INSUFFICIENT_BUFFER) return r == 0 ? pmc::kNotFound : pmc::kSystemCall;
  block->reset(new (std::nothrow) uint8_t[size]());
  if (!*block) return pmc::kNoMemory;
  if (fn(reinterpret_cast<Table*>(block->get()), &size, TRUE) != 0) return pmc::kSystemCall;
  return 0;
}
}  // namespace

int32_t CPmcIpHelpBackend::load() {
  if (loaded_) return 0;
  PmcProcSource source = source_ ? source_ : &pel_iphlpapi_proc;
  forward_ = reinterpret_cast<PFN_GetIpForwardTable>(source("GetIpForwardTable"));
  count_ = reinterpret_cast<PFN_GetNumberOfInterfaces>(source("GetNumberOfInterfaces"));
  if_table_ = reinterpret_cast<PFN_GetIfTable>(source("GetIfTable"));
  addr_table_ = reinterpret_cast<PFN_GetIpAddrTable>(source("GetIpAddrTable"));
  if (!forward_ || !count_ || !if_table_ || !addr_table_) return pmc::kSystemCall;
  loaded_ = true;
  return 0;
}

int32_t CPmcIpHelpBackend::route_table(PmcRouteTable* out) {
  out->clear();
  std::unique_ptr<uint8_t[]> block;
  int32_t st = read_table<PEL_IPFORWARDTABLE>(forward_, &block);
  if (st != 0) return st;
  auto* t = reinterpret_cast<PEL_IPFORWARDTABLE*>(block.get());
  for (DWORD i = 0; i < t->dwNumEntries; ++i) {
    const PEL_IPFORWARDROW& r = t->table[i];
    out->push_back({ntohl(r.dwForwardDest), ntohl(r.dwForwardMask), ntohl(r.dwForwardNextHop), r.dwForwardType,
                    r.dwForwardIfIndex});
  }
  return 0;
}

int32_t CPmcIpHelpBackend::interface_count(uint32_t* out) {
  DWORD n = 0;
  if (count_(&n) != 0) return pmc::kSystemCall;
  *out = n;
  return 0;
}

int32_t CPmcIpHelpBackend::interface_table(PmcInterfaceTable* out) {
  out->clear();
  std::unique_ptr<uint8_t[]> block;
  int32_t st = read_table<PEL_IFTABLE>(if_table_, &block);
  if (st != 0) return st;
  auto* t = reinterpret_cast<PEL_IFTABLE*>(block.get());
  for (DWORD i = 0; i < t->dwNumEntries; ++i) {
    const PEL_IFROW& r = t->table[i];
    DWORD n = r.dwDescrLen < sizeof r.bDescr ? r.dwDescrLen : sizeof r.bDescr;
    out->push_back({std::string(reinterpret_cast<const char*>(r.bDescr), n), r.dwIndex, r.dwType});
  }
  return 0;
}

int32_t CPmcIpHelpBackend::address_table(PmcAddressTable* out) {
  out->clear();
  std::unique_ptr<uint8_t[]> block;
  int32_t st = read_table<PEL_IPADDRTABLE>(addr_table_, &block);
  if (st != 0) return st;
  auto* t = reinterpret_cast<PEL_IPADDRTABLE*>(block.get());
  for (DWORD i = 0; i < t->dwNumEntries; ++i) {
    const PEL_IPADDRROW& r = t->table[i];
    out->push_back({r.dwIndex, ntohl(r.dwMask), r.dwBCastAddr, ntohl(r.dwAddr)});
  }
  return 0;
}
