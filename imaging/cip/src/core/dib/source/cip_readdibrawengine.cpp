#include "core/dib/source/cip_readdibrawengine.h"

#include <cstring>

#include "core/dib/source/cip_dibinfo.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

constexpr const char* kExecute = "CIP_ReadDIBRawEngine::execute()";

void put_sample(uint8_t* out, uint64_t index, uint32_t value, uint16_t bits) {
  if (bits == 8) {
    out[index] = static_cast<uint8_t>(value);
  } else if (bits == 16) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(out + index * 2, &v, 2);
  } else {
    std::memcpy(out + index * 4, &value, 4);
  }
}

}  // namespace

bool CIP_ReadDIBRawEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_DIBInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadDIBRawEngine::initiate()", 58);
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  constexpr const char* kInitiate = "CIP_ReadDIBRawEngine::initiate()";
  const uint64_t out_bytes = header_.line_bytes();
  bit_count_ = info.bit_count();
  // Widths are below 2^31 and bit counts at most 32: no product wraps in 64 bits.
  file_line_bytes_ = (header_.width * bit_count_ + 7) / 8;
  padding_ = (4 - file_line_bytes_ % 4) % 4;
  if (!check_line(out_bytes > file_line_bytes_ ? out_bytes : file_line_bytes_, 0, kInitiate)) return false;
  // Zeros stand in for missing lines only up to a bound: a top-down page the
  // data is far from holding ends where the data does; bottom-up, where the
  // missing lines come first, the page ends when the bound is spent.
  const uint64_t stride = file_line_bytes_ + padding_;
  const uint64_t left = bytes_left(storage);
  const uint64_t held = left / stride + (left % stride ? 1 : 0);
  rows_ = header_.height;
  uint64_t missing = 0;
  if (held < header_.height && !bottom_up(info) &&
      (header_.height - held > kMaxFillLines || !cip_mul(header_.height - held, out_bytes, &missing) ||
       missing > kMaxFillBytes))
    rows_ = held;
  if (!dst->block_bytes(out_bytes)) return false;
  if (bit_count_ == 1) {
    static const uint8_t masks[8] = {0xFF, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    last_mask_ = masks[header_.width % 8];
  }
  bottom_up_ = bottom_up(info);
  pixel_start_ = static_cast<uint64_t>(storage->position());
  compression_ = info.compression();
  const uint32_t masks[3] = {info.red_mask(), info.green_mask(), info.blue_mask()};
  for (int i = 0; i < 3; ++i) {
    masks_[i] = 0;
    shifts_[i] = 0;
    if (bit_count_ != 16 && bit_count_ != 32) continue;
    uint32_t shift = 0;
    while (shift < bit_count_ && !((masks[i] >> shift) & 1u)) ++shift;
    if (shift < bit_count_) {
      masks_[i] = masks[i];
      shifts_[i] = shift;
    }
  }
  return true;
}

bool CIP_ReadDIBRawEngine::terminate() {
  if (line_buffer_) {
    manager_->deallocate(line_buffer_);
    line_buffer_ = nullptr;
  }
  return CIP_ReadEngine::terminate();
}

// Reads the file line of the next output line; data that is missing becomes
// zeros with a warning, so a damaged file still yields its lines (up to the
// bound execute keeps).
bool CIP_ReadDIBRawEngine::fetch(uint8_t* out, uint64_t out_bytes) {
  short_ = false;
  const uint64_t row = bottom_up_ ? header_.height - 1 - lines_ : lines_;
  const uint64_t stride = file_line_bytes_ + padding_;
  uint64_t at = 0;
  const bool placed = cip_mul(row, stride, &at) && cip_add(at, pixel_start_, &at) &&
                      at <= uint64_t{INT64_MAX} && storage_->seek(static_cast<int64_t>(at)) &&
                      uint64_t(storage_->position()) == at;
  if (!placed) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_ReadDIBRawEngine::execute() - can't seek", 168);
    std::memset(out, 0, out_bytes);
    return false;
  }
  uint8_t* into = line_buffer_ ? line_buffer_ : out;
  const int64_t want = static_cast<int64_t>(file_line_bytes_);
  int64_t got = storage_->read(into, want);
  if (got < 0) got = 0;
  short_ = got != want;
  if (short_) {
    std::memset(into + got, 0, static_cast<size_t>(want - got));
    CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_ReadDIBRawEngine::execute() - can't read",
                    line_buffer_ ? 179 : 188);
  } else if (padding_ && storage_->move(static_cast<int64_t>(padding_)) != static_cast<int64_t>(padding_)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_ReadDIBRawEngine::execute() - can't skip", 194);
  }
  return true;
}

