#include "snmp/CPmsCommunityTarget.h"

#include <cstring>
#include <new>

#include "util/PmcStatus.h"

CPmsCommunityTarget::~CPmsCommunityTarget() {
  // A community is a secret: leave nothing of it behind.
  if (!community_.empty()) std::memset(community_.data(), 0, community_.size());
}

int32_t CPmsCommunityTarget::accept(IPmsTargetVisitor* visitor) {
  return visitor ? visitor->visit_community_target(this) : pmc::kBadArgument;
}

void CPmsCommunityTarget::clear() { set_community(nullptr); }

int32_t CPmsCommunityTarget::set_community(const char* text) {
  if (!community_.empty()) std::memset(community_.data(), 0, community_.size());
  community_.clear();
  has_ = text != nullptr;
  if (text) {
    try {
      community_ = text;
    } catch (...) {
      has_ = false;
      return pmc::kNoMemory;
    }
  }
  return 0;
}

int32_t CPmsCommunityTarget::query(int32_t code, void** out) const {
  if (!out) return pmc::kBadArgument;
  auto* self = const_cast<CPmsCommunityTarget*>(this);
  switch (code) {
    case 0: case 1: *out = static_cast<IPmsSnmpTarget*>(self); return 0;
    case 2: case 3: *out = static_cast<IPmsCommunityTarget*>(self); return 0;
    default: *out = nullptr; return pmc::kNotSupported;
  }
}

int32_t CPmsCommunityTarget::copy_from(const IPmsSnmpTarget* other) {
  if (!other) return pmc::kBadArgument;
  int32_t st = copy_base_from(other);
  if (st != 0) return st;
  void* out = nullptr;
  if (other->query(3, &out) != 0 || !out) return pmc::kBadArgument;
  return set_community(static_cast<IPmsCommunityTarget*>(out)->get_community());
}

bool CPmsCommunityTarget::is_equal(const IPmsSnmpTarget* other) const {
  void* out = nullptr;
  if (!other || other->query(3, &out) != 0 || !out) return false;
  const char* theirs = static_cast<IPmsCommunityTarget*>(out)->get_community();
  const char* mine = get_community();
  if (!mine || !theirs) return !mine && !theirs;
  return std::strcmp(mine, theirs) == 0;
}

IPmsSnmpTarget* CPmsCommunityTarget::make_empty(int32_t* status) const { return pmc_create_community_target(status); }

IPmsSnmpTarget* pmc_create_community_target(int32_t* status) {
  auto* t = new (std::nothrow) CPmsCommunityTarget;
  pmc::put_status(status, t ? 0 : pmc::kNoMemory);
  return t;
}

IPmsSnmpTarget* pmc_create_target(int32_t kind, int32_t* status) {
  if (kind != 0) {
    pmc::put_status(status, pmc::kBadArgument);
    return nullptr;
  }
  return pmc_create_community_target(status);
}
