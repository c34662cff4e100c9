#include "snmp/CPmsSnmpTarget.h"

#include "util/PmcStatus.h"

CPmsSnmpTarget::~CPmsSnmpTarget() {
  if (address_) address_->destroy();
}

int32_t CPmsSnmpTarget::set_address(const IPmcNetworkAddress* address) {
  if (address == address_) return 0;
  if (address_) address_->destroy();
  address_ = nullptr;
  if (!address) return 0;
  return address->clone(&address_);
}

int32_t CPmsSnmpTarget::copy_base_from(const IPmsSnmpTarget* other) {
  if (!other) return pmc::kBadArgument;
  int32_t st = set_address(other->get_address());
  if (st != 0) return st;
  version_ = other->get_version();
  time_out_ = other->get_time_out();
  retries_ = other->get_retries();
  max_size_ = other->get_max_message_size();
  local_port_ = other->get_local_port();
  return 0;
}

IPmsSnmpTarget* CPmsSnmpTarget::clone(int32_t* status) const {
  IPmsSnmpTarget* t = make_empty(status);
  if (!t) return nullptr;
  int32_t st = t->copy_from(this);
  if (st != 0) {
    t->destroy();
    pmc::put_status(status, st);
    return nullptr;
  }
  pmc::put_status(status, 0);
  return t;
}
