#include "rie/source/cip_noisereductionlccaforlcaiengine.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_NoiseReductionLCCAforLCAIEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                   CIP_DstBuffer* dst_buffer, double strength) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_NoiseReductionLCCAforLCAIEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const uint64_t w = src_header->width;
  uint64_t lines_bytes = 0, sums_bytes = 0;
  if (w < 4 || src_header->height < 4 || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      !src_header->is_raw() || src_header->bits_per_sample != 8 || src_header->samples_per_pixel != 1 ||
      !cip_mul(w, 4, &lines_bytes) || !cip_mul(w, 2 * sizeof(double), &sums_bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_NoiseReductionLCCAforLCAIEngine::initiate()");
    return false;
  }
  // Written so that a NaN fails too.
  if (!(strength >= 0.0 && strength <= 2.0)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_NoiseReductionLCCAforLCAIEngine::initiate()");
    return false;
  }
  lines_block_ = static_cast<uint8_t*>(manager_->allocate(lines_bytes));
  if (!lines_block_) return false;
  sums_block_ = static_cast<double*>(manager_->allocate(sums_bytes));
  if (!sums_block_) return false;
  width_ = w;
  height_ = src_header->height;
  strength_ = strength;
  a_ = lines_block_;
  b_ = a_ + w;
  c_ = b_ + w;
  d_ = c_ + w;
  p_ = sums_block_;
  q_ = p_ + w;
  return src_buffer->block_bytes(w) && dst_buffer->block_bytes(w);
}

bool CIP_NoiseReductionLCCAforLCAIEngine::terminate() {
  if (lines_block_) manager()->deallocate(lines_block_);
  if (sums_block_) manager()->deallocate(sums_block_);
  lines_block_ = nullptr;
  sums_block_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

bool CIP_NoiseReductionLCCAforLCAIEngine::read_line(uint8_t* line) {
  return src_->get(line, nullptr) && src_->release();
}

void CIP_NoiseReductionLCCAforLCAIEngine::add_block(uint64_t i) {
  const uint8_t *A = a_, *B = b_, *C = c_, *D = d_;
  const int32_t p[4] = {B[i], B[i + 1], C[i], C[i + 1]};
  const int32_t s = p[0] + p[1] + p[2] + p[3];
  if (s == 0) return;
  const int32_t vp = s == 1020 ? 0 : 4 * (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3]) - s * s;
  double f[4];
  if (vp <= 10000) {
    for (int k = 0; k < 4; ++k) f[k] = p[k];
  } else {
    const uint64_t j = i - 1;
    const int32_t q[4] = {A[j] + A[j + 1] + B[j] + B[j + 1], A[j + 2] + A[j + 3] + B[j + 2] + B[j + 3],
                          C[j] + C[j + 1] + D[j] + D[j + 1], C[j + 2] + C[j + 3] + D[j + 2] + D[j + 3]};
    const int32_t t = q[0] + q[1] + q[2] + q[3];
    const int32_t vq = 4 * (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]) - t * t;
    const int32_t num = 4 * (p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3]) - t * s;
    const double g = vq > 0 ? static_cast<double>(num) / static_cast<double>(vq) : 0.0;
    const double base = (s - t * g) * 0.25;
    for (int k = 0; k < 4; ++k) f[k] = q[k] * g + base;
    const double hi = std::max(std::max(f[0], f[1]), std::max(f[2], f[3]));
    const double lo = std::min(std::min(f[0], f[1]), std::min(f[2], f[3]));
    if (hi != lo) {
      const double mid = (hi + lo) * 0.5;
      const double half2 = (hi - lo) * (hi - lo) * 0.25;
      const double gain = strength_ / half2;
      for (int k = 0; k < 4; ++k) {
        const double d = f[k] - mid;
        f[k] = f[k] + (half2 - d * d) * d * gain;
      }
    }
  }
  p_[i] += f[0];
  p_[i + 1] += f[1];
  q_[i] += f[2];
  q_[i + 1] += f[3];
}

void CIP_NoiseReductionLCCAforLCAIEngine::process_pair() {
  const uint64_t w = width_;
  const uint8_t *B = b_, *C = c_;
  p_[0] += 2 * B[0];
  p_[1] += B[1];
  q_[0] += 2 * C[0];
  q_[1] += C[1];
  for (uint64_t i = 1; i <= w - 3; ++i) add_block(i);
  p_[w - 2] += B[w - 2];
  p_[w - 1] += 2 * B[w - 1];
  q_[w - 2] += C[w - 2];
  q_[w - 1] += 2 * C[w - 1];
}

bool CIP_NoiseReductionLCCAforLCAIEngine::execute() {
  if (rows_done_ >= height_) return false;
  const uint64_t r = rows_done_, w = width_;
  if (r == 0) {
    if (!read_line(a_) || !read_line(b_) || !read_line(c_) || !read_line(d_)) return false;
    for (uint64_t k = 0; k < w; ++k) {
      p_[k] = 4.0 * a_[k];
      q_[k] = 2.0 * b_[k];
    }
  } else if (r == 1) {
    process_pair();
  } else if (r < height_ - 2) {
    uint8_t* old = a_;
    a_ = b_, b_ = c_, c_ = d_, d_ = old;
    if (!read_line(d_)) return false;
    process_pair();
  } else if (r == height_ - 2) {
    for (uint64_t k = 0; k < w; ++k) {
      p_[k] += 2.0 * c_[k];
      q_[k] = 4.0 * d_[k];
    }
  }
  uint8_t* line = dst_->get();
  if (!line) return false;
  for (uint64_t k = 0; k < w; ++k) {
    const double v = p_[k];
    line[k] = v <= 0 ? 0 : v >= 1020 ? 255 : static_cast<uint8_t>(v * 0.25 + 0.5);
  }
  std::swap(p_, q_);
  std::fill(q_, q_ + w, 0.0);
  ++rows_done_;
  return dst_->release(w);
}

}  // namespace cip
