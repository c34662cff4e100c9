#include "snmp/CPmsVarBind.h"

#include <new>

#include "util/PmcStatus.h"

CPmsVarBind::~CPmsVarBind() {
  if (oid_) oid_->as_value()->destroy();
  if (value_) value_->destroy();
}

IPmsVarBind* CPmsVarBind::clone(int32_t* status) const {
  auto* copy = new (std::nothrow) CPmsVarBind;
  if (!copy) {
    pmc::put_status(status, pmc::kNoMemory);
    return nullptr;
  }
  int32_t st = 0;
  if (oid_ && !(copy->oid_ = oid_->clone_oid(&st))) {
    copy->destroy();
    pmc::put_status(status, st ? st : pmc::kNoMemory);
    return nullptr;
  }
  if (value_ && !(copy->value_ = value_->clone(&st))) {
    copy->destroy();
    pmc::put_status(status, st ? st : pmc::kNoMemory);
    return nullptr;
  }
  pmc::put_status(status, 0);
  return copy;
}

bool CPmsVarBind::is_equal(const IPmsVarBind* other) const {
  if (!other) return false;
  if (value_ ? !value_->equals(other->get_value()) : other->get_value() != nullptr) return false;
  IPmsObjectId* o = other->get_oid();
  if (oid_ ? !(o && oid_->as_value()->equals(o->as_value())) : o != nullptr) return false;
  return error_ == other->get_error_status();
}

int32_t CPmsVarBind::set(IPmsObjectId* oid, IPmsSmiValue* value) {
  if (oid_ || value_) {
    if (oid_ && oid_ != oid) oid_->as_value()->destroy();
    if (value_ && value_ != value) value_->destroy();
    oid_ = nullptr;
    value_ = nullptr;
  }
  if (!value) {
    int32_t st = 0;
    value = pmc_create_value(pms_tag::kNull, &st);
    if (!value) return st;
  }
  oid_ = oid;
  value_ = value;
  return 0;
}

void CPmsVarBind::detach(IPmsObjectId** oid, IPmsSmiValue** value) {
  if (oid)
    *oid = oid_;
  else if (oid_)
    oid_->as_value()->destroy();
  if (value)
    *value = value_;
  else if (value_)
    value_->destroy();
  oid_ = nullptr;
  value_ = nullptr;
}

void CPmsVarBind::set_oid(IPmsObjectId* oid) {
  if (oid_ && oid_ != oid) oid_->as_value()->destroy();
  oid_ = oid;
}

void CPmsVarBind::set_value(IPmsSmiValue* value) {
  if (value_ && value_ != value) value_->destroy();
  value_ = value;
}

IPmsVarBind* pmc_create_varbind(int32_t* status) {
  auto* b = new (std::nothrow) CPmsVarBind;
  pmc::put_status(status, b ? 0 : pmc::kNoMemory);
  return b;
}
