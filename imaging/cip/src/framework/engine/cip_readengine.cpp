/*
 * Ties an input storage to an output buffer and gives readers two size checks, so that dimensions
 * claimed by a file can be refused before they are acted on.
 */
#include "framework/engine/cip_readengine.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadEngine::initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer) {
  if (!CIP_BufferOutputEngine::initiate(header, dst_buffer)) return false;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadEngine::initiate()");
    return false;
  }
  storage_ = storage;
  // The storage outlives this engine even when its creator gives it up first.
  return depend(storage);
}

uint64_t CIP_ReadEngine::bytes_left(CIP_InputStorage* storage) {
  if (!storage || storage->is_null()) return 0;
  const int64_t size = storage->size(), at = storage->position();
  // Size 1000 at position 400 gives 600; a negative position, or one at or past the end, gives 0
  // instead of wrapping to a huge unsigned number.
  return size > at && at >= 0 ? static_cast<uint64_t>(size - at) : 0;
}

bool CIP_ReadEngine::check_line(uint64_t line_bytes, uint64_t file_bytes, const char* text) {
  if (!cip_line_fits(line_bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, text);
    return false;
  }
  // Small means up to 65536 bytes: a 70000-byte line needing 500 file bytes fails when 300 are
  // left, while a 60000-byte line passes.
  if (line_bytes > kSmallLineBytes && file_bytes > bytes_left(storage_)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, text);
    return false;
  }
  return true;
}

}  // namespace cip
