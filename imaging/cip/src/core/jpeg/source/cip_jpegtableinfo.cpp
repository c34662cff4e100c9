/*
 * Reads a tables-only stream into a new internal, which replaces the held one even when the read
 * fails; a failure also puts the storage back where it stood.
 */
#include "core/jpeg/source/cip_jpegtableinfo.h"

#include "framework/io/cip_inputstorage.h"

namespace cip {

bool CIP_JPEGTableInfo::load(CIP_InputStorage* storage) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_JPEGTableInfo::load()");
    return false;
  }
  const int64_t start = storage->position();
  internal_ = CIP_CountedPtr<CIP_JPEGTableInfoInternal>(
      manager_->create_initiated<CIP_JPEGTableInfoInternal>(storage));
  if (internal_) return true;
  storage->seek(start);
  return false;
}

}  // namespace cip
