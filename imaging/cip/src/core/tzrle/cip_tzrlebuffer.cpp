#include "core/tzrle/cip_tzrlebuffer.h"

#include <algorithm>

#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Lines reserved before any data is seen; a header may claim far more lines
// than its stream holds.
constexpr uint64_t kInitialLines = 4096;

uint32_t word_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

CIP_TZRLEBuffer::~CIP_TZRLEBuffer() = default;

bool CIP_TZRLEBuffer::terminate() { return CIP_TZRLEBufferBase::terminate(); }

bool CIP_TZRLEBuffer::initiate(CIP_SrcBuffer* src_buffer, const CIP_Header* header) {
  if (!CIP_TZRLEBufferBase::initiate(src_buffer, header)) return false;
  if (!src_buffer || !header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TZRLEBuffer::initiate()");
    return false;
  }
  line_count_ = header->height;
  if (!accepts(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_TZRLEBuffer::initiate()");
    return false;
  }
  return true;
}

bool CIP_TZRLEBuffer::registered() {
  if (registered_) return true;
  return regist_runarray(src_, &header_);
}

CIP_TZRLERunIterator CIP_TZRLEBuffer::read_runs(uint64_t line) {
  if (!registered() || line >= lines_.size()) return CIP_TZRLERunIterator(manager_);
  return CIP_TZRLERunIterator(lines_[static_cast<size_t>(line)], 0);
}

CIP_TZRLERunIterator CIP_TZRLEBuffer::append_runs(uint64_t line) {
  if (!registered() || line >= lines_.size()) return CIP_TZRLERunIterator(manager_);
  const auto& runs = lines_[static_cast<size_t>(line)];
  return CIP_TZRLERunIterator(runs, runs.size());
}

bool CIP_TZRLEBuffer::regist_runarray(CIP_SrcBuffer* src_buffer, const CIP_Header* header) {
  if (!src_buffer || !header || !holder_) return false;
  if (line_count_ == 0) {
    drop_holder();
    registered_ = true;
    return true;
  }
  // Whole pairs per block: a block size of a multiple of 8 keeps pairs intact.
  uint64_t size = src_buffer->block_bytes();
  if (size == 0 || size > ~0ull - 7) return false;
  size = (size + 7) & ~7ull;
  // A retry after a failed read must not resize a reader already in use.
  if (size != src_buffer->block_bytes() && !src_buffer->block_bytes(size)) return false;
  if (!block_ || block_size_ != size) {
    if (block_) manager_->deallocate(block_);
    block_ = static_cast<uint8_t*>(manager_->allocate(size));
    block_size_ = block_ ? size : 0;
    if (!block_) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TZRLEBuffer::regist_runarray()");
      return false;
    }
  }
  if (!lines_.reserve(static_cast<size_t>(std::min(line_count_, kInitialLines)))) return false;

  uint32_t width = static_cast<uint32_t>(header->width);
  // One scratch list gathers each line and keeps its room; the line is kept
  // in a list of its exact size. Growing every line's own list by doubling
  // held up to twice the runs and cost a handful of allocations a line,
  // which over a whole page left the heap in small pieces.
  RunList work(manager_);
  uint64_t offset = 0;
  uint64_t length = 0;
  for (;;) {
    if (offset == 0) {
      if (!src_buffer->get(block_, &length) || length % 8 != 0) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_TZRLEBuffer::regist_runarray()");
        return false;
      }
      if (!src_buffer->release()) return false;
      if (length == 0) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_TZRLEBuffer::regist_runarray()");
        return false;
      }
    }
    const uint8_t* p = block_ + offset;
    offset += 8;
    uint32_t start = word_at(p);
    uint32_t end = word_at(p + 4);
    if (start == 0xFFFFFFFFu) {
      if (!lines_.push_back(RunList(manager_))) return false;
      if (!work.empty() && !lines_.back().assign(work.begin(), work.end())) return false;
      work.clear();
      if (lines_.size() == line_count_) {
        drop_holder();
        registered_ = true;
        return true;
      }
    } else {
      if (start > width || end > width || start > end) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_TZRLEBuffer::regist_runarray()");
        return false;
      }
      if (!work.push_back(std::make_pair(start, end))) return false;
    }
    if (offset >= length) offset = 0;
  }
}

}  // namespace cip
