/*
 * Turns an SMI tag into a new value object, optionally filled from a number or a text.
 * pmc_create_value holds the one switch from tag to class, and the other functions build on it.
 * Each function reports through status and returns null when it fails; a returned object belongs
 * to the caller, who releases it with destroy().
 */
#include "snmp/PmsValueFactory.h"

#include <new>

#include "snmp/CPmsCounter32.h"
#include "snmp/CPmsCounter64.h"
#include "snmp/CPmsException.h"
#include "snmp/CPmsGauge32.h"
#include "snmp/CPmsInteger.h"
#include "snmp/CPmsIpAddress.h"
#include "snmp/CPmsIpv6Address.h"
#include "snmp/CPmsIpxAddress.h"
#include "snmp/CPmsNull.h"
#include "snmp/CPmsObjectId.h"
#include "snmp/CPmsOctetString.h"
#include "snmp/CPmsOpaque.h"
#include "snmp/CPmsTimeTicks.h"
#include "snmp/CPmsUdpAddress.h"
#include "util/PmcStatus.h"

namespace {
// For kinds whose init() can fail after construction. A half-made value is destroyed here, so
// callers get either a ready object or null with kNoMemory.
template <class T>
IPmsSmiValue* make_octets(int32_t* status) {
  auto* v = new (std::nothrow) T;
  if (!v) {
    pmc::put_status(status, pmc::kNoMemory);
    return nullptr;
  }
  if (v->init() != 0) {
    v->destroy();
    pmc::put_status(status, pmc::kNoMemory);
    return nullptr;
  }
  pmc::put_status(status, 0);
  return v;
}

// For kinds that are complete once constructed and need no init().
template <class T>
IPmsSmiValue* make(int32_t* status) {
  auto* v = new (std::nothrow) T;
  pmc::put_status(status, v ? 0 : pmc::kNoMemory);
  return v;
}
}  // namespace

IPmsSmiValue* pmc_create_value(int32_t tag, int32_t* status) {
  switch (tag) {
    case pms_tag::kInteger: return make<CPmsInteger>(status);
    case pms_tag::kOctetString: return make_octets<CPmsOctetString>(status);
    case pms_tag::kNull: return make<CPmsNull>(status);
    case pms_tag::kObjectId: return make<CPmsObjectId>(status);
    case pms_tag::kIpAddress: return make_octets<CPmsIpAddress>(status);
    case pms_tag::kCounter32: return make<CPmsCounter32>(status);
    case pms_tag::kGauge32: return make<CPmsGauge32>(status);
    case pms_tag::kTimeTicks: return make<CPmsTimeTicks>(status);
    case pms_tag::kOpaque: return make_octets<CPmsOpaque>(status);
    case pms_tag::kCounter64: return make<CPmsCounter64>(status);
    case pms_tag::kIpv6Address: return make_octets<CPmsIpv6Address>(status);
    case pms_tag::kUdpAddress: return make_octets<CPmsUdpAddress>(status);
    case pms_tag::kIpxAddress: return make_octets<CPmsIpxAddress>(status);
    case pms_tag::kNoSuchObject:
    case pms_tag::kNoSuchInstance:
    case pms_tag::kEndOfMibView: {
      // The three exception tags share one class, so the tag is passed on to tell them apart.
      auto* v = new (std::nothrow) CPmsException(tag);
      pmc::put_status(status, v ? 0 : pmc::kNoMemory);
      return v;
    }
    default:
      pmc::put_status(status, pmc::kBadArgument);
      return nullptr;
  }
}

IPmsSmiValue* pmc_create_value_from_integer(int32_t number, int32_t tag, int32_t* status) {
  IPmsSmiValue* v = pmc_create_value(tag, status);
  if (v) v->set_integer(number);
  return v;
}

IPmsSmiValue* pmc_create_value_from_text(const char* text, int32_t tag, int32_t* status) {
  if (!text) {
    pmc::put_status(status, pmc::kBadArgument);
    return nullptr;
  }
  IPmsSmiValue* v = pmc_create_value(tag, status);
  if (!v) return nullptr;
  // Both tests are needed: the text must be accepted and the resulting value must be valid.
  // Otherwise the new value is released and the status, already 0 from creation, is overwritten
  // with kBadArgument.
  if (v->set_from_text(text) != 0 || !v->is_valid()) {
    v->destroy();
    pmc::put_status(status, pmc::kBadArgument);
    return nullptr;
  }
  return v;
}

// The returned pointer is the object id view of the same object, not a second one, so there is a
// single object to release.
IPmsObjectId* pmc_create_object_id(int32_t* status) {
  IPmsSmiValue* v = pmc_create_value(pms_tag::kObjectId, status);
  return v ? v->as_object_id() : nullptr;
}

IPmsObjectId* pmc_create_object_id_from_text(const char* text, int32_t* status) {
  if (!CPmsObjectId::is_valid_text(text)) {
    pmc::put_status(status, pmc::kBadArgument);
    return nullptr;
  }
  // text can still be null here if is_valid_text let it through, and pmc_create_value_from_text
  // would refuse null.
  IPmsSmiValue* v = pmc_create_value_from_text(text ? text : "", pms_tag::kObjectId, status);
  return v ? v->as_object_id() : nullptr;
}
