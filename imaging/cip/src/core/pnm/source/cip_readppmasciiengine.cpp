/*
 * Converts the decimal samples of text PGM and PPM files to binary, one line per execute() call.
 * For each sample read_value() finds the first digit with skip_whitespace(), parses it with
 * get_value() and checks its range. The sample size set in initiate() decides both that range and
 * how the sample is stored.
 */
#include "core/pnm/source/cip_readppmasciiengine.h"

#include <cstring>

#include "core/pnm/source/cip_pnminfo.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {


bool CIP_ReadPPMAsciiEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNMInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadPPMAsciiEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  sample_bytes_ = static_cast<uint8_t>((header_.bits_per_sample + 7) / 8);
  // Every sample takes a digit and a separator, but the last of the file.
  uint64_t values = 0;
  if (!cip_mul(header_.width, header_.samples_per_pixel, &values)) values = UINT64_MAX;
  // Four RGB pixels hold 12 samples and need at least 23 characters. The bound on values keeps the
  // doubling from overflowing.
  return check_line(header_.line_bytes(), values < UINT64_MAX / 2 ? 2 * values - 1 : UINT64_MAX,
                    "CIP_ReadPPMAsciiEngine::initiate()") &&
         dst->block_bytes(header_.line_bytes());
}

bool CIP_ReadPPMAsciiEngine::skip_whitespace() {
  for (;;) {
    const int c = cip_pnm_next_byte(storage_);
    if (c < 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPPMAsciiEngine::skip_whitespace()");
      return false;
    }
    if (cip_pnm_is_space(c)) continue;
    // A '#' is an error here, as comments are accepted in the header alone.
    if (c < '0' || c > '9') {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPPMAsciiEngine::skip_whitespace()");
      return false;
    }
    return storage_->move(-1) == -1;
  }
}

bool CIP_ReadPPMAsciiEngine::get_value(uint32_t* value) {
  uint32_t v = 0;
  int digits = 0;
  for (;;) {
    const int c = cip_pnm_next_byte(storage_);
    // The end of the data closes a number as whitespace does, so the last sample needs no
    // separator. At least one digit is sure to come first, because skip_whitespace() stopped at
    // it.
    if (c < 0 || cip_pnm_is_space(c)) break;
    if (c < '0' || c > '9') {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPPMAsciiEngine::get_value()");
      return false;
    }
    if (digits == 0 && c == '0') continue;
    // Leading zeros do not count, so "0000255" gives 255. Six digits reach 999999 at most, which
    // cannot overflow v; the range check follows in read_value().
    if (++digits > 6) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPPMAsciiEngine::get_value()");
      return false;
    }
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = v;
  return true;
}

bool CIP_ReadPPMAsciiEngine::read_value(uint32_t* value) {
  if (!skip_whitespace() || !get_value(value)) return false;
  // The limit is what the sample's bytes can hold, so the narrowing casts in execute() lose
  // nothing.
  if (*value > (sample_bytes_ == 1 ? 255u : 65535u)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPPMAsciiEngine::read_value()");
    return false;
  }
  return true;
}

bool CIP_ReadPPMAsciiEngine::execute() {
  if (lines_ >= header_.height) return false;
  uint8_t* line = dst_->get();
  if (!line) return false;
  const uint64_t count = header_.width * header_.samples_per_pixel;
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    if (!read_value(&v)) {
      dst_->release(0);
      return false;
    }
    if (sample_bytes_ == 1) {
      line[i] = static_cast<uint8_t>(v);
    } else {
      const uint16_t s = static_cast<uint16_t>(v);
      // Sample 3 goes to bytes 6 and 7; copying bytes makes no demand on the alignment of the
      // line.
      std::memcpy(line + 2 * i, &s, 2);
    }
  }
  ++lines_;
  return dst_->release(header_.line_bytes());
}

}  // namespace cip
