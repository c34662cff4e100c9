/*
 * Reads the '0' and '1' characters of a text bitmap and packs them into one line per execute()
 * call. initiate() splits the width into whole bytes and remaining bits, and read_value() sets a
 * single bit for each pixel. separator_ lives across calls, so pixels must also be separated from
 * one line to the next.
 */
#include "core/pnm/source/cip_readpbmasciiengine.h"

#include "core/pnm/source/cip_pnminfo.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {


bool CIP_ReadPBMAsciiEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNMInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadPBMAsciiEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  // A width of 10 gives one whole byte and 2 remaining bits; ten set pixels become FF C0.
  whole_bytes_ = header_.width / 8;
  rest_ = static_cast<uint8_t>(header_.width % 8);
  // Every pixel takes a character at least.
  return check_line(header_.line_bytes(), header_.width, "CIP_ReadPBMAsciiEngine::initiate()") &&
         dst->block_bytes(header_.line_bytes());
}

// Sets the bit for a number other than zero and otherwise leaves it clear, so the caller must zero
// the byte first.
bool CIP_ReadPBMAsciiEngine::read_value(uint8_t* byte, uint8_t bit) {
  bool zero = false;
  for (;;) {
    const int c = cip_pnm_next_byte(storage_);
    if (c < 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPBMAsciiEngine::read_value()");
      return false;
    }
    if (c == 9 || c == 10 || c == 13 || c == 32) {
      if (zero) return true;
      separator_ = 1;
      continue;
    }
    if (!separator_ || c < '0' || c > '9') {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadPBMAsciiEngine::read_value()");
      return false;
    }
    if (c == '0') {
      // A zero is not final until whitespace follows: "01" is still a set pixel.
      zero = true;
      continue;
    }
    *byte = static_cast<uint8_t>(*byte | bit);
    // A set pixel returns before its separator is read, so "11" fails at the second digit.
    separator_ = 0;
    return true;
  }
}

bool CIP_ReadPBMAsciiEngine::execute() {
  if (lines_ >= header_.height) return false;
  uint8_t* line = dst_->get();
  if (!line) return false;
  uint8_t* out = line;
  for (uint64_t i = 0; i < whole_bytes_; ++i, ++out) {
    *out = 0;
    for (uint8_t bit = 0x80; bit != 0; bit = static_cast<uint8_t>(bit >> 1))
      if (!read_value(out, bit)) {
        dst_->release(0);
        return false;
      }
  }
  if (rest_) {
    *out = 0;
    uint8_t bit = 0x80;
    for (uint8_t i = 0; i < rest_; ++i, bit = static_cast<uint8_t>(bit >> 1))
      if (!read_value(out, bit)) {
        dst_->release(0);
        return false;
      }
  }
  ++lines_;
  return dst_->release(header_.line_bytes());
}

}  // namespace cip
