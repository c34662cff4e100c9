/*
 * Carries the TIFF structure library's requests for memory, input, output and error reports over
 * to the image library. The plain input storage forwards each call, while the window reader and
 * the output storage work on bytes held in memory and go to the real storage only when the window
 * does not serve. Both close their window before moving the storage for a seek, so that a stale
 * window is not used afterwards. Signed results of the image library are turned into unsigned ones
 * on the way, with negative values becoming 0.
 */
#include "core/tiff/cip_tztiffclasses.h"

#include <algorithm>
#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

void* CIP_TZTIFFAllocator::allocate(size_t bytes) { return manager_ ? manager_->allocate(bytes) : nullptr; }

// A null block is ignored, so it may be passed without a check.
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
  // A position beyond the signed range is not tried. The answer is where the storage really
  // stands, so the caller can tell a failed seek by comparing.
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

void CIP_TZTIFFWindowInputStorage::follow() {
  if (window_.open && storage_->position() != ahead_) window_.open = false;
}

// The caller must have checked storage_, which is used here directly.
bool CIP_TZTIFFWindowInputStorage::fill() {
  // Only at the window's end or with none open: the storage stands at the position.
  window_.open = false;
  const int64_t at = storage_->position();
  if (at < 0) return false;
  const int64_t got = storage_->read(window_.bytes, CIP_TZTIFFWindow::kBytes);
  if (got <= 0) return false;
  // A short read is enough: with the storage at 10000 and 300 bytes delivered, the window starts
  // at 10000, holds 300 and ahead_ is 10300.
  window_.reset(static_cast<uint64_t>(at), static_cast<uint32_t>(got));
  ahead_ = at + got;
  return true;
}

void CIP_TZTIFFWindowInputStorage::leave() {
  if (!storage_) return;
  follow();
  // The storage is ahead of the reader by the bytes not yet taken. With a window from 10000 to
  // 10300 and the cursor at 20, it goes back to 10020; with all taken, no seek is needed.
  if (window_.open && window_.position() != static_cast<uint64_t>(ahead_))
    storage_->seek(static_cast<int64_t>(window_.position()));
  window_.open = false;
}

uint64_t CIP_TZTIFFWindowInputStorage::seek(uint64_t position) {
  if (!storage_) return 0;
  follow();
  // The window's end also counts as inside. The next read then finds nothing left and fills from
  // there, which is where the storage already stands.
  if (window_.move_to(position)) return position;
  window_.open = false;
  if (position <= static_cast<uint64_t>(INT64_MAX)) storage_->seek(static_cast<int64_t>(position));
  return this->position();
}

uint64_t CIP_TZTIFFWindowInputStorage::position() {
  if (!storage_) return 0;
  follow();
  if (window_.open) return window_.position();
  int64_t p = storage_->position();
  return p > 0 ? static_cast<uint64_t>(p) : 0;
}

uint64_t CIP_TZTIFFWindowInputStorage::read(void* buffer, uint64_t n) {
  if (!storage_ || n > static_cast<uint64_t>(INT64_MAX)) return 0;
  follow();
  auto* to = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  // With 100 bytes left in the window, a read of 5000 copies those and takes the other 4900
  // straight from the storage; a read of 3000 copies them, fills a new window and takes 2900 from
  // it.
  while (done < n) {
    if (!window_.open || window_.left() == 0) {
      const uint64_t rest = n - done;
      if (rest >= CIP_TZTIFFWindow::kBytes) {
        // Larger than a window: straight from the storage, which stands at the position.
        window_.open = false;
        int64_t got = storage_->read(to + done, static_cast<int64_t>(rest));
        return done + (got > 0 ? static_cast<uint64_t>(got) : 0);
      }
      // At the end of the input the caller gets the count gathered so far.
      if (!fill()) break;
    }
    const uint64_t k = std::min<uint64_t>(window_.left(), n - done);
    std::memcpy(to + done, window_.bytes + window_.cursor, static_cast<size_t>(k));
    window_.cursor += static_cast<uint32_t>(k);
    done += k;
  }
  return done;
}

bool CIP_TZTIFFWindowInputStorage::read_byte(uint8_t& out) {
  if (!storage_) return false;
  follow();
  if ((!window_.open || window_.left() == 0) && !fill()) {
    // Nothing ahead: the storage answers (and reports) as for a byte alone.
    int c = storage_->get();
    if (c < 0) return false;
    out = static_cast<uint8_t>(c);
    return true;
  }
  out = window_.bytes[window_.cursor++];
  return true;
}

uint64_t CIP_TZTIFFOutputStorage::seek(uint64_t position) {
  if (!storage_ || position > static_cast<uint64_t>(INT64_MAX)) return 0;
  if (window_.move_to(position)) return position;
  // Bytes held must go out before the storage moves, or they would land at the new position.
  if (!flush()) return 0;
  return storage_->seek(static_cast<int64_t>(position)) ? position : 0;
}

uint64_t CIP_TZTIFFOutputStorage::position() {
  if (window_.open) return window_.position();
  int64_t p = storage_ ? storage_->position() : 0;
  return p > 0 ? static_cast<uint64_t>(p) : 0;
}

bool CIP_TZTIFFOutputStorage::write_byte(uint8_t value) {
  if (!storage_ || failed_) return false;
  // A full window has its cursor at the end only if used is there too, so flush() does not seek
  // back and the storage is left at next, where the new window starts.
  if (window_.open && window_.cursor == CIP_TZTIFFWindow::kBytes) {
    uint64_t next = window_.start + CIP_TZTIFFWindow::kBytes;
    if (!flush()) return false;
    window_.reset(next, 0);
  } else if (!window_.open) {
    int64_t p = storage_->position();
    if (p < 0) return false;
    window_.reset(static_cast<uint64_t>(p), 0);
  }
  window_.bytes[window_.cursor++] = value;
  // Going back to overwrite must not shorten the window: with 12 bytes held, a seek to offset 4
  // and four writes leave the cursor at 8 and used at 12.
  if (window_.cursor > window_.used) window_.used = window_.cursor;
  return true;
}

bool CIP_TZTIFFOutputStorage::flush() {
  // With nothing held, an earlier failure is still answered, so a caller that checks only the last
  // flush learns of it.
  if (!window_.open) return !failed_;
  window_.open = false;
  // Both are copied because the window is emptied before the write; start stays as it was and
  // serves the seek below. With used 12 and cursor 8, all 12 bytes go out and the storage returns
  // to start + 8.
  const uint32_t used = window_.used, cursor = window_.cursor;
  window_.used = window_.cursor = 0;
  bool ok = !failed_ && storage_->write(window_.bytes, used) == used;
  // The storage stands where the writer left off, as if each byte had gone alone.
  if (ok && cursor != used) ok = storage_->seek(static_cast<int64_t>(window_.start + cursor));
  // The failure sticks: later calls to write_byte(), seek() and flush() fail as well, so no bytes
  // are written after a gap.
  if (!ok) failed_ = true;
  return ok;
}

// Several codes share one status. A code not listed here still becomes the general error, so it is
// reported rather than lost.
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
