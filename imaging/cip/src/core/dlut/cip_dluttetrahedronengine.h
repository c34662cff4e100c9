// Simplex interpolation in the grid: the cell's fractions sorted, then a
// weighted sum of the n + 1 vertices on the path from the cell's low corner.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/dlut/cip_dlutengine.h"
#include "framework/container/cip_vector.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// In: unsigned 8- or 16-bit sample; W: weight type (uint32_t fractions of
// 1/16384 for 8 bits, double for 16 bits).
template <class In, class W>
class CIP_DLutTetrahedronEngine : public CIP_DLutEngine {
 public:
  typedef std::pair<uint16_t, W> Fraction;

  explicit CIP_DLutTetrahedronEngine(CIP_Manager* manager) : CIP_DLutEngine(manager), sort_buffer_(manager) {}
  using CIP_DLutEngine::initiate;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer, uint16_t table_bits,
                uint16_t output_channels, uint16_t grid_points, bool first_axis_slowest, const void* table,
                const CIP_ColorType* color_type) override;
  // Writes the axes 0 … n − 1 into order by descending fraction.
  void sort_fractions(const W* fractions, uint16_t* order) { sort_n<0>(fractions, order); }

 protected:
  // N: the input channel count when known at compile time, 0 for any.
  template <uint32_t N>
  void sort_n(const W* u, uint16_t* order);
  template <uint32_t N>
  void interpolate(const uint8_t* input, uint8_t* output);

  // Selects fixed-point or floating arithmetic at compile time, so each instance contains just one
  // of the two paths.
  static constexpr bool kInteger = std::is_integral_v<W>;

  uint16_t shift_ = 0;
  // one_ is the weight of a full cell and half_ the rounding term added before the result is cut
  // to an integer. For integer weights one_ must equal 1 << shift_.
  W one_ = W();
  W half_ = W();
  W* fractions_ = nullptr;  // per sample value
  // Scratch for sort_n() above four channels, kept as a member so that no pixel allocates. Calls
  // on one engine share it and must not overlap.
  CIP_Vector<Fraction> sort_buffer_;
};

// Runs the base first, since max_, scale_, points_ and the cells_ allocation come from there, then
// fills the two per-value tables so that no pixel needs a division or a floor. If a later step
// fails, the tables already made stay held until terminate().
template <class In, class W>
bool CIP_DLutTetrahedronEngine<In, W>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                CIP_DstBuffer* dst_buffer, uint16_t table_bits,
                                                uint16_t output_channels, uint16_t grid_points, bool first_axis_slowest,
                                                const void* table, const CIP_ColorType* color_type) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DLutTetrahedronEngine::initiate()");
    return false;
  }
  if (!CIP_DLutEngine::initiate(src_header, src_buffer, dst_buffer, table_bits, output_channels, grid_points,
                                first_axis_slowest, table, color_type))
    return false;
  // The base takes the depth from the header; this instance must match it.
  if (max_ != static_cast<uint32_t>(static_cast<In>(~In()))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DLutTetrahedronEngine::initiate()");
    return false;
  }
  fractions_ = static_cast<W*>(manager_->allocate(sizeof(W) * (static_cast<uint64_t>(max_) + 1)));
  if (!fractions_) return false;
  if constexpr (kInteger) {
    shift_ = 14;
    one_ = 16384;
    half_ = 8192;
  } else {
    shift_ = 0;
    one_ = 1.0;
    half_ = 0.5;
  }
  // For 8 bits and c = 17, v = 128 lies at 128 * 16 / 255 = 8.0314, giving cell 8 and fraction 514
  // of 16384. The loop stops short of max_, whose position would be cell 16, one beyond the last
  // cell, 15.
  for (uint32_t v = 0; v < max_; ++v) {
    const double e = v * scale_;
    const double cell = std::floor(e);
    cells_[v] = static_cast<uint64_t>(cell);
    if constexpr (kInteger)
      fractions_[v] = static_cast<W>(std::round((e - cell) * 16384.0));
    else
      fractions_[v] = e - cell;
  }
  // The top value sits at the far end of the last cell, so no cell index
  // reaches c − 1 and the upper vertex stays inside the grid.
  cells_[max_] = points_ - 2;
  fractions_[max_] = one_;
  if (inputs_ > 4 && !sort_buffer_.resize(inputs_, Fraction(0, W()))) return false;
  return true;
}

