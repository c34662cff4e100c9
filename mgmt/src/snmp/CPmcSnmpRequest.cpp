#include "snmp/CPmcSnmpRequest.h"

#include <strings.h>

#include <cstring>

#include "net/IPmcResolver.h"
#include "snmp/CPmsCommunityTarget.h"
#include "snmp/CPmsUsmTarget.h"
#include "snmp/PmsValueFactory.h"
#include "util/CPmcSnmpSettings.h"
#include "util/PmcStatus.h"

CPmcSnmpRequest::CPmcSnmpRequest() {
  const std::string& community = CPmcSnmpSettings::get().read_community;
  std::memcpy(community_, community.data(), std::min(community.size(), sizeof community_ - 1));
}

CPmcSnmpRequest::~CPmcSnmpRequest() {
  release_fields();
  explicit_bzero(community_, sizeof community_);
}

void CPmcSnmpRequest::release_fields() {
  if (pdu_) pdu_->destroy();
  if (community_target_) community_target_->destroy();
  if (user_target_) user_target_->destroy();
  if (address_) address_->destroy();
  pdu_ = nullptr;
  community_target_ = user_target_ = nullptr;
  address_ = nullptr;
}

int32_t CPmcSnmpRequest::set_community(const char* text) {
  if (!text) return pmc::kBadArgument;
  size_t n = strnlen(text, sizeof community_ - 1);
  explicit_bzero(community_, sizeof community_);
  std::memcpy(community_, text, n);
  return int32_t(n + 1);
}

int32_t CPmcSnmpRequest::get_protocol(const char* address, int32_t* protocol) {
  return pmc_get_protocol(address, protocol);
}

int32_t CPmcSnmpRequest::init(const char* address, int32_t protocol, uint16_t port, int32_t version,
                              const char* security_name, int32_t value1, int32_t value2, int32_t value3,
                              const char* text1, const char* text2, const char* text3, int32_t time_out,
                              int32_t retries, uint32_t max_size) {
  // A second init must not leak the first one's objects.
  release_fields();
  int32_t status = 0;
  address_ = pmc_create_network_address(&status);
  if (!address_) return status;
  if ((status = address_->set_address(address, protocol, port)) != 0) return status;
  int32_t p = address_->get_protocol();
  uint32_t limit = (p == 1 || p == 4) ? 1400 : 546;
  if (max_size == 0 || max_size > limit) max_size = limit;
  version_ = version;
  IPmsSnmpTarget* target = nullptr;
  if (version == 2) {
    target = user_target_ = pmc_create_usm_target(&status);
    if (!target) return status;
    target->set_time_out(time_out);
    target->set_retries(retries);
    target->set_version(2);
    if ((status = target->set_address(address_)) != 0) return status;
    void* out = nullptr;
    target->query(5, &out);
    auto* usm = static_cast<IPmsUsmTarget*>(out);
    if (security_name && strnlen(security_name, 33) <= 32) usm->set_security_name(security_name);
    usm->set_security_level(value1);
    usm->set_auth_protocol(value2);
    usm->set_priv_protocol(value3);
    usm->set_auth_pass_phrase(text1);
    usm->set_priv_pass_phrase(text2);
    usm->set_context_name(text3);
  } else {
    target = community_target_ = pmc_create_community_target(&status);
    if (!target) return status;
    target->set_time_out(time_out);
    target->set_retries(retries);
    // The printers answer v1 for version code 1 as well.
    target->set_version(0);
    void* out = nullptr;
    target->query(3, &out);
    if ((status = static_cast<IPmsCommunityTarget*>(out)->set_community(community_)) != 0) return status;
    if ((status = target->set_address(address_)) != 0) return status;
  }
  target->set_max_message_size(max_size);
  pdu_ = pmc_create_pdu(&status);
  return pdu_ ? 0 : status;
}

int32_t CPmcSnmpRequest::add_oid(const char* text, bool add_zero) {
  if (!pdu_) return pmc::kNoCurrent;
  int32_t status = 0;
  IPmsObjectId* oid = pmc_create_object_id_from_text(text, &status);
  if (!oid) return status ? status : pmc::kBadArgument;
  if (add_zero && (status = oid->append_subid(0)) != 0) {
    oid->as_value()->destroy();
    return status;
  }
  status = pdu_->add(oid, nullptr);
  if (status != 0) oid->as_value()->destroy();
  return status;
}
