/*
 * Owns the element bytes of a look-up table and judges whether the public dimensions describe
 * them. The dimensions have to be set before value(), which checks the byte count against them;
 * is_valid() then tests the record as a whole.
 */
#include "core/lut/cip_lutdata.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

CIP_LutData::~CIP_LutData() {
  if (table_ && manager_) manager_->deallocate(table_);
  table_ = nullptr;
}

uint64_t CIP_LutData::table_bytes() const {
  // Tables of 4 GiB and more cannot be described; such dimensions give 0.
  uint64_t bytes = static_cast<uint64_t>(channels) * bits;
  if (!cip_mul(bytes, entries, &bytes)) return 0;
  bytes /= 8;
  // 8192 channels of 65536 elements of 64 bits make exactly 4 GiB, one byte too many, and give 0.
  return bytes > 0xFFFFFFFFull ? 0 : bytes;
}

bool CIP_LutData::value(const uint8_t* bytes, uint32_t byte_count) {
  uint64_t expected = static_cast<uint64_t>(channels) * bits * entries / 8;
  if ((bytes == nullptr) != (byte_count == 0) || byte_count != expected) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_LutData::value()");
    return false;
  }
  // The old table goes first, so a failed allocation leaves the record without one.
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
  if (!bytes) return true;
  auto* copy = static_cast<uint8_t*>(manager_->allocate(byte_count));
  if (!copy) return false;
  memcpy(copy, bytes, byte_count);
  table_ = copy;
  return true;
}

bool CIP_LutData::is_valid() const {
  if (bits == 0 && channels == 0 && entries == 0 && !table_) return true;
  return (bits == 8 || bits == 16 || bits == 32 || bits == 64) && channels != 0 && entries >= 1 && entries <= 65536 &&
         table_ != nullptr && data_type != nullptr && data_type->check_bits(bits);
}

}  // namespace cip
