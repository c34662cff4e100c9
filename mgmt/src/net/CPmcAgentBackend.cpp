#include "net/CPmcAgentBackend.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "util/PmcStatus.h"

namespace {
struct MibObject {
  UINT ids[11];
  UINT length;
};
// By table index; 0 is empty and 14 ends a request list.
const MibObject kObjects[] = {
    {{}, 0},
    {{1, 3, 6, 1, 2, 1, 2, 1}, 8},            // ifNumber
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 1}, 10},     // ifIndex
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 2}, 10},     // ifDescr
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 3}, 10},     // ifType
    {{1, 3, 6, 1, 2, 1, 4, 20, 1, 1}, 10},    // ipAdEntAddr
    {{1, 3, 6, 1, 2, 1, 4, 20, 1, 2}, 10},    // ipAdEntIfIndex
    {{1, 3, 6, 1, 2, 1, 4, 20, 1, 3}, 10},    // ipAdEntNetMask
    {{1, 3, 6, 1, 2, 1, 4, 20, 1, 4}, 10},    // ipAdEntBcastAddr
    {{1, 3, 6, 1, 2, 1, 4, 21, 1, 1}, 10},    // ipRouteDest
    {{1, 3, 6, 1, 2, 1, 4, 21, 1, 2}, 10},    // ipRouteIfIndex
    {{1, 3, 6, 1, 2, 1, 4, 21, 1, 7}, 10},    // ipRouteNextHop
    {{1, 3, 6, 1, 2, 1, 4, 21, 1, 8}, 10},    // ipRouteType
    {{1, 3, 6, 1, 2, 1, 4, 21, 1, 11}, 11},   // ipRouteMask
};

void release_value(PmcAsnAny* v) {
  switch (v->asnType) {
    case pmc_asn::kOctetString:
    case pmc_asn::kSequence:
    case pmc_asn::kIpAddress:
    case pmc_asn::kOpaque:
      if (v->asnValue.string.dynamic) std::free(v->asnValue.string.stream);
      break;
    case pmc_asn::kObjectId:
      std::free(v->asnValue.object.ids);
      break;
    default:
      break;
  }
  std::memset(&v->asnValue, 0, sizeof v->asnValue);
  v->asnType = pmc_asn::kNull;
}

// First 4 octets of an IpAddress value as a host-order number.
uint32_t address_of(const PmcAsnAny& v) {
  if ((v.asnType != pmc_asn::kIpAddress && v.asnType != pmc_asn::kOctetString) || v.asnValue.string.length < 4 ||
      !v.asnValue.string.stream)
    return 0;
  const BYTE* b = v.asnValue.string.stream;
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

uint32_t number_of(const PmcAsnAny& v) { return v.asnValue.unsigned32; }
}  // namespace

CPmcAgentBackend::~CPmcAgentBackend() {
  if (module_) FreeLibrary(module_);
}

int32_t CPmcAgentBackend::load() {
  if (loaded_) return 0;
  if (!module_) module_ = LoadLibraryA(module_name_.c_str());
  if (!module_) return pmc::kSystemCall;
  init_ = reinterpret_cast<PFN_SnmpExtensionInit>(GetProcAddress(module_, "SnmpExtensionInit"));
  init_ex_ = reinterpret_cast<PFN_SnmpExtensionInitEx>(GetProcAddress(module_, "SnmpExtensionInitEx"));
  query_ = reinterpret_cast<PFN_SnmpExtensionQuery>(GetProcAddress(module_, "SnmpExtensionQuery"));
  trap_ = reinterpret_cast<PFN_SnmpExtensionTrap>(GetProcAddress(module_, "SnmpExtensionTrap"));
  if (!init_ || !init_ex_ || !query_ || !trap_) return pmc::kSystemCall;
  HANDLE trap_event = nullptr;
  PmcAsnOid view{0, nullptr};
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!init_(DWORD(now.tv_sec * 1000 + now.tv_nsec / 1000000), &trap_event, &view)) return pmc::kSystemCall;
  loaded_ = true;
  return 0;
}

