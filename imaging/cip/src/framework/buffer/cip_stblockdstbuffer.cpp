/*
 * Stores written bytes in equal memory blocks and runs the writing engine on demand when a reader
 * asks for more. The writer alternates get() and release(), which take state_ from kReady to a
 * writing state and back; written_ grows only in release(). base_ is the stream position of
 * blocks_[head_], so position p lies in held block (p - base_) / m at offset p % m, with m the
 * memory block size. The readers' released positions decide when the front block goes, and its
 * memory, if owned, becomes the spare for the next one.
 */
#include "framework/buffer/cip_stblockdstbuffer.h"

#include <algorithm>
#include <cstring>

#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

void CIP_STBlockDstBuffer::BlockCache::put(const Block& b) {
  clear();
  block_ = b;
}

void CIP_STBlockDstBuffer::BlockCache::clear() {
  if (block_.memory && block_.owned && manager_) manager_->deallocate(block_.memory);
  block_ = Block();
}

CIP_STBlockDstBuffer::CIP_STBlockDstBuffer(CIP_Manager* manager)
    : CIP_DstBufferBase(manager), cache_(manager), blocks_(manager), readers_(manager) {}

bool CIP_STBlockDstBuffer::terminate() {
  if (spill_) manager_->deallocate(spill_);
  spill_ = nullptr;
  // Starts at head_ because the owned memory of dropped entries went to cache_, and freeing it
  // here too would free it twice.
  for (size_t i = head_; i < blocks_.size(); ++i)
    if (blocks_[i].owned) manager_->deallocate(blocks_[i].memory);
  blocks_.release();
  head_ = 0;
  cache_.clear();
  return true;
}

// Picks a multiple of the read block that is no smaller than the write block, so a read block that
// starts on a multiple of its size lies in one memory block. Reads of 100 and writes of 250 give
// (2 + 1) * 100 = 300. The result is kept, so both sizes must be final by the first successful
// call.
uint64_t CIP_STBlockDstBuffer::mem_block_bytes() {
  if (mem_block_bytes_ != 0) return mem_block_bytes_;
  uint64_t r = read_block_bytes_, w = write_block_bytes_;
  uint64_t m = 0;
  bool ok = r != 0;
  if (ok) {
    if (w <= r) {
      m = r;
    } else {
      ok = cip_mul(w / r + 1, r, &m);
    }
  }
  if (!ok || m < w || m < r || m % r != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_STBlockDstBuffer::mem_block_bytes()");
    return 0;
  }
  mem_block_bytes_ = m;
  return m;
}

bool CIP_STBlockDstBuffer::add_block() {
  Block b;
  if (cache_.has()) {
    b = cache_.take();
  } else {
    b.memory = static_cast<uint8_t*>(manager_->allocate(mem_block_bytes_));
    if (!b.memory) return false;
    b.owned = true;
  }
  if (!blocks_.push_back(b)) {
    if (b.owned) manager_->deallocate(b.memory);
    return false;
  }
  return true;
}

bool CIP_STBlockDstBuffer::drop_block() {
  if (blocks_.size() == head_) return false;
  uint64_t next;
  if (!cip_add(base_, mem_block_bytes_, &next)) return false;
  Block first = blocks_[head_];
  if (first.owned) cache_.put(first);
  // Blocks go from the front a head at a time and leave in batches: erased
  // one by one, a long plane held back by its reader cost a move of every
  // later block per block.
  if (++head_ * 2 >= blocks_.size()) {
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<ptrdiff_t>(head_));
    head_ = 0;
  }
  base_ = next;
  return true;
}

uint8_t* CIP_STBlockDstBuffer::get() {
  uint64_t used;
  if (state_ != kReady || !cip_add(written_, writer_skipped_, &used) || used > capacity_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_STBlockDstBuffer::get()");
    return nullptr;
  }
  uint64_t m = mem_block_bytes();
  if (m == 0) return nullptr;
  uint64_t i = (written_ - base_) / m;
  uint64_t o = written_ % m;
  room_ = 0;
  if (o == 0) {
    if (i == blocks_.size() - head_ && !add_block()) return nullptr;
    state_ = kWritingBlock;
    if (blocks_[head_ + i].memory == lent_ && !blocks_[head_ + i].owned) room_ = lent_room_;
    return blocks_[head_ + i].memory;
  }
  // With memory blocks of 300 and write blocks of 250, the second write starts at 250 with 50
  // bytes left. It goes to the spill area, and release() puts 50 bytes in this block and 200 in
  // the next.
  if (m - o < write_block_bytes_) {
    if (!spill_) {
      spill_ = static_cast<uint8_t*>(manager_->allocate(write_block_bytes_));
      if (!spill_) return nullptr;
    }
    state_ = kWritingSpill;
    return spill_;
  }
  state_ = kWritingBlock;
  return blocks_[head_ + i].memory + o;
}

