// Stand-in for the MIB-II extension agent: answers GETNEXT over ifNumber and
// the interface, address and route tables, read from this machine through
// the platform's IP Helper layer.
#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "net/PmcSnmpExtension.h"
#include "platform/export.h"
#include "platform/iphlpapi.h"

namespace {
// The type decides which member counts: bytes for octet strings and addresses, number for the
// rest.
struct Value {
  BYTE type;
  uint32_t number;
  std::vector<BYTE> bytes;
};
using Oid = std::vector<UINT>;

// Asks twice: the first call, without a buffer, must fail with ERROR_INSUFFICIENT_BUFFER and give
// the size, and the second fills the block. A missing function, or a table that outgrew the block
// between the calls, gives null, and build_view then leaves that table out.
template <class Table>
std::unique_ptr<uint8_t[]> read(const char* name) {
  using Fn = DWORD (*)(Table*, ULONG*, BOOL);
  auto fn = reinterpret_cast<Fn>(pel_iphlpapi_proc(name));
  ULONG size = 0;
  if (!fn || fn(nullptr, &size, TRUE) != ERROR_INSUFFICIENT_BUFFER) return nullptr;
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]());
  if (fn(reinterpret_cast<Table*>(block.get()), &size, TRUE) != 0) return nullptr;
  return block;
}

// Takes base by value, so the caller's prefix can be used again for the next name.
Oid with(Oid base, std::initializer_list<UINT> tail) {
  base.insert(base.end(), tail);
  return base;
}

void add_address_index(Oid* oid, uint32_t network_order) {
  const BYTE* b = reinterpret_cast<const BYTE*>(&network_order);
  for (int i = 0; i < 4; ++i) oid->push_back(b[i]);
}

Value ip(uint32_t network_order) {
  const BYTE* b = reinterpret_cast<const BYTE*>(&network_order);
  return {pmc_asn::kIpAddress, 0, std::vector<BYTE>(b, b + 4)};
}
Value num(BYTE type, uint32_t n) { return {type, n, {}}; }

// Vectors compare element by element, so the map is sorted in the order GETNEXT walks. Column
// comes before row index in each name, hence a walk sees one column for all rows before the next
// column begins.
std::map<Oid, Value> build_view() {
  std::map<Oid, Value> view;
  const Oid if_entry = {1, 3, 6, 1, 2, 1, 2, 2, 1};
  const Oid addr_entry = {1, 3, 6, 1, 2, 1, 4, 20, 1};
  const Oid route_entry = {1, 3, 6, 1, 2, 1, 4, 21, 1};
  if (auto block = read<PEL_IFTABLE>("GetIfTable")) {
    auto* t = reinterpret_cast<PEL_IFTABLE*>(block.get());
    view[{1, 3, 6, 1, 2, 1, 2, 1, 0}] = num(pmc_asn::kInteger, t->dwNumEntries);
    for (DWORD i = 0; i < t->dwNumEntries; ++i) {
      const PEL_IFROW& r = t->table[i];
      view[with(if_entry, {1, r.dwIndex})] = num(pmc_asn::kInteger, r.dwIndex);
      // The description is taken by its length field, not up to a terminating zero.
      view[with(if_entry, {2, r.dwIndex})] = {pmc_asn::kOctetString, 0,
                                              std::vector<BYTE>(r.bDescr, r.bDescr + r.dwDescrLen)};
      view[with(if_entry, {3, r.dwIndex})] = num(pmc_asn::kInteger, r.dwType);
    }
  }
  if (auto block = read<PEL_IPADDRTABLE>("GetIpAddrTable")) {
    auto* t = reinterpret_cast<PEL_IPADDRTABLE*>(block.get());
    for (DWORD i = 0; i < t->dwNumEntries; ++i) {
      const PEL_IPADDRROW& r = t->table[i];
      for (UINT column = 1; column <= 4; ++column) {
        Oid o = with(addr_entry, {column});
        add_address_index(&o, r.dwAddr);
        view[o] = column == 1 ? ip(r.dwAddr) : column == 2 ? num(pmc_asn::kInteger, r.dwIndex)
                : column == 3 ? ip(r.dwMask) : num(pmc_asn::kInteger, r.dwBCastAddr);
      }
    }
  }
  if (auto block = read<PEL_IPFORWARDTABLE>("GetIpForwardTable")) {
    auto* t = reinterpret_cast<PEL_IPFORWARDTABLE*>(block.get());
    for (DWORD i = 0; i < t->dwNumEntries; ++i) {
      const PEL_IPFORWARDROW& r = t->table[i];
      struct Column {
        UINT id;
        Value v;
      };
      for (const Column& c : {Column{1, ip(r.dwForwardDest)}, Column{2, num(pmc_asn::kInteger, r.dwForwardIfIndex)},
                              Column{7, ip(r.dwForwardNextHop)}, Column{8, num(pmc_asn::kInteger, r.dwForwardType)},
                              Column{11, ip(r.dwForwardMask)}}) {
        Oid o = with(route_entry, {c.id});
        add_address_index(&o, r.dwForwardDest);
        view.emplace(o, c.v);  // MIB-II indexes routes by destination only
      }
    }
  }
  return view;
}

