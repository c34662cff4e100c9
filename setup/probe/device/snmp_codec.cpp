#include "device/snmp_codec.h"

#include <cstring>

namespace probe {

namespace {

bool IsNumberTag(uint8_t tag) {
  return tag == snmptag::kInteger || tag == snmptag::kCounter || tag == snmptag::kGauge ||
         tag == snmptag::kTimeTicks;
}
bool IsBytesTag(uint8_t tag) {
  return tag == snmptag::kOctetString || tag == snmptag::kIpAddress || tag == snmptag::kOpaque;
}

// ---- Encoding: every length is known before its content is written. ----

size_t LengthOctets(size_t n) { return n < 128 ? 1 : n < 256 ? 2 : 3; }
size_t Tlv(size_t content) { return 1 + LengthOctets(content) + content; }

size_t IntegerContent(int32_t v) {
  size_t n = 4;
  // A leading byte goes while the top nine bits left are all zero or all one.
  while (n > 1) {
    const int32_t top = v >> (8 * n - 9);
    if (top != 0 && top != -1) break;
    --n;
  }
  return n;
}

size_t Base128Length(uint32_t v) {
  size_t n = 1;
  while (v >= 128) {
    v >>= 7;
    ++n;
  }
  return n;
}

size_t OidContent(const uint32_t* ids, size_t count) {
  if (count < 2) return 1;
  size_t n = Base128Length(ids[0] * 40 + ids[1]);
  for (size_t i = 2; i < count; ++i) n += Base128Length(ids[i]);
  return n;
}

size_t ValueContent(const SnmpVarBind& b) {
  if (IsNumberTag(b.valueType)) {
    int32_t v;
    std::memcpy(&v, b.value, 4);
    return IntegerContent(v);
  }
  if (IsBytesTag(b.valueType)) return b.valueLength;
  if (b.valueType == snmptag::kObjectId) {
    uint32_t ids[kSnmpValueBytes / 4];
    std::memcpy(ids, b.value, sizeof ids);
    return OidContent(ids, b.valueLength / 4);
  }
  return 0;
}

size_t BindingContent(const SnmpVarBind& b) {
  return Tlv(OidContent(b.name, b.nameLength / 4)) + Tlv(ValueContent(b));
}

size_t BindingListContent(const SnmpMessage& m) {
  size_t n = 0;
  for (int i = 0; i < m.bindingCount; ++i) n += Tlv(BindingContent(m.bindings[i]));
  return n;
}

size_t CommunityLength(const SnmpMessage& m) {
  size_t n = 0;
  while (n < sizeof m.community && m.community[n] != 0) ++n;
  return n;
}

size_t PduContent(const SnmpMessage& m) {
  return Tlv(IntegerContent(m.requestId)) + Tlv(IntegerContent(0)) * 2 + Tlv(BindingListContent(m));
}

size_t MessageContent(const SnmpMessage& m) {
  return Tlv(IntegerContent(m.version)) + Tlv(CommunityLength(m)) + Tlv(PduContent(m));
}

class Writer {
 public:
  Writer(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}
  size_t Size() const { return size_; }
  void Byte(uint8_t b) {
    if (size_ < capacity_) out_[size_] = b;
    ++size_;
  }
  void Header(uint8_t tag, size_t content) {
    Byte(tag);
    if (content < 128) {
      Byte(static_cast<uint8_t>(content));
    } else if (content < 256) {
      Byte(0x81);
      Byte(static_cast<uint8_t>(content));
    } else {
      Byte(0x82);
      Byte(static_cast<uint8_t>(content >> 8));
      Byte(static_cast<uint8_t>(content));
    }
  }
  void Integer(uint8_t tag, int32_t v) {
    const size_t n = IntegerContent(v);
    Header(tag, n);
    for (size_t i = n; i-- > 0;) Byte(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (i * 8)));
  }
  void Base128(uint32_t v) {
    for (size_t i = Base128Length(v); i-- > 0;) Byte(static_cast<uint8_t>(((v >> (i * 7)) & 0x7F) | (i ? 0x80 : 0)));
  }
  void Oid(const uint32_t* ids, size_t count) {
    Header(snmptag::kObjectId, OidContent(ids, count));
    if (count == 0) {
      Byte(0);
    } else if (count == 1) {
      Byte(static_cast<uint8_t>(ids[0] * 40));
    } else {
      Base128(ids[0] * 40 + ids[1]);
      for (size_t i = 2; i < count; ++i) Base128(ids[i]);
    }
  }
  void Value(const SnmpVarBind& b) {
    if (IsNumberTag(b.valueType)) {
      int32_t v;
      std::memcpy(&v, b.value, 4);
      Integer(b.valueType, v);
    } else if (IsBytesTag(b.valueType)) {
      Header(b.valueType, b.valueLength);
      for (size_t i = 0; i < b.valueLength; ++i) Byte(b.value[i]);
    } else if (b.valueType == snmptag::kObjectId) {
      uint32_t ids[kSnmpValueBytes / 4];
      std::memcpy(ids, b.value, sizeof ids);
      Oid(ids, b.valueLength / 4);
    } else {
      Header(b.valueType, 0);
    }
  }

