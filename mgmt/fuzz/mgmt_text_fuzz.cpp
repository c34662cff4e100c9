// Text parsers of the management library: OID texts, every value kind's
// text and index forms (each read back as written), IPv6 group texts and
// the IPX and IPv4 host forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/CPmcResolverLegacy.h"
#include "net/DataGramSocket.h"
#include "net/IPmcResolver.h"
#include "snmp/PmsValueFactory.h"
#include "util/CPmcByteString.h"

namespace {
const int32_t kTags[] = {0x02, 0x04, 0x05, 0x06, 0x40, 0x41, 0x42, 0x43, 0x44, 0x46, 0x48, 0xFF02, 0xFF03, 0x80};

// A valid value's text, read back, gives the same text, and the value
// written into an index reads back from it as the same value. (A value may
// hold what is_valid refuses: set_from_text leaves that check to the caller.)
void exercise_value(IPmsSmiValue* v) {
  int32_t st = 0;
  IPmcByteString* text = v->to_text_object(&st);
  if (text && v->is_valid()) {
    IPmsSmiValue* back = pmc_create_value(v->tag(), &st);
    if (back) {
      if (back->set_from_text_object(text) == 0) {
        IPmcByteString* again = back->to_text_object(&st);
        if (!again || !again->equals_bytes(text->data(), text->length())) __builtin_trap();
        again->destroy();
      }
      back->destroy();
    }
  }
  if (text) text->destroy();
  IPmsObjectId* index = pmc_create_object_id(&st);
  if (!index) return;
  for (bool implied : {false, true}) {
    if (v->set_oid_to_index(index, implied) == 0) {
      IPmsSmiValue* back = pmc_create_value(v->tag(), &st);
      if (back) {
        if (v->is_valid() && (back->set_from_index(index, implied, -1) != 0 || !back->equals(v))) __builtin_trap();
        back->destroy();
      }
    }
  }
  index->as_value()->destroy();
  for (int32_t i = -1; i < v->count() + 1 && i < 64; ++i) v->element_at(i, &st);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t op = data[0];
  uint8_t arg = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const char* t = text.c_str();
  int32_t st = 0;
  switch (op % 6) {
    case 0: {  // a kind's text form
      IPmsSmiValue* v = pmc_create_value(kTags[arg % (sizeof kTags / sizeof kTags[0])], &st);
      if (!v) return 0;
      v->set_from_text(t);
      exercise_value(v);
      v->destroy();
      break;
    }
    case 1: {  // OID text, then editing and comparing
      IPmsObjectId* o = pmc_create_object_id(&st);
      if (!o) return 0;
      o->set_text(t);
      o->as_value()->is_valid();
      o->compare("1.3.6.1.2.1", &st);
      o->as_value()->count();
      IPmsSmiValue* v = o->pop_front_value(kTags[arg % (sizeof kTags / sizeof kTags[0])], arg & 0x80, (arg & 0x40) ? 2 : -1, &st);
      if (v) {
        exercise_value(v);
        v->destroy();
      }
      o->erase(arg & 3, (arg >> 2) & 3);
      o->strip_prefix("1.3");
      o->as_value()->destroy();
      break;
    }
    case 2: {  // a kind read from an index
      IPmsObjectId* o = pmc_create_object_id_from_text(t, &st);
      if (!o) return 0;
      IPmsSmiValue* v = pmc_create_value(kTags[arg % (sizeof kTags / sizeof kTags[0])], &st);
      if (v) {
        if (v->set_from_index(o, arg & 0x80, (arg & 0x40) ? int32_t(arg & 0x0F) : -1) == 0) exercise_value(v);
        v->destroy();
      }
      o->as_value()->destroy();
      break;
    }
    case 3: {  // IPv6 group texts
      uint8_t octets[16];
      DataGramSocket::parse_ipv6_group(t, octets);
      break;
    }
    case 4: {  // IPX and legacy IPv4 host texts
      pmc_is_ipx_text(t);
      pmc_is_link_local_text(t);
      uint32_t parts[4];
      CPmcResolverLegacy::parse_ipv4(t, parts);
      break;
    }
    default: {  // octets of the fixed-size kinds
      IPmsSmiValue* v = pmc_create_value(kTags[arg % (sizeof kTags / sizeof kTags[0])], &st);
      if (!v) return 0;
      v->set_octets(text.data(), uint32_t(text.size()));
      exercise_value(v);
      v->destroy();
      break;
    }
  }
  return 0;
}
