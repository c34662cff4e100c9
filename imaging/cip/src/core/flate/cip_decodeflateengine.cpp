#include "core/flate/cip_decodeflateengine.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

#include "core/flate/cip_flatestripmemory.h"
#include "core/lzw/cip_horizontalsum8.h"
#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"
#include "wrapper/z/cip_zallocator.h"

namespace cip {

namespace {
// zlib works best on large spans: each inflate call has a fixed cost and
// copies what it wrote into its window, so it is handed many rows, not one.
constexpr uint64_t kInBlockBytes = 64 * 1024;
constexpr uint64_t kStageBytes = 96 * 1024;
// Strips up to this size, coded and decoded, are decoded whole.
constexpr uint64_t kWholeLimit = 8 * 1024 * 1024;
}  // namespace

CIP_DecodeFlateEngine::~CIP_DecodeFlateEngine() {
  if (shared_) shared_->release();
}

bool CIP_DecodeFlateEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer, CIP_FlateStripMemory* memory,
                                     uint64_t coded_bytes, uint16_t predictor_samples) {
  if (memory && !shared_) {
    memory->retain();
    shared_ = memory;
  }
  coded_bytes_ = coded_bytes;
  if (predictor_samples != 0 && (!src_header || src_header->bits_per_sample != 8 ||
                                 predictor_samples != src_header->samples_per_pixel)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeFlateEngine::initiate()");
    return false;
  }
  predictor_samples_ = predictor_samples;
  return initiate(src_header, src_buffer, dst_buffer);
}

bool CIP_DecodeFlateEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodeFlateEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  uint16_t bits = src_header->bits_per_sample;
  uint64_t row = src_header->line_bytes();
  // A stage goes to inflate whole, so a row must fit its 32-bit counter (the
  // line limit is far below it).
  if (src_header->encode_type() != CIP_EncodeType_flate::instance() ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || (bits != 1 && bits != 8) || row == 0 ||
      !cip_line_fits(row) || !cip_mul(row, src_header->height, &expected_)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeFlateEngine::initiate()");
    return false;
  }
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  flush_ = Z_SYNC_FLUSH;
  CIP_ZAllocator::attach(stream_, manager_);
  result_ = inflateInit_(&stream_, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
  if (result_ != Z_OK) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR, "CIP_DecodeFlateEngine::initiate");
    return false;
  }
  open_ = true;
  uint64_t rows = std::max<uint64_t>(1, std::min<uint64_t>(kStageBytes / row, src_header->height));
  stage_bytes_ = rows * row;
  // Rows leave one at a time: a reader that joins strips then lends its own
  // memory for each row, and the decoded rows are copied once.
  // A strip that may be decoded whole is asked for in one block, which is
  // decoded where it lies when it holds the whole stream.
  uint64_t in_block = kInBlockBytes;
  if (expected_ != 0 && expected_ <= kWholeLimit)
    in_block = std::min(kWholeLimit, std::max(in_block, uint64_t{compressBound(static_cast<uLong>(expected_))} + 64));
  // The coded strip cannot be longer than its storage: a block of that size holds it.
  if (coded_bytes_ != 0 && coded_bytes_ + 64 < in_block) in_block = coded_bytes_ + 64;
  return src_buffer->block_bytes(in_block) && dst_buffer->block_bytes(row);
}

bool CIP_DecodeFlateEngine::terminate() {
  if (in_block_ && src_) src_->release();
  in_block_ = nullptr;
  release_memory();
  int end = Z_OK;
  if (open_) end = inflateEnd(&stream_);
  open_ = false;
  bool base = CIP_ProcessEngine::terminate();
  if (shared_) shared_->release();
  shared_ = nullptr;
  return base && end == Z_OK;
}