 private:
  uint8_t* out_;
  size_t capacity_;
  size_t size_ = 0;
};

// ---- Decoding. ----

class Reader {
 public:
  explicit Reader(const uint8_t* data) : data_(data) {}
  size_t Position() const { return pos_; }
  bool AtEnd(size_t end) const { return pos_ == end; }

  // A tag and a definite length that fits what remains before `limit`.
  bool Header(size_t limit, uint8_t* tag, size_t* length) {
    if (pos_ + 2 > limit) return false;
    *tag = data_[pos_++];
    if ((*tag & 0x1F) == 0x1F) return false;
    const uint8_t first = data_[pos_++];
    size_t n = first;
    if (first & 0x80) {
      const size_t octets = first & 0x7F;
      if (octets == 0 || octets > 2 || pos_ + octets > limit) return false;
      n = 0;
      for (size_t i = 0; i < octets; ++i) n = (n << 8) | data_[pos_++];
    }
    if (n > limit - pos_) return false;
    *length = n;
    return true;
  }
  bool Expect(size_t limit, uint8_t wanted, size_t* length) {
    uint8_t tag;
    return Header(limit, &tag, length) && tag == wanted;
  }
  bool Number(size_t length, uint32_t* out) {
    if (length == 0 || length > 4) return false;
    uint32_t v = (data_[pos_] & 0x80) ? 0xFFFFFFFFu : 0;
    for (size_t i = 0; i < length; ++i) v = (v << 8) | data_[pos_++];
    *out = v;
    return true;
  }
  bool Integer(size_t limit, uint8_t tag, uint32_t* out) {
    size_t n;
    return Expect(limit, tag, &n) && Number(n, out);
  }
  // The first sub-identifier holds the first two arcs (40 * x + y, x at
  // most 2) and, like every other, may take several bytes. An empty
  // identifier or a sub-identifier above 32 bits is refused.
  bool Oid(size_t length, uint32_t* ids, uint16_t* bytes) {
    size_t count = 0;
    const size_t end = pos_ + length;
    if (length == 0) return false;
    while (pos_ < end) {
      uint32_t v = 0;
      uint8_t b;
      do {
        if (pos_ == end) return false;  // last byte still says "more"
        if (v >> 25) return false;
        b = data_[pos_++];
        v = (v << 7) | (b & 0x7F);
      } while (b & 0x80);
      if (count == 0) {
        const uint32_t x = v < 80 ? v / 40 : 2;
        ids[count++] = x;
        ids[count++] = v - 40 * x;
        continue;
      }
      if (count == kSnmpMaxSubIds) return false;
      ids[count++] = v;
    }
    *bytes = static_cast<uint16_t>(count * 4);
    return true;
  }
  bool Bytes(size_t length, size_t cap, uint8_t* out) {
    if (length > cap) return false;
    std::memcpy(out, data_ + pos_, length);
    pos_ += length;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t pos_ = 0;
};

bool DecodeValue(Reader& r, size_t limit, SnmpVarBind* b) {
  uint8_t tag;
  size_t n;
  if (!r.Header(limit, &tag, &n)) return false;
  b->valueType = tag;
  if (IsNumberTag(tag)) {
    uint32_t v;
    if (!r.Number(n, &v)) return false;
    std::memcpy(b->value, &v, 4);
    b->valueLength = 4;
    return true;
  }
  if (IsBytesTag(tag)) {
    if (!r.Bytes(n, kSnmpValueBytes, b->value)) return false;
    b->valueLength = static_cast<uint16_t>(n);
    return true;
  }
  if (tag == snmptag::kObjectId) {
    uint32_t ids[kSnmpMaxSubIds];
    uint16_t bytes = 0;
    if (!r.Oid(n, ids, &bytes)) return false;
    std::memcpy(b->value, ids, bytes);
    b->valueLength = bytes;
    return true;
  }
  if (tag == snmptag::kNull) {
    b->valueLength = 0;
    return n == 0;
  }
  return false;
}

bool DecodeBindings(Reader& r, size_t limit, SnmpMessage* m) {
  size_t n;
  if (!r.Expect(limit, snmptag::kSequence, &n)) return false;
  const size_t listEnd = r.Position() + n;
  m->bindingCount = 0;
  while (!r.AtEnd(listEnd)) {
    if (m->bindingCount == kSnmpMaxBindings) return false;
    SnmpVarBind& b = m->bindings[m->bindingCount++];
    size_t bn, on;
    if (!r.Expect(listEnd, snmptag::kSequence, &bn)) return false;
    const size_t bindEnd = r.Position() + bn;
    if (!r.Expect(bindEnd, snmptag::kObjectId, &on) || !r.Oid(on, b.name, &b.nameLength)) return false;
    if (!DecodeValue(r, bindEnd, &b) || !r.AtEnd(bindEnd)) return false;
  }
  return r.AtEnd(limit);
}

}  // namespace

bool EncodeSnmpMessage(const SnmpMessage& m, uint8_t* out, size_t capacity, size_t* length) {
  *length = 0;
  uint8_t pduTag;
  switch (m.pduKind) {
    case kSnmpGetRequest: pduTag = 0xA0; break;
    case kSnmpGetNextRequest: pduTag = 0xA1; break;
    case kSnmpSetRequest: pduTag = 0xA3; break;
    default: return false;
  }
  if (m.bindingCount > kSnmpMaxBindings) return false;
  for (int i = 0; i < m.bindingCount; ++i) {
    const SnmpVarBind& b = m.bindings[i];
    if (b.nameLength / 4 > kSnmpMaxSubIds || b.valueLength > kSnmpValueBytes) return false;
  }
  const size_t total = Tlv(MessageContent(m));
  if (total > capacity || MessageContent(m) > 0xFFFF) return false;
  Writer w(out, capacity);
  w.Header(snmptag::kSequence, MessageContent(m));
  w.Integer(snmptag::kInteger, m.version);
  const size_t communityLength = CommunityLength(m);
  w.Header(snmptag::kOctetString, communityLength);
  for (size_t i = 0; i < communityLength; ++i) w.Byte(static_cast<uint8_t>(m.community[i]));
  w.Header(pduTag, PduContent(m));
  w.Integer(snmptag::kInteger, m.requestId);
  w.Integer(snmptag::kInteger, 0);
  w.Integer(snmptag::kInteger, 0);
  w.Header(snmptag::kSequence, BindingListContent(m));
  for (int i = 0; i < m.bindingCount; ++i) {
    const SnmpVarBind& b = m.bindings[i];
    w.Header(snmptag::kSequence, BindingContent(b));
    w.Oid(b.name, b.nameLength / 4);
    w.Value(b);
  }
  *length = w.Size();
  return w.Size() == total;
}

bool DecodeSnmpMessage(const uint8_t* data, size_t size, SnmpMessage* m) {
  if (data == nullptr || m == nullptr) return false;
  Reader r(data);
  size_t n;
  if (!r.Expect(size, snmptag::kSequence, &n) || r.Position() + n != size) return false;
  uint32_t v;
  if (!r.Integer(size, snmptag::kInteger, &v)) return false;
  m->version = static_cast<int32_t>(v);
  if (!r.Expect(size, snmptag::kOctetString, &n) || n > kSnmpCommunityBytes) return false;
  std::memset(m->community, 0, sizeof m->community);
  r.Bytes(n, sizeof m->community, reinterpret_cast<uint8_t*>(m->community));
  uint8_t tag;
  if (!r.Header(size, &tag, &n) || r.Position() + n != size) return false;
  if (tag == 0xA2) {
    m->pduKind = kSnmpGetResponse;
    uint32_t id, status, index;
    if (!r.Integer(size, snmptag::kInteger, &id) || !r.Integer(size, snmptag::kInteger, &status) ||
        !r.Integer(size, snmptag::kInteger, &index))
      return false;
    m->requestId = static_cast<int32_t>(id);
    m->errorStatus = static_cast<int32_t>(status);
    m->errorIndex = static_cast<int32_t>(index);
  } else if (tag == 0xA4) {
    m->pduKind = kSnmpTrap;
    size_t on;
    if (!r.Expect(size, snmptag::kObjectId, &on) || !r.Oid(on, m->enterprise, &m->enterpriseLength)) return false;
    if (!r.Expect(size, snmptag::kIpAddress, &on) || on != 4 || !r.Bytes(4, 4, m->agentAddress)) return false;
    uint32_t generic, specific, stamp;
    if (!r.Integer(size, snmptag::kInteger, &generic) || !r.Integer(size, snmptag::kInteger, &specific) ||
        !r.Integer(size, snmptag::kTimeTicks, &stamp))
      return false;
    m->genericTrap = static_cast<int32_t>(generic);
    m->specificTrap = static_cast<int32_t>(specific);
    m->timeStamp = stamp;
  } else {
    return false;
  }
  return DecodeBindings(r, size, m);
}

}  // namespace probe
