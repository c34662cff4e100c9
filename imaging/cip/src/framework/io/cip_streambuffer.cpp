/*
 * Manages the memory of a read-ahead area through the manager's allocator. Both allocating methods
 * get the new area before giving up the old one, so running out of memory leaves the buffer as it
 * was.
 */
#include "framework/io/cip_streambuffer.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

CIP_StreamBuffer::~CIP_StreamBuffer() { release(); }

void CIP_StreamBuffer::release() {
  if (area) manager_->deallocate(area);
  area = nullptr;
  capacity = 0;
}

bool CIP_StreamBuffer::initial_allocate(int64_t n) {
  if (n <= 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_StreamBuffer::initial_allocate()");
    return false;
  }
  auto* fresh = static_cast<uint8_t*>(manager_->callocate(static_cast<uint64_t>(n)));
  if (!fresh) return false;
  release();
  area = fresh;
  capacity = n;
  return true;
}

int64_t CIP_StreamBuffer::resize(int64_t n) {
  // Refusing less than end - start guarantees that the copy below fits.
  if (n < end - start || n <= 0) return capacity;
  auto* fresh = static_cast<uint8_t*>(manager_->callocate(static_cast<uint64_t>(n)));
  if (!fresh) return capacity;
  // With start 100, position 110 and end 130, the 20 unread bytes go from offset 10 to offset 10;
  // those already read are dropped.
  if (area && end > position) memcpy(fresh + (position - start), area + (position - start), end - position);
  if (area) manager_->deallocate(area);
  area = fresh;
  capacity = n;
  return capacity;
}

}  // namespace cip