bool CIP_DecodeFlateEngine::execute() {
  if (ended_) return false;
  uint8_t* out = nullptr;
  if (!whole_tried_) {
    whole_tried_ = true;
    // When the reader lends room for the whole strip, libdeflate writes the
    // rows straight there (the predictor's sums need rows apart).
    uint8_t* target = nullptr;
    if (predictor_samples_ == 0 && expected_ != 0 && expected_ <= kWholeLimit) {
      out = dst_->get();
      if (!out) return false;
      if (dst_->lent_room() >= expected_) target = out;
    }
    if (!decode_whole(target)) {
      if (out) dst_->release(0);
      return false;
    }
  }
  if (staged_sent_ == staged_bytes_) {
    bool more = whole_ || stream_done_ || inflate_stage();
    if (!more || staged_sent_ == staged_bytes_) {
      if (out) dst_->release(0);
      if (more) end();
      return false;
    }
  }
  if (!out) out = dst_->get();
  if (!out) return false;
  uint64_t n = std::min(dst_->block_bytes(), staged_bytes_ - staged_sent_);
  const uint8_t* row = staged_ + staged_sent_;
  // A block is one row: the predictor's sums are the copy.
  if (predictor_samples_)
    cip_horizontal_sum8(row, out, n, predictor_samples_);
  else if (!in_place_)
    memcpy(out, row, n);
  else if (out != row)
    memmove(out, row, n);  // lent elsewhere than in order: still the reader's memory
  staged_sent_ += n;
  if (staged_sent_ == staged_bytes_ && (whole_ || stream_done_)) end();
  return dst_->release(n);
}

// The last rows are out: the memory goes back at once, for the next strip.
void CIP_DecodeFlateEngine::end() {
  ended_ = true;
  release_memory();
}

void CIP_DecodeFlateEngine::release_memory() {
  give_block(true, gathered_, gathered_capacity_);
  if (!in_place_) give_block(false, staged_, staged_capacity_);
  in_place_ = false;
  gathered_ = staged_ = nullptr;
  gathered_bytes_ = gathered_capacity_ = staged_bytes_ = staged_sent_ = staged_capacity_ = 0;
}

uint8_t* CIP_DecodeFlateEngine::take_block(bool coded, uint64_t bytes, uint64_t& capacity) {
  if (shared_) return shared_->take(coded ? CIP_FlateStripMemory::kCoded : CIP_FlateStripMemory::kDecoded, bytes, capacity);
  capacity = bytes;
  return static_cast<uint8_t*>(manager_->allocate(bytes));
}

// A shared block goes on to the next strip's decoder.
void CIP_DecodeFlateEngine::give_block(bool coded, uint8_t* block, uint64_t capacity) {
  if (!block) return;
  if (shared_)
    shared_->give(coded ? CIP_FlateStripMemory::kCoded : CIP_FlateStripMemory::kDecoded, block, capacity);
  else
    manager_->deallocate(block);
}

bool CIP_DecodeFlateEngine::append_gathered(const uint8_t* p, uint64_t length) {
  if (gathered_bytes_ + length > gathered_capacity_) {
    uint64_t capacity = std::max(gathered_bytes_ + length, std::max<uint64_t>(2 * gathered_capacity_, kInBlockBytes));
    // The whole coded strip at once when its size is known.
    if (gathered_capacity_ == 0 && coded_bytes_ > capacity && coded_bytes_ <= kWholeLimit) capacity = coded_bytes_;
    auto* grown = take_block(true, capacity, capacity);
    if (!grown) return false;
    if (gathered_bytes_) memcpy(grown, gathered_, gathered_bytes_);
    give_block(true, gathered_, gathered_capacity_);
    gathered_ = grown;
    gathered_capacity_ = capacity;
  }
  if (length) memcpy(gathered_ + gathered_bytes_, p, length);
  gathered_bytes_ += length;
  return true;
}

bool CIP_DecodeFlateEngine::gather_input() {
  for (;;) {
    uint64_t length = 0;
    const uint8_t* p = src_->get(&length);
    if (!p) return true;
    bool ok = append_gathered(p, length);
    bool released = src_->release();
    if (!ok || !released) return false;
    // Too large to decode whole: the stream path carries on from here.
    if (gathered_bytes_ > kWholeLimit || length == 0) return true;
  }
}

