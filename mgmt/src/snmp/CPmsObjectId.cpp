#include "snmp/CPmsObjectId.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "snmp/CPmsInteger.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

bool CPmsObjectId::is_valid_text(const char* text) {
  if (!text || !*text) return true;
  int components = 0;
  const char* p = text;
  for (;;) {
    if (*p < '0' || *p > '9') return false;
    if (*p == '0' && p[1] >= '0' && p[1] <= '9') return false;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      v = v * 10 + uint64_t(*p - '0');
      if (v > 0xFFFFFFFFull) return false;
    }
    if (++components > kMaxSubids) return false;
    if (*p == 0) return true;
    if (*p != '.') return false;
    ++p;
  }
}

int32_t CPmsObjectId::accept(IPmsValueVisitor* v) { return v ? v->visit_object_id(this) : pmc::kBadArgument; }

IPmsSmiValue* CPmsObjectId::clone(int32_t* status) const { return CPmsValueBase::clone(status); }

int32_t CPmsObjectId::assign(const IPmsSmiValue* other) {
  const auto* o = same_kind<CPmsObjectId>(other, tag());
  if (!o) return pmc::kBadArgument;
  if (o != this) set_text(o->text_.c_str());
  return 0;
}

bool CPmsObjectId::equals(const IPmsSmiValue* other) const {
  const auto* o = same_kind<CPmsObjectId>(other, tag());
  return o && o->text_.equals(text_);
}

int32_t CPmsObjectId::query_interface(uint32_t id, void** out) {
  if (out && (id == kPmsTypeBase + pms_tag::kObjectId || id == uint32_t(pms_tag::kObjectId))) {
    *out = static_cast<CPmsObjectId*>(this);
    return 0;
  }
  return CPmsValueBase::query_interface(id, out);
}

int32_t CPmsObjectId::set_text(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > 0xFFFFFFF0u) return pmc::kNoMemory;
  text_.assign(text, uint32_t(n));
  if (text_.length() != n) return pmc::kNoMemory;
  changed();
  return 0;
}

int32_t CPmsObjectId::count() const {
  if (count_ < 0) {
    if (text_.is_empty()) {
      count_ = 0;
    } else {
      int32_t dots = 0;
      for (const char* p = text_.c_str(); *p; ++p) dots += *p == '.';
      count_ = dots + 1;
    }
  }
  return count_;
}

const std::vector<uint32_t>& CPmsObjectId::subids() const {
  if (!parsed_) {
    subids_.clear();
    const char* p = text_.c_str();
    while (*p) {
      uint64_t v = 0;
      for (; *p && *p != '.'; ++p) {
        if (*p >= '0' && *p <= '9') v = v * 10 + uint64_t(*p - '0');
        if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
      }
      subids_.push_back(uint32_t(v));
      if (*p == '.') {
        ++p;
        if (!*p) subids_.push_back(0);
      }
    }
    parsed_ = true;
  }
  return subids_;
}

uint32_t CPmsObjectId::offset_of(int32_t i) const {
  const char* s = text_.c_str();
  uint32_t pos = 0;
  for (int32_t k = 0; k < i; ++k) {
    const char* dot = std::strchr(s + pos, '.');
    if (!dot) return text_.length();
    pos = uint32_t(dot - s) + 1;
  }
  return pos;
}

uint32_t CPmsObjectId::get_unsigned(int32_t* status) const {
  pmc::put_status(status, 0);
  return uint32_t(pms_leading_number(text_.c_str()));
}

int32_t CPmsObjectId::to_text(IPmcByteString* out) const {
  if (!out) return pmc::kBadArgument;
  return out->assign(text_.c_str(), text_.length());
}

const uint8_t* CPmsObjectId::get_octets(uint32_t* length, int32_t* status) const {
  if (length) *length = text_.length();
  pmc::put_status(status, 0);
  return reinterpret_cast<const uint8_t*>(text_.c_str());
}

int32_t CPmsObjectId::set_unsigned(uint32_t number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", number);
  return set_text(buf);
}

int32_t CPmsObjectId::set_octets(const void* data, uint32_t length) {
  if (!data) length = 0;
  text_.assign(static_cast<const char*>(data), length);
  changed();
  return text_.length() == length ? 0 : pmc::kNoMemory;
}

uint32_t CPmsObjectId::element_at(int32_t i, int32_t* status) const {
  if (count() == 0) {
    pmc::put_status(status, pmc::kNoCurrent);
    return 0xFFFFFFFFu;
  }
  if (i < 0 || i >= count()) {
    pmc::put_status(status, pmc::kNotFound);
    return 0xFFFFFFFFu;
  }
  const auto& v = subids();
  pmc::put_status(status, 0);
  return size_t(i) < v.size() ? v[size_t(i)] : 0;
}

