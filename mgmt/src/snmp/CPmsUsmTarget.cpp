#include "snmp/CPmsUsmTarget.h"

#include <cstring>
#include <new>

#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
// Pass phrases are wiped, not just dropped.
void wipe(std::string* s) {
  if (!s->empty()) std::memset(s->data(), 0, s->size());
  s->clear();
}

int32_t store(std::string* s, const char* text) {
  wipe(s);
  try {
    if (text) *s = text;
  } catch (...) {
    return pmc::kNoMemory;
  }
  return 0;
}
}  // namespace

CPmsUsmTarget::CPmsUsmTarget() : engine_(pmc_create_byte_string()) {}

CPmsUsmTarget::~CPmsUsmTarget() {
  wipe(&auth_phrase_);
  wipe(&priv_phrase_);
  if (engine_) engine_->destroy();
}

int32_t CPmsUsmTarget::accept(IPmsTargetVisitor* visitor) {
  return visitor ? visitor->visit_usm_target(this) : pmc::kBadArgument;
}

int32_t CPmsUsmTarget::query(int32_t code, void** out) const {
  if (!out) return pmc::kBadArgument;
  auto* self = const_cast<CPmsUsmTarget*>(this);
  switch (code) {
    case 0: case 1: *out = static_cast<IPmsSnmpTarget*>(self); return 0;
    case 4: case 5: *out = static_cast<IPmsUsmTarget*>(self); return 0;
    default: *out = nullptr; return pmc::kNotSupported;
  }
}

int32_t CPmsUsmTarget::set_security_name(const char* text) {
  if (text && std::strlen(text) > kMaxSecurityName) return pmc::kBadArgument;
  return store(&name_, text);
}

int32_t CPmsUsmTarget::set_auth_pass_phrase(const char* text) { return store(&auth_phrase_, text); }
int32_t CPmsUsmTarget::set_priv_pass_phrase(const char* text) { return store(&priv_phrase_, text); }
int32_t CPmsUsmTarget::set_context_name(const char* text) { return store(&context_, text); }

int32_t CPmsUsmTarget::set_engine_id(const void* bytes, uint32_t length) {
  if (!engine_ && !(engine_ = pmc_create_byte_string())) return pmc::kNoMemory;
  if (!bytes || length == 0) return engine_->assign(nullptr, 0);
  return engine_->assign(bytes, length);
}

int32_t CPmsUsmTarget::copy_from(const IPmsSnmpTarget* other) {
  if (!other) return pmc::kBadArgument;
  int32_t st = copy_base_from(other);
  if (st != 0) return st;
  void* out = nullptr;
  if (other->query(5, &out) != 0 || !out) return pmc::kBadArgument;
  auto* o = static_cast<IPmsUsmTarget*>(out);
  if ((st = set_security_name(o->get_security_name())) != 0) return st;
  set_security_level(o->get_security_level());
  set_auth_protocol(o->get_auth_protocol());
  set_priv_protocol(o->get_priv_protocol());
  if ((st = set_auth_pass_phrase(o->get_auth_pass_phrase())) != 0) return st;
  if ((st = set_priv_pass_phrase(o->get_priv_pass_phrase())) != 0) return st;
  if ((st = set_context_name(o->get_context_name())) != 0) return st;
  const IPmcByteString* e = o->get_engine_id();
  return set_engine_id(e ? e->data() : nullptr, e ? e->length() : 0);
}

bool CPmsUsmTarget::is_equal(const IPmsSnmpTarget* other) const {
  void* out = nullptr;
  if (!other || other->query(5, &out) != 0 || !out) return false;
  auto* o = static_cast<IPmsUsmTarget*>(out);
  return name_ == o->get_security_name() && level_ == o->get_security_level() &&
         auth_ == o->get_auth_protocol() && priv_ == o->get_priv_protocol() &&
         auth_phrase_ == o->get_auth_pass_phrase() && priv_phrase_ == o->get_priv_pass_phrase() &&
         context_ == o->get_context_name();
}

IPmsSnmpTarget* CPmsUsmTarget::make_empty(int32_t* status) const { return pmc_create_usm_target(status); }

IPmsSnmpTarget* pmc_create_usm_target(int32_t* status) {
  auto* t = new (std::nothrow) CPmsUsmTarget;
  if (t && !t->get_engine_id()) {
    t->destroy();
    t = nullptr;
  }
  pmc::put_status(status, t ? 0 : pmc::kNoMemory);
  return t;
}
