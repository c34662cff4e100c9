/*
 * Makes two output rows from each row of 2x2 units. On an even row process_row() reads the units,
 * writes the upper row and stores the lower one; on the odd row that follows it only copies the
 * store. The parity comes from rows_, which the base class advances after each row passed on.
 */
#include "core/tiff/cip_upsamplechroma420engine.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_UpsampleChroma420Engine::initiate(CIP_InputStorage* storage, const CIP_Header* header,
                                           CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_UpsampleChroma420Engine::initiate()");
    return false;
  }
  if (!CIP_UpsampleChromaEngine::initiate(storage, header, dst_buffer)) return false;
  // The base class must be initiated first, since it sets out_row_bytes_.
  second_row_ = static_cast<uint8_t*>(manager_->allocate(out_row_bytes_));
  return second_row_ != nullptr;
}

bool CIP_UpsampleChroma420Engine::terminate() {
  if (second_row_) manager_->deallocate(second_row_);
  second_row_ = nullptr;
  return CIP_UpsampleChromaEngine::terminate();
}

// An odd width is rounded up to whole units: 5 pixels need three units, or 18 bytes.
uint64_t CIP_UpsampleChroma420Engine::row_bytes(uint64_t width) const { return (width + width % 2) * 3; }

// Units Y00 Y01 Y10 Y11 Cb Cr cover two pixels of two rows.
bool CIP_UpsampleChroma420Engine::process_row(uint8_t* out) {
  // With an odd height the last stored row is simply not asked for.
  if (rows_ % 2 == 1) {
    memcpy(out, second_row_, out_row_bytes_);
    return true;
  }
  uint8_t u[6];
  uint8_t* low = second_row_;
  for (uint64_t x = 0; x < header_.width; x += 2, out += 6, low += 6) {
    for (uint8_t& b : u)
      if (!next(b)) return false;
    out[0] = u[0];
    out[3] = u[1];
    low[0] = u[2];
    low[3] = u[3];
    out[1] = out[4] = low[1] = low[4] = u[4];
    out[2] = out[5] = low[2] = low[5] = u[5];
  }
  return true;
}

}  // namespace cip