int32_t CPmsObjectId::append_index_to(IPmsObjectId* oid, bool implied) const {
  if (!oid) return pmc::kBadArgument;
  CPmcString own(text_);  // oid may be this one
  if (!implied) {
    int32_t r = oid->append_subid(uint32_t(count()));
    if (r != 0) return r;
  }
  return oid->append_text(own.c_str());
}

int32_t CPmsObjectId::set_from_index(const IPmsObjectId* oid, bool implied, int32_t n) {
  if (!oid) return pmc::kBadArgument;
  int32_t pos = 0;
  uint32_t v = 0;
  int32_t r = 0;
  uint32_t len = 0;
  if (!implied) {
    if ((r = pms_index_subid(oid, pos++, &v)) != 0) return r;
    if (v > uint32_t(oid->subid_count())) return pmc::kBadIndex;
    len = v;
  } else {
    uint32_t remaining = uint32_t(oid->subid_count() - pos);
    len = n < 0 || uint32_t(n) > remaining ? remaining : uint32_t(n);
  }
  CPmcString built;
  char buf[16];
  for (uint32_t i = 0; i < len; ++i) {
    if ((r = pms_index_subid(oid, pos + int32_t(i), &v)) != 0) return r;
    std::snprintf(buf, sizeof buf, i ? ".%u" : "%u", v);
    built.append(buf);
  }
  return set_text(built.c_str());
}

IPmsObjectId* CPmsObjectId::clone_oid(int32_t* status) const {
  IPmsSmiValue* v = clone(status);
  return v ? v->as_object_id() : nullptr;
}

namespace {
int32_t relation(const char* a, const char* b) {
  size_t la = std::strlen(a), lb = std::strlen(b);
  if (la == lb && std::memcmp(a, b, la) == 0) return pms_relation::kEqual;
  if (la == 0) return pms_relation::kOtherUnder;
  if (lb == 0) return pms_relation::kThisUnder;
  if (la < lb && std::memcmp(a, b, la) == 0 && b[la] == '.') return pms_relation::kOtherUnder;
  if (lb < la && std::memcmp(a, b, lb) == 0 && a[lb] == '.') return pms_relation::kThisUnder;
  return std::strcmp(a, b) < 0 ? pms_relation::kBefore : pms_relation::kAfter;
}
}  // namespace

int32_t CPmsObjectId::compare(const char* text, int32_t* status) const {
  if (!text) {
    pmc::put_status(status, pmc::kBadArgument);
    return -1;
  }
  pmc::put_status(status, 0);
  return relation(text_.c_str(), text);
}

int32_t CPmsObjectId::compare(const IPmsObjectId* oid, int32_t* status) const {
  if (!oid) {
    pmc::put_status(status, pmc::kBadArgument);
    return -1;
  }
  return compare(oid->text(), status);
}

int32_t CPmsObjectId::strip_prefix(const char* text) {
  if (!text) return pmc::kBadArgument;
  int32_t rel = relation(text_.c_str(), text);
  if (rel == pms_relation::kEqual) return set_text("");
  if (rel != pms_relation::kThisUnder) return pmc::kBadArgument;
  size_t n = std::strlen(text);
  CPmcString rest(text_.c_str() + n + 1);
  return set_text(rest.c_str());
}

int32_t CPmsObjectId::strip_prefix(const IPmsObjectId* oid) {
  if (!oid) return pmc::kBadArgument;
  CPmcString copy(oid->text());  // oid may be this
  return strip_prefix(copy.c_str());
}

int32_t CPmsObjectId::append_text(const char* text) {
  if (!text || !*text) return 0;
  CPmcString copy(text);  // text may be our own
  uint32_t before = text_.length();
  if (before) text_.append('.');
  text_.append(copy.c_str());
  changed();
  return text_.length() > before ? 0 : pmc::kNoMemory;
}

int32_t CPmsObjectId::append_subid(uint32_t number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", number);
  return append_text(buf);
}

int32_t CPmsObjectId::append_oid(const IPmsObjectId* oid) {
  if (!oid) return pmc::kBadArgument;
  return append_text(oid->text());
}

int32_t CPmsObjectId::append_index_from_text(const char* text, int32_t tag, bool implied) {
  int32_t st = 0;
  IPmsSmiValue* v = pmc_create_value_from_text(text, tag, &st);
  if (!v) return st;
  st = append_index(v, implied);
  v->destroy();
  return st;
}