// Strings are freed only when marked dynamic. The memset clears the pointer and the type, so
// nothing released can be reached through the value again.
void free_value(PmcAsnAny* v) {
  if (v->asnType == pmc_asn::kOctetString || v->asnType == pmc_asn::kIpAddress) {
    if (v->asnValue.string.dynamic) std::free(v->asnValue.string.stream);
  } else if (v->asnType == pmc_asn::kObjectId) {
    std::free(v->asnValue.object.ids);
  }
  std::memset(v, 0, sizeof *v);
}

bool set_name(PmcSnmpVarBind* b, const Oid& name) {
  // At least one element is requested, so a null result can only mean that memory ran out. The old
  // ids are freed after that test, and a failure leaves the name as it was.
  UINT* ids = static_cast<UINT*>(std::calloc(name.size() ? name.size() : 1, sizeof(UINT)));
  if (!ids) return false;
  std::memcpy(ids, name.data(), name.size() * sizeof(UINT));
  std::free(b->name.ids);
  b->name.ids = ids;
  b->name.idLength = UINT(name.size());
  return true;
}
}  // namespace

PEL_EXPORT BOOL SnmpExtensionInit(DWORD, HANDLE* trap_event, PmcAsnOid* view) {
  // No event is offered, in keeping with SnmpExtensionTrap, which has nothing to report.
  if (trap_event) *trap_event = nullptr;
  if (view) *view = {0, nullptr};
  return TRUE;
}

PEL_EXPORT BOOL SnmpExtensionInitEx(PmcAsnOid* view) {
  if (view) *view = {0, nullptr};
  return FALSE;
}

PEL_EXPORT BOOL SnmpExtensionQuery(BYTE request, PmcSnmpVarBindList* list, int32_t* error_status,
                                   int32_t* error_index) {
  if (request != pmc_asn::kGetNext || !list) return FALSE;
  // Built anew for each request, so an answer reflects the tables at that moment.
  std::map<Oid, Value> view = build_view();
  for (UINT i = 0; i < list->len; ++i) {
    PmcSnmpVarBind* b = &list->list[i];
    Oid name(b->name.ids, b->name.ids + b->name.idLength);
    // Finds the first name strictly greater than the one given, which need not exist itself.
    // Asking with 1.3.6.1.2.1.2.1.0 leads to the first name under 1.3.6.1.2.1.2.2.1, and an empty
    // name to the start of the view.
    auto next = view.upper_bound(name);
    // Must run before asnType is overwritten, because the old type decides what is freed.
    free_value(&b->value);
    if (next == view.end()) {
      // Past the end of the view: a name outside every table.
      if (!set_name(b, {1, 3, 6, 1, 2, 1, 99})) return FALSE;
      b->value.asnType = pmc_asn::kNull;
      continue;
    }
    if (!set_name(b, next->first)) return FALSE;
    const Value& v = next->second;
    b->value.asnType = v.type;
    if (v.type == pmc_asn::kOctetString || v.type == pmc_asn::kIpAddress) {
      // Allocated with malloc to match the free in free_value, and never with size 0, so null
      // means failure.
      BYTE* stream = static_cast<BYTE*>(std::malloc(v.bytes.size() ? v.bytes.size() : 1));
      if (!stream) return FALSE;
      if (!v.bytes.empty()) std::memcpy(stream, v.bytes.data(), v.bytes.size());
      b->value.asnValue.string = {stream, UINT(v.bytes.size()), TRUE};
    } else {
      b->value.asnValue.unsigned32 = v.number;
    }
  }
  // Running past the end is no error; only the returned name and the null type show it.
  if (error_status) *error_status = 0;
  if (error_index) *error_index = 0;
  return TRUE;
}

PEL_EXPORT BOOL SnmpExtensionTrap(PmcAsnOid*, int32_t*, int32_t*, uint32_t*, PmcSnmpVarBindList*) { return FALSE; }
