#include "snmp/CPmsPdu.h"

#include <new>

#include "util/PmcStatus.h"

CPmsPdu::~CPmsPdu() {
  if (bindings_) bindings_->destroy();
  if (time_stamp_) time_stamp_->destroy();
  if (enterprise_) enterprise_->destroy();
}

void CPmsPdu::clear() {
  if (bindings_) bindings_->destroy();
  if (time_stamp_) time_stamp_->destroy();
  if (enterprise_) enterprise_->destroy();
  bindings_ = nullptr;
  time_stamp_ = nullptr;
  enterprise_ = nullptr;
  kind_ = -1;
  error_status_ = -1;
  error_index_ = 0;
}

int32_t CPmsPdu::copy_fields_from(const IPmsPdu* other) {
  if (!other) return pmc::kBadArgument;
  kind_ = other->get_kind();
  request_id_ = other->get_request_id();
  error_status_ = other->get_error_status();
  error_index_ = other->get_error_index();
  int32_t st = 0;
  IPmsSmiValue* stamp = nullptr;
  IPmsSmiValue* enterprise = nullptr;
  if (other->get_time_stamp() && !(stamp = other->get_time_stamp()->clone(&st))) return st;
  if (other->get_enterprise() && !(enterprise = other->get_enterprise()->as_value()->clone(&st))) {
    if (stamp) stamp->destroy();
    return st;
  }
  // A missing field is refused by its setter and this PDU keeps its own.
  if (stamp && set_time_stamp(stamp) != 0) stamp->destroy();
  if (enterprise && set_enterprise(enterprise) != 0) enterprise->destroy();
  return 0;
}

int32_t CPmsPdu::copy_from(const IPmsPdu* other) {
  if (!other) return pmc::kBadArgument;
  if (other == this) return 0;
  int32_t st = copy_fields_from(other);
  if (st != 0) return st;
  IPmsVarBindList* copy = nullptr;
  if (other->get_bindings() && !(copy = other->get_bindings()->clone(&st))) return st;
  set_bindings(copy);
  return 0;
}

IPmsPdu* CPmsPdu::clone(int32_t* status) const {
  IPmsPdu* p = pmc_create_pdu(status);
  if (!p) return nullptr;
  int32_t st = p->copy_from(this);
  if (st != 0) {
    p->destroy();
    pmc::put_status(status, st);
    return nullptr;
  }
  return p;
}

bool CPmsPdu::is_equal(const IPmsPdu* other) const {
  if (kind_ == -1 || !other || other->get_kind() != kind_) return false;
  if (kind_ == 4) {
    const IPmsSmiValue* ts = other->get_time_stamp();
    if (time_stamp_ ? !time_stamp_->equals(ts) : ts != nullptr) return false;
    const IPmsObjectId* e = other->get_enterprise();
    if (enterprise_ ? !(e && enterprise_->equals(const_cast<IPmsObjectId*>(e)->as_value())) : e != nullptr)
      return false;
  } else if (request_id_ != other->get_request_id() || error_index_ != other->get_error_index() ||
             error_status_ != other->get_error_status()) {
    return false;
  }
  if (!bindings_) return other->get_bindings() == nullptr;
  return bindings_->is_equal(other->get_bindings());
}

void CPmsPdu::set_bindings(IPmsVarBindList* list) {
  if (bindings_ && bindings_ != list) bindings_->destroy();
  bindings_ = list;
}

IPmsVarBindList* CPmsPdu::take_bindings() {
  IPmsVarBindList* l = bindings_;
  bindings_ = nullptr;
  return l;
}

int32_t CPmsPdu::ensure_list() {
  if (bindings_) return 0;
  int32_t st = 0;
  bindings_ = pmc_create_varbind_list(&st);
  return bindings_ ? 0 : pmc::kNoMemory;
}

int32_t CPmsPdu::add(IPmsObjectId* oid, IPmsSmiValue* value) {
  int32_t st = ensure_list();
  return st != 0 ? st : bindings_->add(oid, value);
}

int32_t CPmsPdu::push_back(IPmsVarBind* binding) {
  int32_t st = ensure_list();
  return st != 0 ? st : bindings_->push_back(binding);
}

int32_t CPmsPdu::add_front(IPmsObjectId* oid, IPmsSmiValue* value) {
  int32_t st = ensure_list();
  return st != 0 ? st : bindings_->add_front(oid, value);
}

int32_t CPmsPdu::push_front(IPmsVarBind* binding) {
  int32_t st = ensure_list();
  return st != 0 ? st : bindings_->push_front(binding);
}

void CPmsPdu::take_first(IPmsObjectId** oid, IPmsSmiValue** value) {
  if (bindings_) bindings_->take_first(oid, value);
}

IPmsVarBind* CPmsPdu::pop_front() { return bindings_ ? bindings_->pop_front() : nullptr; }

IPmsSmiValue* CPmsPdu::take_time_stamp() {
  IPmsSmiValue* v = time_stamp_;
  time_stamp_ = nullptr;
  return v;
}

IPmsObjectId* CPmsPdu::take_enterprise() {
  IPmsSmiValue* v = enterprise_;
  enterprise_ = nullptr;
  return v ? v->as_object_id() : nullptr;
}

int32_t CPmsPdu::set_time_stamp(IPmsSmiValue* value) {
  if (!value || value->tag() != pms_tag::kTimeTicks) return pmc::kBadArgument;
  if (time_stamp_ && time_stamp_ != value) time_stamp_->destroy();
  time_stamp_ = value;
  return 0;
}

int32_t CPmsPdu::set_enterprise(IPmsSmiValue* value) {
  if (!value || value->tag() != pms_tag::kObjectId) return pmc::kBadArgument;
  if (enterprise_ && enterprise_ != value) enterprise_->destroy();
  enterprise_ = value;
  return 0;
}

IPmsPdu* pmc_create_pdu(int32_t* status) {
  auto* p = new (std::nothrow) CPmsPdu;
  pmc::put_status(status, p ? 0 : pmc::kNoMemory);
  return p;
}
