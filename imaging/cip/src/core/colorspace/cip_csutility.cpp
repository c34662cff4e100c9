/*
 * Manages the buffers and the matrix of a conversion plan. Each allocate function releases the
 * previous buffer, checks its arguments and records sizes only once the memory is there, so a
 * failed call leaves a null pointer and zero sizes. The destructor gives back what is still held
 * through the manager that supplied it.
 */
#include "core/colorspace/cip_csutility.h"

#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

uint64_t sample_bytes(uint64_t bits) { return bits < 8 ? 1 : bits / 8; }

}  // namespace

CIP_CsUtility::~CIP_CsUtility() {
  free_lut();
  free_dlut();
}

void CIP_CsUtility::free_lut() {
  if (lut) manager_->deallocate(lut);
  lut = nullptr;
  lut_entries = lut_bytes = 0;
}

void CIP_CsUtility::free_dlut() {
  if (dlut) manager_->deallocate(dlut);
  dlut = nullptr;
  dlut_points = dlut_bytes = 0;
}

bool CIP_CsUtility::allocate_lut(uint64_t bits, uint16_t channels) {
  free_lut();
  if (bits == 0 || bits > 16 || channels == 0) return false;
  const uint64_t entries = uint64_t{1} << bits;
  // Cannot overflow: at most 65536 entries × 2 bytes × 65535 channels. Three 8-bit channels take
  // 768 bytes.
  const uint64_t bytes = entries * sample_bytes(bits) * channels;
  lut = static_cast<uint8_t*>(manager_->allocate(bytes));
  if (!lut) return false;
  lut_entries = entries;
  lut_bytes = bytes;
  return true;
}

bool CIP_CsUtility::allocate_dlut(uint64_t bits, uint16_t inputs, uint16_t outputs) {
  free_dlut();
  if (bits == 0 || bits > 16 || inputs == 0 || outputs == 0) return false;
  // Four inputs give 33^4 = 1185921 points, or 7115526 bytes with three 16-bit outputs. The
  // checked products matter for larger counts: 33^13 no longer fits 64 bits.
  uint64_t points = 1;
  for (uint16_t i = 0; i < inputs; ++i)
    if (!cip_mul(points, CIP_CS_GRID_POINTS, &points)) return false;
  uint64_t bytes = 0;
  if (!cip_mul(points, static_cast<uint64_t>(outputs) * sample_bytes(bits), &bytes)) return false;
  dlut = static_cast<uint8_t*>(manager_->allocate(bytes));
  if (!dlut) return false;
  dlut_points = points;
  dlut_bytes = bytes;
  return true;
}

bool CIP_CsUtility::matrix(const double* values, uint32_t rows, uint32_t columns) {
  if (!matrix_.resize(rows, columns)) return true;
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c) matrix_.set(r, c, values[static_cast<uint64_t>(r) * columns + c]);
  return true;
}

}  // namespace cip