// libdeflate decodes a whole buffer in one call, much faster than inflate.
// Only a stream that it decodes completely into the image's bytes or fewer is
// taken; anything else (damage, a longer stream, a window size inflate would
// refuse) goes the stream path, whose results stand.
bool CIP_DecodeFlateEngine::decode_whole(uint8_t* target) {
  if (expected_ == 0 || expected_ > kWholeLimit) return true;
  // The first block, asked for large enough to hold a whole strip as a rule.
  uint64_t length = 0;
  const uint8_t* p = src_->get(&length);
  if (!p) return true;
  bool decoded = false;
  if (!decode_from(p, length, target, decoded)) {
    src_->release();
    return false;
  }
  const bool more = !decoded && length != 0;
  bool ok = decoded || append_gathered(p, length);
  if (!src_->release() || !ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodeFlateEngine::execute()");
    return false;
  }
  if (decoded || !more) return true;
  if (!gather_input()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodeFlateEngine::execute()");
    return false;
  }
  if (gathered_bytes_ > kWholeLimit) return true;
  if (!decode_from(gathered_, gathered_bytes_, target, decoded)) return false;
  if (decoded) {
    // The coded strip is no longer needed; the next strip may take its memory.
    give_block(true, gathered_, gathered_capacity_);
    gathered_ = nullptr;
    gathered_bytes_ = gathered_capacity_ = 0;
  }
  return true;
}

// The whole stream in data decoded at once, into target (room for the whole
// strip) when there is one; decoded false (and nothing kept) when libdeflate
// does not take it, and whatever it left in target is written over by the
// stream path's rows. False only when memory fails.
bool CIP_DecodeFlateEngine::decode_from(const uint8_t* data, uint64_t size, uint8_t* target, bool& decoded) {
  decoded = false;
  if (size < 2 || size > kWholeLimit || data[0] != 0x78) return true;
  uint64_t capacity = 0;
  uint8_t* out = target ? target : take_block(false, expected_, capacity);
  if (!out) return false;
  libdeflate_decompressor* d = shared_ ? shared_->decompressor() : libdeflate_alloc_decompressor();
  size_t used = 0, got = 0;
  libdeflate_result r =
      d ? libdeflate_zlib_decompress_ex(d, data, size, out, expected_, &used, &got) : LIBDEFLATE_BAD_DATA;
  if (d && !shared_) libdeflate_free_decompressor(d);
  if (r != LIBDEFLATE_SUCCESS) {
    if (!target) give_block(false, out, capacity);
    return true;
  }
  decoded = true;
  whole_ = true;
  in_place_ = target != nullptr;
  staged_ = out;
  staged_capacity_ = capacity;
  staged_bytes_ = got;
  staged_sent_ = 0;
  return true;
}

// Inflates the next stage of rows.
bool CIP_DecodeFlateEngine::inflate_stage() {
  if (!staged_) {
    staged_ = take_block(false, stage_bytes_, staged_capacity_);
    if (!staged_) return false;
  }
  staged_bytes_ = staged_sent_ = 0;
  stream_.next_out = staged_;
  stream_.avail_out = static_cast<uInt>(stage_bytes_);
  bool failed = false;
  while (stream_.avail_out > 0) {
    if (stream_.avail_in == 0 && !gathered_fed_ && gathered_bytes_ != 0) {
      gathered_fed_ = true;
      stream_.next_in = gathered_;
      stream_.avail_in = static_cast<uInt>(gathered_bytes_);
    }
    if (stream_.avail_in == 0) {
      if (in_block_) src_->release();
      in_block_ = nullptr;
      uint64_t length = 0;
      const uint8_t* p = src_->get(&length);
      if (!p || length == 0) {
        // The data ended before the stream did.
        if (p) src_->release();
        failed = true;
        break;
      }
      in_block_ = p;
      stream_.next_in = const_cast<Bytef*>(p);
      stream_.avail_in = static_cast<uInt>(length < UINT32_MAX ? length : UINT32_MAX);
    }
    result_ = inflate(&stream_, flush_);
    if (result_ == Z_STREAM_END) {
      stream_done_ = true;
      break;
    }
    if (result_ != Z_OK) {
      failed = true;
      break;
    }
  }
  if (failed) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodeFlateEngine::execute()");
    return false;
  }
  bool released_in = true;
  if (in_block_ && (stream_.avail_in == 0 || stream_done_)) {
    released_in = src_->release();
    in_block_ = nullptr;
  }
  uint64_t produced = stage_bytes_ - stream_.avail_out;
  if (inflated_ + produced >= expected_) {
    // Whatever inflates beyond the image is dropped.
    produced = expected_ - inflated_;
    stream_done_ = true;
  }
  inflated_ += produced;
  staged_bytes_ = produced;
  return released_in;
}

}  // namespace cip
