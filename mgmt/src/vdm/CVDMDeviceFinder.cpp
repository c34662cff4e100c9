#include "vdm/CVDMDeviceFinder.h"

#include <cstring>
#include <new>

#include "log/CPmcLogManager.h"
#include "snmp/CPmcFindDeviceSnmp.h"
#include "snmp/CPmcGetData.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"
#include "vdm/VDMDeviceIds.h"

namespace {
constexpr const char* kLog = "VDM";

const char* const kKnownPrefixes[] = {"1.3.6.1.4.1.66604.1.11.93", "1.3.6.1.4.1.66606.1.40.66604.93",
                                      "1.3.6.1.4.1.66604.1.111.101", "1.3.6.1.4.1.66604.1.11.93.2"};

bool matches_known_prefix(const char* identifier) {
  for (const char* prefix : kKnownPrefixes)
    if (vdm_is_under(identifier, prefix)) return true;
  return false;
}

bool begins_with_any(const char* identifier, const char (*slots)[64], int n) {
  for (int i = 0; i < n; ++i)
    if (slots[i][0] && std::strncmp(identifier, slots[i], std::strlen(slots[i])) == 0) return true;
  return false;
}

int32_t add_filter(char (*slots)[64], const char* prefix) {
  if (!prefix) return pmc::kBadArgument;
  // A cut prefix would select other devices.
  if (std::strlen(prefix) > 63) return pmc::kBadArgument;
  for (int i = 0; i < CVDMDeviceFinder::kFilters; ++i) {
    if (!slots[i][0]) {
      std::strcpy(slots[i], prefix);
      return 0;
    }
  }
  return 0;
}
}  // namespace

CVDMDeviceFinder::~CVDMDeviceFinder() { release_results(); }

void CVDMDeviceFinder::release_results() {
  if (request_) request_->destroy();
  request_ = nullptr;
  while (first_) {
    Entry* next = first_->next;
    delete first_;
    first_ = next;
  }
  have_results_ = false;
  count_ = position_ = 0;
}

int32_t CVDMDeviceFinder::set_community(const char* text) {
  if (!text || std::strlen(text) > 255) return pmc::kBadArgument;
  std::strcpy(community_, text);
  return 0;
}

int32_t CVDMDeviceFinder::prepare(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm,
                                  uint32_t timeout, uint32_t retries, uint32_t max_size) {
  release_results();
  if (!address || !usm) return pmc::kBadArgument;
  int32_t status = 0;
  CPmcFindDeviceSnmp* request = pmc_create_find_device_snmp(&status);
  if (!request) {
    pmc_log(kLog, PMC_LOG_ERROR, "pmc_create_find_device_snmp()");
    return status;
  }
  request_ = request;
  int32_t kind = 0;
  if ((status = request->get_protocol(address, &kind)) != 0) return status;
  if (kind != protocol) return pmc::kBadArgument;
  connection_.take(protocol, usm, timeout, retries, max_size);
  if (community_[0]) request->set_community(community_);
  status = connection_.init_request(request, address);
  if (status != 0) {
    pmc_log(kLog, PMC_LOG_ERROR, "m_pFindDeviceSnmp->init()");
    return status;
  }
  have_results_ = true;
  return 0;
}

bool CVDMDeviceFinder::admitted(const char* identifier) const {
  if (!matches_known_prefix(identifier) && !vdm_has_vendor_suffix(identifier)) return false;
  if (include_[0][0] && !begins_with_any(identifier, include_, kFilters)) return false;
  if (exclude_[0][0] && begins_with_any(identifier, exclude_, kFilters)) return false;
  return true;
}

void CVDMDeviceFinder::read_device_name(const char* address, char* name, size_t size) const {
  name[0] = 0;
  int32_t status = 0;
  PmcHolder<CPmcGetData> g(pmc_create_get_data(&status));
  if (!g.get()) {
    pmc_log(kLog, PMC_LOG_ERROR, "pmc_create_get_data()");
    return;
  }
  if (community_[0]) g->set_community(community_);
  if (connection_.init_request(g.get(), address) != 0) {
    pmc_log(kLog, PMC_LOG_ERROR, "pGetData->init()");
    return;
  }
  if (g->add_oid_string("1.3.6.1.2.1.1.5", true) != 0) {
    pmc_log(kLog, PMC_LOG_ERROR, "pGetData->add_oid_string()");
    return;
  }
  pmc_log(kLog, PMC_LOG_INFO, "add : %s", "1.3.6.1.2.1.1.5");
  char buffer[256] = {};
  if (g->get_data(buffer, sizeof buffer) != 0) buffer[0] = 0;
  pmc_log(kLog, PMC_LOG_INFO, "get : %s", buffer);
  // A device's name longer than the entry's field is cut.
  size_t n = strnlen(buffer, size - 1);
  std::memcpy(name, buffer, n);
  name[n] = 0;
}

