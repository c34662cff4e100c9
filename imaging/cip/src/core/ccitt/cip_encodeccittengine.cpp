/*
 * Feeds source lines to an encoder that writes its codes through stream_ to the destination
 * buffer. An initiate() runs initiate_base() for the checks and the stream, then adopt() takes the
 * encoder; until then execute() answers false. Raw input is coded one block per call, while
 * run-length input is gathered into whole lines first. When the lines or the data run out, both
 * forms finish through end_of_input(), and done_ keeps later calls from reading on.
 */
#include "core/ccitt/cip_encodeccittengine.h"

#include <cstring>

#include "core/ccitt/cip_ccittdataoutstream.h"
#include "core/ccitt/tzccittencoder.h"
#include "core/tzrle/cip_tzrleformat.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_EncodeCCITTEngine::initiate_base(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                          CIP_DstBuffer* dst_buffer, const CIP_EncodeType* input_type,
                                          uint64_t src_block, const char* text) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, text);
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  // The width limit keeps each position up to the width within the int32_t changes of the codec,
  // and the height must survive a cast to uint32_t.
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || src_header->encode_type() != input_type ||
      src_header->width == 0 || src_header->width > 0x7FFFFFF0u || src_header->height > 0xFFFFFFFFu) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, text);
    return false;
  }
  // 0 stands for raw input, where one block is one packed line. Run-length input passes its own
  // block size, which is never 0.
  if (src_block == 0) src_block = src_header->line_bytes();
  if (!src_buffer->block_bytes(src_block) || !dst_buffer->block_bytes(manager_->block_bytes())) return false;
  stream_ = manager_->create<CIP_CCITTDataOutStream>(dst_buffer);
  return stream_ != nullptr;
}

bool CIP_EncodeCCITTEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer) {
  return initiate_base(src_header, src_buffer, dst_buffer, CIP_EncodeType_raw::instance(), 0,
                       "CIP_EncodeCCITTEngine::initiate()");
}

// Takes ownership: terminate() deletes the encoder through allocator_, so it must have been built
// with that allocator. A null encoder, as after a failed tzccitt_new(), makes the caller's
// initiate() fail.
bool CIP_EncodeCCITTEngine::adopt(TZCCITTEncoder* encoder) {
  if (!encoder) return false;
  encoder_ = encoder;
  return true;
}

// Answers false for a complete page too, since false is what stops execute(); only a page short of
// its height also reports an error.
bool CIP_EncodeCCITTEngine::end_of_input(const char* text) {
  done_ = true;
  // The changes are passed on only for a complete page with at least one line, so a page of height
  // 0 leaves the caller's vector and flag alone.
  if (last_line_ && told_ && encoder_->lines_coded() > 0 && encoder_->lines_coded() == encoder_->height()) {
    try {
      // assign() may throw for lack of memory; the flag then says false and the page itself still
      // ends normally.
      last_line_->assign(encoder_->last_changes(), encoder_->last_changes() + encoder_->last_change_count());
      *told_ = true;
    } catch (...) {
      *told_ = false;
    }
  }
  if (encoder_->lines_coded() < encoder_->height()) {
    // Keep what was coded, but a page short of its height is not a success.
    encoder_->finish();
    stream_->close();
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, text);
    return false;
  }
  stream_->close();
  return false;
}

bool CIP_EncodeCCITTEngine::execute() {
  if (done_ || !encoder_) return false;
  // Tested before get(), so no source block is taken once the last line is coded.
  if (encoder_->lines_coded() >= encoder_->height()) return end_of_input("CIP_EncodeCCITTEngine::execute()");
  uint64_t length = 0;
  const uint8_t* line = src_->get(&length);
  if (!line) return end_of_input("CIP_EncodeCCITTEngine::execute()");
  // encode() is given no length, so a block shorter than a line must not reach it. The block is
  // still released before the input ends.
  if (length < src_->block_bytes()) {
    src_->release();
    return end_of_input("CIP_EncodeCCITTEngine::execute()");
  }
  if (!encoder_->encode(line)) {
    src_->release();
    done_ = true;
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_EncodeCCITTEngine::execute()");
    return false;
  }
  return src_->release();
}

// The encoder was built on stream_, so it is deleted before the stream.
bool CIP_EncodeCCITTEngine::terminate() {
  tzccitt_delete<TZCCITTEncoder>(&allocator_, encoder_);
  encoder_ = nullptr;
  cip_destroy(stream_);
  stream_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

}  // namespace cip

namespace cip {

bool CIP_EncodeTZRLEToCCITTEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer) {
  // Computed before the base call because it is the source block size as well as the size of
  // assembly_.
  line_bytes_ = src_header ? cip_tzrle_line_bytes(src_header->width) : 0;
  if (!initiate_base(src_header, src_buffer, dst_buffer, CIP_EncodeType_tz_rle::instance(),
                     line_bytes_ ? line_bytes_ : 8, "CIP_EncodeTZRLEToCCITTEngine::initiate()"))
    return false;
  assembly_ = static_cast<uint8_t*>(manager_->allocate(line_bytes_));
  return assembly_ != nullptr;
}

// One call takes one source block, which may hold part of a line or several lines; filled_ carries
// an unfinished line over to the next call.
bool CIP_EncodeTZRLEToCCITTEngine::execute() {
  static const char* const kText = "CIP_EncodeTZRLEToCCITTEngine::execute()";
  if (done_ || !encoder_) return false;
  if (encoder_->lines_coded() >= encoder_->height()) return end_of_input(kText);
  uint64_t length = 0;
  const uint8_t* block = src_->get(&length);
  if (!block) return end_of_input(kText);
  for (uint64_t i = 0; i < length; ++i) {
    // Tested before the store, so assembly_ is never written past line_bytes_.
    if (filled_ >= line_bytes_) {
      // More runs than a line of this width can hold.
      src_->release();
      done_ = true;
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, kText);
      return false;
    }
    assembly_[filled_++] = block[i];
    // Runs are pairs of 32-bit words, so a line can only end on a multiple of 8 bytes.
    if (filled_ % 8 != 0) continue;
    uint32_t start;
    // Looks at the first word of the pair just completed. For one run from 3 to 9, the word is 3
    // at 8 bytes and gathering goes on; at 16 bytes it is 0xFFFFFFFF, and 4 words go to the
    // encoder, end pair included.
    std::memcpy(&start, assembly_ + filled_ - 8, 4);
    if (start != 0xFFFFFFFFu) continue;
    // A whole line: its runs are checked by the encoder.
    uint64_t words = filled_ / 4;
    const uint32_t* line = reinterpret_cast<const uint32_t*>(assembly_);
    bool ok = encoder_->encode(line, static_cast<size_t>(words));
    filled_ = 0;
    if (ok && encoder_->lines_coded() >= encoder_->height()) break;  // data after the last line is not read
    if (!ok) {
      src_->release();
      done_ = true;
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, kText);
      return false;
    }
  }
  return src_->release();
}

bool CIP_EncodeTZRLEToCCITTEngine::terminate() {
  if (assembly_) manager_->deallocate(assembly_);
  assembly_ = nullptr;
  return CIP_EncodeCCITTEngine::terminate();
}

}  // namespace cip
