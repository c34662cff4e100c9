#include "snmp/CPmsVarBindList.h"

#include <cstddef>
#include <new>

#include "util/PmcStatus.h"

CPmsVarBindList::~CPmsVarBindList() {
  for (IPmsVarBind* b : items_) b->destroy();
}

int32_t CPmsVarBindList::make(IPmsObjectId* oid, IPmsSmiValue* value, IPmsVarBind** out) {
  if (!oid) return pmc::kBadArgument;
  int32_t st = 0;
  IPmsVarBind* b = pmc_create_varbind(&st);
  if (!b) return st;
  if ((st = b->set(oid, value)) != 0) {
    b->detach(nullptr, nullptr);  // nothing was stored
    b->destroy();
    return st;
  }
  *out = b;
  return 0;
}

int32_t CPmsVarBindList::add(IPmsObjectId* oid, IPmsSmiValue* value) {
  IPmsVarBind* b = nullptr;
  int32_t st = make(oid, value, &b);
  return st != 0 ? st : push_back(b);
}

int32_t CPmsVarBindList::add_front(IPmsObjectId* oid, IPmsSmiValue* value) {
  IPmsVarBind* b = nullptr;
  int32_t st = make(oid, value, &b);
  return st != 0 ? st : push_front(b);
}

int32_t CPmsVarBindList::push_back(IPmsVarBind* binding) {
  if (!binding) return pmc::kBadArgument;
  try {
    items_.push_back(binding);
  } catch (...) {
    return pmc::kNoMemory;
  }
  return 0;
}

int32_t CPmsVarBindList::push_front(IPmsVarBind* binding) {
  if (!binding) return pmc::kBadArgument;
  try {
    items_.insert(items_.begin(), binding);
  } catch (...) {
    return pmc::kNoMemory;
  }
  return 0;
}

int32_t CPmsVarBindList::remove(int32_t index, IPmsVarBind** out) {
  if (index < 0 || index >= count()) return pmc::kBadArgument;
  IPmsVarBind* b = items_[std::size_t(index)];
  items_.erase(items_.begin() + index);
  if (out)
    *out = b;
  else
    b->destroy();
  return 0;
}

IPmsVarBind* CPmsVarBindList::pop_front() {
  if (items_.empty()) return nullptr;
  IPmsVarBind* b = items_.front();
  items_.erase(items_.begin());
  return b;
}

void CPmsVarBindList::take_first(IPmsObjectId** oid, IPmsSmiValue** value) {
  IPmsVarBind* b = pop_front();
  if (!b) return;
  b->detach(oid, value);
  b->destroy();
}

IPmsVarBind* CPmsVarBindList::get(int32_t index) const {
  return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}

IPmsVarBindList* CPmsVarBindList::clone(int32_t* status) const {
  if (items_.empty()) return pmc_create_varbind_list(status);
  return clone_range(0, count(), status);
}

IPmsVarBindList* CPmsVarBindList::clone_range(int32_t first, int32_t n, int32_t* status) const {
  if (first < 0 || first >= count()) {
    pmc::put_status(status, pmc::kBadArgument);
    return nullptr;
  }
  IPmsVarBindList* list = pmc_create_varbind_list(status);
  if (!list) return nullptr;
  for (int64_t i = first; i < int64_t(first) + n && i < count(); ++i) {
    int32_t st = 0;
    IPmsVarBind* b = items_[std::size_t(i)]->clone(&st);
    if (!b || (st = list->push_back(b)) != 0) {
      if (b) b->destroy();
      list->destroy();
      pmc::put_status(status, st ? st : pmc::kNoMemory);
      return nullptr;
    }
  }
  pmc::put_status(status, 0);
  return list;
}

IPmsVarBindList* CPmsVarBindList::split_front(int32_t n, int32_t* status) {
  IPmsVarBindList* list = pmc_create_varbind_list(status);
  if (!list) return nullptr;
  for (int32_t i = 0; i < n && !items_.empty(); ++i) {
    IPmsVarBind* b = items_.front();
    if (list->push_back(b) != 0) {
      pmc::put_status(status, pmc::kNoMemory);
      return list;
    }
    items_.erase(items_.begin());
  }
  pmc::put_status(status, 0);
  return list;
}

bool CPmsVarBindList::is_equal(const IPmsVarBindList* other) const {
  if (!other || other->count() != count()) return false;
  for (int32_t i = 0; i < count(); ++i)
    if (!items_[std::size_t(i)]->is_equal(other->get(i))) return false;
  return true;
}

void CPmsVarBindList::mark_error(int32_t status, int32_t index) {
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->set_error_status(int64_t(i) + 1 == index ? status : 100);
}

void CPmsVarBindList::mark_all(int32_t status) {
  for (IPmsVarBind* b : items_) b->set_error_status(status);
}

IPmsVarBindList* pmc_create_varbind_list(int32_t* status) {
  auto* l = new (std::nothrow) CPmsVarBindList;
  pmc::put_status(status, l ? 0 : pmc::kNoMemory);
  return l;
}