bool CIP_STBlockDstBuffer::release(uint64_t k) {
  if (state_ == kWritingBlock) {
    // A writer may not claim more than it was given.
    k = std::min(k, write_block_bytes_);
    written_ += k;
    state_ = kReady;
    return true;
  }
  if (state_ == kWritingSpill) {
    k = std::min(k, write_block_bytes_);
    uint64_t m = mem_block_bytes_;
    uint64_t o = written_ % m;
    uint64_t i = (written_ - base_) / m;
    if (k > m - o) {
      memcpy(blocks_[head_ + i].memory + o, spill_, m - o);
      // On failure written_ and state_ are unchanged, so the same release() can be tried again.
      if (i + 1 >= blocks_.size() - head_ && !add_block()) return false;
      memcpy(blocks_[head_ + i + 1].memory, spill_ + (m - o), k - (m - o));
    } else {
      memcpy(blocks_[head_ + i].memory + o, spill_, k);
    }
    written_ += k;
    state_ = kReady;
    return true;
  }
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_STBlockDstBuffer::release()");
  return false;
}

bool CIP_STBlockDstBuffer::owner_execute() { return owner_ && manager_->execute(owner_); }

// Runs the engine until a whole read block is stored or the engine can do no more, then returns
// the bytes in place. Null means that no data reaches beyond pos or that its block is already
// dropped; a length below the read block means the data stopped inside it. pos should be a
// multiple of the read block, or the bytes might not lie in one piece.
const uint8_t* CIP_STBlockDstBuffer::src_get(uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  uint64_t m = mem_block_bytes();
  if (m == 0) return nullptr;
  uint64_t r = read_block_bytes_;
  while (written_ < pos + r)
    if (!owner_execute()) break;
  // Gives the engine a further run once the capacity is reached; its result does not affect this
  // read.
  if (written_ + writer_skipped_ >= capacity_) owner_execute();
  if (pos >= written_ || pos < base_) return nullptr;
  uint64_t len = std::min(written_ - pos, r);
  if (length) *length = len;
  return blocks_[head_ + (pos - base_) / m].memory + pos % m;
}

bool CIP_STBlockDstBuffer::src_get(uint8_t* dest, uint64_t pos, uint64_t* length) {
  return src_get_lent(dest, 0, pos, length);
}

bool CIP_STBlockDstBuffer::src_get_lent(uint8_t* dest, uint64_t room, uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  uint64_t m = mem_block_bytes();
  if (m == 0) return false;
  uint64_t r = read_block_bytes_;
  // Lending needs a read block that equals a memory block and is not yet complete, and no second
  // reader, which would have to find its data in the first one's memory.
  if (readers_.size() < 2 && m == r && written_ < pos + r && state_ == kReady && pos >= base_ &&
      pos % m == 0) {
    // Lend dest to the writer so it fills the reader's memory directly.
    uint64_t i = (pos - base_) / m;
    if (i > blocks_.size() - head_) return false;
    // dest takes the block's place, so bytes already written move over first. With reads of 100
    // and writes of 60, two writes reach 120, and the read at 100 copies 20 bytes.
    if (pos < written_) memcpy(dest, blocks_[head_ + i].memory, written_ - pos);
    // Not owned, so it is neither freed nor cached here. blocks_ points to dest until the block is
    // dropped, so the reader has to release it before using dest for something else.
    Block lent{dest, false};
    if (i == blocks_.size() - head_) {
      if (!blocks_.push_back(lent)) return false;
    } else {
      if (blocks_[head_ + i].owned) cache_.put(blocks_[head_ + i]);
      blocks_[head_ + i] = lent;
    }
    // Room beyond the block counts only for a block not begun.
    lent_ = dest;
    lent_room_ = pos == written_ && room > m ? room : 0;
    uint64_t len = 0;
    const uint8_t* p = src_get(pos, &len);
    // Cleared so that a later get() does not take a block at this address for a fresh loan.
    lent_ = nullptr;
    lent_room_ = 0;
    if (length) *length = len;
    return p == dest;
  }
  uint64_t len = 0;
  const uint8_t* p = src_get(pos, &len);
  if (!p) return false;
  memcpy(dest, p, len);
  if (length) *length = len;
  return true;
}