// Orders the axes by falling fraction, which interpolate() relies on for weights that are not
// negative. Equal fractions may come out in either order: the vertex between them gets weight
// zero, so the result is the same. A nonzero N fixes the switch at compile time, while N = 0 reads
// inputs_.
template <class In, class W>
template <uint32_t N>
void CIP_DLutTetrahedronEngine<In, W>::sort_n(const W* u, uint16_t* order) {
  switch (N ? N : inputs_) {
    case 1:
      order[0] = 0;
      return;
    case 2:
      if (u[0] < u[1]) {
        order[0] = 1;
        order[1] = 0;
      } else {
        order[0] = 0;
        order[1] = 1;
      }
      return;
    case 3:
      if (u[0] >= u[1]) {
        if (u[1] >= u[2]) {
          order[0] = 0, order[1] = 1, order[2] = 2;
        } else if (u[0] >= u[2]) {
          order[0] = 0, order[1] = 2, order[2] = 1;
        } else {
          order[0] = 2, order[1] = 0, order[2] = 1;
        }
      } else {
        if (u[0] >= u[2]) {
          order[0] = 1, order[1] = 0, order[2] = 2;
        } else if (u[1] >= u[2]) {
          order[0] = 1, order[1] = 2, order[2] = 0;
        } else {
          order[0] = 2, order[1] = 1, order[2] = 0;
        }
      }
      return;
    case 4: {
      // Five compare-exchanges: a sorting network for four.
      uint16_t o[4] = {0, 1, 2, 3};
      auto cx = [&](int a, int b) {
        if (u[o[a]] < u[o[b]]) std::swap(o[a], o[b]);
      };
      // The first four steps bring the largest fraction to the front and the smallest to the end;
      // the last settles the middle pair. Fractions 0.1, 0.4, 0.3, 0.2 give the order 1, 2, 3, 0.
      cx(0, 1);
      cx(2, 3);
      cx(0, 2);
      cx(1, 3);
      cx(1, 2);
      memcpy(order, o, sizeof(o));
      return;
    }
    default: {
      // Reached only with more than four inputs, the case for which initiate() sized the buffer.
      Fraction* buffer = sort_buffer_.data();
      for (uint32_t j = 0; j < inputs_; ++j) buffer[j] = Fraction(static_cast<uint16_t>(j), u[j]);
      std::sort(buffer, buffer + inputs_, [](const Fraction& a, const Fraction& b) { return a.second > b.second; });
      for (uint32_t j = 0; j < inputs_; ++j) order[j] = buffer[j].first;
      return;
    }
  }
}

template <class In, class W>
bool CIP_DLutTetrahedronEngine<In, W>::process_line(const uint8_t* input, uint8_t* output) {
  // The usual channel counts get loops the compiler can unroll.
  switch (inputs_) {
    case 1:
      interpolate<1>(input, output);
      break;
    case 3:
      interpolate<3>(input, output);
      break;
    case 4:
      interpolate<4>(input, output);
      break;
    // Two channels also come here and are ordered by the two-way case of sort_n().
    default:
      interpolate<0>(input, output);
      break;
  }
  return true;
}

// Walks from the low corner of the pixel's cell to the opposite corner, one axis at a time with
// the largest fraction first, and sums the n + 1 grid entries met, each times its weight. This
// reads n + 1 vertices rather than the 2^n corners of the cell. Since no cell index exceeds c - 2,
// a step of one along every axis stays inside the grid.
template <class In, class W>
template <uint32_t N>
void CIP_DLutTetrahedronEngine<In, W>::interpolate(const uint8_t* input, uint8_t* output) {
  const uint32_t n = N ? N : inputs_;
  const uint32_t m = outputs_;
  const In* grid = static_cast<const In*>(grid_);
  W u[kMaxChannels];
  uint16_t order[kMaxChannels];
  uint64_t vertex[kMaxChannels + 1];
  W weight[kMaxChannels + 1];
  // Lines may sit at any byte offset, so samples are moved with memcpy.
  for (uint64_t x = 0; x < header_.width; ++x) {
    uint64_t base = 0;
    for (uint32_t j = 0; j < n; ++j) {
      In v;
      memcpy(&v, input + sizeof(In) * j, sizeof(In));
      base += cells_[v] * strides_[j];
      u[j] = fractions_[v];
    }
    sort_n<N>(u, order);
    vertex[0] = base;
    // Each weight is the drop from one sorted fraction to the next, so together they make exactly
    // one_ in integer form. Fractions 0.7, 0.2, 0.5 give the order 0, 2, 1 and the weights 0.3,
    // 0.2, 0.3, 0.2. With unsigned weights a pair out of order would wrap to a huge value.
    weight[0] = one_ - u[order[0]];
    for (uint32_t k = 1; k < n; ++k) {
      vertex[k] = vertex[k - 1] + strides_[order[k - 1]];
      weight[k] = u[order[k - 1]] - u[order[k]];
    }
    vertex[n] = vertex[n - 1] + strides_[order[n - 1]];
    weight[n] = u[order[n - 1]];
    for (uint32_t o = 0; o < m; ++o) {
      // Starting at half_ makes the final cut round to nearest. The 8-bit sum is at most 255 *
      // 16384 + 8192 = 4186112, well within 32 bits.
      W acc = half_;
      for (uint32_t k = 0; k <= n; ++k) acc += grid[vertex[k] + o] * weight[k];
      In out;
      if constexpr (kInteger) {
        acc >>= shift_;
        out = static_cast<In>(acc < max_ ? acc : max_);
      } else {
        // A full-scale result is 65535.5 here because of half_, so it is limited before the cast.
        out = static_cast<In>(acc < static_cast<double>(max_) ? acc : static_cast<double>(max_));
      }
      memcpy(output + sizeof(In) * o, &out, sizeof(In));
    }
    input += sizeof(In) * n;
    output += sizeof(In) * m;
  }
}

// Frees the table this class added, then lets the base free the grid and the cells.
template <class In, class W>
bool CIP_DLutTetrahedronEngine<In, W>::terminate() {
  if (fractions_) manager_->deallocate(fractions_);
  fractions_ = nullptr;
  return CIP_DLutEngine::terminate();
}

extern template class CIP_DLutTetrahedronEngine<uint8_t, uint32_t>;
extern template class CIP_DLutTetrahedronEngine<uint16_t, double>;

}  // namespace cip
