#include "snmp/CPmsValueBase.h"

#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
// A new byte string that fill(string) wrote; null with the status on failure.
template <class Fill>
IPmcByteString* filled_string(Fill fill, int32_t* status) {
  int32_t st = 0;
  IPmcByteString* s = pmc_create_byte_string(&st);
  if (!s) {
    pmc::put_status(status, st);
    return nullptr;
  }
  if ((st = fill(s)) != 0) {
    s->destroy();
    pmc::put_status(status, st);
    return nullptr;
  }
  pmc::put_status(status, 0);
  return s;
}
}  // namespace

IPmsSmiValue* CPmsValueBase::clone(int32_t* status) const {
  IPmsSmiValue* copy = pmc_create_value(tag(), status);
  if (!copy) return nullptr;
  int32_t r = copy->assign(this);
  if (r != 0) {
    copy->destroy();
    pmc::put_status(status, r);
    return nullptr;
  }
  pmc::put_status(status, 0);
  return copy;
}

int32_t CPmsValueBase::answer(uint32_t id, uint32_t mine, void* self, void** out) {
  if (id != mine) return pmc::kUnknownInterface;
  *out = self;
  return 0;
}

int32_t CPmsValueBase::query_interface(uint32_t id, void** out) {
  if (!out) return pmc::kBadArgument;
  *out = nullptr;
  if (id == kPmsTypeValueBase || id == kPmsTypeValueBaseShort) {
    *out = static_cast<CPmsValueBase*>(this);
    return 0;
  }
  return pmc::kUnknownInterface;
}

int32_t CPmsValueBase::get_integer(int32_t* status) const {
  pmc::put_status(status, pmc::kNotSupported);
  return -1;
}

uint32_t CPmsValueBase::get_unsigned(int32_t* status) const {
  pmc::put_status(status, pmc::kNotSupported);
  return 0xFFFFFFFFu;
}

IPmcByteString* CPmsValueBase::to_text_object(int32_t* status) const {
  return filled_string([this](IPmcByteString* s) { return to_text(s); }, status);
}

const uint8_t* CPmsValueBase::get_octets(uint32_t* length, int32_t* status) const {
  if (length) *length = 0;
  pmc::put_status(status, pmc::kNotSupported);
  return nullptr;
}

IPmcByteString* CPmsValueBase::to_octets_object(int32_t* status) const {
  return filled_string([this](IPmcByteString* s) { return copy_octets(s); }, status);
}

int32_t CPmsValueBase::copy_octets(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  uint32_t n = 0;
  int32_t st = 0;
  const uint8_t* p = get_octets(&n, &st);
  if (st != 0) return st;
  return out->assign(p, n);
}

uint16_t CPmsValueBase::get_port(int32_t* status) const {
  pmc::put_status(status, pmc::kNotSupported);
  return 0xFFFF;
}

uint32_t CPmsValueBase::get_high(int32_t* status) const {
  pmc::put_status(status, pmc::kNotSupported);
  return 0xFFFFFFFFu;
}

uint32_t CPmsValueBase::get_low(int32_t* status) const {
  pmc::put_status(status, pmc::kNotSupported);
  return 0xFFFFFFFFu;
}

int32_t CPmsValueBase::set_from_text_object(const IPmcByteString* text) {
  if (!text) return set_from_text(nullptr);
  return set_from_text(text->length() ? text->data() : "");
}

int32_t CPmsValueBase::set_from_octets_object(const IPmcByteString* bytes) {
  if (!bytes) return pmc::kBadArgument;
  return set_octets(bytes->data(), bytes->length());
}

uint32_t CPmsValueBase::element_at(int32_t, int32_t* status) const {
  pmc::put_status(status, pmc::kNotSupported);
  return 0xFFFFFFFFu;
}

int32_t CPmsValueBase::set_oid_to_index(IPmsObjectId* oid, bool implied) const {
  if (!oid) return pmc::kBadArgument;
  int32_t r = oid->set_text("");
  if (r != 0) return r;
  return append_index_to(oid, implied);
}

int32_t pms_index_subid(const IPmsObjectId* oid, int32_t i, uint32_t* out) {
  if (i >= oid->subid_count()) return pmc::kNotFound;
  int32_t st = 0;
  *out = const_cast<IPmsObjectId*>(oid)->as_value()->element_at(i, &st);
  return st;
}
