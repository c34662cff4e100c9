/*
 * Runs the format's own load_format() between saving the storage position and, on failure, seeking
 * back to it.
 */
#include "framework/base/cip_formatinfo.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_FormatInfo::load(CIP_InputStorage* storage) {
  // Cleared first, so a failed reload does not leave the flag of an earlier load standing.
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_FormatInfo::load()");
    return false;
  }
  int64_t start = storage->position();
  if (load_format(storage)) {
    loaded_ = 1;
    return true;
  }
  storage->seek(start);
  return false;
}

}  // namespace cip
