#include "snmp/CPmsNetSnmpAnswer.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <string>

#include "snmp/PmsValueFactory.h"
#include "util/PmcStatus.h"

namespace {
int32_t value_of(const netsnmp_variable_list* var, IPmsSmiValue** out) {
  int32_t tag;
  switch (var->type) {
    case ASN_INTEGER: tag = pms_tag::kInteger; break;
    case ASN_OCTET_STR: tag = pms_tag::kOctetString; break;
    case ASN_NULL: tag = pms_tag::kNull; break;
    case ASN_OBJECT_ID: tag = pms_tag::kObjectId; break;
    case ASN_IPADDRESS: tag = pms_tag::kIpAddress; break;
    case ASN_COUNTER: tag = pms_tag::kCounter32; break;
    case ASN_GAUGE: tag = pms_tag::kGauge32; break;
    case ASN_TIMETICKS: tag = pms_tag::kTimeTicks; break;
    case ASN_OPAQUE: tag = pms_tag::kOpaque; break;
    case ASN_COUNTER64: tag = pms_tag::kCounter64; break;
    case SNMP_NOSUCHOBJECT: tag = pms_tag::kNoSuchObject; break;
    case SNMP_NOSUCHINSTANCE: tag = pms_tag::kNoSuchInstance; break;
    case SNMP_ENDOFMIBVIEW: tag = pms_tag::kEndOfMibView; break;
    default: return pmc::kSystemCall;
  }
  int32_t status = 0;
  IPmsSmiValue* v = pmc_create_value(tag, &status);
  if (!v) return status;
  switch (tag) {
    case pms_tag::kInteger: status = v->set_integer(int32_t(*var->val.integer)); break;
    case pms_tag::kCounter32: case pms_tag::kGauge32: case pms_tag::kTimeTicks:
      status = v->set_unsigned(uint32_t(*var->val.integer));
      break;
    case pms_tag::kCounter64:
      status = v->set_high(uint32_t(var->val.counter64->high));
      if (status == 0) status = v->set_low(uint32_t(var->val.counter64->low));
      break;
    case pms_tag::kOctetString: case pms_tag::kOpaque: case pms_tag::kIpAddress:
      status = v->set_octets(var->val.string, uint32_t(var->val_len));
      break;
    case pms_tag::kObjectId: {
      std::string text;
      for (size_t i = 0; i < var->val_len / sizeof(oid); ++i) {
        if (i) text += '.';
        text += std::to_string(var->val.objid[i]);
      }
      status = v->set_from_text(text.c_str());
      break;
    }
    default: break;
  }
  if (status != 0) {
    v->destroy();
    return status;
  }
  *out = v;
  return 0;
}

}  // namespace

int32_t CPmsNetSnmpAnswer::translate(const netsnmp_pdu* answer, IPmsPdu* pdu) {
  if (!answer || !pdu) return pmc::kBadArgument;
  int32_t status = 0;
  if (!pdu->get_bindings()) {
    IPmsVarBindList* list = pmc_create_varbind_list(&status);
    if (!list) return status;
    pdu->set_bindings(list);
  }
  IPmsVarBindList* list = pdu->get_bindings();
  pdu->set_kind(answer->command == SNMP_MSG_RESPONSE ? 2 : answer->command == SNMP_MSG_REPORT ? 8 : pdu->get_kind());
  pdu->set_error_status(int32_t(answer->errstat));
  pdu->set_error_index(int32_t(answer->errindex));
  int32_t j = 0;
  for (const netsnmp_variable_list* var = answer->variables; var; var = var->next_variable, ++j) {
    std::string name;
    for (size_t i = 0; i < var->name_length; ++i) {
      if (i) name += '.';
      name += std::to_string(var->name[i]);
    }
    IPmsObjectId* oid_value = pmc_create_object_id_from_text(name.c_str(), &status);
    if (!oid_value) return status ? status : pmc::kUndecodable;
    IPmsSmiValue* value = nullptr;
    if ((status = value_of(var, &value)) != 0) {
      oid_value->as_value()->destroy();
      return status;
    }
    if (j < list->count()) {
      list->get(j)->set_oid(oid_value);
      list->get(j)->set_value(value);
    } else if ((status = list->add(oid_value, value)) != 0) {
      oid_value->as_value()->destroy();
      value->destroy();
      return status;
    }
  }
  while (list->count() > j) list->remove(j, nullptr);
  if (pdu->get_error_status() != 0) list->mark_error(pdu->get_error_status(), pdu->get_error_index());
  else list->mark_all(0);
  return 0;
}
