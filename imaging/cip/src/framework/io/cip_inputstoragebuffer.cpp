/*
 * Keeps a run of the inner storage's bytes in memory: the area holds offsets start to end,
 * position lies between them, and the inner storage stands at end between calls. Reads take
 * buffered bytes first and get the rest through read_through(). Moves inside the area only change
 * position; moves that leave it start a new area with restart_at().
 */
#include "framework/io/cip_inputstoragebuffer.h"

#include <algorithm>
#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_InputStorageBuffer::initiate(CIP_InputStorage* inner, int64_t capacity) {
  if (!CIP_InputStorageDecorator::initiate(inner)) return false;
  if (!buffer_.initial_allocate(capacity)) return false;
  restart_at(inner->position());
  return true;
}

bool CIP_InputStorageBuffer::terminate() {
  // Whoever uses the inner storage next continues where this reader stopped.
  if (pointer_) pointer_->seek(buffer_.position);
  buffer_.release();
  return CIP_InputStorageDecorator::terminate();
}

// Copies (or passes, with a null dest) up to n buffered bytes.
int64_t CIP_InputStorageBuffer::take(void* dest, int64_t n) {
  int64_t k = std::min(n, buffer_.end - buffer_.position);
  if (k <= 0) return 0;
  if (dest) memcpy(dest, buffer_.area + (buffer_.position - buffer_.start), static_cast<size_t>(k));
  buffer_.position += k;
  return k;
}

int64_t CIP_InputStorageBuffer::read_through(void* dest, int64_t n) {
  if (!pointer_ || n <= 0) return 0;
  // The buffered bytes must be used up, as read() leaves them: the inner storage stands at end, so
  // position may start a new area only when it equals end.
  restart_at(buffer_.position);
  // With a capacity of 4096, a request for 10 bytes fills the whole area and takes 10, while one
  // for 5000 goes straight to dest.
  if (n < buffer_.capacity) {
    int64_t got = pointer_->read(buffer_.area, buffer_.capacity);
    if (got <= 0) return 0;
    buffer_.end = buffer_.start + got;
    return take(dest, n);
  }
  int64_t got = dest ? pointer_->read(dest, n) : pointer_->skip(n);
  if (got < 0) got = 0;
  restart_at(buffer_.position + got);
  return got;
}

int64_t CIP_InputStorageBuffer::read(void* dest, int64_t n) {
  if (n <= 0 || !pointer_) return 0;
  int64_t first = take(dest, n);
  if (first == n) return n;
  int64_t rest = read_through(dest ? static_cast<uint8_t*>(dest) + first : nullptr, n - first);
  return first + rest;
}

int CIP_InputStorageBuffer::get() {
  uint8_t byte;
  return read(&byte, 1) == 1 ? byte : -1;
}

int64_t CIP_InputStorageBuffer::skip(int64_t n) { return n < 1 ? 0 : read(nullptr, n); }

int64_t CIP_InputStorageBuffer::move(int64_t delta) {
  if (!pointer_ || delta == 0) return 0;
  if (delta > 0) return skip(delta);
  const int64_t old = buffer_.position;
  // With the area at 100 to 164 and position 120, a delta of -50 aims at 70: the inner storage
  // moves by 70 - 164 = -94, and the area restarts at the offset it reached.
  int64_t target = old + delta;
  if (target < 0) target = 0;
  if (target >= buffer_.start) {
    buffer_.position = target;
    return target - old;
  }
  // Before the area: move the inner storage there.
  pointer_->move(target - buffer_.end);
  int64_t reached = pointer_->position();
  if (reached < buffer_.start || reached > buffer_.end) {
    restart_at(reached);
  } else {
    // The inner storage goes back to end, where the next refill expects it.
    pointer_->move(buffer_.end - reached);
    buffer_.position = reached;
  }
  return buffer_.position - old;
}

bool CIP_InputStorageBuffer::seek(int64_t pos) {
  if (!pointer_) return false;
  if (pos >= buffer_.start && pos <= buffer_.end) {
    buffer_.position = pos;
  } else {
    move(pos - buffer_.position);
  }
  return buffer_.position == pos;
}

bool CIP_InputStorageBuffer::seek_end(int64_t delta) {
  if (!pointer_) return false;
  int64_t total = pointer_->size();
  // With 100 bytes, a delta of -130 is cut to -100 and seeks to 0.
  return seek(total + std::max(delta, -total));
}

bool CIP_InputStorageBuffer::eof() const { return !pointer_ || buffer_.position >= pointer_->size(); }

bool CIP_InputStorageBuffer::to_begin() {
  if (!pointer_) return false;
  if (buffer_.start != 0) {
    if (!pointer_->to_begin()) return false;
    restart_at(0);
  } else {
    buffer_.position = 0;
  }
  return true;
}

bool CIP_InputStorageBuffer::to_end() {
  if (!pointer_ || !pointer_->to_end()) return false;
  int64_t p = pointer_->position();
  if (p < buffer_.start || p > buffer_.end) {
    restart_at(p);
  } else {
    pointer_->move(buffer_.end - p);
    buffer_.position = p;
  }
  return true;
}

bool CIP_InputStorageBuffer::fill() {
  if (!pointer_) return false;
  int64_t unread = buffer_.end - buffer_.position;
  // With capacity 100, area 0 to 100 and position 30, the 70 unread bytes go to the front,
  // overlapping their old place, hence memmove; start becomes 30 and 30 more bytes can be read in
  // behind them.
  if (unread > 0) memmove(buffer_.area, buffer_.area + (buffer_.position - buffer_.start), static_cast<size_t>(unread));
  buffer_.start = buffer_.position;
  int64_t room = buffer_.capacity - unread;
  if (room <= 0) return true;
  int64_t got = pointer_->read(buffer_.area + unread, room);
  if (got > 0) buffer_.end += got;
  return got > 0 || unread == buffer_.capacity;
}

}  // namespace cip