bool CIP_STBlockDstBuffer::src_skip_block(CIP_SrcBuffer*, uint64_t pos, uint64_t* length) {
  if (length) *length = 0;
  uint64_t m = mem_block_bytes();
  if (m == 0) return false;
  uint64_t r = read_block_bytes_, w = write_block_bytes_;
  uint64_t target = pos + r;
  uint64_t len = 0;
  if (written_ >= target) {
    if (length) *length = r;
    return true;
  }
  uint64_t need = target - written_;
  uint64_t n = need / w;
  bool stored = false;
  // The engine may skip whole write blocks. If written_ does not move, nothing was stored: with
  // 100-byte blocks and both pos and written_ at 200, writer_skipped_ grows by 100 and the reader
  // stays at 200.
  if (n > 0) {
    uint64_t before = written_;
    for (uint64_t k = 0; k < n; ++k)
      if (!owner_ || !manager_->skip(owner_)) return false;
    if (written_ > before) {
      stored = true;
      len = written_ - before;
    } else {
      writer_skipped_ += w * n;
    }
  }
  if (need % w != 0) {
    if (!owner_execute()) return false;
    len += need;
  }
  if (written_ + writer_skipped_ >= capacity_) owner_execute();
  if (length) *length = len;
  return !(stored && written_ < target);
}

bool CIP_STBlockDstBuffer::src_release(CIP_SrcBuffer* reader, uint64_t pos) {
  uint64_t p = pos;
  // With several readers the slowest one decides. If they released up to 300 and 700 and memory
  // blocks have 300 bytes, only the first block goes.
  if (readers_.size() != 1) {
    bool found = false;
    uint64_t smallest = UINT64_MAX;
    for (auto& entry : readers_) {
      if (entry.first == reader) {
        entry.second = pos;
        found = true;
      }
      smallest = std::min(smallest, entry.second);
    }
    if (!found) return false;
    p = smallest;
  }
  uint64_t m = mem_block_bytes_;
  if (m == 0 || p < m) return true;
  while (blocks_.size() > head_ && base_ + m <= p)
    if (!drop_block()) return false;
  return true;
}

// Without its entry a finished reader no longer holds blocks back, but the blocks themselves wait
// for the next src_release().
bool CIP_STBlockDstBuffer::src_end(CIP_SrcBuffer* reader) {
  for (auto it = readers_.begin(); it != readers_.end(); ++it) {
    if (it->first == reader) {
      readers_.erase(it);
      return true;
    }
  }
  CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_STBlockDstBuffer::src_end()");
  return false;
}

// Starting at 0 makes a new reader hold back the blocks from the beginning until it releases.
bool CIP_STBlockDstBuffer::register_reader(CIP_SrcBuffer* reader) { return readers_.push_back({reader, 0}); }

bool CIP_STBlockDstBuffer::create_src_buffer(CIP_Vector<CIP_SrcBuffer*>& out, CIP_DstBuffer* dst, uint64_t n) {
  if (!CIP_DstBufferImpl::create_src_buffer(out, dst, n)) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!register_reader(out[i])) {
      for (size_t j = 0; j < out.size(); ++j) out[j]->destroy();
      out.clear();
      return false;
    }
  }
  return true;
}

CIP_SrcBuffer* CIP_STBlockDstBuffer::create_src_buffer(CIP_DstBuffer* dst) {
  CIP_SrcBuffer* reader = CIP_DstBufferImpl::create_src_buffer(dst);
  if (!reader) return nullptr;
  if (!register_reader(reader)) {
    reader->destroy();
    return nullptr;
  }
  return reader;
}

}  // namespace cip