int32_t CVDMDeviceFinder::search(int* count) {
  if (!count) return pmc::kBadArgument;
  *count = 0;
  if (!request_ || !have_results_) return pmc::kNoCurrent;
  int32_t status = request_->add_oid_string("1.3.6.1.2.1.1.2");
  if (status != 0) {
    pmc_log(kLog, PMC_LOG_ERROR, "m_pFindDeviceSnmp->add_oid_string()");
    return status;
  }
  pmc_log(kLog, PMC_LOG_INFO, "add : %s", "1.3.6.1.2.1.1.2");
  IPmsSnmpPacketList* answers = nullptr;
  if ((status = request_->send_broad_cast(&answers)) != 0) {
    pmc_log(kLog, PMC_LOG_ERROR, "m_pFindDeviceSnmp->send_broad_cast()");
    return status;
  }
  PmcHolder<IPmsSnmpPacketList> hold(answers);
  auto* it = answers->create_iterator(&status);
  if (!it) return status;
  for (; answers->current(it); it = answers->next(it)) {
    IPmsSnmpPacket* p = answers->current(it);
    const IPmcNetworkAddress* from = p->get_target() ? p->get_target()->get_address() : nullptr;
    const char* host = from && from->get_host() ? from->get_host() : "";
    char identifier[256] = {};
    IPmsVarBindList* b = p->get_pdu() ? p->get_pdu()->get_bindings() : nullptr;
    if (b && b->count() > 0 && b->get(0)->get_value()) {
      PmcHolder<IPmcByteString> t(b->get(0)->get_value()->to_text_object(nullptr));
      if (t.get() && t->data()) std::memcpy(identifier, t->data(), t->length() < 255 ? t->length() : 255);
    }
    pmc_log(kLog, PMC_LOG_INFO, "get : %s", identifier);
    if (!admitted(identifier)) continue;
    // An identifier or address that does not fit its field would name another device.
    if (std::strlen(identifier) > 63 || std::strlen(host) > 63) {
      pmc_log(kLog, PMC_LOG_WARN, "device %.63s not listed: identifier or address too long", host);
      continue;
    }
    auto* e = new (std::nothrow) Entry{};
    if (!e) {
      answers->destroy_iterator(it);
      return pmc::kNoMemory;
    }
    std::strcpy(e->object_id, identifier);
    std::strcpy(e->address, host);
    read_device_name(host, e->name, sizeof e->name);
    e->next = first_;
    first_ = e;
    ++count_;
  }
  answers->destroy_iterator(it);
  *count = count_;
  return 0;
}

bool CVDMDeviceFinder::next_device(char* address, char* name, char* reserved, char* object_id) {
  if (!address || !name || !reserved || !object_id) return false;
  if (!have_results_ || position_ >= count_) return false;
  Entry* e = first_;
  for (int32_t i = 0; e && i < position_; ++i) e = e->next;
  if (!e) return false;
  std::memcpy(address, e->address, sizeof e->address);
  std::memcpy(name, e->name, sizeof e->name);
  reserved[0] = 0;
  std::memcpy(object_id, e->object_id, sizeof e->object_id);
  ++position_;
  return true;
}

int32_t CVDMDeviceFinder::add_include(const char* prefix) { return add_filter(include_, prefix); }
int32_t CVDMDeviceFinder::add_exclude(const char* prefix) { return add_filter(exclude_, prefix); }
void CVDMDeviceFinder::clear_include() { std::memset(include_, 0, sizeof include_); }
void CVDMDeviceFinder::clear_exclude() { std::memset(exclude_, 0, sizeof exclude_); }
void CVDMDeviceFinder::reset_position() {
  if (have_results_) position_ = 0;
}
