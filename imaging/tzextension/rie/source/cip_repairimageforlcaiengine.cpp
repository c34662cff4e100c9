#include "rie/source/cip_repairimageforlcaiengine.h"

#include <cstring>
#include <utility>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

constexpr uint8_t kUndecided = 128;

uint8_t vote(int s0, int s1, int s2, int s3, int s4) { return s0 + s1 + s2 + s3 + s4 > 640 ? 255 : 0; }

bool all(uint8_t v, uint8_t s0, uint8_t s1, uint8_t s2) { return s0 == v && s1 == v && s2 == v; }

}  // namespace

bool CIP_RepairImageforLCAIEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer, int32_t mode) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_RepairImageforLCAIEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const uint64_t w = src_header->width;
  uint64_t lines_bytes = 0, out_bytes = 0;
  if (w < 4 || src_header->height < 4 || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      !src_header->is_raw() || src_header->bits_per_sample != 8 || src_header->samples_per_pixel != 1 ||
      !cip_mul(w, 4, &lines_bytes) || !cip_mul(w, 2, &out_bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_RepairImageforLCAIEngine::initiate()");
    return false;
  }
  if (static_cast<uint32_t>(mode) > 4) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RepairImageforLCAIEngine::engine()");
    return false;
  }
  lines_block_ = static_cast<uint8_t*>(manager_->allocate(lines_bytes));
  if (!lines_block_) return false;
  out_block_ = static_cast<uint8_t*>(manager_->allocate(out_bytes));
  if (!out_block_) return false;
  width_ = w;
  height_ = src_header->height;
  mode_ = mode;
  a_ = lines_block_;
  b_ = a_ + w;
  c_ = b_ + w;
  d_ = c_ + w;
  o_ = out_block_;
  n_ = o_ + w;
  std::memset(n_, kUndecided, w);
  return src_buffer->block_bytes(w) && dst_buffer->block_bytes(w);
}

bool CIP_RepairImageforLCAIEngine::terminate() {
  if (lines_block_) manager()->deallocate(lines_block_);
  if (out_block_) manager()->deallocate(out_block_);
  lines_block_ = out_block_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

bool CIP_RepairImageforLCAIEngine::read_line(uint8_t* line) { return src_->get(line, nullptr) && src_->release(); }

void CIP_RepairImageforLCAIEngine::process_row() {
  const uint8_t *A = a_, *B = b_, *C = c_, *D = d_;
  uint8_t *O = o_, *N = n_;
  const uint64_t w = width_;
  O[0] = B[0];
  O[w - 1] = B[w - 1];
  O[w - 2] = B[w - 2];
  const bool crossings_and_notches = mode_ == 1 || mode_ == 3;
  const bool isolated = mode_ == 2 || mode_ == 3;
  for (uint64_t i = 1; i <= w - 3; ++i) {
    if (crossings_and_notches) {
      const uint8_t c = B[i];
      if (C[i + 1] != c &&
          ((C[i] == c && B[i + 1] != c && B[i - 1] == c && C[i - 1] == c && B[i + 2] != c && C[i + 2] != c) ||
           (C[i] != c && B[i + 1] == c && D[i] != c && D[i + 1] != c && A[i] == c && A[i + 1] == c))) {
        const uint8_t ring[12] = {A[i - 1], A[i], A[i + 1], A[i + 2], B[i - 1], B[i + 2],
                                  C[i - 1], C[i + 2], D[i - 1], D[i], D[i + 1], D[i + 2]};
        int zeros = 0;
        for (uint8_t v : ring) zeros += v == 0;
        if (zeros >= 5 && zeros <= 7) {
          O[i] = vote(A[i - 1], B[i - 1], A[i], A[i + 1], C[i - 1]);
          O[i + 1] = vote(A[i], A[i + 1], A[i + 2], B[i + 2], C[i + 2]);
          N[i] = vote(B[i - 1], C[i - 1], D[i - 1], D[i], D[i + 1]);
          N[i + 1] = vote(B[i + 2], C[i + 2], D[i], D[i + 1], D[i + 2]);
        }
      }
      const uint8_t h = C[i];
      if (C[i - 1] != h && C[i + 1] != h) {
        const uint8_t m = C[i + 1];
        if ((all(h, B[i - 1], B[i], B[i + 1]) && all(m, D[i - 1], D[i], D[i + 1])) ||
            (all(m, B[i - 1], B[i], B[i + 1]) && all(h, D[i - 1], D[i], D[i + 1])))
          N[i] = m;
      } else if (B[i] != h && D[i] != h) {
        const uint8_t o = D[i];
        if ((all(h, B[i - 1], C[i - 1], D[i - 1]) && all(o, B[i + 1], C[i + 1], D[i + 1])) ||
            (all(o, B[i - 1], C[i - 1], D[i - 1]) && all(h, B[i + 1], C[i + 1], D[i + 1])))
          N[i] = o;
      }
    }
    if (isolated) {
      const uint8_t v = C[i];
      if (B[i - 1] != v && B[i] != v && B[i + 1] != v && C[i - 1] != v && C[i + 1] != v && D[i - 1] != v &&
          D[i] != v && D[i + 1] != v)
        N[i] = B[i];
    }
    if (mode_ == 4) {
      const uint8_t h = C[i];
      if (C[i - 1] != h && C[i + 1] != h) {
        const uint8_t m = C[i + 1];
        if (B[i] == m || D[i] == m) N[i] = m;
      } else if (B[i] != h && D[i] != h && (C[i - 1] == D[i] || C[i + 1] == D[i])) {
        N[i] = D[i];
      }
    }
    if (O[i] == kUndecided) O[i] = B[i];
  }
}

bool CIP_RepairImageforLCAIEngine::execute() {
  if (rows_done_ >= height_) return false;
  const uint64_t r = rows_done_, w = width_;
  if (r == 0) {
    if (!read_line(a_) || !read_line(b_) || !read_line(c_) || !read_line(d_)) return false;
    std::memcpy(o_, a_, w);
  } else if (r == 1) {
    process_row();
  } else if (r < height_ - 2) {
    uint8_t* old = a_;
    a_ = b_, b_ = c_, c_ = d_, d_ = old;
    if (!read_line(d_)) return false;
    for (uint64_t k = 0; k < w; ++k)
      if (o_[k] != kUndecided) b_[k] = o_[k];
    process_row();
  } else {
    // The last two rows come out as read; decisions for them are dropped.
    std::memcpy(o_, r == height_ - 2 ? c_ : d_, w);
  }
  uint8_t* line = dst_->get();
  if (!line) return false;
  std::memcpy(line, o_, w);
  std::swap(o_, n_);
  std::memset(n_, kUndecided, w);
  ++rows_done_;
  return dst_->release(w);
}

}  // namespace cip
