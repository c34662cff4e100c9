/*
 * Keeps the page bookkeeping and the lifetime of the wrapped output storage. A page is opened by
 * start_page() and counted when end_page() closes it; terminate() closes one still open before
 * letting go of the inner storage.
 */
#include "framework/io/cip_writemultipagestorage.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_WriteMultiPageStorage::initiate(CIP_OutputStorage* inner, bool owns) {
  if (!inner) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteMultiPageStorage::initiate()");
    return false;
  }
  // Registered before inner_ is set, so a refusal leaves the inner storage unset.
  if (!depend(inner)) return false;
  inner_ = inner;
  owns_ = owns ? 1 : 0;
  return true;
}

bool CIP_WriteMultiPageStorage::start_page() {
  if (is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_WriteMultiPageStorage::start_page()");
    return false;
  }
  if (page_open_ && !end_page()) return false;
  page_open_ = 1;
  return true;
}

bool CIP_WriteMultiPageStorage::end_page() {
  if (!page_open_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_WriteMultiPageStorage::end_page()");
    return false;
  }
  // Saturates: the count is 32 bits wide.
  if (page_count_ < UINT32_MAX) ++page_count_;
  page_open_ = 0;
  return true;
}

bool CIP_WriteMultiPageStorage::terminate() {
  if (!inner_) return true;
  bool result = true;
  if (page_open_) result = end_page();
  // The dependency keeps the inner storage alive until this one has ended.
  if (owns_) result = inner_->destroy() && result;
  // Makes a second terminate() do nothing and answer true.
  inner_ = nullptr;
  return result;
}

}  // namespace cip
