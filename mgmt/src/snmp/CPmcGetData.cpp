#include "snmp/CPmcGetData.h"

#include <cstring>
#include <new>

#include "snmp/PmsValueFactory.h"
#include "snmp/SessionDispatcher.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"

namespace {
// True when a comes after b in numeric sub-identifier order.
bool numerically_after(IPmsObjectId* a, IPmsObjectId* b) {
  IPmsSmiValue* va = a->as_value();
  IPmsSmiValue* vb = b->as_value();
  int32_t na = va->count(), nb = vb->count();
  for (int32_t i = 0; i < na && i < nb; ++i) {
    uint32_t x = va->element_at(i, nullptr), y = vb->element_at(i, nullptr);
    if (x != y) return x > y;
  }
  return na > nb;
}

bool is_exception(const IPmsSmiValue* v) {
  return !v || v->tag() == pms_tag::kNull || v->tag() == pms_tag::kNoSuchObject ||
         v->tag() == pms_tag::kNoSuchInstance || v->tag() == pms_tag::kEndOfMibView;
}
}  // namespace

int32_t CPmcGetData::fetch(int32_t kind) {
  if (!pdu_ || !active_target()) return pmc::kNoCurrent;
  pdu_->set_kind(kind);
  int32_t status = 0;
  PmcHolder<SessionDispatcher> dispatcher(pmc_create_session_dispatcher(&status));
  if (!dispatcher.get()) return status;
  return dispatcher->send_sync(pdu_, active_target());
}

int32_t CPmcGetData::add_oid_value(const char* text, const char* instance, const char* value) {
  if (!pdu_) return pmc::kNoCurrent;
  int32_t status = 0;
  IPmsObjectId* name = pmc_create_object_id_from_text(text, &status);
  if (!name) return status ? status : pmc::kBadArgument;
  IPmsSmiValue* number = pmc_create_value_from_text(value, pms_tag::kInteger, &status);
  if (!number) {
    name->as_value()->destroy();
    return status ? status : pmc::kBadArgument;
  }
  if (instance && (status = name->append_text(instance)) != 0) {
    name->as_value()->destroy();
    number->destroy();
    return status;
  }
  if ((status = pdu_->add(name, number)) != 0) {
    name->as_value()->destroy();
    number->destroy();
  }
  return status;
}

int32_t CPmcGetData::set_data() {
  int32_t status = fetch(3);
  if (status != 0) return status;
  int32_t error = pdu_->get_error_status();
  return error == 2 || error == 6 ? pmc::kNotFound : 0;
}

int32_t CPmcGetData::first_value(IPmsSmiValue** value) {
  *value = nullptr;
  // An error answer or a value-less binding carries nothing to read.
  if (pdu_->get_error_status() != 0) return pmc::kNotFound;
  IPmsVarBindList* list = pdu_->get_bindings();
  IPmsVarBind* binding = list && list->count() > 0 ? list->get(0) : nullptr;
  if (!binding || is_exception(binding->get_value())) return pmc::kNotFound;
  *value = binding->get_value();
  return 0;
}

int32_t CPmcGetData::get_data(int32_t* out) {
  if (!out) return pmc::kBadArgument;
  int32_t status = fetch(0);
  if (status != 0) return status;
  IPmsSmiValue* value = nullptr;
  if ((status = first_value(&value)) != 0) return status;
  int32_t number = value->get_integer(&status);
  if (status == 0) *out = number;
  return status;
}

int32_t CPmcGetData::get_data(int32_t* values, int32_t count) {
  if (!values || count < 0) return pmc::kBadArgument;
  int32_t status = fetch(0);
  if (status != 0) return status;
  if (pdu_->get_error_status() != 0) return pmc::kNotFound;
  for (int32_t i = 0; i < count; ++i) {
    IPmsVarBindList* list = pdu_->get_bindings();
    PmcHolder<IPmsVarBind> binding(list ? list->pop_front() : nullptr);
    if (!binding.get() || is_exception(binding->get_value())) return pmc::kNotFound;
    int32_t number = binding->get_value()->get_integer(&status);
    if (status != 0) return status;
    values[i] = number;
  }
  return 0;
}

int32_t CPmcGetData::get_data(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return pmc::kBadArgument;
  int32_t status = fetch(0);
  if (status != 0) return status;
  IPmsSmiValue* value = nullptr;
  if ((status = first_value(&value)) != 0) return status;
  PmcHolder<IPmcByteString> text(value->to_text_object(&status));
  if (!text.get()) return status ? status : pmc::kNotFound;
  uint32_t n = text->length() < size - 1 ? text->length() : size - 1;
  if (n) std::memcpy(buffer, text->data(), n);
  buffer[n] = 0;
  return 0;
}

int32_t CPmcGetData::walk(IPmsPduList* out, const char* root_text) {
  if (!out) return pmc::kBadArgument;
  if (!pdu_) return pmc::kNoCurrent;
  int32_t status = 0;
  IPmsObjectId* root_oid = pmc_create_object_id_from_text(root_text, &status);
  if (!root_oid) return status ? status : pmc::kBadArgument;
  PmcHolder<IPmsSmiValue> root(root_oid->as_value());
  // The added columns are walked side by side, one row per answer; with
  // none added the walk starts at the root.
  IPmsVarBindList* list = pdu_->get_bindings();
  if (!list || list->count() == 0) {
    if ((status = pdu_->add(root_oid->clone_oid(&status), nullptr)) != 0) return status;
  }
  for (int32_t rows = 0;;) {
    IPmsObjectId* asked_oid = pdu_->get_bindings()->get(0)->get_oid()->clone_oid(&status);
    if (!asked_oid) return status ? status : pmc::kNoMemory;
    PmcHolder<IPmsSmiValue> asked(asked_oid->as_value());
    if ((status = fetch(1)) != 0) return status;
    PmcHolder<IPmsPdu> answer(pdu_->clone(&status));
    if (!answer.get()) return status;
    IPmsVarBindList* got = answer->get_bindings();
    IPmsVarBind* first = got && got->count() > 0 ? got->get(0) : nullptr;
    if (!first || !first->get_oid()) return pmc::kNotFound;
    // The end of the agent's view: v1 says noSuchName, v2c/v3 endOfMibView.
    if (answer->get_error_status() == 2) return 0;
    if (answer->get_error_status() != 0) return pmc::kNotFound;
    if (first->get_value() && first->get_value()->tag() == pms_tag::kEndOfMibView) return 0;
    IPmsObjectId* name = first->get_oid();
    int32_t relation = name->compare(root_oid, &status);
    if (relation != pms_relation::kOtherUnder && relation != pms_relation::kThisUnder) return 0;
    // An agent that does not move forward would keep us here for ever.
    if (!numerically_after(name, asked->as_object_id())) return pmc::kUndecodable;
    if (++rows > kMaxWalkRows) return pmc::kUndecodable;
    if ((status = out->push_back(answer.get())) != 0) return status;
    answer.take();
  }
}

CPmcGetData* pmc_create_get_data(int32_t* status) {
  auto* g = new (std::nothrow) CPmcGetData;
  pmc::put_status(status, g ? 0 : pmc::kNoMemory);
  return g;
}
