#include "snmp/CPmsOctetString.h"

#include <cstring>
#include <new>
#include <vector>

#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

const CPmsOctetString* pms_octet_part(const IPmsSmiValue* other, int32_t tag) {
  if (!other || other->tag() != tag) return nullptr;
  void* out = nullptr;
  const_cast<IPmsSmiValue*>(other)->query_interface(kPmsTypeBase + pms_tag::kOctetString, &out);
  return static_cast<const CPmsOctetString*>(out);
}

CPmsOctetString::~CPmsOctetString() { delete[] data_; }

int32_t CPmsOctetString::init() {
  uint32_t n = fixed_size();
  if (n == 0) return 0;
  uint8_t zero[16] = {};
  return store(zero, n);
}

int32_t CPmsOctetString::accept(IPmsValueVisitor* v) {
  return v ? v->visit_octet_string(this) : pmc::kBadArgument;
}

int32_t CPmsOctetString::store(const void* data, uint32_t n) {
  if (n > capacity_) {
    uint64_t cap = (uint64_t(n) / 128 + 1) * 128;
    if (cap > 0xFFFFFFFFu) return pmc::kNoMemory;
    auto* block = new (std::nothrow) uint8_t[cap];
    if (!block) return pmc::kNoMemory;
    if (n) std::memcpy(block, data, n);
    delete[] data_;
    data_ = block;
    capacity_ = uint32_t(cap);
  } else if (n) {
    std::memmove(data_, data, n);
  }
  length_ = n;
  return 0;
}

int32_t CPmsOctetString::assign(const IPmsSmiValue* other) {
  const CPmsOctetString* o = pms_octet_part(other, tag());
  if (!o) return pmc::kBadArgument;
  if (o == this) return 0;
  return store(o->data_, o->length_);
}

void CPmsOctetString::clear() {
  length_ = 0;
  init();
}

bool CPmsOctetString::equals(const IPmsSmiValue* other) const {
  const CPmsOctetString* o = pms_octet_part(other, tag());
  return o && o->length_ == length_ && (length_ == 0 || std::memcmp(o->data_, data_, length_) == 0);
}

int32_t CPmsOctetString::query_interface(uint32_t id, void** out) {
  if (out && id == kPmsTypeBase + pms_tag::kOctetString) {
    *out = static_cast<CPmsOctetString*>(this);
    return 0;
  }
  if (out && tag() == pms_tag::kOctetString && id == kPmsTypeBase + uint32_t(tag())) {
    *out = static_cast<CPmsOctetString*>(this);
    return 0;
  }
  return CPmsValueBase::query_interface(id, out);
}

int32_t CPmsOctetString::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  return out->assign(data_, length_);
}

const uint8_t* CPmsOctetString::get_octets(uint32_t* length, int32_t* status) const {
  if (length) *length = length_;
  pmc::put_status(status, 0);
  return data_;
}

int32_t CPmsOctetString::set_from_text(const char* text) {
  return set_octets(text, text ? uint32_t(std::strlen(text)) : 0);
}

// The text of an OCTET STRING or Opaque is its bytes, NULs and all, so the
// text object is taken at its length; the address kinds read their own form.
int32_t CPmsOctetString::set_from_text_object(const IPmcByteString* text) {
  if (!text || (tag() != pms_tag::kOctetString && tag() != pms_tag::kOpaque))
    return CPmsValueBase::set_from_text_object(text);
  return set_octets(text->data(), text->length());
}

int32_t CPmsOctetString::set_octets(const void* data, uint32_t n) {
  if (!data) n = 0;
  if (fixed_size() && n != fixed_size()) return pmc::kBadArgument;
  return store(data, n);
}

int32_t CPmsOctetString::index_length(bool implied) const {
  return int32_t(length_) + (domain() ? 1 : 0) + (implied ? 0 : 1);
}

uint32_t CPmsOctetString::element_at(int32_t i, int32_t* status) const {
  if (i < 0 || uint32_t(i) >= length_) {
    pmc::put_status(status, pmc::kBadArgument);
    return 0xFFFFFFFFu;
  }
  pmc::put_status(status, 0);
  return data_[i];
}

int32_t CPmsOctetString::append_index_to(IPmsObjectId* oid, bool implied) const {
  if (!oid) return pmc::kBadArgument;
  int32_t r = 0;
  if (domain()) r = oid->append_subid(domain());
  if (r == 0 && !implied) r = oid->append_subid(length_);
  for (uint32_t i = 0; r == 0 && i < length_; ++i) r = oid->append_subid(data_[i]);
  return r;
}

int32_t CPmsOctetString::set_from_index(const IPmsObjectId* oid, bool implied, int32_t count) {
  if (!oid) return pmc::kBadArgument;
  int32_t pos = 0;
  uint32_t v = 0;
  int32_t r = 0;
  if (domain()) {
    if ((r = pms_index_subid(oid, pos++, &v)) != 0) return r;
    if (v != domain()) return pmc::kBadIndex;
  }
  uint32_t n = 0;
  if (fixed_size()) {
    n = fixed_size();
    if (!implied) {
      if ((r = pms_index_subid(oid, pos++, &v)) != 0) return r;
      if (v != n) return pmc::kBadIndex;
    }
  } else if (!implied) {
    if ((r = pms_index_subid(oid, pos++, &v)) != 0) return r;
    if (v > uint32_t(oid->subid_count())) return pmc::kBadIndex;
    n = v;
  } else {
    uint32_t remaining = uint32_t(oid->subid_count() - pos);
    n = count < 0 || uint32_t(count) > remaining ? remaining : uint32_t(count);
  }
  std::vector<uint8_t> octets(n);
  for (uint32_t i = 0; i < n; ++i) {
    if ((r = pms_index_subid(oid, pos + int32_t(i), &v)) != 0) return r;
    if (v > 255) return pmc::kBadIndex;
    octets[i] = uint8_t(v);
  }
  return store(octets.data(), n);
}