int32_t CPmsObjectId::append_index(const IPmsSmiValue* value, bool implied) {
  if (!value) return pmc::kBadArgument;
  return value->append_index_to(this, implied);
}

int32_t CPmsObjectId::pop_front_text(int32_t n, CPmcString* out) {
  if (n < 0 || n > count()) return pmc::kNotFound;
  if (n == 0) {
    out->release();
    return 0;
  }
  uint32_t cut = offset_of(n);
  uint32_t end = n == count() ? text_.length() : cut - 1;
  out->assign(text_.c_str(), end);
  CPmcString rest(text_.c_str() + cut);
  return set_text(rest.c_str());
}

IPmsObjectId* CPmsObjectId::pop_front_as_oid(int32_t n, int32_t* status) {
  IPmsObjectId* oid = pmc_create_object_id(status);
  if (!oid) return nullptr;
  int32_t r = pop_front_into(oid, n);
  if (r != 0) {
    oid->as_value()->destroy();
    pmc::put_status(status, r);
    return nullptr;
  }
  return oid;
}

int32_t CPmsObjectId::pop_front_into(IPmsObjectId* oid, int32_t n) {
  if (!oid) return pmc::kBadArgument;
  CPmcString head;
  int32_t r = pop_front_text(n, &head);
  if (r != 0) return r;
  return oid->set_text(head.c_str());
}

uint32_t CPmsObjectId::pop_front_number(int32_t* status) {
  int32_t st = 0;
  uint32_t v = element_at(0, &st);
  if (st != 0) {
    pmc::put_status(status, st);
    return 0xFFFFFFFFu;
  }
  erase(0, 1);
  pmc::put_status(status, 0);
  return v;
}

IPmcByteString* CPmsObjectId::pop_front_as_text_object(int32_t n, int32_t* status) {
  IPmcByteString* s = pmc_create_byte_string(status);
  if (!s) return nullptr;
  int32_t r = pop_front_into_text_object(s, n);
  if (r != 0) {
    s->destroy();
    pmc::put_status(status, r);
    return nullptr;
  }
  return s;
}

int32_t CPmsObjectId::pop_front_into_text_object(IPmcByteString* out, int32_t n) {
  if (!out) return pmc::kBadArgument;
  CPmcString head;
  int32_t r = pop_front_text(n, &head);
  if (r != 0) return r;
  return out->assign(head.c_str(), head.length());
}

IPmsSmiValue* CPmsObjectId::pop_front_value(int32_t tag, bool implied, int32_t n, int32_t* status) {
  IPmsSmiValue* v = pmc_create_value(tag, status);
  if (!v) return nullptr;
  int32_t r = pop_front_into_value(v, implied, n);
  if (r != 0) {
    v->destroy();
    pmc::put_status(status, r);
    return nullptr;
  }
  return v;
}

int32_t CPmsObjectId::pop_front_into_value(IPmsSmiValue* value, bool implied, int32_t n) {
  if (!value) return pmc::kBadArgument;
  int32_t r = value->set_from_index(this, implied, n);
  if (r != 0) return r;
  int32_t used = implied && n >= 0 ? n : value->index_length(implied);
  if (used < 0) return used;
  return erase(0, used);
}

int32_t CPmsObjectId::erase(int32_t position, int32_t n) {
  int32_t total = count();
  if (position < 0 || position > total) return pmc::kBadArgument;
  if (n == 0 || position == total) return 0;
  int32_t end = n < 0 || n > total - position ? total : position + n;
  if (position == 0 && end == total) return set_text("");
  uint32_t from = offset_of(position);
  uint32_t to = offset_of(end);
  CPmcString rebuilt;
  if (end == total) {
    rebuilt.assign(text_.c_str(), from - 1);  // without the dot before the cut
  } else {
    rebuilt.assign(text_.c_str(), from);
    rebuilt.append(text_.c_str() + to);
  }
  return set_text(rebuilt.c_str());
}

IPmsSmiValue* CPmsObjectId::front_value(int32_t tag, bool implied, int32_t* status) const {
  IPmsSmiValue* v = pmc_create_value(tag, status);
  if (!v) return nullptr;
  int32_t r = front_into_value(v, implied);
  if (r != 0) {
    v->destroy();
    pmc::put_status(status, r);
    return nullptr;
  }
  return v;
}

int32_t CPmsObjectId::front_into_value(IPmsSmiValue* value, bool implied) const {
  if (!value) return pmc::kBadArgument;
  return value->set_from_index(this, implied, -1);
}

int32_t CPmsObjectId::set_to_index_of(const IPmsSmiValue* value, bool implied) {
  if (!value) return pmc::kBadArgument;
  return value->set_oid_to_index(this, implied);
}