void CIP_ReadDIBRawEngine::convert(uint8_t* out) {
  const uint64_t w = header_.width;
  const uint16_t bits = header_.bits_per_sample;
  const bool fields = compression_ == 3;
  switch (bit_count_) {
    case 1:
      out[file_line_bytes_ - 1] &= last_mask_;
      break;
    case 4:
      // Widened from the end, so no index is overwritten before it is read.
      for (uint64_t x = w; x-- > 0;) out[x] = (x & 1) ? (out[x / 2] & 0x0F) : (out[x / 2] >> 4);
      break;
    case 16:
      for (uint64_t x = w; x-- > 0;) {
        const uint32_t v = uint32_t(out[2 * x]) | (uint32_t(out[2 * x + 1]) << 8);
        if (fields) {
          const uint32_t r = (v & masks_[0]) >> shifts_[0], g = (v & masks_[1]) >> shifts_[1],
                         b = (v & masks_[2]) >> shifts_[2];
          put_sample(out, 3 * x + 2, b, bits);
          put_sample(out, 3 * x + 1, g, bits);
          put_sample(out, 3 * x, r, bits);
        } else {
          out[3 * x + 2] = static_cast<uint8_t>((v & 31) << 3);
          out[3 * x + 1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
          out[3 * x] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
        }
      }
      break;
    case 24:
      for (uint64_t x = 0; x < w; ++x) {
        const uint8_t t = out[3 * x];
        out[3 * x] = out[3 * x + 2];
        out[3 * x + 2] = t;
      }
      break;
    case 32:
      for (uint64_t x = 0; x < w; ++x) {
        const uint8_t* p = line_buffer_ + 4 * x;
        if (fields) {
          const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
          for (int c = 0; c < 3; ++c) put_sample(out, 3 * x + c, (v & masks_[c]) >> shifts_[c], bits);
        } else {
          out[3 * x] = p[2];
          out[3 * x + 1] = p[1];
          out[3 * x + 2] = p[0];
        }
      }
      break;
    default:
      break;
  }
}

bool CIP_ReadDIBRawEngine::bottom_up(const CIP_DIBInfo& info) { return info.signed_height() > 0; }

bool CIP_ReadDIBRawEngine::execute() {
  if (lines_ >= header_.height) return false;
  if (lines_ >= rows_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, kExecute);
    return false;
  }
  uint8_t* out = dst_->get();
  if (!out) {
    if (lines_ + 1 < header_.height) CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kExecute, 155);
    return false;
  }
  // The file line of 32-bit pixels is wider than an 8-bit output line. It is
  // taken at the first line, so that a pipeline built and then dropped never
  // asks for the memory a header alone names.
  if (bit_count_ == 32 && !line_buffer_) {
    line_buffer_ = static_cast<uint8_t*>(manager_->callocate(header_.width * 4));
    if (!line_buffer_) {
      dst_->release(0);
      return false;
    }
  }
  const uint64_t out_bytes = header_.line_bytes();
  const bool whole = fetch(out, out_bytes);
  if (whole) convert(out);
  if (!whole || short_) {
    filled_ += out_bytes;
    if (filled_ > kMaxFillBytes || ++filled_lines_ > kMaxFillLines) {
      dst_->release(0);
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, kExecute);
      return false;
    }
  }
  ++lines_;
  return dst_->release(out_bytes);
}

}  // namespace cip