int32_t CPmcAgentBackend::build_request(const std::vector<int>& indexes, PmcSnmpVarBindList* list) {
  list->list = nullptr;
  list->len = 0;
  size_t n = 0;
  while (n < indexes.size() && indexes[n] != 14) ++n;
  if (n == 0) return 0;
  list->list = static_cast<PmcSnmpVarBind*>(std::calloc(n, sizeof(PmcSnmpVarBind)));
  if (!list->list) return pmc::kNoMemory;
  for (size_t i = 0; i < n; ++i) {
    int k = indexes[i];
    if (k < 1 || k > 13) {
      release_request(list);
      return pmc::kBadArgument;
    }
    const MibObject& o = kObjects[k];
    PmcSnmpVarBind& b = list->list[i];
    b.name.ids = static_cast<UINT*>(std::calloc(o.length, sizeof(UINT)));
    if (!b.name.ids) {
      release_request(list);
      return pmc::kNoMemory;
    }
    std::memcpy(b.name.ids, o.ids, o.length * sizeof(UINT));
    b.name.idLength = o.length;
    b.value.asnType = pmc_asn::kNull;
    list->len = UINT(i + 1);
  }
  return 0;
}

void CPmcAgentBackend::release_request(PmcSnmpVarBindList* list) {
  if (!list->list) return;
  for (UINT i = 0; i < list->len; ++i) {
    std::free(list->list[i].name.ids);
    list->list[i].name.ids = nullptr;
    release_value(&list->list[i].value);
  }
  std::free(list->list);
  list->list = nullptr;
  list->len = 0;
}

int32_t CPmcAgentBackend::walk(const std::vector<int>& indexes,
                               const std::function<int32_t(const PmcSnmpVarBindList&)>& row) {
  if (!loaded_) return pmc::kNoCurrent;
  PmcSnmpVarBindList list;
  int32_t st = build_request(indexes, &list);
  if (st != 0) return st;
  const MibObject& column = kObjects[indexes[0]];
  for (int guard = 0; guard < 100000; ++guard) {
    int32_t status = 0, index = 0;
    if (!query_(pmc_asn::kGetNext, &list, &status, &index)) {
      release_request(&list);
      return pmc::kSystemCall;
    }
    const PmcAsnOid& name = list.list[0].name;
    UINT n = name.idLength < column.length ? name.idLength : column.length;
    bool under = name.ids && name.idLength >= column.length;
    for (UINT i = 0; under && i < n; ++i) under = name.ids[i] == column.ids[i];
    if (!under) break;
    if ((st = row(list)) != 0) {
      release_request(&list);
      return st;
    }
  }
  release_request(&list);
  return 0;
}

int32_t CPmcAgentBackend::route_table(PmcRouteTable* out) {
  out->clear();
  int32_t st = walk({9, 10, 11, 12, 13, 14}, [&](const PmcSnmpVarBindList& l) {
    if (l.len < 5) return int32_t(pmc::kSystemCall);
    out->push_back({address_of(l.list[0].value), address_of(l.list[4].value), address_of(l.list[2].value),
                    number_of(l.list[3].value), number_of(l.list[1].value)});
    return int32_t(0);
  });
  if (st != 0) out->clear();
  return st;
}

int32_t CPmcAgentBackend::interface_count(uint32_t* out) {
  if (!loaded_) return pmc::kNoCurrent;
  PmcSnmpVarBindList list;
  int32_t st = build_request({1, 14}, &list);
  if (st != 0) return st;
  int32_t status = 0, index = 0;
  if (!query_(pmc_asn::kGetNext, &list, &status, &index)) {
    release_request(&list);
    return pmc::kSystemCall;
  }
  *out = number_of(list.list[0].value);
  release_request(&list);
  return 0;
}

int32_t CPmcAgentBackend::interface_table(PmcInterfaceTable* out) {
  out->clear();
  int32_t st = walk({2, 3, 4, 14}, [&](const PmcSnmpVarBindList& l) {
    if (l.len < 3) return int32_t(pmc::kSystemCall);
    const PmcAsnAny& d = l.list[1].value;
    std::string descr;
    if (d.asnType == pmc_asn::kOctetString && d.asnValue.string.stream)
      descr.assign(reinterpret_cast<const char*>(d.asnValue.string.stream), d.asnValue.string.length);
    out->push_back({descr, number_of(l.list[0].value), number_of(l.list[2].value)});
    return int32_t(0);
  });
  if (st != 0) out->clear();
  return st;
}

int32_t CPmcAgentBackend::address_table(PmcAddressTable* out) {
  out->clear();
  int32_t st = walk({5, 6, 7, 8, 14}, [&](const PmcSnmpVarBindList& l) {
    if (l.len < 4) return int32_t(pmc::kSystemCall);
    out->push_back({number_of(l.list[1].value), address_of(l.list[2].value), number_of(l.list[3].value),
                    address_of(l.list[0].value)});
    return int32_t(0);
  });
  if (st != 0) out->clear();
  return st;
}
