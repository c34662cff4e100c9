/*
 * Attaches and detaches the wrapped storage; detaching only forgets the pointer and neither
 * terminates nor repositions the inner storage.
 */
#include "framework/io/cip_decorator.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_InputStorageDecorator::terminate() {
  pointer_ = nullptr;
  return true;
}

bool CIP_InputStorageDecorator::initiate(CIP_InputStorage* inner) {
  if (!inner) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_InputStorageDecorator::initiate()");
    return false;
  }
  // The dependency is taken before pointer_ is set, so a refusal leaves the decorator without the
  // new storage.
  if (!depend(inner)) return false;
  pointer_ = inner;
  return true;
}

bool CIP_OutputStorageDecorator::terminate() {
  pointer_ = nullptr;
  return true;
}

bool CIP_OutputStorageDecorator::initiate(CIP_OutputStorage* inner) {
  // Stricter than the input form: an inner storage that is itself null is refused too.
  if (!inner || inner->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_OutputStorageDecorator::initiate()");
    return false;
  }
  if (!depend(inner)) return false;
  pointer_ = inner;
  return true;
}

}  // namespace cip
