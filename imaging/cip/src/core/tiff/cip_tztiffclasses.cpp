#include "core/tiff/cip_tztiffclasses.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

void* CIP_TZTIFFAllocator::allocate(size_t bytes) { return manager_ ? manager_->allocate(bytes) : nullptr; }

void CIP_TZTIFFAllocator::free(void* block) {
  if (manager_ && block) manager_->deallocate(block);
}

void* CIP_TZTIFFAllocator::allocate_zeroed(size_t bytes) {
  void* block = allocate(bytes);
  if (block) std::memset(block, 0, bytes);
  return block;
}

uint64_t CIP_TZTIFFInputStorage::seek(uint64_t position) {
  if (!storage_) return 0;
  if (position <= static_cast<uint64_t>(INT64_MAX)) storage_->seek(static_cast<int64_t>(position));
  return this->position();
}

uint64_t CIP_TZTIFFInputStorage::position() {
  int64_t p = storage_ ? storage_->position() : 0;
  return p > 0 ? static_cast<uint64_t>(p) : 0;
}

uint64_t CIP_TZTIFFInputStorage::read(void* buffer, uint64_t n) {
  if (!storage_ || n > static_cast<uint64_t>(INT64_MAX)) return 0;
  int64_t got = storage_->read(buffer, static_cast<int64_t>(n));
  return got > 0 ? static_cast<uint64_t>(got) : 0;
}

bool CIP_TZTIFFInputStorage::read_byte(uint8_t& out) {
  int c = storage_ ? storage_->get() : -1;
  if (c < 0) return false;
  out = static_cast<uint8_t>(c);
  return true;
}

uint64_t CIP_TZTIFFOutputStorage::seek(uint64_t position) {
  if (!storage_ || position > static_cast<uint64_t>(INT64_MAX)) return 0;
  if (open_ && position >= start_ && position - start_ <= used_) {
    cursor_ = static_cast<uint32_t>(position - start_);
    return position;
  }
  if (!flush()) return 0;
  return storage_->seek(static_cast<int64_t>(position)) ? position : 0;
}

uint64_t CIP_TZTIFFOutputStorage::position() {
  if (open_) return start_ + cursor_;
  int64_t p = storage_ ? storage_->position() : 0;
  return p > 0 ? static_cast<uint64_t>(p) : 0;
}

bool CIP_TZTIFFOutputStorage::write_byte(uint8_t value) {
  if (!storage_ || failed_) return false;
  if (open_ && cursor_ == kWindowBytes) {
    uint64_t next = start_ + kWindowBytes;
    if (!flush()) return false;
    open_ = true;
    start_ = next;
  } else if (!open_) {
    int64_t p = storage_->position();
    if (p < 0) return false;
    open_ = true;
    start_ = static_cast<uint64_t>(p);
  }
  window_[cursor_++] = value;
  if (cursor_ > used_) used_ = cursor_;
  return true;
}

bool CIP_TZTIFFOutputStorage::flush() {
  if (!open_) return !failed_;
  open_ = false;
  const uint32_t used = used_, cursor = cursor_;
  used_ = cursor_ = 0;
  bool ok = !failed_ && storage_->write(window_, used) == used;
  // The storage stands where the writer left off, as if each byte had gone alone.
  if (ok && cursor != used) ok = storage_->seek(static_cast<int64_t>(start_ + cursor));
  if (!ok) failed_ = true;
  return ok;
}

CIP_StatusCode CIP_TZTIFFStatus::mapped(int32_t code) {
  switch (code) {
    case -200:
      return CIP_STATUS_ERROR_VERSION;
    case kTooLarge:
    case kTooManyEntries:
      return CIP_STATUS_ERROR_UNSUPPORTED;
    case kBadMark:
    case kMemory:
      return CIP_STATUS_NONE;
    case kBadTag:
      return CIP_STATUS_ERROR_INVALID_DATA;
    case kShort:
    case kIo:
      return CIP_STATUS_ERROR_READ;
    case kState:
      return CIP_STATUS_ERROR_ARGUMENT;
    default:
      return CIP_STATUS_ERROR;
  }
}

void CIP_TZTIFFStatus::report(const char* text) const {
  if (ok() || !manager_) return;
  CIP_StatusCode status = mapped(code);
  if (status != CIP_STATUS_NONE) CIP_REPORT(manager_, status, text);
}

}  // namespace cip
