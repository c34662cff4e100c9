/*
 * Builds one output line per execute() call by laying each input's bits directly after those of
 * the input before. An input that starts on a byte boundary is read straight into the output; the
 * others are read from their own buffer and shifted into place. Each input gives one line before
 * the output line is released.
 */
#include "core/align/source/cip_alignx1bitengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_AlignX1BitEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                    const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_AlignX1BitEngine::initiate()");
    return false;
  }
  if (!CIP_AlignXEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  for (size_t i = 0; i < num_src_buffers(); ++i) {
    if (input_header(i)->bits_per_sample != 1 || input_header(i)->samples_per_pixel != 1) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AlignX1BitEngine::initiate()");
      return false;
    }
  }
  return true;
}

bool CIP_AlignX1BitEngine::execute() {
  if (lines_done_ >= header_.height) return false;
  uint8_t* p = dst_->get();
  if (!p) return false;
  uint64_t shift = 0;  // bit offset of the next input inside the byte at p
  uint64_t pixels = 0;
  for (size_t i = 0; i < num_src_buffers(); ++i) {
    CIP_SrcBuffer* src = input(i);
    uint64_t n = input_header(i)->line_bytes();
    uint64_t w = input_header(i)->width;
    bool ok;
    if (shift == 0) {
      ok = src->get(p, nullptr);
    } else {
      const uint8_t* q = src->get(nullptr);
      ok = q != nullptr;
      if (ok) {
        // The byte at p holds shift bits from earlier inputs and zeros below them, so the new bits
        // can be ORed in.
        p[0] = static_cast<uint8_t>(p[0] | (q[0] >> shift));
        for (uint64_t j = 1; j < n; ++j) p[j] = static_cast<uint8_t>((q[j - 1] << (8 - shift)) | (q[j] >> shift));
        // The last bits spill into one more byte only if needed. At shift 3, 7 pixels end at bit
        // 10 and reach p[1]; 5 pixels end at bit 8, and p[1] may lie past the line.
        if (8 * n < w + shift) p[n] = static_cast<uint8_t>(q[n - 1] << (8 - shift));
      }
    }
    if (!ok || !src->release()) {
      dst_->release(0);
      return false;
    }
    // For widths 3 and 7, the first input leaves p in place and shift at 3; the second moves p by
    // 10 / 8 = 1 and leaves shift at 10 % 8 = 2.
    p += (w + shift) / 8;
    pixels += w;
    shift = pixels % 8;
    // Clears this input's pad bits before the next input is ORed in.
    if (shift != 0) *p = static_cast<uint8_t>(*p & (0xFF << (8 - shift)));
  }
  ++lines_done_;
  return dst_->release(header_.line_bytes());
}

}  // namespace cip
